// The position-message encoders on arbitrary records: the frame keeps its
// length, end bytes and checksum, and the text form stays within its field
// widths, whatever the records hold.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gps/tracking/TMLP.h"

// The first four bytes are the device id, the low two bits of the fifth the message type, and the
// rest is cut into 14-byte records; a shorter tail is dropped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  if (n < 5) return 0;
  uint32_t dispositivo;
  std::memcpy(&dispositivo, datos, 4);
  const int tipo = datos[4] & 3;
  datos += 5;
  n -= 5;
  // One element more than the records needed, so that data() has an element behind it even when
  // cuenta is 0.
  std::vector<TMLP_data> registros(n / 14 + 1);
  for (size_t i = 0; i + 14 <= n; i += 14) {
    TMLP_data& r = registros[i / 14];
    std::memcpy(&r.Tiempo, datos + i, 4);
    std::memcpy(&r.Latitud, datos + i + 4, 4);
    std::memcpy(&r.Longitud, datos + i + 8, 4);
    std::memcpy(&r.Altitud, datos + i + 12, 2);
  }
  const int cuenta = static_cast<int>(n / 14);
  DString buffer, error, texto;
  int longitud = 0;
  const bool bien = Construye_Trama_MLP(registros.data(), cuenta, dispositivo, buffer, longitud, tipo, error);
  if (bien) {
    // 72 records make 10 + 14 * 72 = 1018 bytes and 73 would make 1032, so a success carries at
    // most 72.
    if (longitud != 10 + 14 * cuenta || longitud >= 1024) std::abort();
    uint8_t x = 0;
    // The checksum leaves out the first byte and the last two.
    for (int i = 1; i < longitud - 2; ++i) x ^= static_cast<uint8_t>(buffer[i]);
    if (static_cast<uint8_t>(buffer[longitud - 2]) != x || static_cast<uint8_t>(buffer[longitud - 1]) != 0x0F)
      std::abort();
  } else if (tipo == kMensajeMLP_Posicion && cuenta <= kMaximoRegistrosMLP) {
    std::abort();
  }
  if (Texto_Puntos_MLP(registros.data(), cuenta, dispositivo, texto, tipo)) {
    const int por_registro = 10 + 10 + 1 + 10 + 1 + 10 + 6;
    if (texto.Longitud() > 4 + cuenta * (por_registro + 1)) std::abort();
  }
  return 0;
}
