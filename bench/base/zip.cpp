// Zip archives opened as the program opens them: the fixtures' damaged
// archive (770 bytes) and the symbol set (3 KB), each walked entry by entry
// and listed (what the reading of a symbol set or a packet does), beside a
// bare read of the same file's bytes in the same run. Counters: "ms" per
// archive (goal: any archive under 1 MB opens or fails in under 10 ms),
// "apertura/lectura", and "extraccion_ms", every entry then extracted to a
// file (each written file synced to disk).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../junto_al_programa.h"
#include "base/comprimidos/Extrae_De_Zip.h"
#include "base/core/Vector.h"
#include "base/ficheros/Nombres_Fichero.h"

namespace {

namespace fs = std::filesystem;

void Recibe(void* contexto, const DString&, const DString&, int32_t tamanyo, const unsigned char*) {
  *static_cast<int64_t*>(contexto) += tamanyo;
}

// Walks and lists the archive; the entries listed.
int Abre(const DString& archivo, Vector<DString>& nombres) {
  int64_t bytes = 0;
  Recorre_Zip(archivo, &bytes, Recibe);
  Lista_Zip(archivo, nombres);
  return nombres.Numero();
}

// Extracts every listed entry into `carpeta`.
void Extrae(const DString& archivo, const Vector<DString>& nombres, const std::string& carpeta) {
  for (int i = 0; i < nombres.Numero(); ++i) {
    if (!nombres.Existe(i)) continue;
    DString destino;
    Une_Directorio(destino, Ruta_De_Plataforma(carpeta), Nombre_Fichero(nombres[i]));
    Extrae_De_Zip(archivo, nombres[i], destino, i == 0);
  }
}

void Archivo(benchmark::State& state, const char* nombre) {
  const std::string ruta = Junto_Al_Programa(nombre);
  if (!fs::exists(ruta)) return state.SkipWithError(("no archive at " + ruta).c_str());
  std::string carpeta = (fs::temp_directory_path() / "lurma-zip-XXXXXX").string();
  if (!mkdtemp(carpeta.data())) return state.SkipWithError("no temporary folder");
  const DString archivo = Ruta_De_Plataforma(ruta);
  double nuestro = 0, bruto = 0, extraccion = 0;
  for (auto _ : state) {
    Vector<DString> nombres(20, 20, true);
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Abre(archivo, nombres));
    const auto t1 = std::chrono::steady_clock::now();
    Extrae(archivo, nombres, carpeta);
    extraccion += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
    const auto t2 = std::chrono::steady_clock::now();
    std::ifstream f(ruta, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), {});
    benchmark::DoNotOptimize(bytes.data());
    const auto t3 = std::chrono::steady_clock::now();
    nuestro += std::chrono::duration<double>(t1 - t0).count();
    bruto += std::chrono::duration<double>(t3 - t2).count();
  }
  std::error_code ec;
  fs::remove_all(carpeta, ec);
  state.counters["ms"] = 1000 * nuestro / static_cast<double>(state.iterations());
  state.counters["apertura/lectura"] = nuestro / bruto;
  state.counters["extraccion_ms"] = 1000 * extraccion / static_cast<double>(state.iterations());
}

void BM_Zip_Danyado(benchmark::State& state) { Archivo(state, "danyado.zip"); }
void BM_Zip_Simbolos(benchmark::State& state) { Archivo(state, "simbolos.zip"); }
BENCHMARK(BM_Zip_Danyado)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zip_Simbolos)->Unit(benchmark::kMillisecond);

}  // namespace
