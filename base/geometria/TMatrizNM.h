// Dense vectors and matrices of doubles of any size. Misuse (sizes that do
// not match, rows or columns outside the matrix) is a programming error and
// ends in the fatal error.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/values/vector2D.h"

class vectorN {
 public:
  // n doubles (set to 0; every caller writes them before reading).
  explicit vectorN(int32_t n = 0);

  int32_t Longitud() const { return n_; }
  double& Elem(int32_t i) { return e_[i]; }  // not checked
  double Elem(int32_t i) const { return e_[i]; }
  // The three elements into v; fatal when the length is not 3.
  void Asigna_A(vector3D& v) const;
  // Sum of the products in index order; fatal when the lengths differ.
  double Producto_Escalar(const vectorN& o) const;

 private:
  int32_t n_;
  std::vector<double> e_;
};

class TMatrizNM {
 public:
  TMatrizNM() : filas_(0), columnas_(0) {}
  // New contents are set to 0 (every caller writes them before reading).
  TMatrizNM(int32_t filas, int32_t columnas);

  int32_t Filas() const { return filas_; }
  int32_t Columnas() const { return columnas_; }

  // 0 rows, 0 columns, no array.
  void Vacia();
  void Redimensiona(int32_t filas, int32_t columnas);

  // Row i; fatal when i lies outside the rows.
  double* Fila(int32_t i);
  const double* Fila(int32_t i) const;
  // Fatal when (i, j) lies outside the matrix.
  double& Elem(int32_t i, int32_t j);
  double Elem(int32_t i, int32_t j) const;
  // Row i or column j into v; fatal when v's length does not match.
  void GetFila(int32_t i, vectorN& v) const;
  void GetColm(int32_t j, vectorN& v) const;
  // Row i = the first Columnas() values; nothing when i is outside the rows.
  void Pon_Fila(int32_t i, const double* valores);
  // Row i = (x, y, relleno, relleno, ...); nothing when i is outside the
  // rows or there are fewer than 2 columns.
  void Pon_Fila_Punto(int32_t i, const vector2D& p, double relleno);

  // out must already be Columnas() x Filas(); else 0.
  int Traspuesta(TMatrizNM& out) const;
  // Only for a 3x3 matrix (else 0): the nine elements row by row.
  int A_Matriz3(double* out) const;
  // Determinant of the leading 2x2 block.
  double Determinante2x2() const;
  // Only for a 2x2 matrix; 0 and the output untouched when |det| < 1e-12.
  int Inversa2x2(TMatrizNM& out) const;

  TMatrizNM operator*(const TMatrizNM& o) const;
  vectorN operator*(const vectorN& v) const;

 private:
  double* Celda(int32_t i, int32_t j) { return e_.data() + (static_cast<size_t>(columnas_) * i + j); }
  const double* Celda(int32_t i, int32_t j) const { return e_.data() + (static_cast<size_t>(columnas_) * i + j); }
  bool Fila_Valida(int32_t i) const { return i >= 0 && i < filas_; }

  int32_t filas_;
  int32_t columnas_;
  std::vector<double> e_;  // row-major: (i, j) at j + columnas_ * i
};
