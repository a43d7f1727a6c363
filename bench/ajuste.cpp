// Control-point fitting at the sizes of map calibrations and beyond.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/geometria/Calcula_Matriz_Transformacion.h"

namespace {

void Puntos(int n, std::vector<vector2D>& origen, std::vector<vector2D>& destino) {
  origen.clear();
  destino.clear();
  for (int i = 0; i < n; ++i) {
    // Pixel positions spread over a 4000 x 3000 scan and their projected
    // coordinates under a slightly rotated, unevenly scaled affine map.
    const vector2D p((i * 1237) % 4000, (i * 769) % 3000);
    origen.push_back(p);
    destino.emplace_back(500000 + 2.5 * p.x + 0.01 * p.y, 4600000 - 0.02 * p.x - 2.5 * p.y);
  }
}

void BM_Calcula_Matriz_Transformacion(benchmark::State& estado) {
  const int n = static_cast<int>(estado.range(0));
  std::vector<vector2D> origen, destino;
  Puntos(n, origen, destino);
  TMatriz3 m;
  for (auto _ : estado) {
    const bool ok = Calcula_Matriz_Transformacion(n, origen.data(), destino.data(), 0, m);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(m);
  }
  estado.SetItemsProcessed(estado.iterations() * n);
}

}  // namespace

BENCHMARK(BM_Calcula_Matriz_Transformacion)->Arg(4)->Arg(100);
