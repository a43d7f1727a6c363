/*
 * Computes identities, products, inverses and simple transforms for the small fixed-size matrices.
 * Products are gathered in a local result, so an operand can be assigned the outcome; the inverses
 * likewise finish reading their own elements before writing, so a matrix may be inverted onto
 * itself. The builders overwrite the whole matrix, so transforms are combined by multiplying
 * separately built matrices. Inverses are refused on the absolute size of the determinant, which
 * depends on the scale of the elements.
 */
#include "base/geometria/TMatriz3.h"

#include <cmath>

// ---- TMatriz2 ----

void TMatriz2::Identidad() {
  m[0][0] = 1.0;
  m[0][1] = 0.0;
  m[1][0] = 0.0;
  m[1][1] = 1.0;
}

TMatriz2 TMatriz2::operator*(double f) const {
  TMatriz2 r;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) r.m[i][j] = m[i][j] * f;
  return r;
}

int TMatriz2::Inversa(TMatriz2& inversa) const {
  const double d = Determinante();
  if (std::fabs(d) < 1e-12) return 0;
  const double f = 1.0 / d;
  TMatriz2 r;  // built apart: the output may be this matrix
  // Swapped diagonal and negated off-diagonal over the determinant: diag(2, 4) has d = 8 and gives
  // diag(0.5, 0.25).
  r.m[0][0] = m[1][1] * f;
  r.m[0][1] = -m[0][1] * f;
  r.m[1][0] = -m[1][0] * f;
  r.m[1][1] = m[0][0] * f;
  inversa = r;
  return 1;
}

// ---- TMatriz3 ----

void TMatriz3::Identidad() {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = i == j ? 1.0 : 0.0;
}

TMatriz3 TMatriz3::operator*(const TMatriz3& o) const {
  TMatriz3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
  return r;
}

TMatriz3 TMatriz3::operator*(double f) const {
  TMatriz3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][j] * f;
  return r;
}

int TMatriz3::Inversa(TMatriz3& inversa) const {
  // Cofactors of the first row give the determinant.
  const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  // The minus sign of this cofactor is folded in by swapping the two products, as for the other
  // odd positions below.
  const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  const double d = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
  // The limit is absolute: a matrix set by Escala(1e-7) has determinant 1e-14 and is refused,
  // although it has an inverse.
  if (std::fabs(d) < 1e-12) return 0;
  const double f = 1.0 / d;
  // Adjugate: element [i][j] is the cofactor of [j][i]; built apart since
  // the output may be this matrix.
  TMatriz3 r;
  r.m[0][0] = c00 * f;
  r.m[1][0] = c01 * f;
  r.m[2][0] = c02 * f;
  r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * f;
  r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * f;
  r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * f;
  r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * f;
  r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * f;
  r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * f;
  inversa = r;
  return 1;
}

void TMatriz3::Traslacion(const vector2D& t) {
  Identidad();
  m[0][2] = t.x;
  m[1][2] = t.y;
}

void TMatriz3::Rotacion(double angulo) {
  Identidad();
  const double c = std::cos(angulo), s = std::sin(angulo);
  // With angulo = pi/2 the result maps (1, 0) to (0, 1), up to rounding.
  m[0][0] = c;
  m[0][1] = -s;
  m[1][0] = s;
  m[1][1] = c;
}

void TMatriz3::Escala(double f) {
  Identidad();
  // Element [2][2] stays 1, so only x and y are scaled; operator*(double) multiplies that element
  // too.
  m[0][0] = f;
  m[1][1] = f;
}

// ---- TMatriz4 ----

void TMatriz4::Identidad() {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0 : 0.0;
}

TMatriz4 TMatriz4::operator*(const TMatriz4& o) const {
  TMatriz4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j] + m[i][3] * o.m[3][j];
  return r;
}

vector4D TMatriz4::operator*(const vector4D& v) const {
  vector4D r;
  // v.v[3] weighs the last column, so a vector ending in 0 is not translated and one ending in 1
  // is.
  for (int i = 0; i < 4; ++i) r.v[i] = m[i][0] * v.v[0] + m[i][1] * v.v[1] + m[i][2] * v.v[2] + m[i][3] * v.v[3];
  return r;
}

int TMatriz4::Inversa(TMatriz4& inversa) const {
  // Cofactors of the transposed matrix, built from products of element pairs.
  double s[16];
  for (int i = 0; i < 4; ++i) {
    // Column j of m goes to s[4 j] up to s[4 j + 3], so m[2][1] becomes s[6].
    s[i] = m[i][0];
    s[i + 4] = m[i][1];
    s[i + 8] = m[i][2];
    s[i + 12] = m[i][3];
  }
  double t[12], c[16];
  // Pair products from columns 2 and 3 of m, shared by the cofactors c[0] to c[7], which take
  // their third factor from columns 0 and 1.
  t[0] = s[10] * s[15];
  t[1] = s[11] * s[14];
  t[2] = s[9] * s[15];
  t[3] = s[11] * s[13];
  t[4] = s[9] * s[14];
  t[5] = s[10] * s[13];
  t[6] = s[8] * s[15];
  t[7] = s[11] * s[12];
  t[8] = s[8] * s[14];
  t[9] = s[10] * s[12];
  t[10] = s[8] * s[13];
  t[11] = s[9] * s[12];
  // Positive terms minus negative ones; c[0] is the 3x3 determinant left after removing row 0 and
  // column 0 of m.
  c[0] = t[0] * s[5] + t[3] * s[6] + t[4] * s[7] - (t[1] * s[5] + t[2] * s[6] + t[5] * s[7]);
  c[1] = t[1] * s[4] + t[6] * s[6] + t[9] * s[7] - (t[0] * s[4] + t[7] * s[6] + t[8] * s[7]);
  c[2] = t[2] * s[4] + t[7] * s[5] + t[10] * s[7] - (t[3] * s[4] + t[6] * s[5] + t[11] * s[7]);
  c[3] = t[5] * s[4] + t[8] * s[5] + t[11] * s[6] - (t[4] * s[4] + t[9] * s[5] + t[10] * s[6]);
  c[4] = t[1] * s[1] + t[2] * s[2] + t[5] * s[3] - (t[0] * s[1] + t[3] * s[2] + t[4] * s[3]);
  c[5] = t[0] * s[0] + t[7] * s[2] + t[8] * s[3] - (t[1] * s[0] + t[6] * s[2] + t[9] * s[3]);
  c[6] = t[3] * s[0] + t[6] * s[1] + t[11] * s[3] - (t[2] * s[0] + t[7] * s[1] + t[10] * s[3]);
  c[7] = t[4] * s[0] + t[9] * s[1] + t[10] * s[2] - (t[5] * s[0] + t[8] * s[1] + t[11] * s[2]);
  // t is reused for columns 0 and 1, so c[0] to c[7] must be finished before this point.
  t[0] = s[2] * s[7];
  t[1] = s[3] * s[6];
  t[2] = s[1] * s[7];
  t[3] = s[3] * s[5];
  t[4] = s[1] * s[6];
  t[5] = s[2] * s[5];
  t[6] = s[0] * s[7];
  t[7] = s[3] * s[4];
  t[8] = s[0] * s[6];
  t[9] = s[2] * s[4];
  t[10] = s[0] * s[5];
  t[11] = s[1] * s[4];
  c[8] = t[0] * s[13] + t[3] * s[14] + t[4] * s[15] - (t[1] * s[13] + t[2] * s[14] + t[5] * s[15]);
  c[9] = t[1] * s[12] + t[6] * s[14] + t[9] * s[15] - (t[0] * s[12] + t[7] * s[14] + t[8] * s[15]);
  c[10] = t[2] * s[12] + t[7] * s[13] + t[10] * s[15] - (t[3] * s[12] + t[6] * s[13] + t[11] * s[15]);
  c[11] = t[5] * s[12] + t[8] * s[13] + t[11] * s[14] - (t[4] * s[12] + t[9] * s[13] + t[10] * s[14]);
  c[12] = t[2] * s[10] + t[5] * s[11] + t[1] * s[9] - (t[4] * s[11] + t[0] * s[9] + t[3] * s[10]);
  c[13] = t[8] * s[11] + t[0] * s[8] + t[7] * s[10] - (t[6] * s[10] + t[9] * s[11] + t[1] * s[8]);
  c[14] = t[6] * s[9] + t[11] * s[11] + t[3] * s[8] - (t[10] * s[11] + t[2] * s[8] + t[7] * s[9]);
  c[15] = t[10] * s[10] + t[4] * s[8] + t[9] * s[9] - (t[8] * s[9] + t[11] * s[10] + t[5] * s[8]);
  // Expansion along column 0 of m, held in s[0] to s[3].
  const double d = s[0] * c[0] + s[1] * c[1] + s[2] * c[2] + s[3] * c[3];
  if (std::fabs(d) < 1e-11) return 0;
  const double f = 1.0 / d;
  // Because s was transposed, c is already in adjugate order and needs no index swap. Everything
  // was read into s beforehand, so inversa may be this matrix.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) inversa.m[i][j] = c[4 * i + j] * f;
  return 1;
}

void TMatriz4::Transpuesta(TMatriz4& destino) const {
  const TMatriz4 t = *this;  // the destination may be this matrix
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) destino.m[j][i] = t.m[i][j];
}

void TMatriz4::A_Floats(float* destino) const {
  // A translation held in m[0][3], m[1][3] and m[2][3] lands at positions 12, 13 and 14.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) destino[4 * i + j] = static_cast<float>(m[j][i]);
}

void TMatriz4::A_Matriz3(TMatriz3& destino) const {
  // Dropping index 2 keeps x, y and the homogeneous coordinate, the map of points with z = 0:
  // translation (5, 6, 7) becomes the plane translation (5, 6).
  static const int kIndices[3] = {0, 1, 3};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) destino.m[i][j] = m[kIndices[i]][kIndices[j]];
}

void TMatriz4::Traslacion(const vector3D& t) {
  Identidad();
  m[0][3] = t.x;
  m[1][3] = t.y;
  m[2][3] = t.z;
}

void TMatriz4::Escala(double f) {
  Identidad();
  m[0][0] = f;
  m[1][1] = f;
  m[2][2] = f;
}

// ---- TMatriz5 ----

void TMatriz5::Identidad() {
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) m[i][j] = i == j ? 1.0 : 0.0;
}
