// RMAP pictures: a 480 x 640 view of an 8192 x 8192 RMAP drawn through the
// picture loader's delegate into a memory device from a warm cache, beside
// one memcpy of the 640 x 480 x 2 frame (ratio as a counter); the same view
// redrawn cold and synchronously; the JPEG cell decode per megapixel.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/maps/raster/memcpy_cuadro.h"
#include "graphics/IDC.h"
#include "maps/raster/motor/Decodifica_Celda_RMAP.h"
#include "maps/raster/motor/TCacheCeldas_GENERAL.h"
#include "maps/raster/motor/TDibIGformat.h"
#include "maps/raster/motor/TParamsZona.h"
#include "platform/windows/draw.h"
#include "tests/graphics/idc_memoria.h"
#include "tests/maps/raster/motor/escritor_rmap.h"

namespace {

// Measures drawing and decoding of tiled pictures. The warm and cold view benchmarks share the
// file that Fichero_Grande writes and the draw call in Dibuja; they differ in the global cell
// cache, filled by one untimed draw in the first and emptied before each draw in the second. The
// JPEG benchmark uses neither: it encodes one cell in memory and decodes it repeatedly.
constexpr int kAncho = 640, kAlto = 480;

// An 8192 x 8192 RMAP of 128-pixel zlib cells (a few distinct records
// shared by all cells, so the file stays small), written once.
const std::string& Fichero_Grande() {
  // The file is written on the first call, which both callers make outside their timed stretch;
  // later calls return the stored path.
  static const std::string ruta = [] {
    rmap::Fichero f;
    f.ancho = f.alto = 8192;
    // Seven levels, each half the side of the one before: 8192 pixels in 64 x 64 cells down to 128
    // pixels in a single cell.
    for (int32_t i = 0; i < 7; ++i) {
      rmap::Capa c;
      c.ancho = c.alto = 8192 >> i;
      c.columnas = c.filas = std::max(1, 64 >> i);
      for (int32_t k = 0; k < c.columnas * c.filas; ++k) {
        // Only the first eight cells of a level get data of their own; the finest level has 4096
        // cells, the other 4088 being added as empty records.
        if (k < 8) {
          rmap::Bytes filas(256 * 128);
          // The step k + 3 and the offset i vary the bytes by cell and level: at level 0, cell 0
          // starts 0, 3, 6 and cell 1 starts 0, 4, 8.
          for (size_t j = 0; j < filas.size(); ++j) filas[j] = static_cast<uint8_t>(j * (k + 3) + i);
          c.celdas.push_back(rmap::Celda_Zlib(2, 128, 128, filas));
        } else {
          c.celdas.emplace_back();
        }
      }
      f.capas.push_back(c);
    }
    const std::string r = (std::filesystem::temp_directory_path() / "lurma-bench-8192.rmap").string();
    rmap::Guarda(r, rmap::Escribe(f));
    return r;
  }();
  return ruta;
}

bool Dibuja(TDibIGformat& pic, IDC& idc) {
  // Source and target have the same size, so nothing is scaled. At full resolution the area
  // crosses cell columns 23 to 28 and rows 23 to 27, 30 cells in all.
  TRectIG origen(3000, 3000, 3000 + kAncho, 3000 + kAlto);
  TParamsZona p;
  p.idc = &idc;
  p.multithread = false;
  return pic.Pinta_Zona(origen, TRectIG(0, 0, kAncho, kAlto), p) != 0;
}

void BM_RMAP_Vista_Caliente(benchmark::State& estado) {
  TDibIGformat pic;
  DString error;
  if (!pic.Lee_Fichero(DString(Fichero_Grande().c_str()), error)) {
    estado.SkipWithError(error.Cadena());
    return;
  }
  IDCMemoria idc(kAncho, kAlto);
  Dibuja(pic, idc);  // every cell loaded
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : estado) benchmark::DoNotOptimize(Dibuja(pic, idc));
  const double nanos =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / estado.iterations();
  const double memcpy_ns = Nanos_Memcpy(kAncho * kAlto * 2);
  estado.counters["memcpy_ns"] = memcpy_ns;
  estado.counters["ratio_vs_memcpy"] = nanos / memcpy_ns;
}
BENCHMARK(BM_RMAP_Vista_Caliente)->Unit(benchmark::kMicrosecond);

void BM_RMAP_Vista_Fria(benchmark::State& estado) {
  IDCMemoria idc(kAncho, kAlto);
  for (auto _ : estado) {
    estado.PauseTiming();
    Cache_Celdas_General().Reinicia();
    TDibIGformat pic;
    DString error;
    pic.Lee_Fichero(DString(Fichero_Grande().c_str()), error);
    estado.ResumeTiming();
    benchmark::DoNotOptimize(Dibuja(pic, idc));
    estado.PauseTiming();
    // Releases the picture while the clock is stopped, because its destructor runs at the end of
    // the loop body, after timing resumes.
    pic.Libera();
    estado.ResumeTiming();
  }
}
BENCHMARK(BM_RMAP_Vista_Fria)->Unit(benchmark::kMillisecond);

void BM_Celda_JPEG_Por_Megapixel(benchmark::State& estado) {
  const int32_t w = 256, h = 256;
  rmap::Bytes rgb(static_cast<size_t>(w * h * 3));
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>((i * 31) ^ (i >> 9));
  const rmap::Bytes jpeg = rmap::JPEG(w, h, rgb);
  for (auto _ : estado) {
    // A new picture each time, so the figure includes setting up and freeing the destination as
    // well as decoding.
    TDibIGformat dib;
    benchmark::DoNotOptimize(Decodifica_Celda_JPEG(jpeg.data(), jpeg.size(), w, h, true, dib));
  }
  const double megapixeles = w * h / 1e6;
  estado.counters["megapixels_per_s"] =
      benchmark::Counter(megapixeles * static_cast<double>(estado.iterations()), benchmark::Counter::kIsRate);
  estado.counters["ms_per_megapixel"] = benchmark::Counter(
      megapixeles * static_cast<double>(estado.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Celda_JPEG_Por_Megapixel)->Unit(benchmark::kMicrosecond);

}  // namespace
