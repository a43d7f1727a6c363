// libFuzzer entry for the bit reader: any stream must read, by any mix of
// plain values, counts and deltas, without touching a byte past its end;
// bits past the end read as 0 and set the end flag.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/utiles/TLectorBits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  // A copy of exactly n bytes, so that any read beyond them is seen.
  std::vector<uint8_t> copia(datos, datos + n);
  TLectorBits lector(copia.data(), copia.size());
  TLectorBits ordenes(copia.data(), copia.size());
  int32_t previo = 0;
  for (int paso = 0; paso < 4096 && !ordenes.Fuera_De_Limite(); ++paso) {
    const uint32_t orden = ordenes.Lee(3);
    const int bits = static_cast<int>(ordenes.Lee(6) % 33);
    switch (orden) {
      case 0: lector.Lee(bits); break;
      case 1: lector.Lee_Bits(bits, false); break;
      case 2: lector.Lee_Bits(bits, true); break;
      case 3: lector.Lee_Cuenta(); break;
      case 4: previo = lector.Lee_Delta(previo); break;
      default: lector.Lee_Bits(32, (bits & 1) != 0); break;
    }
  }
  if (n == 0 && lector.Lee(1) != 0) std::abort();
  return 0;
}
