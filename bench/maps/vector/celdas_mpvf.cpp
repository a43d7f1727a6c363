// Fast vector map cells: reading and decoding a compressed version-23 cell
// of 1000 objects (object and point bit streams, compressed names) through
// the map, beside zlib's uncompress of the same block alone in the same
// iterations. "ratio_vs_inflate" is our time over the inflate's (goal: at
// most 3); a cache hit costs the lookup and the pin.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/ficheros/Nombres_Fichero.h"
#include "bench/maps/vector/entorno_mpvf.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "maps/vector/Lectura_MPVF.h"
#include "maps/vector/TCacheCeldasVect.h"
#include "maps/vector/TMapaVectorialFast.h"
#include "tests/support/Escribe_Capas.h"
#include "tests/support/Escribe_MPVF.h"

namespace {

constexpr int kObjetos = 1000;

struct Banco {
  TCapasPolilineas capas;
  std::string contenido;  // the big cell's content
  std::string comprimido;
  TMapaVectorialFast mapa;
  bool abierto = false;
  std::string error;

  Banco() {
    std::string carpeta;
    if (!Prepara_Entorno_MPVF("lurma-bench-mpvf", carpeta, error)) return;
    DString e;
    Llena_Capas_Planas(capas);
    TCeldaEscrita grande = Celda_Grande(kObjetos);
    contenido = Escribe_Contenido_Celda(grande, 13, 12);
    comprimido = Comprime(contenido);
    TMapaEscrito m;
    m.version = 23;
    m.capas = &capas;
    TNivelEscrito n;
    n.columnas = 2;
    n.celdas = {grande, Celda_Muestra(13, true)};
    m.niveles = {n};
    const std::string ruta = carpeta + "/banco.mpvf";
    const std::string bytes = Escribe_MPVF(m);
    std::ofstream(ruta, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    abierto = mapa.Abre(Ruta_De_Plataforma(ruta), e, nullptr, false) != 0;
    if (!abierto) error = std::string("open: ") + (e.Cadena() ? e.Cadena() : "");
  }
};

Banco& El_Banco() {
  static Banco banco;
  return banco;
}

void BM_Celda_v23_1000_Objetos(benchmark::State& estado) {
  Banco& b = El_Banco();
  if (!b.abierto) {
    estado.SkipWithError(b.error.c_str());
    return;
  }
  TCapaVectorialFast& nivel = *b.mapa.Niveles.Puntero(0);
  TDibVect dib;
  std::vector<uint8_t> salida(b.contenido.size());
  // Each iteration reads the cell, then inflates its block alone, so that
  // the ratio holds whatever the machine's load does meanwhile.
  double nuestro = 0, inflate = 0;
  for (auto _ : estado) {
    const auto t0 = std::chrono::steady_clock::now();
    const bool leida = b.mapa.Lee_Celda(b.mapa.Fichero, nivel, 0, 0, dib);
    benchmark::DoNotOptimize(dib.objetos.data());
    const auto t1 = std::chrono::steady_clock::now();
    uLongf tamanyo = salida.size();
    uncompress(salida.data(), &tamanyo, reinterpret_cast<const Bytef*>(b.comprimido.data()), b.comprimido.size());
    benchmark::DoNotOptimize(salida.data());
    benchmark::ClobberMemory();
    const auto t2 = std::chrono::steady_clock::now();
    if (!leida) {
      estado.SkipWithError("cell not read");
      return;
    }
    nuestro += std::chrono::duration<double, std::nano>(t1 - t0).count();
    inflate += std::chrono::duration<double, std::nano>(t2 - t1).count();
    estado.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double n = static_cast<double>(estado.iterations());
  estado.counters["objects"] = static_cast<double>(dib.objetos.size());
  estado.counters["points"] = dib.num_puntos;
  estado.counters["inflate_ns"] = n > 0 ? inflate / n : 0;
  estado.counters["ratio_vs_inflate"] = inflate > 0 ? nuestro / inflate : 0;
}
BENCHMARK(BM_Celda_v23_1000_Objetos)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same content decoded from memory, without the file and the inflate.
void BM_Decodifica_Contenido(benchmark::State& estado) {
  Banco& b = El_Banco();
  TParamsCeldaMPVF params;
  params.variante = 13;
  params.capas = &b.capas;
  TDibVect dib;
  for (auto _ : estado) {
    dib.Decodifica(b.contenido.data(), b.contenido.size(), params);
    benchmark::DoNotOptimize(dib.objetos.data());
  }
  estado.counters["content_bytes"] = static_cast<double>(b.contenido.size());
}
BENCHMARK(BM_Decodifica_Contenido)->Unit(benchmark::kMicrosecond);

void BM_Cache_Acierto(benchmark::State& estado) {
  Banco& b = El_Banco();
  if (!b.abierto) {
    estado.SkipWithError(b.error.c_str());
    return;
  }
  TCapaVectorialFast* nivel = b.mapa.Niveles.Puntero(0);
  {
    TBlockerCelda g;
    Cache_Celdas_Vect.Busca_o_Carga(b.mapa.Fichero, nivel, 0, 1, g);
  }
  for (auto _ : estado) {
    TBlockerCelda g;
    benchmark::DoNotOptimize(Cache_Celdas_Vect.Busca_o_Carga(b.mapa.Fichero, nivel, 0, 1, g));
  }
}
BENCHMARK(BM_Cache_Acierto);

}  // namespace
