/*
 * Supplies the behaviour a projection inherits where it does not override an operation, plus
 * helpers for parameter descriptors and datum ellipsoids. Most defaults just give a fixed answer,
 * but Coordenada_a_Plano and Plano_a_Coordenada do real work around the pure virtual
 * Grados_a_Plano and Plano_a_Grados of the derived class. The builders store the address of a
 * value, not the value, so Compara_Param reads what the projection holds at the time of the
 * comparison. Datum lookups use the shared table Lista_Datums and fail while it is empty.
 */
#include "geodesy/TProyeccionVirtual.h"

#include <cmath>

#include "geodesy/TCoordenada.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoGrados.h"

namespace {

// The value pointers stay null and the limits stay at -9999 until a builder fills in those its
// kind uses. The object is on the heap, and the builders pass it to the list without deleting it.
TParamProy* Nuevo_Param(int32_t tipo, const char* nombre) {
  TParamProy* p = new TParamProy;
  p->tipo = tipo;
  p->nombre = nombre;
  return p;
}

}  // namespace

int Anyade_Param_Real_Opcion(VectorP<TParamProy>& lista, double* valor, const char* nombre,
                             uint8_t opcion) {
  TParamProy* p = Nuevo_Param(PARAM_REAL_OPCION, nombre);
  p->valor_real = valor;
  p->opcion = opcion;
  return lista.Anyade(p);
}

int Anyade_Param_Real(VectorP<TParamProy>& lista, double* valor, const char* nombre) {
  TParamProy* p = Nuevo_Param(PARAM_REAL, nombre);
  p->valor_real = valor;
  return lista.Anyade(p);
}

int Anyade_Param_Entero(VectorP<TParamProy>& lista, int32_t* valor, const char* nombre,
                        int32_t minimo, int32_t maximo) {
  TParamProy* p = Nuevo_Param(PARAM_ENTERO, nombre);
  p->valor_entero = valor;
  p->minimo = minimo;
  p->maximo = maximo;
  return lista.Anyade(p);
}

int Anyade_Param_Logico(VectorP<TParamProy>& lista, uint8_t* valor, const char* nombre) {
  TParamProy* p = Nuevo_Param(PARAM_LOGICO, nombre);
  p->valor_logico = valor;
  return lista.Anyade(p);
}

int Anyade_Param_Byte(VectorP<TParamProy>& lista, int8_t* valor, const char* nombre,
                      int32_t minimo, int32_t maximo) {
  TParamProy* p = Nuevo_Param(PARAM_BYTE, nombre);
  p->valor_byte = valor;
  p->minimo = minimo;
  p->maximo = maximo;
  return lista.Anyade(p);
}

// Names and limits take no part in the comparison, so integer descriptors with different ranges
// still match when their values are equal.
bool Compara_Param(const TParamProy& a, const TParamProy& b) {
  if (a.tipo != b.tipo) return false;
  switch (a.tipo) {
    case PARAM_REAL_OPCION:
      // The option byte must agree first, then the value test of PARAM_REAL applies: 2.0 with
      // option 0 does not match 2.0 with option 1.
      if (a.opcion != b.opcion) return false;
      [[fallthrough]];
    case PARAM_REAL:
      if (!a.valor_real || !b.valor_real) return false;
      // 0.9996 and 0.9996004 differ by 4e-7 and match; 0.9996 and 0.9997 differ by 1e-4 and do
      // not. A NaN on either side never matches.
      return std::fabs(*a.valor_real - *b.valor_real) <= 1e-6;
    case PARAM_ENTERO:
      if (!a.valor_entero || !b.valor_entero) return false;
      return *a.valor_entero == *b.valor_entero;
    case PARAM_LOGICO:
      if (!a.valor_logico || !b.valor_logico) return false;
      return *a.valor_logico == *b.valor_logico;
    case PARAM_BYTE:
      if (!a.valor_byte || !b.valor_byte) return false;
      return *a.valor_byte == *b.valor_byte;
    default:
      return false;
  }
}

TProyeccionVirtual::TProyeccionVirtual(int32_t tipo) : tipo_(tipo) {}

TProyeccionVirtual::~TProyeccionVirtual() = default;

void TProyeccionVirtual::Escribe_Parametros(DString&) const {}

bool TProyeccionVirtual::Lee_Parametros(const VectorI<DString>&) { return true; }

bool TProyeccionVirtual::Lee_Parametros_MAP(const VectorI<DString>&) { return true; }

bool TProyeccionVirtual::Operacion_Reservada() { return false; }

DString& TProyeccionVirtual::Retorna_Nombre_Unidades(DString& nombre) const {
  nombre = Retorna_Nombre();
  nombre += " ";
  nombre += metros_ ? "meters" : "degrees";
  return nombre;
}

void TProyeccionVirtual::Anyade_Parametros(VectorP<TParamProy>&, int) {}

bool TProyeccionVirtual::Coordenada_a_Plano(const TCoordenada& coordenada, vector3D& plano,
                                            int datum) const {
  try {
    TPuntoGrados geo;
    if (!coordenada.A_Grados(geo, datum)) return false;
    // The height is stored before the projection runs, so Grados_a_Plano can still replace it, and
    // a projection that fails leaves it changed.
    plano.z = static_cast<double>(coordenada.altitud);
    return Grados_a_Plano(geo.A_Vector3D(), plano, datum);
  } catch (...) {
    return false;
  }
}

// The coordinate is written only after the inverse projection succeeds, so on false it keeps its
// old value. Exceptions are not caught here, unlike in Coordenada_a_Plano.
bool TProyeccionVirtual::Plano_a_Coordenada(const vector3D& plano, TCoordenada& coordenada,
                                            int datum) const {
  // An unset plane point.
  if (std::fabs(plano.x) > 1e18 || std::fabs(plano.y) > 1e18) return false;
  vector3D geo(0, 0, 0);
  if (!Plano_a_Grados(plano, geo, datum)) return false;
  coordenada.Asigna_Vector3D(geo);
  return true;
}

bool TProyeccionVirtual::Inicializa() { return true; }

bool TProyeccionVirtual::Asigna_Zona(const TZonaUTM&) { return false; }

void TProyeccionVirtual::Retorna_Zona(TZonaUTM& zona) const { zona.numero = 0; }

void TProyeccionVirtual::Asigna_Metros(bool) {}

bool TProyeccionVirtual::Es_Sistema_Seleccionable() const { return false; }

bool TProyeccionVirtual::Indicador_Modo(int) const { return false; }

bool TProyeccionVirtual::Plano_a_PuntoZona(const vector3D& plano, TPuntoProyZona& punto) const {
  punto.x = plano.x;
  punto.y = plano.y;
  return true;
}

bool TProyeccionVirtual::PuntoZona_a_Plano(const TPuntoProyZona& punto, vector3D& plano) const {
  plano.x = punto.x;
  plano.y = punto.y;
  plano.z = punto.z;
  return true;
}

bool TProyeccionVirtual::Usa_Zona() const { return false; }

bool TProyeccionVirtual::Usa_Hemisferio() const { return false; }

// The factors are set to 1 although the answer is false, so a caller that uses them anyway leaves
// its lengths unscaled.
bool TProyeccionVirtual::Retorna_Factores_Escala(const TPuntoCoord&, double& kx, double& ky) const {
  kx = 1.0;
  ky = 1.0;
  return false;
}

void TProyeccionVirtual::Retorna_Area_Valida(TRectCoord&) const {}

bool TProyeccionVirtual::Asigna_Zona_De_Coord(const TPuntoCoord&) { return false; }

// The output is filled only after the last check, so on false it keeps what it held.
bool Elipsoide_Datum(int datum, TElipsoide& elipsoide) {
  if (Lista_Datums.Numero() <= 0) return false;
  int indice = Lista_Datums.Resuelve(datum);
  if (indice < 0 || indice >= Lista_Datums.Numero()) return false;
  const TDatum& d = Lista_Datums.Retorna_Datum(indice);
  // Written as a negation so that a NaN axis is rejected along with zero and negative ones.
  if (!(d.a > 0)) return false;
  elipsoide.indice = indice;
  elipsoide.a = d.a;
  elipsoide.b = d.b;
  elipsoide.e = d.e;
  elipsoide.e2 = d.e2;
  return true;
}

int32_t Indice_Datum_Por_Nombre(const char* nombre) {
  if (Lista_Datums.Numero() <= 0) return -1;
  return Lista_Datums.Busca_Datum(nombre);
}

void Escala_Vector3D(vector3D& v, double factor) {
  v.x *= factor;
  v.y *= factor;
  v.z *= factor;
}
