// The program-wide cache of decoded fast vector map cells, shared by every
// open map. It keeps about nine cells: above 8 entries a load first evicts
// the least recently used cell that no drawer holds (at most one per
// load); pinned cells are never evicted, so the cache grows while more are
// pinned. Cells are pinned through the raster cache's guard TBlockerCelda.
//
// Locks: the cache's own lock guards its entry list and use counter (cells
// of several maps load on several threads: the drawing, the raster tile
// loaders, the interface); a map's file lock (TFicheroThreaded) is held for
// the whole read and decoding of one of its cells, outside the cache's
// lock. Order: a file lock before the cache lock; the cell-use lock of the
// raster cache is innermost.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "base/core/TSeccionCritica.h"
#include "base/core/Vector.h"
#include "base/geometria/TMatriz3.h"
#include "maps/raster/motor/TCeldaRaster_BASE.h"
#include "maps/vector/TDibVect.h"
#include "maps/vector/TFicheroThreaded.h"

class TCapaVectorialFast;
class TProyeccion;

// A cached cell: its use count and last-use tick first (TBlockedCell),
// then the decoded cell, its position and the transform to the view plane
// that the drawing keeps for it.
class TCeldaVect : public TBlockedCell {
 public:
  TCeldaVect(int32_t nivel, int32_t columna, int32_t fila) : Nivel(nivel), Columna(columna), Fila(fila) {}

  TDibVect Dib;
  int32_t Nivel;
  int32_t Columna;
  int32_t Fila;
  // The view projection and configured datum the transform was made for;
  // held, so that a projection the view replaced is never taken for a new one.
  // The three are read and refitted under Bloqueo_Transformacion: views on
  // two threads may draw one cached cell.
  std::mutex Bloqueo_Transformacion;
  std::shared_ptr<const TProyeccion> Proyeccion_Vista;
  int32_t Datum = -1;
  TMatriz3 Transformacion;  // map plane to view plane
};

class TElemCeldaCache_MPVF {
 public:
  std::shared_ptr<TCeldaVect> Celda;  // a guard may keep it beyond its entry
  TCapaVectorialFast* Nivel = nullptr;
  int32_t Columna = 0;
  int32_t Fila = 0;
  uint32_t Marca = 0;  // the use counter at the entry's last use
};

class TCacheCeldasVect {
 public:
  static constexpr int kEntradasSinDesalojo = 8;

  TCacheCeldasVect() = default;
  TCacheCeldasVect(const TCacheCeldasVect&) = delete;
  TCacheCeldasVect& operator=(const TCacheCeldasVect&) = delete;

  // The cached cell, pinned in `guarda` and stamped; none when not cached.
  TCeldaVect* Busca(TCapaVectorialFast* nivel, int fila, int columna, TBlockerCelda& guarda);
  // The cell, read through `fichero` (the level's map file, whose lock is
  // taken) when not cached; none when the row or column lies outside the
  // level (nothing read then) or the cell cannot be decoded.
  TCeldaVect* Busca_o_Carga(TFicheroThreaded& fichero, TCapaVectorialFast* nivel, int fila, int columna,
                            TBlockerCelda& guarda);
  // Removes every entry of a level, held cells too (their guards keep them
  // alive until released).
  void Vacia_Nivel(TCapaVectorialFast* nivel);
  // The sum over entries of (points + 36) x 8 + objects x 28 + text length.
  int64_t Retorna_Memoria();
  int Numero();
  // Loads that found their cell unreadable (drawn empty), since start-up.
  uint32_t Celdas_Ilegibles() const { return ilegibles_.load(); }

 private:
  TElemCeldaCache_MPVF* Busca_Entrada(TCapaVectorialFast* nivel, int fila, int columna);
  void Desaloja();

  TSeccionCritica bloqueo_;
  VectorP<TElemCeldaCache_MPVF> entradas_{100, 100, true};
  uint32_t contador_ = 0;
  std::atomic<uint32_t> ilegibles_{0};
};

// The one cache of the program.
extern TCacheCeldasVect Cache_Celdas_Vect;
// Its memory, reported by the map set.
int64_t Memoria_Cache_MPVF();
