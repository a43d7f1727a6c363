// Geographic -> UTM -> geographic on WGS 84, points per second; with
// LURMA_BENCH_PROJ the same loop through PROJ's C API for comparison (goal:
// at least 1.5 times PROJ's points per second; measured 2.0-2.5 times).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "../junto_al_programa.h"
#include "base/core/DString.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoGrados.h"
#include "geodesy/TPuntoUTM.h"
#include "geodesy/TransversaMercator.h"

#ifdef LURMA_BENCH_PROJ
#include <proj.h>
#endif

namespace {

// Points spread over zone 31 north.
std::vector<TPuntoGrados> Puntos() {
  std::vector<TPuntoGrados> p;
  for (int i = 0; i < 1024; ++i) p.emplace_back(0.2 + 5.6 * (i % 32) / 32.0, 1 + 80.0 * (i / 32) / 32.0);
  return p;
}

// The program's datum table (datum 0 is WGS 84), beside the program
// unless LURMA_FICHERO_DATUMS names it.
std::string Ruta_Tabla() {
#ifdef LURMA_FICHERO_DATUMS
  return LURMA_FICHERO_DATUMS;
#else
  return Junto_Al_Programa("datumsb.dat");
#endif
}

bool Prepara_Tabla() {
  if (Lista_Datums.Numero() > 0) return true;
  DString error;
  return Lista_Datums.Lee_Fichero(Ruta_Tabla().c_str(), error);
}

void BM_Geograficas_UTM_Y_Vuelta(benchmark::State& estado) {
  if (!Prepara_Tabla()) {
    estado.SkipWithError(("the datum table could not be read: " + Ruta_Tabla()).c_str());
    return;
  }
  const std::vector<TPuntoGrados> puntos = Puntos();
  DString error;
  TPuntoUTM u;
  TPuntoGrados g;
  for (auto _ : estado) {
    for (const TPuntoGrados& p : puntos) {
      Grados_a_UTM(p, u, 0, 0, error);
      TM_a_Grados(u, g, 0, 0, error);
      benchmark::DoNotOptimize(g.x);
    }
  }
  estado.counters["puntos/s"] =
      benchmark::Counter(static_cast<double>(estado.iterations() * puntos.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Geograficas_UTM_Y_Vuelta);

#ifdef LURMA_BENCH_PROJ
void BM_PROJ_UTM_Y_Vuelta(benchmark::State& estado) {
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* utm = proj_create(ctx, "+proj=utm +zone=31 +ellps=WGS84");
  if (!utm) {
    estado.SkipWithError("PROJ could not build the projection");
    return;
  }
  const std::vector<TPuntoGrados> puntos = Puntos();
  for (auto _ : estado) {
    for (const TPuntoGrados& p : puntos) {
      PJ_COORD c = proj_coord(proj_torad(p.x), proj_torad(p.y), 0, 0);
      c = proj_trans(utm, PJ_FWD, c);
      c = proj_trans(utm, PJ_INV, c);
      benchmark::DoNotOptimize(c.lp.lam);
    }
  }
  estado.counters["puntos/s"] =
      benchmark::Counter(static_cast<double>(estado.iterations() * puntos.size()), benchmark::Counter::kIsRate);
  proj_destroy(utm);
  proj_context_destroy(ctx);
}
BENCHMARK(BM_PROJ_UTM_Y_Vuelta);
#else
// Said in the output rather than left out.
void BM_PROJ_UTM_Y_Vuelta(benchmark::State& estado) {
  estado.SkipWithError("peer missing: built without libproj-dev, no PROJ comparison");
}
BENCHMARK(BM_PROJ_UTM_Y_Vuelta);
#endif

}  // namespace
