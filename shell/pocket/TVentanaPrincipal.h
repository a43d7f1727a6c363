// The main window ("LURMAPOCKETMAINW"): the frame of the program. It holds
// the menu bar and up to three tool bars at the bottom, the map view at the
// top and the bottom panel between them; scales the bars and the interface
// font to the screen's dots per inch (26 px bars and a 12 px font at 96 dpi,
// times dpi / 96 above 150 dpi); lays the windows out; switches full-screen
// mode; turns keys and bar buttons into commands (a held zoom button zooms
// in 50 ms steps of timer 3); and receives the messages that other windows,
// reader threads, a second copy of the program and client programs post.
// Commands that are not window business go to the application object.
// On a 480 x 640 screen at 192 dpi (release build) a layout takes about
// 1 us and a full paint of the screen 0.39 ms, 31 times a memcpy of the
// frame (bench/shell/pocket/principal.cpp).
//
// Start-up makes one object (with its start-up context), hands it the
// application object and the document (Pon_Aplicacion), installs the work
// of its second stage (Etapa_Dos, run once the map view window exists) and
// calls InitInstance. Interface thread only; the window procedure reaches
// the object through Ventana_Principal_Global.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/windows/draw.h"
#include "platform/windows/windows.h"
#include "shell/pocket/TBarraHerramientas.h"
#include "shell/pocket/TVentanaMapa.h"
#include "shell/pocket/TVentanaPolivalente.h"

class TArranquePocket;
class TDatos_LurmaGPS_Pocket;
class TVisor_LurmaGPSPocket;

// The shell's activation record (its size field is 12).
struct TInfoActivacion {
  uint32_t cbSize = 0;
  uint32_t fSipUp = 0;
  uint32_t fActive = 0;
};

class TVentanaPrincipal {
 public:
  static constexpr const char* kClase = "LURMAPOCKETMAINW";
  // Messages the window takes.
  static constexpr uint32_t kMsgTiempoReal = 5202;
  static constexpr uint32_t kMsgTrasCreacion = 6030;
  static constexpr uint32_t kMsgRecargaMenus = 6050;
  static constexpr uint32_t kMsgActualizaBarras = 6102;
  static constexpr uint32_t kMsgActualizaPanel = 6103;
  static constexpr uint32_t kMsgParaMovingMap = 6113;
  static constexpr uint32_t kMsgPanelTimer = 6114;
  static constexpr uint32_t kMsgApi = 0x4522;
  static constexpr uint32_t kMsgIgnorado = 0x4544;
  // wParam a signal's number: the end asked for from outside.
  static constexpr uint32_t kMsgFinSenyal = 0x4546;
  // Timers: the held zoom (50 ms) and the panel's data (10 s).
  static constexpr uintptr_t kTimerZoom = 3;
  static constexpr uint32_t kMsZoom = 50;
  static constexpr uintptr_t kTimerPanel = 4;
  static constexpr uint32_t kMsPanel = 10000;
  // The held zoom buttons of the menu bar (they give Command_Vistas_Zoom_Mas and _Menos).
  static constexpr int32_t kBotonZoomMas = 40071, kBotonZoomMenos = 40070;
  // The menu bar's resources.
  static constexpr int32_t kRecursoMenu = 117, kBitmapMenu = 105, kImagenesMenu = 5;
  // The bar height and the interface font at 96 dpi.
  static constexpr int32_t kAlturaBarra = 26, kFuente = 12;

  explicit TVentanaPrincipal(TArranquePocket* arranque = nullptr);
  ~TVentanaPrincipal();
  TVentanaPrincipal(const TVentanaPrincipal&) = delete;
  TVentanaPrincipal& operator=(const TVentanaPrincipal&) = delete;

  // ---- start-up
  // The application object and the document (neither owned).
  void Pon_Aplicacion(TVisor_LurmaGPSPocket* visor, TDatos_LurmaGPS_Pocket* datos);
  // Keeps the command line, creates the main window (with its bars), makes
  // it the current dialog window, creates the map view window, runs
  // Etapa_Dos, creates the panel, shows the window, refreshes the bars,
  // posts 6030 and starts timer 4. False when the main window cannot be made.
  bool InitInstance(int mostrar, const char16_t* linea);
  // Registers the class and creates the window; its WM_CREATE builds the
  // bars. False when the window cannot be made.
  bool Crea_Ventana(const void* recursos, int mostrar);
  // Start-up's second stage, installed by start-up: run by InitInstance once
  // the main window and the map view window exist.
  std::function<void(TVentanaPrincipal&)> Etapa_Dos;
  // The About box (commands 1504 and 40003), installed by start-up.
  std::function<void()> Acerca_De;

  // ---- messages and layout
  intptr_t Mensaje(plat::Hwnd ventana, uint32_t mensaje, uintptr_t wparam, intptr_t lparam);
  void Recoloca();
  void Pantalla_Completa(bool mueve);
  void Tras_Creacion();
  // A signal asked the program to end: no question, the recorded tracks
  // saved, the other documents left as they are on disk, the window gone.
  void Fin_Por_Senyal(int senyal);

  // ---- bars
  bool Crea_Barra_Comandos(plat::Hwnd ventana);
  void Reconstruye_Menus();
  void Asocia_Teclas(plat::Hwnd ventana);
  void Actualiza_Barras();
  void Estado_Comando_Boton(int32_t comando, int32_t& tipo, bool& marcado, bool& disponible, bool& habilitado);
  // Message 6050: the edited lists come to the bars and keys.
  void Recarga_Menus();
  // Removes the menu buttons (those without an image) and their menus.
  void Borra_Menus();

  // ---- commands and keys
  intptr_t Comando(plat::Hwnd ventana, uintptr_t wparam, intptr_t lparam);
  // The commands only this window carries out (the application object does
  // not know them): other windows that receive one post it on to it.
  static bool Comando_Propio(int32_t comando);
  void Tecla_Soltada(uint32_t tecla);
  // The desktop keys of the map: '+'/PgUp and '-'/PgDn zoom, the arrows
  // move the view (or the map cursor) a step, Escape leaves full screen;
  // false for another key.
  bool Tecla_Mapa(uint32_t tecla);
  // The wheel zooms about the pointer.
  void Rueda(uintptr_t wparam, intptr_t lparam);
  void Repite_Zoom();

  // ---- fields
  plat::Hwnd Barra_Menu = 0;
  TBarraHerramientas Barras[3];
  TVisor_LurmaGPSPocket* Aplicacion = nullptr;  // not owned
  TDatos_LurmaGPS_Pocket* Documento = nullptr;  // not owned
  TArranquePocket* Arranque = nullptr;
  TInfoActivacion Activacion;
  TVentanaPolivalente Panel;
  TVentanaMapa Mapa;
  int32_t Alto_Pantalla = 0, Ancho_Pantalla = 0;
  int32_t Altura_Barra = kAlturaBarra;
  double Escala = 1.0;
  std::vector<std::u16string> Tool_Tips_Menu;
  bool Tercera_Barra = false;
  std::u16string Linea_Comandos;
  uint32_t Timer_Zoom = 0;
  uint32_t Timer_Panel = kTimerPanel;
  int Zoom_Repetido = -1;
  // The window (0 until it exists).
  plat::Hwnd Ventana = 0;

 private:
  intptr_t Crea(plat::Hwnd ventana);
  void Notificacion(intptr_t lparam);
  void Timer(uintptr_t id);
  void Tiempo_Real(uintptr_t wparam, intptr_t lparam);
  void Activacion_Ventana(uintptr_t wparam);
  void Zoom(int comando, bool pregunta_panel);
  void Elige_Comando();
  void Canal_Puerto_1();
  void Lee_Pantalla();
};

// The object the window procedure serves; null while none exists.
extern TVentanaPrincipal* Ventana_Principal_Global;
// The interface font ("Arial", the bar height x 12 / 26 px); null before
// the main window object exists.
extern plat::Font* Fuente_Interfaz;
// The last key that went down (0: none).
extern uint32_t Ultima_Tecla;

intptr_t Proc_Ventana_Principal(plat::Hwnd ventana, uint32_t mensaje, uintptr_t wparam, intptr_t lparam);
