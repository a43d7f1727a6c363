// Set files and opening by extension.
// - Lee_Perfil of a set of 10,000 entries (2,500 tracks, DEMs, maps and
//   waypoint files) beside a bare count of the same file's lines, read the
//   same way; counter ours_over_count.
// - Abre_Fichero of basecamp.gpx (every element joins a fresh document)
//   beside "gpsbabel -i gpx -f basecamp.gpx -o gpx -F /dev/null" started in
//   the same run (skipped without gpsbabel or the fixture); counter
//   ours_over_gpsbabel (goal at most 1).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/documento/Arranque_Documento.h"
#include "app/documento/TCjtoFicheros.h"
#include "app/documento/TDatos_LurmaGPS.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "base/ajustes/TConfig.h"
#include "geodesy/TListaDatums.h"
#include "graphics/IDC_LurmaGPS.h"
#include "platform/files/registry_store.h"

// Both benchmarks time our code and a yardstick one after the other in the same iteration, each
// with its own steady_clock readings, so a change in the machine's load tends to touch both sides
// of the ratio. The library's own time column covers the whole loop body, both sides together, so
// the counters are the figures to compare. The first benchmark reads a set file generated once per
// process; the second opens a GPX fixture through a windowless viewer and document.
extern char** environ;

namespace {

using Reloj = std::chrono::steady_clock;

std::string Carpeta() {
  static const std::string carpeta = [] {
    // mkdtemp overwrites the six X in place, hence the writable data() of a local string; the
    // static keeps one folder for the whole process.
    std::string plantilla = (std::filesystem::temp_directory_path() / "lurma-bench-XXXXXX").string();
    return std::string(mkdtemp(plantilla.data()));
  }();
  return carpeta;
}

// The library may call a benchmark function several times while it settles the iteration count, so
// an existing file is reused. Each pass adds four entries, 2,500 x 4 = 10,000; i = 137 gives
// folder37\file137.
std::string Conjunto_Grande() {
  const std::string ruta = Carpeta() + "/grande.cjt";
  if (std::filesystem::exists(ruta)) return ruta;
  TCjtoFicheros c;
  for (int i = 0; i < 2500; ++i) {
    const std::string n = "\\home\\user\\lurma-data\\folder" + std::to_string(i % 50) + "\\file" + std::to_string(i);
    c.Vuelos.Anyade(new TStringNomFitx((n + ".trk").c_str()));
    c.Relieves.Anyade(new TStringNomFitx((n + ".hdr").c_str()));
    c.Mapas.Anyade(new TFitxPerfil((n + ".imp").c_str()));
    c.Balizas.Anyade(new TStringNomFitx((n + ".wpt").c_str()));
  }
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // its path is returned.
  std::ofstream(ruta, std::ios::binary) << Texto_Perfil(c);
  return ruta;
}

// The bare work: the file read whole and its line ends counted.
size_t Cuenta_Lineas(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  const std::string datos((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  size_t n = 0;
  for (char c : datos) n += c == '\n';
  return n;
}

void BM_Lee_Perfil_Frente_Lineas(benchmark::State& estado) {
  const std::string ruta = Conjunto_Grande();
  // Only the leading slash is turned: "/tmp/x" becomes "\tmp/x".
  const DString sistema = ("\\" + ruta.substr(1)).c_str();
  double nuestro = 0, cuenta = 0;
  for (auto _ : estado) {
    auto t0 = Reloj::now();
    // Built inside the timed span but destroyed at the end of the loop body, after t2, so freeing
    // the entries counts for neither side.
    TCjtoFicheros c;
    DString error;
    if (!Lee_Perfil(c, sistema, error)) return estado.SkipWithError(error.Cadena());
    benchmark::DoNotOptimize(c.Vuelos.Numero());
    auto t1 = Reloj::now();
    benchmark::DoNotOptimize(Cuenta_Lineas(ruta));
    auto t2 = Reloj::now();
    nuestro += std::chrono::duration<double>(t1 - t0).count();
    cuenta += std::chrono::duration<double>(t2 - t1).count();
  }
  estado.counters["ours_ms"] = 1000 * nuestro / estado.iterations();
  estado.counters["count_ms"] = 1000 * cuenta / estado.iterations();
  estado.counters["ours_over_count"] = nuestro / cuenta;
}
BENCHMARK(BM_Lee_Perfil_Frente_Lineas)->Unit(benchmark::kMillisecond);

class Documento : public TDatos_LurmaGPS {
 public:
  void Ajusta_Vista(int, int) override {}
  void Repinta() override {}
  void Repinta_2() override {}
  // Answers at once, so a message raised while opening can't halt the run.
  int Muestra_Mensaje(const char*, const char*, uint32_t, uint32_t) override { return 1; }
};

class Visor : public TVisor_LurmaGPS_Comun {
 public:
  explicit Visor(IDC_LurmaGPS* v) : TVisor_LurmaGPS_Comun(v) {}
  bool Cierra_Elemento(TElementoGPS*) override { return true; }
  void Refresca_Ventana() override {}
  void Pinta_Vista(IDC*) override {}
};

// Runs gpsbabel on the file without a shell; its wall time, or -1.
double Tiempo_Gpsbabel(const std::string& gpx) {
  // The arguments go straight to the program, so the path needs no quoting; the null pointer ends
  // the list.
  const char* argv[] = {"gpsbabel", "-i", "gpx", "-f", gpx.c_str(), "-o", "gpx", "-F", "/dev/null", nullptr};
  const auto t0 = Reloj::now();
  pid_t pid;
  if (posix_spawnp(&pid, "gpsbabel", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
  int estado = 0;
  // A started process is not enough: a death by signal or a non-zero exit code also gives -1.
  if (waitpid(pid, &estado, 0) < 0 || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0) return -1;
  return std::chrono::duration<double>(Reloj::now() - t0).count();
}

void BM_Abre_GPX_Frente_Gpsbabel(benchmark::State& estado) {
  const std::string gpx = LURMA_SHARED_FIXTURES "/gpsbabel/basecamp.gpx";
  if (!std::filesystem::exists(gpx)) return estado.SkipWithError("no basecamp.gpx fixture");
  if (Tiempo_Gpsbabel(gpx) < 0) return estado.SkipWithError("gpsbabel not installed or failed");
  DString error;
  if (!Lista_Datums.Lee_Fichero(LURMA_DATUMS, error)) return estado.SkipWithError("no datum table");
  plat::MemoryRegistryStore registro;
  plat::ScopedRegistry ambito(registro);
  TConfig config;
  // Undone after the loop, which has no early return; one added there would have to call
  // Quita_Piezas_Documento too.
  Instala_Piezas_Documento();
  IDC_LurmaGPS vista;
  vista.rect_fijo = TRectIG(0, 0, 240, 320);
  vista.matriz_base[1][1] = -1;
  const DString ruta = ("\\" + gpx.substr(1)).c_str();
  double nuestro = 0, otro = 0;
  int elementos = 0;
  for (auto _ : estado) {
    {
      // Document and viewer are made before t0 and destroyed at the end of this block, before
      // gpsbabel starts, so neither time includes that. The viewer, declared later, goes first,
      // while its document still exists.
      auto documento = std::make_unique<Documento>();
      Visor visor(&vista);
      visor.Datos = documento.get();
      const auto t0 = Reloj::now();
      visor.Abre_Fichero(ruta, true);
      nuestro += std::chrono::duration<double>(Reloj::now() - t0).count();
      // Overwritten on each pass, not summed; zero after the last one means the opening produced
      // nothing, and the timings are rejected.
      elementos = documento->Vuelos.Tracks.Numero() + documento->Rutas.Rutas.Numero() +
                  documento->Ficheros_Balizas.Ficheros.Numero();
    }
    otro += Tiempo_Gpsbabel(gpx);
  }
  Quita_Piezas_Documento();
  if (elementos == 0) return estado.SkipWithError("nothing was opened");
  estado.counters["elements"] = elementos;
  estado.counters["ours_ms"] = 1000 * nuestro / estado.iterations();
  estado.counters["gpsbabel_ms"] = 1000 * otro / estado.iterations();
  estado.counters["ours_over_gpsbabel"] = nuestro / otro;
}
BENCHMARK(BM_Abre_GPX_Frente_Gpsbabel)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
