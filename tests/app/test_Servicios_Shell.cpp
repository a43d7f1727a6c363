// The shell's dialogs behind the document's services.
#include <gtest/gtest.h>

#include <string>

#include "app/Servicios_Shell.h"
#include "app/TDatos_LurmaGPS.h"
#include "elements/TElementoGPS.h"
#include "entorno_app.h"
#include "shell/Dialogo_Fichero.h"

namespace {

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
