/*
 * Turns queued position records into the two forms the service takes. Escribe_Trama_MLP lays out
 * the binary frame byte by byte; Construye_Trama_MLP checks the size, prepares the buffer and lets
 * it do the writing. Texto_Puntos_MLP makes the text form on its own. No state is kept between
 * calls.
 */
#include "gps/tracking/TMLP.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int32_t Grados_a_MLP(double grados) {
  const double v = grados * 100000.0;
  // NaN is caught first: it fails both range tests below, and converting it to an integer is
  // undefined.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);  // truncates toward zero
}

void Invierte_Bytes(void* bytes, int n) {
  uint8_t* b = static_cast<uint8_t*>(bytes);
  for (int i = 0, j = n - 1; i < j; ++i, --j) {
    const uint8_t t = b[i];
    b[i] = b[j];
    b[j] = t;
  }
}

namespace {

// Big-endian writers, independent of the machine's byte order.
inline void Pon_16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void Pon_32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

bool Trama_Admitida(int n, int tipo) {
  return tipo == kMensajeMLP_Posicion && n >= 0 && n <= kMaximoRegistrosMLP;
}

}  // namespace

int Escribe_Trama_MLP(const TMLP_data* registros, int n, uint32_t dispositivo, uint8_t* salida, int tipo) {
  if (!Trama_Admitida(n, tipo) || (n > 0 && !registros)) return -1;
  // The length counts type, device and records. For n = 1 it is 19: the record fills bytes 8-21,
  // the checksum sits at 22 and the end byte at 23, 24 bytes in all.
  const int l = 5 + 14 * n;
  salida[0] = 0x01;
  Pon_16(salida + 1, static_cast<uint16_t>(l));
  salida[3] = static_cast<uint8_t>(tipo);
  Pon_32(salida + 4, dispositivo);
  uint8_t* p = salida + 8;
  for (int i = 0; i < n; ++i, p += 14) {
    const TMLP_data& r = registros[i];
    Pon_32(p, r.Tiempo);
    Pon_32(p + 4, static_cast<uint32_t>(r.Latitud));
    Pon_32(p + 8, static_cast<uint32_t>(r.Longitud));
    Pon_16(p + 12, static_cast<uint16_t>(r.Altitud));
  }
  // The checksum covers the length bytes up to the last record byte.
  uint8_t x = 0;
  for (int i = 1; i <= l + 2; ++i) x ^= salida[i];
  salida[l + 3] = x;
  salida[l + 4] = 0x0F;
  return l + 5;
}

bool Construye_Trama_MLP(const TMLP_data* registros, int n, uint32_t dispositivo, DString& buffer, int& longitud,
                         int tipo, DString& error) {
  longitud = 0;
  if (tipo != kMensajeMLP_Posicion || n < 0) {
    error = "Unknown MLP message type.";
    return false;
  }
  // Computed in 64 bits so that a huge count cannot overflow; 72 records give 1018 and pass, 73
  // give 1032 and fail.
  if (10 + 14 * static_cast<int64_t>(n) >= kMaximoTramaMLP) {
    error = "Maximum paquet size overflow.";
    return false;
  }
  const int total = 10 + 14 * n;
  // The text object carries raw bytes: twice the frame, zero-filled, the
  // frame written in place.
  buffer.Reserva(2 * total);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(&buffer[0]);
  std::memset(bytes, 0, static_cast<size_t>(2 * total));
  // Type and count have passed by now, so -1 comes back only for null records with n > 0.
  longitud = Escribe_Trama_MLP(registros, n, dispositivo, bytes, tipo);
  if (longitud < 0) {
    longitud = 0;
    error = "Unknown MLP message type.";
    return false;
  }
  return true;
}

bool Texto_Puntos_MLP(const TMLP_data* registros, int n, uint32_t dispositivo, DString& texto, int tipo) {
  if (tipo != kMensajeMLP_Posicion) return false;
  texto = "dtp=";
  for (int i = 0; i < n; ++i) {
    const TMLP_data& r = registros[i];
    // Widened first, because the absolute value of INT32_MIN does not fit 32 bits.
    const long long lat = std::llabs(static_cast<long long>(r.Latitud));
    const long long lon = std::llabs(static_cast<long long>(r.Longitud));
    char uno[96];
    // Device 7, time 100, latitude 4012345, longitude -370379 and altitude 650 give
    // "00000000070000000100N4012345W00370379+0650".
    std::snprintf(uno, sizeof uno, "%010u%010u%c%07lld%c%08lld%s%04d", dispositivo, r.Tiempo, r.Latitud < 0 ? 'S' : 'N',
                  lat, r.Longitud < 0 ? 'W' : 'E', lon, r.Altitud >= 0 ? "+" : "", static_cast<int>(r.Altitud));
    texto += uno;
    if (n >= 2) texto += "|";
  }
  return true;
}
