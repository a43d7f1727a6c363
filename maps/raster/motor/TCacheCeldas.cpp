/*
 * Holds raster cells in memory by layer, row and column, and reads missing ones from the viewer's
 * file on the calling thread. A request looks in the cache first, then takes the file lock, looks
 * again, makes room, reads, and inserts the new entry. Hits and insertions stamp entries from one
 * shared counter, and eviction uses the stamps to drop the least recently used cell that no guard
 * holds. The cache lock is not held during the read, so requests for cells already held can go on
 * meanwhile.
 */
#include "maps/raster/motor/TCacheCeldas.h"

#include "base/ajustes/TConfig.h"
#include "maps/raster/motor/TCapaRaster_BASE.h"
#include "maps/raster/motor/TParamsZona.h"
#include "maps/raster/motor/TVisorLurmaGPSFormat.h"

namespace {

// In mebibytes; 3 when there is no global configuration.
int32_t Megas_Cache() { return Config_Global ? Config_Global->Mapa_Maximum_MegaRAM_Cache_Maps_v25.Valor() : 3; }

}  // namespace

TCacheCeldas& Cache_Celdas_RMAP() {
  static TCacheCeldas cache;
  return cache;
}

TCacheCeldas::TCacheCeldas() { entradas_.reserve(100); }

TCacheCeldas::~TCacheCeldas() { Vacia(); }

void TCacheCeldas::Vacia() {
  TBloqueo bloqueo(bloqueo_);
  entradas_.clear();
}

std::shared_ptr<TCeldaRaster_BASE> TCacheCeldas::Busca_Entrada(TCapaRaster_BASE* capa, int32_t fila,
                                                                int32_t columna) {
  for (auto it = entradas_.rbegin(); it != entradas_.rend(); ++it)
    if (it->capa == capa && it->fila == fila && it->columna == columna) {
      // A hit does not move the entry, so recency lives in the stamp alone.
      it->sello = ++contador_sellos_;
      return it->celda;
    }
  return nullptr;
}

TCeldaRaster_BASE* TCacheCeldas::Busca(TCapaRaster_BASE* capa, int32_t fila, int32_t columna,
                                       TBlockerCelda& guarda) {
  TBloqueo bloqueo(bloqueo_);
  for (auto& e : entradas_)
    if (e.capa == capa && e.fila == fila && e.columna == columna) {
      e.sello = ++contador_sellos_;
      guarda.Block(e.celda);
      return e.celda.get();
    }
  return nullptr;
}

void TCacheCeldas::Haz_Sitio() {
  const size_t n = entradas_.size();
  if (n <= 1) return;
  int64_t total = 0;
  for (const auto& e : entradas_) total += e.celda->Tamanyo();
  // n is at least 2 here. With the setting at 3 the limit is 3 >> 1 = 1: four cells of 2 MiB give
  // 8 - 2 = 6, which is over it, so one cell leaves.
  const int64_t media = total / static_cast<int64_t>(n);
  if (((total - media) >> 20) <= (Megas_Cache() >> 1) && n <= static_cast<size_t>(kMaxCeldas)) return;
  size_t elegida = n;
  {
    TBloqueo uso(Bloqueo_Uso_Celdas());
    for (size_t i = 0; i < n; ++i)
      if (entradas_[i].celda->blocked_use.load() == 0 && (elegida == n || entradas_[i].sello < entradas_[elegida].sello))
        elegida = i;
  }
  // When guards hold all the cells, elegida is still n and nothing leaves, so the cache may grow
  // past its limits.
  if (elegida < n) entradas_.erase(entradas_.begin() + static_cast<std::ptrdiff_t>(elegida));
}

TCeldaRaster_BASE* TCacheCeldas::Busca_o_Crea(TCapaRaster_BASE* capa, int32_t fila, int32_t columna,
                                              TParamsZona& params, TBlockerCelda& guarda) {
  if (!capa) return nullptr;
  {
    TBloqueo bloqueo(bloqueo_);
    if (std::shared_ptr<TCeldaRaster_BASE> celda = Busca_Entrada(capa, fila, columna)) {
      guarda.Block(celda);
      return celda.get();
    }
  }
  if (params.solo_buscar) return nullptr;
  if (fila < 0 || columna < 0 || fila >= capa->filas || columna >= capa->columnas) return nullptr;
  auto* visor = dynamic_cast<TVisorLurmaGPSFormat*>(capa->Visor());
  std::shared_ptr<TCapaRaster_BASE> compartida = capa->weak_from_this().lock();
  if (!visor || !compartida) return nullptr;
  // Taken with the cache lock released, because the file lock comes first in the lock order.
  TBloqueo fichero(visor->Bloqueo_Fichero());
  {
    TBloqueo bloqueo(bloqueo_);
    // Made by another thread while this one waited for the file.
    if (std::shared_ptr<TCeldaRaster_BASE> celda = Busca_Entrada(capa, fila, columna)) {
      guarda.Block(celda);
      return celda.get();
    }
    Haz_Sitio();
  }
  auto celda = std::make_shared<TCeldaRaster>(compartida, columna, fila);
  TDibIGformat dib;
  // A failed read returns before the insertion, so the next request for the cell tries the file
  // again.
  if (!visor->Lee_Celda(*capa, columna, fila, dib)) return nullptr;
  celda->Pon_Bitmap(dib);
  celda->Pon_Cargada(true);
  TBloqueo bloqueo(bloqueo_);
  guarda.Block(celda);
  TElemCeldaCache e;
  e.celda = celda;
  e.capa = capa;
  e.fila = fila;
  e.columna = columna;
  e.sello = ++contador_sellos_;
  entradas_.push_back(std::move(e));
  return celda.get();
}

void TCacheCeldas::VaciaCapa(TCapaRaster_BASE* capa) {
  TBloqueo bloqueo(bloqueo_);
  std::erase_if(entradas_, [capa](const TElemCeldaCache& e) { return e.capa == capa; });
}

void TCacheCeldas::Invalida_Capa(TVisorLurmaGPSFormat_BASE* visor) {
  // Collected under the lock but invalidated after it; the shared pointers keep the cells alive if
  // they are evicted in between.
  std::vector<std::shared_ptr<TCeldaRaster_BASE>> celdas;
  {
    TBloqueo bloqueo(bloqueo_);
    for (auto& e : entradas_)
      if (e.capa && e.capa->Visor() == visor) celdas.push_back(e.celda);
  }
  for (auto& c : celdas) c->Invalida_Filtrado();
}

void TCacheCeldas::Celdas_Vecinas(TCeldaRaster_BASE* celda, TDibIG* vecinas[4], bool& pendiente,
                                  TBlockerCelda guardas[4]) {
  pendiente = false;
  for (int i = 0; i < 4; ++i) vecinas[i] = nullptr;
  if (!celda) return;
  std::shared_ptr<TCapaRaster_BASE> capa = celda->Capa();
  if (!capa) return;
  const int32_t f = celda->Fila(), c = celda->Columna();
  // Positions off the layer need no check here: for row 0 the one above is -1, Busca_o_Crea
  // returns null and vecinas[0] stays null.
  const int32_t pos[4][2] = {{f - 1, c}, {f + 1, c}, {f, c - 1}, {f, c + 1}};
  TParamsZona params;
  params.multithread = false;
  for (int i = 0; i < 4; ++i) {
    TCeldaRaster_BASE* v = Busca_o_Crea(capa.get(), pos[i][0], pos[i][1], params, guardas[i]);
    if (v) {
      TBloqueo datos(v->Bloqueo_Datos());
      vecinas[i] = &v->Bitmap();
    }
  }
}

int64_t TCacheCeldas::Tamanyo_Total() {
  TBloqueo bloqueo(bloqueo_);
  int64_t total = 0;
  for (const auto& e : entradas_) total += e.celda->Tamanyo();
  return total;
}

int32_t TCacheCeldas::Num_Celdas() {
  TBloqueo bloqueo(bloqueo_);
  return static_cast<int32_t>(entradas_.size());
}
