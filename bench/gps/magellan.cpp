// Magellan track-log lines ("PMGNTRK") read into a track from memory:
// 100,000 lines split, read into points with the segment rule of a track
// download and appended, in lines per second. gpsbabel (when installed)
// reads the same lines from a file as a track in the same run, spawned
// without a shell; "vs_gpsbabel" is our rate over its rate (goal: 2 or more).
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/red/TErrorPr.h"
#include "gps/TMensajeNMEA.h"
#include "gps/ejecuta.h"
#include "tracks/TPuntVol.h"
#include "tracks/TVolGPS.h"

namespace {

constexpr int kLineas = 100000;

std::string Sentencia(const std::string& cuerpo) {
  unsigned x = 0;
  for (char c : cuerpo) x ^= static_cast<unsigned char>(c);
  char cola[8];
  std::snprintf(cola, sizeof cola, "*%02X\r\n", x);
  return "$" + cuerpo + cola;
}

// One point a second from 2003-03-23 00:00:00, wandering north-east.
const std::vector<std::string>& Lineas() {
  static const std::vector<std::string> v = [] {
    std::vector<std::string> l;
    for (int i = 0; i < kLineas; ++i) {
      char cuerpo[160];
      const int s = i % 86400;
      std::snprintf(cuerpo, sizeof cuerpo, "PMGNTRK,%02d%06.3f,N,%03d%06.3f,E,%05d,M,%02d%02d%02d.00,A,,230303",
                    41 + i / 600000, (i % 60000) / 1000.0, 2, (i % 50000) / 1000.0, 100 + i % 900, s / 3600,
                    s / 60 % 60, s % 60);
      l.push_back(Sentencia(cuerpo));
    }
    return l;
  }();
  return v;
}

// Seconds gpsbabel takes to read the lines as a track, or a negative value
// when it cannot be run.
double Segundos_Gpsbabel() {
  const std::string ruta = (std::filesystem::temp_directory_path() / "lurma-bench-pmgntrk.txt").string();
  {
    std::ofstream f(ruta, std::ios::binary);
    for (const std::string& l : Lineas()) f << l;
    if (!f) return -1;
  }
  const auto inicio = std::chrono::steady_clock::now();
  const bool leido = Ejecuta({"gpsbabel", "-t", "-i", "magellan", "-f", ruta, "-o", "unicsv", "-F", "/dev/null"}) == 0;
  const double segundos = leido ? std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count() : -1;
  std::remove(ruta.c_str());
  return segundos;
}

void BM_Magellan_PMGNTRK(benchmark::State& estado) {
  const std::vector<std::string>& lineas = Lineas();
  double nuestros = 0;
  int64_t puntos = 0;
  for (auto _ : estado) {
    const auto inicio = std::chrono::steady_clock::now();
    TVolGPS track;
    TErrorPr error;
    for (const std::string& l : lineas) {
      TMensajeNMEA m;
      if (!m.Separa(l.c_str(), error)) continue;
      TPuntVol punto;
      m.Lee_PMGNTRK(punto);
      const int32_t n = track.Puntos.Numero();
      if (n > 0 && std::fabs((punto.Hora - track.Puntos[n - 1].Hora).segundos) > 600) punto.Unido = 0;
      track.Inserta_Punto(punto, -1, true);
    }
    puntos += track.Puntos.Numero();
    nuestros += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  }
  benchmark::DoNotOptimize(puntos);
  const double n = static_cast<double>(lineas.size());
  estado.counters["lines"] = benchmark::Counter(static_cast<double>(estado.iterations()) * n, benchmark::Counter::kIsRate);
  const double suyos = Segundos_Gpsbabel();
  if (suyos <= 0) {
    estado.SetLabel("gpsbabel not found: comparison skipped");
    return;
  }
  estado.counters["gpsbabel_lines"] = n / suyos;
  estado.counters["vs_gpsbabel"] = (static_cast<double>(estado.iterations()) * n / nuestros) / (n / suyos);
}

}  // namespace

BENCHMARK(BM_Magellan_PMGNTRK)->Unit(benchmark::kMillisecond)->Iterations(5);
