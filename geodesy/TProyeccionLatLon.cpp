/*
 * Treats longitude and latitude themselves as plane coordinates, in degrees or, when metros_ is
 * set, multiplied by a length per degree. That flag decides the path in both conversions and in
 * the scale factors. An ellipsoid is looked up only in metres mode, so a datum that cannot be
 * resolved makes only that mode fail.
 */
#include "geodesy/TProyeccionLatLon.h"

#include <cmath>

#include "base/idioma/TIdiomaDefGPS.h"
#include "geodesy/TPuntoCoord.h"

namespace {
// Metres per degree along a meridian of the 6378137 m sphere, as the scale
// factors of the degree plane use it.
constexpr double kMetrosPorGrado = 111323.87156969607;
}  // namespace

TProyeccionLatLon::TProyeccionLatLon() : TProyeccionVirtual(PROY_LATLON) { metros_ = 0; }

DString TProyeccionLatLon::Retorna_Nombre() const { return Idioma_Mapas.Texto(21); }

bool TProyeccionLatLon::Grados_a_Plano(const vector3D& geo, vector3D& plano, int datum) const {
  plano = geo;
  if (metros_) {
    TElipsoide elipsoide;
    if (!Elipsoide_Datum(datum, elipsoide)) return false;
    // One factor serves both axes, so a degree of longitude keeps its equatorial length at every
    // latitude and the inverse is a plain division.
    const double k = elipsoide.a * kGradosARadianes;
    plano.x = geo.x * k;
    plano.y = geo.y * k;
  }
  return true;
}

bool TProyeccionLatLon::Plano_a_Grados(const vector3D& plano, vector3D& geo, int datum) const {
  geo = plano;
  if (metros_) {
    TElipsoide elipsoide;
    if (!Elipsoide_Datum(datum, elipsoide)) return false;
    const double k = elipsoide.a * kGradosARadianes;
    geo.x = plano.x / k;
    geo.y = plano.y / k;
  }
  return true;
}

TProyeccionVirtual* TProyeccionLatLon::Clona() const {
  TProyeccionLatLon* p = new TProyeccionLatLon;
  p->metros_ = metros_;
  p->datum_preferido_ = datum_preferido_;
  return p;
}

void TProyeccionLatLon::Anyade_Parametros(VectorP<TParamProy>& lista, int flag) {
  if (flag == 0) Anyade_Param_Logico(lista, &metros_, "Meters");
}

bool TProyeccionLatLon::Retorna_Factores_Escala(const TPuntoCoord& punto, double& kx,
                                                double& ky) const {
  // Meridians converge with the cosine: at 60 degrees, in metres mode, one plane metre eastwards
  // covers half a metre on the ground.
  const double c = std::cos(punto.y * kGradosARadianes);
  if (metros_) {
    kx = c;
    ky = 1.0;
  } else {
    kx = c * kMetrosPorGrado;
    ky = kMetrosPorGrado;
  }
  return true;
}
