/*
 * Keeps the list of moving objects and one real-time reader per channel, and answers drawing,
 * selection, field values and text commands from them. A reader's fix enters through
 * Nuevo_Punto_Canal, which finds or makes its object under Cerrojo and then runs that object's
 * intake with the lock released. Objects taken out of the list meanwhile wait in Retirados until
 * their use count falls to zero. The interface side mostly resolves a current object from
 * Seleccionado, an index that is repaired when it no longer fits the list. Readers have to be
 * stopped before objects are deleted outright, and never while Cerrojo is held.
 */
#include "app/movil/TControlFlota.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

#include "app/documento/TDatos_LurmaGPS.h"
#include "base/ajustes/TConfig.h"
#include "base/utiles/TCursorEspera.h"
#include "elements/Campos_Movil.h"
#include "elements/Campos_Vuelo.h"
#include "elements/TBaliza.h"
#include "elements/TGeoCode.h"
#include "elements/TThreadBlockElem.h"
#include "geodesy/TRectCoord.h"
#include "geodesy/Textos_Coordenadas.h"
#include "gps/tracking/TEnviadorSeguimiento.h"
#include "graphics/IDC_LurmaGPS.h"

namespace {

// Guards both hooks below. It is not recursive, so it is held only to copy or swap them and never
// while a hook runs.
std::mutex cerrojo_ganchos;
TCreaLector creador_lector = nullptr;
TPintorEstado pintor_estado;

// The bounds match the three slots of Lectores, so this test must come before a channel is used as
// an index.
bool Canal_Valido(int canal) { return canal >= 0 && canal <= 2; }

}  // namespace

TCreaLector Pon_Creador_Lector(TCreaLector creador) {
  std::lock_guard<std::mutex> l(cerrojo_ganchos);
  TCreaLector antes = creador_lector;
  creador_lector = creador;
  return antes;
}

// Copies the hook under the lock and calls it after release, so a creator may itself call
// Pon_Creador_Lector without deadlock. Gives null when no creator is installed, and
// Inicia_Tiempo_Real then leaves the channel without a reader.
TLectorTiempoReal* Crea_Lector(int canal, TControlFlota* flota) {
  TCreaLector c;
  {
    std::lock_guard<std::mutex> l(cerrojo_ganchos);
    c = creador_lector;
  }
  return c ? c(canal, flota) : nullptr;
}

// Both entries are swapped together under the lock, so Pinta_Estado copies a matching pair and not
// half of the old painter.
TPintorEstado Pon_Pintor_Estado(const TPintorEstado& pintor) {
  std::lock_guard<std::mutex> l(cerrojo_ganchos);
  TPintorEstado antes = pintor_estado;
  pintor_estado = pintor;
  return antes;
}

// ---------------------------------------------------------------- life

TControlFlota::TControlFlota(TDatos_LurmaGPS* documento) : TElementoGPS(ELEMENTO_FLOTA), Documento(documento) {
  Flags |= FLAG_ELEM_VISIBLE;
  Asegura_Movil_Propio();
}

// The readers go first, because they call back into this object. They are waited for before
// Cerrojo is taken: a reader blocked on that lock in Nuevo_Punto_Canal could otherwise never
// finish.
TControlFlota::~TControlFlota() {
  Para_Tiempo_Real(-1);
  TBloqueo b(Cerrojo);
  for (TDatosMovilMovingMap* m : Retirados) delete m;
  Retirados.clear();
  Moviles.Vacia(true);
}

// Acts only on an empty list, so a list holding nothing but named devices gets no own object from
// here.
void TControlFlota::Asegura_Movil_Propio() {
  TBloqueo b(Cerrojo);
  if (Moviles.Numero() > 0) return;
  auto* propio = new TDatosMovilMovingMap(Documento, this);
  propio->Canal = 0;
  // The last known position, so that the map can show it before any fix.
  if (Config_Global) {
    TPuntoCoord p;
    if (Lee_Texto(p, Config_Global->TiempoReal_LastGPSPosition.Valor(), ",", 1)) {
      TThreadBlockElem g(&propio->Ventana, true);
      // Relies on a new object's window already holding at least one point, since the last one is
      // overwritten in place.
      const int n = propio->Ventana.Puntos.Numero();
      TPuntVol& ultimo = propio->Ventana.Puntos[n - 1];
      ultimo.Posicion = p;
      // The restored position is stamped with the current time, not with the time at which it was
      // received.
      ultimo.Hora.Ahora();
    }
  }
  Moviles.Anyade(propio);
}

// Can run while readers work: the objects move to Retirados instead of being deleted, so one that
// is in the middle of an intake survives until its use count is zero. The list ends with a fresh
// own object, unlike after Vacia_Flota.
void TControlFlota::Vacia() {
  {
    TBloqueo b(Cerrojo);
    for (int i = 0; i < Moviles.Numero(); ++i)
      if (TDatosMovilMovingMap* m = Moviles.Puntero(i)) Retirados.push_back(m);
    // The false matters: Retirados owns these pointers now, and deleting them here as well would
    // free them twice.
    Moviles.Vacia(false);
    Seleccionado = -1;
  }
  Libera_Retirados();
  Asegura_Movil_Propio();
}

// Stops every reader and then deletes the objects directly, without looking at Usos, since no
// reader is left to hold one. The list stays empty; Inicia_Simulacion or a new fix fills it again.
void TControlFlota::Vacia_Flota() {
  {
    TBloqueo b(Cerrojo);
    for (int i = 0; i < Moviles.Numero(); ++i)
      if (TDatosMovilMovingMap* m = Moviles.Puntero(i)) m->Quita_Posicion();
  }
  // Called between the two locked sections on purpose: it waits for the reader threads, which may
  // themselves need Cerrojo to finish.
  Para_Tiempo_Real(-1);
  TBloqueo b(Cerrojo);
  Moviles.Vacia(true);
  for (TDatosMovilMovingMap* m : Retirados) delete m;
  Retirados.clear();
  Seleccionado = -1;
}

void TControlFlota::Guarda_Grabaciones() {
  TBloqueo b(Cerrojo);
  for (int i = 0; i < Moviles.Numero(); ++i)
    if (TDatosMovilMovingMap* m = Moviles.Puntero(i)) m->Guarda_Grabacion();
}

// Seeing Usos at zero under Cerrojo is enough to free an object. Nuevo_Punto_Canal raises the
// count only under the same lock and only for objects in the list, so a retired one can gain no
// new user. Those still in use wait for the next call.
void TControlFlota::Libera_Retirados() {
  std::vector<TDatosMovilMovingMap*> libres;
  {
    TBloqueo b(Cerrojo);
    for (auto it = Retirados.begin(); it != Retirados.end();) {
      if ((*it)->Usos.load() == 0) {
        libres.push_back(*it);
        it = Retirados.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Deleted with the lock released, so that the destructors do not hold up the readers.
  for (TDatosMovilMovingMap* m : libres) delete m;
}

// ---------------------------------------------------------------- element operations

int TControlFlota::Icono(int& icono, DString& nombre) {
  icono = 7;
  nombre.Vacia();
  return 0;
}

int TControlFlota::Num_Hijos() {
  TBloqueo b(Cerrojo);
  return Moviles.Numero();
}

void TControlFlota::Anyade_Hijos(VectorP<TElementoGPS>& hijos) {
  TBloqueo b(Cerrojo);
  for (int i = 0; i < Moviles.Numero(); ++i)
    if (TDatosMovilMovingMap* m = Moviles.Puntero(i)) hijos.Anyade(m);
}

int TControlFlota::Contiene(TElementoGPS* elemento) {
  // Null has to be turned away first, or it would match an object whose track or waypoint pointers
  // are null.
  if (!elemento) return 0;
  TBloqueo b(Cerrojo);
  for (int i = 0; i < Moviles.Numero(); ++i)
    if (TDatosMovilMovingMap* m = Moviles.Puntero(i))
      if (m == elemento || m->Track() == elemento || m->Baliza_Enlazada == elemento || m->Baliza_Casa == elemento)
        return 1;
  return 0;
}

TElementoGPS* TControlFlota::Busca_Movil(TElementoGPS* elemento) {
  if (!elemento) return nullptr;
  TBloqueo b(Cerrojo);
  for (int i = 0; i < Moviles.Numero(); ++i)
    if (TDatosMovilMovingMap* m = Moviles.Puntero(i); m && (m == elemento || m->Track() == elemento)) return m;
  return nullptr;
}

TElementoGPS* TControlFlota::Track_De(TElementoGPS* movil) {
  TBloqueo b(Cerrojo);
  for (int i = 0; i < Moviles.Numero(); ++i)
    if (Moviles.Puntero(i) == movil) return Moviles.Puntero(i)->Track();
  return nullptr;
}

int TControlFlota::Anyade_a_Rectangulo(TRectCoord& rect, int peticion) {
  // The objects' own extent grows when tiny, not the caller's whole rectangle.
  TRectCoord propio;
  {
    TBloqueo b(Cerrojo);
    for (int i = 0; i < Moviles.Numero(); ++i)
      if (TDatosMovilMovingMap* m = Moviles.Puntero(i)) m->Anyade_a_Rectangulo(propio, peticion);
  }
  // A lone position spans almost nothing, so the extent is widened by 500 metres to give a usable
  // area. When no object contributes, the caller's rectangle is left as it was.
  if (propio.valido && propio.Es_Pequenyo()) propio.Infla_Metros(500);
  if (propio.valido) rect.Anyade_Rect(propio);
  return 1;
}

// ---------------------------------------------------------------- readers

void TControlFlota::Inicia_Tiempo_Real(int canal, TEventoGPS* notificador) {
  Notificador = notificador;
  // Keeps the channel as it was asked for, before the next line maps numbers outside 0 to 2 onto
  // channel 2; a request for 7 stores 7 but runs on 2.
  Ultimo_Canal = canal;
  if (!Canal_Valido(canal)) canal = 2;
  Para_Tiempo_Real(canal);
  TLectorTiempoReal* lector = Crea_Lector(canal, this);
  if (!lector) return;
  // The reader is entered in its slot and counted before it starts, so the channel already reads
  // as active during Inicia. A failed start undoes both.
  Lectores[canal] = lector;
  ++Lectores_Activos;
  if (!lector->Inicia(notificador)) {
    // A reader that cannot run leaves the channel inactive.
    Lectores[canal] = nullptr;
    --Lectores_Activos;
    delete lector;
  }
}

// Restarts with the notifier of the last Inicia_Tiempo_Real. A negative channel starts nothing and
// only clears the selection, after which Indice_Movil_Actual picks the object with the freshest
// fix, or the only one there is.
void TControlFlota::Inicia_Canal(int canal) {
  if (canal >= 0) Inicia_Tiempo_Real(canal, Notificador);
  TBloqueo b(Cerrojo);
  Seleccionado = -1;
}

// A negative channel stops all three; a channel without a reader is left alone, so repeated calls
// do not upset Lectores_Activos. The call blocks until the reader has ended, so the caller must
// not hold Cerrojo.
void TControlFlota::Para_Tiempo_Real(int canal) {
  TCursorEspera espera;
  if (canal < 0) {
    for (int c = 0; c < 3; ++c) Para_Tiempo_Real(c);
    return;
  }
  if (!Canal_Valido(canal) || !Lectores[canal]) return;
  TLectorTiempoReal* lector = Lectores[canal];
  lector->Para_y_Espera();
  delete lector;
  Lectores[canal] = nullptr;
  --Lectores_Activos;
}

// Beyond stopping the reader, it takes the position from that channel's objects, or from all of
// them when the channel is negative. The objects stay in the list, and the selection moves to the
// first one that still has a position, or to -1.
void TControlFlota::Para_Canal(int canal) {
  Para_Tiempo_Real(canal);
  TBloqueo b(Cerrojo);
  for (int i = Moviles.Numero() - 1; i >= 0; --i)
    if (TDatosMovilMovingMap* m = Moviles.Puntero(i); m && (canal < 0 || m->Canal == canal)) m->Quita_Posicion();
  Ultimo_Canal = -1;
  Seleccionado = Primer_Activo();
  // Simulado is read here as a channel number: a simulation at 0 ends unless channel 0 still has a
  // reader.
  if (Simulado >= 0 && !Canal_Activo(Simulado)) Simulado = -1;
}

void TControlFlota::Pon_Dato_Actual(const TDatosGPSActual& fix) {
  {
    TBloqueo b(Cerrojo_Dato);
    Dato = fix;
  }
  // Cerrojo_Dato is already released here; the two locks are taken one after the other, not
  // nested.
  TBloqueo b(Cerrojo);
  if (Moviles.Numero() == 1)
    if (TDatosMovilMovingMap* m = Moviles.Puntero(0)) m->Pon_Ultimo_Fix(fix);
}

void TControlFlota::Marca_Hora_Dato() {
  TBloqueo b(Cerrojo_Dato);
  Hora_Ultimo_Paquete.Ahora();
}

TDatosGPSActual TControlFlota::Dato_Actual() {
  TBloqueo b(Cerrojo_Dato);
  return Dato;
}

bool TControlFlota::Nuevo_Punto_Canal(int canal, const TDatosGPSActual& fix) {
  {
    TBloqueo b(Cerrojo_Dato);
    Hora_Ultimo_Paquete.Ahora();
  }
  TDatosMovilMovingMap* movil = nullptr;
  {
    TBloqueo b(Cerrojo);
    const int i = Busca_o_Crea_Bloqueado(canal, fix.Nombre);
    movil = Moviles.Puntero(i);
    if (!movil) return false;
    // Pins the object before the lock goes. During Anyade another thread may retire it, and this
    // count is what keeps Libera_Retirados from deleting it.
    ++movil->Usos;
  }
  const bool nuevo = movil->Anyade(true, fix);
  // From here on the object may be freed at any moment, so it must not be touched again.
  --movil->Usos;
  return nuevo;
}

int TControlFlota::Busca_o_Crea_Movil(int canal, const DString& nombre) {
  TBloqueo b(Cerrojo);
  return Busca_o_Crea_Bloqueado(canal, nombre);
}

// The caller holds Cerrojo. A nameless fix matches only a nameless object of the same channel,
// while a named one matches by name alone: a device first seen on channel 1 and then on channel 2
// keeps its object as long as that has a track.
int TControlFlota::Busca_o_Crea_Bloqueado(int canal, const DString& nombre) {
  for (int i = 0; i < Moviles.Numero(); ++i) {
    TDatosMovilMovingMap* m = Moviles.Puntero(i);
    if (!m) continue;
    if (nombre.Es_Vacia()) {
      if (!m->Nombre.Es_Vacia() || m->Canal != canal) continue;
      if (!m->Track()) Pon_Track_Grabacion_Movil(canal, *m);
      return i;
    }
    if (m->Nombre.Compara(nombre) != 0) continue;
    if (m->Track()) return i;
    // Without a recorded track the object is made anew; the old one is
    // freed on the interface thread once no reader uses it.
    Moviles.Quita(m);
    Retirados.push_back(m);
    // Drops an index that fell off the shortened list: with three objects and index 2 selected,
    // removal leaves two, and 2 >= 2 resets it to -1.
    if (Seleccionado >= Moviles.Numero()) Seleccionado = -1;
    break;
  }
  return Crea_Movil(canal, nombre);
}

// The object is given its name, channel and track before it enters the list. Cerrojo is taken
// again here although Busca_o_Crea_Bloqueado runs with it held, so the lock must be re-entrant for
// its own thread.
int TControlFlota::Crea_Movil(int canal, const DString& nombre) {
  auto* m = new TDatosMovilMovingMap(Documento, this);
  m->Nombre = nombre;
  m->Canal = canal;
  Pon_Track_Grabacion_Movil(canal, *m);
  TBloqueo b(Cerrojo);
  const int i = Moviles.Anyade(m);
  if (Moviles.Numero() == 1) Seleccionado = i;
  return i;
}

// The track stays null when the settings ask for the track name or there is no document; the
// object is restarted on the channel in either case.
void TControlFlota::Pon_Track_Grabacion_Movil(int canal, TDatosMovilMovingMap& movil) {
  const DString ruta = movil.Nombre_Track_Grabacion();
  TVolGPS* track = nullptr;
  const bool pregunta = Config_Global && Config_Global->TiempoReal_AskMovingMapTrackName.Valor();
  if (!pregunta && Documento) track = Documento->Busca_o_Crea_Track(ruta);
  movil.Reinicia(canal, track);
}

// Collects the objects under Cerrojo but asks for the addresses after releasing it, so that
// readers are not held up by Coords_a_Geocode.
void TControlFlota::Geocodifica_Pendientes() {
  Libera_Retirados();
  std::vector<TDatosMovilMovingMap*> pendientes;
  {
    TBloqueo b(Cerrojo);
    for (int i = 0; i < Moviles.Numero(); ++i)
      if (TDatosMovilMovingMap* m = Moviles.Puntero(i); m && m->Toma_Geocodificacion()) pendientes.push_back(m);
  }
  // Objects are freed only on this thread, so the pointers stay good.
  for (TDatosMovilMovingMap* m : pendientes)
    if (Documento) Documento->Coords_a_Geocode(m->Posicion_Actual(), *m->Geocodificador());
}

std::vector<DString> TControlFlota::Toma_Avisos_Guardado() {
  std::vector<DString> avisos;
  TBloqueo b(Cerrojo);
  for (int i = 0; i < Moviles.Numero(); ++i) {
    DString texto;
    if (TDatosMovilMovingMap* m = Moviles.Puntero(i); m && m->Toma_Aviso_Guardado(texto)) avisos.push_back(texto);
  }
  return avisos;
}

// ---------------------------------------------------------------- simulation

int TControlFlota::Inicia_Simulacion() {
  // Simulates on whatever object stands at index 0; the next call only guarantees that one exists.
  Simulado = 0;
  Asegura_Movil_Propio();
  TBloqueo b(Cerrojo);
  TDatosMovilMovingMap* m = Moviles.Puntero(0);
  if (m) m->Activa_Posicion();
  Seleccionado = 0;
  return 0;
}

void TControlFlota::Para_Simulacion() {
  TBloqueo b(Cerrojo);
  // With no simulation running Simulado is -1. This counts on Puntero giving null for an index
  // outside the list, as Movil and Retorna_Movil_Actual do too.
  if (TDatosMovilMovingMap* m = Moviles.Puntero(Simulado)) m->Quita_Posicion();
  Simulado = -1;
  Seleccionado = Primer_Activo();
}

// ---------------------------------------------------------------- selection

int TControlFlota::Primer_Activo() {
  // The caller holds Cerrojo. List order decides, not the age of the fix.
  for (int i = 0; i < Moviles.Numero(); ++i)
    if (TDatosMovilMovingMap* m = Moviles.Puntero(i); m && m->Hay_Posicion()) return i;
  return -1;
}

// The caller holds Cerrojo. Negative ages are passed over and a tie keeps the earlier object: ages
// 12, -3, 4 and 4 give index 2. The answer is -1 when no object has taken a fix.
int TControlFlota::Movil_Mas_Reciente() {
  int mejor = -1;
  double edad_mejor = 0;
  for (int i = 0; i < Moviles.Numero(); ++i) {
    TDatosMovilMovingMap* m = Moviles.Puntero(i);
    // An object that never took a fix has no age (its blank point has no time).
    if (!m || !m->Tiene_Primer_Punto()) continue;
    const double edad = m->Edad_Ultimo_Punto();
    if (edad >= 0 && (mejor < 0 || edad < edad_mejor)) {
      mejor = i;
      edad_mejor = edad;
    }
  }
  return mejor;
}

// Repairs the selection and stores the result, so the choice sticks until the index stops
// existing. A single object is always the current one, even without a fix; with several, the
// answer can be -1 if none has had one.
int TControlFlota::Indice_Movil_Actual() {
  TBloqueo b(Cerrojo);
  const int n = Moviles.Numero();
  if (n == 0) return -1;
  if (n == 1) Seleccionado = 0;
  if (!Moviles.Existe(Seleccionado)) Seleccionado = Movil_Mas_Reciente();
  return Seleccionado;
}

// The pointer is used after Cerrojo is released. That holds only on the interface thread, where
// objects are freed.
TDatosMovilMovingMap* TControlFlota::Retorna_Movil_Actual() {
  const int i = Indice_Movil_Actual();
  TDatosMovilMovingMap* m;
  {
    TBloqueo b(Cerrojo);
    m = Moviles.Puntero(i);
  }
  // A track the document let go of is no longer recorded into.
  if (m && m->Track() && Documento && !Documento->Busca_Vuelo(m->Track())) m->Suelta_Track();
  return m;
}

void TControlFlota::Selecciona_Movil(TDatosMovilMovingMap* movil) {
  TBloqueo b(Cerrojo);
  for (int i = 0; i < Moviles.Numero(); ++i)
    if (Moviles.Puntero(i) == movil) Seleccionado = i;
}

// Only reports the index; the selection itself does not change.
int TControlFlota::Selecciona_Primer_Activo() {
  TBloqueo b(Cerrojo);
  return Primer_Activo();
}

// The own object is known by its empty name, not by its channel or its place in the list.
TDatosMovilMovingMap* TControlFlota::Movil_Propio() {
  TBloqueo b(Cerrojo);
  for (int i = 0; i < Moviles.Numero(); ++i)
    if (TDatosMovilMovingMap* m = Moviles.Puntero(i); m && m->Nombre.Es_Vacia()) return m;
  return nullptr;
}

TDatosMovilMovingMap* TControlFlota::Movil(int i) {
  TBloqueo b(Cerrojo);
  return Moviles.Puntero(i);
}

int TControlFlota::Numero_Moviles() {
  TBloqueo b(Cerrojo);
  return Moviles.Numero();
}

// Repairs a lost selection differently from Indice_Movil_Actual: it takes the first object with a
// position, else index 0, and stores that. An empty list gives a default coordinate.
TPuntoCoord TControlFlota::Posicion_Movil_Actual() {
  TBloqueo b(Cerrojo);
  if (!Moviles.Existe(Seleccionado)) {
    const int i = Primer_Activo();
    Seleccionado = i >= 0 ? i : 0;
  }
  TDatosMovilMovingMap* m = Moviles.Puntero(Seleccionado);
  return m ? m->Posicion_Actual() : TPuntoCoord();
}

int TControlFlota::Indice_Movil_En_Pantalla(IDC_LurmaGPS* vista, const TPuntoIG& punto, int tolerancia) {
  if (!vista) return -1;
  TBloqueo b(Cerrojo);
  for (int i = 0; i < Moviles.Numero(); ++i) {
    TDatosMovilMovingMap* m = Moviles.Puntero(i);
    if (!m || !m->Visible() || !m->Hay_Posicion()) continue;
    TPuntoIG pixel;
    if (!vista->Coord_a_Pixel(m->Posicion_Actual(), pixel)) continue;
    // Adds the horizontal and vertical offsets instead of taking the straight distance, and the
    // limit is exclusive: with a tolerance of 10, offsets 6 and 3 hit while 6 and 4 miss. The
    // first hit in list order wins, even if a later object is nearer.
    if (std::abs(pixel.x - punto.x) + std::abs(pixel.y - punto.y) < tolerancia) return i;
  }
  return -1;
}

int TControlFlota::Indice_Movil_Con_Track(TElementoGPS* track) {
  TBloqueo b(Cerrojo);
  for (int i = 0; i < Moviles.Numero(); ++i)
    if (TDatosMovilMovingMap* m = Moviles.Puntero(i); m && track && m->Track() == track) return i;
  return -1;
}

// Gives one index per call, with the selected object ahead of the others.
int TControlFlota::Indice_Movil_A_Repintar() {
  TBloqueo b(Cerrojo);
  if (TDatosMovilMovingMap* m = Moviles.Puntero(Seleccionado); m && m->Hay_Punto_Nuevo()) return Seleccionado;
  for (int i = 0; i < Moviles.Numero(); ++i)
    if (TDatosMovilMovingMap* m = Moviles.Puntero(i); m && m->Hay_Punto_Nuevo()) return i;
  return -1;
}

void TControlFlota::Quita_Referencias(TElementoGPS* elemento) {
  if (!elemento) return;
  TBloqueo b(Cerrojo);
  for (int i = 0; i < Moviles.Numero(); ++i) {
    TDatosMovilMovingMap* m = Moviles.Puntero(i);
    if (!m) continue;
    {
      // Taken while Cerrojo is held. Code that needs both locks must keep this order, fleet first,
      // or two threads could block each other.
      TBloqueo n(m->Cerrojo_Navegacion);
      if (m->Baliza_Destino == elemento || m->Elemento_Seguido == elemento) m->Reinicia_Navegacion();
      if (m->Baliza_Destino_Anterior == elemento) m->Baliza_Destino_Anterior = nullptr;
    }
    if (m->Track() == elemento) m->Suelta_Track();
  }
}

// ---------------------------------------------------------------- per-object commands

template <class F>
void TControlFlota::En_Actual(F f) {
  // The command runs with Cerrojo released, and is silently dropped when there is no current
  // object.
  if (TDatosMovilMovingMap* m = Retorna_Movil_Actual()) f(*m);
}

void TControlFlota::Divide_Tramo_Actual() {
  En_Actual([](TDatosMovilMovingMap& m) { m.Divide_Tramo_Actual(); });
}
void TControlFlota::Borra_Tramo_Actual() {
  En_Actual([](TDatosMovilMovingMap& m) { m.Borra_Tramo_Actual(); });
}
void TControlFlota::Reinicia_Navegacion() {
  En_Actual([](TDatosMovilMovingMap& m) { m.Reinicia_Navegacion(); });
}
void TControlFlota::Cambia_Color_Tramo() {
  En_Actual([](TDatosMovilMovingMap& m) { m.Cambia_Color_Tramo(); });
}
void TControlFlota::Cambia_Grosor_Tramo() {
  En_Actual([](TDatosMovilMovingMap& m) { m.Cambia_Grosor_Tramo(); });
}
void TControlFlota::Reinicia_Odometro(int k) {
  En_Actual([k](TDatosMovilMovingMap& m) { m.Reinicia_Odometro(k); });
}
// On false the two output arguments keep whatever the caller had in them.
bool TControlFlota::Lee_Odometro(int k, float& valor, bool& descontando) {
  TDatosMovilMovingMap* m = Retorna_Movil_Actual();
  if (!m) return false;
  valor = m->Valor_Odometro(k);
  descontando = m->Odometro_Descontando(k);
  return true;
}
void TControlFlota::Pon_Odometro(int k, float valor, bool descontando) {
  En_Actual([&](TDatosMovilMovingMap& m) { m.Pon_Odometro(k, valor, descontando); });
}
void TControlFlota::Reinicia_Altitud_Maxima() {
  En_Actual([](TDatosMovilMovingMap& m) { m.Reinicia_Altitud_Maxima(); });
}
void TControlFlota::Reinicia_Velocidad_Maxima() {
  En_Actual([](TDatosMovilMovingMap& m) { m.Reinicia_Velocidad_Maxima(); });
}

TDatosMovilMovingMap* TControlFlota::Objeto_Navegacion() {
  if (TDatosMovilMovingMap* m = Movil_Propio()) return m;
  return Retorna_Movil_Actual();
}

void TControlFlota::Pon_Ruta_a_Seguir(TElementoGPS* elemento, int inicio, int flag) {
  // Only the low eight bits of the flag survive the cast: 257 arrives as 1.
  if (TDatosMovilMovingMap* m = Objeto_Navegacion()) m->Pon_Ruta_a_Seguir(elemento, inicio, static_cast<uint8_t>(flag));
}

void TControlFlota::Pon_Baliza_Destino(TBaliza* baliza) {
  if (TDatosMovilMovingMap* m = Objeto_Navegacion()) m->Pon_Baliza_Destino(baliza);
}

// ---------------------------------------------------------------- activity

bool TControlFlota::Alarma_Aplicable(int32_t campo) {
  if (!Activo()) return false;
  if (campo == CAMPOVOL_Barra_Navegacion || campo == CAMPOVOL_Estado_GPS) return true;
  TDatosMovilMovingMap* m = Retorna_Movil_Actual();
  if (!m || !m->Hay_Posicion()) return false;
  // Depends on the navigation fields having consecutive ids between these two constants; a new one
  // placed outside them would be judged without asking for a route.
  if (campo >= CAMPOPV_Distancia_Siguiente && campo <= CAMPOPV_Ultimo_Navegacion) return m->Siguiendo_Ruta();
  return true;
}

// A reader counts as activity even before its first fix, and in that case the list need not be
// locked.
bool TControlFlota::Hay_Actividad() {
  if (Lectores_Activos.load() > 0) return true;
  TBloqueo b(Cerrojo);
  return Primer_Activo() >= 0;
}

bool TControlFlota::Canal_Activo(int canal) {
  if (canal < 0) return Hay_Actividad();
  return Canal_Valido(canal) && Lectores[canal] != nullptr;
}

bool TControlFlota::Hay_Movil_Con_Posicion() {
  TBloqueo b(Cerrojo);
  for (int i = 0; i < Moviles.Numero(); ++i)
    if (TDatosMovilMovingMap* m = Moviles.Puntero(i); m && m->Hay_Posicion() && m->Tiene_Primer_Punto()) return true;
  return false;
}

// A simulation, or a simulated first port, makes this false whatever the other channels are doing.
bool TControlFlota::GPS_Real_Activo() {
  if (Simulado >= 0) return false;
  if (Config_Global && Config_Global->Puertos.Existe_Puerto(0) &&
      Config_Global->Puertos.Retorna_Puerto(0).Puerto == kPuertoSimulado)
    return false;
  return Hay_Actividad();
}

bool TControlFlota::Simulacion_Activa() { return Simulado >= 0 && Hay_Actividad(); }

// Without a configuration, recording counts as enabled.
bool TControlFlota::Grabando() {
  return !Config_Global || Config_Global->TiempoReal_GravarTrack_MovingMap.Valor();
}

bool TControlFlota::Estado_Comando_Flota(int comando) {
  if (!Hay_Actividad()) return false;
  // These two need only activity. The commands after them need some object with a position, and
  // 300 to 399 also need the current object to be navigating.
  if (comando == 48 || comando == 49) return true;
  if (!Hay_Movil_Con_Posicion()) return false;
  TDatosMovilMovingMap* m = Retorna_Movil_Actual();
  if (!m) return false;
  if (comando >= 300 && comando <= 399) return m->Navegando();
  return true;
}

// ---------------------------------------------------------------- values

int TControlFlota::Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) {
  // Answers the fleet-wide fields here and passes the rest to the current object. The result is 1
  // for the fields handled here, and 0 for another field when there is no current object.
  valor.id = campo;
  switch (campo) {
    case CAMPOFLOTA_Tiempo_Sin_Paquetes: {
      TTempsUTC ultimo;
      {
        TBloqueo b(Cerrojo_Dato);
        ultimo = Hora_Ultimo_Paquete;
      }
      // Before the first packet there is no interval to measure, so only the placeholder text is
      // set and the numeric value is left alone.
      if (ultimo.Es_Nulo()) {
        valor.texto = "--:--:--";
        return 1;
      }
      TTempsUTC ahora;
      ahora.Ahora();
      const TDifTemps d = ahora - ultimo;
      valor.valor = d.segundos;
      d.Texto(valor.texto);
      return 1;
    }
    case CAMPOVOL_Hora_Del_Dia: {
      TTempsLocal ahora;
      ahora.Ahora();
      ahora.Texto_Hora(valor.texto);
      return 1;
    }
    case CAMPOFLOTA_Movil_Seleccionado: {
      TDatosMovilMovingMap* m = Retorna_Movil_Actual();
      if (m) m->Nombre_Fichero(valor.texto);
      return 1;
    }
    case CAMPOVOL_Estado_GPS: {
      const TDatosGPSActual fix = Dato_Actual();
      valor.texto = fix.Texto_Extra1;
      valor.texto += fix.Texto_Extra2;
      return 1;
    }
    case CAMPOVOL_Satelites_Uso: {
      const TDatosGPSActual fix = Dato_Actual();
      valor.valor = fix.Estado_Enlace == 0 ? 0 : fix.Satelites;
      // Emptied first because the number is appended, not assigned.
      valor.texto = "";
      valor.texto += static_cast<int>(valor.valor);
      return 1;
    }
    case CAMPOPV_Estado_GPS: {
      int estado;
      if (Simulado >= 0)
        estado = 6;
      else if (!Hay_Actividad())
        estado = 0;
      else {
        // Dato is a single copy for the whole fleet, so channel 0's own reader is preferred when
        // it exists.
        const TDatosGPSActual fix = Lectores[0] ? Lectores[0]->Dato_Actual() : Dato_Actual();
        // Link state 0 gives 3 and link state 2 gives 2; any other depends on the position, so
        // link state 1 gives 5 with a valid position and 4 without.
        estado = fix.Estado_Enlace == 0 ? 3 : fix.Estado_Enlace == 2 ? 2 : fix.Posicion_Valida ? 5 : 4;
      }
      valor.valor = estado;
      valor.texto = "";
      valor.texto += estado;
      return 1;
    }
    default: {
      TDatosMovilMovingMap* m = Retorna_Movil_Actual();
      return m ? m->Retorna_Val_Campo_Global(campo, valor, bruto, unidad) : 0;
    }
  }
}

// ---------------------------------------------------------------- drawing

void TControlFlota::Pinta(IDC_LurmaGPS* vista, int, int64_t) {
  if (Pintado_Suspendido) return;
  // Resolved before the loop because it may change the selection. Cerrojo is then held for the
  // whole drawing, so readers wait for it when they need the list.
  const int seleccionado = Indice_Movil_Actual();
  TBloqueo b(Cerrojo);
  const bool varios = Moviles.Numero() >= 2;
  for (int i = 0; i < Moviles.Numero(); ++i)
    if (TDatosMovilMovingMap* m = Moviles.Puntero(i)) m->Pinta_Movil(vista, i == seleccionado, varios);
}

void TControlFlota::Pinta_Estado(IDC_LurmaGPS* vista, const TRectIG& rect) {
  if (!Hay_Actividad()) return;
  if (Simulado >= 0) {
    if (!vista) return;
    TRectIG tercio = rect;
    // Fills only the top third: a panel from 10 to 40 is painted from 10 to 20. Simulation returns
    // right after this, so no sender or reader status is drawn.
    tercio.bottom = rect.top + (rect.bottom - rect.top) / 3;
    vista->Asigna_Brocha(TColorIG::Azul());
    vista->Pinta_Rectangulo(tercio);
    return;
  }
  // A copy, so the painter's functions run without the hook lock.
  TPintorEstado p;
  {
    std::lock_guard<std::mutex> l(cerrojo_ganchos);
    p = pintor_estado;
  }
  if (TEnviadorSeguimiento* e = Enviador_Seguimiento(false)) {
    const DString texto = e->Texto_Estado();
    const bool enviando = Config_Global && Config_Global->GPRS_GPRS_Sending_Enabled.Valor();
    // Drawn while sending is enabled, even with an empty text, and also when sending is off but a
    // text remains.
    if ((enviando || !texto.Es_Vacia()) && p.Pinta_Texto_Estado) p.Pinta_Texto_Estado(vista, rect, texto);
  }
  if (Lectores[0] && p.Pinta_Estado_GPS) p.Pinta_Estado_GPS(vista, rect, Lectores[0]->Dato_Actual(), 0);
  if ((Lectores[1] || Lectores[2]) && p.Pinta_Estado_GPS) p.Pinta_Estado_GPS(vista, rect, Dato_Actual(), 1);
}

// ---------------------------------------------------------------- external interface

void TControlFlota::Comando_API(const DString& peticion, DString& respuesta) {
  // Splits at the first comma: "3,1" becomes command "3" with parameter "1". Without a comma the
  // whole request is the command and the parameter is empty.
  const int coma = peticion.Busca_Caracter(',');
  const DString comando = coma >= 0 ? peticion.Subcadena(0, coma) : peticion;
  const DString parametro = coma >= 0 ? peticion.Subcadena(coma + 1, peticion.Longitud()) : DString();
  if (comando.Compara("2") == 0) {
    respuesta = "";
    respuesta += Numero_Moviles();
    return;
  }
  if (comando.Compara("3") == 0) {
    TDatosMovilMovingMap* m = nullptr;
    const char* texto = parametro.Cadena();
    char* fin = nullptr;
    const long i = std::strtol(texto, &fin, 10);
    // An unchanged end pointer means that no number was read, so "3" alone is answered with the
    // error. The upper limit keeps the cast to int in range, and Movil gives null for an index
    // past the list.
    if (fin != texto && i >= 0 && i < 1000000) m = Movil(static_cast<int>(i));
    if (!m) {
      respuesta = "Error:No existe el movil";
      return;
    }
    const TPuntoCoord p = m->Posicion_Actual();
    const TValoresMovil v = m->Lee_Valores();
    // Coordinates x and y go out with eight decimals and the altitude with one: -3.5, 40.25 and
    // 600 give "-3.50000000,40.25000000,600.0" followed by the name and the label.
    respuesta.Formatea("%.8f,%.8f,%.1f,%s,%s", p.x, p.y, static_cast<double>(p.altitud), v.Nombre.Cadena(),
                       v.Etiqueta.Cadena());
    return;
  }
  respuesta = "Error: command unknown:";
  respuesta += peticion;
}
