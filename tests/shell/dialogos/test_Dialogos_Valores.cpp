// The choice dialog and the combo-box helpers for symbol names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/entorno_config.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/texto/TCadenaW.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/ui_script.h"
#include "platform/ventanas_prueba.h"
#include "shell/dialogos/Dialogos_Valores.h"
#include "shell/dialogos/TEnlaceVentanas.h"
#include "shell/dialogos/TRecursosShell.h"

namespace {

using plat::Hwnd;
namespace fs = std::filesystem;

// Dialogs need their templates registered and a current window before they can open, so the
// constructor sees to both. The destructor takes them away again, as they are global and would
// otherwise reach the next test.
class DialogosValores : public PantallaPrueba {
 protected:
  DialogosValores() : enlace(ws) {
    Registra_Recursos_Shell();
    Ventana_Dialogo_Actual = make(0, 0, 240, 320);
    // Problems the script reports become failures of the running test.
    script.set_failure_handler([](const std::string& s) { ADD_FAILURE() << s; });
  }
  ~DialogosValores() override {
    Ventana_Dialogo_Actual = 0;
    plat::clear_dialog_templates();
  }
  EntornoConfig entorno;
  TEnlaceVentanas enlace;
  ui::Script script{true};
};

TEST_F(DialogosValores, ChoiceAnswersTheChosenIndexOrMinusOne) {
  Vector<DString> textos(4, 4, true);
  for (const char* t : {"Walk", "Drive", "Fly"}) textos.Inserta(DString(t));
  // The first row accepts the entry it opened with. The third chooses 2 and cancels, which gives
  // -1 and not the choice. The fourth goes from 2 to 0, so index 0 must count as a real answer.
  struct Caso {
    int inicial;
    int elegido;  // -1: left as it opened
    bool cancela;
    int esperado;
  } casos[] = {{1, -1, false, 1}, {-1, 2, false, 2}, {0, 2, true, -1}, {2, 0, false, 0}};
  for (const Caso& c : casos) {
    ui::Script::Entry& e = script.on_dialog(187);
    if (c.elegido >= 0) e.choose(ID_LISTA_COMBO, c.elegido);
    e.click(c.cancela ? plat::kIdCancel : plat::kIdOk);
    EXPECT_EQ(Dialogo_Lista("Mode", "Choose", textos, c.inicial), c.esperado) << c.inicial << " " << c.elegido;
  }
}

TEST_F(DialogosValores, ChoiceOkWithNothingChosenKeepsTheDialogOpen) {
  Vector<DString> textos(4, 4, true);
  textos.Inserta(DString("One"));
  std::u16string etiqueta, titulo;
  int cuenta = 0;
  // With -1 nothing is selected, so OK has no index to return and the dialog stays. The Cancel
  // that follows is needed to end it, or Dialogo_Lista would not return. Texts and count are read
  // inside the run step, while the window exists.
  script.on_dialog(187)
      .run([&](Hwnd h) {
        etiqueta = plat::item_text(h, ID_LISTA_ETIQUETA);
        titulo = ws.text(h);
        cuenta = plat::list_control(h, ID_LISTA_COMBO)->count();
      })
      .click(plat::kIdOk)
      .expect_open()
      .click(plat::kIdCancel);
  EXPECT_EQ(Dialogo_Lista("Title", "Label", textos, -1), -1);
  EXPECT_EQ(etiqueta, u"Label");
  EXPECT_EQ(titulo, u"Title");
  EXPECT_EQ(cuenta, 1);
}

TEST_F(DialogosValores, ChoiceButtonsShowTheLanguagesAcceptAndCancelTexts) {
  // The language file has to be in the program folder before Inicializa reads it.
  fs::copy_file(fs::path(LURMA_TEST_DATA).parent_path().parent_path() / "shell" / "res" / "idioma.def",
                entorno.programa.en("idioma.def"));
  TIdiomaDefGPS idioma;
  DString error;
  ASSERT_TRUE(idioma.Inicializa(0, error)) << error.Cadena();
  std::u16string ok, cancelar;
  script.on_dialog(187)
      .run([&](Hwnd h) {
        ok = plat::item_text(h, plat::kIdOk);
        cancelar = plat::item_text(h, plat::kIdCancel);
      })
      .click(plat::kIdCancel);
  Dialogo_Lista("", "", Vector<DString>(1, 1, true), -1);
  EXPECT_EQ(ok, u"OK");  // "&OK" without its accelerator mark
  EXPECT_EQ(cancelar, u"Cancel");
}

TEST_F(DialogosValores, SymbolComboListsTheSetAndSelectsTheNameWithoutExtension) {
  fs::create_directories(entorno.programa.en("symbols"));
  fs::copy_file(fs::path(LURMA_TEST_DATA) / "shell" / "symbols" / "colores.zip",
                entorno.programa.en("symbols/colores.zip"));
  struct Caso {
    const char* actual;
    bool con_ninguno;
    std::u16string seleccion;
    int cuenta;
  } casos[] = {
      {"A1_red.bmp", false, u"A1_red", 4},
      {"A1_red", true, u"A1_red", 5},
      {"A1.x.bmp", false, u"A1", 4},
      {"a1_red", false, u"", 4},  // the comparison is exact
      {"", true, u"", 5},
  };
  for (const Caso& c : casos) {
    // Starting from "stale" shows that Texto_Combo writes the string even when nothing is
    // selected, as with a1_red, where it must come back empty.
    DString elegido("stale");
    script.on_dialog(187)
        .run([&](Hwnd h) {
          Llena_Combo_Simbolos(h, ID_LISTA_COMBO, DString("colores"), DString(c.actual), c.con_ninguno);
          EXPECT_EQ(plat::list_control(h, ID_LISTA_COMBO)->count(), c.cuenta) << c.actual;
          Texto_Combo(h, ID_LISTA_COMBO, elegido);
        })
        .click(plat::kIdCancel);
    // The choice dialog serves just as a host for a combo box: its own list is empty, so the rows
    // counted come from Llena_Combo_Simbolos.
    Dialogo_Lista("", "", Vector<DString>(1, 1, true), -1);
    EXPECT_EQ(std::u16string(TCadenaW(elegido.Cadena()).Cadena()), c.seleccion) << c.actual;
  }
}

}  // namespace
