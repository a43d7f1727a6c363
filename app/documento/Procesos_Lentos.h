// Slow jobs: a job function runs on a worker thread of its own while the
// interface thread shows progress dialog 113 (or, with no dialog installed,
// waits with the busy cursor). A job that ends within the first wait (at
// most 300 ms) shows no dialog.
//
// Ownership: the job's slot (with its monitor), its worker object and its
// context are shared between the launcher and the worker. A job the user
// gave up on ("The thread does not respond") keeps all three alive until it
// really returns; the worker is then joined and deleted by the next launch,
// by Recoge_Procesos_Abandonados or at exit. A caller that passes a plain
// pointer as context keeps it on its side: such a job is never abandoned,
// the launcher waits for its end before it returns.
//
// Cost: an empty job through the launcher (no dialog) costs one thread start
// and join plus an event wake: 0.97 times a bare std::thread start and join
// in the same run (release build, 3 repetitions; bench/app/proceso_lento.cpp).
#pragma once
#include <atomic>
#include <cstddef>
#include <memory>

#include "base/core/DString.h"
#include "base/core/TEvento.h"
#include "base/core/TThreadJVQ.h"
#include "base/utiles/TMonitorProc.h"
#include "maps/raster/mapa/Proceso_Lento.h"

struct TProcesoLento;

// The worker of one job.
class TTareaProcesosLentos : public TThreadJVQ {
 public:
  TTareaProcesosLentos(TFuncionLenta funcion, std::shared_ptr<void> contexto, std::shared_ptr<TProcesoLento> slot);
  // Joins the thread before the members go.
  ~TTareaProcesosLentos() override;
  void Run() override { Execute(); }

  // Runs the job with the context, this object's error text and the slot's
  // monitor; an exception becomes the error text and a false result. Sets
  // the result, then the finished marks (its own and the monitor's); 1.
  int Execute();

  bool Terminado() const { return terminado_.load(std::memory_order_acquire); }
  // Read once Terminado is true.
  bool Resultado() const { return resultado_; }
  const DString& Error() const { return error_; }
  TMonitorProc& Monitor();
  // Waits at most `ms` for the end; true when finished.
  bool Espera_Terminado(uint32_t ms);

 private:
  TFuncionLenta funcion_;
  std::shared_ptr<void> contexto_;
  std::shared_ptr<TProcesoLento> slot_;
  DString error_;
  bool resultado_ = false;
  std::atomic<bool> terminado_{false};
  TEvento fin_;
};

// A job slot: its running worker (null when free) and the job's monitor.
struct TProcesoLento {
  TTareaProcesosLentos* Tarea = nullptr;
  TMonitorProc Monitor;
};

// The dialog that shows a running job: monitor, main text, caption, out
// does-not-respond mark; true when it ran.
using TDialogoLento = bool (*)(TMonitorProc& monitor, const DString& texto, const DString& titulo,
                               bool& no_responde);
// Installs the progress dialog (null: none, the launcher waits with the busy
// cursor); the previous one.
TDialogoLento Pon_Dialogo_Proceso_Lento(TDialogoLento dialogo);

// Runs a job. Without a thread it runs on the calling thread with a fresh
// monitor. With a thread it runs in an own slot, or in the one shared slot
// ("Cannot start a new process because there is an other one on." when that
// is taken). `no_leido` is accepted and not read. The job's result, its error
// text in `error`.
bool Ejecuta_Proceso_Lento(TFuncionLenta funcion, std::shared_ptr<void> contexto, DString& error,
                           const DString& texto, const DString& titulo, bool con_thread = true,
                           bool no_leido = false, bool slot_propio = true, bool sin_espera = false);
// The same with a context that the caller keeps: never abandoned.
bool Ejecuta_Proceso_Lento_Ajeno(TFuncionLenta funcion, void* contexto, DString& error, const DString& texto,
                                 const DString& titulo, bool con_thread = true, bool no_leido = false,
                                 bool slot_propio = true, bool sin_espera = false);

// True while a job with an own slot is being run or the shared slot is taken.
bool Hay_Proceso_Lento();

// Joins and deletes the abandoned workers that have ended, waiting up to
// `espera_ms` for the others; how many are still running.
size_t Recoge_Procesos_Abandonados(uint32_t espera_ms = 0);

// Installs the worker in place of the calling-thread runner of the maps'
// slow-job hook (their jobs run with a thread in an own slot, with the
// caller's context), the same for the plug-in host's slow work, and dialog
// 113 as the progress dialog.
void Instala_Procesos_Lentos();
