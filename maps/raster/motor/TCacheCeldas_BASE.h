// The interface of a cell cache shared by all tiled viewers of one kind:
// cells are found or created by (layer, row, column) and handed out held
// by a guard. Each cache has its own lock; it is taken before a cell's
// data lock and before the cell-use lock.
#pragma once
#include <cstdint>

#include "base/core/TSeccionCritica.h"

class TBlockerCelda;
class TCapaRaster_BASE;
class TCeldaRaster_BASE;
class TDibIG;
class TParamsZona;
class TVisorLurmaGPSFormat_BASE;

class TCacheCeldas_BASE {
 public:
  TCacheCeldas_BASE() = default;
  virtual ~TCacheCeldas_BASE() = default;
  TCacheCeldas_BASE(const TCacheCeldas_BASE&) = delete;
  TCacheCeldas_BASE& operator=(const TCacheCeldas_BASE&) = delete;

  // Drops every cell of the layer.
  virtual void VaciaCapa(TCapaRaster_BASE* capa) = 0;
  // Stops the pending loads of the layer's cells.
  virtual void Cancela_Capa(TCapaRaster_BASE* capa) { (void)capa; }
  // The cell, created and loaded when missing, held by the guard; null
  // when it is out of the layer or cannot be had.
  virtual TCeldaRaster_BASE* Busca_o_Crea(TCapaRaster_BASE* capa, int32_t fila, int32_t columna,
                                          TParamsZona& params, TBlockerCelda& guarda) = 0;
  // The cell when the cache holds it, held by the guard.
  virtual TCeldaRaster_BASE* Busca(TCapaRaster_BASE* capa, int32_t fila, int32_t columna,
                                   TBlockerCelda& guarda) = 0;
  // Drops the filtered bitmaps of the viewer's cells.
  virtual void Invalida_Capa(TVisorLurmaGPSFormat_BASE* visor) = 0;
  // The bitmaps of the four loaded neighbours (above, below, left, right;
  // null for the others), each held by the guard of its position; pendiente
  // is set when a neighbour exists, is not loaded and is busy.
  virtual void Celdas_Vecinas(TCeldaRaster_BASE* celda, TDibIG* vecinas[4], bool& pendiente,
                              TBlockerCelda guardas[4]) {
    (void)celda, (void)vecinas, (void)pendiente, (void)guardas;
  }

  TSeccionCritica& Bloqueo() { return bloqueo_; }

 protected:
  TSeccionCritica bloqueo_;
};
