/*
 * Implements vectors and matrices sized at run time, with the matrix elements in one contiguous
 * row-major array. Many methods check sizes or indices first and hand misuse to Lanza_Error; the
 * code after the check goes on to use the elements, so it counts on that call not returning.
 * Others signal a mismatch by returning 0, or leave the row as it was.
 */
#include "base/geometria/TMatrizNM.h"

#include <cmath>
#include <cstring>

#include "base/core/Lanza_Error.h"

// ---- vectorN ----

vectorN::vectorN(int32_t n) : n_(n < 0 ? 0 : n), e_(static_cast<size_t>(n_), 0.0) {}

void vectorN::Asigna_A(vector3D& v) const {
  if (n_ != 3) Lanza_Error("Error en vectorN::Asigna_A (vector3D)");
  v.x = e_[0];
  v.y = e_[1];
  v.z = e_[2];
}

double vectorN::Producto_Escalar(const vectorN& o) const {
  if (n_ != o.n_) Lanza_Error("Error en prod. escalar");
  double s = 0.0;
  for (int32_t i = 0; i < n_; ++i) s += e_[i] * o.e_[i];
  return s;
}

// ---- TMatrizNM ----

TMatrizNM::TMatrizNM(int32_t filas, int32_t columnas) : filas_(0), columnas_(0) { Redimensiona(filas, columnas); }

void TMatrizNM::Vacia() {
  filas_ = 0;
  columnas_ = 0;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<double>().swap(e_);
}

void TMatrizNM::Redimensiona(int32_t filas, int32_t columnas) {
  if (filas <= 0 || columnas <= 0) {
    // Either size at zero or below empties both: asking for 3 x 0 yields 0 x 0, so no matrix has
    // rows without columns.
    Vacia();
    return;
  }
  filas_ = filas;
  columnas_ = columnas;
  // Old contents are dropped even when the sizes do not change, and pointers obtained from Fila
  // stop being valid.
  std::vector<double>(static_cast<size_t>(filas) * static_cast<size_t>(columnas), 0.0).swap(e_);
}

double* TMatrizNM::Fila(int32_t i) {
  if (!Fila_Valida(i)) Lanza_Error("Error en TMatrizNM::Elem");
  return Celda(i, 0);
}

const double* TMatrizNM::Fila(int32_t i) const {
  if (!Fila_Valida(i)) Lanza_Error("Error en TMatrizNM::Elem");
  return Celda(i, 0);
}

double& TMatrizNM::Elem(int32_t i, int32_t j) {
  // Checking j matters as much as i: in a 2 x 3 matrix, (0, 3) would land on element (1, 0).
  if (!Fila_Valida(i) || j < 0 || j >= columnas_) Lanza_Error("Error en TMatrizNM::Elem");
  return *Celda(i, j);
}

double TMatrizNM::Elem(int32_t i, int32_t j) const {
  if (!Fila_Valida(i) || j < 0 || j >= columnas_) Lanza_Error("Error en TMatrizNM::Elem");
  return *Celda(i, j);
}

void TMatrizNM::GetFila(int32_t i, vectorN& v) const {
  if (v.Longitud() != columnas_) Lanza_Error("Error en TMatrizNM::GetFila");
  // Fila makes the row check, so an i outside the matrix is fatal here too.
  const double* f = Fila(i);
  for (int32_t j = 0; j < columnas_; ++j) v.Elem(j) = f[j];
}

void TMatrizNM::GetColm(int32_t j, vectorN& v) const {
  if (v.Longitud() != filas_) Lanza_Error("Error en TMatrizNM::GetColm");
  for (int32_t i = 0; i < filas_; ++i) v.Elem(i) = Elem(i, j);
}

void TMatrizNM::Pon_Fila(int32_t i, const double* valores) {
  if (!Fila_Valida(i)) return;
  // memcpy does not allow overlap, so valores must not point into this same row.
  std::memcpy(Celda(i, 0), valores, sizeof(double) * static_cast<size_t>(columnas_));
}

void TMatrizNM::Pon_Fila_Punto(int32_t i, const vector2D& p, double relleno) {
  if (!Fila_Valida(i) || columnas_ < 2) return;
  double* f = Celda(i, 0);
  f[0] = p.x;
  f[1] = p.y;
  for (int32_t j = 2; j < columnas_; ++j) f[j] = relleno;
}

int TMatrizNM::Traspuesta(TMatrizNM& out) const {
  if (out.filas_ != columnas_ || out.columnas_ != filas_) return 0;
  if (&out == this) {  // a square matrix transposed onto itself
    // Writing in place would overwrite elements not yet read; the copy is another object, so the
    // nested call takes the plain loop.
    const TMatrizNM copia(*this);
    return copia.Traspuesta(out);
  }
  for (int32_t i = 0; i < filas_; ++i)
    for (int32_t j = 0; j < columnas_; ++j) *out.Celda(j, i) = *Celda(i, j);
  return 1;
}

int TMatrizNM::A_Matriz3(double* out) const {
  if (filas_ != 3 || columnas_ != 3) return 0;
  std::memcpy(out, e_.data(), 9 * sizeof(double));
  return 1;
}

// Elem makes this fatal for a matrix with fewer than two rows or two columns.
double TMatrizNM::Determinante2x2() const { return Elem(0, 0) * Elem(1, 1) - Elem(1, 0) * Elem(0, 1); }

int TMatrizNM::Inversa2x2(TMatrizNM& out) const {
  if (filas_ != 2 || columnas_ != 2) return 0;
  const double d = Determinante2x2();
  if (std::fabs(d) < 1e-12) return 0;
  const double f = 1.0 / d;
  const double a = e_[0], b = e_[1], c = e_[2], e = e_[3];  // read before out, which may be this
  out.Redimensiona(2, 2);
  out.e_[0] = e * f;
  out.e_[1] = -b * f;
  out.e_[2] = -c * f;
  out.e_[3] = a * f;
  return 1;
}

TMatrizNM TMatrizNM::operator*(const TMatrizNM& o) const {
  if (columnas_ != o.filas_) Lanza_Error("Error en TMatrizNM::operator * (const TMatrizNM &");
  TMatrizNM r(filas_, o.columnas_);
  for (int32_t i = 0; i < filas_; ++i)
    for (int32_t j = 0; j < o.columnas_; ++j) {
      double s = 0.0;
      for (int32_t k = 0; k < columnas_; ++k) s += *Celda(i, k) * *o.Celda(k, j);
      *r.Celda(i, j) = s;
    }
  return r;
}

vectorN TMatrizNM::operator*(const vectorN& v) const {
  if (columnas_ != v.Longitud()) Lanza_Error("Error en TMatrizNM::operator * (const vectorN&");
  // The whole of v is read again for each row, so the sums go to a separate vector.
  vectorN r(filas_);
  for (int32_t i = 0; i < filas_; ++i) {
    double s = 0.0;
    for (int32_t k = 0; k < columnas_; ++k) s += *Celda(i, k) * v.Elem(k);
    r.Elem(i) = s;
  }
  return r;
}
