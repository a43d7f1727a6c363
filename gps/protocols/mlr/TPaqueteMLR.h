// The binary bulk mode of MLR receivers, apart from any port: the packet
// reader over a byte source and the decoders of track and waypoint records.
//
// A packet is a 6-byte header (0x8B, packet number, type 'T' 'W' or 'R',
// direction 1 or 2, then "DE" for a start packet, "FI" for an end packet or
// 0x00 and the record count) and its body: "BUT" and 4 bytes (12 for 'R')
// after a start, "N" after an end, the records and 4 bytes after a data
// header. Track records are 18 bytes, waypoint and route records 22; their
// numbers are big-endian, coordinates in units of 180 / 2^31 degrees on
// WGS 84, altitudes signed 24-bit tenths of a metre, times seconds since
// 1980-01-06 00:00:00 UTC.
//
// Cost (bench/gps/mlr.cpp, release build, on a busy 8-core machine): about
// 1.3 million packets of 10 track records a second read and decoded from
// memory (13 million points, 230 MB/s), far beyond the 38400 baud line.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"

class TPuntVol;
class TBaliza;

// The bytes of one data record, copied out of its packet.
class TDatoMLR {
 public:
  uint8_t Bytes[22] = {};
  int32_t Longitud = 0;
};

enum : int32_t { MLR_INICIO = 1, MLR_DATOS = 2, MLR_FIN = 3 };

class TPaqueteMLR {
 public:
  static constexpr int32_t Bytes_Track = 18;
  static constexpr int32_t Bytes_Baliza = 22;

  // "npaq=" number " TX=" type " tipoMsg=" kind " numdatos=" record count.
  DString Describe() const;

  int8_t Numero = 0;
  char Tipo = 0;
  uint8_t Direccion = 0;
  int32_t Clase = 0;  // MLR_INICIO, MLR_DATOS, MLR_FIN
  VectorP<TDatoMLR> Datos{30, 30, true};
};

// Where the packet reader takes its bytes: a port with the binary time-out,
// or memory.
class TFuenteBytesMLR {
 public:
  virtual ~TFuenteBytesMLR() = default;
  // Up to n bytes within the binary time-out (3000 ms); the count read.
  virtual int32_t Lee(uint8_t* destino, int32_t n) = 0;
  // The user's cancel, or a source that can give nothing more.
  virtual bool Cancelado() = 0;
};

// The bytes of a memory block; cancelled once they are all read.
class TFuenteMemoriaMLR : public TFuenteBytesMLR {
 public:
  TFuenteMemoriaMLR(const uint8_t* datos, size_t n) : datos_(datos), n_(n) {}
  int32_t Lee(uint8_t* destino, int32_t n) override;
  bool Cancelado() override { return pos_ >= n_ && vacias_ > 0; }

 private:
  const uint8_t* datos_;
  size_t n_;
  size_t pos_ = 0;
  int vacias_ = 0;
};

// One packet. The first packet awaited may follow stray bytes: the header
// is looked for again within the bytes read; a later header that does not
// start with 0x8B fails with "Error MLR-1". Failures are TErrorPr of kind 1,
// and the user's cancel of kind 0.
void Recibe_Paquete_MLR(TFuenteBytesMLR& fuente, TPaqueteMLR& paquete, bool primero);
// Packets until the start packet of that type, then the rest of its body.
void Espera_Inicio_MLR(TFuenteBytesMLR& fuente, TPaqueteMLR& paquete, char tipo);

// An 18-byte track record; the altitude goes to the pressure altitude when
// `barometrica`, else to the GPS altitude. Positions are moved from WGS 84
// to the configured datum.
void Decodifica_Punto_MLR(const TDatoMLR& dato, TPuntVol& punto, bool barometrica);
// A 22-byte waypoint record (name, position, altitude).
void Decodifica_Baliza_MLR(const TDatoMLR& dato, TBaliza& baliza);
