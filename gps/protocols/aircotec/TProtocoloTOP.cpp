/*
 * Runs the waypoint, route and flight transfers over the port, leaving the data formats to
 * TOP_Lineas. Sending goes through Envia_Con_Respuesta, which repeats a message until something
 * answers; receiving goes through Recibe_Baliza_TOP, which parses a waypoint and then acknowledges
 * it. Flight downloads read a header and then line after line into the first track, with one
 * TEstadoTOP per download. The cancel flag is shared both ways: the loops test it, and
 * Recibe_Baliza_TOP also sets it to mark the end of a reception.
 */
#include "gps/protocols/aircotec/TProtocoloTOP.h"

#include "elements/Listas_Documentos.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "gps/TPuertoCom.h"
#include "gps/protocols/Textos_Instrumentos.h"
#include "platform/system/thread.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

using instrumentos::Cancelado;
using instrumentos::Vacia_Entrada;

namespace {

constexpr int kMinimoBaliza = 27;

[[noreturn]] void Cancela(const char* donde) { Lanza_TErrorPr(TErrorPr::kOtro, Texto_Comm(8).Cadena(), donde); }

[[noreturn]] void Falla_Comm1(const char* detalle, const std::string& bytes) {
  // The detail is passed as a C string, so for a binary message it shows only the bytes before the
  // first NUL.
  DString texto = Texto_Comm(1);
  texto += detalle;
  Lanza_TErrorPr(TErrorPr::kComunicacion, texto.Cadena(), bytes.c_str());
}

TVolGPS& Primer_Track(TVecVuelos& tracks) {
  // The cast gives null both for a null entry and for a track of another type; in either case a
  // new TVolGPS is added to the list. Otherwise the download fills the existing one.
  auto* track = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(0));
  if (!track) {
    track = new TVolGPS();
    tracks.Anyade(track);
  }
  return *track;
}

// The line without its first LF (the line reader has cut the line at it already).
void Quita_LF(DString& linea) {
  // TNCOM lines are told apart by their length, so an LF left in would send a line to the wrong
  // case.
  const int i = linea.Busca_Caracter('\n');
  if (i >= 0) linea.Borra(i, 1);
}

}  // namespace

int32_t TProtocoloTOP::Linea(TPuertoCom& puerto, DString& linea, bool lanza) {
  return instrumentos::Lee_Linea_Entera(puerto, linea, Caracter_Fin, static_cast<uint32_t>(Timeout_Lectura), 8, lanza);
}

TProtocoloTOP::TProtocoloTOP(const char* nombre) : TProtocolo_Terminal(nombre, 0, 600, "ATN") {}

TInstrumentoTOP TProtocoloTOP::Instrumento() const {
  TInstrumentoTOP i;
  i.Nombre = Nombre;
  i.Codigo = Codigo;
  i.Version_4 = Version_4;
  return i;
}

void TProtocoloTOP::Envia_Track(TEventoGPS*, TVecVuelos&, TPuertoCom&, std::atomic<uint8_t>*) {
  Lanza_TErrorPr(TErrorPr::kOtro, Texto_Comm(30).Cadena(), "Envia_Track");
}

std::string TProtocoloTOP::Envia_Con_Respuesta(TEventoGPS* notificador, const std::string& mensaje,
                                               TPuertoCom& puerto, std::atomic<uint8_t>* cancela) {
  // There is no limit of tries: the loop ends with an answer or with the cancel failure. Cancel is
  // tested after the exchange, so the message goes out at least once, and the status text is
  // posted once, at the fifth silence.
  for (int intento = 1;; ++intento) {
    DString respuesta;
    const int32_t n = puerto.Envia_Recibe(mensaje.data(), respuesta, 1000, static_cast<int32_t>(mensaje.size()), 7);
    // Any bytes count as an answer, whatever they say; the callers check for "@@OK". The copy goes
    // by count, so NUL bytes are kept.
    if (n > 0) return std::string(respuesta.Cadena(), static_cast<size_t>(n));
    if (intento == 5) {
      instrumentos::Texto_Estado(notificador, Texto_Comm(39).Cadena(), kMensajeEstado);
    }
    if (Cancelado(cancela)) Cancela("Envia_Baliza_TOP");
  }
}

void TProtocoloTOP::Envia_Baliza_TOP(TEventoGPS* notificador, const TBaliza& baliza, TPuertoCom& puerto,
                                     std::atomic<uint8_t>* cancela) {
  const std::string r = Envia_Con_Respuesta(notificador, Mensaje_Baliza_TOP(baliza), puerto, cancela);
  // An answer shorter than four bytes also differs from "@@OK" and fails here.
  if (r.compare(0, 4, "@@OK") != 0) Falla_Comm1("Error en la recepci\xC3\xB3n 0x1B al enviar balizas.", r);
}

void TProtocoloTOP::Envia_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                                  std::atomic<uint8_t>* cancela) {
  Postea_Evento(notificador, kMensajeTotal, balizas.Balizas.Numero(), 0);
  for (int i = 0; i < balizas.Balizas.Numero(); ++i) {
    const TBaliza* b = balizas.Balizas.Puntero(i);
    if (!b) continue;
    Envia_Baliza_TOP(notificador, *b, puerto, cancela);
    // A cancel seen here, after a confirmed waypoint, ends the sending quietly; one seen while
    // waiting for an answer throws from Envia_Con_Respuesta.
    if (Cancelado(cancela)) return;
    // Progress follows the list index, not the number sent, so it still fits the total when empty
    // entries are skipped.
    Postea_Evento(notificador, kMensajePaso, 2, i + 1);
  }
}

void TProtocoloTOP::Envia_Rutas(TEventoGPS* notificador, TRuta& ruta, TPuertoCom& puerto,
                                std::atomic<uint8_t>* cancela) {
  const int n = ruta.Balizas.Numero();
  // The instrument must acknowledge the announced count before the first waypoint is sent.
  const std::string r = Envia_Con_Respuesta(notificador, Mensaje_Ruta_TOP(n), puerto, cancela);
  if (r.compare(0, 4, "@@OK") != 0) Falla_Comm1("Error en la recepci\xC3\xB3n de OK al enviar ruta.", r);
  Postea_Evento(notificador, kMensajeTotal, n, 0);
  for (int i = 0; i < n; ++i) {
    const TBaliza* b = ruta.Balizas.Puntero(i);
    if (!b) continue;
    Envia_Baliza_TOP(notificador, *b, puerto, cancela);
    if (Cancelado(cancela)) return;
    Postea_Evento(notificador, kMensajePaso, 2, i + 1);
  }
}

bool TProtocoloTOP::Recibe_Baliza_TOP(TBaliza& baliza, TPuertoCom& puerto, std::atomic<uint8_t>* cancela,
                                      bool& esperando) {
  // The message is binary (it may hold NUL and LF bytes): it is gathered
  // byte by byte, in pieces of up to 30 bytes of the read time-out each.
  const uint32_t timeout = static_cast<uint32_t>(Timeout_Lectura);
  // Makes up to `vacias` reads and stops at the first that brings bytes, which are appended to
  // what is already there; false means that all of them were silent.
  auto lee = [&](std::string& bytes, int vacias) {
    for (int i = 0; i < vacias; ++i)
      if (instrumentos::Lee_Bytes(puerto, timeout, 30, bytes) > 0) return true;
    return false;
  };
  std::string bytes;
  for (;;) {
    if (Cancelado(cancela)) return false;
    if (lee(bytes, 4)) break;
    // With `esperando` set, silence before the first byte is waited out until cancel; without it,
    // four empty reads mean that no waypoint is coming.
    if (!esperando) return false;
  }
  // A message may arrive in pieces, so up to ten rounds gather it. Silence in the middle, two
  // empty reads in a row, is taken as the end of the whole reception.
  for (int i = 0; i < 10 && static_cast<int>(bytes.size()) < kMinimoBaliza; ++i) {
    if (!lee(bytes, 2)) {
      // The end of the reception: the caller sees cancel set.
      if (cancela) *cancela = 1;
      return false;
    }
  }
  if (static_cast<int>(bytes.size()) < kMinimoBaliza) Falla_Comm1("Mensaje de balizas corto", bytes);
  const size_t inicio = bytes.find("@@WP");
  if (inicio == std::string::npos) {
    esperando = true;
    return false;
  }
  // Bytes before the "@@WP" are dropped because the parser works with offsets from the start of
  // the message.
  bytes.erase(0, inicio);
  // Dropping them may have left the message short, so two more rounds try to reach 28 bytes. That
  // is the 31 of a full message less the check byte and CR LF, which are not waited for.
  for (int i = 0; i < 2 && static_cast<int>(bytes.size()) < kLongitudMensajeBalizaTOP - 3; ++i) lee(bytes, 2);
  if (static_cast<int>(bytes.size()) < kMinimoBaliza) Falla_Comm1("Mensaje de balizas corto (2)", bytes);
  Lee_Mensaje_Baliza_TOP(bytes, baliza);
  // Clears the rest of this message, such as its CR LF, before the acknowledgement invites the
  // next one; afterwards it could wipe out the start of that one. A parser failure throws before
  // this point, so a bad message gets no "@@OK".
  Vacia_Entrada(puerto);
  instrumentos::Escribe(puerto, Mensaje_OK_TOP());
  return true;
}

std::unique_ptr<TBaliza> TProtocoloTOP::Recibe_Nueva(TPuertoCom& puerto, std::atomic<uint8_t>* cancela, bool& esperando) {
  auto b = std::make_unique<TBaliza>();
  if (!Recibe_Baliza_TOP(*b, puerto, cancela, esperando)) b.reset();
  return b;
}

void TProtocoloTOP::Descarga_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                                     std::atomic<uint8_t>* cancela) {
  bool esperando = true;
  int recibidas = 0;
  // Cancel is the normal way out as well: it is set by the user or by Recibe_Baliza_TOP at the end
  // of the reception.
  while (!Cancelado(cancela)) {
    std::unique_ptr<TBaliza> b = Recibe_Nueva(puerto, cancela, esperando);
    esperando = true;
    // A waypoint whose name is already in the list is discarded, though the instrument has had its
    // "@@OK"; the unique_ptr frees it.
    if (!b || balizas.Busca_Nombre(b->Nombre_Baliza.Cadena()) >= 0) continue;
    balizas.Anyade(b.release());
    ++recibidas;
    Postea_Evento(notificador, kMensajePaso, 2, recibidas);
    Postea_Evento(notificador, kMensajeItem, 0, 0);
  }
  // Since cancel is set after a good reception too, only an empty result is reported as cancelled.
  if (recibidas == 0) Cancela("Descarga_Balizas");
}

void TProtocoloTOP::Descarga_Rutas(TEventoGPS* notificador, TVecRutas& rutas, TPuertoCom& puerto,
                                   std::atomic<uint8_t>* cancela) {
  // The route message is binary too: its count may be any byte.
  std::string bytes;
  while (bytes.empty()) {
    if (Cancelado(cancela)) return;
    instrumentos::Lee_Bytes(puerto, static_cast<uint32_t>(Timeout_Lectura), 30, bytes);
  }
  // The count is the fifth byte, so reading goes on until five are there, for at most eight reads
  // and not past a silent one.
  for (int i = 0; i < 8 && bytes.size() < 5; ++i)
    if (instrumentos::Lee_Bytes(puerto, static_cast<uint32_t>(Timeout_Lectura), 30, bytes) == 0) break;
  if (bytes.size() < 5) Falla_Comm1("Short route message", bytes);
  if (bytes.compare(0, 4, "@@RT") != 0)
    Lanza_TErrorPr(TErrorPr::kComunicacion, "Wrong route message, not starting with @@WP", bytes.c_str());
  // Taken as unsigned so that a count of 200 does not turn into -56.
  const int puntos = static_cast<unsigned char>(bytes[4]);
  Vacia_Entrada(puerto);
  Pausa_Puerto(50);
  instrumentos::Escribe(puerto, Mensaje_OK_TOP());
  Vacia_Entrada(puerto);
  Pausa_Puerto(100);
  Vacia_Entrada(puerto);
  for (int i = 0; i < puntos; ++i) {
    if (Cancelado(cancela)) Cancela("Descarga_Rutas");
    // The waypoints should follow at once, so silence gives up this turn instead of waiting
    // without end.
    bool esperando = false;
    std::unique_ptr<TBaliza> b = Recibe_Nueva(puerto, cancela, esperando);
    // A waypoint that did not come still uses up one of the announced turns, so the route may end
    // up shorter than the count.
    if (!b) continue;
    auto* ruta = dynamic_cast<TRuta*>(rutas.Rutas.Puntero(0));
    // The route is created only when a first waypoint is in hand, so a failed reception leaves no
    // empty route.
    if (!ruta) {
      ruta = new TRuta();
      rutas.Anyade(ruta);
    }
    ruta->Anyade(b.release());
    Postea_Evento(notificador, kMensajePaso, 2, ruta->Numero());
    Postea_Evento(notificador, kMensajeItem, 0, 0);
  }
  // Catches a cancel set during the last turn, which the test at the top of the loop no longer
  // sees. The end signal of Recibe_Baliza_TOP counts as a cancel here, unlike in Descarga_Balizas.
  if (Cancelado(cancela)) Cancela("Descarga_Rutas");
}

void TProtocoloTOP::Descarga_Tracks(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto,
                                    std::atomic<uint8_t>* cancela, bool, int32_t) {
  plat::set_current_thread_highest_priority();
  TVolGPS& track = Primer_Track(tracks);
  const TInstrumentoTOP instrumento = Instrumento();
  TEstadoTOP e;
  for (;;) {
    if (Cancelado(cancela)) Cancela("Descarga_Tracks");
    DString linea;
    // Silence throws here: only the end line finishes a TNCOM download normally.
    Linea(puerto, linea, true);
    Quita_LF(linea);
    if (e.Lineas == 0) {
      // The first line sets the total once its times are known.
      if (Lee_Linea_TNCOM(linea, track, e, instrumento) == kLineaTOP_Fin) break;
      // Positions come one per second, so the flight's seconds estimate the number of points, with
      // a tenth added: one hour gives 3960.
      const double segundos = e.Fin.Segundos_Desde_1970() - e.Inicio.Segundos_Desde_1970();
      Postea_Evento(notificador, kMensajeTotal, static_cast<intptr_t>(segundos * 1.1), 0);
      continue;
    }
    const int32_t antes = e.Puntos;
    if (Lee_Linea_TNCOM(linea, track, e, instrumento) == kLineaTOP_Fin) break;
    // A time-and-wind line adds no point; without the first test it would post the same step again
    // whenever the count stood at a multiple of 20.
    if (e.Puntos != antes && e.Puntos % 20 == 0)
      Postea_Evento(notificador, kMensajePaso, e.Puntos > 180 ? 3 : 2, e.Puntos);
  }
  // The extension record is stored as text and also parsed into the track's extra fields; both
  // come from the same constant and so agree.
  track.Textos_IGC[5] = DString(kRegistroI_TNCOM);
  track.Textos_IGC[5] += "\r\n";
  VectorP<TDatosCampo> declarados;
  Lee_Registro_I(track.Campos_Extra, DString(kRegistroI_TNCOM), declarados);
  track.Recalculate();
}

void TProtocoloTOP_Rapido::Descarga_Tracks(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto,
                                           std::atomic<uint8_t>* cancela, bool, int32_t) {
  TVolGPS& track = Primer_Track(tracks);
  TEstadoTOP e;
  DString linea;
  // The header must come, so silence throws here, while for the fix lines below it is handled by
  // hand.
  Linea(puerto, linea, true);
  Quita_LF(linea);
  Lee_Cabecera_Rapida(linea, track, e, Instrumento());
  Postea_Evento(notificador, kMensajeTotal, e.Fijos, 0);
  // This format has no end line; the count announced in the header ends the loop.
  for (int32_t i = 0; i < e.Fijos; ++i) {
    if (Cancelado(cancela)) Cancela("Descarga_Tracks");
    // With 100 fixes announced, silence at i = 89 fails and at i = 90 keeps the 90 received. With
    // 10 or fewer announced, silence never fails.
    if (Linea(puerto, linea, false) < 0) {
      // The instrument may stop up to 10 lines early; the fixes received stay.
      if (i < e.Fijos - 10) Falla_Comm1(" Se han dejado de recibir paquetes", "");
      break;
    }
    Quita_LF(linea);
    Lee_Punto_Rapido(linea, track, e);
    if (i % 5 == 0) Postea_Evento(notificador, kMensajePaso, 2, i);
  }
  track.Recalculate();
}
