/*
 * Keeps one table of shell function pointers and sends the program's shell requests through it.
 * Carga fills the table once; the wrappers that use it call it themselves, except those for the
 * settings change, the menu bar, the application key and the next card, which read the pointers as
 * they stand. An unset pointer gives zero or false unless the wrapper has its own fallback.
 */
#include "shell/dialogos/TLibreriasShell.h"

#include <algorithm>
#include <mutex>

#include "platform/dialogs/command_bar.h"
#include "shell/dialogos/TRecursosShell.h"

constinit TLibreriasShell Librerias_Shell;

namespace {
std::once_flag una_vez;

// The menu bar over our resources: the buttons of the tool-bar resource and
// the images of the bitmap resource (at most cBmpImages of them). A record
// of another size, a dead parent or an unknown tool-bar resource makes no bar.
bool Crea_Barra_Recursos(TInfoBarraMenu* datos) {
  if (!datos || datos->cbSize != 36) return false;
  const std::vector<TBotonRecurso>* botones = Barra_Recurso(datos->nToolBarId);
  if (!botones) return false;
  const plat::Hwnd barra = plat::create_command_bar(datos->hwndParent);
  if (!barra) return false;
  // The images are optional: with no bitmap number, a count of zero or an unknown bitmap, the bar
  // still gets its buttons.
  if (datos->nBmpId && datos->cBmpImages > 0)
    if (std::shared_ptr<const plat::ImageList> imagenes = Imagenes_Recurso(datos->nBmpId)) {
      auto parte = std::make_shared<plat::ImageList>(imagenes->width(), imagenes->height());
      // Copies only the leading images: a count of 5 against a list of 3 copies 3, so no image
      // past the end is asked for.
      for (int i = 0; i < std::min(datos->cBmpImages, imagenes->count()); ++i) {
        std::vector<plat::ColorRef> pixeles;
        for (int32_t y = 0; y < imagenes->height(); ++y)
          for (int32_t x = 0; x < imagenes->width(); ++x) pixeles.push_back(imagenes->pixel(i, x, y));
        parte->add(std::move(pixeles));
      }
      plat::add_bar_images(barra, parte);
    }
  int posicion = 0;
  for (const TBotonRecurso& b : *botones) {
    plat::ToolbarButton boton;
    boton.image = b.imagen;
    boton.command = b.comando;
    boton.state = b.estado;
    boton.style = b.estilo;
    plat::insert_bar_button(barra, posicion++, boton);
  }
  // Written only on success; after a false return the record keeps whatever handle it had.
  datos->hwndMB = barra;
  return true;
}
}  // namespace

void TLibreriasShell::Carga() {
  // A thread that arrives while another is binding waits here until the lambda has finished, so
  // once Carga returns it sees the whole table filled.
  std::call_once(una_vez, [this] {
    enlazado = true;
    FindFirstFlashCard = plat::find_first_flash_card;
    FindNextFlashCard = plat::find_next_flash_card;
    GetSystemPowerStatusEx = plat::get_power_status;
    SHDoneButton = plat::shell_done_button;
    SHSipPreference = plat::shell_sip_preference;
    SHInitDialog = plat::shell_init_dialog;
    SHFullScreen = plat::shell_full_screen;
    SHRecognizeGesture = plat::shell_recognize_gesture;
    SHHandleWMSettingChange = nullptr;
    SHCreateMenuBar = Crea_Barra_Recursos;
    SHSetAppKeyWndAssoc = plat::shell_set_app_key;
  });
}

bool Dialogo_Boton_Done(plat::Hwnd ventana, uint32_t estado) {
  Librerias_Shell.Carga();
  // A false result also falls through to the style change, not just an unbound pointer.
  if (Librerias_Shell.SHDoneButton && Librerias_Shell.SHDoneButton(ventana, estado)) return true;
  // The caption's OK button through the extended style.
  if (plat::WindowSystem* ws = plat::window_system()) {
    // Read first so that the other extended-style bits survive; any state but SHDB_SHOW clears the
    // button bit.
    const int64_t ex = ws->get_long(ventana, plat::WindowSystem::Field::ex_style);
    ws->set_long(ventana, plat::WindowSystem::Field::ex_style,
                 estado == SHDB_SHOW ? (ex | plat::kWsExCaptionOkButton) : (ex & ~int64_t{plat::kWsExCaptionOkButton}));
  }
  return true;
}

bool Preferencia_Teclado(plat::Hwnd ventana, int preferencia) {
  Librerias_Shell.Carga();
  if (Librerias_Shell.SHSipPreference && Librerias_Shell.SHSipPreference(ventana, preferencia)) return true;
  // Reached when the bound call is missing or reports false; a preference other than up or down
  // then gives false.
  if (preferencia == plat::kSipUp) return plat::sip_show(true);
  if (preferencia == plat::kSipDown) return plat::sip_show(false);
  return false;
}

bool Inicia_Dialogo_Shell(const plat::ShellInitDialog& datos) {
  Librerias_Shell.Carga();
  return Librerias_Shell.SHInitDialog ? Librerias_Shell.SHInitDialog(datos) : false;
}

bool Pantalla_Completa_Shell(plat::Hwnd ventana, uint32_t flags) {
  Librerias_Shell.Carga();
  // Here the bound function's answer is final, even when false. The fallback runs only without
  // one, replaces the whole window style, ignores the flags and still returns false.
  if (Librerias_Shell.SHFullScreen) return Librerias_Shell.SHFullScreen(ventana, flags);
  if (plat::WindowSystem* ws = plat::window_system())
    ws->set_long(ventana, plat::WindowSystem::Field::style, plat::kWsPopup | plat::kWsVisible);
  return false;
}

int Reconoce_Gesto(const plat::GestureInfo& datos) {
  Librerias_Shell.Carga();
  return Librerias_Shell.SHRecognizeGesture ? Librerias_Shell.SHRecognizeGesture(datos) : 0;
}

int Cambio_Configuracion_Shell(plat::Hwnd ventana, uintptr_t wparam, intptr_t lparam, TInfoActivacion* activacion) {
  return Librerias_Shell.SHHandleWMSettingChange
             ? Librerias_Shell.SHHandleWMSettingChange(ventana, wparam, lparam, activacion)
             : 0;
}

bool Crea_Barra_Menu(TInfoBarraMenu* datos) {
  return Librerias_Shell.SHCreateMenuBar ? Librerias_Shell.SHCreateMenuBar(datos) : false;
}

bool Asocia_Tecla_Aplicacion(uint8_t tecla, plat::Hwnd ventana) {
  return Librerias_Shell.SHSetAppKeyWndAssoc ? Librerias_Shell.SHSetAppKeyWndAssoc(tecla, ventana) : false;
}

// Tells whether the search function is bound, not whether a card is present; Primera_Tarjeta does
// the search.
bool Hay_Tarjetas_Flash() {
  Librerias_Shell.Carga();
  return Librerias_Shell.FindFirstFlashCard != nullptr;
}

bool Estado_Energia(plat::PowerStatus& estado, bool actualiza) {
  Librerias_Shell.Carga();
  return Librerias_Shell.GetSystemPowerStatusEx ? Librerias_Shell.GetSystemPowerStatusEx(estado, actualiza) : false;
}

bool Info_Teclado(plat::SipInfo& info) { return plat::sip_get_info(info); }

uintptr_t Primera_Tarjeta(plat::FlashCardData& datos) {
  Librerias_Shell.Carga();
  return Librerias_Shell.FindFirstFlashCard ? Librerias_Shell.FindFirstFlashCard(datos) : 0;
}

// Does not bind, as the search handle comes from Primera_Tarjeta, which binds first.
bool Siguiente_Tarjeta(uintptr_t busqueda, plat::FlashCardData& datos) {
  return Librerias_Shell.FindNextFlashCard ? Librerias_Shell.FindNextFlashCard(busqueda, datos) : false;
}
