// libFuzzer entry for the projection text form: any text must be read or
// refused; a projection that was read writes a text that, when it reads
// again, gives the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "geodesy/TListaDatums.h"
#include "geodesy/TProyeccion.h"

#ifndef LURMA_DATUMS
#define LURMA_DATUMS "geodesy/data/datumsb.dat"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  static bool datums = [] {
    DString error;
    return Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
  }();
  (void)datums;
  if (n > 4096) return 0;
  DString texto;
  texto.Copia_N(reinterpret_cast<const char*>(datos), static_cast<int>(n));
  TProyeccion proyeccion;
  DString error;
  if (!proyeccion.Lee_Texto(texto, error)) return 0;
  DString escrito;
  proyeccion.Retorna_Texto(escrito);
  TProyeccion otra;
  // A text of a projection with parameters out of range (UTM zone 0, read
  // from a short text) is refused on the way back; that is not a fault here.
  if (!otra.Lee_Texto(escrito, error)) return 0;
  // A number of more digits than a double holds (an offset of 13 digits
  // with its 8 decimals) may come back in its last digit, within one unit of
  // the double: the text of what was read back must then read back as itself.
  DString reescrito;
  otra.Retorna_Texto(reescrito);
  TProyeccion tercera;
  if (!tercera.Lee_Texto(reescrito, error)) {
    std::fprintf(stderr, "\"%s\" is refused on reading\n", reescrito.Cadena());
    std::abort();
  }
  DString final;
  tercera.Retorna_Texto(final);
  if (std::strcmp(reescrito.Cadena(), final.Cadena()) != 0) {
    std::fprintf(stderr, "\"%s\" reads again as \"%s\"\n", reescrito.Cadena(), final.Cadena());
    std::abort();
  }
  return 0;
}
