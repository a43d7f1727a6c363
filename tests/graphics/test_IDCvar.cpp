#include "graphics/IDCvar.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/TBufferIG.h"
#include "graphics/TRasterizadorIG.h"

namespace {

// A world device of 240 x 320 pixels with a fixed scale.
class Dispositivo : public IDCvar {
 public:
  double escala = 1.0;
  void Retorna_Tamanyo(int& ancho, int& alto) const override {
    ancho = 240;
    alto = 320;
  }
  double Retorna_Escala() override { return escala; }
};

TEST(DispositivoMundo, ProyeccionDeSegmentos) {
  Dispositivo d;
  TPuntoIG a, b;
  // Without perspective the points are truncated as they are.
  EXPECT_TRUE(d.Proyecta_Segmento(vector3D(10.7, -3.2, 5), vector3D(20, 30, -1), a, b));
  EXPECT_EQ(a, TPuntoIG(10, -3));
  EXPECT_EQ(b, TPuntoIG(20, 30));

  d.perspectiva = 1;
  struct Caso {
    vector3D a, b;
    bool resultado;
  } casos[] = {
      {{100, 200, 2}, {60, 40, 1}, true},
      {{100, 200, -2}, {60, 40, -1}, false},  // wholly behind
      {{100, 200, 0}, {60, 40, 0}, false},
  };
  for (const Caso& c : casos) EXPECT_EQ(d.Proyecta_Segmento(c.a, c.b, a, b), c.resultado);
  d.Proyecta_Segmento(casos[0].a, casos[0].b, a, b);
  EXPECT_EQ(a, TPuntoIG(50, 100));
  EXPECT_EQ(b, TPuntoIG(60, 40));

  // From w = 1 to w = -1: the end behind is moved onto the bottom row.
  ASSERT_TRUE(d.Proyecta_Segmento(vector3D(50, 100, 1), vector3D(-100, -400, -1), a, b));
  EXPECT_EQ(a, TPuntoIG(50, 100));
  EXPECT_EQ(b.y, 320);
  EXPECT_NEAR(b.x, 86.67, 1);
  ASSERT_TRUE(d.Proyecta_Segmento(vector3D(-100, -400, -1), vector3D(50, 100, 1), a, b));
  EXPECT_EQ(a.y, 320);
  EXPECT_EQ(b, TPuntoIG(50, 100));
}

// Widths in world units at each row, never below the minimum: drawn into a
// 16-bit buffer, a horizontal run is as many rows thick as its width.
TEST(DispositivoMundo, PolilineaConAnchos) {
  struct Caso {
    double escala, factor, minimo;
    int filas;
  } casos[] = {{0.01, 100, 3, 3}, {0.1, 90, 3, 9}};
  for (const Caso& c : casos) {
    Dispositivo d;
    d.escala = c.escala;
    ASSERT_TRUE(d.Empieza_Buffer_Propio(TRectIG(0, 0, 240, 320), 16));
    d.Borra(TColorIG::Negro());
    d.Asigna_Lapiz(TColorIG::Blanco(), 1, 0);
    const TPuntoIG puntos[] = {{20, 100}, {120, 100}, {220, 100}};
    d.Pinta_Polilinea_Anchos(puntos, 3, c.factor, c.minimo);
    TRasterizadorIG* r = d.Retorna_Rasterizador();
    ASSERT_NE(r, nullptr);
    int filas = 0;
    for (int y = 80; y < 120; ++y)
      if (r->Retorna_Bits()[y * r->Retorna_Paso() + 70] != 0) ++filas;
    EXPECT_NEAR(filas, c.filas, 1) << c.escala;
    d.Pinta_Polilinea_Anchos(puntos, 1, c.factor, c.minimo);  // fewer than 2 points: nothing
  }
}

}  // namespace
