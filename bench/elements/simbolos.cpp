// Symbol lookups: cached pictures of the icon library by path, beside a
// std::unordered_map of the same names, and the waypoint-symbol table by
// name and by number.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/ficheros/Nombres_Fichero.h"
#include "elements/TBibliotecaSimbolos.h"
#include "elements/TGarminIcon.h"

namespace {

// Times symbol lookups by keys known to exist: icon pictures by path, and the waypoint-symbol
// table by name and by number. Pictures writes kNombres files, requests each once from one library
// and puts the same path texts in a map. The first call of Datos builds it, outside the timed
// loops, and three benchmarks share it. The two table benchmarks do without it and gather their
// keys from the table itself before timing.
constexpr int kNombres = 100;
constexpr int kBusquedas = 10000;

// A 2x2 24-bit picture.
std::string Bmp() {
  const unsigned char b[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0,
                             0,   0,   1,  0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0,
                             0,   0,   0,  0, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  // The length is passed because the picture contains zero bytes; a string built from the pointer
  // alone would end at the first of them.
  return std::string(reinterpret_cast<const char*>(b), sizeof(b));
}

// kNombres pictures in a temporary folder, cached by one library.
struct Pictures {
  Pictures() {
    carpeta = std::filesystem::temp_directory_path() / "lurma-bench-simbolos";
    std::filesystem::create_directories(carpeta);
    for (int i = 0; i < kNombres; ++i) {
      const std::string nativa = (carpeta / ("simbolo" + std::to_string(i) + ".bmp")).string();
      std::ofstream(nativa, std::ios::binary) << Bmp();
      rutas.push_back(Ruta_De_Plataforma(nativa));
      claves.push_back(rutas.back().Cadena());
      mapa.emplace(claves.back(), i);
      // Must follow the write above, since this first request has to find the file. Doing it here
      // keeps disk loading out of the timed lookups.
      Busca_o_Carga_Icono(biblioteca, rutas.back());
    }
  }
  ~Pictures() { std::filesystem::remove_all(carpeta); }

  std::filesystem::path carpeta;
  TBibliotecaSimbolos biblioteca;
  std::vector<DString> rutas;
  std::vector<std::string> claves;
  std::unordered_map<std::string, int> mapa;
};

Pictures& Datos() {
  // Lives until the program exits, so the files stay on disk through all the benchmarks and the
  // destructor removes them at the end.
  static Pictures datos;
  return datos;
}

void BM_BuscaOCargaIcono(benchmark::State& estado) {
  Pictures& d = Datos();
  for (auto _ : estado)
    for (int i = 0; i < kBusquedas; ++i)
      benchmark::DoNotOptimize(Busca_o_Carga_Icono(d.biblioteca, d.rutas[static_cast<size_t>(i % kNombres)]));
  estado.SetItemsProcessed(estado.iterations() * kBusquedas);
}
BENCHMARK(BM_BuscaOCargaIcono);

// Both loops in one run; "ratio" is the library's time over the map's (goal: below 5).
void BM_BuscaOCargaIcono_Frente_A_Mapa(benchmark::State& estado) {
  Pictures& d = Datos();
  double biblioteca = 0, mapa = 0;
  for (auto _ : estado) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kBusquedas; ++i)
      benchmark::DoNotOptimize(Busca_o_Carga_Icono(d.biblioteca, d.rutas[static_cast<size_t>(i % kNombres)]));
    auto t1 = std::chrono::steady_clock::now();
    // The key string is built inside the timed loop, so the map's time includes copying the text
    // as well as hashing and comparing it.
    for (int i = 0; i < kBusquedas; ++i)
      benchmark::DoNotOptimize(d.mapa.find(std::string(d.rutas[static_cast<size_t>(i % kNombres)].Cadena())));
    auto t2 = std::chrono::steady_clock::now();
    biblioteca += std::chrono::duration<double>(t1 - t0).count();
    mapa += std::chrono::duration<double>(t2 - t1).count();
  }
  // With 3 ms for the library and 1 ms for the map the ratio is 3; a map time of zero reports 0
  // instead of dividing.
  estado.counters["ratio"] = mapa > 0 ? biblioteca / mapa : 0;
}
BENCHMARK(BM_BuscaOCargaIcono_Frente_A_Mapa);

// The peer: the same paths (std::string keys built from the same texts).
void BM_UnorderedMap(benchmark::State& estado) {
  Pictures& d = Datos();
  for (auto _ : estado)
    for (int i = 0; i < kBusquedas; ++i)
      benchmark::DoNotOptimize(d.mapa.find(std::string(d.rutas[static_cast<size_t>(i % kNombres)].Cadena())));
  estado.SetItemsProcessed(estado.iterations() * kBusquedas);
}
BENCHMARK(BM_UnorderedMap);

void BM_TablaPorNombre(benchmark::State& estado) {
  std::vector<const char*> nombres;
  for (int32_t i = 0; i < Num_Iconos_Garmin(); ++i) nombres.push_back(Icono_Garmin(i)->Nombre);
  for (auto _ : estado)
    for (const char* n : nombres) benchmark::DoNotOptimize(Numero_Icono_Garmin(n));
  // Counts one item per name, so the reported rate is lookups per second and not passes over the
  // table.
  estado.SetItemsProcessed(estado.iterations() * static_cast<int64_t>(nombres.size()));
}
BENCHMARK(BM_TablaPorNombre);

void BM_TablaPorNumero(benchmark::State& estado) {
  std::vector<int32_t> numeros;
  for (int32_t i = 0; i < Num_Iconos_Garmin(); ++i) numeros.push_back(Icono_Garmin(i)->Numero_Garmin);
  for (auto _ : estado)
    for (int32_t n : numeros) benchmark::DoNotOptimize(Nombre_Icono_Garmin(n));
  estado.SetItemsProcessed(estado.iterations() * static_cast<int64_t>(numeros.size()));
}
BENCHMARK(BM_TablaPorNumero);

}  // namespace
