// New waypoints from commands 408 (view centre), 450 (tapped point) and 229
// (the followed moving object) through the waypoint dialog, and the save
// question before a waypoint file is loaded over unsaved waypoints.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "elements/TBalizas.h"
#include "entorno_comandos.h"

namespace {

class BalizasPocket : public EntornoComandos {
 protected:
  void SetUp() override {
    EntornoComandos::SetUp();
    activas = doc.Retorna_Balizas_Activas();
    // A map under the view, so that the view has a centre.
    auto* mapa = new TMapa(&doc.Cjto_Mapas);
    Calibra_UTM(*mapa, "\\maps\\valle.map", 499000, 4981000, 2000, 10);
    ASSERT_TRUE(doc.Cjto_Mapas.Anyade_Mapa(mapa));
    Centra(500000, 4980000, 0.5);
  }
  // The waypoint dialog's next opening ends with OK or Cancel.
  // (Its OK and Cancel are the title bar's: the command is sent.)
  void Dialogo_Baliza(bool ok) {
    script.on_dialog(143).run([this, ok](plat::Hwnd h) {
      ws->send(h, plat::kWmCommand, ok ? plat::kIdOk : plat::kIdCancel, 0);
    });
  }
  TBalizas* activas = nullptr;
};

TEST_F(BalizasPocket, CentreAndTapWaypointsJoinTheFileOnOkOnly) {
  struct Caso {
    int comando;
    bool ok;
  };
  const Caso casos[] = {{408, false}, {450, false}, {408, true}, {450, true}};
  visor->Punto_Lapiz = TPuntoIG(30, 40);
  TPuntoCoord centro, toque;
  ASSERT_TRUE(visor->Coordenadas_Centro(centro));
  ASSERT_TRUE(visor->Vista.Pixel_a_Coord(visor->Punto_Lapiz, toque));
  int esperadas = 0;
  for (const Caso& c : casos) {
    Dialogo_Baliza(c.ok);
    Ejecuta(c.comando);
    esperadas += c.ok ? 1 : 0;
    ASSERT_EQ(activas->Numero(), esperadas) << c.comando;
    if (!c.ok) continue;
    const TBaliza& b = *activas->Baliza(esperadas - 1);
    const TPuntoCoord& donde = c.comando == 408 ? centro : toque;
    EXPECT_DOUBLE_EQ(b.Posicion_Baliza.x, donde.x) << c.comando;
    EXPECT_DOUBLE_EQ(b.Posicion_Baliza.y, donde.y) << c.comando;
    EXPECT_FALSE(b.Nombre_Baliza.Es_Vacia());
    if (c.comando == 450) {
      EXPECT_EQ(std::string(b.Nombre_Baliza.Cadena()).rfind("wpt", 0), 0u) << b.Nombre_Baliza.Cadena();
      EXPECT_FLOAT_EQ(b.Posicion_Baliza.altitud, -1.0f);  // no DEM there
    }
  }
  EXPECT_EQ(script.unused(), 0u);
}

TEST_F(BalizasPocket, AWaypointAtTheFollowedObjectIsSavedAtOnce) {
  // Without any moving object nothing opens.
  Ejecuta(229);
  EXPECT_EQ(activas->Numero(), 0);

  const TDatosGPSActual fix = Fix_En(100, 50, 0);
  doc.Flota.Pon_Dato_Actual(fix);
  doc.Flota.Nuevo_Punto_Canal(0, fix);
  ASSERT_TRUE(doc.Flota.Hay_Actividad());
  const std::string fichero = entorno.documentos.en("puntos.wpt");
  activas->Ruta = entorno.documentos.sistema("puntos.wpt").c_str();
  activas->Flags &= ~FLAG_ELEM_NUEVO;
  Dialogo_Baliza(true);
  Ejecuta(229);
  ASSERT_EQ(activas->Numero(), 1);
  EXPECT_NEAR(activas->Baliza(0)->Posicion_Baliza.y, fix.Posicion.y, 1e-9);
  EXPECT_TRUE(std::filesystem::exists(fichero));
  EXPECT_TRUE(activas->Flags & FLAG_ELEM_GUARDA_SIN_PREGUNTAR);
  // A file that cannot be written loses the flag again.
  activas->Ruta = entorno.documentos.sistema("missing/puntos.wpt").c_str();
  activas->Flags &= ~FLAG_ELEM_GUARDA_SIN_PREGUNTAR;
  Dialogo_Baliza(true);
  Ejecuta(229);
  EXPECT_EQ(activas->Numero(), 2);
  EXPECT_FALSE(activas->Flags & FLAG_ELEM_GUARDA_SIN_PREGUNTAR);
  // Cancel: nothing added.
  Dialogo_Baliza(false);
  Ejecuta(229);
  EXPECT_EQ(activas->Numero(), 2);
}

TEST_F(BalizasPocket, LoadingOverUnsavedWaypointsAsksFirst) {
  auto* b = new TBaliza(activas);
  b->Nombre_Baliza = "home";
  activas->Anyade(b);
  contestaciones = {plat::kIdCancel};
  Ejecuta(402);  // refused: no file dialog opens
  EXPECT_EQ(preguntas.size(), 1u);
  EXPECT_EQ(activas->Numero(), 1);
  EXPECT_TRUE(script.opened().empty());
}

}  // namespace
