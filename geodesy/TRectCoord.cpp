/*
 * Keeps boxes that enclose positions, and measures, moves, clamps and tests them. A TRectCoord
 * holds two corners, geographic or UTM, and a point being added is first turned into the first
 * corner's kind so that both are compared in one system. Widths and centres are taken in the UTM
 * plane while the corner zones are at most 2 apart, and in degrees otherwise. TRectFloat works in
 * degrees alone with plain minima and maxima. Projections go through all four corners, since two
 * opposite ones need not give the extremes in the other system.
 */
#include "geodesy/TRectCoord.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "graphics/values/TRectIG.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TProyeccionVirtual.h"
#include "geodesy/TPuntoGrados.h"
#include "geodesy/TransversaMercator.h"

namespace {

constexpr double kRadianes = 0.017453292519943295;
constexpr double kGrados = 57.29577951308232;
// Radians per metre on a 6300 km sphere.
constexpr double kRadianesPorMetro = 1.5873015873015874e-7;

// The geographic coordinate of a point (no conversion).
TCoordenada Geografica(double x, double y, float altitud = 0) {
  TCoordenada c;
  c.x = x;
  c.y = y;
  c.altitud = altitud;
  return c;
}

// Width in metres of a span of longitude between two latitudes.
double Ancho_Geografico(double lon1, double lat1, double lon2, double lat2) {
  // The smaller absolute latitude, or the equator when the span crosses it.
  const double ref = lat1 * lat2 < 0 ? 0.0 : std::min(std::fabs(lat1), std::fabs(lat2));
  // The latitude nearer the equator has the longer parallel, so this is the widest extent in the
  // span. One degree of longitude between latitudes 40 and 42 uses cos 40 = 0.766: with a = 6 378
  // 137 m, about 85.3 km.
  return std::cos(ref * kRadianes) * Lista_Datums.Retorna_Datum(-1).a * std::fabs(lon2 - lon1) * kRadianes;
}

}  // namespace

TRectCoord::TRectCoord(const TPuntoCoord& a, const TPuntoCoord& b)
    : esquina1(a), esquina2(b), valido(true) {
  esquina1.Limita_Y();
  esquina2.Limita_Y();
}

// The first point of an empty rectangle becomes both corners and then takes the same steps as
// later ones, so it also gets its margin: easting 500 000 with a margin of 100 yields 499 900 to
// 500 100. Corners made UTM by a margin stay so, and later points are converted to match.
void TRectCoord::Anyade_Punto(const TPuntoCoord& p, double margen, bool solo_validos) {
  if (solo_validos && !p.Es_Valida()) return;
  if (!valido) {
    esquina1 = TCoordenada(p);
    esquina2 = TCoordenada(p);
    valido = true;
  }
  TCoordenada g(p);
  g.Cambia_Tipo(esquina1.tipo, true, -1);
  const float alt1 = esquina1.altitud, alt2 = esquina2.altitud;
  if (margen < 0.1) {
    // The four extremes are worked out before a corner is written. An x is stored together with
    // its zone, since an easting means nothing without it.
    const TCoordenada menor = TCoordenada::Menor_X(g, esquina1);
    const TCoordenada mayor = TCoordenada::Mayor_X(g, esquina2);
    const double y1 = TCoordenada::Menor_Y(g, esquina1), y2 = TCoordenada::Mayor_Y(g, esquina2);
    esquina1.x = menor.x;
    esquina1.zona = menor.zona;
    esquina2.x = mayor.x;
    esquina2.zona = mayor.zona;
    esquina1.y = y1;
    esquina2.y = y2;
  } else {
    TPuntoUTM u;
    g.A_UTM(u, -1);
    esquina1.Cambia_Tipo(TCoordenada::kUTM, true, -1);
    esquina2.Cambia_Tipo(TCoordenada::kUTM, true, -1);
    // One probe is moved west, east, south and north by the margin in turn; x returns to the
    // centre before y moves.
    TCoordenada v;
    v.Asigna_UTM(u);
    v.x = u.x - margen;
    const TCoordenada menor = TCoordenada::Menor_X(v, esquina1);
    v.x = u.x + margen;
    const TCoordenada mayor = TCoordenada::Mayor_X(v, esquina2);
    v.x = u.x;
    v.y = u.y - margen;
    const double y1 = TCoordenada::Menor_Y(v, esquina1);
    v.y = u.y + margen;
    const double y2 = TCoordenada::Mayor_Y(v, esquina2);
    esquina1.x = menor.x;
    esquina1.zona = menor.zona;
    esquina2.x = mayor.x;
    esquina2.zona = mayor.zona;
    esquina1.y = y1;
    esquina2.y = y2;
  }
  esquina1.altitud = g.altitud < alt1 ? p.altitud : alt1;
  esquina2.altitud = g.altitud > alt2 ? p.altitud : alt2;
  if (solo_validos) {
    esquina1.Limita_Y();
    esquina2.Limita_Y();
  }
}

void TRectCoord::Anyade_Coordenada(const TCoordenada& c, double margen, bool solo_validos) {
  Anyade_Punto(c.A_Coord(-1), margen, solo_validos);
}

void TRectCoord::Anyade_UTM(const TPuntoUTM& u) {
  TPuntoCoord p;
  p.Asigna_UTM(u);
  Anyade_Punto(p, 0, true);
}

// An empty rectangle is seeded by the first corner and extended by the second. The result tells
// whether the other one held anything, not whether this one grew.
bool TRectCoord::Anyade_Rect(const TRectCoord& otro) {
  if (otro.valido) {
    Anyade_Coordenada(otro.esquina1, 0, true);
    Anyade_Coordenada(otro.esquina2, 0, true);
  }
  return otro.valido;
}

bool TRectCoord::Anyade_RectFloat(const TRectFloat& r) {
  if (!r.Tiene_Algo()) return false;
  Anyade_Punto(TPuntoCoord(r.x_min, r.y_min), 0, true);
  Anyade_Punto(TPuntoCoord(r.x_max, r.y_max), 0, true);
  return true;
}

void TRectCoord::Desde_RectFloat(const TRectFloat& r) {
  if (!r.Tiene_Algo()) {
    valido = false;
    return;
  }
  esquina1 = Geografica(r.x_min, r.y_min);
  esquina2 = Geografica(r.x_max, r.y_max);
  valido = true;
}

void TRectCoord::Asigna_Esquinas(double x1, double y1, double x2, double y2) {
  TPuntoCoord a(x1, y1), b(x2, y2);
  a.Cambia_Datum(0, -1);
  b.Cambia_Datum(0, -1);
  esquina1 = TCoordenada(a);
  esquina2 = TCoordenada(b);
  valido = true;
}

void TRectCoord::Retorna_Esquinas(double& x1, double& y1, double& x2, double& y2) const {
  if (!valido) {
    x1 = y1 = x2 = y2 = 0;
    return;
  }
  TPuntoCoord a = esquina1.A_Coord(-1), b = esquina2.A_Coord(-1);
  a.Cambia_Datum(-1, 0);
  b.Cambia_Datum(-1, 0);
  x1 = a.x;
  y1 = a.y;
  x2 = b.x;
  y2 = b.y;
}

void TRectCoord::Asigna_Rect(TRectReal& r) const {
  double x1, y1, x2, y2;
  Retorna_Esquinas(x1, y1, x2, y2);
  r.x_min = x1;
  r.x_max = x2;
  r.y_max = y2;
  r.y_min = y1;
}

void TRectCoord::Retorna_Rect_Grados(double& lon_min, double& lon_max, double& lat_max, double& lat_min) const {
  const TPuntoCoord si = Esquina_Sup_Izq(), id = Esquina_Inf_Der();
  lon_min = si.x;
  lon_max = id.x;
  lat_max = si.y;
  lat_min = id.y;
}

// Counter-clockwise from the lower left, so neighbours in the array share a side; Contorno_Plano
// relies on this for its closed outline.
void TRectCoord::Esquinas(TPuntoCoord esquinas[4]) const {
  esquinas[0] = Esquina_Inf_Izq();
  esquinas[1] = Esquina_Inf_Der();
  esquinas[2] = Esquina_Sup_Der();
  esquinas[3] = Esquina_Sup_Izq();
}

TPuntoCoord TRectCoord::Esquina_Sup_Izq() const {
  // Joins x and zone of the minimum corner with y of the maximum one, then converts. The mix needs
  // both corners to be of the same kind.
  TCoordenada c = esquina1;
  c.y = esquina2.y;
  return c.A_Coord(-1);
}

TPuntoCoord TRectCoord::Esquina_Inf_Der() const {
  TCoordenada c = esquina2;
  c.y = esquina1.y;
  return c.A_Coord(-1);
}

TPuntoCoord TRectCoord::Esquina_Inf_Izq() const { return esquina1.A_Coord(-1); }

TPuntoCoord TRectCoord::Esquina_Sup_Der() const { return esquina2.A_Coord(-1); }

// With both corners in one UTM zone the test is made in that zone's metres. A point whose zone
// still differs after Pon_Zona falls outside, as Compara_X orders by zone number before x.
bool TRectCoord::Contiene(const TPuntoCoord& p) const {
  if (esquina1.tipo == TCoordenada::kUTM && esquina2.tipo == TCoordenada::kUTM &&
      esquina1.zona.numero == esquina2.zona.numero) {
    TPuntoUTM u;
    p.A_UTM(u, -1);
    u.Pon_Zona(esquina1.zona);
    const TPuntoUTM a = esquina1.Como_UTM(), b = esquina2.Como_UTM();
    return TPuntoUTM::Compara_X(u, a) >= 0 && TPuntoUTM::Compara_X(u, b) <= 0 && u.y >= a.y && u.y <= b.y;
  }
  const TCoordenada g(p);
  return TCoordenada::Compara_X(g, esquina1) >= 0 && TCoordenada::Compara_X(g, esquina2) <= 0 &&
         TCoordenada::Compara_Y(g, esquina1) >= 0 && TCoordenada::Compara_Y(g, esquina2) <= 0;
}

// Converts copies of the other's corners to this rectangle's kind. The two meet when, on both
// axes, neither maximum lies before the other's minimum; the valid flags are not consulted.
bool TRectCoord::Intersecta(const TRectCoord& otro) const {
  TCoordenada a = otro.esquina1, b = otro.esquina2;
  a.Cambia_Tipo(esquina1.tipo, true, -1);
  b.Cambia_Tipo(esquina1.tipo, true, -1);
  return TCoordenada::Compara_X(b, esquina1) >= 0 && TCoordenada::Compara_X(esquina2, a) >= 0 &&
         TCoordenada::Compara_Y(b, esquina1) >= 0 && TCoordenada::Compara_Y(esquina2, a) >= 0;
}

// Zones 29 and 31 can still be handled in the plane, 29 and 32 cannot. Zones 60 and 1 count as 59
// apart and go through degrees.
bool TRectCoord::Requiere_Grados() const {
  return esquina1.tipo == TCoordenada::kGeografica || std::abs(esquina1.zona.numero - esquina2.zona.numero) > 2;
}

bool TRectCoord::Retorna_Centro(TPuntoCoord& centro) const {
  if (!valido) return false;
  DString error;
  if (!Requiere_Grados() && esquina1.tipo == TCoordenada::kUTM) {
    const TPuntoUTM a = esquina1.Como_UTM();
    TPuntoUTM b = esquina2.Como_UTM();
    // Eastings can be averaged only after b is expressed in a's zone, because each zone counts
    // them from its own central meridian.
    if (!Zonas_Iguales(a.zona, b.zona) && !b.Cambia_Zona(a.zona, error)) return false;
    const TPuntoUTM m((a.x + b.x) / 2, (a.y + b.y) / 2, a.zona, 0);
    TPuntoGrados g;
    if (!TM_a_Grados(m, g, -1, -1, error)) return false;
    centro = TPuntoCoord(g.x, g.y, 0);
    return true;
  }
  TPuntoGrados g1, g2;
  if (!esquina1.A_Grados(g1, -1) || !esquina2.A_Grados(g2, -1)) return false;
  centro = TPuntoCoord((g1.x + g2.x) / 2, (g1.y + g2.y) / 2, 0);
  return true;
}

// Subtracts eastings within one zone when Requiere_Grados allows it, else measures along the
// parallel. The valid flag is not consulted, whereas Retorna_Alto_Metros gives 0 without it.
double TRectCoord::Retorna_Ancho_Metros() const {
  if (!Requiere_Grados() && esquina1.tipo == TCoordenada::kUTM) {
    const TPuntoUTM a = esquina1.Como_UTM();
    TPuntoUTM b = esquina2.Como_UTM();
    DString error;
    if (!Zonas_Iguales(a.zona, b.zona) && !b.Cambia_Zona(a.zona, error)) return -1;
    return std::fabs(a.x - b.x);
  }
  TPuntoGrados g1, g2;
  if (!esquina1.A_Grados(g1, -1) || !esquina2.A_Grados(g2, -1)) return -1;
  return Ancho_Geografico(g1.x, g1.y, g2.x, g2.y);
}

double TRectCoord::Retorna_Alto_Metros() const {
  if (!valido) return 0;
  if (esquina1.tipo == TCoordenada::kUTM) return std::fabs(esquina1.y - esquina2.y);
  TPuntoUTM a, b;
  esquina1.A_UTM(a, -1);
  esquina2.A_UTM(b, -1);
  return std::fabs(a.y - b.y);
}

double TRectCoord::Retorna_Tamanyo_Metros() const {
  if (!valido) return 0;
  return std::max(Retorna_Ancho_Metros(), Retorna_Alto_Metros());
}

double TRectCoord::Retorna_Alto_Altitud() const { return std::fabs(esquina1.altitud - esquina2.altitud); }

bool TRectCoord::Es_Pequenyo() const {
  return valido && Retorna_Ancho_Metros() < 50 && Retorna_Alto_Metros() < 50;
}

void TRectCoord::Infla_Metros(double d) {
  // Geographic corners need the distance in degrees: 1000 m become 1000 x 1.5873e-7 x 57.2958 =
  // 0.0091, applied alike to x and y.
  const double delta = esquina1.tipo != TCoordenada::kUTM ? d * kRadianesPorMetro * kGrados : d;
  esquina1.x -= delta;
  esquina2.x += delta;
  esquina1.y -= delta;
  esquina2.y += delta;
  esquina1.Limita_Y();
  esquina2.Limita_Y();
}

void TRectCoord::Desplaza_Metros(double este, double norte) {
  const double k = esquina1.tipo != TCoordenada::kUTM ? kRadianesPorMetro * kGrados : 1.0;
  esquina1.x += este * k;
  esquina2.x += este * k;
  esquina1.y += norte * k;
  esquina2.y += norte * k;
}

void TRectCoord::Normaliza() {
  if (!Requiere_Grados() && esquina1.tipo == TCoordenada::kUTM) {
    // Whole corners are swapped because x belongs with its zone; y is carried along and so is
    // ordered separately afterwards. Corners (zone 31, y 5) and (zone 30, y 9) become zones 30 and
    // 31 with y 9 and 5, then 5 and 9.
    if (TPuntoUTM::Compara_X(esquina1.Como_UTM(), esquina2.Como_UTM()) > 0) std::swap(esquina1, esquina2);
    if (esquina1.y > esquina2.y) std::swap(esquina1.y, esquina2.y);
  } else {
    if (esquina1.x > esquina2.x) std::swap(esquina1.x, esquina2.x);
    if (esquina1.y > esquina2.y) std::swap(esquina1.y, esquina2.y);
  }
  esquina1.Limita_Y();
  esquina2.Limita_Y();
}

// Leaves both corners geographic, whatever they were, with their altitudes. Both conversions
// precede the first write, so a false result changes nothing. minima must not exceed maxima, as
// std::clamp requires.
bool TRectCoord::Limita_Latitudes(double minima, double maxima) {
  TPuntoGrados g1, g2;
  if (!esquina1.A_Grados(g1, -1) || !esquina2.A_Grados(g2, -1)) return false;
  esquina1 = Geografica(g1.x, std::clamp(g1.y, minima, maxima), esquina1.altitud);
  esquina2 = Geografica(g2.x, std::clamp(g2.y, minima, maxima), esquina2.altitud);
  return true;
}

bool TRectCoord::Limita_Longitudes(double minima, double maxima) {
  TPuntoGrados g1, g2;
  if (!esquina1.A_Grados(g1, -1) || !esquina2.A_Grados(g2, -1)) return false;
  esquina1 = Geografica(std::clamp(g1.x, minima, maxima), g1.y, esquina1.altitud);
  esquina2 = Geografica(std::clamp(g2.x, minima, maxima), g2.y, esquina2.altitud);
  return true;
}

bool TRectCoord::Limita_Polos(double margen) { return Limita_Latitudes(-90 + margen, 90 - margen); }

void TRectCoord::Limita_Y() {
  esquina1.Limita_Y();
  esquina2.Limita_Y();
}

// Changes the corner handed in, not this object. The conversion runs first, so on failure the
// corner keeps its x and zone.
void TRectCoord::Pon_X(TCoordenada& esquina, const TPuntoCoord& p) const {
  TCoordenada c(p);
  if (!c.Cambia_Tipo(esquina.tipo, true, -1)) return;
  esquina.x = c.x;
  esquina.zona = c.zona;
}

void TRectCoord::Pon_Y(TCoordenada& esquina, const TPuntoCoord& p) const { esquina.y = p.y; }

// After a false result a corner may already be in UTM; the zone change itself is made on a copy
// and stored once it works.
bool TRectCoord::A_Una_Zona() {
  if (!esquina1.Cambia_Tipo(TCoordenada::kUTM, true, -1) || !esquina2.Cambia_Tipo(TCoordenada::kUTM, true, -1))
    return false;
  TPuntoUTM b = esquina2.Como_UTM();
  DString error;
  if (!b.Cambia_Zona(esquina1.zona, error)) return false;
  esquina2.Asigna_UTM(b);
  return true;
}

// ---- TRectFloat

void TRectFloat::Anyade_Punto(const vector2D& p) {
  const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
  // The first point must replace the -1000 marks, or std::min would keep them as the minimum.
  if (!Tiene_Algo()) {
    x_min = x_max = x;
    y_min = y_max = y;
    return;
  }
  x_min = std::min(x_min, x);
  x_max = std::max(x_max, x);
  y_min = std::min(y_min, y);
  y_max = std::max(y_max, y);
}

// The margin is in degrees here. With a margin of 0 a point on the border is outside, unlike in
// TRectCoord::Contiene.
bool TRectFloat::Contiene(const vector2D& p, double margen) const {
  return x_min - margen < p.x && p.x < x_max + margen && y_min - margen < p.y && p.y < y_max + margen;
}

bool TRectFloat::Intersecta(const TRectFloat& o) const {
  return !(o.x_max < x_min || x_max < o.x_min || o.y_max < y_min || y_max < o.y_min);
}

bool TRectFloat::Centro(TPuntoCoord& centro) const {
  if (!Tiene_Algo()) return false;
  centro.x = (x_min + x_max) * 0.5f;
  centro.y = (y_min + y_max) * 0.5f;
  return true;
}

void TRectFloat::Anyade_Rect(const TRectFloat& o) {
  if (!o.Tiene_Algo()) return;
  if (!Tiene_Algo()) {
    *this = o;
    return;
  }
  x_min = std::min(x_min, o.x_min);
  y_min = std::min(y_min, o.y_min);
  x_max = std::max(x_max, o.x_max);
  y_max = std::max(y_max, o.y_max);
}

double TRectFloat::Ancho_Metros() const { return Ancho_Geografico(x_min, y_min, x_max, y_max); }

double TRectFloat::Alto_Metros() const {
  // Arc of a circle of radius a: one degree with a = 6 378 137 m is about 111.3 km. The cast makes
  // the subtraction run in double.
  return Lista_Datums.Retorna_Datum(-1).a * std::fabs(static_cast<double>(y_max) - y_min) * kRadianes;
}

double TRectFloat::Tamanyo_Metros() const { return std::max(Ancho_Metros(), Alto_Metros()); }

bool TRectCoord::Desde_Rect_Plano(const TRectReal& plano, const TProyeccionVirtual& proyeccion) {
  const double xs[4] = {plano.x_min, plano.x_max, plano.x_max, plano.x_min};
  const double ys[4] = {plano.y_min, plano.y_min, plano.y_max, plano.y_max};
  // Built apart and copied at the end, so that a corner that fails to convert leaves this
  // rectangle alone. The points go in without the validity filter and latitude clamping.
  TRectCoord nuevo;
  for (int i = 0; i < 4; ++i) {
    vector3D geo;
    if (!proyeccion.Plano_a_Grados(vector3D(xs[i], ys[i], 0), geo, -1)) return false;
    nuevo.Anyade_Punto(TPuntoCoord(geo.x, geo.y), 0, false);
  }
  *this = nuevo;
  return true;
}

bool TRectCoord::Rect_Plano(const TProyeccionVirtual& proyeccion, TRectReal& plano) const {
  vector2D contorno[5];
  if (!Contorno_Plano(proyeccion, contorno)) return false;
  TRectReal caja(contorno[0], contorno[0]);
  for (int i = 1; i < 4; ++i) caja.Anyade_Punto(contorno[i]);
  plano = caja;
  return true;
}

bool TRectCoord::Contorno_Plano(const TProyeccionVirtual& proyeccion, vector2D contorno[5]) const {
  if (!valido) return false;
  TPuntoCoord esquinas[4];
  Esquinas(esquinas);
  // Filled completely before anything is copied out, so a failure cannot leave contorno half
  // written.
  vector2D puntos[4];
  for (int i = 0; i < 4; ++i) {
    vector3D plano;
    if (!proyeccion.Grados_a_Plano(vector3D(esquinas[i].x, esquinas[i].y, 0), plano, -1)) return false;
    puntos[i] = vector2D(plano.x, plano.y);
  }
  for (int i = 0; i < 4; ++i) contorno[i] = puntos[i];
  contorno[4] = puntos[0];
  return true;
}
