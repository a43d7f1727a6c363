// Opening big files grows with their size: the program's own waypoint file
// (.wpt), a GPX file of waypoints, a route file (.rte) and an OziExplorer
// track (.plt), each at 1x, 10x and 100x records (1,000 to 100,000), read
// through the element's Lee as the program opens them. Each size also reads
// the 1x file in the same run: the counter "tiempo/tiempo_1x" is the time
// over the 1x time (goal: at most 150 at 100x, that is linear growth).
// - BM_GPX_Balizas_Gpsbabel: 100,000 GPX waypoints read beside gpsbabel
//   reading the same file (goal: "gpsbabel/nuestro" at least 2).
// The files are written once per run into a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "../entorno_bench.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "elements/TBalizas.h"
#include "geodesy/TListaDatums.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

#ifndef LURMA_DATUMS
// Relative, so it is resolved against the working directory, and it applies only when the build
// does not define the path itself.
#define LURMA_DATUMS "geodesy/data/datumsb.dat"
#endif

namespace {

namespace fs = std::filesystem;

constexpr int kBase = 1000;

// The folder and the datum table are set up in one static initialiser, so whichever benchmark runs
// first prepares both, and later calls only return the same object.
EntornoBench& Entorno() {
  static EntornoBench* e = [] {
    auto* p = new EntornoBench("escala");
    DString error;
    Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
    return p;
  }();
  return *e;
}

// Latitude rises with every record and does not wrap, so no two records share a position although
// the longitude starts again every 5,000 records. Record 99,999 lies at latitude 40.99999 and
// longitude 2.09998.
double Lat(int i) { return 40.0 + 0.00001 * i; }
double Lon(int i) { return 2.0 + 0.00002 * (i % 5000); }

std::string Texto_WPT(int n) {
  std::string t = "G  WGS 84\r\nU  1\r\n";
  char b[200];
  for (int i = 0; i < n; ++i) {
    // The literal is split after each \xBA because a hex escape takes every hex digit that
    // follows: joined to the E of the longitude it would be read as \xBAE, which does not fit in a
    // char.
    std::snprintf(b, sizeof b, "W  W%06d A %.7f\xBA" "N %.7f\xBA" "E 27-MAR-62 00:00:00 %d.0 Waypoint %d\r\n", i,
                  Lat(i), Lon(i), i % 900, i);
    t += b;
  }
  return t;
}

std::string Texto_GPX(int n) {
  std::string t =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
      "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
  char b[300];
  for (int i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b,
                  "<wpt lat=\"%.7f\" lon=\"%.7f\"><ele>%d.0</ele><name>W%06d</name><desc>Waypoint %d</desc>"
                  "<sym>Flag</sym></wpt>\n",
                  Lat(i), Lon(i), i % 900, i, i);
    t += b;
  }
  return t + "</gpx>\n";
}

// Needs the R line ahead of the W lines: these have the same layout as in Texto_WPT, and here they
// are the points of that route.
std::string Texto_RTE(int n) {
  std::string t = "G  WGS 84\r\nU  1\r\nR  16711680,Ruta,2,1\r\n";
  char b[200];
  for (int i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "W  R%06d A %.7f\xBA" "N %.7f\xBA" "E 27-MAR-62 00:00:00 %d.0 Point %d\r\n", i, Lat(i),
                  Lon(i), i % 900, i);
    t += b;
  }
  return t;
}

// Six header lines come before the first point, so a change to the header must keep that number.
std::string Texto_PLT(int n) {
  std::string t =
      "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n"
      "0,2,255,Track,0,0,2,8421376\r\n0\r\n";
  char b[200];
  for (int i = 0; i < n; ++i) {
    // The third field is 1 on every 50th point, the first included, which breaks the track into
    // stretches: 100,000 points give 2,000 of them. The date is in days, so i / 86400.0 moves it
    // one second per point; seven decimals resolve about 0.009 s, enough to keep the seconds
    // apart.
    std::snprintf(b, sizeof b, "%.6f,%.6f,%d,%.1f,%.7f,,\r\n", Lat(i), Lon(i), i % 50 == 0 ? 1 : 0,
                  100.0 + i % 900, 46373.5 + i / 86400.0);
    t += b;
  }
  return t;
}

struct Formato {
  const char* extension;
  std::string (*texto)(int);
  // Opens the file as the program does; the records read.
  int (*lee)(const DString&);
};

// The error text is dropped: a failed or partial read shows up as a count below the expected one,
// which the callers check. The object is local, so the time to destroy it is part of what they
// measure.
int Lee_Balizas(const DString& ruta) {
  TBalizas f;
  DString error;
  f.Lee(ruta, error, nullptr);
  return f.Numero();
}

int Lee_Ruta(const DString& ruta) {
  TRuta r;
  DString error;
  r.Lee(ruta, error, nullptr);
  return r.Numero();
}

int Lee_Track(const DString& ruta) {
  TVolGPS t;
  DString error;
  t.Lee(ruta, error, nullptr);
  return t.Num_Puntos();
}

const Formato kWPT{"wpt", Texto_WPT, Lee_Balizas};
// Shares its reader with kWPT and passes it no format, so only the file itself tells the two
// apart.
const Formato kGPX{"gpx", Texto_GPX, Lee_Balizas};
const Formato kRTE{"rte", Texto_RTE, Lee_Ruta};
const Formato kPLT{"plt", Texto_PLT, Lee_Track};

// The file of n records, written at its first use.
std::string Fichero(const Formato& f, int n) {
  // Keyed by file name, such as "f1000.wpt", so equal sizes of different formats do not collide.
  static std::map<std::string, std::string> hechos;
  const std::string nombre = "f" + std::to_string(n) + "." + f.extension;
  auto it = hechos.find(nombre);
  if (it != hechos.end()) return it->second;
  const std::string ruta = Entorno().Carpeta() + "/" + nombre;
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // anyone reads it. Binary mode keeps the \r\n line ends as generated.
  std::ofstream(ruta, std::ios::binary) << f.texto(n);
  hechos[nombre] = ruta;
  return ruta;
}

double Segundos(const std::function<void()>& paso) {
  const auto t0 = std::chrono::steady_clock::now();
  paso();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Escala(benchmark::State& state, const Formato& f) {
  if (!Entorno().Valido()) return state.SkipWithError("no temporary folder");
  const int n = kBase * static_cast<int>(state.range(0));
  // Both files are written here, before the loop, so generating them does not count in either
  // time.
  const DString ruta = Ruta_De_Plataforma(Fichero(f, n));
  const DString base = Ruta_De_Plataforma(Fichero(f, kBase));
  double nuestro = 0, uno = 0;
  int leidos = 0;
  for (auto _ : state) {
    const double t = Segundos([&] { leidos = f.lee(ruta); });
    state.SetIterationTime(t);
    nuestro += t;
    // Runs after the iteration's time has been set, so the 1x read stays out of the reported time
    // and only feeds the ratio.
    uno += Segundos([&] {
      if (f.lee(base) != kBase) std::abort();
    });
  }
  if (leidos != n) return state.SkipWithError("not every record was read");
  state.counters["registros"] = leidos;
  // Both sums cover the same number of iterations, so they divide directly: 2 ms at 1x and 240 ms
  // at 100x give 120, within the goal.
  state.counters["tiempo/tiempo_1x"] = nuestro / uno;
}

void BM_Escala_WPT(benchmark::State& state) { Escala(state, kWPT); }
void BM_Escala_GPX(benchmark::State& state) { Escala(state, kGPX); }
void BM_Escala_RTE(benchmark::State& state) { Escala(state, kRTE); }
void BM_Escala_PLT(benchmark::State& state) { Escala(state, kPLT); }
BENCHMARK(BM_Escala_WPT)->Arg(1)->Arg(10)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Escala_GPX)->Arg(1)->Arg(10)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Escala_RTE)->Arg(1)->Arg(10)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Escala_PLT)->Arg(1)->Arg(10)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GPX_Balizas_Gpsbabel(benchmark::State& state) {
  if (!Entorno().Valido()) return state.SkipWithError("no temporary folder");
  if (std::system("command -v gpsbabel >/dev/null 2>&1") != 0)
    return state.SkipWithError("peer missing: gpsbabel is not installed, no comparison");
  const int n = 100 * kBase;
  const std::string fichero = Fichero(kGPX, n);
  const DString ruta = Ruta_De_Plataforma(fichero);
  // The CSV goes to /dev/null, so no disk write is counted, but starting the process and
  // formatting the output are.
  const std::string par = "gpsbabel -i gpx -f '" + fichero + "' -o unicsv -F /dev/null";
  double nuestro = 0, suyo = 0;
  for (auto _ : state) {
    const double t = Segundos([&] {
      if (kGPX.lee(ruta) != n) std::abort();
    });
    state.SetIterationTime(t);
    nuestro += t;
    bool bien = true;
    // The exit status is kept in a variable and checked outside the timed step.
    suyo += Segundos([&] { bien = std::system(par.c_str()) == 0; });
    if (!bien) return state.SkipWithError("gpsbabel could not read the file");
  }
  // Above 1 means our reading is the faster: 0.4 s against 0.1 s gives 4.
  state.counters["gpsbabel/nuestro"] = suyo / nuestro;
}
BENCHMARK(BM_GPX_Balizas_Gpsbabel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
