// The channel-list parser over a list of 10,000 channels, beside a bare
// count of the same text's lines (each CR LF found with the same search) in
// the same run. Counter "ratio": our parse over the bare count (goal: at
// most 3); "ns_channel": our time per channel.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <string_view>

#include "shell/pocket/Canales_Difusion.h"

namespace {

constexpr int kCanales = 10000;
constexpr double kAhora = 1168002249.0;

std::string Lista() {
  std::string t = "channel_list_version=2\r\nfecha=1168002249\r\n";
  for (int i = 0; i < kCanales; ++i)
    t += std::to_string(1000 + i) + "|Broadcast channel " + std::to_string(i) + " Alps\r\n";
  return t;
}

double Segundos(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

int Cuenta_Lineas(std::string_view t) {
  int n = 0;
  for (size_t pos = 0;; ++n) {
    const size_t fin = t.find("\r\n", pos);
    if (fin == std::string_view::npos) return n + 1;
    pos = fin + 2;
  }
}

void BM_ListaCanales(benchmark::State& state) {
  const std::string texto = Lista();
  double nuestro = 0, desnudo = 0;
  int canales = 0, lineas = 0;
  for (auto _ : state) {
    auto t = std::chrono::steady_clock::now();
    Vector<DString> nombres, ids;
    DString error;
    Lee_Lista_Canales(texto, kAhora, nombres, ids, error);
    canales = ids.Numero();
    const double s = Segundos(t);
    nuestro += s;
    t = std::chrono::steady_clock::now();
    lineas = Cuenta_Lineas(texto);
    benchmark::DoNotOptimize(lineas);
    desnudo += Segundos(t);
    state.SetIterationTime(s);
  }
  state.counters["ratio"] = desnudo > 0 ? nuestro / desnudo : 0;
  state.counters["ns_channel"] = nuestro / static_cast<double>(state.iterations()) / kCanales * 1e9;
  state.counters["channels"] = canales;
  state.counters["lines"] = lineas;
}

}  // namespace

BENCHMARK(BM_ListaCanales)->UseManualTime()->Unit(benchmark::kMicrosecond);
