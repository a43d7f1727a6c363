/*
 * Exchanges text sentences with a receiver over a serial port: parsed answers become a model,
 * points and waypoints, and waypoints and routes are sent out as sentences. The free functions at
 * the top only build or parse text; the class methods do the port work, reading through
 * Lee_Sentencia or Lee_Linea_NMEA and sending through Envia_Texto. Identification and the track
 * download first call Vuelve_Modo_NMEA, so that they start at the right rate with old input
 * dropped. Failures travel as thrown TErrorPr. The cancel flag is polled between sentences: the
 * downloads throw on it, while identification just returns.
 */
#include "gps/protocols/mlr/TProtocolo_MLR_Nmea.h"

#include <memory>

#include "base/core/Registro.h"
#include "base/utiles/TTemps.h"
#include "elements/Listas_Documentos.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "elements/TThreadBlockElem.h"
#include "gps/Descargas.h"
#include "gps/Mensajes_Transferencia.h"
#include "gps/TMensajeNMEA.h"
#include "gps/TPuertoCom.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

// The last field is the sum Anyade_Checksum_MLR would append, worked out beforehand: the bytes up
// to the last comma add up to 681, which is 0x02A9. A change to the other fields needs a new sum.
const char kModoNMEA[] = "$PMLR,06,00,02A9\r\n";
const char kPideIdentificacion[] = "$PMLR,26,01,01,0339\r\n";
// Foreign "WPL" sentences tolerated before the first track point.
constexpr int kAjenasPrimerPunto = 10;
// Sentences that are not the awaited "$PMLR" answer before giving up.
constexpr int kAjenasRespuesta = 100;

// A null pointer stands for an operation that cannot be cancelled.
bool Cancelado(std::atomic<uint8_t>* cancela) { return cancela && *cancela; }

bool Es_PMLR(const TMensajeNMEA& m) { return m.Direccion.Compara("PMLR") == 0; }

bool Es_WPL(const TMensajeNMEA& m) { return m.Tipo.Compara("WPL") == 0; }

}  // namespace

DString& Anyade_Checksum_MLR(DString& texto) {
  int32_t suma = 0;
  // Bytes count as signed, so 0xC3 adds -61 and not 195. The sum can fall below zero, and the
  // 16-bit mask below keeps it to four hex digits.
  for (const char* p = texto.Cadena(); *p; ++p) suma += static_cast<int8_t>(*p);
  DString cola;
  cola.Formatea("%04X\r\n", static_cast<unsigned>(suma) & 0xFFFFu);
  texto += cola;
  return texto;
}

// Returning false lets the caller skip a foreign sentence and read on, while a PMLR sentence of
// the wrong kind or size throws before the outputs are changed.
bool Lee_IDGPS_MLR(const TMensajeNMEA& m, const DString& linea, DString& modelo, DString& version, DString& serie) {
  if (!Es_PMLR(m)) return false;
  if (DString(m.Campo(1)).Compara("IDGPS") != 0) Lanza_TErrorPr(TErrorPr::kComunicacion, "Error MLR-16", linea.Cadena());
  const int n = m.Numero_Campos();
  if (n < 4) {
    DString texto;
    texto.Formatea("Error MLR-18 > %d", n);
    Lanza_TErrorPr(TErrorPr::kComunicacion, texto.Cadena(), linea.Cadena());
  }
  modelo = m.Campo(3);
  // Both fields are optional and tested separately: with n = 7 only field 6 is appended, after a
  // blank.
  for (int i : {6, 7})
    if (n > i) {
      modelo += ' ';
      modelo += m.Campo(i);
    }
  version = n > 5 ? m.Campo(5) : "";
  serie = n > 4 ? m.Campo(4) : "";
  // Where char is signed, 0xFF reads as -1 and would not equal the int 0xFF without the cast.
  if (static_cast<uint8_t>(serie.Caracter(0)) == 0xFF) serie.Vacia();
  return true;
}

int32_t Lee_Puntos_Track_MLR(const TMensajeNMEA& m, const DString& linea) {
  if (!Es_PMLR(m) || DString(m.Campo(1)).Compara("NUMTRACKPOINTS") != 0)
    Lanza_TErrorPr(TErrorPr::kComunicacion, "Error MLR-76", linea.Cadena());
  if (m.Numero_Campos() < 3) {
    DString texto;
    texto.Formatea("Error MLR-78 > %d", m.Numero_Campos());
    Lanza_TErrorPr(TErrorPr::kComunicacion, texto.Cadena(), linea.Cadena());
  }
  return DString(m.Campo(2)).A_Entero();
}

int32_t Lee_Puntos_Track_N_MLR(const TMensajeNMEA& m, const DString& linea) {
  if (!Es_PMLR(m) || m.Numero_Campos() < 5) Lanza_TErrorPr(TErrorPr::kComunicacion, "Error MLR-79", linea.Cadena());
  return DString(m.Campo(3)).A_Entero();
}

int32_t Lee_Numero_Tracks_MLR(const TMensajeNMEA& m) {
  if (Es_PMLR(m) && m.Numero_Campos() >= 3 && DString(m.Campo(1)).Compara("NUMTRACKS") == 0)
    return DString(m.Campo(2)).A_Entero();
  // Zero is a possible count, so another kind of sentence needs a negative result.
  return -1;
}

bool Lee_Info_Track_MLR(const TMensajeNMEA& m, DString& texto) {
  const DString hora = m.Campo(4);
  if (!Es_PMLR(m) || m.Numero_Campos() < 5 || DString(m.Campo(1)).Compara("TRACKINFO") != 0 || hora.Longitud() < 12)
    return false;
  int v[6];
  // The length test above guarantees the last pair, at positions 10 and 11; characters after the
  // twelfth are ignored.
  for (int k = 0; k < 6; ++k) {
    const char a = hora[2 * k], b = hora[2 * k + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return false;
    v[k] = (a - '0') * 10 + (b - '0');
  }
  // Two-digit years turn at 50: 49 gives 2049 and 50 gives 1950. The field "240315101530" becomes
  // 2024-03-15 10:15:30.
  TTemps inicio(v[0] < 50 ? 2000 + v[0] : 1900 + v[0], v[1], v[2], v[3], v[4], v[5]);
  inicio.Texto_Fecha_Hora_ISO(texto);
  return true;
}

TProtocolo_MLR_Nmea::TProtocolo_MLR_Nmea() {
  Nombre = "MLR nmea mode";
  Codigo = "MLR";
}

// Besides filling the list, this changes what Capacidad_Track does: with Memoria_Track cleared it
// returns Capacidad_Fija and leaves the port alone.
void TProtocolo_MLR_Nmea::Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) {
  velocidades = {4800};
  defecto = 4800;
  Memoria_Track = 0;  // the entry that speaks only NMEA asks no track memory
}

void TProtocolo_MLR_Nmea::Envia_Texto(TPuertoCom& puerto, const DString& texto) {
  puerto.Envia(texto.Cadena(), texto.Longitud(), true);
}

void TProtocolo_MLR_Nmea::Lee_Sentencia(TPuertoCom& puerto, TMensajeNMEA& m, DString& linea, int32_t vacias) {
  Lee_Linea(puerto, linea, true, vacias);
  TErrorPr error;
  // The callers here do not catch this, so one malformed line ends the download or query under
  // way.
  if (!m.Separa(linea, error)) error.Lanza();
}

void TProtocolo_MLR_Nmea::Vuelve_Modo_NMEA(TPuertoCom& puerto) {
  const int32_t velocidad = Velocidad_Preferida(puerto, 0);
  // The port may still be at another rate, such as that of a binary download. It is reopened
  // before the command goes out, because the command is sent at the port's current rate.
  if (static_cast<int32_t>(puerto.Baudios_Actuales()) != velocidad) {
    puerto.Reabre(static_cast<uint32_t>(velocidad), false);
    puerto.Funcion_Escape(5);
    Pausa_Puerto(100);
  }
  Envia_Texto(puerto, DString(kModoNMEA));
  Pausa_Puerto(150);
  // Clearing comes after the pause so that what arrived meanwhile goes too, both from the port and
  // from the text already received; otherwise the next read could take an old line for an answer.
  puerto.Purga(false);
  puerto.Texto_Recibido().Vacia();
}

// Calls TProtocolo by name, so an override in the classes between is passed over.
bool TProtocolo_MLR_Nmea::ConectaP(TEventoGPS* notificador, TPuertoCom& puerto, DString& modelo,
                                   std::atomic<uint8_t>* cancela, int32_t comando, bool espera, TErrorPr& error) {
  return TProtocolo::ConectaP(notificador, puerto, modelo, cancela, comando, espera, error);
}

void TProtocolo_MLR_Nmea::Identifica_Dispositivo(TEventoGPS* notificador, DString& modelo, TPuertoCom& puerto,
                                                 std::atomic<uint8_t>* cancela, bool espera, int32_t) {
  modelo.Vacia();
  puerto.Funcion_Escape(5);
  Vuelve_Modo_NMEA(puerto);
  Envia_Texto(puerto, DString(kPideIdentificacion));
  for (int ajenas = 0;;) {
    DString linea;
    Lee_Linea_NMEA(puerto, linea, false, true, espera ? 8 : 1);
    TMensajeNMEA m;
    TErrorPr error;
    if (!m.Separa(linea, error)) error.Lanza();
    const bool completa = Lee_IDGPS_MLR(m, linea, modelo, Texto_Dispositivo1, Texto_Dispositivo2);
    if (!completa) {
      // The count goes up before the choice of text: foreign sentences 1 to 20 are reported with
      // one message, later ones with the other.
      DString texto = ++ajenas <= 20 ? Texto_Comm(4) : Texto_Comm(17);
      texto += linea;
      Postea_Texto(notificador, kMensajePuerto, texto);
    }
    // The flag is looked at only after a line has been read. Cancelling or reaching the limit
    // returns normally, so the caller tells these cases from success by the empty model.
    if (completa || Cancelado(cancela) || ajenas >= kAjenasRespuesta) {
      Vuelve_Modo_NMEA(puerto);
      return;
    }
  }
}

void TProtocolo_MLR_Nmea::Descarga_Tracks(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto,
                                          std::atomic<uint8_t>* cancela, bool, int32_t) {
  Vuelve_Modo_NMEA(puerto);
  TVolGPS& track = Track_De_Descarga(tracks);
  // The length of the log is not known beforehand, so the total is only nominal.
  Postea_Evento(notificador, kMensajeTotal, 1000, 0);
  {
    // The lock lasts for this block only and is not held during the slow port reads that follow.
    TThreadBlockElem guarda(&track, true);
    track.Puntos.Vacia();
  }
  Postea_Texto(notificador, kMensajePuerto, DString("Waiting for paquete TR0000"));
  auto cancelado = [&] {
    if (Cancelado(cancela)) Lanza_TErrorPr(TErrorPr::kComunicacion, Texto_Comm(8).Cadena(), "MLR");
  };
  TMensajeNMEA m;
  DString linea;
  for (int ajenas = 0;;) {
    cancelado();
    Lee_Sentencia(puerto, m, linea);
    if (!Es_WPL(m)) continue;
    TBaliza baliza;
    m.Lee_GPWPL_MLR(baliza);
    if (baliza.Nombre_Baliza.Compara("TR0000") == 0) break;
    // Joining the log in the middle is normal: a name such as "TR0457" is passed over without
    // being counted. Only waypoints with other names count, and the eleventh one throws.
    if (baliza.Nombre_Baliza.Compara_N("TR", 2) != 0 && ++ajenas > kAjenasPrimerPunto)
      Lanza_TErrorPr(TErrorPr::kComunicacion, "No TR points received.", linea.Cadena());
  }
  // The sentence with "TR0000" is still in `m`, so the loop handles it first and reads the next
  // one at its end.
  for (;;) {
    if (Es_WPL(m)) {
      TPuntVol punto;
      const int indice = m.Lee_WPWPL(punto);
      const int32_t n = track.Puntos.Numero();
      // Point 0 with points already stored means that the receiver has started over and the log is
      // complete. The first "TR0000" passes because n is still 0.
      if (indice == 0 && n > 0) return;
      // Points must come without gaps: with 42 stored, the next index has to be 42, and 43 would
      // mean a lost sentence.
      if (indice != n) Lanza_TErrorPr(TErrorPr::kComunicacion, "Error en el n\xC3\xBAmero de punto del track", linea.Cadena());
      {
        TThreadBlockElem guarda(&track, true);
        track.Inserta_Punto(punto, -1, true);
      }
      Postea_Evento(notificador, kMensajePaso, n + 1, 0);
    }
    cancelado();
    Lee_Sentencia(puerto, m, linea);
  }
}

void TProtocolo_MLR_Nmea::Descarga_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                                           std::atomic<uint8_t>* cancela) {
  // Needed for the end test too: a name left from before would look like a repetition and stop the
  // download early.
  balizas.Vacia();
  Postea_Evento(notificador, kMensajeTotal, 1000, 0);
  for (;;) {
    if (Cancelado(cancela)) Lanza_TErrorPr(TErrorPr::kOtro, Texto_Comm(8).Cadena(), "MLR");
    TMensajeNMEA m;
    DString linea;
    Lee_Sentencia(puerto, m, linea);
    if (!Es_WPL(m)) continue;
    // Owned here until the list takes it with release(), so a repeated name or an exception while
    // parsing frees it.
    auto baliza = std::make_unique<TBaliza>();
    m.Lee_GPWPL_MLR(*baliza);
    // The receiver sends its list round and round.
    if (balizas.Busca_Nombre(baliza->Nombre_Baliza.Cadena()) >= 0) return;
    balizas.Anyade(baliza.release());
    Postea_Evento(notificador, kMensajePaso, balizas.Numero(), 0);
  }
}

// `total` is false when the caller has already posted a total that covers more than these
// waypoints. An empty slot sends nothing but still counts as a step, so the progress reaches the
// total.
void TProtocolo_MLR_Nmea::Envia_Lista(TEventoGPS* notificador, const TBalizasBase& balizas, TPuertoCom& puerto,
                                      std::atomic<uint8_t>* cancela, bool total) {
  if (total) Postea_Evento(notificador, kMensajeTotal, balizas.Numero(), 0);
  for (int i = 0; i < balizas.Numero(); ++i) {
    if (const TBaliza* b = balizas.Balizas.Puntero(i)) {
      TMensajeNMEA m;
      m.Escribe_GPWPL_MLR(*b);
      DString texto;
      m.Compone(texto);
      Envia_Texto(puerto, texto);
    }
    // No reply is read, so this pause is all that spaces the sentences for the receiver.
    Pausa_Puerto(500);
    Postea_Evento(notificador, kMensajePaso, i + 1, 0);
    if (Cancelado(cancela)) Lanza_TErrorPr(TErrorPr::kOtro, Texto_Comm(8).Cadena(), "MLR");
  }
}

void TProtocolo_MLR_Nmea::Envia_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                                        std::atomic<uint8_t>* cancela) {
  Envia_Lista(notificador, balizas, puerto, cancela, true);
}

void TProtocolo_MLR_Nmea::Envia_Rutas(TEventoGPS* notificador, TRuta& ruta, TPuertoCom& puerto,
                                      std::atomic<uint8_t>* cancela) {
  const int32_t n = ruta.Balizas.Numero();
  // Rounds up to groups of five: 5 waypoints give 1 sentence and 11 give 3, for a total of 14
  // steps. With n = 0 the division truncates to 0, so one sentence is still sent.
  const int32_t m = (n - 1) / 5 + 1;
  Postea_Evento(notificador, kMensajeTotal, n + m, 0);
  Envia_Lista(notificador, ruta, puerto, cancela, false);
  for (int32_t i = 0; i < m; ++i) {
    TMensajeNMEA rte;
    rte.Escribe_GPRTE_MLR(ruta, m, i + 1);
    DString texto;
    rte.Compone(texto);
    Envia_Texto(puerto, texto);
    Postea_Evento(notificador, kMensajePaso, n + i + 1, 0);
    Pausa_Puerto(500);
  }
}

int32_t TProtocolo_MLR_Nmea::Capacidad_Track(TPuertoCom* puerto, int32_t track) {
  if (!Memoria_Track) return Capacidad_Fija;
  if (!puerto) return 32000;
  TMensajeNMEA m;
  DString linea;
  if (track >= 1) {
    DString pide;
    // The trailing comma belongs to the sum: track 7 gives "$PMLR,58,02,0007," and then "03A5".
    pide.Formatea("$PMLR,58,02,%04d,", track);
    Envia_Texto(*puerto, Anyade_Checksum_MLR(pide));
    // The very next sentence is taken as the answer, with a single empty read allowed; the query
    // for the current track below skips foreign sentences instead.
    Lee_Sentencia(*puerto, m, linea, 1);
    return Lee_Puntos_Track_N_MLR(m, linea);
  }
  DString pide("$PMLR,58,00,");
  Envia_Texto(*puerto, Anyade_Checksum_MLR(pide));
  for (int ajenas = 0;; ++ajenas) {
    Lee_Sentencia(*puerto, m, linea);
    if (Es_PMLR(m)) break;
    // Tested before the count goes up, so 100 foreign sentences are skipped and the next one
    // throws.
    if (ajenas >= kAjenasRespuesta) Lanza_TErrorPr(TErrorPr::kComunicacion, "Error MLR-76", linea.Cadena());
  }
  const int32_t puntos = Lee_Puntos_Track_MLR(m, linea);
  Vuelve_Modo_NMEA(*puerto);
  return puntos;
}
