// The program's own DEM file for tests: an RMAP image of 3 x 2 (or the
// size given, in one cell of `celda` pixels) 16-bit samples (sample =
// 100 (x + 1) + 1000 y) whose extra text carries the header and projection
// ("header|projection").
#pragma once
#include <string>

#include "maps/raster/motor/escritor_rmap.h"

namespace prueba_dem {

inline std::string Ldem(const std::string& extra, int32_t ancho = 3, int32_t alto = 2, int32_t celda = 64) {
  rmap::Fichero f;
  f.ancho = ancho;
  f.alto = alto;
  f.ancho_celda = f.alto_celda = celda;
  rmap::Capa capa;
  capa.ancho = ancho;
  capa.alto = alto;
  capa.columnas = capa.filas = 1;
  const int32_t paso = rmap::Bytes_Fila(ancho, 16);
  rmap::Bytes filas(static_cast<size_t>(paso * alto), 0);
  for (int y = 0; y < alto; ++y)
    for (int x = 0; x < ancho; ++x) {
      const uint16_t v = static_cast<uint16_t>(100 * (x + 1) + 1000 * y);
      filas[y * paso + 2 * x] = static_cast<uint8_t>(v);
      filas[y * paso + 2 * x + 1] = static_cast<uint8_t>(v >> 8);
    }
  capa.celdas.push_back(rmap::Celda_Zlib(2, ancho, alto, filas));
  f.capas.push_back(capa);
  f.con_extra = true;
  f.extra = extra;
  const rmap::Bytes b = rmap::Escribe(f);
  return std::string(b.begin(), b.end());
}

}  // namespace prueba_dem
