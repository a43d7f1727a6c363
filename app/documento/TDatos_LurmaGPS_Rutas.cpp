// The document's conversions between routes and tracks, and the simplification of a track.
#include <atomic>

#include "app/documento/TDatos_LurmaGPS.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/utiles/TMonitorProc.h"
#include "elements/TBaliza.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TPolilineaCoords.h"
#include "tracks/TPuntVol.h"
#include "tracks/TReductorPuntos.h"
#include "tracks/TTrackRutaBase.h"
#include "tracks/TVolGPS.h"

namespace {

// These hooks are null until installed. Each conversion loads them once into locals, so a swap
// halfway does not change the one it is using.
std::atomic<TTrackARuta> conversor_track_ruta{nullptr};
std::atomic<TTramoRuta> tramo_ruta{nullptr};
std::atomic<TCaminoRuta> camino_ruta{nullptr};

TPuntVol* Anyade_Punto_Fijo(TVolGPS& track, const TPuntoCoord& p, const TTempsUTC& hora) {
  TPuntVol* punto = new TPuntVol();
  punto->Posicion = p;
  punto->Pon_Altitud(static_cast<float>(p.altitud));
  punto->Hora = hora;
  track.Anyade_Punto(punto);
  return punto;
}

// Appends a track point at the position unless the last one lies within
// 0.9 m (flat distance); the time advances 0.1 s a metre (10 m/s).
void Anyade_Si_Lejos(TVolGPS& track, const TPuntoCoord& p, TTempsUTC& hora) {
  const int n = track.Puntos.Numero();
  if (n > 0) {
    const double d = track.Puntos[n - 1].Posicion.Distancia(p, 0);
    // Written as a negation so that a distance that is not a number is rejected too. The distance
    // is taken from the last point kept: with steps of 0.5 m the first is skipped and the second,
    // at 1.0 m, is added 0.1 s later.
    if (!(d > 0.9)) return;
    hora += 0.1 * d;
  }
  Anyade_Punto_Fijo(track, p, hora);
}

}  // namespace

TCaminosRuta Pon_Caminos_Ruta(const TCaminosRuta& caminos) {
  return {tramo_ruta.exchange(caminos.Tramo), camino_ruta.exchange(caminos.Camino)};
}

TTrackARuta Pon_Conversor_Track_Ruta(TTrackARuta conversor) { return conversor_track_ruta.exchange(conversor); }

// Replaces the track's points. It goes waypoint by waypoint, adding each one's leg path, when the
// route has no path of its own or when some waypoint has a leg path; otherwise it copies the
// route's path point by point, with no distance filter.
void TDatos_LurmaGPS::Ruta_a_Track(TTrackRutaBase& ruta, TVolGPS& track) {
  track.Puntos.Vacia();
  TTempsUTC hora;
  hora.Ahora();
  TTramoRuta tramo_de = tramo_ruta.load();
  TCaminoRuta camino_de = camino_ruta.load();
  bool con_tramos = false;
  for (int i = 0; tramo_de && i < ruta.Balizas.Numero(); ++i)
    if (tramo_de(ruta, i)) con_tramos = true;
  const TPolilineaCoords* camino = camino_de ? camino_de(ruta) : nullptr;
  if (!camino || con_tramos) {
    for (int i = 0; i < ruta.Balizas.Numero(); ++i) {
      const TBaliza* b = ruta.Balizas.Puntero(i);
      if (!b) continue;
      Anyade_Si_Lejos(track, b->Posicion_Baliza, hora);
      // The track cannot be empty here, as the first point is added without a distance test. If
      // the waypoint was too close to be added, its name goes to the previous point and replaces
      // the name there.
      TPuntVol& ultimo = track.Puntos[track.Puntos.Numero() - 1];
      TDatosTramoTrack& datos = ultimo.Datos_Tramo ? *ultimo.Datos_Tramo : ultimo.Crea_Datos_Tramo();
      datos.Nombre = b->Nombre_Baliza;
      if (const TPolilineaCoords* tramo = tramo_de ? tramo_de(ruta, i) : nullptr)
        for (int k = 0; k < tramo->Puntos.Numero(); ++k) Anyade_Si_Lejos(track, tramo->Puntos[k], hora);
    }
  } else {
    // Every point of a route path gets this same time, so the resulting track holds no durations
    // or speeds.
    const TTempsUTC fija = TTemps(1962, 3, 23, 23, 11, 23);
    for (int k = 0; k < camino->Puntos.Numero(); ++k) Anyade_Punto_Fijo(track, camino->Puntos[k], fija);
  }
  track.Color = TColorIG(ruta.Palabras[0]);
  // A track that already has a file name keeps it.
  if (track.Ruta.Es_Vacia()) {
    track.Ruta = ruta.Ruta;
    Quita_Extension(track.Ruta);
    track.Ruta += ".trk";
  }
  track.Estadisticas_Pendientes = 1;
  track.Calcula_Area();
}

// The new route joins Rutas only after the converter succeeds, so a failed one can be deleted here
// without touching the list. Null means there is no converter, no route could be created or the
// conversion failed.
TElementoGPS* TDatos_LurmaGPS::Track_a_Ruta(TVolGPS& track) {
  TTrackARuta conversor = conversor_track_ruta.load();
  if (!conversor) return nullptr;
  TElementoGPS* ruta = Crea_Ruta(&Rutas);
  if (!ruta) return nullptr;
  TMonitorProc monitor;
  if (!conversor(track, *ruta, &monitor)) {
    delete ruta;
    return nullptr;
  }
  ruta->Marca_Modificado();
  ruta->Padre = &Rutas;
  Rutas.Anyade(ruta);
  return ruta;
}

void TDatos_LurmaGPS::Simplifica_Vuelo(TVolGPS& track, double tolerancia) {
  TParamReduccion parametros(&track);
  // The track is recalculated only when the reduction reports a result above zero.
  if (TReductorPuntos(parametros).Simplifica(tolerancia) > 0) track.Recalculate();
}
