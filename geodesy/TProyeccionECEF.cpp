/*
 * Converts longitude, latitude (degrees) and height (metres) to Earth-centred X, Y, Z and back.
 * Both directions take their surface from Superficie, which reads table entry 0 whatever datum the
 * caller passes; the sphere runs through the same formulas with e2 = 0. The forward conversion is
 * closed, while the inverse iterates on the latitude.
 */
#include "geodesy/TProyeccionECEF.h"

#include <cmath>

TProyeccionECEF::TProyeccionECEF(int32_t tipo)
    : TProyeccionVirtual(tipo), esfera_(tipo == PROY_ECEF_ESFERA ? 1 : 0) {}

bool TProyeccionECEF::Superficie(double& a, double& e2) const {
  TElipsoide elipsoide;
  if (!Elipsoide_Datum(0, elipsoide)) return false;
  a = elipsoide.a;
  e2 = esfera_ ? 0.0 : elipsoide.e2;
  return true;
}

bool TProyeccionECEF::Grados_a_Plano(const vector3D& geo, vector3D& plano, int) const {
  double a, e2;
  if (!Superficie(a, e2)) return false;
  const double phi = geo.y * kGradosARadianes, lambda = geo.x * kGradosARadianes;
  const double s = std::sin(phi);
  const double N = a / std::sqrt(1 - e2 * s * s);
  const double h = geo.z;
  plano.x = (N + h) * std::cos(phi) * std::cos(lambda);
  plano.y = (N + h) * std::cos(phi) * std::sin(lambda);
  plano.z = ((1 - e2) * N + h) * s;
  return true;
}

bool TProyeccionECEF::Plano_a_Grados(const vector3D& plano, vector3D& geo, int) const {
  double a, e2;
  if (!Superficie(a, e2)) return false;
  const double X = plano.x, Y = plano.y, Z = plano.z;
  const double lambda = std::atan2(Y, X);
  const double p = std::sqrt(X * X + Y * Y);
  // Exact for height 0 and for the sphere, so the loop only corrects for height. It stops at a
  // change below 0.0001 arc second.
  double phi = std::atan2(Z, (1 - e2) * p);
  double N = a;
  for (int i = 0; i < 20; ++i) {
    const double s = std::sin(phi);
    N = a / std::sqrt(1 - e2 * s * s);
    const double nueva = std::atan2(Z + e2 * N * s, p);
    const double cambio = std::fabs(nueva - phi);
    phi = nueva;
    if (cambio < 4.84813681109536e-10) break;
  }
  geo.x = lambda * kRadianesAGrados;
  geo.y = phi * kRadianesAGrados;
  // The height as p / cos(phi) - N, written in a form that stays exact near
  // the poles, where cos(phi) goes to 0.
  const double s = std::sin(phi), c = std::cos(phi);
  // At the north pole p is 0 and s is 1, which leaves Z minus the semi-minor axis.
  geo.z = p * c + Z * s - a * std::sqrt(1 - e2 * s * s);
  return true;
}

TProyeccionVirtual* TProyeccionECEF::Clona() const {
  // The type id restores esfera_ through the constructor.
  TProyeccionECEF* p = new TProyeccionECEF(tipo_);
  p->metros_ = metros_;
  p->datum_preferido_ = datum_preferido_;
  return p;
}
