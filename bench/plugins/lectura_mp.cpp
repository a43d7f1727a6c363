// The MP map reader against a bare count of the same file's logical lines
// (the line reader alone, which the MP reader runs on), in the same run.
// Counter "ratio": reader time over count time; goal at most 4.
//
// Files: the shared fixture routable.mp, and a 50 MB map that
// tools/make-mp-bench writes into the build folder on first use.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/ficheros/TFicheroJVQ.h"
#include "base/ficheros/TFicheroJVQdatos.h"
#include "plugins/mp/Lee_Mapa_MP.h"
#include "plugins/mp/TCapaMP.h"

namespace {

// Times two passes over one MP file in each iteration: Lee_Mapa_MP with callbacks that do no more
// than count, then the line reader alone. The callbacks receive the function table and turn its
// address back into the Cuenta around it, so f must remain the first member. Both benchmarks share
// the layer table and the timing function; the large one first generates its map if there is none.
struct Cuenta {
  TFuncionesMapaVectorial f;
  int64_t objetos = 0;
  int64_t puntos = 0;
};

int32_t Objeto(TFuncionesMapaVectorial* f, const TObjetoVectorialPlugIn*) {
  // Returns the count before the increment, so objects are numbered 0, 1, 2 and so on.
  return static_cast<int32_t>(reinterpret_cast<Cuenta*>(f)->objetos++);
}
void Punto(TFuncionesMapaVectorial* f, int32_t, const TPuntoVectorialPlugIn*, int32_t) {
  ++reinterpret_cast<Cuenta*>(f)->puntos;
}
void Capa(TFuncionesMapaVectorial*, const TObjetoVectorialPlugIn*) {}
void Parte(TFuncionesMapaVectorial*, int32_t) {}

const TTablaCapas& Tabla() {
  // Built on the first call and kept until the process ends, so parsing it weighs on the first
  // pass at most.
  static TTablaCapas* tabla = [] {
    static const char texto[] = "0x06, polyline, Major road, Roads, 0x0000FF, 0x00FF00, 3\n0x2A00, poi, Food\n";
    auto* t = new TTablaCapas;
    // The size leaves out the literal's closing zero, which is not part of the text.
    TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_TEXTO, texto, sizeof texto - 1);
    t->Lee(f);
    return t;
  }();
  return *tabla;
}

void Lectura_Frente_A_Cuenta(benchmark::State& estado, const std::string& ruta) {
  if (!std::filesystem::exists(ruta)) {
    estado.SkipWithError(("missing " + ruta).c_str());
    return;
  }
  const DString nombre(ruta.c_str());
  double lectura = 0, cuenta = 0;
  int64_t puntos = 0, lineas = 0;
  for (auto _ : estado) {
    auto t0 = std::chrono::steady_clock::now();
    {
      TFicheroJVQ f;
      f.Abre(nombre, FJVQ_LECTURA | FJVQ_TEXTO);
      // Filled by position, so this must follow the field order of TFuncionesMapaVectorial. The
      // counters restart at zero on each pass.
      Cuenta c{{32, 0, 0, Capa, Objeto, Punto, 0, Parte}};
      DString error;
      if (!Lee_Mapa_MP(f, Tabla(), c.f, nullptr, error)) estado.SkipWithError(error.Cadena());
      puntos = c.puntos;
    }
    auto t1 = std::chrono::steady_clock::now();
    {
      // A fresh object opens the file again, so both times include the opening and start from the
      // first line.
      TFicheroJVQ f;
      f.Abre(nombre, FJVQ_LECTURA | FJVQ_TEXTO);
      DString linea;
      lineas = 0;
      for (;;) {
        f.get_linea_texto(linea, 10000000);
        // An empty string ends the count.
        if (linea.Es_Vacia()) break;
        ++lineas;
      }
    }
    auto t2 = std::chrono::steady_clock::now();
    lectura += std::chrono::duration<double>(t1 - t0).count();
    cuenta += std::chrono::duration<double>(t2 - t1).count();
    benchmark::DoNotOptimize(lineas);
  }
  const double n = static_cast<double>(estado.iterations());
  estado.counters["ratio"] = cuenta > 0 ? lectura / cuenta : 0;
  // The times are sums over the iterations: 1.5 s in 3 iterations gives 500 ms.
  estado.counters["reader_ms"] = 1000 * lectura / n;
  estado.counters["count_ms"] = 1000 * cuenta / n;
  estado.counters["points"] = static_cast<double>(puntos);
  estado.counters["lines"] = static_cast<double>(lineas);
  estado.SetBytesProcessed(estado.iterations() * static_cast<int64_t>(std::filesystem::file_size(ruta)));
}

void BM_MP_Routable(benchmark::State& estado) {
  Lectura_Frente_A_Cuenta(estado, std::string(LURMA_SHARED_FIXTURES) + "/mp/routable.mp");
}

void BM_MP_50MB(benchmark::State& estado) {
  const std::string ruta = LURMA_MP_GRANDE;
  if (!std::filesystem::exists(ruta)) {
    std::filesystem::create_directories(std::filesystem::path(ruta).parent_path());
    std::string orden = std::string("'") + LURMA_MP_GENERADOR + "' '" + ruta + "' 50";
    // A failed run may leave part of a map, which later runs would take for a whole one; once
    // removed, the benchmark is skipped as missing.
    if (std::system(orden.c_str()) != 0) std::filesystem::remove(ruta);
  }
  Lectura_Frente_A_Cuenta(estado, ruta);
}

}  // namespace

BENCHMARK(BM_MP_Routable);
BENCHMARK(BM_MP_50MB)->Unit(benchmark::kMillisecond)->Iterations(3);
