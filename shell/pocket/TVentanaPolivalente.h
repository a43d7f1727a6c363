// The bottom panel window: the strip between the map view and the tool
// bars that shows one frame of the panel at a time (data fields, profile
// graphs, the thermal assistant). Taps move to the next available frame,
// a tap-and-hold opens the frame's popup menu, and the window owns the
// field chooser of command 230.
//
// Interface thread only. One object lives, embedded in the main window
// object; the window procedure reaches it through Ventana_Polivalente_Global.
#pragma once
#include <cstdint>

#include "platform/dialogs/menus.h"
#include "platform/windows/windows.h"
#include "shell/paneles/TFramePoliv.h"

class TArranquePocket;
class TDatos_LurmaGPS;

class TVentanaPolivalente {
 public:
  static constexpr const char* kClase = "LURMAPDAPOLIV";
  static constexpr int32_t kIdControl = 100;
  // Messages to the main window: next frame and new layout.
  static constexpr uint32_t kMsgSiguienteFrame = 10103;
  static constexpr uint32_t kMsgRecoloca = 10104;

  explicit TVentanaPolivalente(TArranquePocket* arranque = nullptr);
  ~TVentanaPolivalente();
  TVentanaPolivalente(const TVentanaPolivalente&) = delete;
  TVentanaPolivalente& operator=(const TVentanaPolivalente&) = delete;

  // Creates the window as a child of the main window and the five frames,
  // each given the document; the first becomes current.
  bool Crea(plat::Hwnd principal, TDatos_LurmaGPS* documento);
  // Paints the current frame; `completo` for a full repaint.
  void Pinta(bool completo);
  void Actualiza();
  bool Incrementa();
  bool Decrementa();
  // At 96 dpi; 0 without a current frame.
  int Altura_Preferida();
  void Recoloca(int32_t arriba, int32_t abajo);
  void Conmuta_Visible();
  void Siguiente_Frame(bool sin_frame_tras_ultimo, bool repinta);
  void Pon_Frame(int indice);
  void Elige_Campos();
  // Invalidates the window (without erasing) so that it repaints soon.
  void Invalida();

  intptr_t Mensaje(plat::Hwnd ventana, uint32_t mensaje, uintptr_t wparam, intptr_t lparam);

  // ---- fields
  TDatos_LurmaGPS* Documento = nullptr;  // not owned
  // Where the commands the frames decline go (set by the main window).
  class TVisor_LurmaGPSPocket* Aplicacion = nullptr;  // not owned
  TArranquePocket* Arranque = nullptr;
  plat::Hwnd Ventana = 0;
  plat::Hwnd Principal = 0;
  TFramesPanel Frames;
  IDCdir Superficie;
  bool Visible = true;
  plat::Hmenu Menu_Popup = 0;

 private:
  void Comando(int comando);
  void Lapiz_Abajo(int32_t x, int32_t y);
  void Ejecuta_Aplicacion(int comando);
};

extern TVentanaPolivalente* Ventana_Polivalente_Global;
intptr_t Proc_Ventana_Polivalente(plat::Hwnd ventana, uint32_t mensaje, uintptr_t wparam, intptr_t lparam);
