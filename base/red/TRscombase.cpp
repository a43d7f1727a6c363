/*
 * Drives one serial port through a device object that exists only while the port is open, so a
 * non-null puerto_ is what "open" means everywhere. Opening fixes the buffers, the rate and the
 * time-outs in that order; each read then sets its own time-out before touching the device. The
 * port number and rate survive closing, which lets a failed time-out call or a hang-up reopen the
 * same port in the middle of a read. The simulated port never gets a device: its reads poll a
 * global text under a lock.
 */
#include "base/red/TRscombase.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "base/core/Registro.h"
#include "platform/comms/serial.h"
#include "platform/files/files.h"
#include "platform/system/clock.h"
#include "platform/system/thread.h"

DString Datos_Puerto_Simulado;
TSeccionCritica Bloqueo_Puerto_Simulado;
thread_local bool En_Error_Puerto = false;

namespace {

constexpr uint32_t kBufferSalida = 25500;
constexpr uint32_t kEsperaSimulado = 100;

using Reloj = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system's date cannot stretch or cut a time-out.
uint32_t Ms_Desde(Reloj::time_point inicio) {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now() - inicio).count());
}

// Has to be called before anything else that may change errno, so callers save its result first
// and build their messages afterwards.
uint32_t Ultimo_Error() { return static_cast<uint32_t>(errno); }

const char* Texto_Tipo(int32_t tipo) {
  switch (tipo) {
    case RSCOM_YA_CONECTADO:
      return "Ya conectado";
    case RSCOM_ERROR_APERTURA:
      return "Error abriendo el puerto";
    case RSCOM_ERROR_SISTEMA:
      return "Error de Windows:";
    case RSCOM_ERROR_RECEPCION:
      return "Error en la recepcion";
    case RSCOM_PUERTO_CERRADO:
      return "Error, puerto cerrado!";
    case RSCOM_ERROR_TRANSMISION:
      return "Error en la transmisi\xC3\xB3n";
    default:
      return "Error default";
  }
}

}  // namespace

void TXErrorRScom::Descripcion(DString& texto) const {
  // A lost device has a sentence of its own and leaves here, so its error number is kept in the
  // object but not shown.
  if (Tipo == RSCOM_DESCONECTADO) {
    texto = "The GPS receiver on ";
    texto += Detalle;
    texto += " was disconnected";
    return;
  }
  texto = Texto_Tipo(Tipo);
  if (!Detalle.Es_Vacia()) {
    texto += ' ';
    texto += Detalle;
  }
  // Kind 2 with detail "PurgeComm 1" and error 5 reads "Error de Windows: PurgeComm 1 lasterror= 5
  // (...)", with the system's reason in the brackets.
  if (Error != 0) {
    texto += " lasterror= ";
    texto += Error;
    // The number in words too: what a user can act on.
    texto += " (";
    texto += plat::error_text(static_cast<int>(Error)).c_str();
    texto += ")";
  }
}

uint32_t Bytes_Simulados() {
  TBloqueo bloqueo(Bloqueo_Puerto_Simulado);
  return static_cast<uint32_t>(Datos_Puerto_Simulado.Longitud());
}

void Pon_Datos_Simulados(const DString& texto) {
  TBloqueo bloqueo(Bloqueo_Puerto_Simulado);
  Datos_Puerto_Simulado = texto;
}

TRscombase::TRscombase() = default;

// Cierra purges without checking, so a port that fails here does not throw TXErrorRScom out of the
// destructor.
TRscombase::~TRscombase() {
  if (Esta_Abierto()) Cierra();
}

void TRscombase::Configura_Buffers() {
  if (Es_Dispositivo() && puerto_) puerto_->set_buffers(static_cast<uint32_t>(Tamanyo_Buffer_Entrada), kBufferSalida);
}

int32_t TRscombase::Prepara_Datos(DString& texto, const char* bytes, int32_t longitud) {
  // Null is handled before the negative length, so strlen never receives a null pointer. An
  // explicit length is taken as it is, which lets binary data contain NUL bytes.
  if (!bytes) longitud = 0;
  if (longitud < 0) longitud = static_cast<int32_t>(std::strlen(bytes));
  texto.Limpia();
  texto.Copia_Bloque(0, bytes, longitud);
  texto[longitud] = 0;
  return longitud;
}

bool TRscombase::Abre(int32_t puerto, uint32_t baudios, bool lanza) {
  if (Esta_Abierto()) throw TXErrorRScom(RSCOM_YA_CONECTADO);
  if (puerto == Sin_Puerto) {
    Num_Puerto = Sin_Puerto;
    return false;
  }
  // Succeeds without a device: Esta_Abierto stays false, Recibe recognises the port by its number,
  // and Envia throws RSCOM_PUERTO_CERRADO.
  if (puerto == Puerto_Simulado) {
    Num_Puerto = Puerto_Simulado;
    return true;
  }
  DString nombre;
  nombre.Formatea("COM%d:", puerto + 1);
  // Stored before the opening is tried, so the number remains known after a failure. Port 2 is
  // opened as "COM3:".
  Num_Puerto = puerto;
  if (puerto >= 2) Puerto_Alto = true;
  Error_Apertura_.Vacia();
  auto dispositivo = std::make_unique<plat::SerialPort>();
  if (!dispositivo->open(nombre.Cadena())) {
    // Saved at once, because building the texts below may change errno.
    uint32_t error = Ultimo_Error();
    Error_Apertura_ = plat::serial_device_path(puerto).c_str();
    Error_Apertura_ += ": ";
    Error_Apertura_ += plat::error_text(static_cast<int>(error)).c_str();
    // The port and the device it stands for.
    DString detalle = nombre;
    detalle += " ";
    detalle += plat::serial_device_path(puerto).c_str();
    if (lanza) throw TXErrorRScom(RSCOM_ERROR_APERTURA, error, detalle.Cadena());
    return false;
  }
  // The device is handed over only once it is open. The three calls after this need puerto_ and
  // would do nothing useful before it.
  puerto_ = std::move(dispositivo);
  Configura_Buffers();
  Fija_Baudios(baudios);
  // With `lanza`, a device that refuses its time-outs is closed and kind 2 is thrown; without it
  // the refusal is ignored and the opening still counts as good.
  Fija_TimeOuts(lanza);
  return true;
}

void TRscombase::Cierra() {
  if (!Esta_Abierto()) return;
  // The purge needs the device, so it comes before the reset. Num_Puerto and Baudios are left
  // alone because Reabre opens with them.
  Purga(false);
  puerto_.reset();
}

void TRscombase::Reabre() {
  Cierra();
  plat::sleep_ms(3000);
  Abre(Num_Puerto, Baudios, true);
  plat::sleep_ms(1000);
  Purga(false);
}

void TRscombase::Reabre_Perdido() {
  try {
    // Catches a failed opening as well as a failure to set the time-outs inside Abre; both are
    // rethrown as a lost device with the original error number.
    Reabre();
  } catch (const TXErrorRScom& e) {
    // Not back within the reopen window: the device is gone.
    const std::string ruta = plat::serial_device_path(Num_Puerto);
    DString nota;
    nota.Formatea("COM%d: device %s lost (error %u)", Num_Puerto + 1, ruta.c_str(), e.Error);
    Registra_Global(nota);
    throw TXErrorRScom(RSCOM_DESCONECTADO, e.Error, ruta.c_str());
  }
}

void TRscombase::Purga(bool comprueba) {
  if (!Es_Dispositivo()) return;
  auto purga = [this](int que) { return puerto_ && puerto_->purge(que); };
  bool ok = purga(plat::kPurgeTxClear);
  // Only this first purge gets a second try, after 100 ms.
  if (!ok) {
    plat::sleep_ms(100);
    ok = purga(plat::kPurgeTxClear);
  }
  // With `comprueba`, a failure closes the port and throws here, so the later purges are not
  // reached. Without it all four are attempted whatever the earlier ones gave.
  if (comprueba) Comprueba_Error(ok, "PurgeComm 1");
  ok = purga(plat::kPurgeRxClear);
  if (comprueba) Comprueba_Error(ok, "PurgeComm 2");
  ok = purga(plat::kPurgeTxAbort);
  if (comprueba) Comprueba_Error(ok, "PurgeComm 3");
  ok = purga(plat::kPurgeRxAbort);
  if (comprueba) Comprueba_Error(ok, "PurgeComm 4");
}

void TRscombase::Fija_Baudios(uint32_t baudios) {
  if (Num_Puerto == Puerto_Simulado) return;
  Baudios = baudios;
  // Without a device the rate is only remembered, and Reabre will use it.
  if (!puerto_) return;
  puerto_->set_line(baudios);
  // Modem lines held low, as with line control disabled. A device without
  // them (a pseudo-terminal, some adapters) refuses: noted, not a failure.
  bool dtr = puerto_->escape(plat::kClrDtr);
  // Each errno is taken right after its own call, since the second call could overwrite the first
  // one's. When both fail, the note shows the DTR error.
  int error_dtr = dtr ? 0 : errno;
  bool rts = puerto_->escape(plat::kClrRts);
  int error_rts = rts ? 0 : errno;
  if (!dtr || !rts) {
    DString nota;
    nota.Formatea("COM%d: DTR/RTS lines not set (error %d)", Num_Puerto + 1, dtr ? error_rts : error_dtr);
    Registra_Global(nota);
  }
}

void TRscombase::Fija_TimeOuts(bool comprueba) {
  if (Num_Puerto == Puerto_Simulado) return;
  plat::SerialTimeouts actuales;
  bool ok = puerto_ && puerto_->get_timeouts(actuales);
  if (comprueba) Comprueba_Error(ok, "GetCommTimeOuts");
  // The constants are rebuilt from scratch here, which drops the total read time-out of an earlier
  // SetTimeOuts_RX; Recibe sets its own again on every call.
  TimeOuts.read_interval = Intervalo_RX;
  TimeOuts.read_total_multiplier = 0;
  TimeOuts.read_total_constant = 0;
  TimeOuts.write_total_multiplier = 0;
  TimeOuts.write_total_constant = 1000;
  ok = puerto_ && puerto_->set_timeouts(TimeOuts);
  if (comprueba) Comprueba_Error(ok, "SetCommTimeOuts");
}

void TRscombase::Fija_Intervalo_RX(uint32_t milisegundos) {
  Intervalo_RX = milisegundos;
  TimeOuts.read_interval = milisegundos;
}

// Can take over four seconds and can throw: when the device refuses the values, or is closed, the
// port is reopened with the pauses of Reabre.
void TRscombase::SetTimeOuts_RX(uint32_t milisegundos) {
  TimeOuts.read_total_constant = milisegundos;
  if (!Es_Dispositivo()) return;  // no device to apply them to
  if (puerto_ && puerto_->set_timeouts(TimeOuts)) return;
  // The device refused (it was unplugged, for instance): open it again.
  Reabre_Perdido();
  Registra_Global(DString("Reabre en TRscombase::SetTimeOuts_RX"), true);
  bool ok = puerto_ && puerto_->set_timeouts(TimeOuts);
  Comprueba_Error(ok, "SetCommTimeOuts2");
}

bool TRscombase::Envia(const char* bytes, int32_t longitud, bool lanza) {
  if (!Esta_Abierto()) throw TXErrorRScom(RSCOM_PUERTO_CERRADO);
  DString datos;
  // The length returned by Prepara_Datos decides what is written, since a derived class may change
  // it. Nothing to write counts as success.
  int32_t n = Prepara_Datos(datos, bytes, longitud);
  if (n <= 0) return true;
  uint32_t escritos = 0;
  if (puerto_->write(datos.Cadena(), static_cast<uint32_t>(n), escritos)) return true;
  uint32_t error = Ultimo_Error();
  if (lanza) throw TXErrorRScom(RSCOM_ERROR_TRANSMISION, error);
  return false;
}

int32_t TRscombase::Recibe_Simulado(uint32_t timeout, DString& texto, int32_t deseados) {
  texto.Vacia();
  Contador_Lecturas = 0;
  // A zero time-out returns at once, even with input waiting.
  if (timeout == 0) return 0;
  // The simulated line's time is the clock seam's, as its pauses are: a
  // fake clock runs its time-outs at once.
  const uint32_t inicio = plat::clock().tick_ms();
  do {
    ++Contador_Lecturas;
    {
      TBloqueo bloqueo(Bloqueo_Puerto_Simulado);
      if (!Datos_Puerto_Simulado.Es_Vacia()) {
        // At most what was asked for; the rest waits for the next read.
        const int32_t hay = Datos_Puerto_Simulado.Longitud();
        // With 80 bytes waiting and 30 wanted, the caller gets 30 and 50 stay for the next read.
        if (deseados < 0 || deseados >= hay) {
          Datos_Puerto_Simulado.Pasa_A(texto);
          return hay;
        }
        texto.Copia_N(Datos_Puerto_Simulado.Cadena(), deseados);
        Datos_Puerto_Simulado.Borra(0, deseados);
        return deseados;
      }
    }
    // On the clock seam: a test or benchmark clock can feed the port here.
    plat::clock_sleep(kEsperaSimulado);
  } while (plat::clock().tick_ms() - inicio < timeout);
  // The lock is released before each pause so that a writer can get in. A time-out of 250 with
  // exact pauses polls at 0, 100 and 200 ms, then gives up at 300.
  return 0;
}

int32_t TRscombase::Recibe(uint32_t timeout, DString& texto, int32_t deseados, bool lanza) {
  if (Num_Puerto == Puerto_Simulado) return Recibe_Simulado(timeout, texto, deseados);
  if (Num_Puerto == Sin_Puerto) {
    texto.Vacia();
    Contador_Lecturas = 0;
    return 0;
  }
  if (!Esta_Abierto()) throw TXErrorRScom(RSCOM_PUERTO_CERRADO);
  SetTimeOuts_RX(timeout);

  if (deseados < 0) deseados = Tamanyo_Buffer_Entrada;
  // One byte more than the request, for the terminator written at destino[leidos] even when the
  // read fills up.
  texto.Reserva(deseados + 1);
  char* destino = &texto[0];
  int32_t leidos = 0;
  bool ok = true;
  Contador_Lecturas = 0;
  Reloj::time_point inicio = Reloj::now();
  for (;;) {
    uint32_t llegados = 0;
    ok = puerto_->read(destino + leidos, static_cast<uint32_t>(deseados - leidos), llegados);
    ++Contador_Lecturas;
    if (ok && llegados > static_cast<uint32_t>(deseados)) {
      leidos = 0;  // a count the request cannot produce: nothing trusted
      // Makes an impossible count follow the same path as a hang-up below.
      errno = EIO;
      ok = false;
    }
    if (ok) leidos += static_cast<int32_t>(llegados);
    // Stops on a failure, a full request or a spent time-out; otherwise the next read continues
    // after the bytes already stored.
    if (!(ok && leidos < deseados && Ms_Desde(inicio) < timeout && deseados > 0)) break;
    // Waits for more only within what is left of the time-out, and the
    // next read gets just that: a read that came back a hair early must not
    // start a second whole time-out.
    uint32_t pasado = Ms_Desde(inicio);
    // With a time-out of 1000 and 300 ms gone, it sleeps min(500, 700) = 500, and the read at 800
    // gets the remaining 200. With 600 gone it sleeps 400, and the last read gets 1 ms.
    if (pasado < timeout) plat::sleep_ms(std::min(timeout / 2, timeout - pasado));
    pasado = Ms_Desde(inicio);
    SetTimeOuts_RX(pasado < timeout ? timeout - pasado : 1);
  }
  // The port keeps the caller's time-out for what follows.
  if (ok && TimeOuts.read_total_constant != timeout && Esta_Abierto()) SetTimeOuts_RX(timeout);
  destino[leidos] = 0;
  if (ok) return leidos;
  uint32_t error = Ultimo_Error();
  if (error == EIO && Es_Dispositivo() && !En_Error_Puerto) {
    // The other end hung up (a device unplugged): what came before is
    // given first; then the port is reopened when the device comes back
    // within the reopen window, else the device is lost.
    if (leidos > 0) return leidos;
    Reabre_Perdido();
    // After a successful reopening the caller sees an empty read, just as after a time-out.
    texto[0] = 0;
    return 0;
  }
  if (lanza) throw TXErrorRScom(RSCOM_ERROR_RECEPCION, error);
  return -1;
}

int32_t TRscombase::Envia_Recibe(const char* bytes, DString& texto, uint32_t timeout, int32_t longitud,
                                 int32_t deseados) {
  // Discards old input first, so a late answer to an earlier message is not taken for this one's.
  // Silence is not an error: it returns 0.
  Purga(true);
  Envia(bytes, longitud, true);
  return Recibe(timeout, texto, deseados, true);
}

bool TRscombase::Funcion_Escape(int32_t funcion) { return puerto_ && puerto_->escape(funcion); }

void TRscombase::Comprueba_Error(bool ok, const char* llamada) {
  if (ok || En_Error_Puerto) return;
  En_Error_Puerto = true;
  // Read before Cierra, whose purge and close may change errno. While the flag is set, a nested
  // check returns without throwing.
  uint32_t error = Ultimo_Error();
  Cierra();
  En_Error_Puerto = false;
  throw TXErrorRScom(RSCOM_ERROR_SISTEMA, error, llamada);
}

// Really opens the port for a moment, so one that exists but cannot be opened also gives false.
// The simulated port gives true.
bool TRscombase::Existe_Puerto(int32_t puerto) {
  TRscombase prueba;
  bool abierto = prueba.Abre(puerto, 9600, false);
  prueba.Cierra();
  return abierto;
}
