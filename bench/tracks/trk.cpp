// Track files and drawing on a 200,000-point flight (tools/gen-track-fixtures,
// written at the first run): the text format written and read, the
// OziExplorer file read beside gpsbabel reading the same file (spawned, real
// time, so that both figures come from one run), and the line of the whole
// flight drawn into an 800x480 view.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/ficheros/TFicheroJVQ.h"
#include "geodesy/TListaDatums.h"
#include "graphics/vista_memoria.h"
#include "tracks/TVolGPS.h"

namespace {

namespace fs = std::filesystem;

// The generator runs at the first call and its outcome is kept for the rest of the process. A
// failure is kept as an empty string, so a failed run is not repeated by the next benchmark. The
// datum table is loaded in the same step, before a track is read.
const std::string& Carpeta() {
  static const std::string carpeta = [] {
    const std::string c = LURMA_TRACK_FIXTURES;
    const std::string orden = std::string("'") + LURMA_TRACK_GENERADOR + "' '" + c + "' >/dev/null";
    if (std::system(orden.c_str()) != 0) return std::string();
    DString error;
    Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
    return c;
  }();
  return carpeta;
}

std::string Fichero(const char* nombre) { return Carpeta() + "/" + nombre; }

// The empty test comes first: without a folder Fichero would give "/vuelo.plt", a path at the
// root.
bool Hay_PLT() { return !Carpeta().empty() && fs::exists(Fichero("vuelo.plt")); }

// The flight read once from its PLT form.
TVolGPS& Vuelo() {
  // Held through a pointer that is not deleted, so no destructor runs at exit. The writing,
  // text-reading and drawing benchmarks share this one flight, each after testing Hay_PLT.
  static TVolGPS* vuelo = [] {
    auto* t = new TVolGPS();
    DString error;
    t->Lee(DString(Fichero("vuelo.plt").c_str()), error, nullptr);
    return t;
  }();
  return *vuelo;
}

void BM_TRK_Escribe(benchmark::State& state) {
  if (!Hay_PLT()) return state.SkipWithError("no flight fixture (gpsbabel missing?)");
  TVolGPS& t = Vuelo();
  const DString ruta(Fichero("escrito.trk").c_str());
  for (auto _ : state) {
    DString error;
    if (!t.Guarda_Como(ruta, error, nullptr)) return state.SkipWithError(error.Cadena());
  }
  state.counters["puntos"] = t.Num_Puntos();
}
BENCHMARK(BM_TRK_Escribe)->Unit(benchmark::kMillisecond);

void BM_TRK_Lee(benchmark::State& state) {
  if (!Hay_PLT()) return state.SkipWithError("no flight fixture (gpsbabel missing?)");
  const DString ruta(Fichero("leido.trk").c_str());
  {
    // Written before the timed loop, so that the figure holds the reading alone.
    DString error;
    Vuelo().Guarda_Como(ruta, error, nullptr);
  }
  for (auto _ : state) {
    // A new flight for each pass: reading starts from an empty one, and its construction and
    // destruction count in the time.
    TVolGPS t;
    DString error;
    TFicheroJVQ f;
    f.Abre(ruta, FJVQ_LECTURA | FJVQ_TEXTO);
    if (!t.Lee_TRK_Datos(f, error, nullptr, false)) return state.SkipWithError(error.Cadena());
    benchmark::DoNotOptimize(t.Num_Puntos());
  }
}
BENCHMARK(BM_TRK_Lee)->Unit(benchmark::kMillisecond);

void BM_PLT_Lee(benchmark::State& state) {
  if (!Hay_PLT()) return state.SkipWithError("no flight fixture (gpsbabel missing?)");
  const DString ruta(Fichero("vuelo.plt").c_str());
  for (auto _ : state) {
    TVolGPS t;
    DString error;
    if (!t.Lee_PLT(ruta, error, nullptr)) return state.SkipWithError(error.Cadena());
    benchmark::DoNotOptimize(t.Num_Puntos());
  }
}
// The default figure is the CPU time of this process, which leaves out the work of a spawned
// gpsbabel. Wall-clock time here and there makes the two comparable.
BENCHMARK(BM_PLT_Lee)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PLT_Gpsbabel(benchmark::State& state) {
  if (!Hay_PLT() || std::system("command -v gpsbabel >/dev/null 2>&1") != 0)
    return state.SkipWithError("gpsbabel is not installed");
  // No output is named, so gpsbabel only reads the track. The time also holds the start of the
  // shell and of the process.
  const std::string orden = "gpsbabel -t -i ozi -f '" + Fichero("vuelo.plt") + "'";
  for (auto _ : state)
    if (std::system(orden.c_str()) != 0) return state.SkipWithError("gpsbabel failed");
}
BENCHMARK(BM_PLT_Gpsbabel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pinta_Linea(benchmark::State& state) {
  if (!Hay_PLT()) return state.SkipWithError("no flight fixture (gpsbabel missing?)");
  TVolGPS& t = Vuelo();
  t.Recalculate();
  VistaMemoria v(800, 480, TZonaUTM(32, 'T'));
  v.Calcula_Transformacion();
  v.Ajusta_A_Rect(t.Area, true);
  t.Pinta_Linea(0, &v, -1, -1, nullptr, true);  // the plane cache of the view's projection
  // The view is not cleared between passes: each line goes over the last one, and clearing stays
  // out of the figure.
  for (auto _ : state) t.Pinta_Linea(0, &v, -1, -1, nullptr, true);
  state.counters["puntos"] = t.Num_Puntos();
}
BENCHMARK(BM_Pinta_Linea)->Unit(benchmark::kMillisecond);

}  // namespace
