// Reading layer sets: a layer style file of 5000 layer lines on three
// levels (200 layers, 4 sub-layers each, 5 below each of those) and the same
// set in its binary form, each beside a bare count of the style file's lines
// through the same file class in the same run. "ratio" is our time over the
// count's (goal: at most 5); "ratio_raw" the same over a plain read of the
// file with a count of its line feeds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "maps/vector/TCapasPolilineas.h"
#include "tests/support/Escribe_Capas.h"

namespace {

std::string Linea(int id, const std::string& nombre) {
  return "L=" + std::to_string(id) + "," + nombre +
         ",0x0000FF,0x00FFFF,1,50.5,0.5,1,2,4.25,0.5,,6,3,1.5,7,1,11,1,00FF00FF0F0F0F0F,1\n";
}

struct Ficheros {
  Ficheros() {
    carpeta = std::filesystem::temp_directory_path() / "lurma-bench-capas";
    std::filesystem::create_directories(carpeta);
    std::string texto = "<Style>\nLanguages=en,es\n</Style>\n";
    int lineas = 0;
    for (int a = 0; a < 200; ++a) {
      texto += Linea(3000 + a, "Road " + std::to_string(a) + "|Calle");
      ++lineas;
      texto += "<Layers>\n";
      for (int b = 0; b < 4; ++b) {
        texto += Linea(10000 + a * 10 + b, "Lane|Carril");
        ++lineas;
        texto += "<Layers>\n";
        for (int c = 0; c < 5; ++c, ++lineas) texto += Linea(20000 + c, "Mark");
        texto += "</Layers>\n";
      }
      texto += "</Layers>\n";
    }
    if (lineas != 5000) std::abort();
    llay = Ruta_De_Plataforma((carpeta / "capas.llay").string());
    bin = Ruta_De_Plataforma((carpeta / "capas.bin").string());
    std::ofstream((carpeta / "capas.llay").string(), std::ios::binary) << texto;

    TCapasPolilineas capas;
    TFicheroJVQ f;
    if (!f.Abre(llay, FJVQ_LECTURA | FJVQ_TEXTO) || !capas.Lee_Texto(f, DString(), 0)) std::abort();
    f.Cierra();
    TFicheroJVQ g;
    if (!g.Abre(bin, FJVQ_ESCRITURA | FJVQ_BINARIO)) std::abort();
    Escribe_Capas_Binario(g, capas, 17);
    g.Cierra();
  }
  ~Ficheros() { std::filesystem::remove_all(carpeta); }

  std::filesystem::path carpeta;
  DString llay, bin;
};

Ficheros& Datos() {
  static Ficheros datos;
  return datos;
}

// The lines of the style file through the file class's line reader.
int Cuenta_Lineas(const DString& ruta) {
  TFicheroJVQ f;
  if (!f.Abre(ruta, FJVQ_LECTURA | FJVQ_TEXTO)) std::abort();
  DString linea;
  int n = 0;
  for (;;) {
    f.get_linea_texto(linea);
    if (linea.Es_Vacia() && f.Fin_Fichero()) break;
    ++n;
  }
  return n;
}

// The line feeds of the file, read whole.
int Cuenta_Saltos(const std::filesystem::path& ruta) {
  std::FILE* f = std::fopen(ruta.string().c_str(), "rb");
  if (!f) std::abort();
  static char bloque[1 << 16];
  int n = 0;
  size_t leidos;
  while ((leidos = std::fread(bloque, 1, sizeof bloque, f)) > 0)
    for (const char* p = bloque; (p = static_cast<const char*>(std::memchr(p, '\n', bloque + leidos - p))); ++p) ++n;
  std::fclose(f);
  return n;
}

int Lee_Texto(const DString& ruta) {
  TFicheroJVQ f;
  TCapasPolilineas capas;
  if (!f.Abre(ruta, FJVQ_LECTURA | FJVQ_TEXTO) || !capas.Lee_Texto(f, DString(), 1)) std::abort();
  return capas.Numero();
}

int Lee_Binario(const DString& ruta) {
  TFicheroJVQ f;
  TCapasPolilineas capas;
  DString error;
  if (!f.Abre(ruta, FJVQ_LECTURA | FJVQ_BINARIO) || !capas.Lee_Binario(f, error, DString(), 1)) std::abort();
  return capas.Numero();
}

template <class Lector>
void Frente_A_Cuenta(benchmark::State& estado, Lector lector, const DString& ruta) {
  Ficheros& d = Datos();
  double nuestro = 0, cuenta = 0, crudo = 0;
  for (auto _ : estado) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(lector(ruta));
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Cuenta_Lineas(d.llay));
    auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Cuenta_Saltos(d.carpeta / "capas.llay"));
    auto t3 = std::chrono::steady_clock::now();
    nuestro += std::chrono::duration<double>(t1 - t0).count();
    cuenta += std::chrono::duration<double>(t2 - t1).count();
    crudo += std::chrono::duration<double>(t3 - t2).count();
  }
  estado.counters["ratio"] = cuenta > 0 ? nuestro / cuenta : 0;
  estado.counters["ratio_raw"] = crudo > 0 ? nuestro / crudo : 0;
  estado.counters["ms"] = estado.iterations() ? 1000 * nuestro / static_cast<double>(estado.iterations()) : 0;
}

void BM_Lee_Texto(benchmark::State& estado) { Frente_A_Cuenta(estado, Lee_Texto, Datos().llay); }
BENCHMARK(BM_Lee_Texto)->Unit(benchmark::kMillisecond);

void BM_Lee_Binario(benchmark::State& estado) { Frente_A_Cuenta(estado, Lee_Binario, Datos().bin); }
BENCHMARK(BM_Lee_Binario)->Unit(benchmark::kMillisecond);

}  // namespace
