/*
 * Ties the map view to a window: its size and repaints go through the installed services, and its
 * changes are passed on to the owner. Repaint requests meet in Repinta, which drops them, queues
 * them or paints at once, depending on the time since the last synchronous repaint.
 */
#include "graphics/IDC_VidavaVOR.h"

#include <atomic>

#include "platform/windows/draw.h"

namespace {

TServiciosVista servicios_por_defecto;
std::atomic<TServiciosVista*> servicios_instalados{nullptr};

}  // namespace

TServiciosVista& Servicios_Vista() {
  // The pointer is read once, so the test and the use agree even if another thread swaps the
  // services in between.
  TServiciosVista* s = servicios_instalados.load();
  return s ? *s : servicios_por_defecto;
}

TServiciosVista* Pon_Servicios_Vista(TServiciosVista* servicios) { return servicios_instalados.exchange(servicios); }

// Starts the throttle's clock, which otherwise moves on only with a synchronous repaint.
IDC_VidavaVOR::IDC_VidavaVOR() { ultimo_repintado_sincrono.Ahora(); }

IDC_VidavaVOR::~IDC_VidavaVOR() {}

void IDC_VidavaVOR::Retorna_Tamanyo(int& ancho, int& alto) const {
  // Set first, so that a failed query of the client area also leaves 100 x 100.
  ancho = alto = LADO_SIN_VENTANA;
  if (!ventana) return;
  int32_t w = 0, h = 0;
  if (Servicios_Vista().Area_Cliente(ventana, w, h)) {
    ancho = w;
    alto = h;
  }
}

void IDC_VidavaVOR::Asigna_Ventana_Vista(void* v, TPropietarioVista* p) {
  ventana = v;
  propietario = p;
  Asigna_Ventana(v);
  modo = MODO_DESPLAZA;
}

void IDC_VidavaVOR::Repinta(const TPeticionRepintado* peticion) {
  if (!Servicios_Vista().Pantalla_Encendida()) return;
  bool sincrono = false;
  if (peticion) {
    if (peticion->omite) return;
    sincrono = peticion->sincrono;
  }
  TTempsUTC ahora;
  ahora.Ahora();
  if (sincrono) {
    const double transcurrido = (ahora - ultimo_repintado_sincrono).segundos;
    if (transcurrido > 2)
      sincrono = false;
    else if (transcurrido > 1)
      return;
  }
  // An installed function replaces the window path altogether, so it works without a window too.
  if (repintado_) {
    repintado_(contexto_repintado_, sincrono);
    if (sincrono) ultimo_repintado_sincrono = ahora;
    return;
  }
  if (!ventana) return;
  Servicios_Vista().Invalida(ventana, false);
  if (sincrono) {
    // Comes after Invalida, because it paints only what is already marked.
    Servicios_Vista().Actualiza(ventana);
    ultimo_repintado_sincrono = ahora;
  }
}

void IDC_VidavaVOR::Repinta_Con(bool sincrono, bool omite) {
  TPeticionRepintado p;
  p.sincrono = sincrono;
  p.omite = omite;
  Repinta(&p);
}

void IDC_VidavaVOR::Envia_Mensaje(uint32_t mensaje, uintptr_t parametro) {
  if (ventana) plat::gdi().post_message(ventana, mensaje, parametro, 0);
}

void IDC_VidavaVOR::Rect_Zoom_Cambiado(const TRectIG& /*rect*/, bool /*suficiente*/) {
  if (propietario) propietario->Notifica_Rect_Zoom();
  Repinta(nullptr);
}

void IDC_VidavaVOR::Asigna_Scroll_Vertical(double /*posicion*/, double /*proporcion*/) {
  if (propietario) propietario->Actualiza_Miniatura();
}
