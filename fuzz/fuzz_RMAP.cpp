// The RMAP header, layer and cell readers, the extra block and the CBMP
// reader on arbitrary bytes, handed to them as a file in memory. The first
// byte chooses the reader.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "maps/raster/motor/TCacheCeldas.h"
#include "maps/raster/motor/TDibIGformat.h"
#include "maps/raster/motor/TParamsZona.h"
#include "maps/raster/motor/TVisorLurmaGPSFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int fd = memfd_create("fuzz_rmap", 0);
  if (fd < 0) return 0;
  if (size > 1 && write(fd, data + 1, size - 1) != static_cast<ssize_t>(size - 1)) {
    close(fd);
    return 0;
  }
  const DString nombre(("/proc/self/fd/" + std::to_string(fd)).c_str());
  DString error, texto;
  if (data[0] & 1) {
    TDibIGformat dib;
    dib.Lee_CBMP(nombre, error);
  } else {
    static TCacheCeldas cache;
    TVisorLurmaGPSFormat visor(&cache);
    if (visor.Abre(nombre, error, true)) {
      visor.Lee_Datos_Extra(texto, error);
      for (int32_t i = 0; i < visor.Num_Capas_Lista(); ++i) {
        TCapaRaster_BASE& capa = *visor.Capa(i);
        if (!visor.Carga_Cabecera(capa)) continue;
        for (int32_t k = 0; k < capa.filas && k < 3; ++k)
          for (int32_t c = 0; c < capa.columnas && c < 3; ++c) {
            TDibIGformat dib;
            visor.Lee_Celda(capa, c, k, dib);
          }
      }
      TDibIGformat destino;
      TParamsZona params;
      params.dib = &destino;
      params.multithread = false;
      visor.Lee_Zona(TRectIG(0, 0, 64, 64), TRectIG(0, 0, 64, 64), params);
    }
  }
  close(fd);
  return 0;
}
