// A grid held in memory on geographic coordinates (Lat/Lon plane, the
// configured datum): cell (0, 0) at (oeste, norte), rows going south, cells
// of dx by dy degrees, 16-bit samples row after row (one value fills all).
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "geodesy/TProyeccionVirtual.h"
#include "terrain/Tdem.h"

namespace prueba_dem {

inline void Rejilla_Geografica(Tdem& d, double oeste, double norte, double dx, double dy, int32_t columnas, int32_t filas,
                               const std::vector<int16_t>& muestras, double celda_media_m) {
  d.Proyeccion_Dem.Crea_Proyeccion(PROY_LATLON);
  d.Columnas = columnas;
  d.Filas = filas;
  d.Bytes_Muestra = 2;
  d.Bytes_Fila = 2 * columnas;
  d.Little_Endian = 1;
  d.dx = dx;
  d.dy = dy;
  d.Rect_Plano.x_min = oeste;
  d.Rect_Plano.x_max = oeste + (columnas - 1) * dx;
  d.Rect_Plano.y_max = norte;
  d.Rect_Plano.y_min = norte - (filas - 1) * dy;
  d.Esquina_Sup_Izq = vector2D(d.Rect_Plano.x_min, d.Rect_Plano.y_max);
  d.Esquina_Inf_Der = vector2D(d.Rect_Plano.x_max, d.Rect_Plano.y_min);
  d.Esquinas.Anyade_Punto(TPuntoCoord(d.Rect_Plano.x_min, d.Rect_Plano.y_min));
  d.Esquinas.Anyade_Punto(TPuntoCoord(d.Rect_Plano.x_max, d.Rect_Plano.y_max));
  d.Tamanyo_Celda_Medio = celda_media_m;
  const size_t n = static_cast<size_t>(columnas) * static_cast<size_t>(filas);
  auto* bloque = static_cast<uint8_t*>(std::malloc(2 * n));
  for (size_t i = 0; i < n; ++i) {
    const uint16_t u = static_cast<uint16_t>(muestras.size() == 1 ? muestras[0] : muestras[i]);
    bloque[2 * i] = static_cast<uint8_t>(u & 0xFF);
    bloque[2 * i + 1] = static_cast<uint8_t>(u >> 8);
  }
  d.Pon_Datos(bloque, static_cast<int32_t>(2 * n), std::free);
}

}  // namespace prueba_dem
