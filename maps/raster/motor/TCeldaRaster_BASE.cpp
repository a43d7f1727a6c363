/*
 * Holds one cell's bitmap and its filtered copy, and the guards that mark a cell as in use. A
 * loader hands in pixels with Pon_Bitmap; a painter calls Prepara_Dib, which rebuilds the filtered
 * copy when needed, then takes the data lock and asks Dib_A_Pintar which image to use. The layer's
 * viewer lock is taken before any cell's data lock. Guards change the use count under one lock
 * common to all cells.
 */
#include "maps/raster/motor/TCeldaRaster_BASE.h"

#include "elements/Reporta_Error.h"
#include "graphics/TFiltroDib.h"
#include "maps/raster/motor/TCacheCeldas_BASE.h"
#include "maps/raster/motor/TCapaRaster_BASE.h"
#include "maps/raster/motor/TVisorLurmaGPSFormat_BASE.h"
#include "platform/system/clock.h"

TSeccionCritica& Bloqueo_Uso_Celdas() {
  static TSeccionCritica bloqueo;
  return bloqueo;
}

TBlockedCell::TBlockedCell() : tick_uso(plat::clock().tick_ms()) {}

TCeldaRaster_BASE::TCeldaRaster_BASE(const std::shared_ptr<TCapaRaster_BASE>& capa, int32_t columna, int32_t fila)
    : capa_(capa), columna_(columna), fila_(fila), bitmap_(std::make_unique<TDibIGformat>()) {}

TCeldaRaster_BASE::~TCeldaRaster_BASE() = default;

void TCeldaRaster_BASE::Progreso_Carga(double& progreso, DString& texto) {
  progreso = 1.0;
  texto = "";
}

// Called here with the data lock held, as it reads both bitmaps. The results are atomics, so they
// can be read without that lock.
void TCeldaRaster_BASE::Actualiza_Tamanyo() {
  int64_t n = bitmap_->Retorna_Tamanyo_Bytes();
  if (filtrado_) n += filtrado_->Retorna_Tamanyo_Bytes();
  tamanyo_.store(n, std::memory_order_relaxed);
  tiene_pixeles_.store(!bitmap_->Esta_Vacio(), std::memory_order_release);
}

void TCeldaRaster_BASE::Pon_Bitmap(TDibIG& nuevo) {
  TBloqueo bloqueo(datos_);
  // A swap, not a copy: the caller's bitmap receives the cell's former pixels.
  bitmap_->Intercambia(nuevo);
  Actualiza_Tamanyo();
}

void TCeldaRaster_BASE::Invalida_Filtrado() {
  TBloqueo bloqueo(datos_);
  filtrado_.reset();
  sucia_ = true;
  Actualiza_Tamanyo();
}

// True means that a rebuild was due, not that the filter succeeded; Dib_A_Pintar relies on this to
// fall back to the plain bitmap.
bool TCeldaRaster_BASE::Prepara_Dib(bool forzado, TMonitorProc* monitor) {
  std::shared_ptr<TCapaRaster_BASE> capa = capa_.lock();
  if (!capa) return false;
  // The viewer stays while its layer's lock is held (Desliga_Visor waits).
  TBloqueo bloqueo_visor(capa->Bloqueo_Visor());
  TVisorLurmaGPSFormat_BASE* visor = capa->Visor();
  if (!visor || !visor->Filtro()) return false;
  bool aplicar;
  {
    TBloqueo bloqueo(datos_);
    if (!forzado && !sucia_ && !refiltrar_) return false;
    aplicar = (!filtrado_ && !bitmap_->Esta_Vacio()) || refiltrar_;
  }
  if (aplicar) Aplica_Filtro(*capa, monitor);
  return true;
}

bool TCeldaRaster_BASE::Aplica_Filtro(TCapaRaster_BASE& capa, TMonitorProc* monitor) {
  TFiltroDib* filtro = capa.Visor()->Filtro();
  {
    TBloqueo bloqueo(datos_);
    // Cleared before the neighbours are looked up, so that the mark set below for a pending
    // neighbour survives and the next preparation filters again.
    refiltrar_ = false;
  }
  // Copies of the neighbours, each taken under its own cell's lock, before
  // this cell's lock: no cell lock is ever held while another is taken.
  TDibIG copias[4];
  TDibIG* vecinas[4] = {nullptr, nullptr, nullptr, nullptr};
  bool pendiente = false;
  if (filtro->Pide_Vecinas() && capa.Cache()) {
    TDibIG* halladas[4] = {nullptr, nullptr, nullptr, nullptr};
    TBlockerCelda guardas[4];
    capa.Cache()->Celdas_Vecinas(this, halladas, pendiente, guardas);
    for (int i = 0; i < 4; ++i) {
      TCeldaRaster_BASE* vecina = guardas[i].Celda();
      if (!halladas[i] || !vecina) continue;
      TBloqueo bloqueo(vecina->Bloqueo_Datos());
      if (copias[i].Copia(*halladas[i]) && !copias[i].Esta_Vacio()) vecinas[i] = &copias[i];
    }
  }
  TBloqueo bloqueo(datos_);
  auto nuevo = std::make_unique<TDibIG>();
  const bool ok = !bitmap_->Esta_Vacio() && filtro->Acepta(*bitmap_) &&
                  filtro->Aplica_Celda(*bitmap_, *nuevo, vecinas, capa.factor, monitor);
  if (!ok) {
    // The dirty mark stays set after a failure, so the next Prepara_Dib tries again.
    filtrado_.reset();
  } else {
    filtrado_ = std::move(nuevo);
    if (pendiente) refiltrar_ = true;
    sucia_ = false;
  }
  Actualiza_Tamanyo();
  return ok;
}

// The caller holds the data lock while it uses the result. Null means that a filter is wanted but
// no filtered image exists and no rebuild was attempted.
TDibIG* TCeldaRaster_BASE::Dib_A_Pintar(bool con_filtro, bool reconstruido) {
  if (!con_filtro) return bitmap_.get();
  if (filtrado_) return filtrado_.get();
  return reconstruido ? bitmap_.get() : nullptr;
}

TDibIG* TCeldaRaster_BASE::Retorna_Dib(bool forzado, TMonitorProc* monitor) {
  const bool reconstruido = Prepara_Dib(forzado, monitor);
  std::shared_ptr<TCapaRaster_BASE> capa = capa_.lock();
  const bool con_filtro = capa && capa->Visor() && capa->Visor()->Filtro();
  TBloqueo bloqueo(datos_);
  return Dib_A_Pintar(con_filtro, reconstruido);
}

void TBlockerCelda::Block(const std::shared_ptr<TCeldaRaster_BASE>& celda) {
  Sujeta(celda);
  // Only this form keeps the typed cell that Celda() hands back.
  celda_ = celda;
}

void TBlockerCelda::Bloquea(const std::shared_ptr<TBlockedCell>& celda) { Sujeta(celda); }

void TBlockerCelda::Sujeta(std::shared_ptr<TBlockedCell> celda) {
  if (bloqueada_) {
    Reporta_Error(1211, "TBlockerCelda::Block => celda != NULL", 0);
    // The old cell is let go, or its count would never come back to 0.
    Libera();
  }
  TBloqueo bloqueo(Bloqueo_Uso_Celdas());
  bloqueada_ = std::move(celda);
  if (bloqueada_) {
    // Stamp and count change together under the lock; a null cell simply leaves the guard empty.
    bloqueada_->tick_uso.store(plat::clock().tick_ms(), std::memory_order_relaxed);
    bloqueada_->blocked_use.fetch_add(1);
  }
}

void TBlockerCelda::Libera() {
  if (!bloqueada_) return;
  {
    TBloqueo bloqueo(Bloqueo_Uso_Celdas());
    if (bloqueada_->blocked_use.load() < 1)
      Reporta_Error(1210, "~TBlockerCelda() => celda->blocked_use<0", 0);
    else
      bloqueada_->blocked_use.fetch_sub(1);
  }
  // Let go after the use lock is released, so if this was the last owner, the cell is destroyed
  // outside that lock.
  bloqueada_.reset();
  celda_.reset();
}
