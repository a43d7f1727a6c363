/*
 * Implements the stored geographic point, whose metric operations pass through UTM: A_UTM gives
 * metres, the arithmetic is done there, and moves come back through Asigna_UTM. Spherical and
 * ellipsoidal distances and the azimuth are left to TPuntoGrados. A conversion that fails on the
 * way back leaves the "no position" mark, so test the point after moving or reading it.
 */
#include "geodesy/TPuntoCoord.h"

#include <cmath>

#include "base/core/DString.h"
#include "base/core/Lanza_Error.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoGrados.h"
#include "geodesy/TPuntoUTM.h"
#include "geodesy/TransversaMercator.h"

namespace {
constexpr double kMedioPi = 1.5707963267948966;
}

// The limits leave slack beyond 180 and 90 but exclude the mark 200. Es_Valida is stricter: it
// also refuses the point (0, 0).
bool TPuntoCoord::Tiene_Posicion() const { return std::fabs(x) < 190 && std::fabs(y) < 100; }

bool TPuntoCoord::Es_Valida() const { return A_Grados().Es_Valido(); }

// Altitude is ignored and longitudes are not wrapped, so 180 and -180 count as different.
bool TPuntoCoord::Es_Igual(const TPuntoCoord& o) const {
  return std::fabs(x - o.x) < 1e-7 && std::fabs(y - o.y) < 1e-7;
}

int TPuntoCoord::Compara_X(const TPuntoCoord& o) const { return x < o.x ? -1 : (x > o.x ? 1 : 0); }

int TPuntoCoord::Compara_Y(const TPuntoCoord& o) const { return y < o.y ? -1 : (y > o.y ? 1 : 0); }

TPuntoCoord TPuntoCoord::Menor_X(const TPuntoCoord& a, const TPuntoCoord& b) { return a.x < b.x ? a : b; }

TPuntoCoord TPuntoCoord::Mayor_X(const TPuntoCoord& a, const TPuntoCoord& b) { return a.x > b.x ? a : b; }

void TPuntoCoord::Limita_Latitud() {
  if (y > 90) y = 90;
  if (y < -90) y = -90;
}

// Clamps rather than wraps: 181 becomes 180, not -179. The mark 200 would also become 180 and then
// pass Tiene_Posicion, so test for a position first.
void TPuntoCoord::Limita_Longitud() {
  if (x > 180) x = 180;
  if (x < -180) x = -180;
}

TPuntoGrados TPuntoCoord::A_Grados() const { return TPuntoGrados(x, y, altitud); }

void TPuntoCoord::Texto_Depuracion(DString& texto) const {
  texto += " x=";
  texto += x;
  texto += "y=";
  texto += y;
}

void TPuntoCoord::Lee(TFicheroJVQ& f, bool geografico) {
  if (geografico) {
    TPuntoGrados g;
    g.Lee(f);
    x = g.x;
    y = g.y;
    altitud = static_cast<float>(g.altitud);
  } else {
    TPuntoUTM u;
    u.Lee(f);
    Asigna_UTM(u);
  }
}

void TPuntoCoord::Guarda(TFicheroJVQ& f, bool geografico) const {
  if (geografico) {
    A_Grados().Guarda(f);
  } else {
    TPuntoUTM u;
    A_UTM(u, -1);
    u.Guarda(f);
  }
}

void TPuntoCoord::Asigna_UTM(const TPuntoUTM& u) {
  TPuntoGrados g;
  DString error;
  if (TM_a_Grados(u, g, -1, -1, error)) {
    x = g.x;
    y = g.y;
  } else {
    x = 200.0;
    y = 0;
  }
  altitud = u.altitud;
}

bool TPuntoCoord::A_UTM(TPuntoUTM& u, int datum) const {
  DString error;
  Grados_a_UTM(A_Grados(), u, datum, datum, error);
  return true;
}

void TPuntoCoord::Cambia_Datum(int desde, int hacia) {
  // Both indices are resolved first, so -1 and the configured datum's own index count as the same
  // datum.
  if (Lista_Datums.Resuelve(desde) == Lista_Datums.Resuelve(hacia) || std::fabs(y) > 89.9) return;
  TPuntoGrados g = A_Grados();
  DString error;
  // The altitude is left as it was, and a failed transformation leaves the whole point unchanged.
  if (Transforma_Grados_Datum(g, desde, hacia, error)) {
    x = g.x;
    y = g.y;
  }
}

bool TPuntoCoord::Desplaza_Vector(const vector3D& v) {
  TPuntoUTM u;
  A_UTM(u, -1);
  u.Suma_Vector3D(v);
  Asigna_UTM(u);
  return true;
}

void TPuntoCoord::Desplaza_Rumbo(TPuntoCoord& salida, double rumbo, double distancia) const {
  TPuntoUTM u;
  A_UTM(u, -1);
  // Subtracting from pi/2 turns a clockwise bearing from north into an anticlockwise angle from
  // east. For a bearing of pi/2 and 100 m the angle is 0, so x grows by 100 and y by 0.
  u.x += distancia * std::cos(kMedioPi - rumbo);
  u.y += distancia * std::sin(kMedioPi - rumbo);
  salida.Asigna_UTM(u);
}

bool TPuntoCoord::Vector_Metros(const TPuntoCoord& otro, vector2D& salida) const {
  // A_UTM answers true in every case, so validity has to be tested before converting. The output
  // is not touched on this exit, whereas the catch below zeroes it.
  if (!Es_Valida() || !otro.Es_Valida()) return false;
  try {
    TPuntoUTM a, b;
    A_UTM(a, -1);
    otro.A_UTM(b, -1);
    return TPuntoUTM::Vector_UTM(a, b, salida);
  } catch (...) {
    Registra_Captura("TPuntoCoord::Vector_Metros");
    salida = vector2D(0, 0);
    return false;
  }
}

double TPuntoCoord::Distancia(const TPuntoCoord& otro, int metodo) const {
  if (metodo == 0) {
    TPuntoUTM a, b;
    A_UTM(a, -1);
    otro.A_UTM(b, -1);
    return TPuntoUTM::Distancia_UTM(a, b);
  }
  return TPuntoGrados::Distancia(A_Grados(), otro.A_Grados(), metodo);
}

double TPuntoCoord::Azimut(const TPuntoCoord& otro) const {
  return TPuntoGrados::Azimut(A_Grados(), otro.A_Grados());
}
