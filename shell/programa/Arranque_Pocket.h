// The program's run on the interface thread: the entry, the hand-off to a
// copy that already runs, the two start-up stages with the windows between
// them, the message loop and the tear-down.
//
// WinMain builds what stands for the device's window manager (the presenter:
// an SDL window when a display is there, the headless screen otherwise; the
// window system and the shell's bindings over it), then follows the
// start-up order: context, resources, second copy, settings, splash, stage
// one, the main window (which runs stage two), the loop, and the objects
// deleted, the document before the application object.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "base/core/DString.h"
#include "platform/windows/presenter.h"
#include "platform/windows/windows.h"

class TArranquePocket;
class TVentanaPrincipal;

// The longest command line kept (in characters): room for a path of the
// system's longest with quotes and options; a longer one is cut (and the
// path it held is then refused as too long when it is opened).
constexpr size_t kLongitudMaximaLinea = 8192;
// The port library of a second copy and its two entries.
constexpr const char* kLibreriaPuerto = "LurmaPORT.so";
using TPuertoInit = void (*)();
using TPuertoAbreFichero = void (*)(const char* linea);

// How the run is made, set before WinMain (main from the environment, tests
// directly).
struct TOpcionesPrograma {
  // The headless screen even where a display is there.
  bool Sin_Pantalla = false;
  plat::ScreenSettings Pantalla{240, 320, 96, 16};
  // Driven runs: the path of the control socket (platform/ipc/remote_control.h).
  std::string Control;
  // Tests: the resource table fails to load.
  bool Falla_Recursos = false;
  // Tests: called once the main window exists, before the loop.
  std::function<void(plat::WindowSystem&, TVentanaPrincipal&)> Antes_Del_Bucle;
  // Tests and benchmarks: the headless screen showed its first frame after
  // the main window was made.
  std::function<void()> Primer_Marco;
};
TOpcionesPrograma& Opciones_Programa();

int WinMain(void* instancia, void* anterior, const char16_t* linea, int mostrar);

// False when another copy runs and was handed the command line.
bool Segunda_Instancia(const char16_t* linea);
// The running copy's doorbell and instance lock: started by the first copy
// in Segunda_Instancia, stopped at the end of WinMain.
void Para_Timbre();

// The resource table "LurmaResources": our compiled-in templates, so only
// the test switch makes it fail. Its handle, null on failure.
void* Carga_Recursos();

bool Inicializa1(TArranquePocket& arranque, DString& error);
void Inicializa2_hWnd(TArranquePocket& arranque, plat::Hwnd principal, void* recursos, plat::Hwnd mapa);
bool Inicializa2(TArranquePocket& arranque);
// The plug-ins "LurmaPlugIn_*.so" of the program folder; the loader's
// error text is shown and start-up goes on.
void Carga_Plugins_Arranque();
int Bucle_Mensajes(TVentanaPrincipal& ventana);
