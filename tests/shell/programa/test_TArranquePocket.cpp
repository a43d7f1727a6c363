// The start-up context owns the document and the application object and
// deletes the document first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/documento/TDatos_LurmaGPS_Pocket.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"
#include "shell/programa/TArranquePocket.h"

namespace {

// Both destructors add their line here. It lies outside the objects because the test reads it
// after they are gone.
std::vector<std::string> fin;

class VisorTraza : public TVisor_LurmaGPSPocket {
 public:
  // The first text would appear if the application object went first, or if the document went
  // without clearing its link; the test expects the plain one.
  ~VisorTraza() override { fin.push_back(Datos ? "application, document still linked" : "application"); }
};

class DatosTraza : public TDatos_LurmaGPS_Pocket {
 public:
  using TDatos_LurmaGPS_Pocket::TDatos_LurmaGPS_Pocket;
  ~DatosTraza() override { fin.push_back("document"); }
};

}  // namespace

TEST(TArranquePocket, TheDocumentGoesBeforeTheApplicationObject) {
  fin.clear();
  {
    // The inner block ends the context before the checks, so its destructor has already filled fin
    // and cleared Arranque_Pocket.
    TArranquePocket arranque;
    EXPECT_EQ(Arranque_Pocket, &arranque);
    EXPECT_NE(arranque.Config, nullptr);
    EXPECT_NE(arranque.Registro, nullptr);
    arranque.Aplicacion = new VisorTraza;
    arranque.Datos = new DatosTraza(static_cast<TElementoGPS*>(arranque.Aplicacion));
    arranque.Aplicacion->Asigna_Datos(arranque.Datos);
  }
  EXPECT_EQ(fin, (std::vector<std::string>{"document", "application"}));
  EXPECT_EQ(Arranque_Pocket, nullptr);
}
