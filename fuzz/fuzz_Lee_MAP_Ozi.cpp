// libFuzzer entry for .MAP calibration files of another program: the bytes
// are read as a .MAP file; a map read is converted and its extent taken.
#include <cstddef>
#include <cstdint>

#include "carpeta_fuzz.h"
#include "geodesy/TRectCoord.h"
#include "geodesia_fuzz.h"
#include "maps/raster/mapa/TMapa.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  static CarpetaFuzz carpeta;
  Prepara_Geodesia();
  carpeta.Vacia();
  carpeta.Escribe("m.map", datos, n);
  DString error;
  TMapa mapa;
  if (mapa.Lee(carpeta.Sistema("m.map"), error, nullptr)) {
    TPuntoCoord p;
    mapa.Pixel_a_Coord(vector2D(mapa.Ancho / 2.0, mapa.Alto / 2.0), p);
    TRectCoord r;
    mapa.Anyade_a_Rectangulo(r);
    mapa.Poligono_Por_Defecto();
  }
  return 0;
}
