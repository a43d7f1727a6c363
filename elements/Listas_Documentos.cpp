/*
 * Makes the open waypoint files, routes and tracks usable as three elements whose children are the
 * documents in their lists. Through the element overrides, each list hands out its children, its
 * icon number and menu commands, and tells which element types it accepts. The file-local
 * templates do the walking and path search that the lists share, and they pass over null slots.
 * The track list also adds up figures over its tracks, reading them through TTotalesTrack, while
 * the waypoint list's one field is a configuration switch rather than data of its own.
 */
#include "elements/Listas_Documentos.h"

#include "base/ajustes/TConfig.h"
#include "base/utiles/Comandos.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/Campos.h"

namespace {

constexpr uint8_t kTipoPuntoTrack = 33;
constexpr uint8_t kTipoPuntoRuta = 35;
constexpr uint8_t kTipoCapa = 18;

// Appends the same pointers the list holds, not copies. The list goes on owning them, so the
// receiving vector must not delete its items.
template <class T>
void Anyade_Todos(const VectorP<T>& lista, VectorP<TElementoGPS>& hijos) {
  for (int i = 0; i < lista.Numero(); ++i)
    if (T* e = lista.Puntero(i)) hijos.Anyade(e);
}

// The result indexes the list itself, null slots included: with a null at 0 and the match at 1 it
// is 1. Case is ignored, and the first of several equal paths wins.
template <class T>
int Busca_Ruta(const VectorP<T>& lista, const DString& ruta) {
  for (int i = 0; i < lista.Numero(); ++i)
    if (const T* e = lista.Puntero(i))
      if (e->Ruta.Compara_Sin_Mayusculas(ruta) == 0) return i;
  return -1;
}

void Pon_Icono(int& icono, DString& nombre, int valor) {
  icono = valor;
  nombre.Vacia();
}

}  // namespace

// ---------------------------------------------------------------- waypoint files

TVecBalizas::TVecBalizas() : TElementoGPS(ELEMENTO_LISTA_BALIZAS, nullptr), Ficheros(10, 10, true) {
  Ruta = "Balizas";
}

int TVecBalizas::Busca_Fichero(const DString& ruta) const { return Busca_Ruta(Ficheros, ruta); }

// The search stops at the first file with a hit, so a waypoint in file 0 wins even if file 1 holds
// a closer one.
TBaliza* TVecBalizas::Baliza_Proxima(const TPuntoCoord& posicion) {
  for (int i = 0; i < Ficheros.Numero(); ++i)
    if (TBalizas* f = Ficheros.Puntero(i))
      if (TBaliza* b = f->Baliza_Proxima(posicion)) return b;
  return nullptr;
}

int TVecBalizas::Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) {
  if (campo != 1801) return 0;
  valor.texto.Vacia();
  valor.valor = Config_Global && Config_Global->Balizas_Multiples_WaypointFiles.Valor() ? 1 : 0;
  Formatea_Val_Campo(campo, valor, bruto, unidad);
  return 1;
}

void TVecBalizas::Anyade_Hijos(VectorP<TElementoGPS>& hijos) { Anyade_Todos(Ficheros, hijos); }

// Tells whether there is something to show, not how many: three files still answer 1, while
// Anyade_Hijos appends all three.
int TVecBalizas::Num_Hijos() {
  const int n = Ficheros.Numero();
  if (n == 0) return 0;
  if (n == 1) {
    const TBalizas* f = Ficheros.Puntero(0);
    if (!f || f->Ruta.Es_Vacia()) return 0;
  }
  return 1;
}

int TVecBalizas::Icono(int& icono, DString& nombre) {
  Pon_Icono(icono, nombre, 4);
  return 0;
}

void TVecBalizas::Lista_Campos(VectorP<TDatosCampo>& lista) { Anyade_Campo(lista, 1801); }

int TVecBalizas::Pon_Val_Campo(int32_t campo, const TValCampo& valor, DString*) {
  if (campo != 1801) return 0;
  if (Config_Global) Config_Global->Balizas_Multiples_WaypointFiles.Asigna(valor.valor != 0);
  return 1;
}

// Without the flag only waypoint files and single waypoints can pass. A single waypoint is taken
// with zero or one file in the list and refused from two files on.
int TVecBalizas::Acepta_Tipo(TElementoGPS* elemento, int flag) {
  if (!elemento) return 0;
  const uint8_t t = elemento->Tipo;
  if (t == ELEMENTO_BALIZAS) return 1;
  if (flag && (t == kTipoPuntoRuta || t == kTipoPuntoTrack || t == ELEMENTO_RUTA || t == kTipoCapa)) return 1;
  if (t == ELEMENTO_BALIZA && Ficheros.Numero() < 2) return 1;
  return 0;
}

// The cast gives null for a null child or one of another type, and the list is then left as it
// was.
int TVecBalizas::Borra_Hijo(TElementoGPS* hijo) {
  auto* f = dynamic_cast<TBalizas*>(hijo);
  return f && Ficheros.Quita(f) ? 1 : 0;
}

int TVecBalizas::Comandos_Menu(TVectorComandas& lista, int, int, int64_t) {
  for (int32_t c : {Command_Waypoints_Abre, Command_Waypoints_Nuevo_Fichero, Command_Waypoints_Cierra_Todos,
                    Command_Popup_Propiedades})
    lista.Anyade_Comando(c);
  return 1;
}

// ---------------------------------------------------------------- routes

TVecRutas::TVecRutas() : TElementoGPS(ELEMENTO_LISTA_RUTAS, nullptr), Rutas(10, 10, true) { Ruta = "Rutas"; }

int TVecRutas::Anyade(TElementoGPS* ruta, int posicion) { return Rutas.Anyade(ruta, posicion); }

void TVecRutas::Anyade_Hijos(VectorP<TElementoGPS>& hijos) { Anyade_Todos(Rutas, hijos); }

int TVecRutas::Icono(int& icono, DString& nombre) {
  Pon_Icono(icono, nombre, 5);
  return 0;
}

// A single waypoint is taken while the list has at most one route; a track needs the flag.
int TVecRutas::Acepta_Tipo(TElementoGPS* elemento, int flag) {
  if (!elemento) return 0;
  if (elemento->Tipo == ELEMENTO_BALIZA && Rutas.Numero() < 2) return 1;
  if (flag && elemento->Tipo == ELEMENTO_TRACK) return 1;
  return 0;
}

int TVecRutas::Comandos_Menu(TVectorComandas& lista, int, int, int64_t) {
  lista.Anyade_Comando(Command_Popup_Propiedades);
  lista.Anyade_Comando(Command_Rutas_Cierra_Todas);
  return 1;
}

// ---------------------------------------------------------------- tracks

TVecVuelos::TVecVuelos() : TElementoGPS(ELEMENTO_LISTA_TRACKS, nullptr), Tracks(10, 10, true) { Ruta = "Tracks"; }

int TVecVuelos::Anyade(TElementoGPS* track, int posicion) {
  // Written through the pointer before the insertion, so the track must not be null.
  track->Padre = this;
  return Tracks.Anyade(track, posicion);
}

int TVecVuelos::Busca_Fichero(const DString& ruta) const { return Busca_Ruta(Tracks, ruta); }

void TVecVuelos::Hora_Inicio_Minima(TTemps& hora) {
  hora = TTemps();
  bool hay = false;
  for (int i = 0; i < Tracks.Numero(); ++i) {
    TElementoGPS* e = Tracks.Puntero(i);
    // TTotalesTrack is not a base of TElementoGPS, so only a dynamic_cast can cross from one to
    // the other within the track object. An element that does not implement it gives null and is
    // skipped.
    auto* t = dynamic_cast<TTotalesTrack*>(e);
    if (!t || !e->Visible() || t->Numero_Puntos() <= 0) continue;
    TTemps inicio;
    if (!t->Hora_Inicio(inicio)) continue;
    // The first start found is taken without comparing, because the all-zero initial time would
    // otherwise come before every real one. Starts of 10:00, 09:30 and 11:00 leave 10:00, then
    // 09:30, which stays.
    if (!hay || inicio < hora) {
      hora = inicio;
      hay = true;
    }
  }
}

// Hidden tracks count here, unlike in Hora_Inicio_Minima: climbs of 300 and 450 give 750 for field
// 124 even if one track is hidden. An empty list gives 0 and still answers 1.
int TVecVuelos::Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) {
  if (campo != 124 && campo != 186 && campo != 153 && campo != 1901 && campo != 1902) return 0;
  valor.texto.Vacia();
  double suma = 0;
  for (int i = 0; i < Tracks.Numero(); ++i) {
    TElementoGPS* e = Tracks.Puntero(i);
    if (!e) continue;
    // Counted before the cast, so field 1901 includes elements that do not implement
    // TTotalesTrack.
    if (campo == 1901) {
      suma += 1;
      continue;
    }
    auto* t = dynamic_cast<TTotalesTrack*>(e);
    if (!t) continue;
    switch (campo) {
      case 124: suma += t->Acumulado_Altura(true); break;
      case 186: suma += t->Acumulado_Altura(false); break;
      case 153: suma += t->Distancia_Total_3D(); break;
      // Only 1902 gets here: the test at the top turns other fields away and 1901 has already been
      // counted. A new field needs both a place in that test and its own case.
      default: suma += t->Numero_Puntos(); break;
    }
  }
  valor.valor = suma;
  Formatea_Val_Campo(campo, valor, bruto, unidad);
  return 1;
}

void TVecVuelos::Anyade_Hijos(VectorP<TElementoGPS>& hijos) { Anyade_Todos(Tracks, hijos); }

int TVecVuelos::Icono(int& icono, DString& nombre) {
  Pon_Icono(icono, nombre, 3);
  return 0;
}

void TVecVuelos::Lista_Campos(VectorP<TDatosCampo>& lista) {
  for (int32_t campo : {1901, 1902, 153, 124}) Anyade_Campo(lista, campo);
}

// One non-null slot is enough for 1; a list holding only nulls answers 0.
int TVecVuelos::Consulta_44() {
  for (int i = 0; i < Tracks.Numero(); ++i)
    if (Tracks.Puntero(i)) return 1;
  return 0;
}

int TVecVuelos::Acepta_Tipo(TElementoGPS* elemento, int flag) {
  if (!elemento) return 0;
  const uint8_t t = elemento->Tipo;
  if (t == ELEMENTO_RUTA) return 1;
  if (flag && (t == kTipoCapa || t == 41 || t == 17)) return 1;
  return 0;
}

int TVecVuelos::Comandos_Menu(TVectorComandas& lista, int, int, int64_t) {
  lista.Anyade_Comando(Command_Vuelos_Abre);
  lista.Anyade_Comando(Command_Vuelos_Cierra_Todos);
  return 1;
}
