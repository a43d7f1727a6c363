// The tiled raster engine: a screen-sized zone drawn from a warm cell cache
// against a plain copy of the same frame, an eviction pass over 10 000
// cells, and the cache's memory while new zones keep coming.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/maps/raster/memcpy_cuadro.h"
#include "graphics/IDC.h"
#include "maps/raster/motor/TCacheCeldas_GENERAL.h"
#include "maps/raster/motor/TCapaRaster_BASE.h"
#include "maps/raster/motor/TVisorLurmaGPSFormat_Cache.h"
#include "platform/windows/draw.h"
#include "tests/graphics/idc_memoria.h"

namespace {

constexpr int kAncho = 640, kAlto = 480;

// A source that fills every zone with one colour per 64-pixel block.
class FuenteBanco : public TVisorGrandesBitmaps {
 public:
  FuenteBanco(int32_t ancho, int32_t alto) {
    ancho_ = ancho;
    alto_ = alto;
    formato_color_ = 565;
  }
  void Cierra() override {}
  bool Abre(const DString&, DString&, bool) override { return true; }
  int Retorna_Bits_Pixel() override { return 16; }
  bool Lee_Zona(const TRectIG& origen, const TRectIG& destino, TParamsZona& params) override {
    if (!params.dib) return false;
    if (params.dib->Esta_Vacio()) params.dib->Crea(destino.right, -destino.bottom, 16);
    params.dib->Rellena(TColorIG((origen.left / 64 * 16) & 0xFF, (origen.top / 64 * 16) & 0xFF, 128));
    params.resultado = 1;
    return true;
  }
};

std::unique_ptr<TVisorLurmaGPSFormat_Cache> Visor(TCacheCeldas_GENERAL& cache, int32_t ancho, int32_t alto,
                                                  int32_t celda = 64) {
  auto visor = std::make_unique<TVisorLurmaGPSFormat_Cache>(std::make_unique<FuenteBanco>(ancho, alto), celda, celda,
                                                            false, 0.0, false, false, false, 0, &cache);
  DString error;
  visor->Abre("banco.rmap", error, true);
  return visor;
}

void BM_Zona_Cache_Caliente(benchmark::State& estado) {
  TCacheCeldas_GENERAL cache;
  auto visor = Visor(cache, 8000, -6000);
  IDCMemoria idc(kAncho, kAlto);
  const TRectIG origen(1000, 1000, 1000 + kAncho, 1000 + kAlto), destino(0, 0, kAncho, kAlto);
  {
    TParamsZona p;
    p.idc = &idc;
    visor->Lee_Zona(origen, destino, p);  // every cell loaded
  }
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : estado) {
    TParamsZona p;
    p.idc = &idc;
    benchmark::DoNotOptimize(visor->Lee_Zona(origen, destino, p));
  }
  const double nanos =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / estado.iterations();
  const double memcpy_ns = Nanos_Memcpy(kAncho * kAlto * 2);
  estado.counters["memcpy_ns"] = memcpy_ns;
  estado.counters["ratio_vs_memcpy"] = nanos / memcpy_ns;
}
BENCHMARK(BM_Zona_Cache_Caliente)->Unit(benchmark::kMicrosecond);

void BM_Pasada_Desalojo_10000(benchmark::State& estado) {
  TCacheCeldas_GENERAL cache;
  // 8 x 8 cells of 128 bytes: 10 000 of them stay under the limit.
  auto visor = Visor(cache, 8000, -8000, 8);
  TCapaRaster_BASE* capa = visor->Capa(0);
  for (int32_t i = 0; i < 10000; ++i) {
    TParamsZona p;
    TBlockerCelda g;
    cache.Busca_o_Crea(capa, i / 1000, i % 1000, p, g);
  }
  for (auto _ : estado) cache.Descarga_Antiguo();
  estado.counters["cells"] = cache.Num_Celdas();
  estado.counters["bytes"] = static_cast<double>(cache.Tamanyo_Total());
}
BENCHMARK(BM_Pasada_Desalojo_10000)->Unit(benchmark::kMicrosecond);

void BM_Memoria_Zonas_Nuevas(benchmark::State& estado) {
  TCacheCeldas_GENERAL cache;
  auto visor = Visor(cache, 60000, -60000);
  IDCMemoria idc(kAncho, kAlto);
  int64_t maximo = 0;
  int32_t i = 0;
  for (auto _ : estado) {
    // A zone nobody drew before: 80 new cells of 8 KiB.
    const int32_t x = (i * kAncho) % 59000, y = (i * kAncho) / 59000 * kAlto % 59000;
    ++i;
    TParamsZona p;
    p.idc = &idc;
    visor->Lee_Zona(TRectIG(x, y, x + kAncho, y + kAlto), TRectIG(0, 0, kAncho, kAlto), p);
    maximo = std::max(maximo, cache.Tamanyo_Total());
  }
  // Mapa/Maximum_MegaRAM_Cache_Maps_v25 at its default of 3 MiB.
  estado.counters["limit_MiB"] = 3.0;
  estado.counters["max_MiB"] = static_cast<double>(maximo) / 1048576.0;
}
BENCHMARK(BM_Memoria_Zonas_Nuevas)->Unit(benchmark::kMicrosecond);

}  // namespace
