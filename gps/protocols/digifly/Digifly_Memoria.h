// The flight data of Digifly variometers, apart from the port: bit-packed,
// delta-coded fix records, flights (a 10-byte header and records) and the
// dump of the circular flight memory, whose flights are chained by 3-byte
// pointers. Every count and pointer is checked against the bytes there are.
//
// Records: bit i is bit (i mod 8) of byte i / 8; flags first (full value or
// difference, sign), then altitude (m), vario (0.1 m/s), airspeed (km/h),
// heading (as given), time of day (s) and, in records with GPS, ground speed
// (km/h), latitude and longitude (radians, float bits or 1e-7 differences).
//
// Cost (bench/gps/digifly.cpp, release build): a 1 MB dump of 40 flights
// (171,000 points) checked, walked and decoded into tracks in 58 ms,
// about 18 MB/s.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/utiles/TTemps.h"

class TEventoGPS;
class TVolGPS;
class TVecVuelos;

// The decoder's running values, kept across the records of one flight.
struct TEstadoDigifly {
  uint8_t Formato = 0;  // 3 records that may carry GPS, 2 records without fixes, others fixes without GPS
  int16_t Altitud = 0;
  int16_t Vario = 0;
  int16_t Rumbo = 0;
  int16_t Velocidad_Aire = 0;
  int16_t Velocidad_Suelo = 0;
  float Latitud = 0;  // radians
  float Longitud = 0;
  int32_t Hora = 0;  // seconds of the day
  uint8_t Con_GPS = 0;
  // The previous fix, the base of the midpoint of a double record.
  uint8_t Hay_Anterior = 0;
  float Latitud_Anterior = 0;
  float Longitud_Anterior = 0;
  int32_t Hora_Anterior = 0;
  // The running date-time of the flight.
  TTemps Fecha;
};

// The most bytes a record takes.
constexpr int kMaximoRegistroDigifly = 19;
// Where device memory addresses start: address a is at offset a - 1700 of the dump.
constexpr uint32_t kBaseMemoriaDigifly = 1700;
// A chain pointer from this value on ends the chain.
constexpr uint32_t kFinCadenaDigifly = 0xAAFFFF;

// A bit field of n bits (n <= 32) starting at bit `bit`, its first bit the
// least significant; bits past `longitud` bytes read 0.
uint32_t Lee_Bits_Digifly(const uint8_t* datos, size_t longitud, uint32_t bit, int n);
// The bytes the record at `datos` takes, known from its flags alone.
int Longitud_Registro_Digifly(uint8_t formato, const uint8_t* datos, size_t longitud);
// Decodes one record into the state and appends its points (none, one or
// two) to the track; the bytes it took, or 0 when it needs more than
// `longitud` bytes (nothing is changed then).
int Decodifica_Registro_Digifly(TEstadoDigifly& estado, const uint8_t* datos, size_t longitud, TVolGPS& track);

// Where a flight's bytes come from: memory or the port.
class TFuenteDigifly {
 public:
  virtual ~TFuenteDigifly() = default;
  // Up to n bytes into `destino`; the count (0 at the end).
  virtual size_t Lee(uint8_t* destino, size_t n) = 0;
};

class TFuenteMemoriaDigifly : public TFuenteDigifly {
 public:
  TFuenteMemoriaDigifly(const uint8_t* datos, size_t longitud) : datos_(datos), resto_(longitud) {}
  size_t Lee(uint8_t* destino, size_t n) override;

 private:
  const uint8_t* datos_;
  size_t resto_;
};

// One flight into the track: the header (fewer than 10 bytes: kind 1
// "Error Graviter 1"), then records until their count, the bytes or cancel
// run out; leading points without GPS take the first known position; the
// IGC extension record of vario, airspeed, heading and ground speed is set.
void Lee_Vuelo_Digifly(TVolGPS& track, TFuenteDigifly& fuente, TEventoGPS* notificador, std::atomic<uint8_t>* cancela);

// Gives leading points without a position the first known one.
void Completa_Posiciones(TVolGPS& track);

// Checks a dump as received after 'y' and the address ("*", the check
// byte and two more at its end; the XOR of every byte before the "*"
// equals the check byte); kind 1 "Error Graviter 17" / "Error Graviter 14".
void Comprueba_Volcado_Digifly(const std::string& volcado, int32_t ultimo_trozo, int32_t pedido);
// Walks the flight chain of a checked dump from the start address and
// decodes every flight: with `separados` flight k goes to track k of the
// list (created when missing), else all go to the first. A pointer or
// flight outside the dump fails with kind 1 "Error Graviter 15"; a start
// address past the dump with "Error Graviter 18". The number of flights.
int Recorre_Volcado_Digifly(const std::string& volcado, uint32_t direccion, bool separados, TVecVuelos& tracks,
                            TEventoGPS* notificador, std::atomic<uint8_t>* cancela);
