/*
 * Hooks the shell's dialog resources into the dialog layer and runs its modal dialogs, keeping
 * track of which window owns the next one.
 */
#include "shell/dialogos/TRecursosShell.h"

#include <string>

#include "base/core/Registro.h"
#include "shell/dialogos/Dialogo_Color.h"
#include "shell/dialogos/Menus_Popup.h"

plat::Hwnd Ventana_Dialogo_Actual = 0;

void Registra_Recursos_Shell() {
  plat::register_dialog_templates(Plantillas_Dialogos());
  Instala_Dialogo_Color();
  Instala_Menu_Ficheros();
  plat::set_dialog_log([](std::string_view linea) { Registra_Global(std::string(linea).c_str()); });
}

intptr_t Ejecuta_Dialogo(int32_t numero, plat::DialogProc proc, intptr_t param, const plat::DialogOpen* aviso) {
  TGuardaDialogoActual guarda;
  auto procedimiento = [proc = std::move(proc)](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) -> intptr_t {
    // Set before proc runs, so a dialog opened during its initialisation is already owned by this
    // one.
    if (m == plat::kWmInitDialog) Ventana_Dialogo_Actual = h;
    return proc ? proc(h, m, w, l) : 0;
  };
  return plat::dialog_box(numero, Ventana_Dialogo_Actual, procedimiento, param, aviso);
}
