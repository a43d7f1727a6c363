// IGC track files on 200,000 points: reading (with the plain statistics
// pass), reading and writing GPX, writing with the security record; beside
// gpsbabel converting the same file to GPX, spawned by this program.
// - BM_Registrador_*: a recorder's file of 86,000 fixes (no line of ours,
//   so no point count to size the storage by), our reading beside gpsbabel
//   reading it (to CSV, dropped), and our reading and GPX writing beside
//   gpsbabel converting it to GPX, in the same run. Counter
//   "gpsbabel/nuestro" (goals: at least 3 for the reading, at least 5 for
//   reading and writing).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "base/ficheros/TFicheroJVQ.h"
#include "geodesy/TListaDatums.h"
#include "platform/files/secret_store.h"
#include "tracks/TCampoPuntVol.h"
#include "tracks/TVolGPS.h"

#ifndef LURMA_DATUMS
#define LURMA_DATUMS "geodesy/data/datumsb.dat"
#endif

namespace {

constexpr int kPuntos = 200000;
constexpr int kFijosRegistrador = 86000;

struct Entorno {
  plat::MemorySecretStore secretos;
  std::string carpeta, igc, gpx, registrador;
  Entorno() {
    DString error;
    Lista_Datums.Lee_Fichero(DATUMS_PATH(), error);
    plat::install_secrets(&secretos);
    secretos.write("Tracks/IGC_Security_Key", "00112233445566778899AABBCCDDEEFF0102");
    char plantilla[] = "/tmp/bench_igc_XXXXXX";
    carpeta = mkdtemp(plantilla);
    igc = carpeta + "/vuelo.igc";
    gpx = carpeta + "/vuelo.gpx";
    TVolGPS t;
    Anyade_Columna(t.Campos_Extra, 10, 4);
    Anyade_Columna(t.Campos_Extra, 3, 3);
    for (int i = 0; i < kPuntos; ++i) {
      auto* p = new TPuntVol();
      p->Hora = TTempsUTC(TTemps(2025, 7, 23, 8, 0, 0));
      p->Hora += i;
      p->Posicion = TPuntoCoord(-0.9 + 1e-5 * (i % 5000), 41.6 + 1e-5 * (i / 50), 500 + i % 700);
      p->Altitud_GPS = 500.0f + i % 700;
      p->Altitud_Presion = 480.0f + i % 700;
      p->Velocidad = 10.0f + i % 7;
      p->Velocidad_Vertical = 0.1f * (i % 31) - 1.5f;
      p->Pon_Letra_Validez('A');
      t.Anyade_Punto(p);
    }
    t.Ruta = igc.c_str();
    t.Guarda_Fichero_IGC(error, 1);
    // The recorder's file: the first 86,000 fixes with the headers, without
    // our own L lines and the security record.
    registrador = carpeta + "/registrador.igc";
    std::ifstream entrada(igc, std::ios::binary);
    std::ofstream salida(registrador, std::ios::binary);
    std::string linea;
    int fijos = 0;
    while (std::getline(entrada, linea)) {
      if (linea.empty() || linea[0] == 'L' || linea[0] == 'G') continue;
      if (linea[0] == 'B' && ++fijos > kFijosRegistrador) continue;
      salida << linea << '\n';
    }
  }
  static const char* DATUMS_PATH() { return LURMA_DATUMS; }
  ~Entorno() {
    std::remove(igc.c_str());
    std::remove(gpx.c_str());
    std::remove(registrador.c_str());
    rmdir(carpeta.c_str());
  }
};

Entorno& E() {
  static Entorno e;
  return e;
}

void Lee(TVolGPS& t) {
  DString error;
  t.Abre_IGC(E().igc.c_str(), error, nullptr, 0);
}

void Escribe_GPX(TVolGPS& t, const std::string& ruta) {
  DString error;
  t.Guarda_GPX_KML(DString(ruta.c_str()), error);
}

void BM_Lee_IGC(benchmark::State& state) {
  E();
  for (auto _ : state) {
    TVolGPS t;
    Lee(t);
    benchmark::DoNotOptimize(t.Puntos.Numero());
  }
  state.counters["points"] = kPuntos;
}
BENCHMARK(BM_Lee_IGC)->Unit(benchmark::kMillisecond);

// Our reading and GPX writing, and gpsbabel's on the same file in the same run.
void BM_Lee_IGC_Escribe_GPX(benchmark::State& state) {
  const std::string ruta = E().carpeta + "/nuestro.gpx";
  for (auto _ : state) {
    TVolGPS t;
    Lee(t);
    Escribe_GPX(t, ruta);
  }
  std::remove(ruta.c_str());
  if (std::system("gpsbabel -V >/dev/null 2>&1") != 0) {
    state.SetLabel("gpsbabel absent");
    return;
  }
  const std::string orden = "gpsbabel -i igc -f " + E().igc + " -o gpx -F " + E().gpx;
  const auto a = std::chrono::steady_clock::now();
  const int r = std::system(orden.c_str());
  const double babel = std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
  if (r != 0) state.SetLabel("gpsbabel failed");
  state.counters["gpsbabel_s"] = babel;
  // Seconds per iteration of ours, for the ratio.
  const auto b = std::chrono::steady_clock::now();
  {
    TVolGPS t;
    Lee(t);
    Escribe_GPX(t, ruta);
  }
  const double propio = std::chrono::duration<double>(std::chrono::steady_clock::now() - b).count();
  std::remove(ruta.c_str());
  state.counters["ours_s"] = propio;
  state.counters["speed_over_gpsbabel"] = babel / propio;
}
BENCHMARK(BM_Lee_IGC_Escribe_GPX)->Unit(benchmark::kMillisecond)->Iterations(3);

double Segundos_Orden(const std::string& orden) {
  const auto a = std::chrono::steady_clock::now();
  if (std::system(orden.c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

// Ours (reading, and writing GPX when `gpx`) beside gpsbabel's whole run.
void Registrador(benchmark::State& state, bool gpx) {
  if (std::system("gpsbabel -V >/dev/null 2>&1") != 0)
    return state.SkipWithError("peer missing: gpsbabel is not installed, no comparison");
  const std::string ruta = E().carpeta + "/registrador_nuestro.gpx";
  const std::string orden = "gpsbabel -i igc -f " + E().registrador +
                            (gpx ? " -o gpx -F " + E().gpx : std::string(" -o unicsv -F /dev/null"));
  double nuestro = 0, suyo = 0;
  int puntos = 0;
  for (auto _ : state) {
    const auto a = std::chrono::steady_clock::now();
    {
      TVolGPS t;
      DString error;
      t.Abre_IGC(E().registrador.c_str(), error, nullptr, 0);
      if (gpx) Escribe_GPX(t, ruta);
      puntos = t.Puntos.Numero();
    }
    const double propio = std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
    state.SetIterationTime(propio);
    nuestro += propio;
    const double babel = Segundos_Orden(orden);
    if (babel < 0) return state.SkipWithError("gpsbabel failed");
    suyo += babel;
  }
  std::remove(ruta.c_str());
  if (puntos != kFijosRegistrador) return state.SkipWithError("not every fix was read");
  state.counters["points"] = puntos;
  state.counters["gpsbabel/nuestro"] = suyo / nuestro;
}

void BM_Registrador_Lee(benchmark::State& state) { Registrador(state, false); }
BENCHMARK(BM_Registrador_Lee)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
void BM_Registrador_Lee_Escribe_GPX(benchmark::State& state) { Registrador(state, true); }
BENCHMARK(BM_Registrador_Lee_Escribe_GPX)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_Escribe_IGC_Firma(benchmark::State& state) {
  TVolGPS t;
  Lee(t);
  const std::string ruta = E().carpeta + "/escrito.igc";
  t.Ruta = ruta.c_str();
  for (auto _ : state) {
    DString error;
    t.Texto_IGC_Fuente.Vacia();
    benchmark::DoNotOptimize(t.Guarda_Fichero_IGC(error, 1));
  }
  std::remove(ruta.c_str());
}
BENCHMARK(BM_Escribe_IGC_Firma)->Unit(benchmark::kMillisecond);

}  // namespace
