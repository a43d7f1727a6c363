/*
 * Checks the fitting of a 3x3 transform to pairs of 2D points, and the variable-size matrix and
 * vector types used beside it. Calcula_Matriz_Transformacion picks the method from the number of
 * pairs: two give a similarity or per-axis scales, three an exact affine, four or more a
 * least-squares affine. The fit tests preload their output with the matrix from Marca, so a failed
 * fit can be seen to leave it unchanged. The matrix tests then cover products, inverses, refused
 * shapes and the errors thrown as TErrorFatal.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/core/Lanza_Error.h"
#include "base/geometria/Calcula_Matriz_Transformacion.h"
#include "base/geometria/TMatrizNM.h"

namespace {

// Rows 0 and 1 of a fitted transform against (a, b, c) and (d, e, f); row 2
// must stay (0, 0, 1).
void Espera_Filas(const TMatriz3& m, const double (&f0)[3], const double (&f1)[3], double tol) {
  for (int j = 0; j < 3; ++j) {
    EXPECT_NEAR(m.m[0][j], f0[j], tol) << "row 0, column " << j;
    EXPECT_NEAR(m.m[1][j], f1[j], tol) << "row 1, column " << j;
  }
  EXPECT_EQ(m.m[2][0], 0);
  EXPECT_EQ(m.m[2][1], 0);
  EXPECT_EQ(m.m[2][2], 1);
}

// A matrix no fit produces, to see that a failed fit leaves it alone.
TMatriz3 Marca() {
  TMatriz3 m;
  m.Escala(42);
  return m;
}

void Espera_Marca(const TMatriz3& m) {
  EXPECT_EQ(m.m[0][0], 42);
  EXPECT_EQ(m.m[0][2], 0);
}

TEST(AjusteTransformacion, DosPuntos) {
  struct Caso {
    const char* nombre;
    vector2D origen[2], destino[2];
    // With 0 the two-point fit is a similarity; with 1 it scales x and y separately, unless the
    // source pair lies along an axis.
    int modo;
    double f0[3], f1[3];
  };
  // The per-axis case divides the differences of the targets by those of the sources: x gives (25
  // - 5) / 10 = 2 and y gives (85 - 5) / 20 = 4, and the first pair then fixes the offset at (5,
  // 5).
  const Caso casos[] = {
      // A quarter turn with scale 2: x' = -2y, y' = 2x.
      {"similarity", {{0, 0}, {1, 0}}, {{0, 0}, {0, 2}}, 0, {0, -2, 0}, {2, 0, 0}},
      // The source pair is horizontal: the scales fall back to the similarity.
      {"axis-aligned fall-back", {{0, 0}, {1, 0}}, {{0, 0}, {0, 2}}, 1, {0, -2, 0}, {2, 0, 0}},
      {"per-axis scales", {{0, 0}, {10, 20}}, {{5, 5}, {25, 85}}, 1, {2, 0, 5}, {0, 4, 5}},
      // Rotation, scale and translation recovered from two points.
      {"similarity with offset", {{1, 1}, {3, 1}}, {{10, 20}, {10, 24}}, 0, {0, -2, 12}, {2, 0, 18}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TMatriz3 m = Marca();
    ASSERT_TRUE(Calcula_Matriz_Transformacion(2, c.origen, c.destino, c.modo, m));
    Espera_Filas(m, c.f0, c.f1, 1e-12);
    // Both fits have to pass through the two pairs exactly, whichever method was used.
    for (int i = 0; i < 2; ++i) {
      const vector2D p = m * c.origen[i];
      EXPECT_NEAR(p.x, c.destino[i].x, 1e-12);
      EXPECT_NEAR(p.y, c.destino[i].y, 1e-12);
    }
  }
}

TEST(AjusteTransformacion, TresPuntos) {
  // The exact affine through three pairs.
  const vector2D o[3] = {{0, 0}, {100, 0}, {0, 50}};
  // The targets come from x' = 2x + 0.5y + 3 and y' = -x + 1.5y - 7. The second source, (100, 0),
  // gives (203, -107), and the third, (0, 50), gives (28, 68).
  const vector2D d[3] = {{3, -7}, {203, -107}, {28, 68}};
  TMatriz3 m = Marca();
  ASSERT_TRUE(Calcula_Matriz_Transformacion(3, o, d, 0, m));
  Espera_Filas(m, {2, 0.5, 3}, {-1, 1.5, -7}, 1e-12);

  // Collinear sources: the affine fails and the first two pairs give the
  // two-point fit chosen by the flag.
  const vector2D col_o[3] = {{0, 0}, {10, 20}, {20, 40}};
  const vector2D col_d[3] = {{5, 5}, {25, 85}, {45, 165}};
  EXPECT_FALSE(Ajuste_Afin(col_o, col_d, m));
  TMatriz3 escalas = Marca();
  ASSERT_TRUE(Calcula_Matriz_Transformacion(3, col_o, col_d, 1, escalas));
  Espera_Filas(escalas, {2, 0, 5}, {0, 4, 5}, 1e-12);
  TMatriz3 semejanza = Marca();
  TMatriz3 esperada = Marca();
  ASSERT_TRUE(Calcula_Matriz_Transformacion(3, col_o, col_d, 0, semejanza));
  ASSERT_TRUE(Ajuste_Semejanza(col_o, col_d, esperada));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(semejanza.m[i][j], esperada.m[i][j]);
  // Guards against the flag being ignored in the fall-back: the similarity through the first two
  // pairs has 3.6 in this element, while the per-axis fit has 2.
  EXPECT_NE(semejanza.m[0][0], escalas.m[0][0]);
}

TEST(AjusteTransformacion, TriangulosYPares) {
  struct Triangulo {
    vector2D p0, p1, p2;
    bool valido;
  };
  // The limit on a short side is relative to the longest one and lies between 0.05% and 0.2%. The
  // flat case has sides of about 10, 10 and 20, so it passes any such ratio and must be refused
  // for its lack of height.
  const Triangulo triangulos[] = {
      {{0, 0}, {10, 0}, {0, 10}, true},
      {{0, 0}, {10, 0}, {10, 0.005}, false},    // second side 0.05% of the longest
      {{0, 0}, {0.005, 0}, {10, 0}, false},     // first side 0.05% of the longest
      {{0, 0}, {10, 0}, {10, 0.02}, true},      // 0.2%: accepted
      {{0, 0}, {10, 0}, {20, 0.005}, false},    // nearly flat
      {{0, 0}, {1e-10, 0}, {0, 1e-10}, false},  // too small
      {{1e-6, 0}, {0, 0}, {0, 1e-6}, true},     // small but well shaped
  };
  for (const Triangulo& t : triangulos)
    EXPECT_EQ(Triangulo_Valido(t.p0, t.p1, t.p2), t.valido)
        << "(" << t.p0.x << "," << t.p0.y << ") (" << t.p1.x << "," << t.p1.y << ") (" << t.p2.x << "," << t.p2.y << ")";

  struct Par {
    vector2D p0, p1;
    bool alineado;
  };
  // Alignment is judged by slope, with the limit between 0.009 and 0.011, and not by exact
  // equality of a coordinate. Two coincident points count as aligned.
  const Par pares[] = {
      {{0, 0}, {1, 0}, true},     {{0, 0}, {0, -5}, true},   {{2, 2}, {2, 2}, true},
      {{0, 0}, {100, 0.9}, true},  // 0.52 degrees off the horizontal
      {{0, 0}, {100, 1.1}, false}, {{0, 0}, {1, 1}, false},
  };
  for (const Par& p : pares)
    EXPECT_EQ(Par_Alineado_Ejes(p.p0, p.p1), p.alineado) << p.p1.x << "," << p.p1.y;
}

TEST(AjusteTransformacion, MinimosCuadrados) {
  const auto afin = [](const vector2D& p) { return vector2D(2 * p.x + 0.5 * p.y + 3, -p.x + 1.5 * p.y - 7); };
  // The fourth point is off the corner of the square, but its target follows the same affine, so
  // the residuals are zero and least squares must return that affine. The tolerance is looser than
  // for three pairs.
  const vector2D o[4] = {{0, 0}, {100, 0}, {0, 100}, {100, 120}};
  vector2D d[4];
  for (int i = 0; i < 4; ++i) d[i] = afin(o[i]);
  TMatriz3 m = Marca();
  ASSERT_TRUE(Calcula_Matriz_Transformacion(4, o, d, 0, m));
  Espera_Filas(m, {2, 0.5, 3}, {-1, 1.5, -7}, 1e-9);

  // With noisy targets the residuals of a least-squares affine sum to zero
  // and are uncorrelated with x and y.
  std::vector<vector2D> so, sd;
  for (int i = 0; i < 12; ++i) {
    // The remainders scatter twelve distinct points without a random generator, so the data is the
    // same on every run. The noise below stays within 0.2 in x and 0.3 in y.
    so.emplace_back(i * 37 % 101, i * 53 % 97);
    const vector2D ruido(((i * 7) % 5) - 2.0, ((i * 3) % 7) - 3.0);
    sd.push_back(afin(so.back()) + ruido * 0.1);
  }
  ASSERT_TRUE(Calcula_Matriz_Transformacion(12, so.data(), sd.data(), 1, m));
  // Sums of the x residual, of the x residual times x, and of the y residual times y. Each is one
  // of the normal equations, which a least-squares solution brings to zero up to rounding.
  double suma[3] = {0, 0, 0};
  for (size_t i = 0; i < so.size(); ++i) {
    const vector2D r = sd[i] - m * so[i];
    suma[0] += r.x;
    suma[1] += r.x * so[i].x;
    suma[2] += r.y * so[i].y;
  }
  for (double s : suma) EXPECT_NEAR(s, 0, 1e-8);

  // Fewer than three points cannot be fitted; the output is left alone.
  for (int n : {0, 1}) {
    TMatriz3 fallo = Marca();
    EXPECT_FALSE(Calcula_Matriz_Transformacion(n, o, d, 0, fallo)) << n;
    Espera_Marca(fallo);
  }
}

// The least-squares fit gives, to the last bit, the normal equations built
// as matrix products (A^T A and A^T b with rows x, y, 1).
TEST(AjusteTransformacion, MinimosCuadradosComoProductoDeMatrices) {
  const std::vector<vector2D> o = {{0.0125, -0.031}, {0.0973, 0.0102}, {-0.05, 0.0441}, {0.021, 0.077}, {-0.0667, -0.0123}};
  const std::vector<vector2D> d = {{12.5, -3.25}, {399.75, -0.5}, {1.0, -299.0}, {210.125, -150.5}, {50.0, -77.75}};
  for (int n : {4, 5}) {
    SCOPED_TRACE(n);
    TMatrizNM a(n, 3);
    // Row i becomes (x, y, 1), so the product of the transpose and this matrix is the 3x3 normal
    // matrix.
    for (int i = 0; i < n; ++i) a.Pon_Fila_Punto(i, o[i], 1.0);
    TMatrizNM at(3, n);
    a.Traspuesta(at);
    TMatriz3 normal, inversa;
    (at * a).A_Matriz3(&normal.m[0][0]);
    ASSERT_TRUE(normal.Inversa(inversa));
    vectorN xs(n), ys(n);
    for (int i = 0; i < n; ++i) {
      xs.Elem(i) = d[i].x;
      ys.Elem(i) = d[i].y;
    }
    vector3D bx, by;
    (at * xs).Asigna_A(bx);
    (at * ys).Asigna_A(by);
    // The two output rows are independent problems that share one inverse: f0 is solved from the
    // target x values and f1 from the target y values.
    const vector3D f0 = inversa * bx, f1 = inversa * by;
    TMatriz3 m = Marca();
    ASSERT_TRUE(Ajuste_Minimos_Cuadrados(n, o.data(), d.data(), m));
    const double filas[2][3] = {{f0.x, f0.y, f0.z}, {f1.x, f1.y, f1.z}};
    // The comparison is exact on purpose. Adding the same terms in another order can change the
    // last bit and fail here, even though the algebra is the same.
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(m.m[r][c], filas[r][c]) << r << "," << c;
  }
}

TEST(AjusteTransformacion, UmbralesAbsolutos) {
  // Least squares: four corners of a square of side s give det 4 s^4.
  struct Caso {
    double lado;
    bool ajusta;
  };
  // The determinant is 2.5e-13 for the smaller side and 4e-12 for the larger, so the limit lies
  // between them. It is absolute: the same shape fits or fails depending on its size.
  for (const Caso& c : {Caso{5e-4, false}, Caso{1e-3, true}}) {
    const vector2D o[4] = {{0, 0}, {c.lado, 0}, {0, c.lado}, {c.lado, c.lado}};
    const vector2D d[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    TMatriz3 m = Marca();
    EXPECT_EQ(Calcula_Matriz_Transformacion(4, o, d, 0, m), c.ajusta) << c.lado;
    if (!c.ajusta) Espera_Marca(m);
  }
  // Similarity: two source points at distance s give det s^2.
  for (const Caso& c : {Caso{2e-6, false}, Caso{5e-6, true}}) {
    const vector2D o[2] = {{0, 0}, {c.lado, 0}};
    const vector2D d[2] = {{0, 0}, {1, 0}};
    TMatriz3 m = Marca();
    EXPECT_EQ(Calcula_Matriz_Transformacion(2, o, d, 0, m), c.ajusta) << c.lado;
    if (!c.ajusta) Espera_Marca(m);
  }
}

TEST(MatrizNM, ProductosYTraspuesta) {
  TMatrizNM a(2, 3);
  const double f0[3] = {1, 2, 3}, f1[3] = {4, 5, 6};
  a.Pon_Fila(0, f0);
  a.Pon_Fila(1, f1);
  a.Pon_Fila(2, f0);  // outside: nothing
  // The caller gives the destination its shape beforehand; Traspuesta does not resize it and
  // returns 0 when the shape is not the swapped one.
  TMatrizNM t(3, 2);
  ASSERT_EQ(a.Traspuesta(t), 1);
  EXPECT_EQ(t.Elem(2, 1), 6);
  TMatrizNM mal(2, 3);
  EXPECT_EQ(a.Traspuesta(mal), 0);

  const TMatrizNM p = a * t;  // 2x2: [[14, 32], [32, 77]]
  ASSERT_EQ(p.Filas(), 2);
  ASSERT_EQ(p.Columnas(), 2);
  EXPECT_EQ(p.Elem(0, 0), 14);
  EXPECT_EQ(p.Elem(0, 1), 32);
  EXPECT_EQ(p.Elem(1, 1), 77);
  EXPECT_EQ(p.Determinante2x2(), 14 * 77 - 32 * 32);

  vectorN v(3);
  v.Elem(0) = 1;
  v.Elem(1) = 0;
  v.Elem(2) = -1;
  // Row 0 gives 1 - 3 = -2 and row 1 gives 4 - 6 = -2.
  const vectorN av = a * v;
  ASSERT_EQ(av.Longitud(), 2);
  EXPECT_EQ(av.Elem(0), -2);
  EXPECT_EQ(av.Elem(1), -2);
  EXPECT_EQ(v.Producto_Escalar(v), 2);

  vectorN col(2);
  a.GetColm(1, col);
  EXPECT_EQ(col.Elem(1), 5);
  vectorN fila(3);
  a.GetFila(1, fila);
  EXPECT_EQ(fila.Elem(2), 6);

  TMatrizNM q(2, 1);
  q.Elem(1, 0) = 8;
  q.Pon_Fila_Punto(1, vector2D(1, 2), 0);  // one column: nothing
  EXPECT_EQ(q.Elem(1, 0), 8);
  // The point fills the first two columns and the extra value reaches the last one.
  TMatrizNM r(1, 4);
  r.Pon_Fila_Punto(0, vector2D(1, 2), 9);
  EXPECT_EQ(r.Elem(0, 1), 2);
  EXPECT_EQ(r.Elem(0, 3), 9);

  double nueve[9] = {};
  EXPECT_EQ(a.A_Matriz3(nueve), 0);
  TMatrizNM c3(3, 3);
  // The nine values are laid out row by row, so element (2, 1) lands at index 2 * 3 + 1 = 7.
  c3.Elem(2, 1) = 7;
  EXPECT_EQ(c3.A_Matriz3(nueve), 1);
  EXPECT_EQ(nueve[7], 7);

  TMatrizNM copia(a);
  copia.Elem(0, 0) = 100;
  EXPECT_EQ(a.Elem(0, 0), 1);
  // Assignment also takes over the shape: copia goes from 2x3 to 2x2.
  copia = p;
  EXPECT_EQ(copia.Columnas(), 2);
  copia.Vacia();
  EXPECT_EQ(copia.Filas(), 0);
  EXPECT_EQ(copia.Columnas(), 0);
}

TEST(MatrizNM, Inversa2x2) {
  // Only the diagonal is set; the zeros expected in the inverse depend on a new matrix starting
  // out as zeros.
  TMatrizNM d(2, 2);
  d.Elem(0, 0) = 2;
  d.Elem(1, 1) = 0.5;
  TMatrizNM i(2, 2);
  ASSERT_EQ(d.Inversa2x2(i), 1);
  EXPECT_EQ(i.Elem(0, 0), 0.5);
  EXPECT_EQ(i.Elem(0, 1), 0);
  EXPECT_EQ(i.Elem(1, 0), 0);
  EXPECT_EQ(i.Elem(1, 1), 2);

  // The determinant is 1 * 4 - 2 * 2 = 0. The 5 placed in the output shows that a refused
  // inversion writes nothing.
  TMatrizNM s(2, 2);
  s.Elem(0, 0) = 1;
  s.Elem(0, 1) = 2;
  s.Elem(1, 0) = 2;
  s.Elem(1, 1) = 4;
  TMatrizNM salida(2, 2);
  salida.Elem(0, 0) = 5;
  EXPECT_EQ(s.Inversa2x2(salida), 0);
  EXPECT_EQ(salida.Elem(0, 0), 5);

  TMatrizNM tres(3, 3);
  EXPECT_EQ(tres.Inversa2x2(salida), 0);
  EXPECT_EQ(salida.Elem(0, 0), 5);
}

TEST(MatrizNM, ErroresFatales) {
  TMatrizNM a(2, 3);
  // The const reference makes the call go to the const form of Elem, which must check its range as
  // well.
  const TMatrizNM& ca = a;
  vectorN v2(2), v3(3), v4(4);
  vector3D destino;
  struct Caso {
    const char* mensaje;
    std::function<void()> accion;
  };
  // With a as 2x3, v2 is too short for a row, v3 too long for a column, and v4 fits neither the
  // product nor a vector3D. A bad row passed to Fila is reported with the text of Elem.
  const Caso casos[] = {
      {"Error en TMatrizNM::Elem", [&] { a.Elem(2, 0) = 1; }},
      {"Error en TMatrizNM::Elem", [&] { (void)ca.Elem(0, 3); }},
      {"Error en TMatrizNM::Elem", [&] { (void)a.Elem(-1, 0); }},
      {"Error en TMatrizNM::Elem", [&] { (void)a.Fila(2); }},
      {"Error en TMatrizNM::GetFila", [&] { a.GetFila(0, v2); }},
      {"Error en TMatrizNM::GetColm", [&] { a.GetColm(0, v3); }},
      {"Error en TMatrizNM::operator * (const TMatrizNM &", [&] { (void)(a * a); }},
      {"Error en TMatrizNM::operator * (const vectorN&", [&] { (void)(a * v4); }},
      {"Error en vectorN::Asigna_A (vector3D)", [&] { v4.Asigna_A(destino); }},
      {"Error en prod. escalar", [&] { (void)v2.Producto_Escalar(v3); }},
  };
  for (const Caso& c : casos) {
    try {
      c.accion();
      ADD_FAILURE() << "no fatal error: " << c.mensaje;
    } catch (const TErrorFatal& e) {
      EXPECT_EQ(std::string(e.what()), c.mensaje);
      EXPECT_EQ(Texto_Error_Fatal(), c.mensaje);
    }
  }
}

}  // namespace
