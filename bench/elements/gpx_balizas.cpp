// GPX waypoint files with a symbol each, beside gpsbabel (skipped without
// it): 100,000 waypoints whose symbols go through every display name of the
// symbol table in changing letter case.
// - BM_Lee_Con_Simbolos: reading the file as the program opens it, beside
//   gpsbabel reading it (goal: "gpsbabel_over_ours" at least 3).
// - BM_Lee_Escribe: reading it and writing it back as GPX, beside gpsbabel's
//   conversion of the same file (goal: "gpsbabel_over_ours" at least 3),
//   with the process's resident peak over the read and over the read and the
//   write (goal: "peak_over_read_peak" at most 1.2).
#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../junto_al_programa.h"
#include "../medidas_proceso.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "elements/TBalizas.h"
#include "elements/TGarminIcon.h"
#include "geodesy/TListaDatums.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBalizas = 100000;

struct Datos {
  Datos() {
    DString error;
    datums = Lista_Datums.Lee_Fichero(Junto_Al_Programa("datumsb.dat").c_str(), error) != 0;
    carpeta = fs::temp_directory_path() / "lurma-bench-gpx-balizas";
    fs::create_directories(carpeta);
    entrada = (carpeta / "in.gpx").string();
    std::ofstream f(entrada, std::ios::binary);
    f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
         "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    char b[400];
    for (int i = 0; i < kBalizas; ++i) {
      std::string simbolo = Icono_Garmin(i % Num_Iconos_Garmin())->Nombre_Mostrado;
      if (i % 3 == 1)
        for (char& c : simbolo) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      std::snprintf(b, sizeof b,
                    "<wpt lat=\"%.7f\" lon=\"%.7f\"><ele>%d.0</ele><name>W%06d</name><cmt>Waypoint %d</cmt>"
                    "<sym>%s</sym></wpt>\n",
                    40.0 + 0.00001 * i, 2.0 + 0.00002 * (i % 5000), i % 900, i, i, simbolo.c_str());
      f << b;
    }
    f << "</gpx>\n";
  }
  ~Datos() { fs::remove_all(carpeta); }
  fs::path carpeta;
  std::string entrada;
  bool datums = false;
};

// The shared data; null (the benchmark skipped with the reason) without the
// datum table or gpsbabel.
Datos* D(benchmark::State& estado) {
  static Datos d;
  if (!d.datums) {
    estado.SkipWithError(("no datum table at " + Junto_Al_Programa("datumsb.dat")).c_str());
    return nullptr;
  }
  if (std::system("command -v gpsbabel >/dev/null 2>&1") != 0) {
    estado.SkipWithError("gpsbabel is not installed");
    return nullptr;
  }
  return &d;
}

double Segundos_Desde(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Lee(TBalizas& f, const std::string& ruta) {
  DString error;
  if (!f.Lee(Ruta_De_Plataforma(ruta), error, nullptr) || f.Numero() != kBalizas) std::abort();
}

// Our time and gpsbabel's for the same job on the same file, run in turn.
void Frente_A_Gpsbabel(benchmark::State& estado, const std::string& orden, void (*nuestro)(Datos&)) {
  Datos* d = D(estado);
  if (!d) return;
  double nuestra = 0, suya = 0;
  for (auto _ : estado) {
    auto t0 = std::chrono::steady_clock::now();
    nuestro(*d);
    nuestra += Segundos_Desde(t0);
    t0 = std::chrono::steady_clock::now();
    if (std::system(orden.c_str()) != 0) return estado.SkipWithError("gpsbabel failed");
    suya += Segundos_Desde(t0);
  }
  estado.counters["ours_ms"] = 1e3 * nuestra / static_cast<double>(estado.iterations());
  estado.counters["gpsbabel_ms"] = 1e3 * suya / static_cast<double>(estado.iterations());
  estado.counters["gpsbabel_over_ours"] = suya / nuestra;
}

std::string Carpeta() { return (fs::temp_directory_path() / "lurma-bench-gpx-balizas").string(); }

void BM_Lee_Con_Simbolos(benchmark::State& estado) {
  Frente_A_Gpsbabel(estado, "gpsbabel -i gpx -f '" + Carpeta() + "/in.gpx' -o unicsv -F /dev/null", [](Datos& d) {
    TBalizas f;
    Lee(f, d.entrada);
  });
}
BENCHMARK(BM_Lee_Con_Simbolos)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Lee_Escribe(benchmark::State& estado) {
  const std::string c = Carpeta();
  static double pico_lectura = 0, pico = 0;
  Frente_A_Gpsbabel(estado, "gpsbabel -i gpx -f '" + c + "/in.gpx' -o gpx -F '" + c + "/babel.gpx'", [](Datos& d) {
    TPico medida;
    medida.Empieza();
    TBalizas f;
    Lee(f, d.entrada);
    pico_lectura = medida.Pico();
    DString error;
    if (!f.Guarda_Como(Ruta_De_Plataforma((d.carpeta / "out.gpx").string()), error, nullptr)) std::abort();
    pico = medida.Pico();
  });
  estado.counters["read_peak_MB"] = pico_lectura / 1e6;
  estado.counters["peak_MB"] = pico / 1e6;
  estado.counters["peak_over_read_peak"] = pico_lectura > 0 ? pico / pico_lectura : 0;
}
BENCHMARK(BM_Lee_Escribe)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
