/*
 * Converts between longitude and latitude in degrees and polyconic plane coordinates, with closed
 * formulas forward and a Newton iteration back. Both directions take the sphere's radius from the
 * datum's ellipsoid and fail when none is found. They work from the origin longitude in degrees;
 * the parameter readers and Clona call Inicializa to keep its radian copy in step.
 */
#include "geodesy/TProyeccionPolyconic.h"

#include <cmath>

#include "geodesy/TRectCoord.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

void TProyeccionPolyconic::Escribe_Parametros(DString& texto) const {
  texto += longitud_origen;
  texto += ",";
}

bool TProyeccionPolyconic::Lee_Parametros(const VectorI<DString>& campos) {
  if (campos.Numero() < 2) return false;
  longitud_origen = campos[1].A_Real();
  Inicializa();
  return true;
}

// The origin is campos[2] here, not campos[1] as in Lee_Parametros; the field before it is
// skipped.
bool TProyeccionPolyconic::Lee_Parametros_MAP(const VectorI<DString>& campos) {
  if (campos.Numero() < 3) return false;
  longitud_origen = campos[2].A_Real();
  Inicializa();
  return true;
}

bool TProyeccionPolyconic::Inicializa() {
  longitud_origen_rad = longitud_origen * kGradosARadianes;
  return true;
}

bool TProyeccionPolyconic::Grados_a_Plano(const vector3D& geo, vector3D& plano, int datum) const {
  TElipsoide elipsoide;
  if (!Elipsoide_Datum(datum, elipsoide)) return false;
  const double phi = geo.y * kGradosARadianes;
  const double dl = (geo.x - longitud_origen) * kGradosARadianes;
  vector3D r(0, 0, 0);
  // The cotangent has no finite value at latitude 0, so the equator uses the limit of the
  // formulas: x is the plain longitude difference.
  if (std::fabs(phi) <= 1e-10) {
    r.x = dl;
    r.y = kPi;
  } else {
    const double cot = 1 / std::tan(phi);
    const double E = dl * std::sin(phi);
    r.x = cot * std::sin(E);
    r.y = phi + kPi + cot * (1 - std::cos(E));
  }
  Escala_Vector3D(r, elipsoide.a);
  plano.x = r.x;
  plano.y = r.y;
  return true;
}

bool TProyeccionPolyconic::Plano_a_Grados(const vector3D& plano, vector3D& geo, int datum) const {
  TElipsoide elipsoide;
  if (!Elipsoide_Datum(datum, elipsoide)) return false;
  const double x = plano.x / elipsoide.a;
  const double A = plano.y / elipsoide.a - kPi;
  double phi, lambda;
  if (std::fabs(A) <= 1e-10) {
    phi = 0;
    lambda = x;
  } else {
    const double B = x * x + A * A;
    // The start value A is already exact on the origin meridian: x = 0 gives B = A * A, the first
    // correction is 0 and the loop ends at once.
    phi = A;
    bool fin = false;
    for (int i = 0; i < 10 && !fin; ++i) {
      const double t = std::tan(phi);
      const double d = (A * (phi * t + 1) - phi - 0.5 * (phi * phi + B) * t) / ((phi - A) / t - 1);
      phi -= d;
      fin = std::fabs(d) <= 1e-10;
    }
    if (!fin) return false;
    // Inverts x = cot(phi) * sin(E) with E = dl * sin(phi); asin limits E to 90 degrees either
    // side.
    lambda = std::asin(x * std::tan(phi)) / std::sin(phi);
    // A point outside the projected sphere has no longitude.
    if (!std::isfinite(lambda)) return false;
  }
  geo.x = lambda * kRadianesAGrados + longitud_origen;
  geo.y = phi * kRadianesAGrados;
  return true;
}

TProyeccionVirtual* TProyeccionPolyconic::Clona() const {
  TProyeccionPolyconic* p = new TProyeccionPolyconic;
  p->longitud_origen = longitud_origen;
  p->Inicializa();
  return p;
}

void TProyeccionPolyconic::Anyade_Parametros(VectorP<TParamProy>& lista, int) {
  Anyade_Param_Real_Opcion(lista, &longitud_origen, "Lon Origin", 0);
}

void TProyeccionPolyconic::Retorna_Area_Valida(TRectCoord& rectangulo) const {
  rectangulo.Limita_Longitudes(longitud_origen - 90.5, longitud_origen + 90.5);
}
