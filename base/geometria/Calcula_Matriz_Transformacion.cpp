/*
 * Finds the coefficients of a plane transform by writing the control pairs as a linear system,
 * inverting its matrix and multiplying by the target coordinates. Calcula_Matriz_Transformacion
 * picks the fit from the number of pairs, and the more demanding fits drop to simpler ones when
 * the points do not support them. Pon_Filas writes out only after an inversion has succeeded, so
 * one fit can fail and another be tried on the same matrix.
 */
#include "base/geometria/Calcula_Matriz_Transformacion.h"

#include <algorithm>
#include <cmath>


namespace {

// The identity with the two given rows.
void Pon_Filas(TMatriz3& out, const vector3D& fila0, const vector3D& fila1) {
  out.Identidad();
  out.SetFila(0, fila0);
  out.SetFila(1, fila1);
}

}  // namespace

bool Calcula_Matriz_Transformacion(int n, const vector2D* origen, const vector2D* destino, int modo, TMatriz3& out) {
  if (n == 2) return Ajuste_Dos_Puntos(origen, destino, modo, out);
  if (n == 3) {
    if (Ajuste_Afin(origen, destino, out)) return true;
    return Ajuste_Dos_Puntos(origen, destino, modo, out);
  }
  return Ajuste_Minimos_Cuadrados(n, origen, destino, out);
}

bool Ajuste_Dos_Puntos(const vector2D* origen, const vector2D* destino, int modo, TMatriz3& out) {
  return modo == 0 ? Ajuste_Semejanza(origen, destino, out) : Ajuste_Escalas(origen, destino, out);
}

bool Ajuste_Semejanza(const vector2D* o, const vector2D* d, TMatriz3& out) {
  TMatriz4 s;
  // The unknowns are (a, b, c, t): rows 0 and 1 state a x - b y + c = x', rows 2 and 3 state b x +
  // a y + t = y'. Source (0,0), (1,0) with target (0,0), (0,1) gives a = 0 and b = 1, a quarter
  // turn.
  s.SetFila(0, vector4D(o[0].x, -o[0].y, 1.0, 0.0));
  s.SetFila(1, vector4D(o[1].x, -o[1].y, 1.0, 0.0));
  s.SetFila(2, vector4D(o[0].y, o[0].x, 0.0, 1.0));
  s.SetFila(3, vector4D(o[1].y, o[1].x, 0.0, 1.0));
  TMatriz4 inversa;
  if (!s.Inversa(inversa)) return false;
  const vector4D r = inversa * vector4D(d[0].x, d[1].x, d[0].y, d[1].y);
  const double a = r[0], b = r[1], c = r[2], t = r[3];
  Pon_Filas(out, vector3D(a, -b, c), vector3D(b, a, t));
  return true;
}

bool Par_Alineado_Ejes(const vector2D& p0, const vector2D& p1) {
  vector2D d = p0 - p1;
  if (!d.Normaliza()) return true;
  // For a unit vector the product is half the sine of twice its angle: a step of (100, 1) gives
  // 0.009999 and counts as aligned, (99, 1) gives 0.0101 and does not.
  return std::fabs(d.x * d.y) < 0.01;
}

bool Ajuste_Escalas(const vector2D* o, const vector2D* d, TMatriz3& out) {
  // A source pair with equal x or y leaves that axis's scale undetermined, and such a target pair
  // would force a scale to zero.
  if (Par_Alineado_Ejes(o[0], o[1]) || Par_Alineado_Ejes(d[0], d[1])) return Ajuste_Semejanza(o, d, out);
  TMatriz4 s;
  s.SetFila(0, vector4D(o[0].x, 0.0, 1.0, 0.0));
  s.SetFila(1, vector4D(o[1].x, 0.0, 1.0, 0.0));
  s.SetFila(2, vector4D(0.0, o[0].y, 0.0, 1.0));
  s.SetFila(3, vector4D(0.0, o[1].y, 0.0, 1.0));
  TMatriz4 inversa;
  if (!s.Inversa(inversa)) return false;
  const vector4D r = inversa * vector4D(d[0].x, d[1].x, d[0].y, d[1].y);
  const double sx = r[0], sy = r[1], tx = r[2], ty = r[3];
  Pon_Filas(out, vector3D(sx, 0.0, tx), vector3D(0.0, sy, ty));
  return true;
}

bool Triangulo_Valido(const vector2D& p0, const vector2D& p1, const vector2D& p2) {
  const double l1 = Distancia(p0, p1), l2 = Distancia(p1, p2), l3 = Distancia(p0, p2);
  const double l = std::max(l1, std::max(l2, l3));
  // The third side needs no ratio test: if p0 and p2 nearly coincide, the sine of the angle at p1
  // falls below 0.001 and the last test refuses them.
  if (l < 1e-9 || l1 / l < 0.001 || l2 / l < 0.001) return false;
  const vector2D u1 = (p0 - p1) / l1, u2 = (p1 - p2) / l2;
  return std::fabs(u1.x * u2.y - u1.y * u2.x) >= 0.001;
}

bool Ajuste_Afin(const vector2D* o, const vector2D* d, TMatriz3& out) {
  if (!Triangulo_Valido(o[0], o[1], o[2]) || !Triangulo_Valido(d[0], d[1], d[2])) return false;
  TMatriz3 s;
  for (int i = 0; i < 3; ++i) s.SetFila(i, o[i], 1.0);
  TMatriz3 inversa;
  if (!s.Inversa(inversa)) return false;
  Pon_Filas(out, inversa * vector3D(d[0].x, d[1].x, d[2].x), inversa * vector3D(d[0].y, d[1].y, d[2].y));
  return true;
}

bool Ajuste_Minimos_Cuadrados(int n, const vector2D* o, const vector2D* d, TMatriz3& out) {
  if (n < 1) return false;  // nothing to fit (and no rows to build)
  // The normal equations of the rows (x, y, 1), summed point by point in
  // the order of the matrix product, without building the matrices.
  auto fila = [o](int k, int c) { return c == 0 ? o[k].x : c == 1 ? o[k].y : 1.0; };
  TMatriz3 n3;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      double s = 0.0;
      for (int k = 0; k < n; ++k) s += fila(k, r) * fila(k, c);
      // Entry (r, c) sums column r times column c: points (0,0), (1,0), (0,1) give the rows
      // (1,0,1), (0,1,1), (1,1,3).
      n3.m[r][c] = s;
    }
  TMatriz3 inversa;
  if (!n3.Inversa(inversa)) return false;
  double bx[3], by[3];
  for (int r = 0; r < 3; ++r) {
    double sx = 0.0, sy = 0.0;
    for (int k = 0; k < n; ++k) {
      sx += fila(k, r) * d[k].x;
      sy += fila(k, r) * d[k].y;
    }
    bx[r] = sx;
    by[r] = sy;
  }
  // x' and y' are independent fits over the same source points, so one inverse serves both.
  Pon_Filas(out, inversa * vector3D(bx[0], bx[1], bx[2]), inversa * vector3D(by[0], by[1], by[2]));
  return true;
}
