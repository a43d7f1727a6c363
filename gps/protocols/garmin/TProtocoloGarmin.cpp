/*
 * Runs conversations with a Garmin receiver over the packet link: a command goes out, its ACK is
 * awaited, then packets are read or written until a transfer-complete packet closes the exchange.
 * Identifica_Dispositivo comes first, since it fills Caps, whose record formats and link type
 * choose how the later transfers read and write their packets. PVT_Activo is the other state kept
 * between calls and remembers that the position stream was started. Failures leave as thrown
 * TErrorPr values, while progress goes to the notifier as events. Cancelling is polled between
 * packets, so a read in progress is not cut short.
 */
#include "gps/protocols/garmin/TProtocoloGarmin.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>

#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/utiles/TMonitorProc.h"
#include "elements/Listas_Documentos.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoGrados.h"
#include "gps/TDialogoTransferencia.h"
#include "gps/TPuertoCom.h"
#include "gps/TTracksDisp.h"
#include "tracks/TPuntVol.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

// The transfer dialogs' question by default (headless: the file name).
std::atomic<TFuncionNombreTrack> Funcion_Nombre_Track{&Pide_Nombre_Track};

// Receive errors and unexpected packets in one track step before the
// download fails: a silent receiver must not keep it waiting for ever.
constexpr int kMaxErroresTrack = 10;
// Counted within one call of Lee_Record_Track: two NAKs are answered and the third fails the
// download.
constexpr int kMaxNaksTrack = 3;

// A null flag means that the caller offers no way to cancel, so the operation runs on.
bool Cancelado(std::atomic<uint8_t>* cancela) { return cancela && *cancela; }

[[noreturn]] void Falla_Comm(const char* contexto, const char* extra = nullptr) {
  Lanza_TErrorPr(TErrorPr::kComunicacion, Texto_Comm(1).Cadena(), contexto, extra);
}

// The caller picks the error kind, as cancelling is reported under different kinds by different
// operations.
[[noreturn]] void Falla_Cancelado(uint8_t codigo, const char* contexto) {
  Lanza_TErrorPr(codigo, Texto_Comm(8).Cadena(), contexto);
}

// An ACK carries the id it confirms as data, so comparing a whole packet with Ack(id) checks both
// that it is an ACK and that it answers the right packet.
TPaqueteRx Ack(uint16_t id) { return TPaqueteRx::De_Entero16(kPidAck, id); }
TPaqueteRx Nak(uint16_t id) { return TPaqueteRx::De_Entero16(kPidNak, id); }

// Low byte first: the bytes 2C 01 give 0x012C = 300. A packet with fewer than two data bytes gives
// 0, which callers treat like a real zero, so an empty record count ends a track or lap download.
uint16_t Entero16(const TPaqueteRx& p) {
  return p.Datos.size() >= 2 ? static_cast<uint16_t>(p.Datos[0] | (p.Datos[1] << 8)) : 0;
}

// The zero-terminated texts of a packet from `desde`; a last text without
// terminator ends at the packet's end.
std::vector<DString> Textos(const std::vector<uint8_t>& d, size_t desde) {
  std::vector<DString> textos;
  std::string s;
  for (size_t i = desde; i < d.size(); ++i) {
    if (d[i]) {
      s += static_cast<char>(d[i]);
      continue;
    }
    // Two zeros in a row yield an empty text, so later texts keep their position: 'A' 0 0 'B'
    // gives "A", "" and "B".
    textos.emplace_back(s.c_str());
    s.clear();
  }
  if (!s.empty()) textos.emplace_back(s.c_str());
  return textos;
}

// Carries the question to the user-interface thread and the answer back. It lives on the stack of
// Envia_Track, so the call that runs Pregunta_Nombre must have finished before that function goes
// on.
struct PeticionNombre {
  TVolGPS* track;
  DString nombre;
  bool sigue = false;
};

// Has the void* signature that Ejecuta_En_Interfaz calls. The function pointer is loaded once into
// `f`, so a change made by another thread between the test and the call cannot turn it into null.
void Pregunta_Nombre(void* argumento) {
  auto* p = static_cast<PeticionNombre*>(argumento);
  if (TFuncionNombreTrack f = Funcion_Nombre_Track.load()) {
    p->sigue = f(*p->track, p->nombre);
  } else {
    Nombre_Sin_Extension(p->track->Ruta, p->nombre);
    p->sigue = true;
  }
}

// Uses the steady clock, so setting the system time during a download does not disturb the
// measured duration.
uint32_t Ms_Desde(std::chrono::steady_clock::time_point inicio) {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count());
}

}  // namespace

// Gives back the previous function, which lets a caller put it back afterwards. The swap is atomic
// because the question may be read from another thread.
TFuncionNombreTrack Pon_Funcion_Nombre_Track(TFuncionNombreTrack funcion) {
  return Funcion_Nombre_Track.exchange(funcion);
}

TProtocoloGarmin::TProtocoloGarmin() : TProtocolo("Garmin", "GAR") {}

// The ACK awaited is that of the command packet (id 10), not of the command value. `salta_uno`
// helps when the receiver may still be sending something else, as with an abort or a restarted
// position stream.
void TProtocoloGarmin::Envia_Orden(TPuertoCom& puerto, uint16_t orden, bool salta_uno, int intentos) {
  Envia_Con_Ack(puerto, TPaqueteRx::De_Entero16(kPidComando, orden), salta_uno, intentos);
}

// Announces how many records follow. The total is posted after the ACK, so the progress display
// does not start for a transfer that the receiver did not accept.
void TProtocoloGarmin::Envia_Registros(TEventoGPS* notificador, TPuertoCom& puerto, int32_t cuenta) {
  Envia_Con_Ack(puerto, TPaqueteRx::De_Entero16(kPidRegistros, static_cast<uint16_t>(cuenta)), false);
  Postea_Evento(notificador, kMensajeTotal, cuenta, 0);
}

// The link type decides the packet id: type 1 uses 35 for a waypoint and 30 for a route point,
// type 2 uses 43 and 39. With another type it fails before sending anything. The record gets up to
// five tries, and one unrelated packet may precede its ACK.
void TProtocoloGarmin::Envia_Registro_Baliza(TPuertoCom& puerto, const TBaliza& baliza, bool en_ruta) {
  uint16_t id;
  if (Caps.Enlace == 1) id = en_ruta ? kPidPuntoRuta : kPidBaliza;
  else if (Caps.Enlace == 2) id = en_ruta ? kPidPuntoRutaL2 : kPidBalizaL2;
  else Falla_Comm(en_ruta ? "Error en L0XX en Pid_Rte_Wpt_Data()" : "Error en L0XX en Pid_Wpt_Data()");
  const TPaqueteRx paquete(id, Escribe_Baliza(Caps.Baliza, baliza));
  Envia_Con_Ack(puerto, paquete, true, 5);
}

// `valor` is the command that names the kind of data just sent, for example kOrdenBalizas after
// waypoints.
void TProtocoloGarmin::Envia_Transfer_Complete(TPuertoCom& puerto, uint16_t valor) {
  Envia_Con_Ack(puerto, TPaqueteRx::De_Entero16(kPidTransferenciaCompleta, valor), false);
}

// ---- identification

void TProtocoloGarmin::Identifica_Dispositivo(TEventoGPS*, DString& modelo, TPuertoCom& puerto,
                                              std::atomic<uint8_t>* cancela, bool, int32_t) {
  // Forgets what is known of an earlier receiver: the next position request must start the stream
  // again, and the capability table returns to its defaults in case this receiver sends none.
  PVT_Activo = 0;
  modelo.Vacia();
  Texto_Dispositivo1.Vacia();
  Texto_Dispositivo2.Vacia();
  Caps.Defectos(-1);
  const TPaqueteRx pide(kPidPideProducto, {});
  const TPaqueteRx ack_pide = Ack(kPidPideProducto);
  TPaqueteRx paquete;
  // Repeats the product request until its ACK arrives. Silence ends the loop through the exception
  // of Recibe_O_Falla, other packets lead to a new request, and a packet equal to the request
  // itself means that our own bytes came back, which is reported with its own message.
  for (;;) {
    Envia_Paquete(puerto, pide, true);
    Recibe_O_Falla(puerto, paquete);
    if (paquete == pide) Lanza_TErrorPr(TErrorPr::kComunicacion, Texto_Comm(19).Cadena(), paquete.Texto().Cadena());
    if (paquete == ack_pide) break;
    if (Cancelado(cancela)) Falla_Cancelado(TErrorPr::kOtro, "Identifica_Dispositivo");
  }
  Pausa_Puerto(200);
  // The first packet after the ACK is read here because the loop below handles a packet at its top
  // and reads the next one at its bottom.
  Recibe_O_Falla(puerto, paquete);
  DString ids;
  bool array = false, abortado = false, ok = true;
  // Ends with the protocol array, with a failed read or after 100 rounds. The ids seen are
  // gathered in `ids` for the error text used when no array arrives.
  for (int i = 0; i < 100 && !array && ok; ++i) {
    ids += static_cast<int>(paquete.Id);
    ids += ",";
    bool contesta = true;
    if (paquete.Id == kPidProducto) {
      const int32_t producto = Entero16(paquete);
      // Loads the defaults for this product first; if a protocol array follows, Llena works on top
      // of them.
      Caps.Defectos(producto);
      // The texts start at byte 4. The first one becomes part of the model name and the others, if
      // not empty, go line by line into Texto_Dispositivo1.
      const std::vector<DString> textos = Textos(paquete.Datos, 4);
      modelo.Formatea("id=%d  %s", static_cast<int>(producto), textos.empty() ? "" : textos[0].Cadena());
      for (size_t t = 1; t < textos.size(); ++t) {
        if (textos[t].Es_Vacia()) continue;
        Texto_Dispositivo1 += textos[t];
        Texto_Dispositivo1 += "\r\n";
      }
    } else if (paquete.Id == kPidProductoExtendido) {
      for (const DString& t : Textos(paquete.Datos, 0)) Texto_Dispositivo1 += t;
      Texto_Dispositivo1 += "\r\n";
    } else if (paquete.Id == kPidArrayProtocolos) {
      Caps.Llena(paquete.Datos);
      DString lista;
      // Each entry takes three bytes, a letter and a 16-bit number with the low byte first: 'A' 2D
      // 01 is written as "A301 ". The condition leaves out an incomplete entry at the end.
      for (size_t k = 0; k + 3 <= paquete.Datos.size(); k += 3) {
        DString e;
        e.Formatea("%c%03d ", paquete.Datos[k], paquete.Datos[k + 1] | (paquete.Datos[k + 2] << 8));
        lista += e;
      }
      if (!Texto_Dispositivo1.Es_Vacia()) Texto_Dispositivo1 += "\r\n";
      Texto_Dispositivo1 += lista;
      array = true;
    } else if (!abortado) {
      // Something from an earlier conversation: stop it and ask again.
      abortado = true;
      contesta = false;
      Envia_Orden(puerto, kOrdenAborta, true, 3);
      Envia_Paquete(puerto, pide, true);
      TErrorPr error;
      ok = Recibe(puerto, paquete, error, 0);
      Pausa_Puerto(300);
      // The packet just received has not been handled yet, so the loop goes back to its top
      // without acknowledging it or reading another.
      if (ok) continue;
      break;
    }
    if (contesta) {
      Envia_Paquete(puerto, Ack(paquete.Id), true);
      Pausa_Puerto(200);
    }
    if (array) break;
    TErrorPr error;
    // Half a second of silence ends the loop, which is how a receiver that sends no protocol array
    // gets past this point.
    ok = Recibe(puerto, paquete, error, 500);
  }
  // The serial number is optional: a TErrorPr raised while asking for it leaves "NA" and
  // identification goes on. Product 96 is not asked at all.
  DString serie("NA");
  if (Caps.Producto != 96) {
    try {
      Envia_Con_Ack(puerto, TPaqueteRx::De_Entero16(kPidPideUnidad, 0), false);
      Envia_Orden(puerto, kOrdenUnidad);
      TPaqueteRx unidad;
      Recibe_O_Falla(puerto, unidad);
      if (unidad.Id != kPidUnidad || unidad.Datos.size() < 4)
        Falla_Comm("Error en la recepci\xC3\xB3n del n\xC3\xBAmero de serie", unidad.Texto().Cadena());
      // Four bytes, low byte first. The top byte is widened to unsigned before the shift because a
      // value of 0x80 or more would not fit in a signed int.
      const uint32_t numero = static_cast<uint32_t>(unidad.Datos[0]) | (unidad.Datos[1] << 8) |
                              (unidad.Datos[2] << 16) | (static_cast<uint32_t>(unidad.Datos[3]) << 24);
      serie.Formatea("%u", numero);
      Envia_Paquete(puerto, Ack(kPidUnidad), true);
    } catch (const TErrorPr&) {
      serie = "NA";
      Pausa_Puerto(100);
    }
  }
  Texto_Dispositivo2 = serie;
  if (!array) {
    DString texto("No caps found for Garmin ");
    texto += ids;
    Registra_Global(texto);
    // An older receiver answers no identifier and keeps the default table.
    if (serie.Compara("NA") != 0 || Caps.Producto == 96) {
      // Emptied before the throw so that the caller is not left with the name of a device whose
      // identification failed.
      modelo.Vacia();
      Lanza_TErrorPr(TErrorPr::kOtro, texto.Cadena(), "Identifica_Dispositivo");
    }
  }
}

// ---- downloads

void TProtocoloGarmin::Descarga_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                                        std::atomic<uint8_t>* cancela) {
  // From here on the receiver sends the pace: each accepted packet is acknowledged at the end of
  // the loop, after it has been stored, and a failure in between leaves it unacknowledged.
  Envia_Orden(puerto, kOrdenBalizas);
  for (;;) {
    if (Cancelado(cancela)) Falla_Cancelado(TErrorPr::kOtro, "Descarga_Balizas");
    TPaqueteRx p;
    Recibe_O_Falla(puerto, p);
    if (p.Id == kPidTransferenciaCompleta) {
      Postea_Evento(notificador, kMensajePaso, 1, -1);
      return;
    }
    if (p.Id == kPidRegistros) {
      Postea_Evento(notificador, kMensajeTotal, Entero16(p), 0);
    } else if (p.Id == kPidNak) {
      Lanza_TErrorPr(TErrorPr::kComunicacion, Texto_Comm(67).Cadena(), p.Texto().Cadena());
    } else if (p.Id == kPidBaliza) {
      // The unique_ptr keeps the waypoint until it has been decoded, so an exception from
      // Lee_Baliza does not leak it; after release() the list holds it.
      auto baliza = std::make_unique<TBaliza>(&balizas);
      Lee_Baliza(Caps.Baliza, p.Datos, *baliza);
      balizas.Anyade(baliza.release());
    } else {
      Falla_Comm("Error en un paquete, Bajar Balizas", p.Texto().Cadena());
    }
    Envia_Paquete(puerto, Ack(p.Id), true);
    Postea_Evento(notificador, kMensajePaso, 1, -1);
  }
}

void TProtocoloGarmin::Descarga_Rutas(TEventoGPS* notificador, TVecRutas& rutas, TPuertoCom& puerto,
                                      std::atomic<uint8_t>* cancela) {
  Envia_Orden(puerto, kOrdenRutas);
  // The route that receives the points. It points into an element already handed to `rutas`, and
  // stays null until the first header arrives.
  TRuta* ultima = nullptr;
  for (;;) {
    if (Cancelado(cancela)) Falla_Cancelado(TErrorPr::kOtro, "Descarga_Rutas");
    TPaqueteRx p;
    Recibe_O_Falla(puerto, p);
    bool fin = false;
    switch (p.Id) {
      case kPidRegistros: Postea_Evento(notificador, kMensajeTotal, Entero16(p), 0); break;
      case kPidCabeceraRuta: {
        auto ruta = std::make_unique<TRuta>();
        Lee_Cabecera_Ruta(Caps.Cabecera_Ruta, p.Datos, *ruta);
        ultima = ruta.get();
        rutas.Anyade(ruta.release());
        break;
      }
      case kPidPuntoRuta: {
        // A point before any route header has nowhere to go, so the download fails instead of
        // dropping it.
        if (!ultima) Falla_Comm("Error en Pid al recibir paquete de ruta", p.Texto().Cadena());
        auto punto = std::make_unique<TBaliza>(ultima);
        Lee_Baliza(Caps.Baliza, p.Datos, *punto);
        ultima->Anyade(punto.release());
        break;
      }
      // Links between points carry nothing that is stored; they are acknowledged so that the
      // receiver goes on.
      case kPidEnlaceRuta:
      case kPidNak: break;
      case kPidTransferenciaCompleta: fin = true; break;
      default: Falla_Comm("Error en Pid al recibir paquete de ruta", p.Texto().Cadena());
    }
    Postea_Evento(notificador, kMensajePaso, 1, -1);
    Envia_Paquete(puerto, Ack(p.Id), true);
    if (fin) return;
  }
}

bool TProtocoloGarmin::Lee_Record_Track(TEventoGPS* notificador, TVecVuelos& tracks, TVolGPS*& actual,
                                        TPuertoCom& puerto, bool separa) {
  // In fast mode the ACK is sent and the next packet awaited in one step through RecibeTrans, so a
  // packet is confirmed by the following call. Otherwise the packet is read first and confirmed
  // before returning. Fast is the default when there are no settings.
  const bool rapido = Config_Global ? Config_Global->Com_Comm_Fast_Garmin.Valor() : true;
  TPaqueteRx respuesta = Ack(kPidPuntoTrack);
  // True once this call has sent its ACK. It keeps retries after an error from sending a second
  // one, which could confirm a packet that was never read.
  bool enviada = false;
  int naks = 0, errores = 0;
  // Starts another track only if the current one has points, so a header at the start of a
  // download fills the empty track made by Descarga_Tracks. The new track is copied from the
  // current one and then loses its points and its no-times mark. `actual` is a reference to the
  // caller's pointer, so later calls fill the new track.
  auto nuevo_track = [&]() {
    if (actual->Puntos.Numero() == 0) return;
    auto track = std::make_unique<TVolGPS>();
    track->Copia(*actual, 0, 0);
    track->Puntos.Vacia();
    track->Sin_Tiempos = 0;
    actual = track.get();
    tracks.Anyade(track.release());
  };
  for (;;) {
    TPaqueteRx p;
    bool recibido = true;
    try {
      if (rapido && !enviada) {
        enviada = true;
        RecibeTrans(puerto, p, respuesta);
      } else {
        Recibe_O_Falla(puerto, p);
      }
    } catch (const TErrorPr& e) {
      // Nine failed reads are answered with a NAK to ask for the packet again; the tenth passes
      // its error on. The same counter takes in unexpected packets, so a mixture of both also
      // ends.
      if (++errores >= kMaxErroresTrack) throw;
      recibido = false;
    }
    if (!recibido) {
      Envia_Paquete(puerto, Nak(kPidPuntoTrack), true);
      continue;
    }
    switch (p.Id) {
      case kPidCabeceraTrack:
        // Without `separa` the header is acknowledged but not used, and the points of successive
        // tracks join in one. A course header, in contrast, begins a new track in either case.
        if (!separa) break;
        nuevo_track();
        Lee_Cabecera_Track(Caps.Cabecera_Track, p.Datos, *actual);
        break;
      case kPidCabeceraCurso:
        nuevo_track();
        if (p.Datos.size() >= 2) actual->Valor_1 = Entero16(p);
        break;
      case kPidPuntoTrack:
      case kPidPuntoCurso: {
        // Confirms the point before decoding it, so in the slower mode the receiver can prepare
        // the next packet meanwhile.
        if (!enviada) {
          Envia_Paquete(puerto, respuesta, true);
          enviada = true;
        }
        auto punto = std::make_unique<TPuntVol>();
        Lee_Punto_Track(Caps.Punto_Track, p.Datos, *punto);
        // A single point dated before 1990 is enough to mark the whole track as having no times.
        if (punto->Hora < TTemps(1990, 1, 1)) actual->Sin_Tiempos = 1;
        actual->Anyade_Punto(punto.release());
        return false;
      }
      case kPidRegistros: {
        const int32_t cuenta = Entero16(p);
        Postea_Evento(notificador, kMensajeTotal, cuenta, 0);
        // Nothing was announced, so the download ends without waiting for a transfer-complete
        // packet.
        if (cuenta < 1) return true;
        break;
      }
      case kPidTransferenciaCompleta:
        if (!enviada) Envia_Paquete(puerto, respuesta, true);
        return true;
      case kPidNak:
        if (++naks >= kMaxNaksTrack) Falla_Comm("Lee_Record_Track", p.Texto().Cadena());
        Envia_Paquete(puerto, Nak(kPidPuntoTrack), true);
        // Goes back to reading inside the same call, so the error counters keep their values;
        // returning would start them again from zero.
        continue;
      default:
        // A receiver that keeps answering a NAK with the same stray packet
        // must not hold the download either.
        if (++errores >= kMaxErroresTrack) Falla_Comm("Lee_Record_Track", p.Texto().Cadena());
        Envia_Paquete(puerto, Nak(kPidPuntoTrack), true);
        continue;
    }
    if (!enviada) Envia_Paquete(puerto, respuesta, true);
    return false;
  }
}

void TProtocoloGarmin::Descarga_Tracks(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto,
                                       std::atomic<uint8_t>* cancela, bool separa, int32_t) {
  Envia_Orden(puerto, kOrdenTracks);
  const auto inicio = std::chrono::steady_clock::now();
  // Continues the last track of the list if it is a TVolGPS, and otherwise adds a new one.
  // Lee_Record_Track dereferences `actual` without a test, so it must not be null.
  TVolGPS* actual = nullptr;
  if (tracks.Tracks.Numero() > 0) actual = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(tracks.Tracks.Numero() - 1));
  if (!actual) {
    auto track = std::make_unique<TVolGPS>();
    actual = track.get();
    tracks.Anyade(track.release());
  }
  for (int llamadas = 1;; ++llamadas) {
    if (Cancelado(cancela)) Falla_Cancelado(TErrorPr::kOtro, "Descarga_Tracks");
    if (Lee_Record_Track(notificador, tracks, actual, puerto, separa)) break;
    // Posted on every fifth step, since one event per point would flood the notifier in a long
    // track.
    if (llamadas % 5 == 0) Postea_Evento(notificador, kMensajePaso, 3, llamadas);
  }
  for (int i = 0; i < tracks.Tracks.Numero(); ++i)
    if (auto* t = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(i))) t->Recalculate();
  if (auto* primero = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(0)))
    primero->Entero_Guardado = static_cast<int32_t>(Ms_Desde(inicio));
  if (Caps.Soporta_Vueltas()) Lee_Vueltas(notificador, tracks, puerto, cancela);
}

// Laps are an extra after the tracks: cancelling or a failed read returns quietly and keeps what
// was downloaded. An error while sending the command itself is still thrown.
void TProtocoloGarmin::Lee_Vueltas(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto,
                                   std::atomic<uint8_t>* cancela) {
  Envia_Orden(puerto, kOrdenVueltas, true);
  for (;;) {
    if (Cancelado(cancela)) return;
    TPaqueteRx p;
    TErrorPr error;
    if (!Recibe(puerto, p, error, 0)) return;
    if (p.Id == kPidTransferenciaCompleta) {
      Envia_Paquete(puerto, Ack(p.Id), true);
      return;
    }
    if (p.Id == kPidRegistros) {
      const int32_t cuenta = Entero16(p);
      Postea_Evento(notificador, kMensajeTotal, cuenta, 0);
      Envia_Paquete(puerto, Ack(p.Id), true);
      if (cuenta < 1) return;
      continue;
    }
    // The fields used reach up to byte 37, so a shorter lap packet is acknowledged without being
    // read.
    if (p.Id == kPidVuelta && p.Datos.size() >= 38) {
      // The lap's time in seconds, low byte first: 10 0E 00 00 gives 0x0E10 = 3600.
      const uint32_t segundos = static_cast<uint32_t>(p.Datos[4]) | (p.Datos[5] << 8) | (p.Datos[6] << 16) |
                                (static_cast<uint32_t>(p.Datos[7]) << 24);
      const uint16_t calorias = static_cast<uint16_t>(p.Datos[36] | (p.Datos[37] << 8));
      const TTempsUTC hora = Hora_Garmin(segundos);
      for (int i = 0; i < tracks.Tracks.Numero(); ++i) {
        auto* t = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(i));
        if (!t) continue;
        const int32_t k = t->Indice_Punto_Hora(hora, 0);
        // The index found counts only when that point has the lap's time to the second. Index 0 is
        // left out because the track's first point begins a segment anyway.
        if (k > 0 && k < t->Puntos.Numero() && t->Puntos[k].Hora.Segundos_Desde_1970() == hora.Segundos_Desde_1970())
          t->Puntos[k].Unido = 0;  // a new segment starts at the lap
        t->Est_Energia += calorias * 4186.0;
      }
    }
    Envia_Paquete(puerto, Ack(p.Id), true);
  }
}

// ---- uploads

void TProtocoloGarmin::Envia_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                                     std::atomic<uint8_t>* cancela) {
  const int n = balizas.Balizas.Numero();
  Envia_Registros(notificador, puerto, n);
  for (int i = 0; i < n; ++i) {
    const TBaliza* b = balizas.Balizas.Puntero(i);
    if (!b) continue;
    Envia_Registro_Baliza(puerto, *b, false);
    Postea_Evento(notificador, kMensajePaso, 2, -1);
    // Not tested after the last waypoint: by then all the data has gone out, and the closing
    // packet should still follow.
    if (Cancelado(cancela) && i + 1 < n) Falla_Cancelado(TErrorPr::kComunicacion, "Envia_Balizas");
  }
  Envia_Transfer_Complete(puerto, kOrdenBalizas);
}

void TProtocoloGarmin::Envia_Rutas(TEventoGPS* notificador, TRuta& ruta, TPuertoCom& puerto,
                                   std::atomic<uint8_t>* cancela) {
  const int n = ruta.Balizas.Numero();
  // The count includes the route header: a route of three points announces four records.
  Envia_Registros(notificador, puerto, n + 1);
  Envia_Con_Ack(puerto, TPaqueteRx(kPidCabeceraRuta, Escribe_Cabecera_Ruta(Caps.Cabecera_Ruta, ruta, 1)), false);
  Postea_Evento(notificador, kMensajePaso, 2, -1);
  for (int i = 0; i < n; ++i) {
    const TBaliza* b = ruta.Balizas.Puntero(i);
    if (!b) continue;
    Envia_Registro_Baliza(puerto, *b, true);
    // The link packet goes between two points, so three points are sent with two links and none
    // follows the last.
    if (Caps.Prot_Rutas == 201 && i + 1 < n)
      Envia_Con_Ack(puerto, TPaqueteRx(kPidEnlaceRuta, Escribe_Enlace_Ruta(Caps.Enlace_Ruta)), false);
    Postea_Evento(notificador, kMensajePaso, 2, -1);
    if (Cancelado(cancela) && i + 1 < n) Falla_Cancelado(TErrorPr::kOtro, "Envia_Rutas");
  }
  Envia_Transfer_Complete(puerto, kOrdenRutas);
}

void TProtocoloGarmin::Envia_Track(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto,
                                   std::atomic<uint8_t>* cancela) {
  // The first TVolGPS is the track shown in the name question; without one there is nothing to
  // send.
  TVolGPS* primero = nullptr;
  for (int i = 0; i < tracks.Tracks.Numero() && !primero; ++i)
    primero = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(i));
  if (!primero) return;
  const bool cabecera = Caps.Cabecera_Track != -1;
  DString nombre;
  // Asked once, before anything is sent, and the answer serves for all the tracks. Declining ends
  // the upload without an error. Receivers with courses are not asked and get an empty name.
  if (cabecera && !Caps.Soporta_Cursos()) {
    PeticionNombre peticion{primero, DString(), false};
    if (!TProtocolo::Ejecuta_En_Interfaz(notificador, Pregunta_Nombre, &peticion) || !peticion.sigue) return;
    nombre = peticion.nombre;
  }
  for (int t = 0; t < tracks.Tracks.Numero(); ++t) {
    auto* track = dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(t));
    if (!track) continue;
    const int n = track->Puntos.Numero();
    Envia_Registros(notificador, puerto, n + 1);
    if (cabecera) {
      // Escribe_Cabecera_Track takes the name from the track itself, so `Ruta` is replaced for
      // that call. The old value is put back on both paths, before the packet is sent, so that a
      // link error cannot leave the track renamed.
      const DString guardada = track->Ruta;
      track->Ruta = nombre;
      std::vector<uint8_t> datos;
      try {
        datos = Escribe_Cabecera_Track(Caps.Cabecera_Track, *track);
      } catch (...) {
        track->Ruta = guardada;
        throw;
      }
      track->Ruta = guardada;
      Envia_Con_Ack(puerto, TPaqueteRx(kPidCabeceraTrack, datos), false);
    }
    for (int i = 0; i < n; ++i) {
      if (!track->Puntos.Existe(i)) continue;
      Envia_Con_Ack(puerto, TPaqueteRx(kPidPuntoTrack, Escribe_Punto_Track(Caps.Punto_Track, track->Puntos[i])),
                    false);
      // Progress and cancelling are handled at points 0, 5, 10 and so on, so a cancel may take up
      // to five more points to be noticed.
      if (i % 5 == 0) {
        Postea_Evento(notificador, kMensajePaso, 2, i);
        if (Cancelado(cancela) && i + 1 < n) Falla_Cancelado(TErrorPr::kOtro, "Envia_Track");
        Pausa_Puerto(0);
      }
    }
    Pausa_Puerto(20);
    // The points have already been confirmed one by one, so a missing ACK for the closing packet
    // is logged and the next track still goes out.
    try {
      Envia_Transfer_Complete(puerto, kOrdenTracks);
    } catch (const TErrorPr&) {
      Registra_Global("Error en Envia_Transfer_Complete");
    }
  }
}

// ---- position, clock, power

bool TProtocoloGarmin::Lee_PVT_Stream(TDatosGPSActual& fix, TPuertoCom& puerto, std::atomic<uint8_t>* cancela) {
  // The stream keeps running between calls, so the start command is sent once. The mark is set
  // after the ACK: if the command fails, the next call tries again.
  if (!PVT_Activo) {
    Envia_Orden(puerto, kOrdenEmpiezaPVT);
    PVT_Activo = 1;
  }
  // Stray packets and failed reads share this counter, and the fifth failure decides the result: a
  // stray packet throws, while a failed read returns true with the position marked as not valid.
  // With a silent receiver that means five reads of 1500 ms.
  int fallos = 0;
  bool reiniciado = false;
  for (;;) {
    if (Cancelado(cancela)) Falla_Cancelado(TErrorPr::kOtro, "Pregunta_Datos_Actual");
    TPaqueteRx p;
    TErrorPr error;
    if (Recibe(puerto, p, error, 1500)) {
      if (p.Id == kPidPVT) {
        Lee_PVT(Caps.PVT, p.Datos, fix);
        return true;
      }
      // A satellite packet also completes the call, so a true result does not imply that the
      // position was renewed.
      if (p.Id == kPidSatelites) {
        Lee_Satelites(p.Datos, fix);
        return true;
      }
      if (++fallos > 4)
        Falla_Comm("Error, no se recibe paquete PVT (1)", p.Texto().Cadena());
    } else if (++fallos >= 5) {
      fix.Posicion_Valida = 0;
      return true;
    }
    // After the first failure the start command is repeated once per call, in case the receiver
    // stopped the stream. Its own failure is ignored because the remaining reads will show whether
    // data arrives.
    if (!reiniciado) {
      reiniciado = true;
      try {
        Envia_Orden(puerto, kOrdenEmpiezaPVT, true);
      } catch (const TErrorPr&) {
      }
    }
  }
}

void TProtocoloGarmin::Lee_Posicion_Simple(TDatosGPSActual& fix, TPuertoCom& puerto) {
  // This exchange brings just position and time, so the other values are set to -1 for not
  // available.
  fix.Satelites = -1;
  fix.Velocidad = fix.Rumbo = fix.Rumbo_Verdadero = -1;
  Envia_Orden(puerto, kOrdenPosicion);
  TPaqueteRx p;
  Recibe_O_Falla(puerto, p);
  if (p.Id != kPidPosicion || p.Datos.size() < 16)
    Falla_Comm("Error en el Pid, != L001::Pid_Position_Data", p.Texto().Cadena());
  double lat, lon;
  // Latitude and then longitude arrive as 8-byte doubles, low byte first. Building the integer
  // from the last byte down makes the result independent of the machine's byte order, and memcpy
  // reinterprets the bits without breaking aliasing rules.
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p.Datos[i];
  std::memcpy(&lat, &v, 8);
  v = 0;
  for (int i = 15; i >= 8; --i) v = (v << 8) | p.Datos[i];
  std::memcpy(&lon, &v, 8);
  // Written as a negated >= so that a NaN, for which every ordered comparison is false, is
  // rejected too.
  if (!(std::fabs(lat) >= 1e-5)) Falla_Comm("Latitud 0!");
  // The receiver gives radians: 0.7 becomes about 40.107 degrees. Longitude goes first, as x.
  TPuntoGrados g(lon * 180.0 / M_PI, lat * 180.0 / M_PI, 0);
  DString error;
  if (!Transforma_Grados_Datum(g, 0, -1, error)) Lanza_TErrorPr(TErrorPr::kComunicacion, error.Cadena(), "Posicion");
  fix.Posicion.x = g.x;
  fix.Posicion.y = g.y;
  Envia_Orden(puerto, kOrdenHora);
  Recibe_O_Falla(puerto, p);
  if (p.Id != kPidFecha)
    Lanza_TErrorPr(TErrorPr::kComunicacion, "Error en el Pid, != Pid_Date_Time_Data", p.Texto().Cadena());
  fix.Tiempo = Lee_Fecha(p.Datos);
  // Set last, once both position and time have been read; an error before this line leaves the
  // flag as the caller had it.
  fix.Posicion_Valida = 1;
}

bool TProtocoloGarmin::Pregunta_Datos_Actual(VectorP<TDatosGPSActual>& fixes, TPuertoCom& puerto,
                                             TMonitorProc* monitor, bool, TErrorPr& error, TEventoGPS*) {
  // The fix is written in place into the last element, so the caller must have added one
  // beforehand.
  TDatosGPSActual& fix = fixes.Ultimo();
  std::atomic<uint8_t> cancelado{0};
  try {
    // Protocol numbers from 800 up use the position stream; the others ask for position and time
    // with single commands.
    if (Caps.Prot_PVT >= 800) {
      fix.Codigo_Protocolo = "PVT";
      std::atomic<uint8_t>* cancela = &cancelado;
      if (monitor && monitor->Cancelado()) cancelado = 1;
      return Lee_PVT_Stream(fix, puerto, cancela);
    }
    Lee_Posicion_Simple(fix, puerto);
    return true;
  } catch (const TErrorPr& e) {
    // The error is reported twice, in the output parameter and by throwing it again, so callers
    // can rely on either.
    error = e;
    throw;
  }
}

void TProtocoloGarmin::Lista_Tracks(TPuertoCom&, TVectorTracksDisp& lista) { lista.Vacia(); }

// Sent without waiting for an ACK, so a normal return does not confirm that the receiver switched
// off.
void TProtocoloGarmin::Apaga_Dispositivo(TPuertoCom& puerto) {
  Envia_Paquete(puerto, TPaqueteRx::De_Entero16(kPidComando, kOrdenApaga), true);
}

void TProtocoloGarmin::Envia_Baliza(TPuertoCom& puerto, const TBaliza& baliza) {
  const TPaqueteRx paquete(kPidFecha, Escribe_Fecha(baliza.Hora));
  TErrorPr ultimo;
  // A wrong answer raises an error that is caught just below, so it is retried in the same way as
  // silence. After five failed tries the last error is thrown.
  for (int intento = 0; intento < 5; ++intento) {
    try {
      Envia_Paquete(puerto, paquete, true);
      TPaqueteRx p;
      Recibe_O_Falla(puerto, p);
      if (p == Ack(kPidFecha)) return;
      Falla_Comm("No hay respuesta al enviar baliza", p.Texto().Cadena());
    } catch (const TErrorPr& e) {
      ultimo = e;
    }
  }
  ultimo.Lanza();
}
