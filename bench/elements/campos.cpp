// Field-value formatting beside snprintf of the same numbers, and a free busy
// guard beside std::shared_mutex, each pair in one run. The counter "ratio"
// is our time over the peer's (goals: formatting within 3x, the guard within 2x).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <shared_mutex>
#include <vector>

#include "elements/Campos.h"
#include "elements/TElementoGPS.h"
#include "elements/TThreadBlockElem.h"

namespace {

using Reloj = std::chrono::steady_clock;

// Measures our code against a library peer by running both over the same work in each iteration,
// our loop first, and adding up the seconds of each; a ratio below 1 means ours is faster. The
// formatting benchmark feeds both sides the same pseudo-random lengths from Valores. The guard
// benchmark takes and releases a lock that nobody else holds, shared for argument 0 and exclusive
// for 1.
std::vector<double> Valores(int n) {
  std::vector<double> v;
  v.reserve(static_cast<size_t>(n));
  uint32_t x = 12345;
  for (int i = 0; i < n; ++i) {
    // Unsigned arithmetic wraps at 2^32, and the fixed seed gives the same list in every run. The
    // first x is 3554416254, whose remainder 416254 becomes 4162.54.
    x = x * 1103515245u + 12345u;
    v.push_back(static_cast<double>(x % 2000000) / 100.0);  // 0 .. 20000 m
  }
  return v;
}

void BM_FormatoCampos(benchmark::State& state) {
  const std::vector<double> valores = Valores(100000);
  double nuestro = 0, suyo = 0;
  TValCampo v(0, "", 14);
  char buffer[64];
  for (auto _ : state) {
    const auto t0 = Reloj::now();
    for (double x : valores) {
      v.valor = x;
      Formatea_Val_Campo(14, v, 0, 0);
      benchmark::DoNotOptimize(v.texto.Cadena());
    }
    const auto t1 = Reloj::now();
    for (double x : valores) {
      // The same conversion and decimals by magnitude, written by the C library.
      const double km = x / 1000;
      // Fewer decimals as the number grows: 4162.54 m is 4.16254 km and prints as 4.163. The
      // values stay below 20 km, so only the two- and three-decimal cases occur here.
      const int decimales = km >= 1000 ? 0 : km >= 100 ? 1 : km >= 10 ? 2 : 3;
      std::snprintf(buffer, sizeof buffer, "%.*f", decimales, km);
      benchmark::DoNotOptimize(buffer);
    }
    const auto t2 = Reloj::now();
    nuestro += std::chrono::duration<double>(t1 - t0).count();
    suyo += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = suyo > 0 ? nuestro / suyo : 0;
  state.counters["values"] = benchmark::Counter(100000.0 * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FormatoCampos)->Unit(benchmark::kMillisecond);

void BM_GuardaLibre(benchmark::State& state) {
  TElementoGPS e(ELEMENTO_TRACK);
  std::shared_mutex mutex;
  const bool exclusivo = state.range(0) != 0;
  constexpr int kVeces = 100000;
  double nuestro = 0, suyo = 0;
  for (auto _ : state) {
    const auto t0 = Reloj::now();
    for (int i = 0; i < kVeces; ++i) {
      // The guard lives for one turn of the loop, so each turn times both taking and releasing;
      // the peer's guards below are scoped the same way.
      TThreadBlockElem g(&e, exclusivo);
      benchmark::DoNotOptimize(&g);
    }
    const auto t1 = Reloj::now();
    for (int i = 0; i < kVeces; ++i) {
      if (exclusivo) {
        std::unique_lock<std::shared_mutex> g(mutex);
        benchmark::DoNotOptimize(&g);
      } else {
        std::shared_lock<std::shared_mutex> g(mutex);
        benchmark::DoNotOptimize(&g);
      }
    }
    const auto t2 = Reloj::now();
    nuestro += std::chrono::duration<double>(t1 - t0).count();
    suyo += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = suyo > 0 ? nuestro / suyo : 0;
}
BENCHMARK(BM_GuardaLibre)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
