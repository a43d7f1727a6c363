// Track points: appending 200,000 points with the memory they take, and
// nearest-point queries on a 100,000-point polyline beside a plain search.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <random>
#include <vector>

#include "graphics/values/vector2D.h"
#include "tracks/TInfoTramo.h"
#include "tracks/TPolilineaCoords.h"
#include "tracks/TVolGPS.h"

namespace {

void BM_Anyade_Puntos(benchmark::State& state) {
  const int n = 200000;
  double pico = 0;
  for (auto _ : state) {
    const size_t antes = mallinfo2().uordblks;
    TVolGPS t;
    for (int i = 0; i < n; ++i) {
      TPuntVol* p = new TPuntVol();
      p->Posicion = TPuntoCoord(2 + i * 1e-6, 41, 100);
      t.Anyade_Punto(p);
    }
    // Taken while the track is still alive, after the last append; once t is destroyed its points
    // would no longer count.
    const double usados = static_cast<double>(mallinfo2().uordblks - antes);
    if (usados > pico) pico = usados;
    benchmark::DoNotOptimize(t.Num_Puntos());
  }
  state.counters["peak_bytes"] = pico;
  // A value of 1 would be exactly the bytes of n points side by side; what exceeds it is overhead.
  state.counters["peak_over_array"] = pico / (static_cast<double>(n) * sizeof(TPuntVol));
}
BENCHMARK(BM_Anyade_Puntos)->Unit(benchmark::kMillisecond);

void BM_Punto_Mas_Cercano(benchmark::State& state) {
  // The fixed seed gives both variants the same polyline and the same queries, so their times can
  // be compared.
  std::mt19937 g(3);
  std::uniform_real_distribution<double> paso(-0.0002, 0.0002);
  TPolilineaCoords p;
  std::vector<vector2D> plano;
  double x = 2, y = 41;
  for (int i = 0; i < 100000; ++i) {
    x += paso(g);
    y += paso(g);
    // The same vertices go into both structures: the polyline answers its own query, the flat
    // vector serves the plain search.
    p.Anyade_Punto(TPuntoCoord(x, y));
    plano.emplace_back(x, y);
  }
  std::vector<TPuntoCoord> consultas;
  std::uniform_real_distribution<double> dx(1.95, 2.05), dy(40.95, 41.05);
  for (int i = 0; i < 10000; ++i) consultas.emplace_back(dx(g), dy(g));
  const bool fuerza_bruta = state.range(0) == 1;
  for (auto _ : state) {
    int hallados = 0;
    for (const TPuntoCoord& q : consultas) {
      if (fuerza_bruta) {
        // Squared distance in degrees to the vertices alone, with no square root; the 1e-4 below
        // therefore stands for 0.01 degrees.
        double mejor = 1e300;
        for (const vector2D& v : plano) mejor = std::fmin(mejor, (v.x - q.x) * (v.x - q.x) + (v.y - q.y) * (v.y - q.y));
        hallados += mejor < 1e-4;
      } else {
        // Built anew for each query, so nothing carries over from the one before.
        TInfoTramo c;
        c.Limite = 1000;
        c.Peticion = INFO_TRAMO_PUNTO;
        hallados += p.Punto_Mas_Cercano(q, c);
      }
    }
    benchmark::DoNotOptimize(hallados);
  }
  // Items are queries, 10,000 per iteration, so the reported rate is queries per second.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(consultas.size()));
}
BENCHMARK(BM_Punto_Mas_Cercano)->Arg(0)->Arg(1)->ArgNames({"brute"})->Unit(benchmark::kMillisecond);

}  // namespace
