// One cell of a tiled raster layer, its use count and the scoped guard that
// holds a cell while it is drawn or loaded.
//
// Cells are shared: the cache's entry, every guard and a load in progress
// each keep the cell alive, so a cell that leaves the cache while it is
// held or loading is freed only when the last of them lets it go.
//
// Locks: the program-wide cell-use lock (Bloqueo_Uso_Celdas) guards the
// use counts and last-use ticks of every cell; each cell's data lock
// guards its bitmaps and texts. Order: a cache lock before a cell's data
// lock; the cell-use lock is innermost. A filter rebuild gathers the
// neighbours before taking the cell's own data lock.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "base/core/DString.h"
#include "base/core/TSeccionCritica.h"
#include "maps/raster/motor/TDibIGformat.h"

class TCapaRaster_BASE;
class TDibIG;
class TMonitorProc;

// The one lock of every cell's use count, shared by every cell cache.
TSeccionCritica& Bloqueo_Uso_Celdas();

class TBlockedCell {
 public:
  TBlockedCell();
  virtual ~TBlockedCell() = default;
  // Guards holding the cell (changed under Bloqueo_Uso_Celdas).
  std::atomic<int32_t> blocked_use{0};
  // Tick of the last use (milliseconds of the platform clock).
  std::atomic<uint32_t> tick_uso{0};
};

class TCeldaRaster_BASE : public TBlockedCell {
 public:
  TCeldaRaster_BASE(const std::shared_ptr<TCapaRaster_BASE>& capa, int32_t columna, int32_t fila);
  ~TCeldaRaster_BASE() override;
  TCeldaRaster_BASE(const TCeldaRaster_BASE&) = delete;
  TCeldaRaster_BASE& operator=(const TCeldaRaster_BASE&) = delete;

  // The load progress (1.0 complete) and its message; base 1.0 and no text.
  virtual void Progreso_Carga(double& progreso, DString& texto);
  // Whether a load is pending or running; base no.
  virtual bool Ocupada() { return false; }
  // Runs after a successful load; base nothing.
  virtual void Despues_De_Cargar() {}

  // Rebuilds the filtered bitmap when the viewer filters and it must be
  // (forced, dropped, or filtered while a neighbour was loading). Call it
  // holding no lock of this cell; true when a rebuild was tried.
  bool Prepara_Dib(bool forzado, TMonitorProc* monitor);
  // The bitmap to draw, under Bloqueo_Datos: the bitmap without a filter;
  // with one the filtered bitmap, or, when there is none, the bitmap after
  // a rebuild tried just now and nothing otherwise.
  TDibIG* Dib_A_Pintar(bool con_filtro, bool reconstruido);
  // Prepara_Dib and Dib_A_Pintar in one, for callers on the owner's thread
  // that hold no lock; the answer is valid while nothing reloads the cell.
  TDibIG* Retorna_Dib(bool forzado, TMonitorProc* monitor);

  // Bytes of the bitmap and the filtered bitmap.
  int64_t Tamanyo() const { return tamanyo_.load(std::memory_order_relaxed); }
  // Whether the bitmap holds pixels.
  bool Tiene_Pixeles() const { return tiene_pixeles_.load(std::memory_order_acquire); }
  bool Cargada() const { return cargada_.load(std::memory_order_acquire); }
  void Pon_Cargada(bool cargada) { cargada_.store(cargada, std::memory_order_release); }

  // Replaces the bitmap's contents by a freshly loaded one (swapped).
  void Pon_Bitmap(TDibIG& nuevo);
  // Drops the filtered bitmap; the next drawing rebuilds it.
  void Invalida_Filtrado();
  // Measures the bitmaps again (a drawing may convert them); under Bloqueo_Datos.
  void Actualiza_Tamanyo();

  TSeccionCritica& Bloqueo_Datos() { return datos_; }
  // Under Bloqueo_Datos.
  TDibIGformat& Bitmap() { return *bitmap_; }
  TDibIG* Filtrado() { return filtrado_.get(); }

  std::shared_ptr<TCapaRaster_BASE> Capa() const { return capa_.lock(); }
  int32_t Columna() const { return columna_; }
  int32_t Fila() const { return fila_; }

 protected:
  std::weak_ptr<TCapaRaster_BASE> capa_;
  int32_t columna_;
  int32_t fila_;

 private:
  bool Aplica_Filtro(TCapaRaster_BASE& capa, TMonitorProc* monitor);

  TSeccionCritica datos_;
  std::unique_ptr<TDibIGformat> bitmap_;
  std::unique_ptr<TDibIG> filtrado_;
  bool refiltrar_ = false;
  bool sucia_ = false;
  std::atomic<bool> cargada_{false};
  std::atomic<bool> tiene_pixeles_{false};
  std::atomic<int64_t> tamanyo_{0};
};

// Bytes held by a cell (its bitmap and its filtered bitmap).
inline int64_t Tamanyo_Celda(const TCeldaRaster_BASE& celda) { return celda.Tamanyo(); }

// Holds one cell (its use count raised) until released or destroyed.
class TBlockerCelda {
 public:
  TBlockerCelda() = default;
  ~TBlockerCelda() { Libera(); }
  TBlockerCelda(const TBlockerCelda&) = delete;
  TBlockerCelda& operator=(const TBlockerCelda&) = delete;

  // Holds the cell (none: holds nothing), stamping its last use. A guard
  // that still holds a cell reports 1211 and releases that cell first.
  void Block(const std::shared_ptr<TCeldaRaster_BASE>& celda);
  // The same for any other kind of cell with a use count (the vector map
  // cells), which Celda() does not give.
  void Bloquea(const std::shared_ptr<TBlockedCell>& celda);
  // Lowers the count of the cell held; a count already below 1 reports
  // 1210 and stays. Then holds nothing.
  void Libera();

  TCeldaRaster_BASE* Celda() const { return celda_.get(); }
  const std::shared_ptr<TCeldaRaster_BASE>& Compartida() const { return celda_; }
  // The cell held, whatever its kind.
  TBlockedCell* Bloqueada() const { return bloqueada_.get(); }

 private:
  void Sujeta(std::shared_ptr<TBlockedCell> celda);

  std::shared_ptr<TCeldaRaster_BASE> celda_;
  std::shared_ptr<TBlockedCell> bloqueada_;  // the cell held (also a raster one)
};
