/*
 * Implements UTM points and their zone records: ordering, boxes, clamping, zone and datum changes,
 * and planar measurements. Eastings are comparable only within one zone, so the measuring methods
 * first bring a copy of the second point into the first point's zone with Cambia_Zona, which goes
 * through geographic coordinates. Zones are matched by number alone; the letter serves to tell the
 * hemisphere and its false northing.
 */
#include "geodesy/TPuntoUTM.h"

#include <cmath>

#include "base/core/DString.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoGrados.h"
#include "geodesy/TransversaMercator.h"

// ---- zone record

bool Zona_Valida(const TZonaUTM& z) { return z.letra >= 'A' && z.letra <= 'Z'; }
bool Zona_Sur(const TZonaUTM& z) { return z.letra >= 'A' && z.letra <= 'M'; }
bool Zona_Este(const TZonaUTM& z) { return z.numero >= 31; }
bool Zonas_Iguales(const TZonaUTM& a, const TZonaUTM& b) { return a.numero == b.numero; }
bool Zonas_Distintas(const TZonaUTM& a, const TZonaUTM& b) { return a.numero != b.numero; }
// Zone 31 starts at 0 degrees and zone 30 at -6; zone 1 gives (1 - 31) * 6 = -180.
double Meridiano_Oeste(const TZonaUTM& z) { return (z.numero - 31) * 6.0; }
double Meridiano_Este(const TZonaUTM& z) { return (z.numero - 30) * 6.0; }
char Letra_Hemisferio(const TZonaUTM& z) { return Zona_Sur(z) ? 'S' : 'N'; }
char Letra_Este_Oeste(const TZonaUTM& z) { return z.numero < 31 ? 'W' : 'E'; }
// Only the hemisphere survives: 'T' lies outside the A to M range that Zona_Sur tests and 'G'
// inside it. Any character other than 'N' or 'n' selects the south.
void Pon_Hemisferio(TZonaUTM& z, char hemisferio) { z.letra = (hemisferio == 'N' || hemisferio == 'n') ? 'T' : 'G'; }
double Falso_Norte_Zona(const TZonaUTM& z) { return Zona_Sur(z) ? 10000000.0 : 0.0; }

// ---- TPuntoUTM

void TPuntoUTM::Lee(TFicheroJVQ& f) {
  f >> x >> y >> altitud;
  if (f.Modo() & FJVQ_TEXTO) {
    int32_t numero = 0;
    DString letra;
    f >> numero >> letra;
    zona.numero = static_cast<int8_t>(numero);
    zona.letra = letra.Caracter(0);
  } else {
    // The binary form holds the number in a single byte, while the text form has a number and a
    // string. Guarda must keep the same order and widths.
    char numero = 0;
    f >> numero >> zona.letra;
    zona.numero = static_cast<int8_t>(numero);
  }
}

void TPuntoUTM::Guarda(TFicheroJVQ& f) const {
  f << x << y << altitud;
  if (f.Modo() & FJVQ_TEXTO) {
    const char letra[2] = {zona.letra, 0};
    f << static_cast<int32_t>(zona.numero) << letra;
  } else {
    f << static_cast<char>(zona.numero) << zona.letra;
  }
}

// The zone number decides before the easting, because eastings start again in each zone: 700000 in
// zone 30 sorts before 300000 in zone 31.
int TPuntoUTM::Compara_X(const TPuntoUTM& a, const TPuntoUTM& b) {
  if (a.zona.numero < b.zona.numero) return -1;
  if (a.zona.numero > b.zona.numero) return 1;
  if (a.x < b.x) return -1;
  if (a.x > b.x) return 1;
  return 0;
}

int TPuntoUTM::Compara_Y(const TPuntoUTM& a, const TPuntoUTM& b) {
  if (a.y < b.y) return -1;
  if (a.y > b.y) return 1;
  return 0;
}

bool TPuntoUTM::Igual(const TPuntoUTM& a, const TPuntoUTM& b) {
  return a.x == b.x && a.y == b.y && a.zona.numero == b.zona.numero;
}

// The result can mix both points: x and zone come from the smaller one, y and altitude always from
// a.
TPuntoUTM TPuntoUTM::Menor_X(const TPuntoUTM& a, const TPuntoUTM& b) {
  TPuntoUTM r = a;
  if (Compara_X(b, a) < 0) {
    r.x = b.x;
    r.zona = b.zona;
  }
  return r;
}

TPuntoUTM TPuntoUTM::Mayor_X(const TPuntoUTM& a, const TPuntoUTM& b) {
  TPuntoUTM r = a;
  if (Compara_X(b, a) > 0) {
    r.x = b.x;
    r.zona = b.zona;
  }
  return r;
}

// With no points the outputs are left untouched. Each x travels with its zone, so for 700000 in
// zone 30 and 300000 in zone 31 the minimum holds the larger number. The altitudes are those of
// the first point.
void TPuntoUTM::Caja(const TPuntoUTM* puntos, int n, TPuntoUTM& minimo, TPuntoUTM& maximo) {
  if (!puntos || n <= 0) return;
  minimo = puntos[0];
  maximo = puntos[0];
  for (int i = 1; i < n; ++i) {
    const TPuntoUTM& p = puntos[i];
    if (Compara_X(p, minimo) < 0) {
      minimo.x = p.x;
      minimo.zona = p.zona;
    }
    if (Compara_X(p, maximo) > 0) {
      maximo.x = p.x;
      maximo.zona = p.zona;
    }
    if (p.y < minimo.y) minimo.y = p.y;
    if (p.y > maximo.y) maximo.y = p.y;
  }
}

void TPuntoUTM::Suma_Vector3D(const vector3D& v) {
  x += v.x;
  y += v.y;
  altitud = static_cast<float>(altitud + v.z);
}

void TPuntoUTM::Asigna_XY(const vector2D& v) {
  x = v.x;
  y = v.y;
  altitud = 0;
}

// The limit is measured from the false northing, so a southern zone is clamped around 10000000 and
// a northern one around 0.
void TPuntoUTM::Limita_Y() {
  const double fn = Falso_Norte_Zona(zona);
  if (y - fn > kNorteMaximo) y = fn + kNorteMaximo;
  if (y - fn < -kNorteMaximo) y = fn - kNorteMaximo;
}

// A southern 9990000 becomes -10000 with a northern letter, so y minus the false northing is
// unchanged. The new letter also makes a second call harmless.
void TPuntoUTM::Normaliza_Sur() {
  if (Zona_Sur(zona)) {
    y -= 10000000;
    zona.letra = 'T';
  }
}

bool TPuntoUTM::Cambia_Zona(const TZonaUTM& nueva, DString& error) {
  if (zona.numero == nueva.numero) return true;
  TPuntoGrados g;
  if (!TM_a_Grados(*this, g, -1, -1, error)) return false;
  // Passing the zone forces the projection into it, instead of the zone of the point's own
  // longitude.
  return Grados_a_UTM(g, *this, -1, -1, error, &nueva);
}

bool TPuntoUTM::Pon_Zona(const TZonaUTM& nueva) {
  if (zona.numero == nueva.numero) return true;
  DString error;
  return Cambia_Zona(nueva, error);
}

bool TPuntoUTM::Cambia_Datum(int desde, int hacia, DString& error) {
  Lista_Datums.Valida_Configurado();
  // Resolving before comparing makes -1 equal to the configured datum's index.
  desde = Lista_Datums.Resuelve(desde);
  hacia = Lista_Datums.Resuelve(hacia);
  if (desde == hacia) return true;
  TPuntoGrados g;
  if (!TM_a_Grados(*this, g, desde, desde, error)) return false;
  if (!Transforma_Grados_Datum(g, desde, hacia, error)) return false;
  // No zone is passed, so it is chosen again from the shifted longitude and may change near a zone
  // boundary.
  return Grados_a_UTM(g, *this, hacia, hacia, error);
}

// Zones 30 and 32 differ by 2, so b is reprojected into zone 30 and measured on the plane; 30 and
// 33 differ by 3 and use the great circle. Zones 1 and 60 also take that path, which measures
// longitude the short way round. A failed conversion gives -1.
double TPuntoUTM::Distancia_UTM(const TPuntoUTM& a, const TPuntoUTM& b) {
  const int diferencia = std::abs(a.zona.numero - b.zona.numero);
  if (diferencia == 0) return Distancia(a, b);
  DString error;
  if (diferencia > 2) {
    TPuntoGrados ga, gb;
    if (!TM_a_Grados(a, ga, -1, -1, error) || !TM_a_Grados(b, gb, -1, -1, error)) return -1;
    return TPuntoGrados::Distancia(ga, gb, 2);
  }
  TPuntoUTM c = b;
  if (!c.Cambia_Zona(a.zona, error)) return -1;
  return Distancia(a, c);
}

bool TPuntoUTM::Vector_UTM(const TPuntoUTM& a, const TPuntoUTM& b, vector2D& salida) {
  TPuntoUTM c = b;
  if (a.zona.numero != b.zona.numero) {
    DString error;
    if (!c.Cambia_Zona(a.zona, error)) {
      salida = vector2D(0, 0);
      return false;
    }
  }
  salida = vector2D(c.x - a.x, c.y - a.y);
  return true;
}

// On failure the output angle is left untouched, whereas Vector_UTM zeroes its vector.
bool TPuntoUTM::Angulo_UTM(const TPuntoUTM& a, const TPuntoUTM& b, double& grados) {
  TPuntoUTM c = b;
  DString error;
  if (!c.Cambia_Zona(a.zona, error)) return false;
  grados = Angulo_Grados(a, c);
  return true;
}
