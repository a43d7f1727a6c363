// Reading a calibrated map from a .MAP file and converting 10,000 pixels to
// coordinates (a 100 x 100 grid over the picture), per iteration. With
// LURMA_BENCH_GDAL the same file is opened by GDAL in the same run and the
// same pixels go through its generic image-projection transformer; the
// counter "nuestro/gdal" is our time over GDAL's (goal: at most 1).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/ficheros/Nombres_Fichero.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "geodesy/TPuntoCoord.h"
#include "maps/raster/mapa/TMapa.h"

#ifdef LURMA_BENCH_GDAL
#include <gdal.h>
#include <gdal_alg.h>
#endif

namespace {

// A temporary copy of the map and a generated picture are set up once and shared by the
// benchmarks. Each measured round opens the map afresh and converts the same pixel grid, adding
// the results to a sum that keeps the work from being optimised away. An untimed trial round comes
// first and skips the benchmark if it fails. The comparison with GDAL runs after the timed loop,
// so it doesn't affect the reported time.
constexpr int kAncho = 400, kAlto = 300, kLado = 100;

// An 8-bit grey BMP, as the .MAP file names it.
void Escribe_BMP(const std::string& ruta) {
  // BMP rows are padded to a multiple of 4 bytes: 400 stays 400, while 402 would become 404. The
  // pixels start after 14 + 40 + 1024 = 1078 bytes, the last term being 256 palette entries of 4
  // bytes.
  const uint32_t fila = (kAncho + 3) & ~3u, datos = fila * kAlto, cabecera = 14 + 40 + 1024;
  std::string b;
  // Both helpers append the low bytes of v as they lie in memory, which matches the file's byte
  // order on a little-endian machine.
  auto u16 = [&b](uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 2); };
  auto u32 = [&b](uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
  b += "BM";
  // The comma operator runs the calls from left to right, so the fields land in file order.
  u32(cabecera + datos), u32(0), u32(cabecera);
  u32(40), u32(kAncho), u32(kAlto), u16(1), u16(8), u32(0), u32(datos), u32(2835), u32(2835), u32(256), u32(0);
  // Multiplying by 0x010101 repeats i in the three colour bytes: 128 gives 0x808080, a grey.
  for (uint32_t i = 0; i < 256; ++i) u32(i * 0x010101u);
  b.append(datos, '\x80');
  // The temporary stream closes at the end of this statement, so the picture is complete before
  // anyone opens it.
  std::ofstream(ruta, std::ios::binary) << b;
}

// The geographic map of the calibration fixtures, with its picture, in a
// temporary folder; the path of the .MAP file.
const std::string& Fichero_MAP() {
  // The static's initialiser runs once per process. A failure is kept too: the empty path is
  // returned on every later call, without another try.
  static const std::string ruta = [] {
    std::string plantilla = (std::filesystem::temp_directory_path() / "lurma-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so plantilla holds the real folder name from here on.
    if (!mkdtemp(plantilla.data())) return std::string();
    std::ifstream f(std::string(LURMA_SOURCE_DIR) + "/tests/data/maps/calibracion/geo4.map", std::ios::binary);
    const std::string texto((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (texto.empty()) return std::string();
    std::ofstream(plantilla + "/geo4.map", std::ios::binary) << texto;
    Escribe_BMP(plantilla + "/geo4.bmp");
    DString error;
    // The tables are loaded before the path is handed out, so no caller gets a usable path ahead
    // of them.
    Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
    Lista_Proyecciones.Carga();
    return plantilla + "/geo4.map";
  }();
  return ruta;
}

// Samples the centre of each grid cell, row by row: x goes 2, 6, up to 398 and y goes 1.5, 4.5, up
// to 298.5.
std::vector<vector2D> Pixeles() {
  std::vector<vector2D> p;
  for (int j = 0; j < kLado; ++j)
    for (int i = 0; i < kLado; ++i) p.emplace_back((i + 0.5) * kAncho / kLado, (j + 0.5) * kAlto / kLado);
  return p;
}

// One read and 10,000 conversions; false when the map cannot be read.
bool Nuestro(const DString& ruta, const std::vector<vector2D>& pixeles, double& suma) {
  // A new object each time, so every call pays for the whole read.
  TMapa mapa;
  DString error;
  if (!mapa.Lee(ruta, error, nullptr)) return false;
  TPuntoCoord c;
  for (const vector2D& p : pixeles) {
    mapa.Pixel_a_Coord(p, c);
    suma += c.x + c.y;
  }
  return true;
}

#ifdef LURMA_BENCH_GDAL
bool Con_GDAL(const std::string& ruta, const std::vector<vector2D>& pixeles, double& suma) {
  GDALDatasetH ds = GDALOpen(ruta.c_str(), GA_ReadOnly);
  if (!ds) return false;
  // With no destination dataset, the transformer's output is georeferenced coordinates instead of
  // another image's pixels.
  void* t = GDALCreateGenImgProjTransformer2(ds, nullptr, nullptr);
  if (!t) {
    GDALClose(ds);
    return false;
  }
  std::vector<double> x(pixeles.size()), y(pixeles.size()), z(pixeles.size(), 0);
  std::vector<int> bien(pixeles.size());
  for (size_t i = 0; i < pixeles.size(); ++i) {
    x[i] = pixeles[i].x;
    y[i] = pixeles[i].y;
  }
  // FALSE asks for source to destination, that is pixel to coordinate. The arrays are overwritten
  // in place, so the sum below adds coordinates.
  GDALGenImgProjTransform(t, FALSE, static_cast<int>(x.size()), x.data(), y.data(), z.data(), bien.data());
  for (size_t i = 0; i < x.size(); ++i) suma += x[i] + y[i];
  // The transformer was built from ds, so it goes before the dataset is closed.
  GDALDestroyGenImgProjTransformer(t);
  GDALClose(ds);
  return true;
}
#endif

void BM_Lee_MAP_Convierte_10000(benchmark::State& estado) {
  const std::string& ruta = Fichero_MAP();
  const DString sistema = Ruta_De_Plataforma(ruta);
  const std::vector<vector2D> pixeles = Pixeles();
  double suma = 0;
  // The empty path is tested first, so a failed setup never reaches the read.
  if (ruta.empty() || !Nuestro(sistema, pixeles, suma)) {
    estado.SkipWithError("the .MAP fixture could not be read");
    return;
  }
  for (auto _ : estado) {
    Nuestro(sistema, pixeles, suma);
    benchmark::DoNotOptimize(suma);
  }
  estado.SetItemsProcessed(estado.iterations() * static_cast<int64_t>(pixeles.size()));
#ifdef LURMA_BENCH_GDAL
  GDALAllRegister();
  // Both sides run 50 rounds, so the count cancels out in the ratio. The GDAL loop stops at its
  // first failure, and then a label replaces the counter.
  constexpr int kVueltas = 50;
  auto t0 = std::chrono::steady_clock::now();
  for (int v = 0; v < kVueltas; ++v) Nuestro(sistema, pixeles, suma);
  const double nuestro = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  t0 = std::chrono::steady_clock::now();
  bool gdal_bien = true;
  for (int v = 0; v < kVueltas && gdal_bien; ++v) gdal_bien = Con_GDAL(ruta, pixeles, suma);
  const double gdal = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  benchmark::DoNotOptimize(suma);
  if (gdal_bien && gdal > 0)
    estado.counters["nuestro/gdal"] = nuestro / gdal;
  else
    estado.SetLabel("GDAL could not open the .MAP file");
#else
  estado.SetLabel("GDAL comparison skipped: built without libgdal-dev");
#endif
}
BENCHMARK(BM_Lee_MAP_Convierte_10000)->Unit(benchmark::kMicrosecond);

#ifdef LURMA_BENCH_GDAL
void BM_GDAL_Lee_MAP_Convierte_10000(benchmark::State& estado) {
  // Registered here as well, because a filter can run this benchmark without the other one.
  GDALAllRegister();
  const std::string& ruta = Fichero_MAP();
  const std::vector<vector2D> pixeles = Pixeles();
  double suma = 0;
  if (ruta.empty() || !Con_GDAL(ruta, pixeles, suma)) {
    estado.SkipWithError("GDAL could not open the .MAP file");
    return;
  }
  for (auto _ : estado) {
    Con_GDAL(ruta, pixeles, suma);
    benchmark::DoNotOptimize(suma);
  }
  estado.SetItemsProcessed(estado.iterations() * static_cast<int64_t>(pixeles.size()));
}
BENCHMARK(BM_GDAL_Lee_MAP_Convierte_10000)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
