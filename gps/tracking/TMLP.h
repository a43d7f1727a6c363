// The position messages of the live-tracking service: the record a moving
// object queues for the sender, the conversion of degrees into it, and the
// two encodings of a batch of records (the binary frame sent over TCP and
// the "dtp=" text of the HTTP form). Only message type 2, position reports,
// is encoded.
//
// Binary frame for n records (multi-byte integers big-endian):
//   0x01, L = 5 + 14 n (16 bits), type, device number (32 bits), then per
//   record time, latitude, longitude (32 bits each) and altitude (16 bits),
//   the XOR of the bytes from offset 1 to the last record byte, 0x0F.
// A frame is 10 + 14 n bytes and stays below 1024 bytes: at most 72 records.
//
// Cost (bench/gps/mlp.cpp, release): a 72-record frame in well under a
// microsecond, a few times a memcpy of its 1018 bytes.
#pragma once
#include <cstdint>

#include "base/core/DString.h"

// The one message type encoded: position reports.
constexpr int kMensajeMLP_Posicion = 2;
// Frames must stay below this many bytes.
constexpr int kMaximoTramaMLP = 1024;
// The most records a frame holds.
constexpr int kMaximoRegistrosMLP = (kMaximoTramaMLP - 1 - 10) / 14;

// One position to send: a plain record copied by value between the moving
// object and the sender.
struct TMLP_data {
  uint32_t Reservado = 0;
  uint32_t Tiempo = 0;      // UTC seconds since 2000-01-01 00:00:00
  int32_t Longitud = 0;     // degrees x 100000, east positive
  int32_t Latitud = 0;      // degrees x 100000, north positive
  int16_t Altitud = 0;      // metres
  uint8_t Evento = 0;
  uint8_t Entradas[3] = {0, 0, 0};
  char Texto[256] = {};
  uint8_t Libre = 0;
  uint8_t Clase = 0;
};
static_assert(sizeof(TMLP_data) == 280, "the position record is 280 bytes");

// Seconds between 1970-01-01 and 2000-01-01.
constexpr double kSegundos_1970_2000 = 946684800.0;

// Degrees x 100000, truncated toward zero (0.000019 gives 1); values
// outside the 32-bit range are clamped to it.
int32_t Grados_a_MLP(double grados);

// Reverses n bytes in place.
void Invierte_Bytes(void* bytes, int n);

// The binary frame of `n` records into `buffer` (grown to twice the frame
// length and zero-filled first; `longitud` = the frame length). False with
// `error` set for another message type, a negative count or a frame that
// would reach 1024 bytes ("Maximum paquet size overflow.").
bool Construye_Trama_MLP(const TMLP_data* registros, int n, uint32_t dispositivo, DString& buffer, int& longitud,
                         int tipo, DString& error);

// The same frame into a caller's byte array of at least 10 + 14 n bytes; the
// frame length, or -1 when the frame is refused as above.
int Escribe_Trama_MLP(const TMLP_data* registros, int n, uint32_t dispositivo, uint8_t* salida, int tipo);

// The text form: "dtp=" and per record the device number ("%010u"), the
// time ("%010u"), N or S and |latitude| ("%07d"), E or W and |longitude|
// ("%08d"), "+" for an altitude of 0 or more and the altitude ("%04d", a
// negative one with its own "-"). With two or more records every record is
// followed by "|"; a single one is not. False for another message type.
bool Texto_Puntos_MLP(const TMLP_data* registros, int n, uint32_t dispositivo, DString& texto, int tipo);
