// libFuzzer entry for the GIF reader: any input must decode or be refused
// without touching memory outside the reader's tables and the bitmap.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "graphics/Lee_GIF.h"
#include "graphics/TDibIG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  if (n == 0) return 0;
  FILE* f = fmemopen(const_cast<uint8_t*>(datos), n, "rb");
  if (!f) return 0;
  TDibIG dib;
  auto estado = std::make_unique<TEstadoGIF>();
  estado->destino = &dib;
  Lee_GIF_Abierto(*estado, f);
  std::fclose(f);
  return 0;
}
