// The start-up context of one run: it lives on WinMain's stack for the whole
// run and is published through Arranque_Pocket (the option pages reach the
// configuration and the application object through it). It owns the
// application object and the document, created by stage one; the rest are
// the globals it was built with. Its end deletes the document first and the
// application object second.
//
// Beside it, the process-wide values of start-up: the resource handle (our
// compiled-in resource table), the main window handle, the window cell that
// later notifiers post to, and the first-run flag.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/windows/windows.h"

class TConfig;
class TDatos_LurmaGPS_Pocket;
class TRegistraGPS;
class TUnidades;
class TVectorComandas;
class TVisor_LurmaGPSPocket;

class TArranquePocket {
 public:
  TArranquePocket();
  ~TArranquePocket();
  TArranquePocket(const TArranquePocket&) = delete;
  TArranquePocket& operator=(const TArranquePocket&) = delete;

  TVisor_LurmaGPSPocket* Aplicacion = nullptr;  // owned
  TDatos_LurmaGPS_Pocket* Datos = nullptr;      // owned
  TConfig* Config = nullptr;
  TRegistraGPS* Registro = nullptr;
  TVectorComandas* Menu2 = nullptr;  // "MenuPPC2"
  TVectorComandas* Menu = nullptr;   // "MenuPPC"
  TUnidades* Unidades_Programa = nullptr;
  plat::Hwnd Ventana_Mapa = 0;
};

// The context of the run; null outside WinMain.
extern TArranquePocket* Arranque_Pocket;

// The resource handle: the program's instance until the resource table is
// loaded, then the table's handle; null while the table failed to load.
extern void* Handle_Recursos;
// The main window, 0 until it exists (also read by the doorbell's thread).
extern std::atomic<plat::Hwnd> hWnd_Principal;
// The heap cell holding the main window handle (made by stage two).
extern std::atomic<plat::Hwnd>* Celda_Ventana_Principal;
// No language was chosen yet: stage two shows the language chooser.
extern bool Primer_Arranque;
