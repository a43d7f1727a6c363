#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "paneles_prueba.h"
#include "shell/paneles/Celdas_Seguimiento.h"
#include "shell/paneles/TFrameCenterThermals.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class FrameTermicas : public EntornoPaneles {
 protected:
  void SetUp() override {
    EntornoPaneles::SetUp();
    TFrameCenterThermals::Sin_Circular = 0;
    f.Pon_Propietario(&doc);
  }
  // One refresh with the object's heading (radians), circling direction and climb.
  void Refresco(double rumbo, int giro, double ascenso = 1.0) {
    movil->Pon_Rumbo_Giro(rumbo, giro);
    ValoresCampos::tabla[62] = {ascenso, "+" + std::to_string(ascenso)};
    ValoresCampos::tabla[41] = {850, "850 m"};
    f.Actualiza();
  }
  int Escritos() {
    int n = 0;
    for (int i = 0; i < 16; ++i) n += f.Sectores[i].Valor != 0;
    return n;
  }
  void Copia_Flechas() {
    for (const char* n : {"left.bmp", "right.bmp"})
      std::filesystem::copy_file(std::string(LURMA_TEST_DATA "/../../shell/res/") + n, entorno.programa.en(n));
  }
  TDatosMovilMovingMap* movil = &Movil();
  TFrameCenterThermals f;
};

TEST_F(FrameTermicas, SectorOfTheHeadingTurnedTowardsTheInside) {
  struct Caso {
    double rumbo;
    int giro;
    double angulo;
    int sector;
  } casos[] = {{0, -1, kPi, 8}, {0, 1, 0, 0}, {kPi / 2, -1, kPi / 2, 4}, {kPi / 2, 1, 3 * kPi / 2, 12},
               {kPi, 1, kPi, 8}, {3 * kPi / 2, -1, 3 * kPi / 2, 12}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.rumbo);
    TFrameCenterThermals g;
    g.Pon_Propietario(&doc);
    // A hundredth of a radian to the left keeps the angle inside its sector.
    movil->Pon_Rumbo_Giro(c.rumbo - 0.01, c.giro);
    ValoresCampos::tabla[62] = {2.5, "2.5"};
    g.Actualiza();
    EXPECT_NEAR(g.Angulo, c.angulo + 0.01, 1e-9);
    EXPECT_DOUBLE_EQ(g.Sectores[c.sector].Valor, 2.5);
    EXPECT_NEAR(g.Sectores[c.sector].Angulo, c.angulo + 0.01, 1e-9);
    EXPECT_EQ(g.Direccion, c.giro);
  }
}

TEST_F(FrameTermicas, TheMarkSitsLeftOrRightOfTheCentre) {
  for (int giro : {-1, 1}) {
    SCOPED_TRACE(giro);
    TFrameCenterThermals g;
    g.Pon_Propietario(&doc);
    movil->Pon_Rumbo_Giro(0, giro);
    g.Actualiza();
    // Portrait 120 x 150: circle part (0, 30, 120, 150), centre (60, 90), R 58, q 40.
    Lienzo l(120, 150);
    g.Pinta(l.idc, TRectIG(0, 0, 120, 150), 1);
    const int x = giro < 0 ? 60 - 40 : 60 + 40;
    EXPECT_EQ(l.pixel(x, 90), 0u);
    EXPECT_EQ(l.pixel(x + 1, 90), 0u);
    // The line from the centre: black half way.
    const int medio = (60 + x) / 2;
    EXPECT_TRUE(l.pixel(medio, 89) == 0u || l.pixel(medio, 90) == 0u);
  }
}

TEST_F(FrameTermicas, ChangingDirectionClearsEverySectorFirst) {
  Refresco(0, -1, 2.0);
  Refresco(0.2, -1, 2.0);
  EXPECT_GE(Escritos(), 1);
  Refresco(0, 1, 1.5);
  EXPECT_EQ(Escritos(), 1);
  EXPECT_DOUBLE_EQ(f.Sectores[0].Valor, 1.5);
}

TEST_F(FrameTermicas, SixRefreshesWithoutCirclingClearTheSectors) {
  Refresco(0, -1, 2.0);
  for (int i = 0; i < 5; ++i) Refresco(0, 0, 2.0);  // still circling: sector 8 is written
  EXPECT_EQ(f.Direccion, -1);
  EXPECT_DOUBLE_EQ(f.Sectores[8].Valor, 2.0);
  Refresco(0, 0);
  EXPECT_EQ(f.Direccion, 0);
  EXPECT_EQ(Escritos(), 0);
  // The labels keep their last angles.
  EXPECT_DOUBLE_EQ(f.Angulo_Mejor, 8 * kPi / 8);
}

TEST_F(FrameTermicas, AFullTurnFillsTheSectorsPassedOver) {
  // A left turn in steps of one sector, each heading half a sector in.
  for (int i = 0; i < 40; ++i) Refresco(-i * kPi / 8 - kPi / 16, -1, i < 20 ? 1.0 : 2.0);
  // The first change (from A = 0) counts as -pi + pi/16.
  EXPECT_NEAR(f.Giro, -kPi + kPi / 16 + 39 * kPi / 8, 1e-9);
  EXPECT_EQ(Escritos(), 16);
  // The best and worst are taken over the sectors in order.
  EXPECT_DOUBLE_EQ(f.Mejor, 2.0);
  EXPECT_DOUBLE_EQ(f.Peor, 2.0);
}

TEST_F(FrameTermicas, StaleSectorsTakeTheClimbWithTheStampAhead) {
  Refresco(0, -1, 1.0);  // A = pi: sector 8
  // More than a full turn later at the same heading, every other sector
  // (last written at turn 0) is stale.
  f.Giro = 3 * kPi;
  Refresco(0, -1, 2.0);
  EXPECT_DOUBLE_EQ(f.Sectores[8].Giro, 3 * kPi);
  for (int n = 1; n <= 15; ++n) {
    const int i = ((8 - n) % 16 + 16) % 16;
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(f.Sectores[i].Valor, 2.0);
    // Kept as designed: T + (n - 1) pi/8, not T - n pi/8.
    EXPECT_NEAR(f.Sectores[i].Giro, 3 * kPi + (n - 1) * kPi / 8, 1e-12);
    EXPECT_DOUBLE_EQ(f.Sectores[i].Angulo, 0);  // the angle stays
  }
  // Within a turn nothing is stale: only the current sector changes.
  Refresco(-3 * kPi / 16, -1, 0.5);
  EXPECT_DOUBLE_EQ(f.Sectores[9].Valor, 0.5);
  EXPECT_DOUBLE_EQ(f.Sectores[7].Valor, 2.0);
  EXPECT_DOUBLE_EQ(f.Peor, 0.5);
  EXPECT_NEAR(f.Angulo_Peor, 9 * kPi / 8, 1e-12);
  EXPECT_DOUBLE_EQ(f.Mejor, 2.0);
  EXPECT_NEAR(f.Angulo_Mejor, 0, 1e-12);
}

TEST_F(FrameTermicas, BeforeAnyWriteNoLabel) {
  EXPECT_DOUBLE_EQ(f.Angulo_Mejor, -1.0);
  EXPECT_DOUBLE_EQ(f.Angulo_Peor, -1.0);
  Refresco(0, 0);
  EXPECT_DOUBLE_EQ(f.Angulo_Mejor, -1.0);
  Refresco(0, -1, 2.0);
  Lienzo con(200, 100);
  f.Pinta(con.idc, TRectIG(0, 0, 200, 100), 1);
  // The same state with no angle draws no label: fewer black pixels.
  f.Angulo_Mejor = f.Angulo_Peor = -1.0;
  Lienzo sin(200, 100);
  f.Pinta(sin.idc, TRectIG(0, 0, 200, 100), 1);
  EXPECT_GT(con.cuenta(0, 80, 0, 200, 100), sin.cuenta(0, 80, 0, 200, 100) + 10);
}

TEST_F(FrameTermicas, TurnArrowOnlyWithBothPictures) {
  Refresco(0, 1);
  const uint32_t azul = 0xA00000;  // the arrows' colour
  Lienzo sin(200, 100);
  f.Pinta(sin.idc, TRectIG(0, 0, 200, 100), 1);
  EXPECT_EQ(sin.cuenta(azul, 0, 0, 200, 100), 0);
  EXPECT_GT(sin.cuenta(0xE6E6E6, 80, 0, 200, 100), 1000);  // the rest is drawn
  EXPECT_EQ(sin.pixel(2, 2), En565(0xC8C8C8));
  Copia_Flechas();
  Lienzo con(200, 100);
  f.Pinta(con.idc, TRectIG(0, 0, 200, 100), 1);
  // The arrow around the centre (140, 50), its ground transparent.
  EXPECT_GT(con.cuenta(azul, 124, 34, 156, 66), 50);
  EXPECT_EQ(con.cuenta(0xFF00FF, 0, 0, 200, 100), 0);
  // Left and right pictures differ: the mirrored one for the other direction.
  Refresco(0, -1);
  Lienzo otra(200, 100);
  f.Pinta(otra.idc, TRectIG(0, 0, 200, 100), 1);
  int distintos = 0;
  for (int y = 34; y < 66; ++y)
    for (int x = 124; x < 156; ++x) distintos += (con.pixel(x, y) == En565(azul)) != (otra.pixel(x, y) == En565(azul));
  EXPECT_GT(distintos, 10);
}

// Start-up's panel painters put the followed object's own icon (a red arrow
// on a transparent ground) at the mark in place of the filled circle.
TEST_F(FrameTermicas, TheMarkIsTheObjectsIconOnceStartUpInstalledIt) {
  std::filesystem::copy(std::filesystem::path(LURMA_TEST_DATA) / "app" / "symbols",
                        std::filesystem::path(entorno.programa.ruta()) / "symbols",
                        std::filesystem::copy_options::recursive);
  Refresco(0, 1);
  Pon_Pintor_Movil_Circulo(nullptr);  // whatever an earlier test installed
  const uint32_t rojo = 0x0000FF, magenta = 0xFF00FF;
  Lienzo sin(200, 100);
  f.Pinta(sin.idc, TRectIG(0, 0, 200, 100), 1);
  Instala_Celdas_Seguimiento();
  Lienzo con(200, 100);
  f.Pinta(con.idc, TRectIG(0, 0, 200, 100), 1);
  Pon_Pintor_Movil_Circulo(nullptr);
  Pon_Pintor_Estado(TPintorEstado{});
  EXPECT_GT(con.cuenta(rojo, 80, 0, 200, 100), sin.cuenta(rojo, 80, 0, 200, 100) + 30);
  EXPECT_EQ(con.cuenta(magenta, 0, 0, 200, 100), 0);
}

TEST_F(FrameTermicas, CommandAndHeights) {
  EXPECT_EQ(f.Altura_Preferida(), 100);
  TVectorComandas lista;
  f.Menu_Contextual(TPuntoIG(), lista);
  ASSERT_EQ(lista.Numero(), 1);
  EXPECT_EQ(lista[0].Comando, 241);
  EXPECT_FALSE(f.Ejecuta_Comando(240));
  EXPECT_TRUE(f.Ejecuta_Comando(241));
  EXPECT_EQ(f.Altura_Preferida(), 1000);
  EXPECT_TRUE(f.Ejecuta_Comando(241));
  EXPECT_EQ(f.Altura_Preferida(), 100);
}

TEST(TextoUnDecimal, TruncatedRealForm) {
  struct Caso {
    double v;
    const char* t;
  } casos[] = {{2.57, "2.5"}, {-1.29, "-1.2"}, {0, "0.0"}, {3, "3.0"}, {-0.05, "-0.0"}};
  for (const Caso& c : casos) EXPECT_STREQ(Texto_Un_Decimal(c.v).Cadena(), c.t) << c.v;
}

}  // namespace
