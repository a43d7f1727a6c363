// The serial link of Garmin receivers: packets, their frame (DLE, id,
// length, data, checksum, DLE ETX, every 0x10 of id to checksum doubled) and
// the four link operations every conversation is built on. The frame work is
// kept apart from the port so that it can be tested and fuzzed on bytes alone.
//
// Failures are TErrorPr values of kind 1; silence carries the no-response
// mark (TErrorPr::marca) so that callers can tell it from garbage.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/core/DString.h"
#include "base/red/TErrorPr.h"

class TPuertoCom;

// Link packet ids.
constexpr uint16_t kPidAck = 6;
constexpr uint16_t kPidNak = 21;

// One packet, received or to send: a 16-bit id and up to 255 data bytes on
// the serial link.
class TPaqueteRx {
 public:
  TPaqueteRx() = default;
  TPaqueteRx(uint16_t id, std::vector<uint8_t> datos) : Id(id), Datos(std::move(datos)) {}
  // Two data bytes holding a 16-bit value, low byte first.
  static TPaqueteRx De_Entero16(uint16_t id, uint16_t valor);

  bool operator==(const TPaqueteRx& otro) const { return Id == otro.Id && Datos == otro.Datos; }
  bool operator!=(const TPaqueteRx& otro) const { return !(*this == otro); }
  // "Pid=<id> datos.len=<length>", the detail of error messages.
  DString Texto() const;
  size_t Longitud() const { return Datos.size(); }

  uint16_t Id = 0;
  std::vector<uint8_t> Datos;
};

// ---- frames (bytes only)

// The stuffed frame of a packet (ids above 255 keep their low byte; data
// beyond 255 bytes is cut, the length byte being 8 bits).
std::string Trama_Garmin(const TPaqueteRx& paquete);
// How many bytes the stuffed frame received so far still lacks: 0 when it is
// complete. Throws kind 1 for bytes after the closing DLE ETX, a 0x10 followed
// by anything but 0x10 or 0x03, or a count that cannot be right.
int32_t Faltan_Bytes_Garmin(const std::string& recibido);
// Unstuffs and checks a complete frame; throws kind 1 with the frame's text.
TPaqueteRx Decodifica_Trama_Garmin(const std::string& trama);

// ---- link operations on a port (read time-out Com/Comm_Timeout_Garmin)

// Writes the frame in one write, purging the port first when asked.
void Envia_Paquete(TPuertoCom& puerto, const TPaqueteRx& paquete, bool purga);
// Sends with purging and waits for the ACK of the packet's id; with
// `salta_uno` one unrelated packet may come before it. Each try after the
// first waits 200 ms; the last error is thrown when no try succeeds.
void Envia_Con_Ack(TPuertoCom& puerto, const TPaqueteRx& paquete, bool salta_uno, int intentos = 1);
// One packet, resynchronising on the next DLE; false with the error filled
// on failure. A time-out of 0 or less means Com/Comm_Timeout_Garmin. A NAK
// received is a failure. Port failures are thrown as TXErrorRScom.
bool Recibe(TPuertoCom& puerto, TPaqueteRx& paquete, TErrorPr& error, int32_t timeout = 0);
void Recibe_O_Falla(TPuertoCom& puerto, TPaqueteRx& paquete, int32_t timeout = 0);
// Pauses 5 ms, sends `saliente` without purging and receives the answer,
// which must start with DLE; throws on failure.
void RecibeTrans(TPuertoCom& puerto, TPaqueteRx& paquete, const TPaqueteRx& saliente);
// The no-answer error: kind 1, ("Comunicaciones", 1), the detail (or
// "No contesta - TErrorPrNoResponde"), with the no-response mark.
TErrorPr TErrorPrNoResponde(const char* detalle = nullptr);

// The read time-out of Garmin reads, from the settings.
int32_t Timeout_Garmin();
