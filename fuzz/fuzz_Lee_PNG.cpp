// libFuzzer entry for the PNG plug-in's decoder: any input decodes into a
// picture of the size its header gave, or is refused with a "PNG: " text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "plugins/png/lector_png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  ImagenPNG imagen;
  char error[256];
  if (Lee_PNG_Memoria(datos, n, &imagen, error, sizeof error)) {
    if (imagen.ancho <= 0 || imagen.alto <= 0 || !imagen.pixeles) std::abort();
    // Every pixel is there: touch the last one.
    volatile uint8_t ultimo = imagen.pixeles[static_cast<size_t>(imagen.ancho) * imagen.alto * 3 - 1];
    (void)ultimo;
    Libera_PNG(&imagen);
  } else if (std::strncmp(error, "PNG: ", 5) != 0 || imagen.pixeles) {
    std::abort();
  }
  return 0;
}
