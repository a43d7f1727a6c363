// The optional shell functions of the handheld, bound once at run time, with
// a fall-back for each call when a function is missing. Here the binding
// takes the stand-ins of our layer (platform/system/shell_services.h and, for the
// menu bar, platform/dialogs/command_bar.h over our tool-bar and bitmap resources);
// the settings-change handler stays unbound, having nothing to do without a
// shell.
//
// Every operation runs on the interface thread, except Estado_Energia,
// which the reader threads reach through the display saving; the binding is
// therefore made once under std::call_once.
#pragma once
#include <cstdint>

#include "platform/system/shell_services.h"
#include "platform/windows/windows.h"

// The shell's menu-bar record: the bar is made as a child of the parent at
// its bottom with the buttons of a tool-bar resource and the images of a
// bitmap resource; the bar's window comes back in hwndMB.
struct TInfoBarraMenu {
  uint32_t cbSize = 36;
  plat::Hwnd hwndParent = 0;
  uint32_t dwFlags = 0;
  int32_t nToolBarId = 0;    // tool-bar resource (its buttons)
  const void* hInstRes = nullptr;  // resource instance (ours are built in)
  int32_t nBmpId = 0;        // bitmap resource of the images; 0: none
  int32_t cBmpImages = 0;    // images taken from it
  plat::Hwnd hwndMB = 0;     // out: the bar
  uint32_t clrBk = 0;
};
// The activation record; declared where the main window is built.
struct TInfoActivacion;

class TLibreriasShell {
 public:
  using TFindFirstFlashCard = uintptr_t (*)(plat::FlashCardData&);
  using TFindNextFlashCard = bool (*)(uintptr_t, plat::FlashCardData&);
  using TGetSystemPowerStatusEx = bool (*)(plat::PowerStatus&, bool);
  using TSHDoneButton = bool (*)(plat::Hwnd, uint32_t);
  using TSHSipPreference = bool (*)(plat::Hwnd, int);
  using TSHInitDialog = bool (*)(const plat::ShellInitDialog&);
  using TSHFullScreen = bool (*)(plat::Hwnd, uint32_t);
  using TSHRecognizeGesture = int (*)(const plat::GestureInfo&);
  using TSHHandleWMSettingChange = int (*)(plat::Hwnd, uintptr_t, intptr_t, TInfoActivacion*);
  using TSHCreateMenuBar = bool (*)(TInfoBarraMenu*);
  using TSHSetAppKeyWndAssoc = bool (*)(uint8_t, plat::Hwnd);

  // Binds the functions once; later calls do nothing.
  void Carga();

  bool enlazado = false;
  TFindFirstFlashCard FindFirstFlashCard = nullptr;
  TFindNextFlashCard FindNextFlashCard = nullptr;
  TGetSystemPowerStatusEx GetSystemPowerStatusEx = nullptr;
  TSHDoneButton SHDoneButton = nullptr;
  TSHSipPreference SHSipPreference = nullptr;
  TSHInitDialog SHInitDialog = nullptr;
  TSHFullScreen SHFullScreen = nullptr;
  TSHRecognizeGesture SHRecognizeGesture = nullptr;
  TSHHandleWMSettingChange SHHandleWMSettingChange = nullptr;
  TSHCreateMenuBar SHCreateMenuBar = nullptr;
  TSHSetAppKeyWndAssoc SHSetAppKeyWndAssoc = nullptr;
};

extern constinit TLibreriasShell Librerias_Shell;

// Gesture result of a tap and hold; gesture flags that return it.
constexpr int GN_CONTEXTMENU = 1000;
constexpr uint32_t SHRG_RETURNCMD_NOTIFYPARENT = 3;
// Done-button states.
constexpr uint32_t SHDB_SHOW = 1, SHDB_HIDE = 2;

// Operations marked "binds" bind first; the others use the fields as they are.
bool Dialogo_Boton_Done(plat::Hwnd ventana, uint32_t estado);  // binds
bool Preferencia_Teclado(plat::Hwnd ventana, int preferencia);  // binds
bool Inicia_Dialogo_Shell(const plat::ShellInitDialog& datos);  // binds
bool Pantalla_Completa_Shell(plat::Hwnd ventana, uint32_t flags);  // binds
int Reconoce_Gesto(const plat::GestureInfo& datos);  // binds
int Cambio_Configuracion_Shell(plat::Hwnd ventana, uintptr_t wparam, intptr_t lparam, TInfoActivacion* activacion);
bool Crea_Barra_Menu(TInfoBarraMenu* datos);
bool Asocia_Tecla_Aplicacion(uint8_t tecla, plat::Hwnd ventana);
bool Hay_Tarjetas_Flash();  // binds
bool Estado_Energia(plat::PowerStatus& estado, bool actualiza);  // binds
bool Info_Teclado(plat::SipInfo& info);

// Storage cards: the first one and its search handle (0: none), the next one.
uintptr_t Primera_Tarjeta(plat::FlashCardData& datos);
bool Siguiente_Tarjeta(uintptr_t busqueda, plat::FlashCardData& datos);
