// Opening a big map description grows with its size: an IMP file whose
// outline (MainPolygonCoords) has 1,000, 10,000 and 100,000 points, read
// through TMapa::Lee. Each size also reads the 1,000-point file in the same
// run: "tiempo/tiempo_1x" is the time over that one's (goal: at most 150 at
// 100x, linear growth).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "../../entorno_bench.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "maps/raster/mapa/TMapa.h"

#ifndef LURMA_DATUMS
#define LURMA_DATUMS "geodesy/data/datumsb.dat"
#endif

namespace {

constexpr int kBase = 1000;

// The benchmark's files in a temporary folder of its own, removed when the
// program ends, with the datum table read once.
const std::string& Carpeta() {
  static EntornoBench entorno("imp");
  static const bool leido = [] {
    DString error;
    Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
    Lista_Proyecciones.Carga();
    return true;
  }();
  (void)leido;
  return entorno.Carpeta();
}

std::string Fichero(int n) {
  static std::map<int, std::string> hechos;
  if (auto it = hechos.find(n); it != hechos.end()) return it->second;
  const std::string ruta = Carpeta() + "/m" + std::to_string(n) + ".imp";
  std::string t =
      "LurmaGPS MAP File\n<Header>\nProjection=1,Lat/Long,\nCoordinates=1\nDatum=WGS 84\n</Header>\n"
      "<Map>\nBitmap=m.jpg\nBitmapWidth=4000\nBitmapHeight=3000\n</Map>\n<Calibration>\n"
      "P0=0,0,A,2.00000000,42.00000000\nP1=3999,0,A,3.00000000,42.00000000\n"
      "P2=3999,2999,A,3.00000000,41.00000000\nP3=0,2999,A,2.00000000,41.00000000\n</Calibration>\n"
      "<MainPolygonCoords>\n";
  char b[100];
  for (int i = 0; i < n; ++i) {
    // A closed outline inside the map: a circle of n points.
    const double a = 6.283185307179586 * i / n;
    std::snprintf(b, sizeof b, "M%d=%.7f,%.7f\n", i, 2.5 + 0.4 * std::cos(a), 41.5 + 0.4 * std::sin(a));
    t += b;
  }
  t += "</MainPolygonCoords>\n";
  std::ofstream(ruta, std::ios::binary) << t;
  hechos[n] = ruta;
  return ruta;
}

int Lee(const DString& ruta) {
  TMapa m;
  DString error;
  if (!m.Lee(ruta, error, nullptr)) return -1;
  return m.Poligono_Coords.Num_Puntos();
}

double Segundos(const DString& ruta, int n) {
  const auto t0 = std::chrono::steady_clock::now();
  if (Lee(ruta) != n) std::abort();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Escala_IMP(benchmark::State& state) {
  if (Carpeta().empty()) return state.SkipWithError("no temporary folder");
  const int n = kBase * static_cast<int>(state.range(0));
  const DString ruta = Ruta_De_Plataforma(Fichero(n)), base = Ruta_De_Plataforma(Fichero(kBase));
  double nuestro = 0, uno = 0;
  for (auto _ : state) {
    const double t = Segundos(ruta, n);
    state.SetIterationTime(t);
    nuestro += t;
    uno += Segundos(base, kBase);
  }
  state.counters["puntos"] = n;
  state.counters["tiempo/tiempo_1x"] = nuestro / uno;
}
BENCHMARK(BM_Escala_IMP)->Arg(1)->Arg(10)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
