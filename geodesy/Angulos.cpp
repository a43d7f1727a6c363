#include "geodesy/Angulos.h"

#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kDosPi = 6.283185307179586;
// Far-off values are first brought near the range in one step, so that
// the loops below stay short; infinities and NaN are returned as they are.
bool Reduce(double& a) {
  if (!std::isfinite(a)) return false;
  if (std::fabs(a) > 64 * kDosPi) a = std::fmod(a, kDosPi);
  return true;
}
}  // namespace

double Diferencia_Angulos(double a, double b) {
  double d = a - b;
  if (!Reduce(d)) return d;
  while (d > kPi) d -= kDosPi;
  while (d < -kPi) d += kDosPi;
  return d;
}

int Diferencia_Grados(int a, int b) {
  int d = a - b;
  if (d > 180) d -= ((d - 181) / 360 + 1) * 360;
  if (d < -180) d += ((-181 - d) / 360 + 1) * 360;
  return d;
}

double Normaliza_Angulo_Positivo(double a) {
  if (!Reduce(a)) return a;
  while (a > kDosPi) a -= kDosPi;
  while (a < 0) a += kDosPi;
  return a;
}

double Complemento_Angulo(double a) { return 1.5707963267948966 - a; }
