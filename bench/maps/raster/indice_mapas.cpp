// The map index at start-up and at lookups, over 2,000 IMP files in 20
// folders.
// - BM_Refresco_Sin_Cambios: a refresh where nothing changed (the file is
//   read, every folder listed, every file found unchanged by its date),
//   beside a bare walk of the same tree (listing and a stat of each file) in
//   the same run. Counter "refresco/recorrido" (goal: at most 2).
// - BM_Busca_Mejor_Mapa: the best map at a point over the 2,000 entries
//   (goal: under 1 ms).
// - BM_Primera_Exploracion/N: the first scan of a folder of N maps (an empty
//   index: every file read and inserted), with the first scan of the 2,000
//   tree in the same run. Counters "segundos", "crecimiento" (this scan's time
//   over the 2,000 scan's) and "por_mapa/por_mapa_2000" (the same per map:
//   1 means linear). Goals: 2,000 maps under 1 s; 20,000 within 20 times the
//   time of 2,000 ("por_mapa/por_mapa_2000" at most 2 at 20,000).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "maps/raster/catalogo/TIndiceMapas.h"
#include "platform/files/dir.h"
#include "platform/files/paths.h"

namespace {

constexpr int kMapas = 2000, kCarpetas = 20;

std::string Texto_IMP(int i) {
  // Maps of 0.1 degrees side, spread over a 4 x 5 degree area.
  const double lon = 1.0 + 0.2 * (i % 20), lat = 40.0 + 0.05 * (i / 20);
  char b[800];
  std::snprintf(b, sizeof b,
                "LurmaGPS MAP File\n<Header>\nProjection=1,Lat/Long,\nCoordinates=1\nDatum=WGS 84\n</Header>\n"
                "<Map>\nBitmap=m%d.jpg\nBitmapWidth=400\nBitmapHeight=300\n</Map>\n<Calibration>\n"
                "P0=0,0,A,%.8f,%.8f\nP1=399,0,A,%.8f,%.8f\nP2=399,299,A,%.8f,%.8f\nP3=0,299,A,%.8f,%.8f\n"
                "</Calibration>\n",
                i, lon, lat + 0.1, lon + 0.1, lat + 0.1, lon + 0.1, lat, lon, lat);
  return b;
}

struct Arbol {
  std::string carpeta;
  TIndiceMapas indice;
  bool listo = false;
};

Arbol& El_Arbol() {
  static Arbol a;
  if (a.listo) return a;
  std::string c = (std::filesystem::temp_directory_path() / "lurma-indice-XXXXXX").string();
  if (!mkdtemp(c.data())) return a;
  a.carpeta = c;
  for (int i = 0; i < kMapas; ++i) {
    const std::string sub = c + "/mapas/d" + std::to_string(i % kCarpetas);
    std::filesystem::create_directories(sub);
    std::ofstream(sub + "/m" + std::to_string(i) + ".imp") << Texto_IMP(i);
  }
  DString error;
  // The program's English texts, as in the program: the projections are
  // named by them (without them each name asked for logs a missing text).
  const std::string programa = c + "/programa";
  std::filesystem::create_directories(programa);
  std::error_code ec;
  std::filesystem::copy_file(LURMA_IDIOMA_DEF, programa + "/idioma.def", ec);
  plat::set_program_folder(programa);
  if (!IdiomaDefGPS_Global.Inicializa(0, error)) std::fprintf(stderr, "language: %s\n", error.Cadena());
  Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
  Lista_Proyecciones.Carga();
  Pon_Indice_Datum_Configurado(0);
  a.indice.Ruta_Indice = Ruta_De_Plataforma(c + "/indexmap.dat");
  bool cambiado = false;
  a.indice.Explora_Carpeta(Ruta_De_Plataforma(c + "/mapas"), cambiado, nullptr);
  a.indice.Guarda_Fichero_Indice();
  a.listo = a.indice.Num_Mapas() == kMapas;
  return a;
}

// The refresh without settings: the file read, the folder scanned, the
// unseen purged (what Actualiza_Indice does for one configured folder).
void Refresco(Arbol& a) {
  a.indice.Abre_Fichero_Indice();
  bool cambiado = false;
  a.indice.Explora_Carpeta(Ruta_De_Plataforma(a.carpeta + "/mapas"), cambiado, nullptr);
  if (cambiado || a.indice.Num_Mapas() != kMapas) std::abort();
}

int Recorre(const std::string& carpeta) {
  int n = 0;
  for (const plat::DirEntry& e : plat::list_directory(carpeta + "/*.*")) {
    const std::string ruta = carpeta + "/" + e.name;
    if (e.is_directory) {
      n += Recorre(ruta);
      continue;
    }
    struct stat st;
    n += ::stat(ruta.c_str(), &st) == 0;
  }
  return n;
}

void BM_Refresco_Sin_Cambios(benchmark::State& state) {
  Arbol& a = El_Arbol();
  if (!a.listo) {
    state.SkipWithError("no tree");
    return;
  }
  double nuestro = 0, bruto = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Refresco(a);
    nuestro += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    t0 = std::chrono::steady_clock::now();
    if (Recorre(a.carpeta + "/mapas") != kMapas) std::abort();
    bruto += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["refresco/recorrido"] = nuestro / bruto;
  state.counters["recorrido_ms"] = 1000 * bruto / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Refresco_Sin_Cambios)->Unit(benchmark::kMillisecond);

// A tree of n maps in n/100 folders (at least one), made once per size.
const std::string& Arbol_De(int n) {
  // The trees are removed when the program ends.
  static struct Hechos : std::map<int, std::string> {
    ~Hechos() {
      std::error_code ec;
      for (auto& [k, c] : *this)
        if (!c.empty()) std::filesystem::remove_all(c, ec);
    }
  } hechos;
  const bool nuevo = hechos.try_emplace(n).second;
  std::string& sitio = hechos[n];
  if (!nuevo) return sitio;
  std::string c = (std::filesystem::temp_directory_path() / "lurma-primera-XXXXXX").string();
  if (!mkdtemp(c.data())) return sitio;
  const int carpetas = std::max(1, n / 100);
  for (int i = 0; i < n; ++i) {
    const std::string sub = c + "/d" + std::to_string(i % carpetas);
    std::filesystem::create_directories(sub);
    std::ofstream(sub + "/m" + std::to_string(i) + ".imp") << Texto_IMP(i);
  }
  sitio = c;
  return sitio;
}

double Primera_Exploracion(const std::string& carpeta, int n) {
  TIndiceMapas indice;
  const auto t0 = std::chrono::steady_clock::now();
  bool cambiado = false;
  indice.Explora_Carpeta(Ruta_De_Plataforma(carpeta), cambiado, nullptr);
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (indice.Num_Mapas() != n) std::abort();
  return t;
}

void BM_Primera_Exploracion(benchmark::State& state) {
  if (!El_Arbol().listo) {
    state.SkipWithError("no tree");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  const std::string& carpeta = Arbol_De(n);
  const std::string& referencia = Arbol_De(2000);
  if (carpeta.empty() || referencia.empty()) {
    state.SkipWithError("no tree");
    return;
  }
  double nuestro = 0, base = 0;
  for (auto _ : state) {
    const double t = Primera_Exploracion(carpeta, n);
    state.SetIterationTime(t);
    nuestro += t;
    base += n == 2000 ? t : Primera_Exploracion(referencia, 2000);
  }
  const double k = static_cast<double>(state.iterations());
  state.counters["segundos"] = nuestro / k;
  state.counters["crecimiento"] = nuestro / base;
  state.counters["por_mapa/por_mapa_2000"] = (nuestro / n) / (base / 2000);
}
BENCHMARK(BM_Primera_Exploracion)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_Busca_Mejor_Mapa(benchmark::State& state) {
  Arbol& a = El_Arbol();
  if (!a.listo) {
    state.SkipWithError("no tree");
    return;
  }
  const TPuntoCoord p(2.05, 41.02);
  for (auto _ : state) {
    const int i = a.indice.Busca_Mejor_Mapa(p, 0.01, static_cast<int>(state.range(0)), 3);
    benchmark::DoNotOptimize(i);
  }
}
BENCHMARK(BM_Busca_Mejor_Mapa)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
namespace {

// The two halves of the refresh apart: reading the file, scanning the tree.
void BM_Abre_Fichero_Indice(benchmark::State& state) {
  Arbol& a = El_Arbol();
  for (auto _ : state) a.indice.Abre_Fichero_Indice();
}
BENCHMARK(BM_Abre_Fichero_Indice)->Unit(benchmark::kMillisecond);

void BM_Explora_Sin_Cambios(benchmark::State& state) {
  Arbol& a = El_Arbol();
  for (auto _ : state) {
    bool cambiado = false;
    a.indice.Explora_Carpeta(Ruta_De_Plataforma(a.carpeta + "/mapas"), cambiado, nullptr);
  }
}
BENCHMARK(BM_Explora_Sin_Cambios)->Unit(benchmark::kMillisecond);

}  // namespace
