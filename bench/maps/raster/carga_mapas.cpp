// Reading 1,000 map descriptions (500 IMP and 500 .MAP files), as the map
// index does for every map at start-up, beside a bare open-and-read of the
// same files in the same run. Counters: maps per second, and "lee/bruto",
// the time of Lee over the time of the bare read (goal: at most 3).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/ficheros/TFicheroJVQ.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "maps/raster/mapa/TMapa.h"

namespace {

constexpr int kMapas = 1000;

std::string Lee(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The fixtures' geographic IMP and .MAP files copied 500 times each into a
// temporary folder; their paths.
const std::vector<DString>& Ficheros() {
  static const std::vector<DString> rutas = [] {
    std::vector<DString> r;
    std::string carpeta = (std::filesystem::temp_directory_path() / "lurma-bench-XXXXXX").string();
    if (!mkdtemp(carpeta.data())) return r;
    const std::string base = std::string(LURMA_SOURCE_DIR) + "/tests/data/maps/calibracion/";
    const std::string imp = Lee(base + "geo4.imp"), map = Lee(base + "geo4.map");
    for (int i = 0; i < kMapas; ++i) {
      const std::string ruta = carpeta + "/m" + std::to_string(i) + (i % 2 ? ".map" : ".imp");
      std::ofstream(ruta, std::ios::binary) << (i % 2 ? map : imp);
      r.emplace_back(ruta.c_str());
    }
    DString error;
    Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
    Lista_Proyecciones.Carga();
    return r;
  }();
  return rutas;
}

double Segundos_Bruto() {
  const auto t0 = std::chrono::steady_clock::now();
  for (const DString& r : Ficheros()) {
    TFicheroJVQ f;
    std::string datos;
    if (f.Abre(r, FJVQ_LECTURA | FJVQ_BINARIO)) f.Lee_Todo(datos);
    benchmark::DoNotOptimize(datos.data());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Lee_Mapas(benchmark::State& state) {
  if (Ficheros().size() != kMapas) {
    state.SkipWithError("no fixtures");
    return;
  }
  double nuestro = 0, bruto = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (const DString& r : Ficheros()) {
      TMapa mapa;
      DString error;
      if (!mapa.Lee(r, error, nullptr)) state.SkipWithError(error.Cadena());
    }
    nuestro += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    bruto += Segundos_Bruto();
  }
  state.counters["mapas/s"] = benchmark::Counter(static_cast<double>(kMapas) * state.iterations() / nuestro);
  state.counters["lee/bruto"] = nuestro / bruto;
}
BENCHMARK(BM_Lee_Mapas)->Unit(benchmark::kMillisecond);

}  // namespace
