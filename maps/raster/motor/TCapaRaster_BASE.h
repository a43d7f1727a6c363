// One layer of a tiled viewer's pyramid: layer 0 at full resolution, each
// further layer reduced by its factor (2^level), cut into cells of the
// viewer's cell size. Draws zones of itself from its cells, falling back
// to a coarser loaded cell or the shared placeholder while a cell loads,
// and reads single pixels through its cells.
//
// Layers are shared (std::shared_ptr): a background load keeps its cell's
// layer alive until it ends. The viewer owns its layers; before letting
// one go it empties it from the cache and detaches it (Desliga_Visor), so
// a load that outlives its viewer never reaches the viewer.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "base/core/DString.h"
#include "base/core/TSeccionCritica.h"
#include "graphics/values/TColorIG.h"
#include "graphics/values/TRectIG.h"

class TBlockerCelda;
class TCacheCeldas_BASE;
class TCeldaRaster_BASE;
class TDibIG;
class TParamsZona;
class TVisorLurmaGPSFormat_BASE;

class TCapaRaster_BASE : public std::enable_shared_from_this<TCapaRaster_BASE> {
 public:
  explicit TCapaRaster_BASE(TVisorLurmaGPSFormat_BASE* visor);
  virtual ~TCapaRaster_BASE();
  TCapaRaster_BASE(const TCapaRaster_BASE&) = delete;
  TCapaRaster_BASE& operator=(const TCapaRaster_BASE&) = delete;

  // Sizes back to -1 and 0, and the layer's cells out of the cache.
  virtual void Vacia();

  // Draws the zone (layer pixels, borders inclusive) into the destination
  // rectangle of the request's bitmap or device; false when nothing was
  // drawn or the zone spans more than 1024 cells.
  bool Lee_Zona(const TRectReal& zona, const TRectIG& destino, TParamsZona& params);
  // The colour of layer pixel (x, y), every cell ready first; black when
  // the cell cannot be had.
  bool Color_Pixel(TColorIG& color, int32_t x, int32_t y);
  // The raw value of layer pixel (x, y); 0 while its cell loads.
  uint32_t Valor_Pixel(int32_t x, int32_t y);
  // A coarser cell with pixels covering (row, column), held by the guard,
  // and the factor between the layers; null when there is none. Asks for
  // the cell three layers up when nothing is found.
  TCeldaRaster_BASE* Busca_Antecesor(int32_t fila, int32_t columna, TParamsZona& params, TBlockerCelda& guarda,
                                     int32_t& factor);

  // The owner viewer; null once detached. Only the owner's thread, or a
  // loader holding Bloqueo_Visor, may use it.
  TVisorLurmaGPSFormat_BASE* Visor() const { return visor_.load(std::memory_order_acquire); }
  TSeccionCritica& Bloqueo_Visor() { return bloqueo_visor_; }
  // Waits for a loader using the viewer, then forgets it.
  void Desliga_Visor();
  TCacheCeldas_BASE* Cache() const { return cache_; }

  // A number taken from a counter of every layer ever made.
  const uint32_t serie;
  int32_t ancho = -1;
  int32_t alto = -1;  // negative: rows top-down
  int32_t columnas = 0;
  int32_t filas = 0;
  double nivel = 0.0;
  double factor = 0.0;
  // Neighbours in the pyramid, none at the ends (owner's thread only).
  TCapaRaster_BASE* mas_basta = nullptr;
  TCapaRaster_BASE* mas_fina = nullptr;
  // File offsets of the layer header and its cell table (RMAP layers).
  int64_t offset_cabecera = 0;
  int64_t offset_tabla = 0;

 private:
  struct TContextoDibujo;
  bool Pinta_Celda(int32_t c, int32_t k, TContextoDibujo& ctx);
  bool Lee_Zona_Ex(TDibIG& dib, TRectIG origen, const TRectIG& destino, const TRectIG& destino_zona, double progreso,
                   TParamsZona& params, const DString& texto, bool reescala, int32_t ancho_pintado, int32_t alto_pintado,
                   const class TMatriz3* transformacion);

  std::atomic<TVisorLurmaGPSFormat_BASE*> visor_;
  TCacheCeldas_BASE* cache_;
  TSeccionCritica bloqueo_visor_;
};

// The loading marker over a cell: with bars a black 6-pixel line across the
// middle half of the rectangle and a red 4-pixel line as long as the
// progress; the text above it when there is one.
class IDC;
void Pinta_Barra_Carga(bool barras, IDC& idc, const TRectIG& destino, double progreso, const DString& texto);
