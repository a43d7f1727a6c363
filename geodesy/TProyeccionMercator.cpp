/*
 * Applies the spherical Mercator formulas, with the semi-major axis of the requested datum as the
 * radius, in both directions.
 */
#include "geodesy/TProyeccionMercator.h"

#include <cmath>

#include "base/idioma/TIdiomaDefGPS.h"
#include "geodesy/TPuntoCoord.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

DString TProyeccionMercator::Retorna_Nombre() const { return Idioma_Mapas.Texto(22); }

bool TProyeccionMercator::Grados_a_Plano(const vector3D& geo, vector3D& plano, int datum) const {
  TElipsoide elipsoide;
  if (!Elipsoide_Datum(datum, elipsoide)) return false;
  const double t = std::tan(geo.y * kGradosARadianes / 2 + kPi / 4);
  // Keeps the logarithm away from 0 and negative values, which occur at the south pole and beyond
  // the poles.
  if (t < 1e-9) return false;
  plano.x = elipsoide.a * geo.x * kGradosARadianes;
  plano.y = elipsoide.a * std::log(t);
  plano.z = geo.z;
  return true;
}

bool TProyeccionMercator::Plano_a_Grados(const vector3D& plano, vector3D& geo, int datum) const {
  TElipsoide elipsoide;
  if (!Elipsoide_Datum(datum, elipsoide)) return false;
  const double x = plano.x / elipsoide.a;
  const double y = plano.y / elipsoide.a;
  // Bounds the exponential below.
  if (std::fabs(y) > 500) return false;
  geo.x = x * kRadianesAGrados;
  // The factor is 2 * 180 / pi: y = 1 gives (1.2183 - 0.7854) * 114.59 = 49.6 degrees.
  geo.y = (std::atan(std::exp(y)) - kPi / 4) * 114.59155902616465;
  geo.z = plano.z;
  return true;
}

bool TProyeccionMercator::Retorna_Factores_Escala(const TPuntoCoord& punto, double& kx,
                                                  double& ky) const {
  // Equal on both axes because the projection is conformal; 0.5 at 60 degrees.
  kx = ky = std::cos(punto.y * kGradosARadianes);
  return true;
}
