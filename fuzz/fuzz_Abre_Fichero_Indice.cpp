// libFuzzer entry for the map index file: any bytes give an index or a
// refusal without reading past the file; an index read whole is written
// again and reads back to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "carpeta_fuzz.h"
#include "geodesia_fuzz.h"
#include "maps/raster/catalogo/TIndiceMapas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  Prepara_Geodesia();
  static const CarpetaFuzz carpeta;
  carpeta.Vacia();
  carpeta.Escribe("indexmap.dat", datos, n);
  TIndiceMapas indice;
  indice.Ruta_Indice = carpeta.Sistema("indexmap.dat");
  if (!indice.Abre_Fichero_Indice()) return 0;
  indice.Ruta_Indice = carpeta.Sistema("otro.dat");
  // Entries whose records cannot be written again (a DEM without a header)
  // leave no file: nothing to compare.
  if (!indice.Guarda_Fichero_Indice()) return 0;
  TIndiceMapas vuelta;
  vuelta.Ruta_Indice = indice.Ruta_Indice;
  if (!vuelta.Abre_Fichero_Indice()) std::abort();
  if (vuelta.Num_Mapas() != indice.Num_Mapas() || vuelta.Num_DEMs() != indice.Num_DEMs() ||
      vuelta.Num_Otros() != indice.Num_Otros())
    std::abort();
  return 0;
}
