// The relief filter: turns a bitmap of raw 16-bit altitude samples into an
// RGB565 picture, coloured by the hypsometric scale in bands of the colour
// step (DEM/Salto_Color_Todo_DEM, metres), lit by a north-minus-south
// difference of the samples above and below each pixel (no sun model), and
// with contour lines at the band edges when asked (DEM/Pintar_Curvas_Nivel_DEM
// and a step of 6 m or more). A raster tile loader hands the four
// neighbour tiles, so that contours reach the tile's border.
//
// Integer arithmetic and shifts only per pixel; the hypsometric scale is
// locked for the whole rendering.
//
// Cost (bench/terrain/sombreado.cpp, release build, loaded 8-core machine):
// a 4000 x 4000 grid with a 100 m step and shading in about 0.09 s, in bands
// of rows on up to 8 threads (a picture under a million pixels, such as a
// map tile, stays on the calling thread); the whole job (the BIL read, the
// picture rendered and written as a BMP) 1.1 times as fast as `gdaldem
// hillshade` on the same BIL (its process and files included). Agreement: the rank correlation of the brightness with that
// hillshade (azimuth 0, altitude 45) is 0.9999 on a surface that changes
// only from north to south, 0.986 on a general one.
#pragma once
#include <cstdint>

#include "graphics/TFiltroDib.h"

class TDibIG;

class TFiltroDibDem : public TFiltroDib {
 public:
  // `doble_celda`: twice the grid's mean cell size in metres, truncated.
  TFiltroDibDem(uint8_t little_endian, int32_t doble_celda, int32_t nodata)
      : Little_Endian(little_endian), Doble_Celda(doble_celda), Nodata(nodata) {}

  int Curvas_Nivel() override;
  int Aplica(TDibIG& origen, TDibIG& destino, int vecinos, double escala, int argumento) override;
  int Acepta(TDibIG& /*dib*/) override { return 16; }
  int Pide_Vecinas() override { return Curvas_Nivel(); }
  // The neighbours: 0 above, 1 below, 2 left, 3 right (null when absent).
  int Aplica_Celda(TDibIG& origen, TDibIG& destino, TDibIG* const vecinas[4], double factor,
                   TMonitorProc* monitor) override;
  int Bits_Resultado() override { return 16; }

  // The rendering itself; false when the destination cannot be made or the
  // source holds no 16-bit samples.
  bool Pinta_Relieve(const TDibIG& origen, TDibIG& destino, TDibIG* const vecinas[4], double escala) const;

  // The altitude as coloured and compared for contours: nodata is -1, then
  // bands of `paso` metres (truncated toward zero; a positive altitude is at
  // least 1), and 1 is always 2. A step below 2 keeps the altitude.
  static int16_t Cuantiza(int32_t v, int16_t paso, int32_t nodata);
  // The shading shift: significant bits of trunc(doble_celda x escala)
  // minus 8; -8 for 0.
  static int Desplazamiento(int32_t doble_celda, double escala);
  // The brightness of a pixel from the samples north and south of it: 232
  // minus their difference shifted right by `desplazamiento` (left when
  // negative), at least 10.
  static int Brillo(int32_t norte, int32_t sur, int desplazamiento) {
    const int32_t d = norte - sur;
    const int32_t ds =
        desplazamiento >= 0 ? d >> desplazamiento : static_cast<int32_t>(static_cast<uint32_t>(d) << -desplazamiento);
    const int f = 232 - ds;
    return f <= 10 ? 10 : f;
  }

  uint8_t Little_Endian;
  int32_t Doble_Celda;
  int32_t Nodata;
};
