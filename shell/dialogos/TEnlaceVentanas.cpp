/*
 * Connects the drawing layer and the map view to one window system by overriding their service
 * calls and forwarding them with the void pointers turned into window handles. TEnlaceVentanas
 * owns both service objects, installs them on construction and puts the former ones back on
 * destruction.
 */
#include "shell/dialogos/TEnlaceVentanas.h"

#include "base/ajustes/TDirectoriosMapas.h"
#include "platform/system/codepage.h"
#include "shell/dialogos/TAhorroPantalla.h"
#include "shell/dialogos/TLibreriasShell.h"

plat::DeviceContext* TGdiVentanas::get_screen_dc() { return ventanas_.get_dc(0); }

plat::DeviceContext* TGdiVentanas::get_window_dc(void* window) {
  return window ? ventanas_.get_dc(plat::window_handle(window)) : ventanas_.get_dc(0);
}

void TGdiVentanas::release_dc(void* window, plat::DeviceContext* dc) {
  // A context the window system does not accept as its own goes to the base class, so that it is
  // still released.
  if (!ventanas_.release_dc(plat::window_handle(window), dc)) plat::Gdi::release_dc(window, dc);
}

int TGdiVentanas::device_caps(plat::DeviceContext* dc, int index) {
  // Both axes report the presenter's dpi; other capabilities come from the base class.
  if (index == plat::kCapLogPixelsX || index == plat::kCapLogPixelsY) return ventanas_.presenter().dpi();
  return plat::Gdi::device_caps(dc, index);
}

bool TGdiVentanas::show_dialog_item(void* dialog, int item, bool show) {
  const plat::Hwnd control = ventanas_.child_by_id(plat::window_handle(dialog), item);
  if (!control) return false;
  ventanas_.show_window(control, show);
  return true;
}

bool TGdiVentanas::post_message(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  return ventanas_.post(plat::window_handle(window), message, wparam, lparam);
}

bool TServiciosVistaShell::Pantalla_Encendida() { return Ahorro_Pantalla.Encendida(false); }

bool TServiciosVistaShell::Area_Cliente(void* ventana, int32_t& ancho, int32_t& alto) {
  plat::Rect r;
  // On failure ancho and alto keep the caller's values.
  if (!ventanas_.client_rect(plat::window_handle(ventana), r)) return false;
  ancho = r.right;
  alto = r.bottom;
  return true;
}

void TServiciosVistaShell::Invalida(void* ventana, bool borra_fondo) {
  ventanas_.invalidate(plat::window_handle(ventana), nullptr, borra_fondo);
}

void TServiciosVistaShell::Actualiza(void* ventana) { ventanas_.update_window(plat::window_handle(ventana)); }

void Tarjetas_Shell(Vector<DString>& nombres) {
  plat::FlashCardData datos;
  uintptr_t busqueda = Primera_Tarjeta(datos);
  if (!busqueda) return;
  // The search start has already filled datos with the first card, so its name is added before the
  // next one is requested.
  do {
    nombres.Inserta(DString(plat::from_utf8(datos.name, 0).c_str()));
  } while (Siguiente_Tarjeta(busqueda, datos));
}

// The service members are declared before the saved pointers and therefore exist when their
// addresses are installed.
TEnlaceVentanas::TEnlaceVentanas(plat::WindowSystem& ventanas)
    : gdi_(ventanas),
      servicios_(ventanas),
      gdi_anterior_(plat::set_gdi(&gdi_)),
      servicios_anteriores_(Pon_Servicios_Vista(&servicios_)),
      ventanas_anteriores_(plat::set_window_system(&ventanas)) {
  Librerias_Shell.Carga();
  Pon_Funcion_Tarjetas(Tarjetas_Shell);
}

// Restores before the members are destroyed, so no installed pointer outlives its object. Nested
// instances must end in reverse order, because each puts back the pointers it found.
TEnlaceVentanas::~TEnlaceVentanas() {
  Pon_Funcion_Tarjetas(nullptr);
  plat::set_window_system(ventanas_anteriores_);
  Pon_Servicios_Vista(servicios_anteriores_);
  plat::set_gdi(gdi_anterior_);
}
