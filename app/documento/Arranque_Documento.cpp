/*
 * Plugs concrete classes and functions into the hooks through which the document works, so the
 * document needs no direct knowledge of them. The local functions are adapters: they receive
 * base-class objects, check the real class with dynamic_cast, and answer null or false, or draw
 * nothing, when it is another one. Instala_Piezas_Documento registers them together with the
 * pieces of other modules, and Quita_Piezas_Documento clears the same hooks.
 */
#include "app/documento/Arranque_Documento.h"

#include "app/documento/TDatos_LurmaGPS.h"
#include "app/documento/Tipos_Fichero.h"
#include "app/movil/TThreadPitidos.h"
#include "app/movil/TThreadTiempoReal.h"
#include "elements/Intercambio_GPX_KML.h"
#include "elements/Listas_Documentos.h"
#include "elements/TElementoGPS.h"
#include "gps/TListaProtocolos.h"
#include "maps/vector/Arranque_Vectorial.h"
#include "plugins/host/Lector_Balizas_PlugIn.h"
#include "terrain/Arranque_Relieve.h"
#include "terrain/TRelieve.h"
#include "tracks/Piezas_GPX_Tracks.h"
#include "tracks/TPolilineaCoords.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

TElementoGPS* Crea_TRuta(TVecRutas* lista) { return new TRuta(lista); }

const TPolilineaCoords* Tramo_TRuta(TTrackRutaBase& ruta, int i) {
  const TRuta* r = dynamic_cast<const TRuta*>(&ruta);
  return r ? r->Tramo(i) : nullptr;
}

// An empty path counts as none: the route's course is then its points.
const TPolilineaCoords* Camino_TRuta(TTrackRutaBase& ruta) {
  const TRuta* r = dynamic_cast<const TRuta*>(&ruta);
  const TPolilineaCoords* camino = r ? r->Camino_Si_Hay() : nullptr;
  return camino && camino->Puntos.Numero() > 0 ? camino : nullptr;
}

// A route of fewer than two points means the track gave none.
bool Track_a_TRuta(TVolGPS& track, TElementoGPS& ruta, TMonitorProc*) {
  TRuta* r = dynamic_cast<TRuta*>(&ruta);
  // An empty track is refused before the route is touched; a failure at the size check below comes
  // after A_Ruta has already worked on it.
  if (!r || track.Puntos.Numero() == 0) return false;
  track.A_Ruta(*r, kPuntos_Track_a_Ruta);
  return r->Numero() >= 2;
}

// Fields 603 and 604: the texts of the last identification on port profile 0.
DString Texto_Dispositivo(int cual) {
  DString texto1, texto2;
  Lista_Protocolos.Textos_Dispositivo(0, texto1, texto2);
  // Both texts are fetched on each call; 0 picks the first and any other value the second.
  return cual == 0 ? texto1 : texto2;
}

// One DEM of the document's list drawn as a grid: its picture, when shown.
void Pinta_Relieve_Rejilla(TElementoGPS* relieve, IDC_LurmaGPS* vista, int) {
  if (auto* r = dynamic_cast<TRelieve*>(relieve)) r->Pinta_Relieve(vista);
}

}  // namespace

void Instala_Piezas_Documento() {
  Instala_Tipos_Fichero();
  Pon_Creador_Rutas(Crea_TRuta);
  // The order matters: the leg function comes first, the whole-path function second.
  Pon_Caminos_Ruta({Tramo_TRuta, Camino_TRuta});
  Pon_Conversor_Track_Ruta(Track_a_TRuta);
  Pon_Texto_Tramo(Escribe_Texto_Tramo);
  Instala_GPX_Tracks();
  Instala_Lector_Balizas_PlugIn();
  Instala_Piezas_Vectoriales();
  Instala_Piezas_Relieve();
  Pon_Pintor_Relieves(Pinta_Relieve_Rejilla);
  Pon_Textos_Dispositivo(Texto_Dispositivo);
  Instala_Lector_Tiempo_Real();
  Pon_Reproductor_Sonidos(&Pitidos());
}

// Undoes the installation in reverse order. Some pieces have no removal function of their own, so
// their hook is set to null directly: Pon_Creador_Lector for the real-time reader,
// Pon_Piezas_GPX_Tracks for the GPX pieces, Pon_Tipo_Elemento_Fichero for the file kinds. A new
// hook needs a line in both functions.
void Quita_Piezas_Documento() {
  Pon_Reproductor_Sonidos(nullptr);
  Pon_Creador_Lector(nullptr);
  Pon_Textos_Dispositivo(nullptr);
  Pon_Pintor_Relieves(nullptr);
  Quita_Piezas_Relieve();
  Quita_Piezas_Vectoriales();
  Quita_Lector_Balizas_PlugIn();
  Pon_Piezas_GPX_Tracks(nullptr);
  Pon_Texto_Tramo(nullptr);
  Pon_Conversor_Track_Ruta(nullptr);
  Pon_Caminos_Ruta({});
  Pon_Creador_Rutas(nullptr);
  Pon_Tipo_Elemento_Fichero(nullptr);
}
