// The channel-list parser over a list of 10,000 channels, beside a bare
// count of the same text's lines (each CR LF found with the same search) in
// the same run, and beside a plain split that builds the same strings (each
// line's id and name copied into two vectors of std::string). Counters
// "ratio": our parse over the bare count; "ratio_strings": our parse over
// the plain split (goal: at most 2); "ns_channel": our time per channel.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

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

// The ids and names of the channel lines, the plain way.
size_t Parte_Lineas(std::string_view t, std::vector<std::string>& ids, std::vector<std::string>& nombres) {
  size_t pos = 0;
  for (int linea = 0;; ++linea) {
    size_t fin = t.find("\r\n", pos);
    const std::string_view l = t.substr(pos, fin == std::string_view::npos ? std::string_view::npos : fin - pos);
    const size_t barra = l.find('|');
    if (linea >= 2 && barra != std::string_view::npos && barra > 0 && barra + 1 < l.size()) {
      ids.emplace_back(l.substr(0, barra));
      nombres.emplace_back(l.substr(barra + 1));
    }
    if (fin == std::string_view::npos) return ids.size();
    pos = fin + 2;
  }
}

void BM_ListaCanales(benchmark::State& state) {
  const std::string texto = Lista();
  double nuestro = 0, desnudo = 0, cadenas = 0;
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
    t = std::chrono::steady_clock::now();
    {
      std::vector<std::string> ids_planos, nombres_planos;
      benchmark::DoNotOptimize(Parte_Lineas(texto, ids_planos, nombres_planos));
    }
    cadenas += Segundos(t);
    state.SetIterationTime(s);
  }
  state.counters["ratio"] = desnudo > 0 ? nuestro / desnudo : 0;
  state.counters["ratio_strings"] = cadenas > 0 ? nuestro / cadenas : 0;
  state.counters["ns_channel"] = nuestro / static_cast<double>(state.iterations()) / kCanales * 1e9;
  state.counters["channels"] = canales;
  state.counters["lines"] = lineas;
}

}  // namespace

BENCHMARK(BM_ListaCanales)->UseManualTime()->Unit(benchmark::kMicrosecond);
