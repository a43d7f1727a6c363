/*
 * Talks to a receiver over a serial port in text sentences: requests go out through Envia_Comando,
 * answers come back through Lee_Sentencia, and each download loop sorts them by name until an END
 * command arrives. Waypoint and route sentences are acknowledged with their own checksum, track
 * sentences are not. A route download fetches the waypoints first, because the route sentences are
 * read against that list. Uploads get no answer and are paced by fixed pauses instead. Errors and
 * cancellation leave as exceptions, and what was already added to the caller's lists stays there.
 */
#include "gps/protocols/magellan/TProtocoloMagellan.h"

#include <cmath>
#include <memory>

#include "elements/Listas_Documentos.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "elements/TThreadBlockElem.h"
#include "gps/TMensajeNMEA.h"
#include "gps/TPuertoCom.h"
#include "gps/Descargas.h"
#include "gps/Mensajes_Transferencia.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

// Points further apart in time than this start a new segment (seconds).
constexpr double kCorteTrack = 600.0;
// Foreign sentences tolerated: between two track points, in a whole
// waypoint download, in a whole route download.
constexpr int kAjenasTrack = 20;
// The loop that uses this limit never resets its count, so the 19th foreign sentence fails the
// download however many waypoints came in between.
constexpr int kAjenasBalizas = 18;
constexpr int kAjenasRutas = 8;

// A null pointer means the caller offers no way to cancel, and reads as not cancelled.
bool Cancelado(std::atomic<uint8_t>* cancela) { return cancela && *cancela; }

// Cancellation travels as an exception of the communication kind, so it unwinds a download from
// any depth just as a line failure does.
[[noreturn]] void Falla_Cancelado() { Lanza_TErrorPr(TErrorPr::kComunicacion, Texto_Comm(8).Cadena(), "Magellan"); }

// A data sentence of that name with at least one field after it.
bool Es(const TMensajeNMEA& m, const char* nombre) {
  return m.Direccion.Compara(nombre) == 0 && m.Numero_Campos() >= 3;
}

// "PMGNCMD" with that word: the receiver's end and refusal sentences carry
// the word alone ("$PMGNCMD,END*3E"), so one field after the name is enough.
bool Es_Comando(const TMensajeNMEA& m, const char* palabra) {
  // The field count is tested before Campo(1) is read, so a sentence with a bare name is simply
  // not a command.
  return m.Direccion.Compara("PMGNCMD") == 0 && m.Numero_Campos() >= 2 && DString(m.Campo(1)).Compara(palabra) == 0;
}

void Envia_Sentencia(TPuertoCom& puerto, const TMensajeNMEA& m) {
  DString texto;
  m.Compone(texto);
  puerto.Envia(texto.Cadena(), texto.Longitud(), true);
}

}  // namespace

TProtocoloMagellan::TProtocoloMagellan() : TProtocolo_Terminal("Magellan", '$', 500, "MAG") {}

void TProtocoloMagellan::Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) {
  velocidades = {1200, 4800, 9600, 19200, 57600, 115200};
  defecto = 4800;
}

bool TProtocoloMagellan::ConectaP(TEventoGPS* notificador, TPuertoCom& puerto, DString& modelo,
                                  std::atomic<uint8_t>* cancela, int32_t comando, bool espera, TErrorPr& error) {
  if (puerto.Numero_Puerto() == TPuertoCom::Puerto_USB) return false;
  const bool conectado = TProtocolo::ConectaP(notificador, puerto, modelo, cancela, comando, espera, error);
  // Done after a failed identification too, since the result is returned only afterwards; an
  // exception from the base method skips it.
  puerto.Funcion_Escape(5);
  return conectado;
}

void TProtocoloMagellan::Envia_Comando(TPuertoCom& puerto, const char* comando, const char* argumento) {
  TMensajeNMEA m("CMD", "PMGN");
  m.Anyade_Campo(comando);
  // Without an argument the sentence ends at the command word: VERSION goes out as
  // PMGNCMD,VERSION, while TRACK with "2" becomes PMGNCMD,TRACK,2.
  if (argumento) m.Anyade_Campo(argumento);
  Envia_Sentencia(puerto, m);
}

void TProtocoloMagellan::Envia_Confirmacion(TPuertoCom& puerto, const DString& checksum) {
  TMensajeNMEA m("CSM", "PMGN");
  m.Anyade_Campo(checksum.Cadena());
  Envia_Sentencia(puerto, m);
}

void TProtocoloMagellan::Envia_Baliza_PMGNWPL(TPuertoCom& puerto, const TBaliza& baliza) {
  TMensajeNMEA m;
  m.Escribe_PMGNWPL(baliza);
  Envia_Sentencia(puerto, m);
  // The wait follows every waypoint, so a list of 20 takes at least 10 seconds to send.
  Pausa_Puerto(500);
}

void TProtocoloMagellan::Lee_Sentencia(TPuertoCom& puerto, TMensajeNMEA& m, DString& linea, int32_t vacias) {
  Lee_Linea(puerto, linea, true, vacias);
  TErrorPr error;
  // One line that does not parse ends the whole operation: the loops here do not catch the error,
  // so it is not counted among the tolerated foreign sentences.
  if (!m.Separa(linea, error)) error.Lanza();
}

void TProtocoloMagellan::Lee_Siguiente(TPuertoCom& puerto, TMensajeNMEA& m, DString& linea,
                                       std::atomic<uint8_t>* cancela) {
  // The flag is looked at between sentences, so a cancel raised during a read takes effect when
  // the next sentence is asked for.
  if (Cancelado(cancela)) Falla_Cancelado();
  Lee_Sentencia(puerto, m, linea);
}

void TProtocoloMagellan::Identifica_Dispositivo(TEventoGPS*, DString& modelo, TPuertoCom& puerto,
                                                std::atomic<uint8_t>* cancela, bool espera, int32_t) {
  modelo.Vacia();
  // Each round sends the three commands and then looks through up to eight sentences for the
  // version. Without `espera` there is a single round, and modelo stays empty if none of them
  // matches; with it, rounds repeat until an answer or a cancel.
  do {
    Envia_Comando(puerto, "STOP");
    Pausa_Puerto(100);
    Envia_Comando(puerto, "HANDON");
    Pausa_Puerto(200);
    Envia_Comando(puerto, "VERSION");
    for (int i = 0; i < 8 && !Cancelado(cancela); ++i) {
      TMensajeNMEA m;
      DString linea;
      Lee_Sentencia(puerto, m, linea, espera ? 8 : 2);
      if (!Es(m, "PMGNVER")) continue;
      modelo = m.Campo(2);
      modelo += ' ';
      modelo += m.Campo(3);
      // The version is acknowledged like a data sentence. The return skips the cancel test at the
      // end, so a model already read is kept even if a cancel has just come in.
      Envia_Confirmacion(puerto, m.Texto_Checksum);
      return;
    }
    Pausa_Puerto(200);
  } while (espera && !Cancelado(cancela));
  // Both loops stop quietly on a cancel; it becomes an exception here, so the caller can tell it
  // from a receiver that gave no version.
  if (Cancelado(cancela)) Falla_Cancelado();
}

void TProtocoloMagellan::Descarga_Tracks(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto,
                                         std::atomic<uint8_t>* cancela, bool, int32_t) {
  TVolGPS& track = Track_De_Descarga(tracks);
  Postea_Evento(notificador, kMensajeTotal, -1, 0);
  {
    // The inner braces release the guard as soon as the list is empty, so it is not held while the
    // port is being read.
    TThreadBlockElem guarda(&track, true);
    track.Puntos.Vacia();
  }
  track.Sin_Tiempos = 1;
  Envia_Comando(puerto, "HANDOFF");
  Envia_Comando(puerto, "TRACK", "2");
  int ajenas = 0;
  for (;;) {
    TMensajeNMEA m;
    DString linea;
    Lee_Siguiente(puerto, m, linea, cancela);
    if (Es(m, "PMGNTRK")) {
      TPuntVol punto;
      m.Lee_PMGNTRK(punto);
      const int32_t n = track.Puntos.Numero();
      // The gap is measured in either direction, so a jump back in time also starts a segment. A
      // point 601 s from the previous one gets Unido = 0, one at exactly 600 s is left as parsed,
      // and the first point has nothing to be compared with.
      if (n > 0 && std::fabs((punto.Hora - track.Puntos[n - 1].Hora).segundos) > kCorteTrack) punto.Unido = 0;
      {
        TThreadBlockElem guarda(&track, true);
        track.Inserta_Punto(punto, -1, true);
      }
      Postea_Evento(notificador, kMensajePaso, track.Puntos.Numero(), 0);
      // The count restarts at every point, so it takes 21 foreign sentences in a row to fail.
      ajenas = 0;
    } else if (Es_Comando(m, "END")) {
      return;
    } else if (++ajenas > kAjenasTrack) {
      Lanza_TErrorPr(TErrorPr::kComunicacion, "Error reading tracks, there are no PMGNTRK messages", linea.Cadena());
    }
  }
}

void TProtocoloMagellan::Descarga_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                                          std::atomic<uint8_t>* cancela) {
  // 100 is a nominal total: the sentences are not counted beforehand, and the steps posted below
  // can go past it.
  Postea_Evento(notificador, kMensajeTotal, 100, 0);
  Envia_Comando(puerto, "WAYPOINT");
  int ajenas = 0;
  for (;;) {
    TMensajeNMEA m;
    DString linea;
    Lee_Siguiente(puerto, m, linea, cancela);
    if (Es(m, "PMGNWPL")) {
      // The waypoint is owned here while it is parsed, so an exception from the parser frees it;
      // release() then hands it to the list.
      auto baliza = std::make_unique<TBaliza>();
      m.Lee_PMGNWPL(*baliza);
      balizas.Anyade(baliza.release());
      // Sent only after the waypoint has been parsed and stored, so one that fails to parse is not
      // acknowledged.
      Envia_Confirmacion(puerto, m.Texto_Checksum);
      Postea_Evento(notificador, kMensajePaso, balizas.Numero(), 0);
    } else if (Es_Comando(m, "UNABLE")) {
      // A refusal ends the download at once instead of using up the allowance of foreign
      // sentences.
      Lanza_TErrorPr(TErrorPr::kComunicacion, "PMGNCMD,UNABLE", linea.Cadena());
    } else if (Es_Comando(m, "END")) {
      // The end is acknowledged here too, unlike in the track and route loops, which just return.
      Envia_Confirmacion(puerto, m.Texto_Checksum);
      return;
    } else {
      Postea_Texto(notificador, kMensajePuerto, linea);
      if (++ajenas > kAjenasBalizas)
        Lanza_TErrorPr(TErrorPr::kComunicacion, "Error reading waypoints, there are no messages of type PMGNWPL",
                       linea.Cadena());
    }
  }
}

void TProtocoloMagellan::Descarga_Rutas(TEventoGPS* notificador, TVecRutas& rutas, TPuertoCom& puerto,
                                        std::atomic<uint8_t>* cancela) {
  // This list serves only to read the route sentences and is gone when the method returns; the
  // caller gets the routes alone. The progress events of this first stage count waypoints, those
  // of the second count routes.
  TBalizas balizas;
  Descarga_Balizas(notificador, balizas, puerto, cancela);
  Envia_Comando(puerto, "ROUTE");
  int ajenas = 0;
  for (;;) {
    TMensajeNMEA m;
    DString linea;
    Lee_Siguiente(puerto, m, linea, cancela);
    if (Es(m, "PMGNRTE")) {
      auto ruta = std::make_unique<TRuta>();
      int32_t total = 0, numero = 0;
      m.Lee_PMGNRTE(*ruta, balizas, false, total, numero);
      // A route can be spread over several sentences. Each one is parsed into a route of its own
      // and passed on with the number it carried, which tells which route the part belongs to.
      Anyade_Parte_Ruta(rutas, std::move(ruta), numero);
      Envia_Confirmacion(puerto, m.Texto_Checksum);
      Postea_Evento(notificador, kMensajePaso, rutas.Rutas.Numero(), 0);
    } else if (Es_Comando(m, "END")) {
      return;
    } else if (++ajenas > kAjenasRutas) {
      Lanza_TErrorPr(TErrorPr::kComunicacion, "Error reading tracks, no PMGNRTE are arriving", linea.Cadena());
    }
  }
}

void TProtocoloMagellan::Envia_Track(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto,
                                     std::atomic<uint8_t>*) {
  for (int i = 0; i < tracks.Tracks.Numero(); ++i) {
    // The cast gives null for a missing entry as well as for another kind of track; both are
    // passed over without any event.
    auto* track = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(i));
    if (!track) continue;
    // The total is posted for each track, so progress starts again from 1 with the next one.
    Postea_Evento(notificador, kMensajeTotal, track->Puntos.Numero(), 0);
    for (int32_t k = 0; k < track->Puntos.Numero(); ++k) {
      TMensajeNMEA m;
      m.Escribe_PMGNTRK(track->Puntos[k]);
      Envia_Sentencia(puerto, m);
      // At 100 ms a point, a track of 1,000 points needs at least 100 seconds.
      Pausa_Puerto(100);
      Postea_Evento(notificador, kMensajePaso, k + 1, 0);
    }
  }
}

void TProtocoloMagellan::Envia_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                                       std::atomic<uint8_t>* cancela) {
  Envia_Lista(notificador, balizas, puerto, cancela);
}

void TProtocoloMagellan::Envia_Lista(TEventoGPS* notificador, const TBalizasBase& balizas, TPuertoCom& puerto,
                                     std::atomic<uint8_t>* cancela) {
  Postea_Evento(notificador, kMensajeTotal, balizas.Numero(), 0);
  for (int i = 0; i < balizas.Numero(); ++i) {
    // An empty entry sends nothing but still counts as a step, so progress reaches the announced
    // total.
    if (const TBaliza* b = balizas.Balizas.Puntero(i)) Envia_Baliza_PMGNWPL(puerto, *b);
    Postea_Evento(notificador, kMensajePaso, i + 1, 0);
    // Looked at after the step, so a cancel that arrives during the last waypoint still throws.
    if (Cancelado(cancela)) Falla_Cancelado();
  }
}

void TProtocoloMagellan::Envia_Rutas(TEventoGPS* notificador, TRuta& ruta, TPuertoCom& puerto,
                                     std::atomic<uint8_t>* cancela) {
  // The waypoints go first, because the route sentences refer to them by name. A cancel thrown in
  // here means that no part of the route is sent.
  Envia_Lista(notificador, ruta, puerto, cancela);
  // The route in as many sentences as its names take whole: one sentence
  // of 82 characters holds a few names, and a name cut short there would
  // name no waypoint the receiver has.
  for (const DString& texto : TMensajeNMEA::Sentencias_PMGNRTE(ruta)) {
    puerto.Envia(texto.Cadena(), texto.Longitud(), true);
    Pausa_Puerto(500);
  }
}
