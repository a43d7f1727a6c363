// The file chooser filling its list from a folder of 10,000 files (listing,
// sizes, dates and list items), beside a bare listing of the same folder.
// Counter "ratio": the fill's time over the listing's (goal: at most 3).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/ficheros/Nombres_Fichero.h"
#include "platform/dialogs/views.h"
#include "platform/files/dir.h"
#include "shell/dialogos/Explorador_Ficheros.h"

namespace {

struct Carpeta {
  Carpeta() {
    std::string plantilla = (std::filesystem::temp_directory_path() / "lurma-bench-XXXXXX").string();
    ruta = mkdtemp(plantilla.data());
    const char* extensiones[] = {"trk", "igc", "imp", "wpt", "txt"};
    for (int i = 0; i < 10000; ++i) {
      std::ofstream f(ruta + "/f" + std::to_string(i) + "." + extensiones[i % 5]);
      f << i;
    }
    for (int i = 0; i < 20; ++i) std::filesystem::create_directory(ruta + "/d" + std::to_string(i));
  }
  ~Carpeta() { std::filesystem::remove_all(ruta); }
  std::string ruta;
};

const Carpeta& Fixture() {
  static Carpeta c;
  return c;
}

// The shortest of a few runs of f.
double Segundos(const std::function<void()>& f) {
  double mejor = 1e30;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    mejor = std::min(mejor, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return mejor;
}

void BM_FileChooserFill(benchmark::State& state) {
  const Carpeta& c = Fixture();
  const DString carpeta = Ruta_De_Plataforma(c.ruta);
  VectorP<TFileItems> entradas(100, 100, true);
  plat::ListView vista;
  auto llena = [&] {
    Lista_Entradas(carpeta, DString("*.*"), entradas);
    Llena_Vista(vista, entradas);
    benchmark::DoNotOptimize(vista.count());
  };
  auto lista = [&] { benchmark::DoNotOptimize(plat::list_directory(c.ruta + "/*.*").size()); };
  for (auto _ : state) llena();
  const double ours = Segundos(llena), bare = Segundos(lista);
  state.counters["ratio"] = ours / bare;
  state.counters["items"] = vista.count();
}
BENCHMARK(BM_FileChooserFill)->Unit(benchmark::kMillisecond);

void BM_ListDirectory(benchmark::State& state) {
  const Carpeta& c = Fixture();
  for (auto _ : state) benchmark::DoNotOptimize(plat::list_directory(c.ruta + "/*.*").size());
}
BENCHMARK(BM_ListDirectory)->Unit(benchmark::kMillisecond);

}  // namespace
