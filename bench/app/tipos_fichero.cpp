// File kinds by extension over 10,000 names of every row of the table and
// unknown ones, without plug-ins loaded.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/documento/Tipos_Fichero.h"
#include "base/core/DString.h"
#include "elements/TElementoGPS.h"

namespace {

void BM_Retorna_Tipo_Elemento_Fichero(benchmark::State& state) {
  static const char* const kExtensiones[] = {"imp", "RMAP", "wpt", "rte", "gpx", "igc", "IGZ", "zna", "ldem",
                                             "jpg", "vob", "fgrp", "pol", "txt", "", "trk", "plt", "kml"};
  // Built before the timed loop, so string concatenation stays out of the figure.
  std::vector<std::string> nombres;
  // The 18 extensions rotate, so neighbouring lookups differ: file0 and file18 both end in "imp",
  // file1 in "RMAP".
  for (int i = 0; i < 10000; ++i)
    nombres.push_back("\\home\\u\\data\\file" + std::to_string(i) + "." + kExtensiones[i % std::size(kExtensiones)]);
  // Runs once, ahead of the loop, so its cost is not timed.
  Instala_Tipos_Fichero();
  for (auto _ : state) {
    int suma = 0;
    for (const std::string& n : nombres) suma += Retorna_Tipo_Elemento_Fichero(n.c_str());
    // Using the sum keeps the optimizer from dropping the lookups.
    benchmark::DoNotOptimize(suma);
  }
  // Counts names, not passes: each iteration adds 10,000 items.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(nombres.size()));
}
BENCHMARK(BM_Retorna_Tipo_Elemento_Fichero)->Unit(benchmark::kMicrosecond);

}  // namespace
