/*
 * Copies a datum's stored fields and derives the ellipsoid constants and the list of other names
 * from them, so a change to a, inverso_aplanamiento or otros_nombres needs a new call of Calcula.
 */
#include "geodesy/TDatum.h"

#include <cmath>

#include "base/core/Lanza_Error.h"

TDatum::TDatum(const TDatum& otro) { *this = otro; }

TDatum& TDatum::operator=(const TDatum& otro) {
  if (this == &otro) return *this;
  nombre = otro.nombre;
  nombre_corto = otro.nombre_corto;
  inverso_aplanamiento = otro.inverso_aplanamiento;
  a = otro.a;
  dx = otro.dx;
  dy = otro.dy;
  dz = otro.dz;
  codigo = otro.codigo;
  otros_nombres = otro.otros_nombres;
  Calcula();
  return *this;
}

double TDatum::Aplanamiento(double inverso) { return inverso == 0.0 ? 0.0 : 1.0 / inverso; }

void TDatum::Calcula() {
  const double f = Aplanamiento();
  if (f < 0) Lanza_Error("Error de sqrt en TDatum::Calcula()");
  // With 1/f = 298.257223563, f is about 0.00335281 and e2 about 0.00669438. A sphere gives e2 =
  // 0, b = a and e1 = 0.
  e2 = 2 * f - f * f;
  e = std::sqrt(e2);
  ep2 = e2 / (1 - e2);
  const double raiz = std::sqrt(1 - e2);
  b = a * raiz;
  c = b != 0 ? (a / b) * a : 0;
  e1 = (1 - raiz) / (1 + raiz);
  lista_otros_nombres.Vacia();
  otros_nombres.Separa(";", lista_otros_nombres);
}

DString TDatum::Nombre_Corto() const {
  if (!nombre_corto.Es_Vacia()) return nombre_corto;
  DString corto;
  corto.Copia_N(nombre.Cadena(), 15);
  return corto;
}
