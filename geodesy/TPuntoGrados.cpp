#include "geodesy/TPuntoGrados.h"

#include <cmath>

#include "base/ficheros/TFicheroJVQ.h"
#include "geodesy/TListaDatums.h"

namespace {

constexpr double kRadianes = 0.017453292519943295;
constexpr double kGrados = 57.29577951308232;
constexpr double kRadioEsfera = 6371000.0;
constexpr double kMetrosPorGrado = 111194.92664455874;

// The terms of Bowring's short-line formula shared by the distance and the
// azimuth: X and Y of the chord on the auxiliary sphere.
struct TBowring {
  double fm, eta2, V2, X, Y;
};

TBowring Terminos_Bowring(double fa, double fb, double dl, double ep2) {
  TBowring r;
  r.fm = (fa + fb) / 2;
  const double cm = std::cos(r.fm);
  r.eta2 = ep2 * cm * cm;
  r.V2 = 1 + r.eta2;
  const double df = fb - fa;
  const double tm = std::tan(r.fm);
  const double t2 = tm * tm;
  const double A = std::cos(dl / 2) * std::sin(df / (2 * r.V2));
  const double B = cm * std::sin(dl / 2);
  const double A2 = A * A, B2 = B * B;
  r.X = A * (1 + (r.V2 - (5 - 4 * r.V2) * t2) * A2 * r.eta2 / 2 - B2 * r.eta2 / 3);
  r.Y = B * (1 + ((2 * r.V2 + 7) * t2 + 1) * A2 * r.eta2 / 6);
  return r;
}

// Degrees east from longitude `desde` to `hasta` the short way round, in
// [-180, 180]: a pair on both sides of the 180th meridian is close.
double Diferencia_Longitud(double desde, double hasta) {
  double d = std::remainder(hasta - desde, 360.0);
  return std::isnan(d) ? hasta - desde : d;
}

}  // namespace

void TPuntoGrados::Lee(TFicheroJVQ& f) { f >> x >> y >> altitud; }

void TPuntoGrados::Guarda(TFicheroJVQ& f) const { f << x << y << altitud; }

bool TPuntoGrados::Es_Valido() const {
  if (std::fabs(x) > 182 || std::fabs(y) > 92) return false;
  if (std::fabs(x) < 1e-6 && std::fabs(y) < 1e-6) return false;
  return true;
}

double TPuntoGrados::Distancia(const TPuntoGrados& a, const TPuntoGrados& b, int metodo) {
  if (metodo == 1) metodo = 2;
  switch (metodo) {
    case 2: {
      // Haversine form: keeps its precision for steps of millimetres.
      const double fa = a.y * kRadianes, fb = b.y * kRadianes;
      const double sf = std::sin((fb - fa) / 2), sl = std::sin(Diferencia_Longitud(a.x, b.x) * kRadianes / 2);
      double h = sf * sf + std::cos(fa) * std::cos(fb) * sl * sl;
      if (h > 1) h = 1;
      return 2 * kRadioEsfera * std::asin(std::sqrt(h));
    }
    case 3: {
      const TDatum& d = Lista_Datums.Retorna_Datum(0);
      const TBowring t =
          Terminos_Bowring(a.y * kRadianes, b.y * kRadianes, Diferencia_Longitud(a.x, b.x) * kRadianes, d.ep2);
      const double S = std::sqrt(t.X * t.X + t.Y * t.Y);
      if (S >= 1) return 0;
      return 2 * d.c * std::atan(S / std::sqrt(1 - S * S)) / std::sqrt(t.V2);
    }
    case 4: {
      const double dx = Diferencia_Longitud(a.x, b.x) * std::cos(a.y * kRadianes), dy = a.y - b.y;
      return std::sqrt(dx * dx + dy * dy) * kMetrosPorGrado;
    }
    case 5:
      return (0.7 * std::fabs(Diferencia_Longitud(a.x, b.x)) + std::fabs(a.y - b.y)) * kMetrosPorGrado;
    default:
      return 0;
  }
}

double TPuntoGrados::Azimut(const TPuntoGrados& a, const TPuntoGrados& b) {
  const TDatum& d = Lista_Datums.Retorna_Datum(-1);
  // Longitudes counted positive westward; the difference the short way round.
  const double fa = a.y * kRadianes, fb = b.y * kRadianes;
  const double dl = -Diferencia_Longitud(a.x, b.x) * kRadianes, df = fb - fa;
  const TBowring t = Terminos_Bowring(fa, fb, dl, d.ep2);
  const double sm = std::sin(t.fm);
  const double S2 = t.X * t.X + t.Y * t.Y;
  if (1 - d.e2 * sm * sm < 0 || 1 - S2 < 0) return -1;
  // Half the convergence of the meridians; the longitude difference is
  // scaled by the same factor sqrt(V2) that divides the result, so that
  // the two cancel to first order as they must.
  const double V = std::sqrt(t.V2);
  const double delta = std::atan(sm / std::cos(df / 2) * std::tan(V * dl / 2));
  const double alfa = std::atan(t.Y / (t.X + 1e-13));
  double az = (alfa - delta / V) * kGrados;
  const bool este = dl < 0, oeste = dl > 0;
  if (az < 0 && este)
    az = -az;
  else if (az > 0 && este)
    az = 180 - az;
  else if (az > 0 && oeste)
    az = 360 - az;
  else if (az < 0 && oeste)
    az = 180 - az;
  if (az == 0) {
    if (t.X > 0)
      az = 360;
    else if (t.X < 0)
      az = 180;
  }
  return az * kRadianes;
}
