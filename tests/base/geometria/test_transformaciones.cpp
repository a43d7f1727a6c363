/*
 * Checks 2x2, 3x3 and 4x4 matrices and the 3D segment against results that can be worked out by
 * hand. Several cases change only one row or cell of a new matrix, so they rely on the default
 * constructor giving the identity. Inversa and Interseccion_Plano_Perpendicular report success as
 * 1 or 0 and write through an output argument, which is filled beforehand so that a failure can be
 * seen to leave it alone. Small whole numbers are compared exactly; results that pass through
 * rounding get a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/geometria/TMatriz3.h"
#include "base/geometria/TSegmento2D.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// N cannot be deduced from the argument, so callers name both the type and the size. EXPECT keeps
// going after a bad cell, and the message gives its row and column.
template <class M, int N>
void Espera_Identidad(const M& m, double tolerancia) {
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) EXPECT_NEAR(m.m[i][j], i == j ? 1.0 : 0.0, tolerancia) << i << "," << j;
}

TEST(Transformaciones, RotacionYComposicion) {
  TMatriz3 r;
  r.Rotacion(kPi / 2);
  const vector2D p = r * vector2D(1, 0);
  // The cosine of the double nearest pi/2 is about 6e-17 rather than 0, hence a tolerance.
  EXPECT_NEAR(p.x, 0, 1e-15);
  EXPECT_NEAR(p.y, 1, 1e-15);

  TMatriz3 t, s;
  t.Traslacion(vector2D(5, -2));
  s.Escala(2);
  // (1, 1) becomes (2, 2), then (7, 0). In the other order it becomes (6, -1), then (12, -2).
  const vector2D ts = (t * s) * vector2D(1, 1);  // scale first, then translate
  EXPECT_EQ(ts.x, 7);
  EXPECT_EQ(ts.y, 0);
  const vector2D st = (s * t) * vector2D(1, 1);  // translate first, then scale
  EXPECT_EQ(st.x, 12);
  EXPECT_EQ(st.y, -2);

  // The in-place product appends on the right: the new factor acts first.
  TMatriz3 m = t;
  m *= s;
  const vector2D mp = m * vector2D(1, 1);
  EXPECT_EQ(mp.x, 7);
  EXPECT_EQ(mp.y, 0);

  // The point product ignores the third row; the vector product uses it.
  TMatriz3 persp;
  persp.SetFila(2, vector3D(1, 1, 1));
  const vector2D a = persp * vector2D(2, 3);
  EXPECT_EQ(a.x, 2);
  EXPECT_EQ(a.y, 3);
  EXPECT_EQ((persp * vector3D(2, 3, 1)).z, 6);

  // Escala(2) leaves the corner at 1, so the diagonal 2, 2, 1 becomes 6, 6, 3.
  const TMatriz3 doble = s * 3.0;
  EXPECT_EQ(doble.m[0][0], 6);
  EXPECT_EQ(doble.m[2][2], 3);  // the last row is scaled too
}

TEST(Transformaciones, InversasSingulares) {
  TMatriz3 cero;
  std::memset(cero.m, 0, sizeof(cero.m));
  TMatriz3 proporcional;
  proporcional.SetFila(0, vector3D(1, 2, 3));
  // Twice the first row, so the determinant is 0 although no row is zero.
  proporcional.SetFila(1, vector3D(2, 4, 6));
  proporcional.SetFila(2, vector3D(0, 0, 1));
  for (const TMatriz3* singular : {&cero, &proporcional}) {
    TMatriz3 salida;
    salida.Escala(7);
    EXPECT_EQ(singular->Inversa(salida), 0);
    EXPECT_EQ(salida.m[0][0], 7);
    EXPECT_EQ(salida.m[1][1], 7);
    EXPECT_EQ(salida.m[0][1], 0);
  }

  TMatriz2 m2;
  m2.SetFila(0, vector2D(1, 2));
  m2.SetFila(1, vector2D(2, 4));
  TMatriz2 s2;
  s2.SetFila(0, vector2D(9, 9));
  EXPECT_EQ(m2.Inversa(s2), 0);
  EXPECT_EQ(s2.m[0][0], 9);

  // A determinant of 5e-12 is below the 4x4 threshold but not the 3x3 one.
  TMatriz4 m4;
  // The rest is still the identity, so the determinant is this one cell. The 3x3 inverse below
  // then holds 1 / 5e-12 = 2e11.
  m4.m[0][0] = 5e-12;
  TMatriz4 s4;
  s4.Escala(3);
  EXPECT_EQ(m4.Inversa(s4), 0);
  EXPECT_EQ(s4.m[0][0], 3);
  TMatriz3 m3;
  m3.m[0][0] = 5e-12;
  TMatriz3 s3;
  EXPECT_EQ(m3.Inversa(s3), 1);
  EXPECT_NEAR(s3.m[0][0], 2e11, 1);
}

TEST(Transformaciones, InversasCorrectas) {
  TMatriz2 m2;
  m2.SetFila(0, vector2D(4, 7));
  m2.SetFila(1, vector2D(2, 6));
  TMatriz2 i2;
  ASSERT_EQ(m2.Inversa(i2), 1);
  const vector2D v = i2 * (m2 * vector2D(3, -5));
  EXPECT_NEAR(v.x, 3, 1e-12);
  EXPECT_NEAR(v.y, -5, 1e-12);

  TMatriz3 m3;
  m3.SetFila(0, vector3D(2, -1, 0.5));
  m3.SetFila(1, vector3D(0.3, 4, -2));
  m3.SetFila(2, vector3D(1, 1, 3));
  TMatriz3 i3;
  ASSERT_EQ(m3.Inversa(i3), 1);
  Espera_Identidad<TMatriz3, 3>(m3 * i3, 1e-13);
  Espera_Identidad<TMatriz3, 3>(i3 * m3, 1e-13);
  // Inverting in place.
  TMatriz3 copia = m3;
  // Source and destination are the same object, so no cell may be overwritten while it is still
  // needed. The arithmetic is the same as for i3, hence the exact comparison.
  ASSERT_EQ(copia.Inversa(copia), 1);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(copia.m[i][j], i3.m[i][j]);

  TMatriz4 m4;
  const double filas[4][4] = {{2, 1, 0, 3}, {-1, 3, 2, 0.5}, {0.25, 0, 4, 1}, {1, -2, 1, 5}};
  for (int i = 0; i < 4; ++i) m4.SetFila(i, vector4D(filas[i][0], filas[i][1], filas[i][2], filas[i][3]));
  TMatriz4 i4;
  ASSERT_EQ(m4.Inversa(i4), 1);
  Espera_Identidad<TMatriz4, 4>(m4 * i4, 1e-13);
  Espera_Identidad<TMatriz4, 4>(i4 * m4, 1e-13);

  TMatriz4 t4;
  t4.Traslacion(vector3D(1, 2, 3));
  TMatriz4 it4;
  ASSERT_EQ(t4.Inversa(it4), 1);
  TMatriz4 esperada;
  esperada.Traslacion(vector3D(-1, -2, -3));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(it4.m[i][j], esperada.m[i][j], 1e-15);
}

TEST(Transformaciones, Matriz4Copias) {
  TMatriz4 m;
  // Each value spells its own position: 32 can only come from row 3, column 2.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m.m[i][j] = 10 * i + j;

  float f[16];
  m.A_Floats(f);
  EXPECT_EQ(f[1], 10.0f);  // column order: m[1][0] second
  EXPECT_EQ(f[4], 1.0f);
  EXPECT_EQ(f[4 * 2 + 3], 32.0f);

  TMatriz3 m3;
  // Row 2 and column 2 are left out, so m3.m[0][2] comes from m.m[0][3].
  m.A_Matriz3(m3);
  EXPECT_EQ(m3.m[0][2], 3);
  EXPECT_EQ(m3.m[2][0], 30);
  EXPECT_EQ(m3.m[2][2], 33);
  EXPECT_EQ(m3.m[1][1], 11);

  TMatriz4 t;
  m.Transpuesta(t);
  EXPECT_EQ(t.m[0][3], 30);
  // Cells must be exchanged in pairs: a plain copy would put 30 in [0][3] and then read it back
  // for [3][0], losing the 3.
  TMatriz4::Transpuesta(m, m);  // onto itself
  EXPECT_EQ(m.m[0][3], 30);
  EXPECT_EQ(m.m[3][0], 3);

  TMatriz4 e;
  e.Escala(2);
  const vector3D p = e * vector3D(1, 2, 3);
  EXPECT_EQ(p.z, 6);
  const vector4D q = e * vector4D(1, 1, 1, 1);
  EXPECT_EQ(q[3], 1);
}

TEST(Transformaciones, Segmento3DInterseccion) {
  const TSegmento3D eje_z(vector3D(0, 0, 0), vector3D(0, 0, 1));
  vector3D punto(9, 9, 9);
  ASSERT_EQ(eje_z.Interseccion_Plano_Perpendicular(vector3D(1, 1, -1), vector3D(1, 1, 1), punto), 1);
  EXPECT_NEAR(punto.x, 1, 1e-12);
  EXPECT_NEAR(punto.y, 1, 1e-12);
  EXPECT_NEAR(punto.z, 0, 1e-12);

  punto = vector3D(9, 9, 9);
  // This line runs parallel to the plane, so there is no crossing and punto keeps its 9s.
  EXPECT_EQ(eje_z.Interseccion_Plano_Perpendicular(vector3D(0, 0, 1), vector3D(1, 0, 1), punto), 0);
  EXPECT_EQ(punto.x, 9);

  // A slanted line: the plane through (1, 1, 1) at right angles to (1, 1, 1)
  // is x + y + z = 3; the x axis crosses it at (3, 0, 0).
  const TSegmento3D diagonal(vector3D(1, 1, 1), vector3D(2, 2, 2));
  ASSERT_EQ(diagonal.Interseccion_Plano_Perpendicular(vector3D(0, 0, 0), vector3D(1, 0, 0), punto), 1);
  EXPECT_NEAR(punto.x, 3, 1e-12);
  EXPECT_NEAR(punto.y, 0, 1e-12);
  EXPECT_NEAR(punto.z, 0, 1e-12);

  // The distance is to the endless line: z = 7 lies beyond the segment's end, yet the result is
  // the 5 of a 3-4-5 triangle.
  EXPECT_NEAR(eje_z.Distancia_Punto(vector3D(3, 4, 7)), 5, 1e-12);
  EXPECT_NEAR(diagonal.Distancia_Punto(vector3D(1, 0, 0)), std::sqrt(2.0 / 3.0), 1e-12);
}

}  // namespace
