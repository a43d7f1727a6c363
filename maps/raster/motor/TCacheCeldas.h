// The global cell cache of RMAP viewers: cells read synchronously from
// their files, kept until evicted or until their layer is emptied.
// Eviction, one cell per insertion: while more than one cell is held and
// the bytes of all but an average cell exceed half of the setting
// Mapa/Maximum_MegaRAM_Cache_Maps_v25 (mebibytes), or more than 200 cells
// are held, the oldest cell no guard holds leaves.
//
// Locks: a viewer's file lock before the cache lock.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "maps/raster/motor/TCacheCeldas_BASE.h"
#include "maps/raster/motor/TCeldaRaster_BASE.h"

struct TElemCeldaCache {
  std::shared_ptr<TCeldaRaster_BASE> celda;
  TCapaRaster_BASE* capa = nullptr;
  int32_t columna = 0;
  int32_t fila = 0;
  uint32_t sello = 0;
};

class TCacheCeldas : public TCacheCeldas_BASE {
 public:
  static constexpr int32_t kMaxCeldas = 200;

  TCacheCeldas();
  ~TCacheCeldas() override;

  void VaciaCapa(TCapaRaster_BASE* capa) override;
  // The request is not used: cells are read at once from the file.
  TCeldaRaster_BASE* Busca_o_Crea(TCapaRaster_BASE* capa, int32_t fila, int32_t columna, TParamsZona& params,
                                  TBlockerCelda& guarda) override;
  TCeldaRaster_BASE* Busca(TCapaRaster_BASE* capa, int32_t fila, int32_t columna, TBlockerCelda& guarda) override;
  void Invalida_Capa(TVisorLurmaGPSFormat_BASE* visor) override;
  // Above, below, left, right through Busca_o_Crea; never pending.
  void Celdas_Vecinas(TCeldaRaster_BASE* celda, TDibIG* vecinas[4], bool& pendiente,
                      TBlockerCelda guardas[4]) override;

  int64_t Tamanyo_Total();
  int32_t Num_Celdas();
  void Vacia();

 private:
  // Under the lock.
  std::shared_ptr<TCeldaRaster_BASE> Busca_Entrada(TCapaRaster_BASE* capa, int32_t fila, int32_t columna);
  void Haz_Sitio();

  std::vector<TElemCeldaCache> entradas_;
  uint32_t contador_sellos_ = 0;
};

// The one RMAP cell cache of the program.
TCacheCeldas& Cache_Celdas_RMAP();
