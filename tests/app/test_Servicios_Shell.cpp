// The shell's dialogs behind the document's services.
#include <gtest/gtest.h>

#include <string>

#include "app/Ganchos_Shell.h"
#include "app/Servicios_Shell.h"
#include "app/TDatos_LurmaGPS.h"
#include "elements/TElementoGPS.h"
#include "entorno_app.h"
#include "shell/Dialogo_Fichero.h"

namespace {

// Writes no file: a save only counts itself and returns the new count, nonzero from the first call
// on, so the tests can tell a saved element from one closed unsaved.
class Elemento : public TElementoGPS {
 public:
  Elemento() : TElementoGPS(ELEMENTO_TRACK) {}
  int Guarda_Como(const DString&, DString&, TMonitorProc*) override { return ++guardados; }
  int guardados = 0;
};

class ServiciosShell : public EntornoApp {};

TEST_F(ServiciosShell, InstalledForTheDocumentWithOneChannel) {
  TServiciosShell& s = Instala_Servicios_Shell();
  EXPECT_EQ(&Servicios_Documento(), &s);
  // Both are static because the channel takes a plain function: its lambda cannot capture locals,
  // yet the test reads the style and changes the answer between questions.
  static uint32_t estilo = 0;
  static int respuesta = 0;
  s.Canal.Pon_Funcion([](void*, const char*, const char*, uint32_t e) { estilo = e; return respuesta; }, nullptr);
  Elemento e;
  e.Ruta = "\\d\\t.trk";
  e.Flags |= FLAG_ELEM_MODIFICADO;
  respuesta = 2;  // Cancel keeps the element
  EXPECT_FALSE(Servicios_Documento().Pregunta_Guardar_Elemento(&e, 0));
  EXPECT_EQ(estilo, 0x23u);
  respuesta = 6;  // Yes saves it under its path
  EXPECT_TRUE(Servicios_Documento().Pregunta_Guardar_Elemento(&e, 0));
  EXPECT_EQ(e.guardados, 1);
  EXPECT_FALSE(e.Modificado());
  // The remembered folders land in the document's table.
  EXPECT_EQ(Pon_Guarda_Carpeta_Tipo(nullptr), &Pon_Directorio_Tipo);
  // A second install with no removal in between: the single removal below must still take the
  // shell out, so installs do not nest. It also follows the line above, where reading the folder
  // hook cleared it.
  Instala_Servicios_Shell();
  Quita_Servicios_Shell();
  EXPECT_NE(&Servicios_Documento(), &s);
  EXPECT_EQ(Pon_Guarda_Carpeta_Tipo(nullptr), nullptr);
}

}  // namespace

namespace {

TEST_F(ServiciosShell, ControllerHooksReachTheShellsDialogs) {
  TServiciosShell& s = Instala_Servicios_Shell();
  static int preguntas = 0;
  s.Canal.Pon_Funcion([](void*, const char*, const char*, uint32_t) { return ++preguntas, 7; }, nullptr);
  // A null channel is the services' own.
  EXPECT_EQ(Pregunta_Shell(nullptr, "Save?", "T", 0x24), 7);
  Elemento e;
  e.Ruta = "\\d\\t.trk";
  e.Flags |= FLAG_ELEM_MODIFICADO;
  EXPECT_TRUE(Pregunta_Guardar_Elemento_Shell(nullptr, &e, true));  // No: closed unsaved
  EXPECT_EQ(e.guardados, 0);
  EXPECT_TRUE(Guarda_Elemento_En_Shell(nullptr, DString("\\d\\u.trk"), &e));
  EXPECT_EQ(e.guardados, 1);
  DString error;
  EXPECT_FALSE(Carga_Con_Progreso_Shell(nullptr, &e, DString("http://x"), error, -1, false, 0));
  EXPECT_STREQ(error.Cadena(), "Error opening file http://x");
  // One question was asked directly and one for the modified element; the save and the failed load
  // asked nothing, the load giving its message in error instead.
  EXPECT_EQ(preguntas, 2);
  Quita_Servicios_Shell();
}

}  // namespace
