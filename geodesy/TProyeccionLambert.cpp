/*
 * Projects longitude and latitude onto a cone and back with the Lambert conformal formulas, in a
 * one-parallel and a two-parallel form, and fills in the fixed zones built on the latter.
 * Inicializa turns the parameters into n, F and the origin radius, stored with the table index of
 * their ellipsoid. Conversions get them from Constantes_Actuales and work through t: latitude to t
 * to radius going forward, radius to t to latitude going back. The longitude of origin and the
 * false offsets are read at each conversion, but a changed latitude, parallel or k0 needs a new
 * Inicializa.
 */
#include "geodesy/TProyeccionLambert.h"

#include <cmath>

#include "geodesy/TRectCoord.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Convergence of the latitude iteration of the inverse (0.1 arc second),
// and a bound on its steps so that a point far outside the cone cannot spin.
constexpr double kToleranciaLatitud = 4.84813681109536e-7;
constexpr int kMaximoIteraciones = 100;

// phi from t' by the fixed-point iteration of the inverse; false when it
// does not settle, or (with `comprueba_cociente`) when the quotient under
// the power turns negative.
bool Latitud_De_T(double t, double e, bool comprueba_cociente, double& phi) {
  if (!std::isfinite(t)) return false;
  // Starting at 0 makes the quotient 1, so the first step yields the latitude on a sphere: t = 0.5
  // gives 90 - 2 * 26.565 = 36.87 degrees. Later steps add the effect of e, and each change is
  // about e^2 times the one before, or less.
  phi = 0;
  for (int i = 0; i < kMaximoIteraciones; ++i) {
    const double es = e * std::sin(phi);
    const double cociente = (1 - es) / (1 + es);
    if (comprueba_cociente && cociente < 0) return false;
    const double nueva = kPi / 2 - 2 * std::atan(t * std::pow(cociente, e / 2));
    const double cambio = std::fabs(nueva - phi);
    phi = nueva;
    if (!std::isfinite(phi)) return false;
    if (cambio <= kToleranciaLatitud) return true;
  }
  return false;
}

// The longitude of the inverse: atan(B / A) / n, the plain arctangent of
// the quotient; the apex itself (A = B = 0) lies on the origin meridian.
double Angulo_Inverso(double A, double B) {
  if (A == 0 && B == 0) return 0;
  // A is r cos(theta) and B is r sin(theta), so the sign of r, negative on a southern cone,
  // cancels here. The callers divide the angle by n.
  return std::atan(B / A);
}

double Campo_Real(const VectorI<DString>& campos, int i) { return campos[i].A_Real(); }

}  // namespace

// ---- TBaseLambert

bool TBaseLambert::T(double phi, double e, double& t) {
  const double tangente = std::tan(kPi / 4 - phi / 2);
  // The tangent grows without bound towards the south pole, which this limit rejects. Past the
  // north pole it turns negative (100 degrees gives tan(-5 degrees) = -0.087), and callers test
  // for that themselves. On failure t is not written.
  if (std::fabs(tangente) > 1e10) return false;
  const double es = e * std::sin(phi);
  t = tangente / std::pow((1 - es) / (1 + es), e / 2);
  return true;
}

double TBaseLambert::M(double phi, double e) {
  const double s = std::sin(phi);
  return std::cos(phi) / std::sqrt(1 - e * e * s * s);
}

double TBaseLambert::Radio(const TConstantes& c, double t) const {
  // F carries the sign of n, so radii are negative for a cone with n below 0.
  return c.a * c.F * std::pow(t, c.n);
}

// The result can point into the caller's `local`, so it must not be used after that object is
// gone.
const TBaseLambert::TConstantes* TBaseLambert::Constantes_Actuales(TConstantes& local) const {
  TElipsoide elipsoide;
  if (!Elipsoide_Datum(-1, elipsoide)) return nullptr;
  // Only the table index is compared, so edited parameters are not noticed here. A stored failure
  // for the same ellipsoid gives null without another attempt.
  if (constantes_.datum == elipsoide.indice) return constantes_.validas ? &constantes_ : nullptr;
  if (!Calcula_Constantes(elipsoide, local)) return nullptr;
  return &local;
}

bool TBaseLambert::Inicializa_Constantes() {
  // Clearing first puts the index back to -2, so when no ellipsoid is found a later conversion
  // cannot match constants from an earlier setup.
  constantes_ = TConstantes();
  TElipsoide elipsoide;
  if (!Elipsoide_Datum(-1, elipsoide)) return false;
  constantes_.datum = elipsoide.indice;
  constantes_.validas = Calcula_Constantes(elipsoide, constantes_);
  // On failure the public copies F and n keep their previous values; conversions read constantes_
  // instead.
  if (constantes_.validas) {
    F = constantes_.F;
    n = constantes_.n;
  }
  longitud_origen_rad = longitud_origen * kGradosARadianes;
  return constantes_.validas;
}

// ---- Lambert 1SP

TProyeccionLambert_1SP::TProyeccionLambert_1SP() : TProyeccionVirtual(PROY_LAMBERT_1SP) {
  longitud_origen = -77.0;
  falso_este = 250000.0;
  falso_norte = 150000.0;
}

// Calcula_Constantes obtains rho through this same override, so k0 scales the origin radius and
// the point radius alike. The inverse has to divide it out again.
double TProyeccionLambert_1SP::Radio(const TConstantes& c, double t) const {
  return c.a * c.F * std::pow(t, c.n) * k0;
}

bool TProyeccionLambert_1SP::Calcula_Constantes(const TElipsoide& elipsoide, TConstantes& c) const {
  c.a = elipsoide.a;
  c.e = elipsoide.e;
  c.datum = elipsoide.indice;
  const double phi0 = latitud_origen * kGradosARadianes;
  double t;
  if (!T(phi0, c.e, t)) return false;
  // Turns away an origin at the north pole, where t reaches 0, or past it, where t is negative.
  if (t < 1e-5) return false;
  c.n = std::sin(phi0);
  // A cone with its apex at infinity (origin on the equator) has no radius.
  if (std::fabs(c.n) < 1e-8) return false;
  // This choice of F makes the origin radius a * m / n * k0. On a sphere with the origin at 30
  // degrees and k0 = 1 that is 0.866 / 0.5 = 1.732 times a.
  c.F = M(phi0, c.e) / (c.n * std::pow(t, c.n));
  c.rho = Radio(c, t);
  return std::isfinite(c.F) && std::isfinite(c.rho);
}

bool TProyeccionLambert_1SP::Inicializa() {
  latitud_origen_rad = latitud_origen * kGradosARadianes;
  const bool ok = Inicializa_Constantes();
  if (ok) {
    m0 = M(latitud_origen_rad, constantes_.e);
    // The result of T needs no test, since Calcula_Constantes has just accepted the same angle and
    // e.
    T(latitud_origen_rad, constantes_.e, t0);
    rho0 = constantes_.rho;
  }
  return ok;
}

void TProyeccionLambert_1SP::Escribe_Parametros(DString& texto) const {
  for (double v : {latitud_origen, longitud_origen, falso_este, falso_norte, k0}) {
    texto += v;
    texto += ",";
  }
}

bool TProyeccionLambert_1SP::Lee_Parametros(const VectorI<DString>& campos) {
  // Field 0 is not read: the five values, in the order Escribe_Parametros writes them, start at
  // index 1. A short list changes nothing, whereas a failing Inicializa leaves the new values in
  // place.
  if (campos.Numero() < 6) return false;
  latitud_origen = Campo_Real(campos, 1);
  longitud_origen = Campo_Real(campos, 2);
  falso_este = Campo_Real(campos, 3);
  falso_norte = Campo_Real(campos, 4);
  k0 = Campo_Real(campos, 5);
  // Unusable parameters are reported rather than left to fail later.
  return Inicializa();
}

bool TBaseLambert::Lambert_a_Plano(const vector3D& geo, vector3D& plano) const {
  TConstantes local;
  const TConstantes* c = Constantes_Actuales(local);
  if (!c) return false;
  double t;
  // A negative t means a latitude past the north pole, and its power n would not be a real number
  // in general.
  if (!T(geo.y * kGradosARadianes, c->e, t) || t < 0) return false;
  const double r = Radio(*c, t);
  const double theta = c->n * (geo.x - longitud_origen) * kGradosARadianes;
  plano.x = falso_este + r * std::sin(theta);
  // A point at the origin has theta = 0 and r = rho, so it lands exactly on the false easting and
  // northing.
  plano.y = falso_norte + c->rho - r * std::cos(theta);
  return true;
}

bool TProyeccionLambert_1SP::Grados_a_Plano(const vector3D& geo, vector3D& plano, int) const {
  return Lambert_a_Plano(geo, plano);
}

bool TProyeccionLambert_1SP::Plano_a_Grados(const vector3D& plano, vector3D& geo, int) const {
  TConstantes local;
  const TConstantes* c = Constantes_Actuales(local);
  if (!c) return false;
  const double A = c->rho - (plano.y - falso_norte);
  const double B = plano.x - falso_este;
  double r = std::sqrt(A * A + B * B);
  // F is negative when n is, so r must take the same sign to keep the base of the power below
  // positive.
  if (c->n < 0) r = -r;
  if (std::fabs(c->a * c->F) < 1e-6) return false;
  const double t = std::pow(r / (c->a * k0 * c->F), 1 / c->n);
  double phi;
  if (!Latitud_De_T(t, c->e, true, phi)) return false;
  const double lambda = Angulo_Inverso(A, B) / c->n + longitud_origen * kGradosARadianes;
  geo.x = lambda * kRadianesAGrados;
  geo.y = phi * kRadianesAGrados;
  return true;
}

TProyeccionVirtual* TProyeccionLambert_1SP::Clona() const {
  TProyeccionLambert_1SP* p = new TProyeccionLambert_1SP;
  p->latitud_origen = latitud_origen;
  p->longitud_origen = longitud_origen;
  p->falso_este = falso_este;
  p->falso_norte = falso_norte;
  p->k0 = k0;
  // The constants are not copied but computed for the datum configured at the time of cloning.
  p->Inicializa();
  return p;
}

// ---- Lambert 2SP

TProyeccionLambert_2SP::TProyeccionLambert_2SP() : TProyeccionVirtual(PROY_LAMBERT_2SP) {}

bool TProyeccionLambert_2SP::Calcula_Constantes(const TElipsoide& elipsoide, TConstantes& c) const {
  c.a = elipsoide.a;
  c.e = elipsoide.e;
  c.datum = elipsoide.indice;
  const double phi1 = paralelo_1 * kGradosARadianes;
  const double phi2 = paralelo_2 * kGradosARadianes;
  const double phiF = latitud_falso_origen * kGradosARadianes;
  const double m1v = M(phi1, c.e), m2v = M(phi2, c.e);
  double t1v, t2v;
  if (!T(phi1, c.e, t1v) || !T(phi2, c.e, t2v)) return false;
  // A parallel past a pole gives a negative m or t, whose logarithm below would be NaN.
  if (m1v < 0 || m2v < 0 || t1v < 0 || t2v < 0) return false;
  // Equal parallels make a tangent cone: n = sin phi1 (the ratio of
  // logarithms is 0 / 0 there).
  if (std::fabs(phi1 - phi2) <= 1e-10)
    c.n = std::sin(phi1);
  else
    c.n = (std::log(m1v) - std::log(m2v)) / (std::log(t1v) - std::log(t2v));
  // Parallels such as -20 and 20 have equal m and give n = 0, which is a cylinder and not a cone.
  // Parallels 10 and 20 on a sphere give 0.0469 / 0.1810 = 0.259, between their sines 0.174 and
  // 0.342.
  if (!std::isfinite(c.n) || std::fabs(c.n) < 1e-8) return false;
  c.F = m1v / (c.n * std::pow(t1v, c.n));
  if (!std::isfinite(c.F) || std::fabs(c.F) < 1e-9) return false;
  double tFv;
  if (!T(phiF, c.e, tFv)) return false;
  // The false origin enters only through this radius. If it lies past the pole, the power of a
  // negative t with a fractional n is NaN and the check below refuses it.
  c.rho = Radio(c, tFv);
  return std::isfinite(c.rho);
}

bool TProyeccionLambert_2SP::Inicializa() {
  paralelo_1_rad = paralelo_1 * kGradosARadianes;
  paralelo_2_rad = paralelo_2 * kGradosARadianes;
  latitud_falso_origen_rad = latitud_falso_origen * kGradosARadianes;
  const bool ok = Inicializa_Constantes();
  // These public copies are refreshed only on success. T has already accepted the three angles
  // inside Calcula_Constantes.
  if (ok) {
    const double e = constantes_.e;
    m1 = M(paralelo_1_rad, e);
    m2 = M(paralelo_2_rad, e);
    T(paralelo_1_rad, e, t1);
    T(paralelo_2_rad, e, t2);
    T(latitud_falso_origen_rad, e, tF);
    rhoF = constantes_.rho;
  }
  return ok;
}

void TProyeccionLambert_2SP::Escribe_Parametros(DString& texto) const {
  for (double v : {paralelo_1, paralelo_2, latitud_falso_origen, longitud_origen, falso_este,
                   falso_norte}) {
    texto += v;
    texto += ",";
  }
}

bool TProyeccionLambert_2SP::Lee_Parametros(const VectorI<DString>& campos) {
  if (campos.Numero() < 7) return false;
  paralelo_1 = Campo_Real(campos, 1);
  paralelo_2 = Campo_Real(campos, 2);
  latitud_falso_origen = Campo_Real(campos, 3);
  longitud_origen = Campo_Real(campos, 4);
  falso_este = Campo_Real(campos, 5);
  falso_norte = Campo_Real(campos, 6);
  return Inicializa();
}

bool TProyeccionLambert_2SP::Lee_Parametros_MAP(const VectorI<DString>& campos) {
  if (campos.Numero() < 8) return false;
  longitud_origen = Campo_Real(campos, 2);
  falso_este = Campo_Real(campos, 4);
  falso_norte = Campo_Real(campos, 5);
  paralelo_1 = Campo_Real(campos, 6);
  paralelo_2 = Campo_Real(campos, 7);
  // The record supplies no latitude used here, so the middle of the parallels serves: 10 and 20
  // give 15.
  latitud_falso_origen = (paralelo_1 + paralelo_2) / 2;
  return Inicializa();
}

bool TProyeccionLambert_2SP::Grados_a_Plano(const vector3D& geo, vector3D& plano, int) const {
  return Lambert_a_Plano(geo, plano);
}

bool TProyeccionLambert_2SP::Plano_a_Grados(const vector3D& plano, vector3D& geo, int) const {
  TConstantes local;
  const TConstantes* c = Constantes_Actuales(local);
  if (!c) return false;
  // 1 / n is the exponent below, so this limit is stricter than the 1e-8 of Calcula_Constantes.
  if (std::fabs(c->n) < 1e-5) return false;
  // Hook for derived classes: the adjusted northing must be in place before the false northing is
  // taken off.
  const double norte = Ajusta_Norte(plano.y);
  const double A = c->rho - (norte - falso_norte);
  const double B = plano.x - falso_este;
  double r = std::sqrt(A * A + B * B);
  if (c->n < 0) r = -r;
  if (std::fabs(c->a * c->F) < 0.0001) return false;
  const double t = std::pow(r / (c->a * c->F), 1 / c->n);
  double phi;
  if (!Latitud_De_T(t, c->e, false, phi)) return false;
  const double lambda = Angulo_Inverso(A, B) / c->n + longitud_origen * kGradosARadianes;
  geo.x = lambda * kRadianesAGrados;
  geo.y = phi * kRadianesAGrados;
  geo.z = plano.z;
  return true;
}

bool TProyeccionLambert_2SP::Lee_Parametros_Barras(const DString& texto) {
  Vector<DString> campos(6, 6);
  // With fewer than six fields the object stays as it was, because values are assigned only after
  // all of them are parsed.
  if (texto.Separa("|", campos) < 6) return false;
  double v[6];
  for (int i = 0; i < 6; ++i) {
    DString campo = campos[i];
    const int barra = campo.Busca_Caracter('/');
    if (barra >= 0) campo = campo.Subcadena(0, barra);
    v[i] = campo.A_Real();
  }
  paralelo_1 = v[0];
  paralelo_2 = v[1];
  // Longitude comes before latitude in this format, the reverse of Lee_Parametros.
  longitud_origen = v[2];
  latitud_falso_origen = v[3];
  falso_este = v[4];
  falso_norte = v[5];
  return Inicializa();
}

// Copies parameters only, not the derived constants, so the caller must run Inicializa afterwards,
// as the clone methods do.
void TProyeccionLambert_2SP::Copia_Parametros(const TProyeccionLambert_2SP& otro) {
  paralelo_1 = otro.paralelo_1;
  paralelo_2 = otro.paralelo_2;
  latitud_falso_origen = otro.latitud_falso_origen;
  longitud_origen = otro.longitud_origen;
  falso_este = otro.falso_este;
  falso_norte = otro.falso_norte;
}

TProyeccionVirtual* TProyeccionLambert_2SP::Clona() const {
  // Builds a plain 2SP, so a derived class needs its own Clona to keep its type, as the zones
  // have.
  TProyeccionLambert_2SP* p = new TProyeccionLambert_2SP;
  p->Copia_Parametros(*this);
  p->Inicializa();
  return p;
}

void TProyeccionLambert_2SP::Retorna_Area_Valida(TRectCoord& rectangulo) const {
  const double medio = (paralelo_1 + paralelo_2) / 2;
  // Parallels 45.9 and 47.7 have their middle at 46.8, which gives 1.8 to 91.8, cut to 1.8 to 90.
  double minimo = medio - 45, maximo = medio + 45;
  if (minimo < -90) minimo = -90;
  if (maximo > 90) maximo = 90;
  rectangulo.Limita_Latitudes(minimo, maximo);
}

void TProyeccionLambert_2SP::Fija_Zona(double p1, double p2, double lat0, double lon0, double fe,
                                       double fn) {
  paralelo_1 = p1;
  paralelo_2 = p2;
  latitud_falso_origen = lat0;
  longitud_origen = lon0;
  falso_este = fe;
  falso_norte = fn;
  datum_preferido_ = Indice_Datum_Por_Nombre("NTF France");
  // Runs inside the zone constructors, where the call resolves to the 2SP version; a zone class
  // that overrides Inicializa further down would not be reached from here.
  Inicializa();
}

// ---- fixed zones

namespace {
// Degrees east of Greenwich, so the French zones take longitudes counted from Greenwich and not
// from Paris.
constexpr double kMeridianoParis = 2.337229166666667;
constexpr double kParaleloII_1 = 45.898918888888886;
constexpr double kParaleloII_2 = 47.696014444444444;
}  // namespace

TProyeccionLambert_I::TProyeccionLambert_I() : TProyeccionLambert_Zona(PROY_LAMBERT_I, "France Lambert I") {
  // The cone cuts the ellipsoid at the two parallels, so the scale is 1 on them and slightly below
  // 1 at 49.5 between them. That takes the place of a separate scale factor.
  Fija_Zona(48.59852277777778, 50.39591166666666, 49.5, kMeridianoParis, 600000.0, 1200000.0);
}

TProyeccionLambert_II::TProyeccionLambert_II()
    : TProyeccionLambert_II(PROY_LAMBERT_II, "France Lambert II") {}

// Lets a derived zone reuse these values under its own type id and name.
TProyeccionLambert_II::TProyeccionLambert_II(int32_t tipo, const char* nombre)
    : TProyeccionLambert_Zona(tipo, nombre) {
  Fija_Zona(kParaleloII_1, kParaleloII_2, 46.8, kMeridianoParis, 600000.0, 2200000.0);
}

// The hexadecimal escape ends at the t; a following letter from a to f would be taken as part of
// it.
TProyeccionLambert_II_etendu::TProyeccionLambert_II_etendu()
    : TProyeccionLambert_II(PROY_LAMBERT_II_ETENDU, "France Lambert II \xE9tendu") {
  // The stored constants do not depend on the false northing, so no new Inicializa is needed after
  // this.
  falso_norte = 2200000.0;
}

TProyeccionLambert_III::TProyeccionLambert_III()
    : TProyeccionLambert_Zona(PROY_LAMBERT_III, "France Lambert III") {
  Fija_Zona(43.19929138888889, 44.99609388888889, 44.1, kMeridianoParis, 600000.0, 3200000.0);
}

TProyeccionLambert_IV::TProyeccionLambert_IV()
    : TProyeccionLambert_Zona(PROY_LAMBERT_IV, "France Lambert IV") {
  Fija_Zona(41.56038777777778, 42.76766333333333, 42.165, kMeridianoParis, 234.358, 4185861.369);
}

TProyeccionLambert_Alps::TProyeccionLambert_Alps()
    : TProyeccionLambert_Zona(PROY_LAMBERT_ALPS, "Lambert ALPS") {
  // Same parallels and origin latitude as zone II, hence the same cone; only the central meridian
  // and false easting differ.
  Fija_Zona(kParaleloII_1, kParaleloII_2, 46.8, 12.0, 1000000.0, 2200000.0);
}
