// The shell's dialogs behind the document's services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/documento/Ganchos_Shell.h"
#include "app/documento/Servicios_Shell.h"
#include "app/documento/TDatos_LurmaGPS.h"
#include "app/documento_prueba.h"
#include "app/entorno_app.h"
#include "elements/TElementoGPS.h"
#include "shell/dialogos/Dialogo_Fichero.h"

namespace {

class Elemento : public TElementoGPS {
 public:
  Elemento() : TElementoGPS(ELEMENTO_TRACK) {}
  int Guarda_Como(const DString& ruta, DString& error, TMonitorProc*) override {
    if (!lleno) return ++guardados;
    error = "Cannot save ";
    error += ruta;
    error += ": No space left on device";
    return 0;
  }
  int guardados = 0;
  bool lleno = false;  // every save fails as on a full disk
};

class ServiciosShell : public EntornoApp {};

TEST_F(ServiciosShell, InstalledForTheDocumentWithOneChannel) {
  TServiciosShell& s = Instala_Servicios_Shell();
  EXPECT_EQ(&Servicios_Documento(), &s);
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
  EXPECT_EQ(preguntas, 2);
  Quita_Servicios_Shell();
}

}  // namespace

namespace {

// Closing everything: a save that fails is told and the chain goes on with
// the next element; only a cancel stops it. A new element that cannot be
// saved stops it too (nothing else holds it).
// A save in the chain that fails is told with the file and the reason and
// asked again: given up (No) the chain goes on with the element still
// modified; cancelled, the chain stops.
TEST_F(ServiciosShell, AFailedSaveInTheChainIsToldAskedAgainAndGivenUpTheChainGoesOn) {
  TServiciosShell& s = Instala_Servicios_Shell();
  static std::vector<std::string> textos;
  static int tras_fallo = 7;
  textos.clear();
  s.Canal.Pon_Funcion(
      [](void*, const char* t, const char*, uint32_t) {
        textos.emplace_back(t);
        return std::string(t).find("could not be saved") != std::string::npos ? tras_fallo : 6;
      },
      nullptr);
  DocumentoPrueba doc;
  auto* lleno = new Elemento;
  lleno->Ruta = "\\full\\a.IGC";
  lleno->lleno = true;
  auto* bien = new Elemento;
  bien->Ruta = "\\d\\b.IGC";
  for (Elemento* e : {lleno, bien}) {
    e->Flags |= FLAG_ELEM_MODIFICADO;
    doc.Vuelos.Anyade(e);
  }
  EXPECT_TRUE(doc.Pregunta_Guardar_Documento(1));
  ASSERT_EQ(textos.size(), 3u);  // a.IGC?, its failure and what to do, b.IGC?
  EXPECT_NE(textos[0].find("a.IGC"), std::string::npos) << textos[0];
  EXPECT_NE(textos[1].find("a.IGC could not be saved:\nCannot save \\full\\a.IGC: No space left on device"),
            std::string::npos)
      << textos[1];
  EXPECT_NE(textos[2].find("b.IGC"), std::string::npos) << textos[2];
  EXPECT_TRUE(lleno->Modificado());
  EXPECT_FALSE(bien->Modificado());
  EXPECT_EQ(bien->guardados, 1);

  // Cancelled after the failure: the chain stops there, nothing else asked.
  tras_fallo = 2;
  textos.clear();
  EXPECT_FALSE(doc.Pregunta_Guardar_Documento(1));
  EXPECT_EQ(textos.size(), 2u);
  tras_fallo = 7;

  // A new element, its save-as refused: the chain stops as at a cancel.
  lleno->Flags |= FLAG_ELEM_NUEVO;
  TGanchosShell g;
  g.Dialogo_Fichero = [](int, DString&, int, const char*, VectorP<DString>*, const char*, int*, TFiltroFichero,
                         void*) { return false; };
  const TGanchosShell antes = Pon_Ganchos_Shell(g);
  EXPECT_FALSE(doc.Pregunta_Guardar_Documento(1));
  Pon_Ganchos_Shell(antes);
  Quita_Servicios_Shell();
}

}  // namespace
