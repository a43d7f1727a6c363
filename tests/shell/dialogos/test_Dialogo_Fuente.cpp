// The font chooser: sizes at the screen's dpi, the face list, the style
// boxes and the preview font.
#include <gtest/gtest.h>

#include <string>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/ui_script.h"
#include "platform/ventanas_prueba.h"
#include "platform/windows/fonts.h"
#include "shell/dialogos/Dialogo_Fuente.h"
#include "shell/dialogos/TEnlaceVentanas.h"
#include "shell/dialogos/TRecursosShell.h"

namespace {

using plat::Hwnd;

// Checks the font chooser (dialog 186) and the two conversions it rests on, between points and
// pixel heights. A test fills a LOGFONTW, queues the steps, opens the chooser on the record and
// then compares the record with what was shown. Cancel must leave the record alone and OK must
// write every choice into it, while the preview's font follows the choices before either button.
LOGFONTW Registro(int32_t altura, const char16_t* cara) {
  LOGFONTW r{};
  r.lfHeight = altura;
  r.lfWeight = 400;
  // Stops at 31 characters; the field has room for 32 and the record starts zeroed, so a
  // terminator remains.
  for (int i = 0; cara[i] && i < 31; ++i) r.lfFaceName[i] = cara[i];
  return r;
}

std::u16string Cara(const LOGFONTW& r) { return std::u16string(r.lfFaceName); }

class DialogoFuente : public PantallaPrueba {
 protected:
  DialogoFuente() : enlace(ws) {
    Registra_Recursos_Shell();
    // Gives the chooser a window to belong to; the destructor clears it again.
    Ventana_Dialogo_Actual = make(0, 0, 240, 320);
    // A script step that cannot be carried out becomes a test failure.
    script.set_failure_handler([](const std::string& s) { ADD_FAILURE() << s; });
  }
  ~DialogoFuente() override {
    Ventana_Dialogo_Actual = 0;
    plat::clear_dialog_templates();
  }
  TEnlaceVentanas enlace;
  ui::Script script{true};
};

// A point is 1/72 inch, so points are height * 72 / dpi: 17 at 96 gives 12.75, hence 13. The other
// way, 13 * 96 / 72 is 17.33, hence 17.
TEST(ConversionFuente, PointsAndHeightsRoundHalfUp) {
  struct Caso {
    int32_t altura, dpi, puntos;
  } casos[] = {{16, 96, 12}, {15, 96, 11}, {17, 96, 13}, {0, 96, 0}, {32, 192, 12}, {21, 96, 16}};
  for (const Caso& c : casos) EXPECT_EQ(Puntos_De_Altura(c.altura, c.dpi), c.puntos) << c.altura << "@" << c.dpi;
  struct Inverso {
    int32_t puntos, dpi, altura;
  } inversos[] = {{12, 96, 16}, {13, 96, 17}, {11, 96, 15}, {8, 96, 11}, {12, 192, 32}, {9, 131, 16}};
  for (const Inverso& c : inversos) EXPECT_EQ(Altura_De_Puntos(c.puntos, c.dpi), c.altura) << c.puntos << "@" << c.dpi;
}

TEST_F(DialogoFuente, OpeningShowsThePointsTheFaceAndTheStyles) {
  struct Caso {
    int32_t altura;
    std::u16string puntos;
    int seleccion;  // in the size list; -1: only in the edit field
  } casos[] = {{16, u"12", 4}, {15, u"11", 3}, {17, u"13", -1}};
  for (const Caso& c : casos) {
    std::u16string puntos, cara;
    // None of these starting values is an expected result, so a step that did not run shows up.
    int seleccion = -2, negrita = -1, caras = 0;
    script.on_dialog(186)
        .run([&](Hwnd h) {
          puntos = plat::item_text(h, ID_FUENTE_TAMANYO);
          seleccion = plat::list_control(h, ID_FUENTE_TAMANYO)->selection();
          cara = plat::item_text(h, ID_FUENTE_CARA);
          caras = plat::list_control(h, ID_FUENTE_CARA)->count();
          negrita = plat::button_state(h, ID_FUENTE_NEGRITA);
        })
        .click(plat::kIdCancel);
    LOGFONTW r = Registro(c.altura, u"No Such Face");
    r.lfWeight = 700;
    EXPECT_FALSE(Dialogo_Fuente(r));
    EXPECT_EQ(puntos, c.puntos);
    EXPECT_EQ(seleccion, c.seleccion);
    EXPECT_EQ(cara, u"No Such Face");  // not installed, still shown
    // The unknown face is shown in the edit field but not added to the list.
    EXPECT_EQ(caras, static_cast<int>(plat::installed_font_families().size()));
    EXPECT_EQ(negrita, plat::kBstChecked);
    EXPECT_EQ(r.lfHeight, c.altura);  // nothing changed
  }
}

TEST_F(DialogoFuente, SizesFacesAndStylesWriteTheRecordAndThePreview) {
  int32_t altura_muestra = 0;
  // At 96 dpi the entry "12" gives a preview 16 pixels high and the typed 13 gives 17, both before
  // OK.
  script.on_dialog(186)
      .choose(ID_FUENTE_TAMANYO, 4)  // "12"
      .run([&](Hwnd h) { altura_muestra = plat::item_font(h, ID_FUENTE_MUESTRA)->record().height; })
      .set_text(ID_FUENTE_TAMANYO, "13")
      .set_text(ID_FUENTE_CARA, "Made Up Sans")
      .check(ID_FUENTE_NEGRITA, true)
      .check(ID_FUENTE_CURSIVA, true)
      .check(ID_FUENTE_CLEARTYPE, true)
      .run([&](Hwnd h) {
        const plat::FontRecord& f = plat::item_font(h, ID_FUENTE_MUESTRA)->record();
        EXPECT_EQ(f.height, 17);
        EXPECT_EQ(f.weight, 700);
        EXPECT_EQ(std::u16string(f.face), u"Made Up Sans");
      })
      .click(plat::kIdOk);
  // Starts from another size and face, so the results below must come from the dialog.
  LOGFONTW r = Registro(20, u"Arial");
  ASSERT_TRUE(Dialogo_Fuente(r));
  EXPECT_EQ(altura_muestra, 16);
  EXPECT_EQ(r.lfHeight, 17);
  EXPECT_EQ(Cara(r), u"Made Up Sans");
  EXPECT_EQ(r.lfWeight, 700);
  EXPECT_EQ(r.lfItalic, 1);
  EXPECT_EQ(r.lfUnderline, 0);
  // 5 is the Win32 value CLEARTYPE_QUALITY.
  EXPECT_EQ(r.lfQuality, 5);
}

TEST_F(DialogoFuente, ClearingStylesAndAnInstalledFaceFromTheList) {
  const std::vector<std::string> familias = plat::installed_font_families();
  if (familias.empty()) GTEST_SKIP() << "no fonts installed";
  script.on_dialog(186)
      .choose(ID_FUENTE_CARA, 0)
      .check(ID_FUENTE_NEGRITA, false)
      .check(ID_FUENTE_CLEARTYPE, false)
      .click(plat::kIdOk);
  LOGFONTW r = Registro(16, u"x");
  // Starts bold and with ClearType, so that clearing both boxes has a visible effect: back to
  // weight 400 and quality 0.
  r.lfWeight = 700;
  r.lfQuality = 5;
  ASSERT_TRUE(Dialogo_Fuente(r));
  EXPECT_EQ(r.lfWeight, 400);
  EXPECT_EQ(r.lfQuality, 0);
  // The family name is widened character by character and cut at 30 for the comparison.
  EXPECT_EQ(Cara(r), std::u16string(familias[0].begin(), familias[0].end()).substr(0, 30));
}

}  // namespace
