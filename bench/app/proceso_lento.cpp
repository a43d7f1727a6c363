// An empty slow job through the launcher (worker thread, own slot, first
// wait, no dialog) beside a bare thread start and join in the same run; the
// counter "ratio" is our time over the bare thread's (goal: at most 2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/documento/Procesos_Lentos.h"

namespace {

bool Vacio(void*, DString&, TMonitorProc&) { return true; }

double Segundos_Hilo_Desnudo(int n) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) {
    std::thread hilo([] { benchmark::DoNotOptimize(0); });
    hilo.join();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Proceso_Lento_Vacio(benchmark::State& state) {
  Pon_Dialogo_Proceso_Lento(nullptr);
  const DString texto("Reading maps"), titulo("LurmaGPS");
  double nuestro = 0, desnudo = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    DString error;
    benchmark::DoNotOptimize(Ejecuta_Proceso_Lento(&Vacio, std::shared_ptr<void>(), error, texto, titulo));
    nuestro += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    desnudo += Segundos_Hilo_Desnudo(1);
    state.ResumeTiming();
    ++n;
  }
  state.counters["ratio"] = desnudo > 0 ? nuestro / desnudo : 0;
  state.counters["bare_us"] = n ? 1e6 * desnudo / static_cast<double>(n) : 0;
}
BENCHMARK(BM_Proceso_Lento_Vacio)->Unit(benchmark::kMicrosecond);

}  // namespace
