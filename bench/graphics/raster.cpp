// Software rasteriser throughput on a 480 x 640 RGB565 frame, against a
// memcpy of one such frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "base/geometria/TMatriz3.h"
#include "graphics/TRasterizadorIG.h"

namespace {

// Four of the five benchmarks draw through a rasteriser bound to a frame buffer; the fifth copies
// a plain vector as the yardstick. Shapes, tile and matrices are built before the timed loop, from
// fixed seeds or index formulas, so each iteration repeats the same drawing. ClobberMemory closes
// each iteration so the compiler can't drop the pixel writes.
constexpr int kAncho = 480, kAlto = 640;

struct Marco {
  // Declared before r, so the buffer exists when the constructor binds it and is destroyed after
  // the rasteriser. It holds 307,200 pixels, or 614,400 bytes.
  std::vector<uint16_t> bits = std::vector<uint16_t>(static_cast<size_t>(kAncho) * kAlto);
  TRasterizadorIG r;
  Marco() { r.Asocia_Bits(kAncho, kAlto, TRasterizadorIG::FORMATO_565, bits.data()); }
};

void BM_Memcpy_Marco(benchmark::State& estado) {
  std::vector<uint16_t> origen(static_cast<size_t>(kAncho) * kAlto, 0x1234), destino(origen.size());
  for (auto _ : estado) {
    std::memcpy(destino.data(), origen.data(), origen.size() * sizeof(uint16_t));
    benchmark::DoNotOptimize(destino.data());
    benchmark::ClobberMemory();
  }
}

void BM_Rellena_Rect_Marco(benchmark::State& estado) {
  Marco m;
  uint16_t color = 0;
  for (auto _ : estado) {
    m.r.Rellena_Rect(TRectIG(0, 0, kAncho, kAlto), ++color);
    benchmark::DoNotOptimize(m.bits.data());
    benchmark::ClobberMemory();
  }
}

void BM_10000_Lineas_Finas(benchmark::State& estado) {
  Marco m;
  std::mt19937 g(1);
  // End points may fall up to 50 pixels outside the frame, so lines that cross its edges are part
  // of the load.
  std::uniform_int_distribution<int> x(-50, kAncho + 50), y(-50, kAlto + 50);
  std::vector<TPuntoIG> p(20000);
  for (auto& q : p) q = TPuntoIG(x(g), y(g));
  m.r.Pon_Color_Lapiz(TColorIG(200, 30, 30));
  for (auto _ : estado) {
    // Points are used in pairs, so 20,000 points give 10,000 unconnected lines.
    for (size_t i = 0; i < p.size(); i += 2) m.r.Linea(p[i], p[i + 1]);
    benchmark::ClobberMemory();
  }
}

void BM_1000_Polilineas_Anchas(benchmark::State& estado) {
  Marco m;
  std::mt19937 g(2);
  std::uniform_int_distribution<int> x(0, kAncho), y(0, kAlto), paso(-40, 40), ancho(3, 14);
  constexpr int kPuntos = 8;
  std::vector<TPuntoIG> p(1000 * kPuntos);
  std::vector<int> anchos(1000);
  for (int i = 0; i < 1000; ++i) {
    TPuntoIG q(x(g), y(g));
    for (int k = 0; k < kPuntos; ++k) {
      // Polyline i owns the slots from i * 8 to i * 8 + 7; the drawing loop relies on this layout.
      p[i * kPuntos + k] = q;
      q = TPuntoIG(q.x + paso(g), q.y + paso(g));
    }
    anchos[i] = ancho(g);
  }
  m.r.Pon_Color_Lapiz(TColorIG(30, 30, 200));
  for (auto _ : estado) {
    for (int i = 0; i < 1000; ++i) {
      m.r.Pon_Ancho_Lapiz(anchos[i]);
      m.r.Pon_Estilo_Lapiz(0);
      m.r.Polilinea(&p[i * kPuntos], kPuntos, false);
    }
    benchmark::ClobberMemory();
  }
}

void BM_100_Blits_Girados(benchmark::State& estado) {
  Marco m;
  std::vector<uint16_t> teja(256 * 256);
  // The cast keeps 16 middle bits of the product, so neighbouring pixels differ: i = 1 gives 7100.
  for (size_t i = 0; i < teja.size(); ++i) teja[i] = static_cast<uint16_t>(i * 2654435761u >> 9);
  TRasterizadorIG fuente;
  fuente.Asocia_Bits(256, 256, TRasterizadorIG::FORMATO_565, teja.data());
  std::vector<TMatriz3> matrices(100);
  for (int i = 0; i < 100; ++i) {
    TMatriz3 giro, escala, traslacion;
    giro.Rotacion(i * 0.07);
    // Scales run from 0.8 to 1.7.
    escala.Escala(0.8 + (i % 10) * 0.1);
    traslacion.Traslacion(vector2D(40 + (i * 37) % 300, 40 + (i * 53) % 500));
    matrices[i] = traslacion * escala * giro;
  }
  for (auto _ : estado) {
    for (const TMatriz3& mt : matrices)
      m.r.Pinta_Dib_Transformado(TRectIG(), TRectIG(0, 0, 256, 256), fuente, mt, nullptr);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_Memcpy_Marco);
BENCHMARK(BM_Rellena_Rect_Marco);
BENCHMARK(BM_10000_Lineas_Finas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_1000_Polilineas_Anchas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_100_Blits_Girados)->Unit(benchmark::kMillisecond);
