/*
 * Holds one coordinate as UTM, geographic degrees or the plane of a listed projection, and
 * converts, clamps and compares it. The meaning of x and y depends on tipo, and zona counts only
 * for UTM, so the three have to change together. Conversions between kinds go through degrees:
 * A_Grados reads the present kind and Cambia_Tipo writes the new one. Cambia_Datum takes the same
 * path, with the datum shift done on the degrees in between. Comparisons of mixed kinds convert
 * first, under datum -1, the configured one.
 */
#include "geodesy/TCoordenada.h"

#include <cmath>

#include "geodesy/Enlace_Proyecciones.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoCoord.h"
#include "geodesy/TPuntoGrados.h"
#include "geodesy/TransversaMercator.h"

void TCoordenada::Asigna_Coord(const TPuntoCoord& p) {
  tipo = kGeografica;
  x = p.x;
  y = p.y;
  altitud = p.altitud;
}

void TCoordenada::Asigna_Vector3D(const vector3D& v) {
  tipo = kGeografica;
  x = v.x;
  y = v.y;
  altitud = static_cast<float>(v.z);
}

void TCoordenada::Asigna_UTM(const TPuntoUTM& u) {
  tipo = kUTM;
  x = u.x;
  y = u.y;
  zona = u.zona;
  altitud = u.altitud;
}

// The bounds are looser than 180 and 90 but still exclude the x = 200 of a new coordinate, which
// so counts as having no position. In the other kinds the point 0, 0 means no position.
bool TCoordenada::Tiene_Posicion() const {
  if (tipo == kGeografica) return std::fabs(x) < 190 && std::fabs(y) < 100;
  return std::fabs(x) > 0.001 || std::fabs(y) > 0.001;
}

void TCoordenada::Limita_Y() {
  if (tipo == kGeografica) {
    if (y > 90) y = 90;
    if (y < -90) y = -90;
  } else if (tipo == kUTM) {
    TPuntoUTM u = Como_UTM();
    u.Limita_Y();
    y = u.y;
  }
}

void TCoordenada::Limita_X() {
  if (tipo == kGeografica) {
    if (x > 180) x = 180;
    if (x < -180) x = -180;
  } else if (tipo == kUTM) {
    // For UTM the zone is clamped, not the easting. Zone 61 becomes zone 60 with x = 750000, and a
    // zone from 1 to 60 keeps its x.
    if (zona.numero < 0) {
      zona.numero = 1;
      x = 250000;
    } else if (zona.numero > 60) {
      zona.numero = 60;
      x = 750000;
    }
  }
}

bool TCoordenada::A_Grados(TPuntoGrados& g, int datum) const {
  if (tipo == kGeografica) {
    g.x = x;
    g.y = y;
    g.altitud = altitud;
    return true;
  }
  if (tipo == kUTM) {
    DString error;
    // The same datum is passed as source and target, so this changes the kind of coordinate and
    // asks for no datum shift.
    return TM_a_Grados(Como_UTM(), g, datum, datum, error);
  }
  TEnlaceProyecciones* enlace = Enlace_Proyecciones();
  if (!enlace || !enlace->Existe_Tipo(tipo)) return false;
  vector3D geo(0, 0, 0);
  if (!enlace->Plano_a_Grados(tipo, vector3D(x, y, altitud), geo, datum)) return false;
  g.x = geo.x;
  g.y = geo.y;
  g.altitud = altitud;
  return true;
}

bool TCoordenada::A_UTM(TPuntoUTM& u, int datum) const {
  if (tipo == kUTM) {
    u = Como_UTM();
    return true;
  }
  TPuntoGrados g;
  if (!A_Grados(g, datum)) return true;
  DString error;
  Grados_a_UTM(g, u, datum, datum, error);
  return true;
}

bool TCoordenada::Cambia_Tipo(int nuevo, bool convertir, int datum) {
  if (!convertir) {
    // Only the label changes here: x, y and zona keep their numbers, now read as the new kind.
    tipo = static_cast<uint8_t>(nuevo);
    return true;
  }
  if (nuevo == tipo) return true;
  TPuntoGrados g;
  if (!A_Grados(g, datum)) return false;
  if (nuevo == kGeografica) {
    x = g.x;
    y = g.y;
  } else if (nuevo == kUTM) {
    TPuntoUTM u;
    DString error;
    Grados_a_UTM(g, u, datum, datum, error);
    x = u.x;
    y = u.y;
    zona = u.zona;
  } else {
    // Zeroed before the projection is looked up. If the list lacks the type, the change still
    // succeeds and leaves 0, 0, which Tiene_Posicion reports as no position.
    x = 0;
    y = 0;
    TEnlaceProyecciones* enlace = Enlace_Proyecciones();
    if (enlace && enlace->Existe_Tipo(nuevo)) {
      vector3D plano(0, 0, 0);
      if (!enlace->Grados_a_Plano(nuevo, g.A_Vector3D(), plano, datum)) return false;
      x = plano.x;
      y = plano.y;
    }
  }
  tipo = static_cast<uint8_t>(nuevo);
  return true;
}

void TCoordenada::Asigna_Zona(const TZonaUTM& z, bool convertir) {
  if (!convertir) {
    zona = z;
    return;
  }
  TPuntoUTM u;
  // Goes through UTM in the configured datum whatever the kind was, so after a converting call
  // tipo is kUTM.
  A_UTM(u, -1);
  u.Pon_Zona(z);
  Asigna_UTM(u);
}

void TCoordenada::Cambia_Datum(int desde, int hacia) {
  // Both indexes are resolved first, so -1 and the configured datum's own index count as equal.
  if (Lista_Datums.Resuelve(desde) == Lista_Datums.Resuelve(hacia)) return;
  TPuntoGrados g;
  if (!A_Grados(g, desde) || std::fabs(g.y) > 89.9) return;
  DString error;
  if (!Transforma_Grados_Datum(g, desde, hacia, error)) return;
  // Cambia_Tipo converts from the current tipo, so the shifted degrees are stored as geographic
  // before the old kind is restored. The way out uses the datum desde and the way back uses hacia.
  const int anterior = tipo;
  tipo = kGeografica;
  x = g.x;
  y = g.y;
  altitud = static_cast<float>(g.altitud);
  Cambia_Tipo(anterior, true, hacia);
}

bool TCoordenada::A_Coord(TPuntoCoord& p, int datum) const {
  if (tipo == kGeografica) {
    p = TPuntoCoord(x, y, altitud);
    return true;
  }
  TCoordenada c = *this;
  if (!c.Cambia_Tipo(kGeografica, true, datum)) {
    p = TPuntoCoord();
    p.altitud = altitud;
  } else {
    p = TPuntoCoord(c.x, c.y, c.altitud);
  }
  return true;
}

TPuntoCoord TCoordenada::A_Coord(int datum) const {
  TPuntoCoord p;
  A_Coord(p, datum);
  return p;
}

// ---- comparisons

namespace {
int Signo(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
}  // namespace

int TCoordenada::Compara_X(const TCoordenada& a, const TCoordenada& b) {
  // Plain x values compare only within one frame. Two UTM points fail this test, since kUTM is 0,
  // and go to TPuntoUTM::Compara_X with their zones.
  if ((a.tipo == kGeografica && b.tipo == kGeografica) || (a.tipo == b.tipo && a.tipo > kGeografica))
    return Signo(a.x, b.x);
  if (b.tipo == kGeografica) return Signo(a.A_Coord(-1).x, b.x);
  TPuntoUTM ua, ub;
  a.A_UTM(ua, -1);
  b.A_UTM(ub, -1);
  return TPuntoUTM::Compara_X(ua, ub);
}

int TCoordenada::Compara_Y(const TCoordenada& a, const TCoordenada& b) {
  if (a.tipo == b.tipo && a.tipo != kUTM) return Signo(a.y, b.y);
  TPuntoUTM ua, ub;
  a.A_UTM(ua, -1);
  b.A_UTM(ub, -1);
  return Signo(ua.y, ub.y);
}

TCoordenada TCoordenada::Menor_X(const TCoordenada& a, const TCoordenada& b) {
  if (a.tipo == b.tipo) {
    if (a.tipo == kUTM) {
      TPuntoUTM ua, ub;
      a.A_UTM(ua, -1);
      b.A_UTM(ub, -1);
      TCoordenada r;
      r.Asigna_UTM(TPuntoUTM::Menor_X(ua, ub));
      r.altitud = a.altitud;
      return r;
    }
    return a.x < b.x ? a : b;
  }
  TCoordenada c = b;
  if (!c.Cambia_Tipo(a.tipo, true, -1)) return a;
  // c now has the kind of a, so this second call takes the branch above and goes no deeper. The
  // result is in the kind of a.
  return Menor_X(a, c);
}

TCoordenada TCoordenada::Mayor_X(const TCoordenada& a, const TCoordenada& b) {
  if (a.tipo == b.tipo) {
    if (a.tipo == kUTM) {
      TPuntoUTM ua, ub;
      a.A_UTM(ua, -1);
      b.A_UTM(ub, -1);
      TCoordenada r;
      r.Asigna_UTM(TPuntoUTM::Mayor_X(ua, ub));
      r.altitud = a.altitud;
      return r;
    }
    return a.x > b.x ? a : b;
  }
  TCoordenada c = b;
  if (!c.Cambia_Tipo(a.tipo, true, -1)) return a;
  return Mayor_X(a, c);
}

// The value returned is in the units of a, because b is converted to that kind. When b cannot be
// converted, a.y is the answer.
double TCoordenada::Menor_Y(const TCoordenada& a, const TCoordenada& b) {
  if (a.tipo == b.tipo) return a.y < b.y ? a.y : b.y;
  TCoordenada c = b;
  if (!c.Cambia_Tipo(a.tipo, true, -1)) return a.y;
  return a.y < c.y ? a.y : c.y;
}

double TCoordenada::Mayor_Y(const TCoordenada& a, const TCoordenada& b) {
  if (a.tipo == b.tipo) return a.y > b.y ? a.y : b.y;
  TCoordenada c = b;
  if (!c.Cambia_Tipo(a.tipo, true, -1)) return a.y;
  return a.y > c.y ? a.y : c.y;
}
