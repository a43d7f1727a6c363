/*
 * Keeps a recorded track: its timed points, and marks, which are waypoints tied to point indexes.
 * Most queries are linear searches over the points by time, distance, segment or nearness, using
 * the time and distance stored in each point. Adding, emptying and projecting points raise
 * Version_Puntos, which lets the drawing index tell whether it matches them. Plane positions
 * belong to one projection at a time, and Info_Tramo projects the whole track again when asked for
 * another. Changes to the point list in Vacia and Anyade_Punto hold the element's guard.
 */
#include "tracks/TVolGPS.h"

#include <algorithm>
#include <cmath>

#include "base/texto/TItemXML.h"
#include "base/utiles/TEnumUnidades.h"
#include "elements/Campos.h"
#include "elements/TThreadBlockElem.h"
#include "graphics/TElementoGrafica.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TInfoTramo.h"

namespace {
// In bytes, not points: the largest block that Reserva_Puntos accepts for points held by value.
constexpr int64_t kMaximoArray = 300000000;
}

TVolGPS::TVolGPS(TElementoGPS* padre, uint32_t) : TTrackRutaBase(padre, ELEMENTO_TRACK) { Inicia_Cabecera(); }

TVolGPS::~TVolGPS() { delete Tarea; }

void TVolGPS::Vacia() {
  {
    // The inner block releases the guard before the texts and the base are emptied.
    TThreadBlockElem guarda(this, true);
    Puntos.Vacia();
    ++Version_Puntos;
  }
  Nombre_Corto.Vacia();
  Descripcion.Vacia();
  TTrackRutaBase::Vacia();
}

void TVolGPS::Marca_Modificado() {
  TTrackRutaBase::Marca_Modificado();
  // Any modification counts as a change of the points: the statistics become stale and the point
  // version moves on.
  Estadisticas_Pendientes = 1;
  ++Version_Puntos;
}

// The source text and signature describe the points as they were, so Anyade_Punto drops them after
// adding one.
void TVolGPS::Borra_Firma() {
  Texto_IGC_Fuente.Vacia();
  Texto_Firma.Vacia();
  Registro_A.Vacia();
  Firma_Vista = 0;
  Firma_Propia = 0;
}

// ---------------------------------------------------------------- points

int TVolGPS::Anyade_Marca(TBaliza* marca, int32_t indice) {
  // Indices_Marcas runs parallel to the waypoint list. If waypoints 0 and 1 came in by another
  // way, a mark added as i = 2 first fills entries 0 to 2 with -1, then stores its point index in
  // entry 2.
  const int i = Anyade(marca, -1, 1);
  while (Indices_Marcas.Numero() <= i) Indices_Marcas.Inserta_Nuevo() = -1;
  Indices_Marcas[i] = indice;
  return i;
}

int32_t TVolGPS::Indice_Marca(int32_t marca) const {
  // -1 stands for no point: the waypoints belong to another owner, the mark does not exist, or it
  // has no entry.
  if (Duenyo_Puntos != this || marca < 0 || marca >= Numero() || marca >= Indices_Marcas.Numero()) return -1;
  return Indices_Marcas[marca];
}

int TVolGPS::Anyade_Punto(TPuntVol* punto, int, int recalcula) {
  {
    TThreadBlockElem guarda(this, true);
    std::lock_guard<std::recursive_mutex> cerrojo(Indice_Dibujo.Cerrojo);
    // Taken before any change. With a projection set, Proyecta_Punto and Marca_Modificado each
    // raise the version, say from 7 to 9, and the drawing index needs both values to know that it
    // was current until now.
    const uint64_t antes = Version_Puntos;
    // The slot storage grows by half its size, not by the vector's fixed
    // step, so that long recordings do not copy it again every 1000 points.
    const int32_t n = Puntos.Numero();
    // With 1000 points in a full list, room is made for 2000; with 4000, for 6000. The limit on n
    // keeps n + n / 2 within 32 bits.
    if (!Puntos.Es_Array() && n >= Puntos.Capacidad() && n < INT32_MAX / 2)
      Puntos.Prepara(n + std::max<int32_t>(1000, n / 2), false);
    Puntos.Anyade(punto);
    // Under the guard: a statistics pass (another thread) resets the
    // projection while it holds the shared side.
    Proyecta_Punto(*punto);
    Marca_Modificado();
    // The drawing index takes the new point in (it held the ones before).
    Indice_Dibujo.Anyade_Ultimo(Puntos, antes, Version_Puntos);
  }
  Borra_Firma();
  // A caller adding many points can pass 0 and recalculate once at the end.
  if (recalcula) {
    Estadisticas_Pendientes = 1;
    Recalculate(1, false);
  }
  return 1;
}

void TVolGPS::Reserva_Puntos(int n, bool array) {
  if (n < 0) return;
  // Storage by value needs an empty list or one already by value, and a size within the limit:
  // points of 100 bytes would allow 3000000. The product is made in 64 bits so that it cannot
  // overflow.
  const bool por_valor = array && (Puntos.Numero() == 0 || Puntos.Es_Array()) &&
                         static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(TPuntVol)) <= kMaximoArray;
  if (por_valor) {
    if (n == Puntos.Numero()) return;
    Puntos.Prepara(n, true);
    return;
  }
  // From here on points are held one by one, and the storage is only enlarged, never cut.
  Puntos.Separa_Array();
  if (n > Puntos.Numero()) Puntos.Prepara(n, false);
}

int32_t TVolGPS::Reserva_Puntos_Fichero(int64_t cuenta, int64_t bytes_restantes, int32_t bytes_por_punto, bool array) {
  if (cuenta <= 0 || bytes_restantes <= 0) return 0;
  // The count a file declares is held to what its remaining bytes can contain: 1000000 points
  // declared with 2000 bytes left at 20 each reserve 100. The answer is that limited count.
  const int64_t tope = bytes_restantes / std::max<int32_t>(1, bytes_por_punto);
  const int32_t n = static_cast<int32_t>(std::min<int64_t>({cuenta, tope, INT32_MAX}));
  if (n > 0) Reserva_Puntos(n, array);
  return n;
}

bool TVolGPS::Fusiona_Ultimo_Punto(const TPuntVol& p) {
  if (Puntos.Numero() == 0 || p.Hora.Es_Nulo()) return false;
  TPuntVol& l = Puntos[Puntos.Numero() - 1];
  // The same time means the same fix: the last point takes only the values it lacks, and true
  // tells the caller that the new point has been absorbed.
  if (p.Hora == l.Hora) {
    if (l.Velocidad <= 0 && p.Velocidad > 0) l.Velocidad = p.Velocidad;
    if (l.Rumbo <= 0 && p.Rumbo > 0) l.Rumbo = p.Rumbo;
    if (l.Altitud_GPS < 1 && p.Altitud_GPS >= 1) l.Altitud_GPS = p.Altitud_GPS;
    if (l.Altitud_Presion < 1 && p.Altitud_Presion >= 1) l.Altitud_Presion = p.Altitud_Presion;
    if (l.Satelites <= 0 && p.Satelites > 0) l.Satelites = p.Satelites;
    return true;
  }
  const float nueva = p.Altitud();
  // Here the new point remains a separate one. A last point at altitude 0 followed by one at 850
  // is raised to 850, and the answer is still false.
  if (l.Altitud() < 1 && nueva >= 0) l.Pon_Altitud(nueva);
  return false;
}

int32_t TVolGPS::Inicio_Tramo(int32_t i) {
  const int32_t n = Puntos.Numero();
  // An index past the end starts from the last point. With segment data at 40 and 90, index 60
  // gives 40; point 0 counts as a start even without data.
  const int32_t tope = i < n - 1 ? i : n - 1;
  for (int32_t j = tope; j >= 1; --j)
    if (Puntos[j].Datos_Tramo) return j;
  return 0;
}

int32_t TVolGPS::Fin_Tramo(int32_t i) {
  const int32_t n = Puntos.Numero();
  // With 100 points and a segment starting at 40, index 10 gives 39, but 50 and 99 give 100: the
  // open end is one past the last point, unlike in Fin_Trazo.
  if (i + 1 >= n) return i + 1;
  for (int32_t k = (i < 0 ? 0 : i) + 1; k < n; ++k)
    if (Puntos[k].Datos_Tramo) return k - 1;
  return n;
}

int32_t TVolGPS::Fin_Trazo(int32_t s) const {
  const int32_t n = Puntos.Numero();
  for (int32_t k = (s < 0 ? 0 : s) + 1; k < n; ++k)
    if (Empieza_Trazo(k)) return k - 1;
  return n - 1;
}

void TVolGPS::Proyecta_Puntos(const TProyeccion& proyeccion) {
  // Points already in this projection are left alone, which makes repeated calls cheap.
  if (!Proyeccion.Esta_Vacia() && Proyeccion.Es_Igual(proyeccion)) return;
  {
    // The marks owed are those of the old plane positions.
    std::lock_guard<std::recursive_mutex> cerrojo(Indice_Dibujo.Cerrojo);
    Indice_Dibujo.Pon_Marcas(Puntos);
  }
  ++Version_Puntos;
  for (int i = 0; i < Puntos.Numero(); ++i) {
    vector3D plano(0, 0, 0);
    // A point that cannot be converted keeps the plane position it had.
    if (proyeccion.Coord_a_Plano(Puntos[i].Posicion, plano, -1)) Puntos[i].Plano = plano;
  }
  Proyeccion = proyeccion;
}

void TVolGPS::Proyecta_Punto(TPuntVol& punto) const {
  // Without a projection there is nothing to keep up to date; Proyecta_Puntos will convert all
  // points when one is set.
  if (Proyeccion.Esta_Vacia()) return;
  ++Version_Puntos;
  vector3D plano(0, 0, 0);
  if (Proyeccion.Coord_a_Plano(punto.Posicion, plano, -1)) punto.Plano = plano;
}

void TVolGPS::Escribe_Puntos_GPX(TItemXML& padre, int primero, int ultimo) {
  if (primero < 0) primero = 0;
  if (ultimo >= Puntos.Numero()) ultimo = Puntos.Numero() - 1;
  for (int i = primero; i <= ultimo; ++i) Puntos[i].Escribe_GPX(padre);
}

// ---------------------------------------------------------------- track and route operations

int32_t TVolGPS::Indice_Punto_Hora(const TTemps& hora, int fuerza) {
  const int32_t n = Puntos.Numero();
  if (n == 0) return -1;
  // For times 10, 20 and 30, asking 15 gives index 1. Asking 35 gives -1, or 2 with `fuerza`,
  // which accepts times outside the track and answers with an end point.
  if (!fuerza && (hora < Puntos[0].Hora || hora > Puntos[n - 1].Hora)) return -1;
  for (int32_t i = 0; i < n; ++i)
    if (Puntos[i].Hora >= hora) return i;
  return n - 1;
}

bool TVolGPS::Rango_Campo(int32_t campo, double& minimo, double& maximo, int bruto, int32_t desde, int32_t hasta) {
  // The whole track's altitudes come from the statistics while they are
  // current; stale statistics would give another track's range, so the
  // points are asked then.
  if (campo == 6 && desde < 0 && hasta < 0 && !Estadisticas_Pendientes && Puntos.Numero() > 0) {
    minimo = Altitud_Minima;
    maximo = Altitud_Maxima;
    if (!bruto) {
      minimo = TUnidades::A_Unidad_Usuario(minimo, MAGNITUD_ALTURA);
      maximo = TUnidades::A_Unidad_Usuario(maximo, MAGNITUD_ALTURA);
    }
    return true;
  }
  TThreadBlockElem guarda(this, false);
  const int32_t n = Puntos.Numero();
  if (desde < 0) desde = 0;
  // A negative or too large end means the last point.
  if (hasta < 0 || hasta >= n) hasta = n - 1;
  bool visto = false;
  for (int32_t i = desde; i <= hasta; ++i) {
    TValCampo v;
    v.id = campo;
    if (!Retorna_Val_Campo_Punto(campo, i, v, bruto, 0)) {
      // The point's own fields, until the track answers the field itself.
      Puntos[i].Retorna_Val_Campo(campo, v);
      if (!bruto) Formatea_Val_Campo(campo, v, 0, 0);
    }
    if (!visto || v.valor < minimo) minimo = v.valor;
    if (!visto || v.valor > maximo) maximo = v.valor;
    visto = true;
  }
  // False for an empty range, with minimo and maximo left as the caller had them.
  return visto;
}

TTempsUTC TVolGPS::Hora_Inicio() {
  // A stored start time takes precedence over the first point's.
  if (Hora_Inicio_Guardada.Es_Valido()) return Hora_Inicio_Guardada;
  if (Puntos.Numero() > 0) return Puntos[0].Hora;
  return TTempsUTC();
}

TTempsUTC TVolGPS::Hora_Final() {
  if (Puntos.Numero() > 0) return Puntos[Puntos.Numero() - 1].Hora;
  return TTempsUTC();
}

TDifTemps TVolGPS::Diferencia_Horaria() {
  if (Diferencia_Propia) return Diferencia;
  return TDifTemps(Segundos_Zona_Horaria);
}

TTempsLocal TVolGPS::Hora_Local_Punto(int32_t i) { return TTempsLocal(Hora_Punto(i), Diferencia_Horaria()); }

TTempsUTC TVolGPS::Hora_Punto(int32_t i) {
  const int32_t n = Puntos.Numero();
  if (n == 0) return TTempsUTC();
  // Indexes outside the track give the nearest end, whereas Distancia_Punto answers 0 for them.
  if (i < 0) i = 0;
  if (i >= n) i = n - 1;
  return Puntos[i].Hora;
}

double TVolGPS::Distancia_Punto(int32_t i) {
  if (i < 0 || i >= Puntos.Numero()) return 0;
  return Puntos[i].Distancia_Inicio;
}

DString TVolGPS::Nombre_Punto(int32_t i) {
  if (!Puntos.Existe(i)) return DString();
  const TDatosTramoTrack* d = Puntos[i].Datos_Tramo;
  return d ? DString(d->Nombre.Cadena()) : DString("");
}

int32_t TVolGPS::Indice_Punto_Distancia(double metros) {
  // The first point at or beyond the distance; past the end it is the last one, and -1 for an
  // empty track.
  const int32_t n = Puntos.Numero();
  for (int32_t i = 0; i < n; ++i)
    if (Puntos[i].Distancia_Inicio >= metros) return i;
  return n - 1;
}

bool TVolGPS::Retorna_Val_Campo_Tramo(int32_t campo, int32_t, int32_t i, TValCampo& valor, int) {
  if (!Puntos.Existe(i)) return false;
  return Retorna_Val_Campo_Punto(campo, i, valor, 0, 0) != 0 || Puntos[i].Retorna_Val_Campo(campo, valor);
}

bool TVolGPS::Tiene_Altitudes() {
  if (Tiene_Altitud_GPS || Tiene_Altitud_Presion) return true;
  const int32_t n = Puntos.Numero();
  if (n == 0) return false;
  // Only the last point is examined. A positive altitude sets its flag, so later calls answer
  // without looking at points.
  const TPuntVol& u = Puntos[n - 1];
  if (u.Altitud_GPS > 0) Tiene_Altitud_GPS = 1;
  if (u.Altitud_Presion > 0) Tiene_Altitud_Presion = 1;
  return Tiene_Altitud_GPS || Tiene_Altitud_Presion;
}

double TVolGPS::Distancia_Entre(int32_t a, int32_t b) {
  const int32_t ia = Indice_Marca(a), ib = Indice_Marca(b);
  // Both marks need an existing point; otherwise the answer is -1.
  if (!Puntos.Existe(ia) || !Puntos.Existe(ib)) return -1;
  return Puntos[ib].Distancia_Inicio - Puntos[ia].Distancia_Inicio;
}

bool TVolGPS::Info_Tramo(int32_t tramo, const TPuntoCoord& posicion, TInfoTramo& info) {
  if (Indice_Marca(tramo) < 0) return false;
  const int32_t n = Puntos.Numero();
  info.Primero = Indice_Marca(tramo);
  // The leg of the last mark, or one whose next mark has no index, runs to the end of the track.
  info.Ultimo = Indice_Marca(tramo + 1) >= 0 ? Indice_Marca(tramo + 1) : n - 1;
  if (info.Primero < 0) info.Primero = 0;
  if (info.Ultimo >= n) info.Ultimo = n - 1;
  if (!info.Proyeccion) return false;
  vector2D q;
  if (!info.Proyeccion->Coord_a_XY(posicion, q, -1)) return false;
  info.Prepara_Limites();
  // `q` and the points must lie in the same plane before distances are compared.
  if (Proyeccion.Esta_Vacia() || !Proyeccion.Es_Igual(*info.Proyeccion)) Proyecta_Puntos(*info.Proyeccion);
  // Starting from the limit, only points strictly nearer count, and the earlier of two equally
  // near ones wins.
  double mejor = info.Limite_Cuadrado;
  int32_t cercano = -1;
  for (int32_t i = info.Primero; i <= info.Ultimo; ++i) {
    const double dx = Puntos[i].Plano.x - q.x, dy = Puntos[i].Plano.y - q.y;
    const double d2 = dx * dx + dy * dy;
    if (d2 < mejor) {
      mejor = d2;
      cercano = i;
    }
  }
  info.Peticion &= ~(INFO_TRAMO_SEGMENTO | INFO_TRAMO_SEGMENTO_SI_NO);
  // From here the field holds a plain distance, no longer a square, also when no point was found.
  info.Limite_Cuadrado = std::sqrt(mejor);
  if (cercano < 0) return false;
  // Indexes are given relative to the leg: with Primero 200 and the nearest point 230, both
  // entries are 30. If the nearest is 200 itself, entry 2 is -1 and entry 3 is 0.
  const int32_t relativo = cercano - info.Primero;
  info.Indices[2] = relativo == 0 ? -1 : relativo;
  info.Indices[3] = relativo;
  info.Indices[4] = -1;
  if (info.Peticion & (INFO_TRAMO_POSICION | INFO_TRAMO_DISTANCIA)) info.Posicion = Puntos[cercano].Posicion;
  if (info.Peticion & INFO_TRAMO_DISTANCIA)
    info.Distancia = Puntos[cercano].Distancia_Inicio - Puntos[info.Primero].Distancia_Inicio;
  return true;
}
