// Polygon fills on a 480 x 640 RGB565 frame: 200 star-shaped polygons of 48
// corners each (map areas as the vector maps draw them), filled by the
// rasteriser and, when libcairo2-dev is installed, by cairo (even-odd, no
// antialiasing, on an RGB16_565 surface) in the same run. Counter
// "cairo_over_ours": cairo's time over ours (goal: at least 1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "graphics/TRasterizadorIG.h"

#ifdef LURMA_BENCH_CAIRO
#include <cairo.h>
#endif

namespace {

// The polygons are made once, then each iteration fills them all and times that with its own
// stopwatch. With cairo built in, the same polygons are filled again in the same iteration and
// timed into a separate sum, so both sides meet the same machine load. The ratio comes from the
// two sums after the loop.
constexpr int kAncho = 480, kAlto = 640, kPoligonos = 200, kEsquinas = 48;

std::vector<std::vector<TPuntoIG>> Poligonos() {
  std::mt19937 g(7);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<std::vector<TPuntoIG>> p(kPoligonos);
  for (auto& q : p) {
    const double cx = u(g) * kAncho, cy = u(g) * kAlto, r = 30 + u(g) * 150;
    for (int i = 0; i < kEsquinas; ++i) {
      // The angle grows evenly while the radius varies between 0.55 r and r, which gives the
      // jagged outline. Centres lie in the frame but r reaches 180, so corners can fall outside
      // it.
      const double a = 2 * M_PI * i / kEsquinas, d = r * (0.55 + 0.45 * u(g));
      q.emplace_back(static_cast<int>(cx + d * std::cos(a)), static_cast<int>(cy + d * std::sin(a)));
    }
  }
  return p;
}

double Segundos(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

void BM_Rellena_Poligonos(benchmark::State& estado) {
  const auto poligonos = Poligonos();
  std::vector<uint16_t> bits(static_cast<size_t>(kAncho) * kAlto);
  TRasterizadorIG r;
  r.Asocia_Bits(kAncho, kAlto, TRasterizadorIG::FORMATO_565, bits.data());
#ifdef LURMA_BENCH_CAIRO
  std::vector<uint16_t> otros(bits.size());
  // Cairo draws straight into otros, which must outlive the surface. The stride is 960 bytes, a
  // multiple of 4 as cairo requires.
  cairo_surface_t* superficie = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(otros.data()), CAIRO_FORMAT_RGB16_565, kAncho, kAlto, kAncho * 2);
  cairo_t* cr = cairo_create(superficie);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
#endif
  double nuestro = 0, suyo = 0;
  uint16_t color = 0;
  for (auto _ : estado) {
    auto t = std::chrono::steady_clock::now();
    for (const auto& q : poligonos) r.Rellena_Poligono(q.data(), static_cast<int>(q.size()), ++color);
    benchmark::ClobberMemory();
    const double s = Segundos(t);
    nuestro += s;
    // Only our fill is reported as the iteration's time; cairo's share stays out of it.
    estado.SetIterationTime(s);
#ifdef LURMA_BENCH_CAIRO
    t = std::chrono::steady_clock::now();
    for (const auto& q : poligonos) {
      ++color;
      cairo_set_source_rgb(cr, (color & 31) / 31.0, 0.5, 0.25);
      // Whole coordinates are pixel corners in cairo, so the half moves each point to a pixel
      // centre.
      cairo_move_to(cr, q[0].x + 0.5, q[0].y + 0.5);
      for (size_t i = 1; i < q.size(); ++i) cairo_line_to(cr, q[i].x + 0.5, q[i].y + 0.5);
      cairo_close_path(cr);
      // Filling also clears the path, so the next polygon starts empty.
      cairo_fill(cr);
    }
    // Flushed before the clock is read, so pending drawing counts as cairo's time.
    cairo_surface_flush(superficie);
    benchmark::ClobberMemory();
    suyo += Segundos(t);
#endif
  }
#ifdef LURMA_BENCH_CAIRO
  cairo_destroy(cr);
  cairo_surface_destroy(superficie);
  estado.counters["cairo_over_ours"] = nuestro > 0 ? suyo / nuestro : 0;
#else
  estado.counters["cairo_over_ours"] = 0;
  estado.SetLabel("peer missing: built without libcairo2-dev, no cairo comparison");
#endif
  estado.SetItemsProcessed(estado.iterations() * kPoligonos);
}
BENCHMARK(BM_Rellena_Poligonos)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
