/*
 * Implements the geometry of the small vectors that needs tolerances: polar forms, turning,
 * normalising, angle wrapping and point-to-segment distance. Near-zero lengths are tested before a
 * vector is divided by its length, and the thresholds differ between routines.
 * Distancia_Punto_Segmento relies on Clasifica_Angulo to learn whether a point falls between the
 * segment's ends, and Gira_Alrededor moves the centre to the origin so that Gira can do the
 * turning. No state is kept between calls.
 */
#include "graphics/values/vector2D.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDosPi = 2.0 * kPi;
constexpr double kGradosPorRadian = 57.29577951308232;

}  // namespace

void vector2D::A_Polar(double& r, double& angulo) const {
  if (std::fabs(y) < 1e-5 && std::fabs(x) < 1e-5) {
    r = 0.0;
    angulo = 0.0;
    return;
  }
  r = Modulo();
  angulo = std::atan2(y, x);
}

void vector2D::Gira(double angulo) {
  const double r = Modulo();
  if (r < 1e-7) return;
  const double a = std::atan2(y, x) + angulo;
  x = r * std::cos(a);
  y = r * std::sin(a);
}

int vector2D::Normaliza() {
  const double m = Modulo();
  if (m < 1e-9) return 0;
  const double f = 1.0 / m;
  x *= f;
  y *= f;
  return 1;
}

int vector3D::Normaliza() {
  const double m = Modulo();
  if (m < 1e-9) return 0;
  const double f = 1.0 / m;
  x *= f;
  y *= f;
  z *= f;
  return 1;
}

vector3D vector3D::Perpendicular() const {
  // The dot product of (x, y, z) with (y, -x, 0) is 0. The z branch serves vectors along the z
  // axis, where that result would vanish: (0, 0, 2) gives (2, 0, 0).
  if (std::fabs(x) > 1e-6 || std::fabs(y) > 1e-5) return vector3D(y, -x, 0.0);
  if (std::fabs(z) > 1e-5) return vector3D(z, 0.0, -x);
  return vector3D(0.0, 0.0, 0.0);
}

void vector3D::Fija_Esfericas(double r, double azimut, double elevacion) {
  const double h = r * std::cos(elevacion);
  x = h * std::cos(azimut);
  y = h * std::sin(azimut);
  z = r * std::sin(elevacion);
}

double vector4D::Modulo() const { return std::sqrt(Producto_Escalar(*this, *this)); }

double Producto_Escalar(const vector4D& a, const vector4D& b) {
  return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2] + a.v[3] * b.v[3];
}

double Producto_Escalar(const vector5D& a, const vector5D& b) {
  return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2] + a.v[3] * b.v[3] + a.v[4] * b.v[4];
}

double Angulo_Grados(const vector2D& a, const vector2D& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  if (std::fabs(dx) + std::fabs(dy) < 0.001) return 0.0;
  return std::atan2(dy, dx) * kGradosPorRadian;
}

void Gira_Alrededor(vector2D& punto, const vector2D& centro, double angulo) {
  vector2D d = punto - centro;
  d.Gira(angulo);
  punto = centro + d;
}

double Redondea(double v) {
  const double abajo = std::floor(v), arriba = std::ceil(v);
  return (arriba - v < v - abajo) ? arriba : abajo;
}

void Normaliza_Angulo(double& angulo) {
  while (angulo > kPi) angulo -= kDosPi;
  while (angulo < -kPi) angulo += kDosPi;
}

void Normaliza_Angulo_2PI(double& angulo) {
  while (angulo > kDosPi) angulo -= kDosPi;
  while (angulo < 0.0) angulo += kDosPi;
}

int Clasifica_Angulo(const vector2D& a, const vector2D& b, const vector2D& c, double tolerancia) {
  double tol_brazo = 1e-10, eps = 1e-5;
  // Short spans near the origin of a degree grid need finer tolerances.
  if (Distancia2(a, c) < 1.0 && std::fabs(a.y) < 100.0) {
    tol_brazo = 1e-18;
    eps = 1e-12;
  }
  if (tolerancia > 0.0) tol_brazo = tolerancia;
  const vector2D ab = a - b, cb = c - b;
  if (std::fabs(ab.x) + std::fabs(ab.y) < tol_brazo) return 2;
  if (std::fabs(cb.x) + std::fabs(cb.y) < tol_brazo) return 2;
  const double d = Producto_Escalar(ab, cb);
  if (d < -eps) return 1;
  if (d < eps) return 2;
  return 0;
}

double Distancia_Punto_Segmento(const vector2D& p, const vector2D& s, const vector2D& e, vector2D* cercano) {
  const vector2D ep = e - p, es = e - s;
  const double dp = ep.Modulo(), l = es.Modulo();
  if (l < 1e-5) {  // the segment is a point
    if (cercano) *cercano = s;
    return dp;
  }
  if (dp < 1e-5) {  // p lies on the end e
    if (cercano) *cercano = e;
    return 0.0;
  }
  const vector2D u = ep / dp, v = es / l;
  const double c = std::fabs(u.x * v.y - u.y * v.x);  // sine of the angle at e
  if (c < 1e-6) {  // p lies on the line through the segment
    if (Clasifica_Angulo(s, p, e, -1) == 1) {
      if (cercano) *cercano = p;
      return 0.0;
    }
    return -1.0;
  }
  const double h = c * dp;
  const double radicando = dp * dp - h * h;
  const double t = radicando < 0.0 ? 0.0 : std::sqrt(radicando);
  // t is only a length, so the foot may lie on either side of e; the candidate nearer to p is
  // taken. For p (3, 4), s (0, 0), e (10, 0): h = 4, t = 7, candidates (17, 0) and (3, 0), result
  // 4.
  const vector2D f1 = e + v * t, f2 = e - v * t;
  const vector2D pie = Distancia2(f1, p) < Distancia2(f2, p) ? f1 : f2;
  // Written even when the result is -1, whereas a point in line with the segment but beyond its
  // ends returns -1 with cercano untouched.
  if (cercano) *cercano = pie;
  return Clasifica_Angulo(s, pie, e, -1) == 1 ? h : -1.0;
}

void Error_Matematico() { throw TErrorMatematico("An error occurred in maths function: "); }
