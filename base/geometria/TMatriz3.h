// Small square matrices of doubles: the 3x3 homogeneous transform of the
// plane and its 2x2, 4x4 and 5x5 relatives. Elements are stored row after
// row (m[i][j] is row i, column j). Points are column vectors, so M maps p
// to M p, and applying A first and then B is B x A. Every constructor sets
// the identity. Row and column indices are not checked.
#pragma once
#include "graphics/values/vector2D.h"

class TMatriz2 {
 public:
  double m[2][2];

  TMatriz2() { Identidad(); }
  void Identidad();
  double* operator[](int i) { return m[i]; }
  const double* operator[](int i) const { return m[i]; }

  void SetFila(int i, const vector2D& v) {
    m[i][0] = v.x;
    m[i][1] = v.y;
  }
  // Linear image of a vector.
  vector2D operator*(const vector2D& v) const { return vector2D(m[0][0] * v.x + m[0][1] * v.y, m[1][0] * v.x + m[1][1] * v.y); }
  TMatriz2 operator*(double f) const;
  double Determinante() const { return m[0][0] * m[1][1] - m[1][0] * m[0][1]; }
  // Writes the inverse and returns 1; returns 0 and leaves the output alone
  // when |determinant| < 1e-12.
  int Inversa(TMatriz2& inversa) const;
};

class TMatriz3 {
 public:
  double m[3][3];

  TMatriz3() { Identidad(); }
  void Identidad();
  double* operator[](int i) { return m[i]; }
  const double* operator[](int i) const { return m[i]; }

  vector3D GetFila(int i) const { return vector3D(m[i][0], m[i][1], m[i][2]); }
  vector3D GetColm(int i) const { return vector3D(m[0][i], m[1][i], m[2][i]); }
  void SetFila(int i, const vector3D& v) {
    m[i][0] = v.x;
    m[i][1] = v.y;
    m[i][2] = v.z;
  }
  // Row i = (x, y, w).
  void SetFila(int i, const vector2D& v, double w) {
    m[i][0] = v.x;
    m[i][1] = v.y;
    m[i][2] = w;
  }
  void SetColm(int i, const vector3D& v) {
    m[0][i] = v.x;
    m[1][i] = v.y;
    m[2][i] = v.z;
  }

  // this x o.
  TMatriz3 operator*(const TMatriz3& o) const;
  // this := this x o: after it, a point is mapped by o before the old this.
  TMatriz3& operator*=(const TMatriz3& o) {
    const TMatriz3 t = *this * o;
    *this = t;
    return *this;
  }
  // Affine image of a point; the third row is not used, nothing is divided.
  vector2D operator*(const vector2D& p) const {
    return vector2D(m[0][0] * p.x + m[0][1] * p.y + m[0][2], m[1][0] * p.x + m[1][1] * p.y + m[1][2]);
  }
  // Full product, without the perspective division.
  vector3D operator*(const vector3D& p) const {
    return vector3D(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z, m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
                    m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z);
  }
  // Every element, the last row included, times f.
  TMatriz3 operator*(double f) const;

  // Writes the inverse and returns 1; returns 0 and leaves the output alone
  // when |determinant| < 1e-12.
  int Inversa(TMatriz3& inversa) const;

  // Builders: each sets the identity first. Angles in radians.
  void Traslacion(const vector2D& t);
  // Counter-clockwise in a y-up frame.
  void Rotacion(double angulo);
  void Escala(double f);
};

class TMatriz4 {
 public:
  double m[4][4];

  TMatriz4() { Identidad(); }
  void Identidad();
  double* operator[](int i) { return m[i]; }
  const double* operator[](int i) const { return m[i]; }

  vector4D GetFila(int i) const { return vector4D(m[i][0], m[i][1], m[i][2], m[i][3]); }
  vector4D GetColm(int i) const { return vector4D(m[0][i], m[1][i], m[2][i], m[3][i]); }
  void SetFila(int i, const vector4D& v) {
    for (int j = 0; j < 4; ++j) m[i][j] = v.v[j];
  }

  TMatriz4 operator*(const TMatriz4& o) const;
  TMatriz4& operator*=(const TMatriz4& o) {
    const TMatriz4 t = *this * o;
    *this = t;
    return *this;
  }
  vector4D operator*(const vector4D& v) const;
  // Affine image of a 3D point: rows 0 to 2 plus the last column.
  vector3D operator*(const vector3D& p) const {
    return vector3D(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                    m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                    m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]);
  }

  // Writes the inverse and returns 1; returns 0 and leaves the output alone
  // when |determinant| < 1e-11.
  int Inversa(TMatriz4& inversa) const;
  void Transpuesta(TMatriz4& destino) const;
  static void Transpuesta(const TMatriz4& origen, TMatriz4& destino) { origen.Transpuesta(destino); }
  void Copia(TMatriz4& destino) const { destino = *this; }
  // The 16 elements in column order: m[j][i] at position 4 i + j.
  void A_Floats(float* destino) const;
  // Rows 0, 1, 3 and columns 0, 1, 3.
  void A_Matriz3(TMatriz3& destino) const;

  void Traslacion(const vector3D& t);
  void Escala(double f);
};

class TMatriz5 {
 public:
  double m[5][5];

  TMatriz5() { Identidad(); }
  void Identidad();
  double* operator[](int i) { return m[i]; }
  const double* operator[](int i) const { return m[i]; }

  vector5D GetFila(int i) const { return vector5D(m[i][0], m[i][1], m[i][2], m[i][3], m[i][4]); }
  vector5D GetColm(int i) const { return vector5D(m[0][i], m[1][i], m[2][i], m[3][i], m[4][i]); }
};
