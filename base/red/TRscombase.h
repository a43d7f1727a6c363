// The serial-port base class: opens a port by number, sets 8-N-1 framing,
// time-outs and buffer sizes, writes bytes and reads with a time-out. Port
// -100 is "no port" and -104 an in-memory simulated port whose input is the
// global text Datos_Puerto_Simulado. Failures are thrown as TXErrorRScom
// when the caller asks for it.
#pragma once
#include <cstdint>
#include <memory>

#include "base/core/DString.h"
#include "base/core/TSeccionCritica.h"
#include "platform/comms/serial.h"

// Kinds of port failure.
enum : int32_t {
  RSCOM_YA_CONECTADO = 0,
  RSCOM_ERROR_APERTURA = 1,
  RSCOM_ERROR_SISTEMA = 2,
  RSCOM_ERROR_RECEPCION = 3,
  RSCOM_PUERTO_CERRADO = 4,
  RSCOM_ERROR_TRANSMISION = 5,
  // The device went away (unplugged) and did not come back within the
  // reopen window; the detail is the device's path.
  RSCOM_DESCONECTADO = 6,
};

// A port failure, thrown and caught by value.
class TXErrorRScom {
 public:
  explicit TXErrorRScom(int32_t tipo) : Tipo(tipo) {}
  TXErrorRScom(int32_t tipo, uint32_t error) : Tipo(tipo), Error(error) {}
  TXErrorRScom(int32_t tipo, uint32_t error, const char* detalle) : Tipo(tipo), Detalle(detalle), Error(error) {}
  TXErrorRScom(const TXErrorRScom&) = default;
  TXErrorRScom& operator=(const TXErrorRScom&) = default;

  // The kind's text; a blank and the detail when there is one; then
  // " lasterror= " and the error number when it is not 0, with the
  // system's reason in words in brackets. A port that cannot be opened
  // has its name and device as the detail. A lost device:
  // "The GPS receiver on <path> was disconnected".
  void Descripcion(DString& texto) const;

  int32_t Tipo;
  DString Detalle;
  uint32_t Error = 0;  // the platform's error number, 0 = none
};

class TRscombase {
 public:
  static constexpr int32_t Sin_Puerto = -100;
  static constexpr int32_t Puerto_Simulado = -104;
  static constexpr int32_t Tamanyo_Buffer_Defecto = 25500;

  TRscombase();
  virtual ~TRscombase();
  TRscombase(const TRscombase&) = delete;
  TRscombase& operator=(const TRscombase&) = delete;

  // Sets the platform buffers of a device port.
  virtual void Configura_Buffers();
  // Copies the bytes to be written into the text (longitud -1: up to the
  // NUL); derived classes may transform them. Returns the number of bytes
  // the text holds for writing.
  virtual int32_t Prepara_Datos(DString& texto, const char* bytes, int32_t longitud);

  // Opens port n (named "COM<n+1>:") at a rate. An object that holds a port
  // throws kind 0 whatever `lanza` says.
  bool Abre(int32_t puerto, uint32_t baudios, bool lanza);
  // Why the last opening failed, for the user: the device's path and the
  // system's reason ("/dev/ttyUSB6: No such file or directory"); empty
  // after an opening that worked.
  const DString& Error_Apertura() const { return Error_Apertura_; }
  void Cierra();
  // Closes, waits 3 s, opens the same port again (throwing), waits 1 s, purges.
  void Reabre();
  // Reabre for a device that went away: when it is not back by then, throws
  // kind RSCOM_DESCONECTADO with the device's path.
  void Reabre_Perdido();
  void Purga(bool comprueba);
  void Fija_Baudios(uint32_t baudios);
  void Fija_TimeOuts(bool comprueba);
  // Stored; applied by the next Fija_TimeOuts or read.
  void Fija_Intervalo_RX(uint32_t milisegundos);
  void SetTimeOuts_RX(uint32_t milisegundos);

  bool Envia(const char* bytes, int32_t longitud, bool lanza);
  // Reads up to `deseados` bytes (the input buffer size when negative) within
  // the time-out: the count, 0 or -1. The simulated port gives at most
  // `deseados` of its input too (all of it when negative) and keeps the rest.
  int32_t Recibe(uint32_t timeout, DString& texto, int32_t deseados, bool lanza);
  // Purges, writes and reads, throwing on any failure.
  int32_t Envia_Recibe(const char* bytes, DString& texto, uint32_t timeout, int32_t longitud, int32_t deseados);
  // A line function (plat::SerialEscape); the platform's result.
  bool Funcion_Escape(int32_t funcion);
  bool Esta_Abierto() const { return puerto_ != nullptr; }
  // On a failed call: closes the port and throws kind 2 with the error and the call's name.
  void Comprueba_Error(bool ok, const char* llamada);
  static bool Existe_Puerto(int32_t puerto);

  int32_t Numero_Puerto() const { return Num_Puerto; }
  uint32_t Baudios_Actuales() const { return Baudios; }
  const plat::SerialTimeouts& TimeOuts_Actuales() const { return TimeOuts; }
  int32_t Lecturas() const { return Contador_Lecturas; }

 protected:
  int32_t Contador_Lecturas = 0;  // platform reads (or polls) of the last Recibe
  DString Buffer;
  std::unique_ptr<plat::SerialPort> puerto_;
  int32_t Num_Puerto = Sin_Puerto;
  uint32_t Baudios = 0;
  int32_t Tamanyo_Buffer_Entrada = Tamanyo_Buffer_Defecto;
  plat::SerialTimeouts TimeOuts{};
  uint32_t Intervalo_RX = 40;
  bool Puerto_Alto = false;  // a device port numbered 2 or more was opened

 private:
  DString Error_Apertura_;
  int32_t Recibe_Simulado(uint32_t timeout, DString& texto, int32_t deseados);
  bool Es_Dispositivo() const { return Num_Puerto != Sin_Puerto && Num_Puerto != Puerto_Simulado; }
};

// The simulated port's input and its lock.
extern DString Datos_Puerto_Simulado;
extern TSeccionCritica Bloqueo_Puerto_Simulado;

// Set while a port failure is being turned into an exception; one per thread,
// since several readers use ports at once.
extern thread_local bool En_Error_Puerto;

// Replaces the simulated port's input (the simulator writes one sentence at a time).
void Pon_Datos_Simulados(const DString& texto);
// The bytes of the simulated port's input not read yet.
uint32_t Bytes_Simulados();
