// Altitude queries on a 3600 x 3600 grid of 16-bit samples (90 m cells,
// UTM) read from its BIL: bilinear altitudes at plane points, and the
// terrain-clearance look-ahead, a 12 km profile sampled every 240 m between
// two positions. With LURMA_BENCH_GDAL the same cells are also read through
// GDALRasterIO from the same file in the same run, and the counter
// "nuestro/gdal" is our time per query over GDAL's (goal: at most 1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "geodesy/TListaDatums.h"
#include "terrain/Tdem.h"

#ifdef LURMA_BENCH_GDAL
#include <gdal.h>
#endif

#ifndef LURMA_DATUMS
// This fallback is a relative path, so it resolves only when the benchmark runs from the source
// root; a build that defines LURMA_DATUMS is free of that.
#define LURMA_DATUMS "geodesy/data/datumsb.dat"
#endif

namespace {

constexpr int kLado = 3600;
constexpr double kCelda = 90;
// Position of sample (0, 0): x grows with the column and y falls with the row. The header, Puntos
// and Segundos_GDAL all rely on this same origin.
constexpr double kX0 = 300000, kY0 = 4700000;

// The grid's files in the temporary folder, written once.
std::string Fichero_Bil() {
  static const std::string base = [] {
    const auto carpeta = std::filesystem::temp_directory_path() / "lurma-bench-dem";
    std::filesystem::create_directories(carpeta);
    const std::string b = (carpeta / "grande").string();
    std::error_code ec;
    // A missing file gives an error size, which also differs from the expected 25,920,000 bytes,
    // so absent and truncated grids are both rewritten. Content is not compared: after changing
    // the sample formula, delete the folder.
    if (std::filesystem::file_size(b + ".bil", ec) != 2ull * kLado * kLado || !std::filesystem::exists(b + ".hdr")) {
      std::ofstream f(b + ".bil", std::ios::binary);
      std::vector<char> fila(2 * kLado);
      for (int r = 0; r < kLado; ++r) {
        for (int c = 0; c < kLado; ++c) {
          // Values run from 500 to at most 2530, so they fit a signed 16-bit sample and never meet
          // the -9999 of NODATA. Row 0, column 300 gives 500 + 100 + 12 = 612.
          const int v = 500 + (c * 7 + r * 3) % 2000 + ((c ^ r) & 31);
          fila[2 * c] = static_cast<char>(v & 0xFF);
          fila[2 * c + 1] = static_cast<char>(v >> 8);
        }
        f.write(fila.data(), static_cast<std::streamsize>(fila.size()));
      }
      std::ofstream h(b + ".hdr");
      // Without std::fixed the default precision would print 4700000 as 4.7e+06.
      h << std::fixed << "BYTEORDER I\nLAYOUT BIL\nNROWS " << kLado << "\nNCOLS " << kLado << "\nNBANDS 1\nNBITS 16\n"
        << "PIXELTYPE SIGNEDINT\nULXMAP " << kX0 << "\nULYMAP " << kY0 << "\nXDIM " << kCelda << "\nYDIM " << kCelda
        << "\nNODATA -9999\n";
      std::ofstream(b + ".prj") << "Projection UTM\nZone 31\nDatum WGS84\nUnits METERS\n";
    }
    // The streams have closed with their block, so the files are complete before a reader opens
    // them.
    return b;
  }();
  return base + ".bil";
}

Tdem* Rejilla() {
  // Built on first use and shared by both benchmarks. A failed read is remembered too: later calls
  // get the same null, which callers must test.
  static Tdem* d = [] {
    DString error;
    Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
    auto* g = new Tdem;
    std::string hdr = Fichero_Bil();
    hdr.replace(hdr.size() - 3, 3, "hdr");
    if (!g->Lee2(DString(hdr.c_str()), error, true, false, nullptr)) {
      std::fprintf(stderr, "grid not read: %s\n", error.Cadena());
      delete g;
      return static_cast<Tdem*>(nullptr);
    }
    return g;
  }();
  return d;
}

std::vector<vector2D> Puntos() {
  std::mt19937 azar(7);
  // Stopping two cells short of the grid's size keeps the 2 x 2 block around each point inside it:
  // the first row or column is at most 3598, its neighbour 3599.
  std::uniform_real_distribution<double> x(kX0, kX0 + (kLado - 2) * kCelda), y(kY0 - (kLado - 2) * kCelda, kY0);
  std::vector<vector2D> p;
  // 4096 is a power of two because the timed loop wraps its index with the mask 4095; change both
  // together.
  for (int i = 0; i < 4096; ++i) p.emplace_back(x(azar), y(azar));
  return p;
}

#ifdef LURMA_BENCH_GDAL
// Seconds per query of GDAL reading the four cells of each point.
double Segundos_GDAL(const std::vector<vector2D>& puntos, int vueltas) {
  GDALAllRegister();
  GDALDatasetH ds = GDALOpen(Fichero_Bil().c_str(), GA_ReadOnly);
  if (!ds) return 0;
  GDALRasterBandH banda = GDALGetRasterBand(ds, 1);
  int16_t celdas[4];
  double suma = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (int v = 0; v < vueltas; ++v)
    for (const vector2D& p : puntos) {
      // Fractional cell position: x = 300135 gives c = 1.5, so c0 = 1 and the weight fx is 0.5.
      const double c = (p.x - kX0) / kCelda, r = (kY0 - p.y) / kCelda;
      const int c0 = static_cast<int>(c), r0 = static_cast<int>(r);
      // Window and buffer are both 2 x 2, so nothing is resampled; celdas holds the upper row
      // first, then the lower.
      if (GDALRasterIO(banda, GF_Read, c0, r0, 2, 2, celdas, 2, 2, GDT_Int16, 0, 0) != CE_None) continue;
      const double fx = c - c0, fy = r - r0;
      suma += (celdas[0] * (1 - fx) + celdas[1] * fx) * (1 - fy) + (celdas[2] * (1 - fx) + celdas[3] * fx) * fy;
    }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  benchmark::DoNotOptimize(suma);
  GDALClose(ds);
  return s / (static_cast<double>(vueltas) * puntos.size());
}
#endif

void BM_Altura_Plano_Modo0(benchmark::State& estado) {
  Tdem* d = Rejilla();
  if (!d) {
    estado.SkipWithError("the grid could not be read");
    return;
  }
  const std::vector<vector2D> puntos = Puntos();
  // Blending samples of 500 or more cannot give less than 500, so a lower result shows a query
  // that the grid did not answer. Checked before timing.
  for (const vector2D& p : puntos)
    if (d->Altura_Plano(p, 0, -9999) < 500) {
      estado.SkipWithError("a point outside the grid's altitudes");
      return;
    }
  size_t i = 0;
  for (auto _ : estado) {
    benchmark::DoNotOptimize(d->Altura_Plano(puntos[i], 0, -9999));
    i = (i + 1) & 4095;
  }
  estado.SetItemsProcessed(estado.iterations());
#ifdef LURMA_BENCH_GDAL
  // Timed apart from the benchmark loop, with the same 4096 points and 50 passes that GDAL gets,
  // so both figures are means over 204,800 queries.
  const auto t0 = std::chrono::steady_clock::now();
  double suma = 0;
  for (int v = 0; v < 50; ++v)
    for (const vector2D& p : puntos) suma += d->Altura_Plano(p, 0, -9999);
  benchmark::DoNotOptimize(suma);
  const double nuestro = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / (50.0 * 4096);
  const double gdal = Segundos_GDAL(puntos, 50);
  if (gdal > 0) estado.counters["nuestro/gdal"] = nuestro / gdal;
#else
  estado.SetLabel("GDAL comparison skipped: built without libgdal-dev");
#endif
}
BENCHMARK(BM_Altura_Plano_Modo0);

void BM_Perfil_12km_Paso_240m(benchmark::State& estado) {
  Tdem* d = Rejilla();
  if (!d) {
    estado.SkipWithError("the grid could not be read");
    return;
  }
  TPuntoCoord a, b;
  d->Celda_a_Coord(1000, 1000, a);
  d->Celda_a_Coord(1000 + 94, 1000 + 94, b);  // 94 x 90 m x sqrt 2 = 12 km
  size_t muestras = 0;
  for (auto _ : estado) {
    // A new list for each profile, so its construction and release count in the time.
    VectorP<TPuntoCoord> puntos(64, 64, true);
    d->Perfil(a, b, puntos, 240, false);
    muestras += static_cast<size_t>(puntos.Numero());
    benchmark::DoNotOptimize(puntos.Numero());
  }
  estado.counters["muestras"] = static_cast<double>(muestras) / static_cast<double>(estado.iterations());
  estado.SetItemsProcessed(estado.iterations());
}
BENCHMARK(BM_Perfil_12km_Paso_240m);

}  // namespace
