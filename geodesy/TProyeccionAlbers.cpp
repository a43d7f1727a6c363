/*
 * Converts between degrees and an Albers equal-area conic plane defined by two standard parallels,
 * an origin and false offsets. Calcula derives the cone constants from those parameters and the
 * datum's ellipsoid, and Inicializa stores them for the initial datum. Both conversions get their
 * constants through Actuales, which uses the stored set or computes a temporary one for another
 * datum. The stored constants depend on the parameters, so Inicializa has to run after a parameter
 * changes, as Lee_Parametros and Clona do.
 */
#include "geodesy/TProyeccionAlbers.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Takes the sine of a latitude and the eccentricity. Near zero eccentricity the 0.5 / e term
// cannot be evaluated, so the spherical limit is used: a sine of 0.5 gives 1.
double Q(double s, double e) {
  if (e > 1e-7) {
    const double e2 = e * e;
    return (1 - e2) * (s / (1 - e2 * s * s) - (0.5 / e) * std::log((1 - e * s) / (1 + e * s)));
  }
  return 2 * s;
}

// The latitude whose q is qq (Newton's iteration); false when it does not settle.
bool Latitud_De_Q(double qq, double e, double& phi) {
  // Half of q is the sine of the latitude on a sphere, which makes a close first guess; the clamp
  // keeps rounding from pushing asin out of its domain.
  double v = qq / 2;
  if (v > 1) v = 1;
  if (v < -1) v = -1;
  phi = std::asin(v);
  const double e2 = e * e;
  for (int i = 0; i < 25; ++i) {
    if (std::fabs(phi) > 1e15) return false;
    const double s = std::sin(phi);
    const double k = e * s;
    const double w = 1 - k * k;
    // The division by the cosine breaks down at the poles, which is why Plano_a_Grados settles
    // those before calling.
    const double d = 0.5 * w * w / std::cos(phi) *
                     (qq / (1 - e2) - s / w + (0.5 / e) * std::log((1 - k) / (1 + k)));
    phi += d;
    if (!std::isfinite(phi)) return false;
    if (std::fabs(d) <= 1e-7) return true;
  }
  return false;
}

}  // namespace

bool TProyeccionAlbers::Calcula(int datum, TConstantes& c) const {
  TElipsoide elipsoide;
  if (!Elipsoide_Datum(datum, elipsoide)) return false;
  c.datum = elipsoide.indice;
  c.a = elipsoide.a;
  c.b = elipsoide.b;
  c.es = 1 - (c.b / c.a) * (c.b / c.a);
  c.e = std::sqrt(c.es);
  const double phi1 = paralelo_1 * kGradosARadianes, phi2 = paralelo_2 * kGradosARadianes;
  const double phi0 = latitud_origen * kGradosARadianes;
  const double s1 = std::sin(phi1), s2 = std::sin(phi2);
  const double m1 = std::cos(phi1) / std::sqrt(1 - (c.e * s1) * (c.e * s1));
  const double m2 = std::cos(phi2) / std::sqrt(1 - (c.e * s2) * (c.e * s2));
  const double q1 = Q(s1, c.e), q2 = Q(s2, c.e), q0 = Q(std::sin(phi0), c.e);
  // Equal parallels would give 0 / 0, so the cone constant is then the sine of that parallel: both
  // at 30 degrees give 0.5.
  if (std::fabs(phi1 - phi2) > 1e-10)
    c.n = (m1 * m1 - m2 * m2) / (q2 - q1);
  else
    c.n = s1;
  c.c = m1 * m1 + c.n * q1;
  // The cone constant is a divisor here, so the two parallels must not mirror each other across
  // the equator: 30 and -30 make it 0.
  c.rho0 = c.a * std::sqrt(c.c - c.n * q0) / c.n;
  return true;
}

bool TProyeccionAlbers::Inicializa() {
  TConstantes c;
  if (!Calcula(datum_inicial_, c)) return false;
  constantes_ = c;
  return true;
}

const TProyeccionAlbers::TConstantes* TProyeccionAlbers::Actuales(int datum,
                                                                  TConstantes& local) const {
  // The configured datum is resolved first, so that a change of it is seen.
  TElipsoide elipsoide;
  if (!Elipsoide_Datum(datum, elipsoide)) return nullptr;
  // Another datum is computed into the caller's local, so a conversion does not change the stored
  // constants; the result must not outlive that local.
  if (elipsoide.indice == constantes_.datum) return &constantes_;
  if (!Calcula(elipsoide.indice, local)) return nullptr;
  return &local;
}

bool TProyeccionAlbers::Grados_a_Plano(const vector3D& geo, vector3D& plano, int datum) const {
  TConstantes local;
  const TConstantes* c = Actuales(datum, local);
  if (!c) return false;
  const double theta = c->n * (geo.x - longitud_origen) * kGradosARadianes;
  const double rho = c->a * std::sqrt(c->c - c->n * Q(std::sin(geo.y * kGradosARadianes), c->e)) / c->n;
  plano.x = falso_este + rho * std::sin(theta);
  plano.y = falso_norte + c->rho0 - rho * std::cos(theta);
  // Catches a negative square root or a zero cone constant, which surface as non-finite values.
  return std::isfinite(plano.x) && std::isfinite(plano.y);
}

bool TProyeccionAlbers::Plano_a_Grados(const vector3D& plano, vector3D& geo, int datum) const {
  TConstantes local;
  const TConstantes* c = Actuales(datum, local);
  if (!c) return false;
  const double x = plano.x - falso_este;
  const double y = c->rho0 - (plano.y - falso_norte);
  double rho, s;
  // The forward radius has the sign of the cone constant. Giving both arguments of atan2 that sign
  // recovers the same angle for a cone opening to the south.
  if (c->n >= 0) {
    rho = std::sqrt(x * x + y * y);
    s = 1;
  } else {
    rho = -std::sqrt(x * x + y * y);
    s = -1;
  }
  const double theta = rho != 0 ? std::atan2(s * x, s * y) : 0;
  const double k = rho * c->n / c->a;
  const double qq = (c->c - k * k) / c->n;
  double phi;
  if (c->e >= 1e-10) {
    // This is q at the pole. A value within 1e-10 of it is taken as the pole itself, with the sign
    // of qq choosing north or south.
    const double limite = 1 - ((1 - c->es) / (2 * c->e)) * std::log((1 - c->e) / (1 + c->e));
    if (std::fabs(std::fabs(limite) - std::fabs(qq)) > 1e-10) {
      if (!Latitud_De_Q(qq, c->e, phi)) return false;
    } else {
      phi = qq >= 0 ? kPi / 2 : -kPi / 2;
    }
  } else {
    double v = qq / 2;
    if (v > 1) v = 1;
    if (v < -1) v = -1;
    phi = std::asin(v);
  }
  geo.x = (theta / c->n) * kRadianesAGrados + longitud_origen;
  geo.y = phi * kRadianesAGrados;
  return true;
}

void TProyeccionAlbers::Escribe_Parametros(DString& texto) const {
  for (double v : {paralelo_1, paralelo_2, latitud_origen, longitud_origen, falso_este, falso_norte}) {
    texto += v;
    texto += ",";
  }
}

bool TProyeccionAlbers::Lee_Parametros(const VectorI<DString>& campos) {
  // Field 0 is the name, so six parameters need seven fields, in the order Escribe_Parametros
  // writes them.
  if (campos.Numero() < 7) return false;
  paralelo_1 = campos[1].A_Real();
  paralelo_2 = campos[2].A_Real();
  latitud_origen = campos[3].A_Real();
  longitud_origen = campos[4].A_Real();
  falso_este = campos[5].A_Real();
  falso_norte = campos[6].A_Real();
  Inicializa();
  return true;
}

TProyeccionVirtual* TProyeccionAlbers::Clona() const {
  TProyeccionAlbers* p = new TProyeccionAlbers;
  p->longitud_origen = longitud_origen;
  p->latitud_origen = latitud_origen;
  p->falso_este = falso_este;
  p->falso_norte = falso_norte;
  p->paralelo_1 = paralelo_1;
  p->paralelo_2 = paralelo_2;
  p->datum_inicial_ = datum_inicial_;
  // The constants are rebuilt from the copied parameters and initial datum, so these must all be
  // set before this call.
  p->Inicializa();
  return p;
}
