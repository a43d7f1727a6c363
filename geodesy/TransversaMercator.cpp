/*
 * Converts positions between geographic degrees and transverse Mercator metres by truncated
 * series, and works out UTM zone numbers and band letters. Grados_a_UTM brings the point to the
 * output datum first, then settles the zone, derives the projection parameters from it and
 * projects with TM_Directa. TM_a_Grados runs the other way: parameters from the stored zone,
 * TM_Inversa in the point's own datum, datum change last. Both directions rest on the meridian arc
 * series, which the inverse undoes through Mu_Desde_Arco and Latitud_Pie. Overloads taking a datum
 * number look it up in Lista_Datums and forward to the TDatum version.
 */
#include "geodesy/TransversaMercator.h"

#include <cmath>

#include "base/core/DString.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoGrados.h"

namespace {

constexpr double kRadianes = 0.017453292519943295;
constexpr double kGrados = 57.29577951308232;

// The first coefficient of the meridian arc series.
double Coeficiente_Arco(double e2) { return 1 - e2 / 4 - 3 * e2 * e2 / 64 - 5 * e2 * e2 * e2 / 256; }

// The meridian arc from the sines of 2, 4 and 6 phi.
double Arco_Meridiano_Senos(double phi, double s2, double s4, double s6, const TDatum& d) {
  // The series stops at the cube of e2, as Coeficiente_Arco does. Mu_Desde_Arco divides by that
  // same coefficient, so a change of order must reach both.
  const double e2 = d.e2, e4 = e2 * e2, e6 = e4 * e2;
  return d.a * (Coeficiente_Arco(e2) * phi - (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * s2 +
                (15 * e4 / 256 + 45 * e6 / 1024) * s4 - (35 * e6 / 3072) * s6);
}

// The sines of 2, 4, 6 and 8 x from those of x and 2x by the angle-sum
// identities: one sine and cosine for the whole series.
struct TSenosMultiples {
  double s2, s4, s6, s8;
  TSenosMultiples(double seno_2x, double coseno_2x) : s2(seno_2x) {
    // The cosine of 4x is 1 - 2 sin²(2x); s6 is then sin(4x + 2x) and s8 the double angle of 4x.
    // Both read s4, so it is set first.
    const double c4 = 1 - 2 * s2 * s2;
    s4 = 2 * s2 * coseno_2x;
    s6 = s4 * coseno_2x + c4 * s2;
    s8 = 2 * s4 * c4;
  }
};

// The arc to the origin latitude; none on the equator, where UTM has its origin.
double Arco_Origen(const TParamTM& p, const TDatum& d) {
  return p.latitud_origen == 0 ? 0.0 : Arco_Meridiano(p.latitud_origen * kRadianes, d);
}

}  // namespace

double Arco_Meridiano(double phi, const TDatum& d) {
  return Arco_Meridiano_Senos(phi, std::sin(2 * phi), std::sin(4 * phi), std::sin(6 * phi), d);
}

double Arco_Meridiano(double phi, int datum) { return Arco_Meridiano(phi, Lista_Datums.Retorna_Datum(datum)); }

// N equals d.a on the equator and grows towards the poles. A negative radicand returns false and
// leaves N as it was.
bool Radio_Primer_Vertical(double phi, double& N, const TDatum& d) {
  const double s = std::sin(phi);
  const double w = 1 - d.e2 * s * s;
  if (w < 0) return false;
  N = d.a / std::sqrt(w);
  return true;
}

bool Radio_Primer_Vertical(double phi, double& N, int datum) {
  return Radio_Primer_Vertical(phi, N, Lista_Datums.Retorna_Datum(datum));
}

// Dividing out the linear coefficient gives an angle in radians proportional to the arc. The sine
// terms vanish at the equator and the poles, so there it equals the latitude; in between,
// Latitud_Pie adds the difference back.
double Mu_Desde_Arco(double M, const TDatum& d) { return M / (d.a * Coeficiente_Arco(d.e2)); }

double Mu_Desde_Arco(double M, int datum) { return Mu_Desde_Arco(M, Lista_Datums.Retorna_Datum(datum)); }

double Latitud_Pie(double mu, const TDatum& d) {
  const double e1 = d.e1, e12 = e1 * e1, e13 = e12 * e1, e14 = e13 * e1;
  const TSenosMultiples senos(std::sin(2 * mu), std::cos(2 * mu));
  return mu + (3 * e1 / 2 - 27 * e13 / 32) * senos.s2 + (21 * e12 / 16 - 55 * e14 / 32) * senos.s4 +
         (151 * e13 / 96) * senos.s6 + (1097 * e14 / 512) * senos.s8;
}

double Latitud_Pie(double mu, int datum) { return Latitud_Pie(mu, Lista_Datums.Retorna_Datum(datum)); }

// geo carries longitude in x and latitude in y, in degrees. A false return leaves plano untouched.
bool TM_Directa(const vector2D& geo, vector2D& plano, const TDatum& d, const TParamTM& p) {
  const double phi = geo.y * kRadianes;
  const double L = (geo.x - p.meridiano_central) * kRadianes;
  const double sf = std::sin(phi), cf = std::cos(phi);
  const double w = 1 - d.e2 * sf * sf;
  if (w < 0) return false;
  const double N = d.a / std::sqrt(w);
  const double tf = sf / cf;
  // The cosine of 2 phi is cf² - sf² in factored form, so the arc needs no further trigonometric
  // calls.
  const TSenosMultiples senos(2 * sf * cf, (cf - sf) * (cf + sf));
  const double A = L * cf, T = tf * tf;
  const double ep2 = d.e2 / (1 - d.e2);
  const double C = ep2 * cf * cf;
  const double A2 = A * A, A3 = A2 * A, A4 = A3 * A, A5 = A4 * A, A6 = A5 * A;
  const double k0 = p.escala;
  // Odd powers of A build the easting and even ones the northing. On the central meridian A is 0,
  // which leaves x at falso_este and y at the scaled arc plus falso_norte.
  plano.x = k0 * N * (A + (1 - T + C) * A3 / 6 + (5 - 18 * T + T * T + 72 * C - 58 * ep2) * A5 / 120) + p.falso_este;
  plano.y = k0 * (Arco_Meridiano_Senos(phi, senos.s2, senos.s4, senos.s6, d) - Arco_Origen(p, d) +
                  N * tf *
                      (A2 / 2 + (5 - T + 9 * C + 4 * C * C) * A4 / 24 +
                       (61 - 58 * T + T * T + 600 * C - 330 * ep2) * A6 / 720)) +
            p.falso_norte;
  return true;
}

bool TM_Directa(const vector2D& geo, vector2D& plano, int datum, const TParamTM& p) {
  return TM_Directa(geo, plano, Lista_Datums.Retorna_Datum(datum), p);
}

bool TM_Inversa(const vector2D& plano, vector2D& geo, const TDatum& d, const TParamTM& p) {
  const double k0 = p.escala;
  // The forward step scales the difference of the two arcs, so false northing and scale are undone
  // before the origin arc is added.
  const double M = Arco_Origen(p, d) + (plano.y - p.falso_norte) / k0;
  // phi1 is the latitude on the central meridian with this arc; the terms in D below correct it
  // for the distance from that meridian.
  const double phi1 = Latitud_Pie(Mu_Desde_Arco(M, d), d);
  const double s1 = std::sin(phi1), c1 = std::cos(phi1), t1 = s1 / c1;
  const double w = 1 - d.e2 * s1 * s1;
  if (w < 0) return false;
  const double raiz = std::sqrt(w);
  const double N1 = d.a / raiz;
  const double ep2 = d.e2 / (1 - d.e2);
  const double D = (plano.x - p.falso_este) / (N1 * k0);
  const double T1 = t1 * t1, C1 = ep2 * c1 * c1;
  const double R1 = d.a * (1 - d.e2) / (w * raiz);
  const double D2 = D * D, D3 = D2 * D, D4 = D3 * D, D5 = D4 * D, D6 = D5 * D;
  const double lon = (D - (1 + 2 * T1 + C1) * D3 / 6 +
                      (5 - 2 * C1 + 28 * T1 - 3 * C1 * C1 + 8 * ep2 + 24 * T1 * T1) * D5 / 120) /
                     c1;
  const double lat = phi1 - (N1 * t1 / R1) * (D2 / 2 - (5 + 3 * T1 + 10 * C1 - 4 * C1 * C1 - 9 * ep2) * D4 / 24 +
                                              (61 + 90 * T1 + 298 * C1 + 45 * T1 * T1 - 252 * ep2 - 3 * C1 * C1) *
                                                  D6 / 720);
  geo.x = p.meridiano_central + lon * kGrados;
  geo.y = lat * kGrados;
  return true;
}

bool TM_Inversa(const vector2D& plano, vector2D& geo, int datum, const TParamTM& p) {
  return TM_Inversa(plano, geo, Lista_Datums.Retorna_Datum(datum), p);
}

void Parametros_Zona_UTM(TParamTM& p, const TZonaUTM& zona) {
  // Zones are 6 degrees wide: zone 31 gives 186 - 183 = 3 degrees east, zone 30 gives -3.
  p.meridiano_central = 6.0 * zona.numero - 183;
  p.latitud_origen = 0;
  p.falso_norte = Falso_Norte_Zona(zona);
  p.falso_este = 500000;
  p.escala = 0.9996;
}

int Zona_Por_Longitud(double longitud) {
  // NaN would slip through both limits below, and its conversion to int is undefined.
  if (std::isnan(longitud)) return 31;
  if (longitud > 180) longitud = 180;
  if (longitud < -180) longitud = -180;
  int n = static_cast<int>(longitud * 0.16666666666666666);
  // The cast truncates towards zero, so -3.7 and 2.5 both give 0; this step separates them into
  // zones 30 and 31.
  if (longitud < 0) n -= 1;
  n += 31;
  // +180 and -180 belong to the zones at the ends, 60 and 1.
  if (n > 60) n = 60;
  if (n < 1) n = 1;
  return n;
}

bool Grados_a_UTM(const TPuntoGrados& punto, TPuntoUTM& salida, int datum_punto, int datum_salida, DString& error,
                  const TZonaUTM* zona) {
  // Numbers are resolved before they are compared, so the datum change is skipped when both
  // resolve to the same datum.
  const int dp = Lista_Datums.Resuelve(datum_punto), ds = Lista_Datums.Resuelve(datum_salida);
  TPuntoGrados copia = punto;
  if (dp != ds && !Transforma_Grados_Datum(copia, dp, ds, error)) return false;
  salida.altitud = static_cast<float>(copia.altitud);
  auto pon_zona = [&]() {
    if (zona) {
      salida.zona = *zona;
    } else {
      salida.zona.numero = static_cast<int8_t>(Zona_Por_Longitud(copia.x));
      Letra_Por_Latitud(salida.zona, copia.y);
    }
  };
  // The central meridian and false northing depend on the zone, so it must be set before
  // Parametros_Zona_UTM. Without a zone from the caller it follows the converted coordinates in
  // copia, not the original ones.
  pon_zona();
  TParamTM p;
  Parametros_Zona_UTM(p, salida.zona);
  if (!TM_Directa(copia, salida, ds, p)) return false;
  pon_zona();
  return true;
}

bool TM_a_Grados(const TPuntoUTM& punto, TPuntoGrados& salida, int datum_punto, int datum_salida, DString& error) {
  const int dp = Lista_Datums.Resuelve(datum_punto), ds = Lista_Datums.Resuelve(datum_salida);
  // The limit is measured from the band's false northing, so that southern
  // points near the equator (northings close to 10 000 000) convert.
  if (!(std::fabs(punto.y - Falso_Norte_Zona(punto.zona)) <= TPuntoUTM::kNorteMaximo)) {
    // The negated comparison also brings a NaN northing here.
    error = "utm.y superior a 9886785";
    return false;
  }
  salida.altitud = punto.altitud;
  TParamTM p;
  Parametros_Zona_UTM(p, punto.zona);
  if (!TM_Inversa(punto, salida, dp, p)) {
    error = "error in TM_a_Grados";
    return false;
  }
  if (dp != ds) return Transforma_Grados_Datum(salida, dp, ds, error);
  return true;
}

// A NaN latitude meets none of the conditions, so the letter stays as it was.
void Letra_Por_Latitud(TZonaUTM& zona, double latitud) {
  if (latitud > 84) {
    zona.letra = 'Z';
  } else if (latitud > 72) {
    zona.letra = 'X';
  } else if (latitud >= -80) {
    // 8-degree bands from C (-80, -72] up to W (64, 72], the upper limit
    // included; -80 itself is in C.
    static const char kBandas[] = "CDEFGHJKLMNPQRSTUVW";
    // For 41.5, 121.5 / 8 is 15.19, rounded up to 16, less 1 gives index 15, 'T'.
    int i = static_cast<int>(std::ceil((latitud + 80) / 8)) - 1;
    if (i < 0) i = 0;
    if (i > 18) i = 18;
    zona.letra = kBandas[i];
  } else if (latitud < -80) {
    zona.letra = 'A';
  }
}

void Letra_Por_Norte(TZonaUTM& zona, double y, bool norte_hemisferio) {
  // Northings of the band limits, from 8 degrees upwards.
  static const double kLimites[] = {884308, 1768957, 2654263, 3540490, 4427834,
                                    5316405, 6206218, 7097190, 7989151, 8881849};
  if (norte_hemisferio) {
    static const char kNorte[] = "NPQRSTUVW";
    if (y > 9328381) {
      zona.letra = 'Z';
    } else if (y > 7989151) {
      zona.letra = 'X';
    } else if (y > 0) {
      // The index counts the limits lying below y: 4 595 000 exceeds five of them, giving index 5,
      // 'T'.
      int i = 0;
      while (i < 8 && y > kLimites[i]) ++i;
      zona.letra = kNorte[i];
    }
    return;
  }
  if (y < 0) {
    zona.letra = 'T';
    return;
  }
  // Southern northings fall from 10 000 000 at the equator, so d is the distance from it and the
  // same limits serve, with the letters running southwards.
  const double d = 10000000 - y;
  static const char kSur[] = "MLKJHGFEDC";
  if (d > 8881849) {
    zona.letra = 'A';
  } else if (d >= 0 && d < 8881849) {
    // A northing of 5 000 000 gives d = 5 000 000, past five limits, hence 'G'.
    int i = 0;
    while (i < 9 && d >= kLimites[i]) ++i;
    zona.letra = kSur[i];
  }
}
