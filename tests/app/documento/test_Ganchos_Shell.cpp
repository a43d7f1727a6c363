// The shell's services as the application core calls them: installed
// functions answer, missing ones give the defaults.
#include <gtest/gtest.h>

#include "app/documento/Ganchos_Shell.h"
#include "platform/dialogs/ui.h"

namespace {

TEST(GanchosShell, MissingFunctionsGiveTheDefaults) {
  // The hooks are shared state: the previous set is kept here and put back on the last line, so
  // later tests find what was installed before.
  const TGanchosShell antes = Pon_Ganchos_Shell(TGanchosShell{});
  plat::headless_ui().clear();
  EXPECT_EQ(Pregunta_Shell(nullptr, "Save?", "LurmaGPS", 0x23), plat::kIdYes);  // the default button
  // The question still reaches the platform's message box without a hook; the count of 1 relies on
  // the clear() above.
  ASSERT_EQ(plat::headless_ui().message_boxes().size(), 1u);
  EXPECT_EQ(plat::headless_ui().message_boxes()[0].text, u"Save?");
  DString ruta("a.trk"), error, texto("x");
  EXPECT_FALSE(Dialogo_Fichero_Shell(0, ruta, 0, "Open"));
  EXPECT_FALSE(Carga_Con_Progreso_Shell(nullptr, nullptr, ruta, error, -1, true, 0));
  EXPECT_FALSE(Pregunta_Guardar_Elemento_Shell(nullptr, nullptr, true));  // nothing closes unasked
  // The text starts as "x" so the next check can tell that a failed prompt leaves the caller's
  // string untouched.
  EXPECT_FALSE(Pide_Texto_Shell("Name?", "LurmaGPS", texto));
  EXPECT_STREQ(texto.Cadena(), "x");
  // Nothing is returned to check; the call just has to come back with no function installed.
  Anyade_Reciente_Shell(ruta);
  Pon_Ganchos_Shell(antes);
}

TEST(GanchosShell, InstalledFunctionsAnswer) {
  // Static, so the lambda that stores into it needs no capture.
  static DString reciente;
  TGanchosShell g;
  g.Pregunta = [](void*, const char*, const char*, uint32_t) { return plat::kIdNo; };
  // Only type 3 is accepted: it yields the path and true, while another type empties the path and
  // returns false.
  g.Dialogo_Fichero = [](int tipo, DString& ruta, int, const char*, VectorP<DString>*, const char*, int*,
                         TFiltroFichero, void*) {
    ruta = tipo == 3 ? "\\maps\\b.wpt" : "";
    return tipo == 3;
  };
  g.Anyade_Reciente = [](const DString& r) { reciente = r; };
  g.Pide_Texto = [](const char*, const char*, DString& t) {
    t = "25";
    return true;
  };
  const TGanchosShell antes = Pon_Ganchos_Shell(g);
  EXPECT_EQ(Pregunta_Shell(nullptr, "Save?", "LurmaGPS", 0x23), plat::kIdNo);
  DString ruta, texto;
  EXPECT_TRUE(Dialogo_Fichero_Shell(3, ruta, 0, "Open"));
  EXPECT_STREQ(ruta.Cadena(), "\\maps\\b.wpt");
  Anyade_Reciente_Shell(ruta);
  EXPECT_STREQ(reciente.Cadena(), "\\maps\\b.wpt");
  EXPECT_TRUE(Pide_Texto_Shell("Points?", "LurmaGPS", texto));
  EXPECT_STREQ(texto.Cadena(), "25");
  Pon_Ganchos_Shell(antes);
}

}  // namespace
