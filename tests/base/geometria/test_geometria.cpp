/*
 * Pins down the numeric conventions of the 2D and 3D vector helpers and of the 2D segment:
 * rounding of halves, angle ranges, turning directions, and the lengths below which a vector
 * counts as zero. Most tests walk a table of inputs and expected results, with values placed on
 * both sides of a limit. Exact comparisons are used where an input must come back untouched, and
 * small tolerances where trigonometry or a square root is involved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

#include "base/geometria/TSegmento2D.h"
#include "graphics/values/vector2D.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(Geometria, RedondeaYAngulos) {
  struct Caso {
    double v, esperado;
  };
  // Halves go down, towards minus infinity: 2.5 becomes 2 and -2.5 becomes -3. Rounding away from
  // zero, as std::round does, would fail both 2.5 and -0.5.
  const Caso redondeos[] = {{2.5, 2}, {-2.5, -3}, {2.6, 3}, {2.4, 2}, {-2.6, -3}, {-0.5, -1}, {7.0, 7}};
  for (const Caso& c : redondeos) EXPECT_EQ(Redondea(c.v), c.esperado) << c.v;

  struct CasoAngulo {
    double entrada, esperado;
    bool dos_pi;
  };
  // Both ends of each range are kept as they are, so -pi does not turn into pi and 2pi does not
  // turn into 0. An input of 5pi needs two whole turns taken off.
  const CasoAngulo angulos[] = {
      {3 * kPi, kPi, false},          {-kPi, -kPi, false},          {kPi, kPi, false},
      {-3 * kPi, -kPi, false},        {7.0, 7.0 - 2 * kPi, false},  {-0.5, 2 * kPi - 0.5, true},
      {2 * kPi, 2 * kPi, true},       {0.0, 0.0, true},             {5 * kPi, kPi, true},
  };
  for (const CasoAngulo& c : angulos) {
    double a = c.entrada;
    if (c.dos_pi)
      Normaliza_Angulo_2PI(a);
    else
      Normaliza_Angulo(a);
    EXPECT_NEAR(a, c.esperado, 1e-12) << c.entrada << (c.dos_pi ? " [0, 2pi]" : " [-pi, pi]");
  }
}

TEST(Geometria, VectoresDegenerados) {
  vector2D diminuto(1e-10, 0);
  EXPECT_EQ(diminuto.Normaliza(), 0);
  EXPECT_EQ(diminuto.x, 1e-10);
  EXPECT_EQ(diminuto.y, 0.0);

  vector2D v(3, 4);
  EXPECT_EQ(v.Normaliza(), 1);
  EXPECT_NEAR(v.x, 0.6, 1e-15);
  EXPECT_NEAR(v.y, 0.8, 1e-15);

  vector3D d3(1e-10, 0, 0);
  EXPECT_EQ(d3.Normaliza(), 0);
  EXPECT_EQ(d3.x, 1e-10);

  EXPECT_EQ(Angulo_Grados(vector2D(0, 0), vector2D(0, 1)), 90.0);
  // Both differences are so small that the points count as one, and the angle is 0 instead of 45.
  EXPECT_EQ(Angulo_Grados(vector2D(0, 0), vector2D(0.0004, 0.0004)), 0.0);
  EXPECT_NEAR(Angulo_Grados(vector2D(1, 1), vector2D(0, 1)), 180.0, 1e-12);
  EXPECT_NEAR(Angulo_Grados(vector2D(0, 0), vector2D(1, -1)), -45.0, 1e-12);

  // Starting at -1 shows that a vector too short to have a direction still gets both outputs
  // written, as zeros.
  double r = -1, a = -1;
  vector2D(1e-6, -1e-6).A_Polar(r, a);
  EXPECT_EQ(r, 0.0);
  EXPECT_EQ(a, 0.0);
  vector2D(0, -2).A_Polar(r, a);
  EXPECT_EQ(r, 2.0);
  EXPECT_NEAR(a, -kPi / 2, 1e-15);

  // A turn by one radian would change x visibly, so the exact match shows that so short a vector
  // is not turned at all.
  vector2D corto(5e-8, 0);
  corto.Gira(1.0);
  EXPECT_EQ(corto.x, 5e-8);
  EXPECT_EQ(corto.y, 0.0);
}

TEST(Geometria, GirosYPerpendiculares) {
  vector2D v(2, 0);
  v.Gira(kPi / 2);
  EXPECT_NEAR(v.x, 0, 1e-15);
  EXPECT_NEAR(v.y, 2, 1e-15);

  vector2D p(3, 1);
  // The offset from the centre is (2, 0); half a turn makes it (-2, 0), which puts the point at
  // (-1, 1).
  Gira_Alrededor(p, vector2D(1, 1), kPi);
  EXPECT_NEAR(p.x, -1, 1e-15);
  EXPECT_NEAR(p.y, 1, 1e-15);

  const vector2D q = vector2D(1, 2).Perpendicular();  // clockwise
  EXPECT_EQ(q.x, 2);
  EXPECT_EQ(q.y, -1);

  struct Caso {
    vector3D entrada, esperado;
  };
  // The result is (y, -x, 0) when x or y is large enough, and (z, 0, -x) otherwise. So (1, 2, 3)
  // gives (2, -1, 0), and a zero vector stays zero.
  const Caso casos[] = {
      {{0, 0, 5}, {5, 0, 0}},
      {{0, 0, 0}, {0, 0, 0}},
      {{1, 2, 3}, {2, -1, 0}},
      {{0, 2e-5, 7}, {2e-5, 0, 0}},  // y above its threshold decides
      {{5e-7, 0, 2}, {2, 0, -5e-7}},  // x below its threshold
  };
  for (const Caso& c : casos) {
    const vector3D r3 = c.entrada.Perpendicular();
    EXPECT_EQ(r3.x, c.esperado.x);
    EXPECT_EQ(r3.y, c.esperado.y);
    EXPECT_EQ(r3.z, c.esperado.z);
  }

  const vector3D x = Producto_Vectorial(vector3D(1, 0, 0), vector3D(0, 1, 0));
  EXPECT_EQ(x.z, 1);
  vector3D e;
  // The second argument turns around the z axis from x, and the third rises from the xy plane: z =
  // 2 sin(pi/6) = 1 and y = 2 cos(pi/6), the square root of 3.
  e.Fija_Esfericas(2, kPi / 2, kPi / 6);
  EXPECT_NEAR(e.x, 0, 1e-15);
  EXPECT_NEAR(e.y, std::sqrt(3.0), 1e-15);
  EXPECT_NEAR(e.z, 1, 1e-15);
}

TEST(Geometria, ClasificaAngulo) {
  struct Caso {
    vector2D a, b, c;
    double tolerancia;
    int esperado;
  };
  // The result describes the angle at b: 1 for obtuse, 0 for acute, 2 for right or undecidable. In
  // the first row the arms are (-1, 0) and (1, 0), whose product is negative. A tolerance of -1
  // leaves the choice of limits to the function.
  const Caso casos[] = {
      {{0, 0}, {1, 0}, {2, 0}, -1, 1},           // b between a and c
      {{0, 0}, {3, 0}, {2, 0}, -1, 0},           // b beyond c
      {{0, 0}, {1, 1}, {2, 0}, -1, 2},           // right angle
      {{0, 0}, {0, 0}, {2, 0}, -1, 2},           // zero arm
      {{0, 0}, {0.5, 1e-7}, {1, 0}, -1, 1},      // obtuse
      // Short span near the origin: the fine tolerances see a tiny obtuse angle.
      {{0, 0}, {1e-4, 0}, {2e-4, 0}, -1, 1},
      // The same span far from the origin uses the coarse product tolerance.
      {{0, 500}, {1e-4, 500}, {2e-4, 500}, -1, 2},
      // A given arm tolerance counts the arms of length 0.5 as zero.
      {{0, 0}, {0.5, 0}, {1, 0}, 1.0, 2},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(Clasifica_Angulo(c.a, c.b, c.c, c.tolerancia), c.esperado)
        << "b = (" << c.b.x << ", " << c.b.y << ") a.y = " << c.a.y;
}

TEST(Geometria, DistanciaPuntoSegmento) {
  // A point that no case produces, so that an output left unwritten can be told from a computed
  // one.
  const vector2D sin_tocar(99, 99);
  struct Caso {
    vector2D p, s, e;
    double distancia;
    vector2D cercano;
  };
  // A foot outside the segment gives -1 as the distance but is still stored, as (2, 0) is for the
  // point (2, 1). For the slanted segment the nearest point is its middle, (1, 1).
  const Caso casos[] = {
      {{0, 1}, {-1, 0}, {1, 0}, 1, {0, 0}},            // above the middle
      {{2, 1}, {-1, 0}, {1, 0}, -1, {2, 0}},           // foot outside the end
      {{-3, -2}, {-1, 0}, {1, 0}, -1, {-3, 0}},        // foot outside the start
      {{5, 0}, {-1, 0}, {1, 0}, -1, sin_tocar},        // on the line, outside
      {{0.5, 0}, {-1, 0}, {1, 0}, 0, {0.5, 0}},        // on the segment
      {{1, 0}, {-1, 0}, {1, 0}, 0, {1, 0}},            // on the end
      {{-1, 0}, {-1, 0}, {1, 0}, -1, sin_tocar},       // on the start: a zero arm
      {{3, 4}, {0, 0}, {0, 0}, 5, {0, 0}},             // zero-length segment
      {{0, 0}, {0, 2}, {2, 0}, std::sqrt(2.0), {1, 1}}, // slanted segment
  };
  for (const Caso& c : casos) {
    vector2D cercano = sin_tocar;
    const double d = Distancia_Punto_Segmento(c.p, c.s, c.e, &cercano);
    SCOPED_TRACE(testing::Message() << "p = (" << c.p.x << ", " << c.p.y << ")");
    EXPECT_NEAR(d, c.distancia, 1e-12);
    EXPECT_NEAR(cercano.x, c.cercano.x, 1e-12);
    EXPECT_NEAR(cercano.y, c.cercano.y, 1e-12);
  }
  // Without an output point.
  EXPECT_NEAR(Distancia_Punto_Segmento(vector2D(0, 1), vector2D(-1, 0), vector2D(1, 0)), 1, 1e-12);
}

TEST(Geometria, Segmentos2D) {
  TSegmento2D s;
  s.Fija(vector2D(1, 1), vector2D(3, 1));
  // The direction is the end minus the start and is not scaled to unit length.
  EXPECT_EQ(s.direccion.x, 2);
  EXPECT_EQ(s.direccion.y, 0);
  vector2D pie(0, 0);
  EXPECT_NEAR(s.Distancia_Punto(vector2D(2, 4), &pie), 3, 1e-12);
  EXPECT_NEAR(pie.x, 2, 1e-12);
  EXPECT_LT(s.Distancia_Punto(vector2D(5, 4)), 0);

  // The sign of the cross product decides: (2, 0) with (1, 1) gives 2, hence 1. A point on the
  // right and a point on the line both give 0.
  EXPECT_EQ(s.Lado(vector2D(2, 2)), 1);   // left of an eastward direction
  EXPECT_EQ(s.Lado(vector2D(2, 0)), 0);
  EXPECT_EQ(s.Lado(vector2D(10, 1)), 0);  // on the line

  // The float form takes the difference in single precision.
  TSegmento2D f;
  f.Fija(0.1f, 0.0f, 0.3f, 0.0f);
  // Widening to double before subtracting would keep digits that the float difference rounds off,
  // and this exact comparison would fail.
  EXPECT_EQ(f.direccion.x, static_cast<double>(0.3f - 0.1f));
  EXPECT_EQ(f.origen.x, static_cast<double>(0.1f));
}

TEST(Geometria, AsignacionConservaElTipo) {
  struct Punto : vector2D {
    using vector2D::vector2D;
  };
  Punto p(1, 2);
  vector2D& ref = p;
  // Assigning through the base reference must copy the coordinates only; typeid then still reports
  // the derived type of the object.
  ref = vector2D(5, 6);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 6);
  EXPECT_EQ(typeid(ref), typeid(Punto));
}

}  // namespace
