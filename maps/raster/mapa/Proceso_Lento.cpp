/*
 * Runs a job through whichever runner one atomic pointer holds, so installing a runner and
 * starting jobs may happen on different threads.
 */
#include "maps/raster/mapa/Proceso_Lento.h"

#include <atomic>

#include "base/utiles/TMonitorProc.h"

namespace {
std::atomic<TEjecutorLento> ejecutor_lento{nullptr};
}

TEjecutorLento Pon_Ejecutor_Proceso_Lento(TEjecutorLento ejecutor) { return ejecutor_lento.exchange(ejecutor); }

bool Ejecuta_Proceso_Lento(TFuncionLenta funcion, void* contexto, DString& error, const DString& texto,
                           const DString& titulo, int32_t flags) {
  // Loaded once into a local: a swap on another thread cannot turn the pointer null between test
  // and call.
  if (TEjecutorLento e = ejecutor_lento.load()) return e(funcion, contexto, error, texto, titulo, flags);
  TMonitorProc monitor;
  monitor.Pon_Texto(texto);
  return funcion(contexto, error, monitor);
}
