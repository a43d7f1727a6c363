// The overview: a small popup window with a reduced picture of the map
// view and a frame around the part that the view shows. Dragging the frame
// moves the view; lifting the stylus zooms the view to the frame.
//
// Interface thread only. One global object, Ventana_Mapa_Total.
#pragma once
#include <cstdint>

#include "graphics/values/TRectIG.h"
#include "platform/windows/windows.h"

class TVisor_LurmaGPSPocket;

class TVentanaMapaTotal {
 public:
  static constexpr const char* kClase = "VUZEREDEZOZATOTAL";
  // Where it opens, and the caption's room above the client area.
  static constexpr int32_t kX = 100, kY = 100, kAlturaTitulo = 24;

  // Opens the window for the application object when it is not open.
  void Abre(TVisor_LurmaGPSPocket* aplicacion);
  // Closes it, stores Vistas/Ver_Mapa_Miniatura false and refreshes the view.
  void Cierra();
  bool Abierta() const;
  // The whole extent and the visible frame, in overview pixels.
  void Pon_Extension(const TRectIG& total, const TRectIG& marco);
  void Invalida();

  intptr_t Mensaje(plat::Hwnd ventana, uint32_t mensaje, uintptr_t wparam, intptr_t lparam);

  // ---- fields
  TRectIG Marco;
  TRectIG Cliente{0, 0, 100, 70};
  TRectIG Total;
  plat::Hwnd Ventana = 0;
  TVisor_LurmaGPSPocket* Aplicacion = nullptr;  // not owned
  bool Ampliable = false;

 private:
  void Pinta();
  void Centra_Marco(int32_t x, int32_t y);
  void Lapiz_Arriba(int32_t x, int32_t y);
};

extern TVentanaMapaTotal Ventana_Mapa_Total;
intptr_t Proc_Ventana_Mapa_Total(plat::Hwnd ventana, uint32_t mensaje, uintptr_t wparam, intptr_t lparam);
