#include "graphics/TInterfaceGraficoCVAR.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/core/Lanza_Error.h"

namespace {

// The transform interface with a fixed scale.
class Interfaz : public TInterfaceGraficoCVAR {
 public:
  double Retorna_Escala() override { return 1.0; }
  void Pon(const TMatriz3& m) {
    transformacion = m;
    Recalcula_Inversa();
  }
};

TMatriz3 Escala_Traslacion(double s, double tx, double ty) {
  TMatriz3 m;
  m[0][0] = m[1][1] = s;
  m[0][2] = tx;
  m[1][2] = ty;
  return m;
}

TEST(InterfazMundo, EscalaYTraslacion) {
  Interfaz g;
  g.Pon(Escala_Traslacion(2, 100, 50));
  vector2D p(0, 0);
  EXPECT_TRUE(g.Mundo_a_Pantalla(vector2D(10, 20), p));
  EXPECT_DOUBLE_EQ(p.x, 120);
  EXPECT_DOUBLE_EQ(p.y, 90);
  vector2D w(0, 0);
  EXPECT_TRUE(g.Pantalla_a_Mundo(vector2D(120, 90), w));
  EXPECT_DOUBLE_EQ(w.x, 10);
  EXPECT_DOUBLE_EQ(w.y, 20);
  g.Pixel_a_Mundo(TPuntoIG(120, 90), w);
  EXPECT_DOUBLE_EQ(w.x, 10);
  vector3D w3(9, 9, 9);
  g.Pixel_a_Mundo3D(TPuntoIG(120, 90), w3);
  EXPECT_DOUBLE_EQ(w3.y, 20);
  EXPECT_DOUBLE_EQ(w3.z, 0);
}

// Rounding adds 0.5 and truncates toward zero, so values just below zero
// give 0 rather than -1.
TEST(InterfazMundo, RedondeoAPixel) {
  Interfaz g;
  g.Pon(Escala_Traslacion(2, 100, 50));
  struct Caso {
    double x;
    int32_t esperado;
  } casos[] = {{0.4, 101}, {-50.4, 0}, {-50.1, 0}, {-50.6, 0}, {-51, -1}, {0.25, 101}, {0.2, 100}};
  for (const Caso& c : casos) {
    TPuntoIG px;
    g.Mundo_a_Pixel(vector2D(c.x, 0), px);
    EXPECT_EQ(px.x, c.esperado) << c.x;
    EXPECT_EQ(px.y, 50);
  }
  TPuntoIG px;
  g.MundoF_a_Pixel(0.4f, 0, px);
  EXPECT_EQ(px.x, 101);
}

TEST(InterfazMundo, BitsDeLaCopiaEntera) {
  struct Caso {
    TMatriz3 m;
    bool valida;
    int bits;
  };
  TMatriz3 escala3;
  escala3[0][0] = 3;
  const Caso casos[] = {
      // 2^18 x 4080 is still below 2^30, so the identity fits at 18 bits.
      {TMatriz3(), true, 18},
      {Escala_Traslacion(0.01, 300, 300), true, 21},
      {escala3, false, 16},
  };
  for (const Caso& c : casos) {
    Interfaz g;
    g.Pon(c.m);
    g.Calcula_Transformacion_Entera();
    EXPECT_EQ(g.entero_valido, c.valida);
    EXPECT_EQ(g.bits_entero, c.bits);
  }
}

// The integer path shifts instead of rounding: it gives the floor of the
// exact value, to within the rounding of the coefficients.
TEST(InterfazMundo, CopiaEnteraDaLosMismosPixeles) {
  Interfaz g;
  g.Pon(Escala_Traslacion(0.01, 300, 20));
  g.Calcula_Transformacion_Entera();
  ASSERT_TRUE(g.entero_valido);
  for (int x : {0, 100, 4000, -4000, 12345}) {
    TPuntoIG entero;
    EXPECT_TRUE(g.MundoI_a_Pixel(TPuntoIG(x, -x), entero, 10000));
    vector2D exacto(0, 0);
    g.Mundo_a_Pantalla(vector2D(x, -x), exacto);
    EXPECT_NEAR(entero.x, std::floor(exacto.x), 1) << x;
    EXPECT_NEAR(entero.y, std::floor(exacto.y), 1) << x;
  }
}

// Coordinates far beyond the size the copy is made for overflow 32-bit
// products; the 64-bit products keep the result right.
TEST(InterfazMundo, CopiaEnteraSinDesbordar) {
  Interfaz g;
  g.Pon(Escala_Traslacion(0.2, 10, 10));
  g.Calcula_Transformacion_Entera();
  ASSERT_TRUE(g.entero_valido);
  ASSERT_EQ(g.bits_entero, 20);
  TPuntoIG px;
  g.MundoI_a_Pixel(TPuntoIG(100000, -100000), px, 0);
  EXPECT_NEAR(px.x, 20010, 1);
  EXPECT_NEAR(px.y, -19990, 1);
  // Without a valid copy the real conversion is used.
  Interfaz h;
  h.Pon(Escala_Traslacion(0.2, 10, 10));
  h.MundoI_a_Pixel(TPuntoIG(7, 0), px, 0);
  EXPECT_EQ(px.x, 11);
}

TEST(InterfazMundo, PilaDeTransformaciones) {
  Interfaz g;
  g.Pon(Escala_Traslacion(2, 0, 0));
  TMatriz3 t;
  t.Traslacion(vector2D(5, 0));
  vector2D p(0, 0);

  g.Multiplica_Transformacion(t, 0, true);  // the translation acts first, in world units
  g.Mundo_a_Pantalla(vector2D(1, 0), p);
  EXPECT_DOUBLE_EQ(p.x, 12);
  vector2D w(0, 0);
  g.Pantalla_a_Mundo(vector2D(12, 0), w);
  EXPECT_DOUBLE_EQ(w.x, 1);

  g.Multiplica_Transformacion(t, 1, true);  // then another one in device units
  g.Mundo_a_Pantalla(vector2D(1, 0), p);
  EXPECT_DOUBLE_EQ(p.x, 17);
  g.Multiplica_Transformacion(t, 0, false);  // replaced outright
  g.Mundo_a_Pantalla(vector2D(1, 0), p);
  EXPECT_DOUBLE_EQ(p.x, 6);
  EXPECT_EQ(g.Profundidad_Pila(), 3);

  g.Recupera_Transformacion();
  g.Mundo_a_Pantalla(vector2D(1, 0), p);
  EXPECT_DOUBLE_EQ(p.x, 17);
  g.Recupera_Transformacion();
  g.Recupera_Transformacion();
  g.Mundo_a_Pantalla(vector2D(1, 0), p);
  EXPECT_DOUBLE_EQ(p.x, 2);
  g.Pantalla_a_Mundo(vector2D(2, 0), w);
  EXPECT_DOUBLE_EQ(w.x, 1);
  EXPECT_THROW(g.Recupera_Transformacion(), TErrorFatal);
}

TEST(InterfazMundo, MatrizSingularConservaLaInversa) {
  Interfaz g;
  g.Pon(Escala_Traslacion(2, 0, 0));
  TMatriz3 cero;
  cero[0][0] = cero[1][1] = cero[2][2] = 0;
  g.Multiplica_Transformacion(cero, 0, false);
  vector2D w(0, 0);
  g.Pantalla_a_Mundo(vector2D(8, 0), w);
  EXPECT_DOUBLE_EQ(w.x, 4);
}

TEST(InterfazMundo, EstadoGuardadoYRepuesto) {
  Interfaz g;
  g.Pon(Escala_Traslacion(2, 100, 50));
  TVistaIDC vista;
  g.Retorna_Estado(vista);
  g.Pon(TMatriz3());
  g.Asigna_Estado(vista);
  vector2D p(0, 0);
  g.Mundo_a_Pantalla(vector2D(10, 20), p);
  EXPECT_DOUBLE_EQ(p.x, 120);
  g.Pantalla_a_Mundo(vector2D(120, 90), p);
  EXPECT_DOUBLE_EQ(p.y, 20);
  EXPECT_EQ(g.Profundidad_Pila(), 0);
}

// A perspective transform whose third row is (0, 1, 1): w = y + 1.
TEST(InterfazMundo, Perspectiva) {
  Interfaz g;
  TMatriz3 m;
  m[2][1] = 1;
  g.Pon(m);
  g.perspectiva = 1;
  vector2D p(0, 0);
  EXPECT_TRUE(g.Mundo_a_Pantalla(vector2D(4, 1), p));
  EXPECT_DOUBLE_EQ(p.x, 2);
  EXPECT_DOUBLE_EQ(p.y, 0.5);
  // w = -0.5: behind the viewer, the divided values are still written.
  EXPECT_FALSE(g.Mundo_a_Pantalla(vector2D(1, -1.5), p));
  EXPECT_DOUBLE_EQ(p.x, -2);
  vector2D w(0, 0);
  EXPECT_TRUE(g.Pantalla_a_Mundo(vector2D(2, 0.5), w));
  EXPECT_NEAR(w.x, 4, 1e-12);
  EXPECT_NEAR(w.y, 1, 1e-12);
  vector3D w3(0, 0, 0);
  g.Pixel_a_Mundo3D(TPuntoIG(2, 0), w3);
  EXPECT_NEAR(w3.x, 2, 1e-12);
  EXPECT_NEAR(w3.z, 1, 1e-12);
  vector3D h(0, 0, 0);
  g.Mundo_a_Homogeneo(vector2D(4, 1), h);
  EXPECT_DOUBLE_EQ(h.z, 2);
  g.perspectiva = 0;
  g.Mundo_a_Homogeneo(vector2D(4, 1), h);
  EXPECT_DOUBLE_EQ(h.z, 1);
}

TEST(InterfazMundo, PerspectivaEntera) {
  Interfaz g;
  TMatriz3 m;
  m[0][0] = m[1][1] = 0.5;
  m[2][2] = 0.5;
  m[2][1] = 0.0001;
  g.Pon(m);
  g.perspectiva = 1;
  g.Calcula_Transformacion_Entera();
  ASSERT_TRUE(g.entero_valido);
  TPuntoIG a, b;
  EXPECT_TRUE(g.MundoI_a_Pixel(TPuntoIG(100, 200), a, 4000));
  g.Mundo_a_Pixel(vector2D(100, 200), b);
  EXPECT_NEAR(a.x, b.x, 1);
  EXPECT_NEAR(a.y, b.y, 1);
  // Outside the limits the real path is taken.
  EXPECT_TRUE(g.MundoI_a_Pixel(TPuntoIG(2, 200), a, 4000));
  g.Mundo_a_Pixel(vector2D(2, 200), b);
  EXPECT_EQ(a.x, b.x);
}

}  // namespace
