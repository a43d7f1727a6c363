// The commands on one track: saving, sending, simplifying,
// reducing, cleaning, cutting and reversing it, the segment commands at the
// stylus point (split, delete, save as a new track), closing the other
// tracks and a new track from a route; and the search of the shown track
// point nearest a screen point that those commands and the stylus use.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/documento/Ganchos_Shell.h"
#include "app/documento/TDatos_LurmaGPS.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/Comandos.h"
#include "base/utiles/TCursorEspera.h"
#include "elements/TThreadBlockElem.h"
#include "gps/Comandos_GPS.h"
#include "graphics/values/vector2D.h"
#include "platform/dialogs/ui.h"
#include "tracks/TReductorPuntos.h"
#include "tracks/TTrackRutaBase.h"
#include "tracks/TVolGPS.h"

namespace {

// Beyond this many pixels to the nearest point the segments are searched.
constexpr double kDistanciaPunto = 10.0;
// Segments are searched on tracks of fewer points than this.
constexpr int32_t kMaximoPuntosTramos = 10000;
// Simplifica_Vuelo raises any smaller tolerance to this value.
constexpr double kToleranciaMinima = 3.0;
// Offered in the prompt, and used again when the answer is no number.
constexpr const char* kToleranciaDefecto = "10";

// The whole answer as an integer; false when it is no number.
bool Lee_Entero(const DString& texto, int& valor) {
  const char* p = texto.Cadena();
  while (*p == ' ') ++p;
  // A blank answer must stop here: strtol would return 0 for it with nothing left over, and it
  // would pass as a number.
  if (!*p) return false;
  char* fin = nullptr;
  // strtol sets errno on overflow but does not clear it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  const long v = std::strtol(p, &fin, 10);
  while (*fin == ' ') ++fin;
  // Anything left after the number rejects it: "12 " gives 12, "12a" fails. The int limits matter
  // where long has 64 bits, as 3000000000 then fits the long but not the int. On failure valor
  // keeps its old value.
  if (*fin || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  valor = static_cast<int>(v);
  return true;
}

vector2D Pixel(const TPuntVol& p) { return vector2D(p.Marca_X, p.Marca_Y); }

// A document track held by a list of its own for one transfer, which gives
// it back (the list owns what it holds) before it goes.
struct TListaPrestada {
  explicit TListaPrestada(TElementoGPS* vuelo) : vuelo_(vuelo) { lista.Tracks.Anyade(vuelo); }
  ~TListaPrestada() { lista.Tracks.Quita(vuelo_); }
  TVecVuelos lista;

 private:
  TElementoGPS* vuelo_;
};

}  // namespace

// Searches the marks of the visible tracks first and their segments only if no mark is near
// enough. The answer is a position in the document's track list plus a point index, both -1 when
// nothing is found. The position may go stale once the lock is released, so callers must check it
// again.
void TVisor_LurmaGPS_Comun::Busca_Punto_Vuelo(const TPuntoIG& punto, double& distancia, int& vuelo, int& indice) {
  distancia = -1.0;
  vuelo = -1;
  indice = -1;
  if (!Datos) return;
  const vector2D p(punto.x, punto.y);
  // The first candidate is taken whatever its distance, since distancia starts at -1. After that
  // only a strictly smaller one wins, so the earlier track keeps a tie.
  auto toma = [&](double d, int v, int i) {
    if (d < distancia || vuelo < 0) {
      distancia = d;
      vuelo = v;
      indice = i;
    }
  };
  TBloqueo bloqueo(Datos->Cerrojo_Listas);
  VectorP<TElementoGPS>& tracks = Datos->Vuelos.Tracks;
  for (int v = 0; v < tracks.Numero(); ++v) {
    auto* t = dynamic_cast<TVolGPS*>(tracks.Puntero(v));
    if (!t || !(t->Flags & FLAG_ELEM_VISIBLE)) continue;
    TThreadBlockElem guarda(t, false);
    // The distances are measured on Marca_X and Marca_Y, so the marks are set before the loop
    // reads them. The segment search below uses the same marks.
    t->Pon_Marcas_Dibujo();
    // The track's nearest mark in whole pixels (exact in 64 bits), its
    // first one on a tie, as taking every point in turn finds it.
    const int32_t n = t->Puntos.Numero();
    int64_t mejor = INT64_MAX;
    int32_t cual = -1;
    for (int32_t i = 0; i < n; ++i) {
      const TPuntVol& q = t->Puntos[i];
      // The distance is the sum of both offsets, not the straight line: from (100, 50) to a mark
      // at (103, 46) it is 3 + 4 = 7. Widening before the subtraction keeps far-off marks from
      // overflowing.
      const int64_t d = std::llabs(int64_t{punto.x} - q.Marca_X) + std::llabs(int64_t{punto.y} - q.Marca_Y);
      if (d < mejor) {
        mejor = d;
        cual = i;
      }
    }
    if (cual >= 0) toma(static_cast<double>(mejor), v, cual);
  }
  // This also ends the search when no track gave a point, because distancia is still -1. A nearest
  // mark at 7 is final; one at 25 lets a closer segment replace it.
  if (distancia <= kDistanciaPunto) return;
  for (int v = 0; v < tracks.Numero(); ++v) {
    auto* t = dynamic_cast<TVolGPS*>(tracks.Puntero(v));
    if (!t || !(t->Flags & FLAG_ELEM_VISIBLE)) continue;
    TThreadBlockElem guarda(t, false);
    const int32_t n = t->Puntos.Numero();
    if (n <= 1 || n >= kMaximoPuntosTramos) continue;
    for (int32_t i = 0; i + 1 < n; ++i) {
      // Unido on the later point says that a line joins it to the one before. Gaps between
      // segments are skipped, so a touch there does not hit a line that is not part of the track.
      if (!t->Puntos[i + 1].Unido) continue;
      const double d = Distancia_Punto_Segmento(p, Pixel(t->Puntos[i]), Pixel(t->Puntos[i + 1]));
      // A hit is reported as the later end of the line: between points 4 and 5 the index is 5.
      // Negative distances are ignored.
      if (d >= 0) toma(d, v, i + 1);
    }
  }
}

// Refuses without asking when there is no track or no document; otherwise Pregunta_Firma decides.
bool TVisor_LurmaGPS_Comun::Permite_Editar(TElementoGPS* vuelo, bool flag) {
  return vuelo && Datos && Datos->Pregunta_Firma(vuelo, flag);
}

// The answer means that the command belongs to the tracks, not that it succeeded. This first
// switch is the filter, so a new track command must be listed here as well as handled below;
// otherwise the caller treats it as one of its own.
bool TVisor_LurmaGPS_Comun::Ejecuta_Comando_Vuelo(int comando, TElementoGPS* elemento) {
  switch (comando) {
    case Command_Vuelos_Guarda:
    case Command_Vuelos_Guarda_Como:
    case Command_Vuelos_Simplifica:
    case Command_Vuelos_Envia_GPS:
    case Command_Vuelos_Divide_Tramo:
    case Command_Vuelos_Borra_Tramo:
    case Command_Vuelos_Cierra_Otros:
    case Command_Vuelos_Guarda_Tramo:
    case Command_Rutas_A_Track:
    case Command_Vuelos_Corta_A_Vuelo:
    case Command_Vuelos_Reduce:
    case Command_Vuelos_Limpia:
    case Command_Vuelos_Invierte: break;
    default:
      return false;
  }
  if (!Datos || !elemento) return true;
  // This one starts from a route, so it must run before the lookup below, which gives up on
  // anything but a track.
  if (comando == Command_Rutas_A_Track) {
    Vuelo_Desde_Ruta(elemento);
    return true;
  }
  if (comando == Command_Vuelos_Borra_Tramo && elemento->Tipo == ELEMENTO_MOVIL) {
    // A moving object's own recorded track, with no point: its current segment.
    auto* movil = static_cast<TDatosMovilMovingMap*>(Datos->Busca_Movil(elemento));
    // The question comes last, so the user is not asked when there is no track to delete from.
    if (!movil || !movil->Track() || !Confirma_Borrar_Tramo()) return true;
    movil->Borra_Tramo_Actual();
    Ajusta_Vista_Documento(true, reinterpret_cast<uintptr_t>(elemento));
    return true;
  }
  auto* vuelo = dynamic_cast<TVolGPS*>(Datos->Busca_Vuelo(elemento));
  if (!vuelo || vuelo != elemento) return true;
  const auto palabra = reinterpret_cast<uintptr_t>(vuelo);
  switch (comando) {
    case Command_Vuelos_Guarda:
      Antes_De_Guardar(vuelo);
      if (Guarda_Elemento_Shell(nullptr, vuelo)) Ajusta_Vista_Documento(true, palabra);
      break;
    case Command_Vuelos_Guarda_Como:
      // Unlike the plain save, the view is refitted here whatever the answer of the save.
      Antes_De_Guardar(vuelo);
      Guarda_Elemento_Como_Shell(nullptr, vuelo, -1);
      Ajusta_Vista_Documento(true, palabra);
      break;
    case Command_Vuelos_Simplifica: Simplifica_Vuelo(vuelo); break;
    case Command_Vuelos_Envia_GPS:
      En_Pausa([&] {
        TListaPrestada prestada(vuelo);
        Envia_Track_GPS(Datos->Notificador, prestada.lista);
      });
      break;
    case Command_Vuelos_Divide_Tramo:
    case Command_Vuelos_Borra_Tramo:
    case Command_Vuelos_Guarda_Tramo: Comando_Tramo(comando, vuelo); break;
    case Command_Vuelos_Cierra_Otros: Cierra_Otros_Vuelos(vuelo); break;
    case Command_Vuelos_Corta_A_Vuelo:
      if (Permite_Editar(vuelo, false)) {
        {
          // The inner block ends the wait cursor before the message box opens.
          TCursorEspera espera;
          vuelo->Recorta_Suelo(false);
        }
        Ajusta_Vista_Documento(true, palabra);
        Datos->Muestra_Mensaje(Idioma_Vuelos.Texto(120).Cadena(), Idioma_GPS.Texto(1).Cadena(),
                               plat::kMbIconInformation);
      }
      break;
    case Command_Vuelos_Reduce: Reduce_Vuelo(vuelo); break;
    case Command_Vuelos_Limpia:
    case Command_Vuelos_Invierte:
      if (comando == Command_Vuelos_Limpia) vuelo->Limpia_Puntos_Aberrantes();
      else
        vuelo->Invierte();
      Ajusta_Vista_Documento(true, palabra);
      break;
    default: break;
  }
  return true;
}

bool TVisor_LurmaGPS_Comun::Confirma_Borrar_Tramo() {
  return Datos->Muestra_Mensaje(Idioma_Vuelos.Texto(215).Cadena(), Idioma_GPS.Texto(1).Cadena(),
                                plat::kMbYesNo | plat::kMbIconQuestion) == plat::kIdYes;
}

// Finds the point nearest the stylus and applies the command to the segment that holds it. Nothing
// happens if the nearest point is on another track, even when this track was the one named.
void TVisor_LurmaGPS_Comun::Comando_Tramo(int comando, TVolGPS* vuelo) {
  double distancia;
  int v, i;
  Busca_Punto_Vuelo(Punto_Lapiz, distancia, v, i);
  // The point found must lie on this track: an index of another is no use here.
  TElementoGPS* encontrado = nullptr;
  {
    // The search has released its lock, so the position is checked against the list again before
    // it is used.
    TBloqueo bloqueo(Datos->Cerrojo_Listas);
    if (v >= 0 && v < Datos->Vuelos.Tracks.Numero()) encontrado = Datos->Vuelos.Tracks.Puntero(v);
  }
  if (encontrado != vuelo || i < 0) return;
  const auto palabra = reinterpret_cast<uintptr_t>(vuelo);
  if (comando == Command_Vuelos_Divide_Tramo) {
    if (Permite_Editar(vuelo, false)) {
      vuelo->Divide_Tramo(i);
      Ajusta_Vista_Documento(true, palabra);
    }
    Repinta_Vista();
    return;
  }
  if (comando == Command_Vuelos_Borra_Tramo) {
    if (!Confirma_Borrar_Tramo()) return;
    // When a moving object has this track, the deletion goes through that object; otherwise the
    // track does it itself. The index is negative when no object has it.
    const int m = Datos->Flota.Indice_Movil_Con_Track(vuelo);
    if (TDatosMovilMovingMap* movil = m >= 0 ? Datos->Flota.Movil(m) : nullptr)
      movil->Borra_Tramo(i);
    else
      vuelo->Borra_Tramo(i);
    Ajusta_Vista_Documento(true, palabra);
    return;
  }
  Guarda_Tramo(vuelo, i);
}

void TVisor_LurmaGPS_Comun::Guarda_Tramo(TVolGPS* vuelo, int32_t i) {
  // Both ends are point indices and both are included. On a track of 10 points, an end of 10
  // becomes 9.
  const int32_t inicio = vuelo->Inicio_Tramo(i);
  // The last segment's end comes one past the last point.
  const int32_t fin = std::min(vuelo->Fin_Tramo(i), vuelo->Puntos.Numero() - 1);
  // Segments of one or two points are not saved: 4 to 5 is two points and stops here, 4 to 6 is
  // three and goes on.
  if (inicio < 0 || fin < 0 || fin - inicio + 1 <= 2) return;
  // The copy is never added to the document, so the unique_ptr frees it after the save as well as
  // on a cancelled dialog.
  auto tramo = std::make_unique<TVolGPS>(&Datos->Vuelos);
  tramo->Copia(*vuelo, inicio, fin);
  tramo->Recalculate();
  DString ruta = vuelo->Ruta;
  // The proposed name comes from the track's own: "vuelta.trk" gives "vuelta_subtrack.TRK".
  Quita_Extension(ruta);
  ruta += "_subtrack.TRK";
  if (!Dialogo_Fichero_Shell(0, ruta, 3, Idioma_Menu.Texto(93).Cadena())) return;
  tramo->Ruta = ruta;
  Guarda_Elemento_Shell(nullptr, tramo.get());
}

void TVisor_LurmaGPS_Comun::Simplifica_Vuelo(TVolGPS* vuelo) {
  DString respuesta = kToleranciaDefecto;
  bool pendiente = false;
  if (!Pide_Texto_Dialogo(Idioma_GPS.Texto(1).Cadena(), Idioma_Rutas.Texto(36).Cadena(), respuesta, pendiente))
    return;
  // The answer is not here yet, so the operation and the track are kept for when it comes.
  // Olvida_Elemento clears Elemento_Pendiente if the track is forgotten in the meantime.
  if (pendiente) {
    Operacion_Pendiente = OP_TOLERANCIA_SIMPLIFICA;
    Elemento_Pendiente = vuelo;
    return;
  }
  int valor = 0;
  // "abc" falls back to 10, "2" is raised to 3 by the next line, and "25" stays 25.
  if (!Lee_Entero(respuesta, valor)) Lee_Entero(DString(kToleranciaDefecto), valor);
  const double tolerancia = valor < kToleranciaMinima ? kToleranciaMinima : valor;
  {
    TCursorEspera espera;
    Datos->Simplifica_Vuelo(*vuelo, tolerancia);
  }
  Ajusta_Vista_Documento(true, reinterpret_cast<uintptr_t>(vuelo));
  Repinta_Vista();
}

void TVisor_LurmaGPS_Comun::Reduce_Vuelo(TVolGPS* vuelo) {
  if (!Permite_Editar(vuelo, false)) return;
  const int32_t puntos = vuelo->Puntos.Numero();
  DString respuesta;
  // The prompt proposes the present number of points, so accepting it unchanged changes nothing.
  respuesta += static_cast<int>(puntos);
  bool pendiente = false;
  if (!Pide_Texto_Dialogo(Idioma_GPS.Texto(1).Cadena(), Idioma_Vuelos.Texto(232).Cadena(), respuesta, pendiente))
    return;
  if (pendiente) {
    Operacion_Pendiente = OP_PUNTOS_REDUCCION;
    Elemento_Pendiente = vuelo;
    return;
  }
  int objetivo = 0;
  // The target must be below the present count: on a track of 800 points, 800 or 900 does nothing
  // and 200 reduces it.
  if (!Lee_Entero(respuesta, objetivo) || objetivo >= puntos) return;
  {
    TCursorEspera espera;
    TParamReduccion parametros(vuelo);
    TReductorPuntos reductor(parametros);
    // The track's derived values are worked out again only if the reduction answers true.
    if (reductor.Reduce(objetivo)) vuelo->Recalculate();
  }
  Ajusta_Vista_Documento(true, reinterpret_cast<uintptr_t>(vuelo));
}

void TVisor_LurmaGPS_Comun::Cierra_Otros_Vuelos(TVolGPS* vuelo) {
  // A list that does not own its tracks, filled under the lock and used after it. Closing tracks
  // changes the document's list, so that list cannot be the one walked while they close.
  VectorP<TElementoGPS> otros(10, 10, false);
  {
    TBloqueo bloqueo(Datos->Cerrojo_Listas);
    VectorP<TElementoGPS>& tracks = Datos->Vuelos.Tracks;
    for (int i = tracks.Numero() - 1; i >= 0; --i)
      if (TElementoGPS* t = tracks.Puntero(i); t && t != vuelo) otros.Anyade(t);
  }
  Cierra_Varios(otros);
}

void TVisor_LurmaGPS_Comun::Vuelo_Desde_Ruta(TElementoGPS* elemento) {
  auto* ruta = dynamic_cast<TTrackRutaBase*>(Datos->Busca_Ruta(elemento));
  if (!ruta) return;
  auto vuelo = std::make_unique<TVolGPS>(&Datos->Vuelos);
  DString nombre;
  Nombre_Sin_Extension(ruta->Ruta, nombre);
  vuelo->Ruta = "Track from ";
  vuelo->Ruta += nombre;
  vuelo->Ruta += ".trk";
  Datos->Ruta_a_Track(*ruta, *vuelo);
  TVolGPS* nuevo = vuelo.get();
  // The unique_ptr keeps the track until the document accepts it, so a refused one is freed on
  // return. Only after acceptance is it released, and nuevo stays valid for the marks below.
  if (!Anyade_Vuelo(nuevo)) return;  // a track of that name is loaded already
  vuelo.release();
  nuevo->Marca_Modificado();
  nuevo->Flags |= FLAG_ELEM_NUEVO;
}
