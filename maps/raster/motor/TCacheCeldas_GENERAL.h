// The general cell cache of every cache viewer, its cells and its loader
// threads. Cells are produced by asking the viewer's source to draw the
// cell's zone, usually on a loader thread: the one global loader (started on
// the first background request, event driven, serving the most recently
// requested cell first and ignoring requests more than 20 stamps old) or,
// for viewers that ask for concurrent loaders, one thread per cell, at most
// 10 loading at once. Memory is bounded by Mapa/Maximum_MegaRAM_Cache_Maps_v25
// (mebibytes of decoded bitmaps): eviction starts above 90 % of it and, once
// started, goes on down to 108 %.
//
// Ownership: entries, guards and running loads share their cell; a load
// also keeps the cell's layer and source alive, so a layer emptied or a
// viewer closed while a load runs is never freed under it. Every loader
// thread is joined: per-cell threads by the cache once they end (and at
// the latest by its destructor), the global loader by the destructor.
//
// Locks: the cache lock guards the entries, the stamp counter and the
// thread list; a cell's lock guards its thread field. Order: the cache lock
// before a cell's lock, either before the cell-use lock. Loaders release
// the cache lock before they take a cell's lock. Sources are read without
// the cache lock.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/core/TEvento.h"
#include "base/core/TThreadJVQ.h"
#include "base/core/Vector.h"
#include "base/utiles/TMonitorProc.h"
#include "graphics/values/TRectIG.h"
#include "maps/raster/motor/TCacheCeldas_BASE.h"
#include "maps/raster/motor/TCeldaRaster_BASE.h"
#include "maps/raster/motor/TParamsZona.h"

class TCacheCeldas_GENERAL;
class TThreadCacheCelda;
class TVisorGrandesBitmaps;
class TVisorLurmaGPSFormat_Cache;

class TCeldaRaster_GENERAL : public TCeldaRaster_BASE {
 public:
  TCeldaRaster_GENERAL(const std::shared_ptr<TCapaRaster_BASE>& capa, int32_t columna, int32_t fila,
                       TVisorLurmaGPSFormat_Cache& visor);
  ~TCeldaRaster_GENERAL() override;

  // Text: the error text. 0.02 pending; 1.0 not running; running 0.6, or
  // with an expected duration (now - start) / duration within 0.02-0.97.
  void Progreso_Carga(double& progreso, DString& texto) override;
  // Pending, running, or a thread of its own exists.
  bool Ocupada() override;

  // Draws the cell's zone of the source into a new bitmap and takes it in;
  // on failure keeps the source's text. Sets loaded to the outcome.
  bool Lee(TMonitorProc* monitor);

  DString Error();
  void Pon_Error(const DString& texto);

  // The cell's zone in full-resolution source pixels.
  const TRectIG rect_fuente;
  std::atomic<bool> pendiente{false};
  std::atomic<bool> en_curso{false};
  std::atomic<uint32_t> tick_inicio{0};
  std::atomic<uint32_t> duracion_esperada{0};
  // Kept from the request that created the cell.
  TNotificacionZona notificacion;
  // Its own loader thread (owned by the cache), changed under bloqueo_celda.
  std::atomic<TThreadCacheCelda*> hilo{nullptr};
  TSeccionCritica bloqueo_celda;
  // Set when the cell was first given a thread of its own.
  std::atomic<bool> tiene_bloqueo{false};

 private:
  std::shared_ptr<TVisorGrandesBitmaps> fuente_;
  const int32_t ancho_celda_, alto_celda_;
  const bool filas_arriba_abajo_;
  DString error_;
};

struct TElemCeldaCache_GENERAL {
  std::shared_ptr<TCeldaRaster_GENERAL> celda;
  TCapaRaster_BASE* capa = nullptr;
  uint32_t serie = 0;
  int32_t columna = 0;
  int32_t fila = 0;
  uint32_t sello = 0;
};

// The one background loader of a cache.
class TThreadCacheGlobal : public TThreadJVQ {
 public:
  explicit TThreadCacheGlobal(TCacheCeldas_GENERAL* cache);
  // Stops the thread and waits for it.
  ~TThreadCacheGlobal() override;
  void Run() override;
  // Sets the stop flag, cancels the load and wakes the thread.
  void Stop() override;
  bool Arranca();
  void Despierta() { evento_.Activa(); }
  bool Esperando() const { return esperando_.load(); }
  TMonitorProc& Monitor() { return monitor_; }

 private:
  TCacheCeldas_GENERAL* cache_;
  TMonitorProc monitor_;
  TEvento evento_;
  std::atomic<bool> para_{false};
  std::atomic<bool> esperando_{false};
  std::atomic<bool> arrancado_{false};
};

// The loader of one cell: created waiting or started, runs one load, ends.
class TThreadCacheCelda : public TThreadJVQ {
 public:
  TThreadCacheCelda(TCacheCeldas_GENERAL* cache, std::shared_ptr<TCeldaRaster_GENERAL> celda);
  ~TThreadCacheCelda() override;
  void Run() override;
  void Stop() override { monitor_.Cancela(); }
  // Starts the thread once; the caller holds the cell's lock.
  bool Arranca();
  bool Esperando() const { return esperando_.load(); }
  void Pon_Esperando(bool esperando) { esperando_.store(esperando); }
  // Started and its load not over yet.
  bool Cargando() const { return cargando_.load(); }
  bool Arrancado() const { return arrancado_.load(); }
  // Run has finished with everything it shares.
  bool Terminado() const { return terminado_.load(); }
  TMonitorProc& Monitor() { return monitor_; }
  // Until the thread ends; ask under the cache lock.
  TCeldaRaster_GENERAL& Celda() const { return *celda_; }

 private:
  TCacheCeldas_GENERAL* cache_;
  std::shared_ptr<TCeldaRaster_GENERAL> celda_;
  TMonitorProc monitor_;
  std::atomic<bool> para_{false};
  std::atomic<bool> esperando_{false};
  std::atomic<bool> arrancado_{false};
  std::atomic<bool> cargando_{false};
  std::atomic<bool> terminado_{false};
};

class TCacheCeldas_GENERAL : public TCacheCeldas_BASE {
 public:
  static constexpr int32_t kMaxHilosCelda = 10;

  TCacheCeldas_GENERAL();
  // Stops and joins every loader thread, then frees the cells.
  ~TCacheCeldas_GENERAL() override;

  void VaciaCapa(TCapaRaster_BASE* capa) override;
  void Cancela_Capa(TCapaRaster_BASE* capa) override;
  TCeldaRaster_BASE* Busca_o_Crea(TCapaRaster_BASE* capa, int32_t fila, int32_t columna, TParamsZona& params,
                                  TBlockerCelda& guarda) override;
  TCeldaRaster_BASE* Busca(TCapaRaster_BASE* capa, int32_t fila, int32_t columna, TBlockerCelda& guarda) override;
  void Invalida_Capa(TVisorLurmaGPSFormat_BASE* visor) override;
  void Celdas_Vecinas(TCeldaRaster_BASE* celda, TDibIG* vecinas[4], bool& pendiente,
                      TBlockerCelda guardas[4]) override;

  // Bytes held by all cells.
  int64_t Tamanyo_Total();
  int32_t Num_Celdas();
  // Loads one pending cell (the newest eligible one when none is given) on
  // the calling loader thread; false when there was nothing to load.
  bool Lee_Raster_Thread(const std::shared_ptr<TCeldaRaster_GENERAL>& celda, TMonitorProc& monitor);
  // Starts waiting per-cell loaders while fewer than 10 load.
  void Lanza_Threads();
  // Evicts the oldest free cells over the memory limit and, every 120 s,
  // the failed ones (those whose text is "Overzoom" excepted).
  void Descarga_Antiguo();

  uint32_t Contador_Sellos();
  uint32_t Duracion_Esperada() const { return duracion_esperada_.load(); }
  bool Hay_Cargador_Global();
  int32_t Hilos_Celda_Cargando();
  int32_t Hilos_Celda_Esperando();

  // Stops every loader, drops every cell and starts again as constructed.
  void Reinicia();
  // The wait of one step of the waits for loads (100 ms and 10 ms); tests
  // replace it. Set it while no loader runs.
  void Pon_Espera(std::function<void(uint32_t)> espera);
  void Espera(uint32_t ms) { espera_(ms); }

 private:
  struct TClave {
    uint32_t serie;
    int32_t fila, columna;
    bool operator==(const TClave& o) const { return serie == o.serie && fila == o.fila && columna == o.columna; }
  };
  struct THashClave {
    size_t operator()(const TClave& c) const {
      uint64_t h = c.serie;
      h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(c.fila);
      h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(c.columna);
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };

  // Under the lock.
  std::shared_ptr<TCeldaRaster_GENERAL> Busca_Entrada(TCapaRaster_BASE* capa, int32_t fila, int32_t columna);
  void Inserta(const std::shared_ptr<TCeldaRaster_GENERAL>& celda, TCapaRaster_BASE* capa);
  void Borra_Entrada(int32_t i);
  bool Borra_Mas_Antiguo(int64_t& bytes);
  void Cancela_Celda(TCeldaRaster_GENERAL& celda);
  void Recoge_Hilos();
  void Para_Hilos();
  // A load on the calling thread of a cell taken from pending.
  bool Carga_Aqui(TCeldaRaster_GENERAL& celda);

  VectorP<TElemCeldaCache_GENERAL> entradas_{100, 100, true};
  std::unordered_map<TClave, TElemCeldaCache_GENERAL*, THashClave> indice_;
  uint32_t contador_sellos_ = 100;
  std::unique_ptr<TThreadCacheGlobal> global_;
  std::vector<std::unique_ptr<TThreadCacheCelda>> hilos_;
  std::atomic<uint32_t> duracion_esperada_{4000};
  uint32_t ultima_limpieza_;
  bool cerrando_ = false;
  std::function<void(uint32_t)> espera_;
};

// The general cache of every cache viewer: lives until the program ends,
// when it stops and joins its loaders.
TCacheCeldas_GENERAL& Cache_Celdas_General();
