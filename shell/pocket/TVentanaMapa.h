// The map view window: the child of the main window in which the map, the
// tracks, the waypoints and the moving objects are drawn.
//
// It hands the stylus to the application object (stylus down, move, up and
// tap selection), recognises tap-and-hold and double taps to open the
// element popup menu, paints through the application object, runs the
// application object's 200 ms animation timer (timer 1) and offers a paced
// repaint (message 4) that waits longer the longer the last paint took:
// a request within 2t + 0.4 s of the end of the last paint (t the paint's
// duration; 2t + 1.0 s once 2t reaches 2 s) is retried by one 500 ms timer.
//
// Interface thread only. One object lives, embedded in the main window
// object; the window procedure reaches it through Ventana_Mapa_Global.
#pragma once
#include <cstdint>

#include "base/utiles/TVectorComandas.h"
#include "graphics/values/TRectIG.h"
#include "platform/dialogs/menus.h"
#include "platform/windows/windows.h"

class TVisor_LurmaGPSPocket;
class TArranquePocket;

class TVentanaMapa {
 public:
  static constexpr const char* kClase = "VUZEREDEZOZ";
  static constexpr int32_t kIdControl = 100;
  // Timers of the window: the application object's animation timer, and
  // the retry of a paced repaint that came too early.
  static constexpr uintptr_t kTimerAnimacion = 1;
  static constexpr uint32_t kTimerReintento = 2;
  static constexpr uint32_t kMsReintento = 500;
  // The paced repaint request.
  static constexpr uint32_t kMsgRepintado = 4;

  // Empty popup list, no popup menu, no application object; publishes the
  // object as Ventana_Mapa_Global.
  explicit TVentanaMapa(TArranquePocket* arranque = nullptr);
  ~TVentanaMapa();
  TVentanaMapa(const TVentanaMapa&) = delete;
  TVentanaMapa& operator=(const TVentanaMapa&) = delete;

  // Registers the class and creates the window: a visible child of the main
  // window, control id 100, at its client origin, of its client width and
  // three quarters of its client height. False when it could not be made.
  bool Crea(plat::Hwnd principal);
  // Moves the window to (0, arriba), the main window's client width and
  // abajo - arriba high, repainting.
  void Recoloca(int32_t arriba, int32_t abajo);
  // Rebuilds the popup menu for the element under the stylus (none when
  // the application object proposes no command).
  void Menu_Contextual();
  // The tap action and the popup menu at the stylus point.
  void Abre_Menu_Contextual();
  // The window's messages; 1 for WM_PAINT, 0 for everything else.
  intptr_t Mensaje(plat::Hwnd ventana, uint32_t mensaje, uintptr_t wparam, intptr_t lparam);

  // ---- fields
  TVisor_LurmaGPSPocket* Aplicacion = nullptr;  // not owned
  plat::Hwnd Ventana = 0;
  plat::Hwnd Padre = 0;
  plat::Hmenu Menu_Popup = 0;  // the popup built last, owned; 0: none
  TVectorComandas Comandos_Popup;
  uint32_t Timer_Reintento = 0;  // kTimerReintento while the retry runs
  bool Gesto_Pendiente = false;  // a tap-and-hold waits for the stylus-up
  bool Movido = false;           // moved farther than 3u since the stylus-down
  TArranquePocket* Arranque = nullptr;

 private:
  void Lapiz_Pulsado(int32_t x, int32_t y, bool pulsado);
  void Lapiz_Movido(int32_t x, int32_t y, bool pulsado);
  void Lapiz_Levantado(int32_t x, int32_t y, bool pulsado);
  void Doble_Toque(int32_t x, int32_t y);
  void Comando_Popup(uintptr_t wparam, intptr_t lparam);
  void Pinta();
  void Timer(uintptr_t id);
  void Repintado_Pausado();
  void Muestra_Popup(const TPuntoIG& punto);
  // Whether a stylus-down or double tap at the client point is the user's
  // tap on the map: inside the view and outside any modal loop.
  bool Acepta_Lapiz(int32_t x, int32_t y) const;
  // Manhattan distance from the stylus point.
  int32_t Distancia_Lapiz(int32_t x, int32_t y) const;
  // The pixel unit u: the view's dots-per-inch factor, which every paint
  // stores (at least 1).
  int32_t Unidad() const;
};

// The object the window procedure serves; null while none exists.
extern TVentanaMapa* Ventana_Mapa_Global;

// The class's window procedure: TVentanaMapa::Mensaje of the global object
// (0 while there is none); no message goes to any default processing.
intptr_t Proc_Ventana_Mapa(plat::Hwnd ventana, uint32_t mensaje, uintptr_t wparam, intptr_t lparam);
