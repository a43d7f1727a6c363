/*
 * Downloads tracks, waypoints and routes from receivers and loggers that take their commands as
 * text sentences. Tracks and waypoints come in binary: Descarga_Binaria sends the request, changes
 * the port's speed, hands each data packet to a function of the caller and then returns the
 * receiver to NMEA mode, also when a protocol or port error cuts it short. Routes are picked out
 * of the ordinary sentence stream instead. The logger classes at the end change the accepted
 * speeds, the altitude source or the track listing, and some refuse waypoint downloads.
 */
#include "gps/protocols/mlr/TProtocoloMLR.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>

#include "base/core/Registro.h"
#include "base/red/TRscombase.h"
#include "elements/Listas_Documentos.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "gps/Descargas.h"
#include "gps/Mensajes_Transferencia.h"
#include "gps/TMensajeNMEA.h"
#include "gps/TPuertoCom.h"
#include "gps/TTracksDisp.h"
#include "gps/protocols/mlr/TPaqueteMLR.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

constexpr uint32_t kTimeoutBinario = 3000;
// Points are reported in steps of this many.
constexpr int32_t kPasoProgreso = 20;
// One firmware stamps its points 13 s late.
const char kInstrumentoAdelantado[] = "MLR  SP24XC 2.70  VL1  21/01/02   VOL LIBRE";
constexpr double kSegundosAdelanto = 13.0;

bool Cancelado(std::atomic<uint8_t>* cancela) { return cancela && *cancela; }

// The port's bytes with the binary time-out.
class TFuentePuertoMLR : public TFuenteBytesMLR {
 public:
  TFuentePuertoMLR(TPuertoCom& puerto, std::atomic<uint8_t>* cancela) : puerto_(puerto), cancela_(cancela) {}
  int32_t Lee(uint8_t* destino, int32_t n) override {
    if (n <= 0) return 0;
    DString leido;
    // Exactly what is asked for at most, whatever the port gives.
    int32_t k = puerto_.Recibe(kTimeoutBinario, leido, n, true);
    // Silence and a negative result both count as nothing read. While a header is awaited, the
    // packet reader then simply asks again, until data or a cancel comes.
    if (k <= 0) return 0;
    if (k > n) k = n;
    std::memcpy(destino, leido.Cadena(), static_cast<size_t>(k));
    return k;
  }
  // The leading :: is needed to reach the free function; the bare name would find this method.
  bool Cancelado() override { return ::Cancelado(cancela_); }

 private:
  // Port and flag are borrowed, so both must outlive this object; Descarga_Binaria keeps it as a
  // local for that one download.
  TPuertoCom& puerto_;
  std::atomic<uint8_t>* cancela_;
};

// The fourth field carries the speed. Except at 4800, the last one is the hexadecimal sum of the
// characters from '$' to the comma before it: with 0100 they add up to 0x398, with 0102 to 0x39A.
// A changed field therefore needs a new sum.
const char* Comando_Track(int32_t velocidad) {
  switch (velocidad) {
    // Sent as the receivers expect it: its last field is not the byte sum (0399).
    case 4800: return "$PMLR,24,02,0110,0388\r\n";
    case 19200: return "$PMLR,24,02,0100,0398\r\n";
    case 57600: return "$PMLR,24,02,0102,039A\r\n";
    case 115200: return "$PMLR,24,02,0103,039B\r\n";
    // Serves 38400, and any speed that has no case of its own.
    default: return "$PMLR,24,02,0101,0399\r\n";
  }
}

// A steady clock is used, so setting the system time during a download does not distort the
// figure.
int32_t Ms_Desde(std::chrono::steady_clock::time_point inicio) {
  return static_cast<int32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count());
}

}  // namespace

TProtocoloMLR::TProtocoloMLR() {
  Nombre = "MLR";
  Codigo = "MLR";
}

void TProtocoloMLR::Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) {
  velocidades = {19200, 38400};
  defecto = 38400;
}

int32_t TProtocoloMLR::Ajusta_Velocidad(int32_t velocidad) {
  // Any other speed becomes 38400, so a profile set to 9600 downloads at 38400.
  return velocidad == 19200 || velocidad == 38400 ? velocidad : 38400;
}

bool TProtocoloMLR::Puede_Descargar_Balizas(TPuertoCom* puerto) {
  // With no port there is no receiver name to judge by, and the answer is yes; otherwise the name
  // must contain SP24XC.
  return !puerto || puerto->Nombre.Busca_Texto("SP24XC") >= 0;
}

void TProtocoloMLR::Apaga_Dispositivo(TPuertoCom&) { Lanza_TErrorPr(TErrorPr::kOtro, "NOP", "Apaga_Dispositivo"); }

int32_t TProtocoloMLR::Cambia_Velocidad(TPuertoCom& puerto, int32_t velocidad) {
  const auto inicio = std::chrono::steady_clock::now();
  // In NMEA mode the port is already at 4800, so a download at that speed needs no reopening.
  if (velocidad != 4800) {
    puerto.Reabre(static_cast<uint32_t>(velocidad), false);
    puerto.Funcion_Escape(5);
  }
  puerto.Purga(false);
  // Whatever text arrived before or during the change is dropped along with the port's own
  // buffers, so that it does not reach the packet reader. The time returned is used only in
  // messages.
  puerto.Texto_Recibido().Vacia();
  return Ms_Desde(inicio);
}

// `datos` is called once per data packet, in order of arrival; `fin` once, after the end packet
// and before the return to NMEA mode, and not at all if an error cuts the download short.
// `error_inicio` numbers the error for a wrong start and the next number is for an unexpected
// packet: 11 and 12 for tracks, 14 and 15 for waypoints.
void TProtocoloMLR::Descarga_Binaria(TEventoGPS* notificador, TPuertoCom& puerto, std::atomic<uint8_t>* cancela,
                                     const char* comando, int32_t velocidad, char tipo, int32_t error_inicio,
                                     const std::function<void(const TPaqueteMLR&)>& datos,
                                     const std::function<void()>& fin) {
  const auto inicio = std::chrono::steady_clock::now();
  Envia_Texto(puerto, DString(comando));
  // The request goes out at the old speed, and this wait gives it time to leave before the port is
  // reopened at the new one.
  Pausa_Puerto(100);
  puerto.Texto_Recibido().Vacia();
  int32_t puntos = 0;
  try {
    const int32_t ms = Cambia_Velocidad(puerto, velocidad);
    DString texto = Texto_Comm(41);
    texto += tipo == 'T' ? " (trk) " : " (wpt) ";
    texto += ms;
    Postea_Texto(notificador, kMensajePuerto, texto);
    TFuentePuertoMLR fuente(puerto, cancela);
    TPaqueteMLR paquete;
    Espera_Inicio_MLR(fuente, paquete, tipo);
    if (paquete.Clase != MLR_INICIO || paquete.Tipo != tipo) {
      DString error;
      error.Formatea("Error MLR-%d %d", error_inicio, ms);
      Lanza_TErrorPr(TErrorPr::kComunicacion, error.Cadena(), paquete.Describe().Cadena());
    }
    if (tipo == 'W') {
      DString listo("Init ok...");
      listo += Ms_Desde(inicio);
      Postea_Texto(notificador, kMensajePuerto, listo);
    }
    for (;;) {
      // With false, every header from here on must start exactly where the previous packet ended;
      // a stray byte is an error and no longer skipped.
      Recibe_Paquete_MLR(fuente, paquete, false);
      if (paquete.Clase == MLR_FIN) break;
      if (paquete.Clase != MLR_DATOS) {
        DString error;
        error.Formatea("Error MLR-%d", error_inicio + 1);
        Lanza_TErrorPr(TErrorPr::kComunicacion, error.Cadena(), paquete.Describe().Cadena());
      }
      puntos += paquete.Datos.Numero();
      datos(paquete);
    }
    fin();
  } catch (const TErrorPr& e) {
    (void)Tolera_Error(puntos, e);
    // The receiver goes back to text mode before the error travels on, so a cancelled download
    // leaves it in the same mode as a finished one.
    Vuelve_Modo_NMEA(puerto);
    throw;
  } catch (const TXErrorRScom&) {
    // The port itself failed: the return is tried, the port's error is the one reported.
    try {
      Vuelve_Modo_NMEA(puerto);
    } catch (...) {
    }
    throw;
  }
  Vuelve_Modo_NMEA(puerto);
}

void TProtocoloMLR::Descarga_Tracks(TEventoGPS* notificador, TVecVuelos& tracks, TPuertoCom& puerto,
                                    std::atomic<uint8_t>* cancela, bool, int32_t elegido) {
  TVolGPS& track = Track_De_Descarga(tracks);
  // The selection and the request below are text sentences sent at the NMEA speed, so this mode
  // has to come first.
  Vuelve_Modo_NMEA(puerto);
  Pausa_Puerto(200);
  // The number of points is not known beforehand, so the capacity serves as the total and progress
  // may end well short of it.
  Postea_Evento(notificador, kMensajeTotal, Capacidad_Track(&puerto, elegido), 0);
  // Zero or less asks for no particular track, and no selection is sent. Track 5 gives
  // $PMLR,58,03,5, to which the checksum is then added.
  if (elegido > 0) {
    DString elige;
    elige.Formatea("$PMLR,58,03,%d,", elegido);
    Envia_Texto(puerto, Anyade_Checksum_MLR(elige));
    Pausa_Puerto(200);
  }
  // The port has been at 4800 since NMEA mode: the binary rate is the profile's.
  const int32_t velocidad = Ajusta_Velocidad(puerto.Perfil.Velocidad);
  Descarga_Binaria(
      notificador, puerto, cancela, Comando_Track(velocidad), velocidad, 'T', 11,
      [&](const TPaqueteMLR& paquete) {
        for (int i = 0; i < paquete.Datos.Numero(); ++i) {
          auto* punto = new TPuntVol;
          Decodifica_Punto_MLR(paquete.Datos[i], *punto, Altitud_Barometrica != 0);
          track.Anyade_Punto(punto);
          const int32_t n = track.Puntos.Numero();
          // With 45 points, events go out at 20 and 40; the last five are not announced.
          if (n % kPasoProgreso == 0) Postea_Evento(notificador, kMensajePaso, n, 3);
        }
      },
      [&] {
        // An empty track is only logged: the download still counts as successful.
        if (track.Puntos.Numero() == 0) Registra_Global("Reading Track from MLR with 0 points");
        // Done after the end packet, when all points are in, so each is moved exactly once:
        // 12:00:13 becomes 12:00:00.
        if (track.Id_Logger.Compara(kInstrumentoAdelantado) == 0)
          for (int32_t i = 0; i < track.Puntos.Numero(); ++i) track.Puntos[i].Hora -= kSegundosAdelanto;
      });
  // Comes after the time correction, so that what it computes rests on the final times; an error
  // in the download skips it.
  track.Recalculate();
}

void TProtocoloMLR::Descarga_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                                     std::atomic<uint8_t>* cancela) {
  Vuelve_Modo_NMEA(puerto);
  Postea_Evento(notificador, kMensajeTotal, 10, 0);
  const int32_t velocidad = Ajusta_Velocidad(puerto.Perfil.Velocidad);
  // Only these two speeds have a waypoint request. Any other leaves a null command and ends in
  // Error MLR-13 before anything binary is asked for.
  const char* comando = velocidad == 38400   ? "$PMLR,24,02,0301,039B\r\n"
                        : velocidad == 19200 ? "$PMLR,24,02,0300,039A\r\n"
                                             : nullptr;
  if (!comando) Lanza_TErrorPr(TErrorPr::kComunicacion, "Error MLR-13", "Descarga_Balizas");
  Descarga_Binaria(
      notificador, puerto, cancela, comando, velocidad, 'W', 14,
      [&](const TPaqueteMLR& paquete) {
        for (int i = 0; i < paquete.Datos.Numero(); ++i) {
          auto baliza = std::make_unique<TBaliza>();
          Decodifica_Baliza_MLR(paquete.Datos[i], *baliza);
          // Until this release the waypoint belongs to the unique_ptr, so a failure in decoding
          // frees it.
          balizas.Anyade(baliza.release());
          Postea_Evento(notificador, kMensajePaso, balizas.Numero(), 0);
        }
      },
      [] {});
}

void TProtocoloMLR::Envia_Balizas(TEventoGPS* notificador, TBalizas& balizas, TPuertoCom& puerto,
                                  std::atomic<uint8_t>* cancela) {
  TProtocolo_MLR_Nmea::Envia_Balizas(notificador, balizas, puerto, cancela);
  // Runs only if the sending did not throw, and is given the same list that was sent.
  Verifica_Balizas(balizas, puerto, notificador, cancela);
}

void TProtocoloMLR::Descarga_Rutas(TEventoGPS* notificador, TVecRutas& rutas, TPuertoCom& puerto,
                                   std::atomic<uint8_t>* cancela) {
  Postea_Evento(notificador, kMensajeTotal, 1000, 0);
  Postea_Evento(notificador, kMensajeBalizasMLR, 0, 0);
  TBalizas balizas;
  // The stream has no end mark: a waypoint name seen before closes the loop. With A, B, C, A the
  // second A stops it, and the routes that came in between have been collected. A cancel is the
  // other quiet way out.
  while (!Cancelado(cancela)) {
    DString linea;
    Lee_Linea_NMEA(puerto, linea, false, true, 8);
    TMensajeNMEA m;
    TErrorPr error;
    if (!m.Separa(linea, error)) error.Lanza();
    if (m.Tipo.Compara("WPL") == 0) {
      auto baliza = std::make_unique<TBaliza>();
      m.Lee_GPWPL_MLR(*baliza);
      // Names beginning with TR are taken as a sign that the receiver is in another output mode,
      // and the message tells the user which one to select.
      if (baliza->Nombre_Baliza.Compara_N("TR", 2) == 0)
        Lanza_TErrorPr(TErrorPr::kComunicacion, "Data not received. Put GPS in mode modo 'WPT+RUTAS'",
                       linea.Cadena());
      // The receiver sends its waypoints and routes round and round.
      if (balizas.Busca_Nombre(baliza->Nombre_Baliza.Cadena()) >= 0) break;
      balizas.Anyade(baliza.release());
      Postea_Evento(notificador, kMensajePaso, balizas.Numero(), 0);
    } else if (m.Tipo.Compara("RTE") == 0) {
      auto ruta = std::make_unique<TRuta>();
      int32_t total = 0, numero = 0;
      m.Lee_GPRTE_MLR(*ruta, balizas, total, numero);
      // A route sentence that yields no waypoints is passed over, so it adds no empty part to
      // `rutas`.
      if (ruta->Balizas.Numero() == 0) continue;
      Anyade_Parte_Ruta(rutas, std::move(ruta), numero);
    }
  }
  Vuelve_Modo_NMEA(puerto);
  // Tested after the return to NMEA mode, so a cancel also leaves the receiver there; the routes
  // gathered so far stay in `rutas`.
  if (Cancelado(cancela)) Lanza_TErrorPr(TErrorPr::kOtro, Texto_Comm(8).Cadena(), "MLR");
}

// ---- the loggers

TProtocolo_Log_It::TProtocolo_Log_It() {
  Nombre = "Log_It";
  Capacidad_Fija = 32000;
}

int32_t TProtocolo_Log_It::Ajusta_Velocidad(int32_t velocidad) {
  // Speeds outside the list become 57600, 9600 and 115200 among them; TProtocolo_Tracklogger lets
  // 115200 through before asking here.
  return velocidad == 4800 || velocidad == 19200 || velocidad == 38400 || velocidad == 57600 ? velocidad : 57600;
}

void TProtocolo_Log_It::Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) {
  velocidades = {4800, 19200, 38400, 57600};
  defecto = 57600;
}

void TProtocolo_Log_It::Descarga_Balizas(TEventoGPS*, TBalizas&, TPuertoCom&, std::atomic<uint8_t>*) {
  // The operation is refused with an exception, so a caller cannot mistake it for a download that
  // found no waypoints.
  Lanza_TErrorPr(TErrorPr::kOtro, "NOP", "Descarga_Balizas");
}

void TProtocolo_Log_It::Pon_Nombre_Dispositivo(const DString& nombre, TPuertoCom& puerto) {
  Vuelve_Modo_NMEA(puerto);
  DString id = nombre;
  while (id.Longitud() < 9) id += ' ';
  id[9] = 0;
  DString texto("$PMLR,IDGPS,01,");
  texto += id;
  texto += ",-------,*00\r\n";
  Envia_Texto(puerto, texto);
  Pausa_Puerto(50);
}

void TProtocolo_Log_It::Borra_Tracks(TPuertoCom& puerto) {
  Vuelve_Modo_NMEA(puerto);
  Pausa_Puerto(200);
  // 02B5 is the sum of the characters up to the last comma, worked out by hand instead of with
  // Anyade_Checksum_MLR; a change to the command needs a new sum.
  Envia_Texto(puerto, DString("$PMLR,99,00,02B5\r\n"));
  Pausa_Puerto(50);
}

TProtocolo_MuzzyLogger::TProtocolo_MuzzyLogger() {
  Nombre = "Muzzy Logger";
  Memoria_Track = 1;
}

void TProtocolo_MuzzyLogger::Lista_Tracks(TPuertoCom& puerto, TVectorTracksDisp& lista) {
  lista.Vacia();
  DString pide("$PMLR,58,01,0000,");
  Envia_Texto(puerto, Anyade_Checksum_MLR(pide));
  int32_t cuenta = -1;
  // Other sentences may arrive before the answer, so up to three are read; a negative count means
  // that the sentence was not the one awaited.
  for (int i = 0; i < 3 && cuenta < 0; ++i) {
    TMensajeNMEA m;
    DString linea;
    Lee_Sentencia(puerto, m, linea);
    cuenta = Lee_Numero_Tracks_MLR(m);
  }
  // With a single track there is nothing to choose, so the list stays empty, as it does when no
  // count arrived.
  if (cuenta < 2) return;
  for (int32_t n = 1; n <= cuenta; ++n) {
    DString pide_track;
    // Tracks are numbered from 1 and padded to four digits, so track 7 is asked for as 0007.
    pide_track.Formatea("$PMLR,58,02,%04d,", n);
    Envia_Texto(puerto, Anyade_Checksum_MLR(pide_track));
    TMensajeNMEA m;
    DString linea;
    Lee_Sentencia(puerto, m, linea);
    // The question marks stand in the list until Lee_Info_Track_MLR writes a description; the
    // entry is added in either case, so its number can still be chosen.
    auto* entrada = new TTracksDisp(DString("?????"), n);
    Lee_Info_Track_MLR(m, entrada->Texto);
    lista.Anyade(entrada);
  }
}

TProtocolo_Tracklogger::TProtocolo_Tracklogger() {
  Nombre = "GPS Tracklogger";
  Memoria_Track = 1;
}

int32_t TProtocolo_Tracklogger::Ajusta_Velocidad(int32_t velocidad) {
  // Adds one speed to the logger's set and leaves the rest, with the fallback to 57600, to Log_It.
  return velocidad == 115200 ? velocidad : TProtocolo_Log_It::Ajusta_Velocidad(velocidad);
}

void TProtocolo_Tracklogger::Velocidades_Admitidas(std::vector<int32_t>& velocidades, int32_t& defecto) {
  velocidades = {4800, 19200, 38400, 57600, 115200};
  defecto = 57600;
}

TProtocolo_Renschler::TProtocolo_Renschler() {
  Nombre = "Renschler SOL";
  // Makes Descarga_Tracks store each decoded altitude as pressure altitude instead of GPS
  // altitude.
  Altitud_Barometrica = 1;
}

void TProtocolo_Renschler::Descarga_Balizas(TEventoGPS*, TBalizas&, TPuertoCom&, std::atomic<uint8_t>*) {
  Lanza_TErrorPr(TErrorPr::kOtro, "NOP", "Descarga_Balizas");
}
