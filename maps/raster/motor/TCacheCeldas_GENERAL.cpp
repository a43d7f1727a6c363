/*
 * Loads raster cells on the calling thread, on one shared loader thread or on a thread per cell,
 * and keeps them in an indexed cache with a memory limit. Busca_o_Crea chooses the route; in the
 * background a new cell enters the cache marked pendiente, and whoever clears that mark under the
 * cache lock owns the load and sets en_curso. Lee then fills the cell without the cache lock, the
 * owner is notified, and old cells are dropped. Threads use the cache until they end, so
 * Para_Hilos has to finish before the entries are cleared for good.
 */
#include "maps/raster/motor/TCacheCeldas_GENERAL.h"

#include <algorithm>
#include <string>

#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/utiles/TCursorEspera.h"
#include "elements/Reporta_Error.h"
#include "maps/raster/motor/TCapaRaster_BASE.h"
#include "maps/raster/motor/TVisorLurmaGPSFormat_Cache.h"
#include "platform/system/clock.h"
#include "platform/system/thread.h"

namespace {

// Ticks are 32-bit and compared by unsigned subtraction, so a difference stays right when the
// counter wraps.
uint32_t Ahora() { return plat::clock().tick_ms(); }

DString Texto_Numero(int64_t n) { return DString(std::to_string(n).c_str()); }

// The owner's notification, only while the cell's viewer is open: a load
// that outlives its viewer no longer calls its owner.
void Avisa(TCeldaRaster_GENERAL& celda) {
  std::shared_ptr<TCapaRaster_BASE> capa = celda.Capa();
  if (!capa) return;
  // Held over both the check and the call, so the notification runs with the viewer lock taken.
  TBloqueo bloqueo(capa->Bloqueo_Visor());
  if (capa->Visor()) celda.notificacion.Llama(-1.0f);
}

// The full-resolution source rectangle of a layer cell.
TRectIG Rect_Fuente(const TCapaRaster_BASE& capa, int32_t columna, int32_t fila, int32_t cw, int32_t ch) {
  // With factor 2 and cells of 256 by 256, column 1 of row 0 gives left 512, top 0, right 1024,
  // bottom 512. A right edge is computed just as the next cell's left edge is, so rounding leaves
  // no gap or overlap between neighbours.
  const double f = capa.factor;
  return TRectIG(static_cast<int32_t>(columna * cw * f), static_cast<int32_t>(fila * ch * f),
                 static_cast<int32_t>((columna + 1) * cw * f), static_cast<int32_t>((fila + 1) * ch * f));
}

int32_t Limite_Megas() {
  return Config_Global ? Config_Global->Mapa_Maximum_MegaRAM_Cache_Maps_v25.Valor() : 3;
}

}  // namespace

// ---------------------------------------------------------------- cell

TCeldaRaster_GENERAL::TCeldaRaster_GENERAL(const std::shared_ptr<TCapaRaster_BASE>& capa, int32_t columna,
                                           int32_t fila, TVisorLurmaGPSFormat_Cache& visor)
    : TCeldaRaster_BASE(capa, columna, fila),
      rect_fuente(Rect_Fuente(*capa, columna, fila, visor.Ancho_Celda(), visor.Alto_Celda())),
      fuente_(visor.Fuente()),
      ancho_celda_(visor.Ancho_Celda()),
      alto_celda_(visor.Alto_Celda()),
      filas_arriba_abajo_(visor.Filas_Arriba_Abajo()) {}

TCeldaRaster_GENERAL::~TCeldaRaster_GENERAL() {
  // Guards and loads own the cell, so this is a condition that must not happen.
  if (blocked_use.load() != 0 || en_curso.load()) {
    DString texto("Error in ~TCeldaRaster_GENERAL");
    texto += "blocked_use=";
    texto += Texto_Numero(blocked_use.load());
    texto += " flag_thread_ahora=";
    texto += Texto_Numero(en_curso.load() ? 1 : 0);
    Reporta_Error(1002, texto.Cadena(), 0);
  }
}

DString TCeldaRaster_GENERAL::Error() {
  TBloqueo bloqueo(Bloqueo_Datos());
  return error_;
}

void TCeldaRaster_GENERAL::Pon_Error(const DString& texto) {
  TBloqueo bloqueo(Bloqueo_Datos());
  error_ = texto;
}

void TCeldaRaster_GENERAL::Progreso_Carga(double& progreso, DString& texto) {
  texto = Error();
  if (pendiente.load()) {
    progreso = 0.02;
  } else if (!en_curso.load()) {
    progreso = 1.0;
  } else {
    // The fraction is elapsed time over expected time: with 4000 ms expected, 1000 ms gives 0.25,
    // and 5000 ms is held at 0.97 so that a slow load does not look finished. Without an estimate
    // it stays at 0.6.
    const uint32_t duracion = duracion_esperada.load();
    if (!duracion) {
      progreso = 0.6;
    } else {
      progreso = static_cast<double>(Ahora() - tick_inicio.load()) / duracion;
      progreso = std::min(std::max(progreso, 0.02), 0.97);
    }
  }
}

// A load running on the global loader counts too: a neighbour loading there
// must make its filtered neighbours filter again.
bool TCeldaRaster_GENERAL::Ocupada() { return pendiente.load() || en_curso.load() || hilo.load() != nullptr; }

// Reads rect_fuente into a bitmap of the cell's size and stores either the bitmap or an error
// text. Pon_Cargada comes last, after the bitmap is stored and prepared, so the cell is not
// announced as loaded halfway.
bool TCeldaRaster_GENERAL::Lee(TMonitorProc* monitor) {
  bool ok = false;
  if (fuente_) {
    TParamsZona params;
    TDibIGformat nuevo;
    params.dib = &nuevo;
    params.multithread = false;
    params.monitor = monitor;
    ok = fuente_->Lee_Zona(rect_fuente, TRectIG(0, 0, ancho_celda_, alto_celda_), params);
    if (!ok) {
      Pon_Error(params.error);
    } else {
      // A negative height means rows from the top down. The rows are turned only when the source
      // delivered the order the viewer does not use.
      if (!nuevo.Esta_Vacio() && (nuevo.Retorna_Alto() < 0) != filas_arriba_abajo_)
        nuevo.Orienta_Filas(!filas_arriba_abajo_);
      Pon_Bitmap(nuevo);
      if (std::shared_ptr<TCapaRaster_BASE> capa = Capa()) {
        // The viewer may have closed during the read; then Visor() is null and the scale is
        // dropped.
        TBloqueo bloqueo(capa->Bloqueo_Visor());
        if (TVisorLurmaGPSFormat_BASE* visor = capa->Visor()) visor->Pon_Escala_Informada(params.escala_informada);
      }
    }
  } else {
    Pon_Error("Closed");
  }
  if (ok) {
    Prepara_Dib(true, monitor);
    Despues_De_Cargar();
  }
  Pon_Cargada(ok);
  return ok;
}

// ---------------------------------------------------------------- threads

TThreadCacheGlobal::TThreadCacheGlobal(TCacheCeldas_GENERAL* cache) : TThreadJVQ("TThreadCacheGlobal"), cache_(cache) {}

TThreadCacheGlobal::~TThreadCacheGlobal() {
  Stop();
  // The base joins the thread; Run touches members of this class until it
  // returns, so it must have returned before they go.
  if (arrancado_.load())
    while (Esta_Activo()) plat::sleep_ms(1);
}

bool TThreadCacheGlobal::Arranca() {
  // Tells the destructor whether there is a thread to wait for; a failed start takes it back.
  arrancado_.store(true);
  if (!Start()) {
    arrancado_.store(false);
    return false;
  }
  return true;
}

void TThreadCacheGlobal::Stop() {
  // Set before the event: a loader woken first could see no stop, find no work and go back to an
  // endless wait.
  para_.store(true);
  monitor_.Cancela();
  evento_.Activa();
}

void TThreadCacheGlobal::Run() {
  try {
    while (!para_.load()) {
      esperando_.store(true);
      evento_.Espera(TEvento::Infinito);
      esperando_.store(false);
      while (!para_.load()) {
        // False means no cell to take, or an exception already reported; either way the loader
        // sleeps until it is woken again.
        if (!cache_->Lee_Raster_Thread(nullptr, monitor_)) break;
        // One monitor serves cell after cell, so it is started afresh after each, but not once a
        // stop has been asked for.
        if (!para_.load()) monitor_.Inicia(0);
      }
    }
  } catch (...) {
    Reporta_Error(1004, "TThreadCacheGlobal::Run() undef exception", 0);
  }
  esperando_.store(false);
}

TThreadCacheCelda::TThreadCacheCelda(TCacheCeldas_GENERAL* cache, std::shared_ptr<TCeldaRaster_GENERAL> celda)
    : TThreadJVQ("TThreadCacheCelda"), cache_(cache), celda_(std::move(celda)) {}

TThreadCacheCelda::~TThreadCacheCelda() {
  monitor_.Cancela();
  if (arrancado_.load())
    while (Esta_Activo()) plat::sleep_ms(1);
}

bool TThreadCacheCelda::Arranca() {
  // Scheduling, cancelling and closing may all try to start the same thread; only the first call
  // does so and the others return true.
  if (arrancado_.exchange(true)) return true;
  esperando_.store(false);
  // Set before the thread runs, so that a count of loading threads made right after this call
  // already includes it.
  cargando_.store(true);
  if (!Start()) {
    cargando_.store(false);
    // Lets Recoge_Hilos remove the object although Run was never entered.
    terminado_.store(true);
    // It never runs: the cell forgets it (the caller holds the cell's lock).
    celda_->hilo.store(nullptr);
    return false;
  }
  return true;
}

void TThreadCacheCelda::Run() {
  esperando_.store(false);
  try {
    TBlockerCelda guarda;
    guarda.Block(celda_);
    if (!monitor_.Cancelado()) {
      cache_->Lee_Raster_Thread(celda_, monitor_);
      {
        // Others reach the thread through celda_->hilo while holding this lock, so clearing the
        // pointer under it means none of them is still using it. Lee_Raster_Thread leaves en_curso
        // set for a given cell; it is cleared here.
        TBloqueo bloqueo(celda_->bloqueo_celda);
        celda_->hilo.store(nullptr);
        celda_->en_curso.store(false);
      }
      // Cleared before Lanza_Threads, which would otherwise count this thread as loading and start
      // one fewer.
      cargando_.store(false);
      guarda.Libera();
      // terminado_ is still false, so the Recoge_Hilos call inside does not destroy the very
      // thread that is running it.
      cache_->Lanza_Threads();
      para_.store(true);
    } else {
      // Cancelled before it began: nothing is read, and the thread only detaches itself from its
      // cell.
      para_.store(true);
      cache_->Espera(10);
      TBloqueo bloqueo(celda_->bloqueo_celda);
      celda_->hilo.store(nullptr);
    }
  } catch (...) {
    Reporta_Error(1005, "TThreadCacheCelda::Run() undef exception", 0);
    para_.store(true);
    TBloqueo bloqueo(celda_->bloqueo_celda);
    celda_->hilo.store(nullptr);
    celda_->en_curso.store(false);
  }
  cargando_.store(false);
  // The cell (and through it the source) is not kept by an ended thread;
  // let go under the cache lock, under which others look at it.
  TBloqueo bloqueo(cache_->Bloqueo());
  celda_.reset();
  // Last step under the cache lock: Recoge_Hilos, which also runs under it, may destroy this
  // object once the lock is free, and the destructor waits for the thread to end.
  terminado_.store(true);
}

// ---------------------------------------------------------------- cache

TCacheCeldas_GENERAL& Cache_Celdas_General() {
  static TCacheCeldas_GENERAL cache;
  return cache;
}

TCacheCeldas_GENERAL::TCacheCeldas_GENERAL() : ultima_limpieza_(Ahora()), espera_(plat::sleep_ms) {}

TCacheCeldas_GENERAL::~TCacheCeldas_GENERAL() {
  // The threads work on the entries and the cache lock, so they have to end first.
  Para_Hilos();
  TBloqueo bloqueo(bloqueo_);
  indice_.clear();
  entradas_.Vacia();
}

void TCacheCeldas_GENERAL::Pon_Espera(std::function<void(uint32_t)> espera) {
  // An empty function brings back the platform sleep.
  espera_ = espera ? std::move(espera) : std::function<void(uint32_t)>(plat::sleep_ms);
}

void TCacheCeldas_GENERAL::Para_Hilos() {
  // Threads that start others or make new cells while this runs are caught
  // by the next round.
  for (;;) {
    // The threads are moved out and destroyed after the lock is released. Their destructors wait
    // for Run to return, and Run needs the cache lock to finish, so destroying them under it would
    // deadlock.
    std::unique_ptr<TThreadCacheGlobal> global;
    std::vector<std::unique_ptr<TThreadCacheCelda>> hilos;
    {
      TBloqueo bloqueo(bloqueo_);
      // From here on Busca_o_Crea starts no new threads; the flag stays set until Reinicia.
      cerrando_ = true;
      for (auto& hilo : hilos_) {
        hilo->Monitor().Cancela();
        // Under the cache lock an unfinished thread still has its cell.
        if (!hilo->Esperando() || hilo->Terminado()) continue;
        TBloqueo bloqueo_celda(hilo->Celda().bloqueo_celda);
        // A waiting thread is started after its cancellation so that Run takes its cancelled
        // branch and clears the cell's hilo. It is checked again because another thread may have
        // started it before the cell's lock was taken.
        if (hilo->Esperando()) hilo->Arranca();
      }
      global = std::move(global_);
      hilos.swap(hilos_);
    }
    if (!global && hilos.empty()) break;
    if (global) {
      global->Stop();
      global.reset();
    }
    hilos.clear();
  }
}

void TCacheCeldas_GENERAL::Reinicia() {
  Para_Hilos();
  TBloqueo bloqueo(bloqueo_);
  indice_.clear();
  entradas_.Vacia();
  contador_sellos_ = 100;
  duracion_esperada_.store(4000);
  ultima_limpieza_ = Ahora();
  // Para_Hilos leaves the flag set; clearing it last allows background loads again on an empty
  // cache.
  cerrando_ = false;
}

std::shared_ptr<TCeldaRaster_GENERAL> TCacheCeldas_GENERAL::Busca_Entrada(TCapaRaster_BASE* capa, int32_t fila,
                                                                          int32_t columna) {
  // The key uses the layer's serie rather than its address. The caller holds the cache lock and
  // passes a layer that is not null.
  auto it = indice_.find(TClave{capa->serie, fila, columna});
  if (it == indice_.end()) return nullptr;
  // The counter is always one past the last stamp given, which the window in Lee_Raster_Thread
  // relies on.
  it->second->sello = contador_sellos_++;
  return it->second->celda;
}

void TCacheCeldas_GENERAL::Inserta(const std::shared_ptr<TCeldaRaster_GENERAL>& celda, TCapaRaster_BASE* capa) {
  auto* e = new TElemCeldaCache_GENERAL;
  e->celda = celda;
  e->capa = capa;
  e->serie = capa->serie;
  e->columna = celda->Columna();
  e->fila = celda->Fila();
  e->sello = contador_sellos_++;
  entradas_.Anyade(e);
  // entradas_ and indice_ refer to the same element, so both change together under the cache lock,
  // here and in Borra_Entrada.
  indice_[TClave{e->serie, e->fila, e->columna}] = e;
}

void TCacheCeldas_GENERAL::Borra_Entrada(int32_t i) {
  TElemCeldaCache_GENERAL& e = entradas_[i];
  // Erased from the index first, while e still refers to a live element; its key is read from
  // there.
  indice_.erase(TClave{e.serie, e.fila, e.columna});
  entradas_.Borra_Elem(i);
}

TCeldaRaster_BASE* TCacheCeldas_GENERAL::Busca(TCapaRaster_BASE* capa, int32_t fila, int32_t columna,
                                               TBlockerCelda& guarda) {
  TBloqueo bloqueo(bloqueo_);
  std::shared_ptr<TCeldaRaster_GENERAL> celda = Busca_Entrada(capa, fila, columna);
  if (celda) guarda.Block(celda);
  return celda.get();
}

// The caller has already claimed the cell by clearing pendiente and setting en_curso. That flag is
// cleared only after Lee, so a request waiting on it finds the result in place.
bool TCacheCeldas_GENERAL::Carga_Aqui(TCeldaRaster_GENERAL& celda) {
  TMonitorProc monitor;
  celda.tick_inicio.store(Ahora());
  celda.duracion_esperada.store(duracion_esperada_.load());
  const bool ok = celda.Lee(&monitor);
  celda.en_curso.store(false);
  return ok;
}

TCeldaRaster_BASE* TCacheCeldas_GENERAL::Busca_o_Crea(TCapaRaster_BASE* capa, int32_t fila, int32_t columna,
                                                      TParamsZona& params, TBlockerCelda& guarda) {
  if (!capa) return nullptr;
  std::shared_ptr<TCeldaRaster_GENERAL> celda;
  {
    TBloqueo bloqueo(bloqueo_);
    celda = Busca_Entrada(capa, fila, columna);
    if (celda) {
      guarda.Block(celda);
      // Wakes the shared loader only when it sleeps and the cell is its to read: still pending and
      // without a thread of its own. The lookup has just renewed the stamp, which puts the cell at
      // the front.
      if (!params.solo_buscar && global_ && global_->Esperando() && celda->pendiente.load() && !celda->hilo.load())
        global_->Despierta();
    }
  }
  // A pure lookup may return a cell that is not loaded yet.
  if (params.solo_buscar) return celda.get();
  if (celda) {
    if (!params.multithread) {
      bool tomada;
      {
        // Taken under the lock: no loader can take it as well.
        TBloqueo bloqueo(bloqueo_);
        tomada = celda->pendiente.exchange(false);
        if (tomada) celda->en_curso.store(true);
      }
      if (tomada) {
        // If a cell thread was also waiting for this cell, it later finds pendiente false in
        // Lee_Raster_Thread and reads nothing.
        Carga_Aqui(*celda);
      } else if (celda->en_curso.load()) {
        // Up to 1000 waits of 100 ms, about 100 seconds. After that the error is reported and the
        // cell is returned as it is.
        for (int paso = 0; paso < 1000 && celda->en_curso.load(); ++paso) Espera(100);
        if (celda->en_curso.load())
          Reporta_Error(1072,
                        "TCacheCeldas_GENERAL::Busca_o_Crea: params.multithread=false; pero la celda esta siendo "
                        "procesasa en un thread AHORA!: FATAL!!!!",
                        0);
      }
    }
    return celda.get();
  }

  if (fila < 0 || columna < 0 || fila >= capa->filas || columna >= capa->columnas) return nullptr;
  auto* visor = dynamic_cast<TVisorLurmaGPSFormat_Cache*>(capa->Visor());
  std::shared_ptr<TCapaRaster_BASE> compartida = capa->weak_from_this().lock();
  if (!visor || !compartida) return nullptr;
  auto nueva = std::make_shared<TCeldaRaster_GENERAL>(compartida, columna, fila, *visor);

  // On this route the cell enters the cache only once read. A failed read returns null and leaves
  // no entry, so the next request tries again.
  if (!visor->Segundo_Plano() || !params.multithread) {
    {
      TCursorEspera cursor;
      TMonitorProc monitor;
      if (!nueva->Lee(&monitor)) return nullptr;
    }
    {
      TBloqueo bloqueo(bloqueo_);
      // Another thread may have made the same cell meanwhile: that one stays.
      if (std::shared_ptr<TCeldaRaster_GENERAL> otra = Busca_Entrada(capa, fila, columna)) {
        guarda.Block(otra);
        return otra.get();
      }
      guarda.Block(nueva);
      Inserta(nueva, capa);
    }
  } else {
    // The mark and the notification are set before the insertion, because a loader may take the
    // cell as soon as the cache lock is released.
    nueva->pendiente.store(true);
    if (params.notificacion) nueva->notificacion = *params.notificacion;
    TBloqueo bloqueo(bloqueo_);
    if (std::shared_ptr<TCeldaRaster_GENERAL> otra = Busca_Entrada(capa, fila, columna)) {
      guarda.Block(otra);
      return otra.get();
    }
    // Zero concurrent loads selects the one shared loader, which is created on first need.
    if (visor->Concurrentes() == 0) {
      if (!global_ && !cerrando_) {
        global_ = std::make_unique<TThreadCacheGlobal>(this);
        global_->Arranca();
      }
      guarda.Block(nueva);
      Inserta(nueva, capa);
      if (global_) global_->Despierta();
      // Returns without Descarga_Antiguo, as the loader calls it after each cell it reads.
      return nueva.get();
    }
    Recoge_Hilos();
    int32_t cargando = 0;
    for (const auto& hilo : hilos_) cargando += hilo->Cargando() ? 1 : 0;
    {
      // The new cell's lock: no other thread can know it yet.
      TBloqueo bloqueo_celda(nueva->bloqueo_celda);
      // Tells Lanza_Threads and Cancela_Celda that this cell may have its own thread, to be looked
      // at under bloqueo_celda.
      nueva->tiene_bloqueo.store(true);
      guarda.Block(nueva);
      Inserta(nueva, capa);
      if (!cerrando_) {
        auto hilo = std::make_unique<TThreadCacheCelda>(this, nueva);
        nueva->hilo.store(hilo.get());
        // With Concurrentes() at 4 and four threads loading, a fifth cell gets a thread that is
        // not started; Lanza_Threads starts it when another one ends.
        if (cargando < visor->Concurrentes())
          hilo->Arranca();
        else
          hilo->Pon_Esperando(true);
        // A thread just started cannot claim its cell before the cache lock is released, so it is
        // already listed by then.
        hilos_.push_back(std::move(hilo));
      }
    }
  }
  // Takes the cache lock itself. The new cell stays, since the caller's guard holds it.
  Descarga_Antiguo();
  return nueva.get();
}

void TCacheCeldas_GENERAL::Recoge_Hilos() {
  for (size_t i = 0; i < hilos_.size();) {
    // Called under the cache lock. A finished thread needs that lock no more, so its destructor
    // can wait for it here without blocking.
    if (hilos_[i]->Terminado()) {
      hilos_.erase(hilos_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// With a null cell the shared loader picks one itself; a cell thread passes its own. Returns false
// when there was nothing to read or an exception was caught, and true after a read, even one that
// failed with an error text.
bool TCacheCeldas_GENERAL::Lee_Raster_Thread(const std::shared_ptr<TCeldaRaster_GENERAL>& dada,
                                             TMonitorProc& monitor) {
  std::shared_ptr<TCeldaRaster_GENERAL> celda = dada;
  try {
    TBlockerCelda guarda;
    {
      TBloqueo bloqueo(bloqueo_);
      if (!celda) {
        // The most recently requested pending cell without a thread, among
        // the last 20 stamps (unsigned, as the counter starts at 100).
        const uint32_t minimo = contador_sellos_ - 20;
        uint32_t mejor = 0;
        for (int32_t i = 0; i < entradas_.Numero(); ++i) {
          TElemCeldaCache_GENERAL& e = entradas_[i];
          // With the counter at 130, minimo is 110 and stamps 111 to 129 qualify. An older pending
          // cell is left alone until a new request renews its stamp, so cells scrolled past do not
          // delay current ones.
          if (!e.celda->pendiente.load() || e.celda->hilo.load() || !(e.sello > minimo)) continue;
          if (!celda || e.sello > mejor) {
            celda = e.celda;
            mejor = e.sello;
          }
        }
        if (!celda) return false;
      } else if (!celda->pendiente.load()) {
        // Taken meanwhile by a request that loads it itself.
        return false;
      }
      // Guarded before the cache lock is released, so eviction cannot pick the cell during the
      // read.
      guarda.Block(celda);
      celda->pendiente.store(false);
      celda->tick_inicio.store(Ahora());
      celda->duracion_esperada.store(duracion_esperada_.load());
      celda->en_curso.store(true);
    }
    // Called once with the load begun and again with its result, both times without the cache
    // lock.
    Avisa(*celda);
    const uint32_t inicio = Ahora();
    try {
      celda->Lee(&monitor);
    } catch (...) {
      // Cleared before the exception goes on to the outer handler, or a synchronous request would
      // wait for this cell until its time-out.
      celda->en_curso.store(false);
      throw;
    }
    // The latest load plus 500 ms is the estimate for the next ones: a load of 1500 ms makes later
    // cells expect 2000.
    duracion_esperada_.store(Ahora() - inicio + 500);
    Avisa(*celda);
    if (!dada) {
      celda->en_curso.store(false);
      // Released first, so that this cell can itself be evicted if it is the oldest.
      guarda.Libera();
      Descarga_Antiguo();
    } else {
      TBloqueo bloqueo(celda->bloqueo_celda);
      celda->hilo.store(nullptr);
    }
    return true;
  } catch (...) {
    Reporta_Error(1006, "TCacheCeldas_GENERAL::Lee_Raster_Thread undef exception", 0);
    return false;
  }
}

void TCacheCeldas_GENERAL::Lanza_Threads() {
  std::vector<std::shared_ptr<TCeldaRaster_GENERAL>> celdas;
  int32_t libres;
  {
    TBloqueo bloqueo(bloqueo_);
    int32_t cargando = 0;
    for (const auto& hilo : hilos_) cargando += hilo->Cargando() ? 1 : 0;
    // When a thread ends, the free places are counted against kMaxHilosCelda, not against the
    // viewer's own limit.
    libres = kMaxHilosCelda - cargando;
    if (libres < 1) return;
    Recoge_Hilos();
    // The cells are copied from the end of the list, so later entries are offered a place first,
    // and each cell's lock is then taken without the cache lock.
    for (int32_t i = entradas_.Numero() - 1; i >= 0; --i)
      if (entradas_[i].celda->tiene_bloqueo.load()) celdas.push_back(entradas_[i].celda);
  }
  int32_t rancias = 0;
  const uint32_t ahora = Ahora();
  for (const auto& celda : celdas) {
    // Scheduling is not a use: the last-use tick is put back.
    const uint32_t tick = celda->tick_uso.load();
    TBlockerCelda guarda;
    guarda.Block(celda);
    celda->tick_uso.store(tick);
    TBloqueo bloqueo_celda(celda->bloqueo_celda);
    TThreadCacheCelda* hilo = celda->hilo.load();
    if (!hilo || !hilo->Esperando()) continue;
    // A cell used within the last 10 seconds takes a free place. A staler one is cancelled and
    // started just to end, which costs no place; five of those are started per call at most, and
    // the sixth ends the loop.
    if (ahora - tick <= 10000) {
      --libres;
    } else {
      hilo->Monitor().Cancela();
      if (++rancias > 5) break;
    }
    hilo->Arranca();
    if (libres <= 0) break;
  }
}

void TCacheCeldas_GENERAL::Cancela_Celda(TCeldaRaster_GENERAL& celda) {
  if (celda.tiene_bloqueo.load()) {
    TBloqueo bloqueo_celda(celda.bloqueo_celda);
    if (TThreadCacheCelda* hilo = celda.hilo.load()) {
      hilo->Monitor().Cancela();
      // A waiting thread has to run once to see its cancellation and let go of the cell.
      if (hilo->Esperando()) hilo->Arranca();
      return;
    }
  }
  if (global_ && celda.en_curso.load()) global_->Monitor().Cancela();
}

void TCacheCeldas_GENERAL::Cancela_Capa(TCapaRaster_BASE* capa) {
  if (!capa) return;
  TBloqueo bloqueo(bloqueo_);
  for (int32_t i = entradas_.Numero() - 1; i >= 0; --i)
    if (entradas_[i].serie == capa->serie) Cancela_Celda(*entradas_[i].celda);
}

void TCacheCeldas_GENERAL::VaciaCapa(TCapaRaster_BASE* capa) {
  if (!capa) return;
  Cancela_Capa(capa);
  int32_t quedan = 0;
  DString nombre;
  // Up to 100 rounds with waits of 100 ms, about 10 seconds. The lock is released between rounds,
  // because loads and threads need it to finish.
  for (int ronda = 0; ronda < 100; ++ronda) {
    quedan = 0;
    {
      TBloqueo bloqueo(bloqueo_);
      for (int32_t i = entradas_.Numero() - 1; i >= 0; --i) {
        TElemCeldaCache_GENERAL& e = entradas_[i];
        if (e.serie != capa->serie) continue;
        TCeldaRaster_GENERAL& celda = *e.celda;
        // Only a cell with no guard, no load and no thread leaves here.
        if (celda.blocked_use.load() == 0 && !celda.en_curso.load() && !celda.hilo.load()) {
          Borra_Entrada(i);
        } else {
          // Cancelled again in each round, as the cell may have begun loading since the last one.
          Cancela_Celda(celda);
          ++quedan;
          if (TVisorLurmaGPSFormat_BASE* visor = capa->Visor()) nombre = visor->Nombre();
        }
      }
    }
    if (!quedan) return;
    Espera(100);
  }
  DString texto("TCacheCeldas_GENERAL::VaciaCapa: time-out: algun thread no acaba ");
  texto += "nth=";
  texto += Texto_Numero(quedan);
  texto += " umapa=";
  texto += nombre;
  Reporta_Error(1008, texto.Cadena(), 0);
  // The cells still busy leave the cache all the same: whoever holds or
  // loads them keeps them (and their layer and source) until done.
  TBloqueo bloqueo(bloqueo_);
  for (int32_t i = entradas_.Numero() - 1; i >= 0; --i)
    if (entradas_[i].serie == capa->serie) Borra_Entrada(i);
}

void TCacheCeldas_GENERAL::Invalida_Capa(TVisorLurmaGPSFormat_BASE* visor) {
  std::vector<std::shared_ptr<TCeldaRaster_GENERAL>> celdas;
  {
    TBloqueo bloqueo(bloqueo_);
    for (int32_t i = 0; i < entradas_.Numero(); ++i)
      if (entradas_[i].capa->Visor() == visor) celdas.push_back(entradas_[i].celda);
  }
  // Runs after the cache lock is released; the copied pointers keep the cells alive if they leave
  // the cache meanwhile.
  for (const auto& celda : celdas) celda->Invalida_Filtrado();
}

void TCacheCeldas_GENERAL::Celdas_Vecinas(TCeldaRaster_BASE* celda, TDibIG* vecinas[4], bool& pendiente,
                                          TBlockerCelda guardas[4]) {
  pendiente = false;
  std::shared_ptr<TCapaRaster_BASE> capa = celda ? celda->Capa() : nullptr;
  if (!capa) return;
  const int32_t k = celda->Fila(), c = celda->Columna();
  // A viewer that loads on the calling thread only looks its neighbours up:
  // loading them here would load theirs in turn, without end.
  auto* visor = dynamic_cast<TVisorLurmaGPSFormat_Cache*>(capa->Visor());
  const bool solo_buscar = !visor || !visor->Segundo_Plano();
  const int32_t posiciones[4][2] = {{k - 1, c}, {k + 1, c}, {k, c - 1}, {k, c + 1}};
  for (int i = 0; i < 4; ++i) {
    vecinas[i] = nullptr;
    TParamsZona params;
    params.solo_buscar = solo_buscar;
    TCeldaRaster_BASE* vecina = Busca_o_Crea(capa.get(), posiciones[i][0], posiciones[i][1], params, guardas[i]);
    if (!vecina) continue;
    // A neighbour neither loaded nor busy, such as one whose read failed, gives a null bitmap and
    // does not set pendiente, so the caller is not told to expect it.
    if (vecina->Cargada())
      vecinas[i] = &vecina->Bitmap();
    else if (vecina->Ocupada())
      pendiente = true;
  }
}

int64_t TCacheCeldas_GENERAL::Tamanyo_Total() {
  TBloqueo bloqueo(bloqueo_);
  int64_t n = 0;
  for (int32_t i = 0; i < entradas_.Numero(); ++i) n += Tamanyo_Celda(*entradas_[i].celda);
  return n;
}

int32_t TCacheCeldas_GENERAL::Num_Celdas() {
  TBloqueo bloqueo(bloqueo_);
  return entradas_.Numero();
}

uint32_t TCacheCeldas_GENERAL::Contador_Sellos() {
  TBloqueo bloqueo(bloqueo_);
  return contador_sellos_;
}

bool TCacheCeldas_GENERAL::Hay_Cargador_Global() {
  TBloqueo bloqueo(bloqueo_);
  return global_ != nullptr;
}

int32_t TCacheCeldas_GENERAL::Hilos_Celda_Cargando() {
  TBloqueo bloqueo(bloqueo_);
  int32_t n = 0;
  for (const auto& hilo : hilos_) n += hilo->Cargando() ? 1 : 0;
  return n;
}

int32_t TCacheCeldas_GENERAL::Hilos_Celda_Esperando() {
  TBloqueo bloqueo(bloqueo_);
  int32_t n = 0;
  // Counts threads that Busca_o_Crea set aside; Arranca clears the mark.
  for (const auto& hilo : hilos_) n += hilo->Esperando() ? 1 : 0;
  return n;
}

bool TCacheCeldas_GENERAL::Borra_Mas_Antiguo(int64_t& bytes) {
  int32_t candidata = -1;
  for (int32_t i = 0; i < entradas_.Numero(); ++i) {
    TElemCeldaCache_GENERAL& e = entradas_[i];
    // Cells being held, loaded or attached to a thread are passed over. When that rules out all of
    // them the result is false and bytes is unchanged.
    if (e.celda->blocked_use.load() != 0 || e.celda->hilo.load() || e.celda->en_curso.load()) continue;
    if (candidata < 0 || e.sello < entradas_[candidata].sello) candidata = i;
  }
  if (candidata < 0) return false;
  // Subtracted before the erase, while the cell can still be measured.
  bytes -= Tamanyo_Celda(*entradas_[candidata].celda);
  Borra_Entrada(candidata);
  return true;
}

void TCacheCeldas_GENERAL::Descarga_Antiguo() {
  TBloqueo bloqueo(bloqueo_);
  // A single cell is kept whatever its size.
  if (cerrando_ || entradas_.Numero() <= 1) return;
  const float limite = static_cast<float>(Limite_Megas()) * 0.9f;
  int64_t bytes = 0;
  for (int32_t i = 0; i < entradas_.Numero(); ++i) bytes += Tamanyo_Celda(*entradas_[i].celda);
  const float usado = static_cast<float>(bytes) * (1.0f / 1048576.0f);
  // With the setting at 3, limite is 2.7 MiB and the upper mark 3.24. At 3 MiB one cell leaves; at
  // 5 MiB with cells of 1 MiB, removal goes on to 4 and then 3, where it stops below the upper
  // mark.
  if (usado > limite) {
    if (!Borra_Mas_Antiguo(bytes)) {
      Reporta_Error(1009, "TCacheCeldas_GENERAL::Descarga_Antiguo : no puede descargar!", 0);
    } else if (usado > limite * 1.2f) {
      while (static_cast<float>(bytes) * (1.0f / 1048576.0f) > limite * 1.2f && Borra_Mas_Antiguo(bytes)) {
      }
    }
  }
  const uint32_t ahora = Ahora();
  if (ahora - ultima_limpieza_ > 120000) {
    // Runs when over two minutes have passed since the last sweep, and backwards, so that erasing
    // an entry does not shift those still to be visited.
    for (int32_t i = entradas_.Numero() - 1; i >= 0; --i) {
      TCeldaRaster_GENERAL& celda = *entradas_[i].celda;
      if (celda.Cargada() || celda.blocked_use.load() != 0 || celda.Ocupada() || celda.en_curso.load()) continue;
      const DString error = celda.Error();
      // Failed cells are dropped so that a later request reads them anew. Those without an error
      // text or with "Overzoom" stay.
      if (error.Es_Vacia() || error.Compara("Overzoom") == 0) continue;
      Borra_Entrada(i);
    }
    ultima_limpieza_ = ahora;
  }
}
