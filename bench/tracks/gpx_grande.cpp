// A very large GPX track read in proportion to its size: a 70 MB and a
// 200 MB track (about 0.7 and 2 million points: the second passes the
// largest by-value point array, so its storage goes over to points held one
// by one), read through TVolGPS::Lee. The 200 MB run also reads the 70 MB
// file: "por_byte/por_byte_70MB" is its time per byte over that one's
// (goal: at most 2).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "../entorno_bench.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "geodesy/TListaDatums.h"
#include "tracks/TVolGPS.h"

#ifndef LURMA_DATUMS
#define LURMA_DATUMS "geodesy/data/datumsb.dat"
#endif

namespace {

// The benchmark's files in a temporary folder of its own, removed when the
// program ends, with the datum table read once.
const std::string& Carpeta() {
  static EntornoBench entorno("gpx_grande");
  static const bool leido = [] {
    DString error;
    Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
    return true;
  }();
  (void)leido;
  return entorno.Carpeta();
}

// A one-segment track of about `megas` MB; its path and point count.
std::pair<std::string, int> Fichero(int megas) {
  static std::map<int, std::pair<std::string, int>> hechos;
  if (auto it = hechos.find(megas); it != hechos.end()) return it->second;
  const std::string ruta = Carpeta() + "/t" + std::to_string(megas) + ".gpx";
  std::ofstream f(ruta, std::ios::binary);
  f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
       "xmlns=\"http://www.topografix.com/GPX/1/1\">\n<trk><name>t</name><trkseg>\n";
  const int64_t bytes = static_cast<int64_t>(megas) * 1000000;
  int64_t escritos = 0;
  int n = 0;
  char b[200];
  while (escritos < bytes) {
    const int h = n / 3600 % 24, m = n / 60 % 60, s = n % 60, d = 1 + n / 86400 % 28;
    const int k = std::snprintf(b, sizeof b,
                                "<trkpt lat=\"%.7f\" lon=\"%.7f\"><ele>%.1f</ele>"
                                "<time>2024-03-%02dT%02d:%02d:%02dZ</time></trkpt>\n",
                                41.0 + 1e-6 * (n % 100000), 2.0 + 1e-6 * (n / 100000), 100.0 + n % 500, d, h, m, s);
    f.write(b, k);
    escritos += k;
    ++n;
  }
  f << "</trkseg></trk>\n</gpx>\n";
  hechos[megas] = {ruta, n};
  return hechos[megas];
}

double Lee(const std::pair<std::string, int>& fichero) {
  const auto t0 = std::chrono::steady_clock::now();
  {
    TVolGPS t;
    DString error;
    t.Lee(Ruta_De_Plataforma(fichero.first), error, nullptr);
    if (t.Puntos.Numero() != fichero.second) std::abort();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_GPX_Grande(benchmark::State& state) {
  if (Carpeta().empty()) return state.SkipWithError("no temporary folder");
  const int megas = static_cast<int>(state.range(0));
  const auto fichero = Fichero(megas), base = Fichero(70);
  double nuestro = 0, referencia = 0;
  for (auto _ : state) {
    const double t = Lee(fichero);
    state.SetIterationTime(t);
    nuestro += t;
    referencia += megas == 70 ? t : Lee(base);
  }
  state.counters["puntos"] = fichero.second;
  state.counters["por_byte/por_byte_70MB"] = (nuestro / megas) / (referencia / 70);
}
BENCHMARK(BM_GPX_Grande)->Arg(70)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
