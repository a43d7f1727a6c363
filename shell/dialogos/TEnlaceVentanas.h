// The shell's bindings over the window layer, installed for the lifetime of
// one TEnlaceVentanas: the drawing layer's window services (window and
// screen contexts, posting, dialog items, the screen's dots per inch) know
// the windows of a plat::WindowSystem; the map view's services answer the
// display state from the display saving and the client area, invalidation
// and update from the windows; the storage cards come from the shell
// binding. The previous installations come back at its end.
#pragma once
#include "graphics/IDC_VidavaVOR.h"
#include "platform/windows/draw.h"
#include "platform/windows/windows.h"

class TGdiVentanas : public plat::Gdi {
 public:
  explicit TGdiVentanas(plat::WindowSystem& ventanas) : ventanas_(ventanas) {}

  plat::DeviceContext* get_screen_dc() override;
  plat::DeviceContext* get_window_dc(void* window) override;
  void release_dc(void* window, plat::DeviceContext* dc) override;
  int device_caps(plat::DeviceContext* dc, int index) override;
  bool show_dialog_item(void* dialog, int item, bool show) override;
  bool post_message(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam) override;

 private:
  plat::WindowSystem& ventanas_;
};

class TServiciosVistaShell : public TServiciosVista {
 public:
  explicit TServiciosVistaShell(plat::WindowSystem& ventanas) : ventanas_(ventanas) {}
  bool Pantalla_Encendida() override;
  bool Area_Cliente(void* ventana, int32_t& ancho, int32_t& alto) override;
  void Invalida(void* ventana, bool borra_fondo) override;
  void Actualiza(void* ventana) override;

 private:
  plat::WindowSystem& ventanas_;
};

// Appends the storage cards' names (found through the shell binding).
void Tarjetas_Shell(Vector<DString>& nombres);

class TEnlaceVentanas {
 public:
  explicit TEnlaceVentanas(plat::WindowSystem& ventanas);
  ~TEnlaceVentanas();
  TEnlaceVentanas(const TEnlaceVentanas&) = delete;
  TEnlaceVentanas& operator=(const TEnlaceVentanas&) = delete;

 private:
  TGdiVentanas gdi_;
  TServiciosVistaShell servicios_;
  plat::Gdi* gdi_anterior_;
  TServiciosVista* servicios_anteriores_;
  plat::WindowSystem* ventanas_anteriores_;
};
