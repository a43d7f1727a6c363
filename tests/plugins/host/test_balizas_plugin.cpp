// Waypoint files read through plug-ins: the element library's waypoint file
// reaches the plug-in of a list through the reading the host installs.
#include <gtest/gtest.h>

#include "elements/Balizas_PlugIn.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "plugins/host/Lector_Balizas_PlugIn.h"
#include "plugins/host/entorno_plugins.h"

namespace {

// "bueno" answers waypoints with a text; "segundo" gives them as points.
class BalizasPlugIn : public ::testing::Test {
 protected:
  void SetUp() override {
    e.Copia("bueno", "B_Bueno");
    e.Copia("segundo", "C_Segundo");
    ASSERT_STREQ(e.Carga().Cadena(), "");
    Instala_Lector_Balizas_PlugIn(&e.lista);
  }
  void TearDown() override { Quita_Lector_Balizas_PlugIn(); }
  EntornoPlugIns e;
  DString error;
};

TEST_F(BalizasPlugIn, PointsJoinTheFileAndKeepItsDefaultName) {
  TBalizas f;
  const DString ruta("\\datos\\puntos.PWP2");
  ASSERT_EQ(f.Lee(ruta, error, nullptr), 1) << error.Cadena();
  // The point at latitude 91.5 cannot be converted and is not taken.
  ASSERT_EQ(f.Numero(), 2);
  EXPECT_STREQ(f.Baliza(0)->Nombre_Baliza.Cadena(), "WP1");
  EXPECT_NEAR(f.Baliza(0)->Posicion_Baliza.x, -3, 1e-9);
  EXPECT_NEAR(f.Baliza(0)->Posicion_Baliza.y, 40, 1e-9);
  EXPECT_FLOAT_EQ(f.Baliza(0)->Posicion_Baliza.altitud, 600);
  EXPECT_STREQ(f.Baliza(0)->Nombre_Simbolo.Cadena(), "Flag");
  EXPECT_STREQ(f.Baliza(1)->Nombre_Baliza.Cadena(), "WP3");
  EXPECT_EQ(f.Baliza(1)->Padre, &f);
  EXPECT_NE(f.Flags & FLAG_ELEM_MODIFICADO, 0);
  EXPECT_STRNE(f.Ruta.Cadena(), ruta.Cadena());
  EXPECT_TRUE(f.Rectangulo.valido);
}

TEST_F(BalizasPlugIn, ATextInTheOwnFormatIsReadAndTheFileStaysNew) {
  struct Caso {
    const char* ruta;
    int respuesta, balizas;
    const char* error;
  } casos[] = {{"\\d\\propio.pwpt", 1, 1, ""},
               {"\\d\\otro.pwpt", 1, 0, ""},  // a text without waypoints
               {"\\d\\falla.pwpt", 0, 0, "bad waypoints"},
               {"\\d\\nadie.pwpz", 0, 0, "Unknown file format: \\d\\nadie.pwpz"}};
  for (const Caso& c : casos) {
    TBalizas f;
    error.Vacia();
    EXPECT_EQ(f.Lee(DString(c.ruta), error, nullptr), c.respuesta) << c.ruta;
    EXPECT_STREQ(error.Cadena(), c.error) << c.ruta;
    ASSERT_EQ(f.Numero(), c.balizas) << c.ruta;
    if (!c.respuesta) continue;
    EXPECT_STREQ(f.Ruta.Cadena(), c.ruta);
    EXPECT_NE(f.Flags & FLAG_ELEM_NUEVO, 0) << c.ruta;
  }
  TBalizas f;
  ASSERT_EQ(f.Lee(DString("\\d\\propio.pwpt"), error, nullptr), 1);
  EXPECT_STREQ(f.Baliza(0)->Nombre_Baliza.Cadena(), "AAA");
  EXPECT_NEAR(f.Baliza(0)->Posicion_Baliza.y, 41.5, 1e-6);

  // Without the host's reading no extension is a plug-in's.
  Quita_Lector_Balizas_PlugIn();
  TBalizas sin;
  EXPECT_EQ(sin.Lee(DString("\\d\\propio.pwpt"), error, nullptr), 0);
  EXPECT_STREQ(error.Cadena(), "Unknown file format: \\d\\propio.pwpt");
}

}  // namespace
