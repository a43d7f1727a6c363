// Relief shading of a 4000 x 4000 grid of 16-bit samples (a smooth surface,
// 90 m cells) with a colour step of 100 m: TFiltroDibDem into an RGB565
// bitmap. The same run writes the grid as an Int16 BIL and, when gdaldem is
// installed, times `gdaldem hillshade -az 0 -alt 45` on it (process start,
// file read and write included); the counter "nuestro/gdaldem" is our time
// over its time (goal: at most 1). Without gdaldem the counter is absent.
//
// BM_SombreadoDem4000_Completo is the whole job beside gdaldem's whole job
// in the same run: the same BIL read through the grid's own reader (Lee of
// the .hdr), the whole picture coloured and shaded by its relief filter, and
// written as a BMP file. Counter "gdaldem/nuestro": gdaldem's time over ours
// (goal: at least 1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../junto_al_programa.h"
#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "geodesy/TListaDatums.h"
#include "graphics/TDibIG.h"
#include "maps/raster/mapa/TMapa.h"
#include "maps/raster/motor/TDibIGformat.h"
#include "platform/files/registry_store.h"
#include "terrain/Arranque_Relieve.h"
#include "terrain/TFiltroDibDem.h"
#include "terrain/Tdem.h"

namespace {

constexpr int kLado = 4000;

int16_t Altura(int x, int y) {
  return static_cast<int16_t>(1500 + 800 * std::sin(x * 0.003) * std::cos(y * 0.002) + 0.05 * y);
}

// The grid's BIL and header in the temporary folder; its path without extension.
std::string Escribe_Bil() {
  const auto carpeta = std::filesystem::temp_directory_path() / "lurma-bench-sombreado";
  std::filesystem::create_directories(carpeta);
  const std::string base = (carpeta / "grande").string();
  std::ofstream bil(base + ".bil", std::ios::binary);
  std::vector<char> fila(2 * kLado);
  for (int y = 0; y < kLado; ++y) {
    for (int x = 0; x < kLado; ++x) {
      const uint16_t u = static_cast<uint16_t>(Altura(x, y));
      fila[2 * x] = static_cast<char>(u & 0xFF);
      fila[2 * x + 1] = static_cast<char>(u >> 8);
    }
    bil.write(fila.data(), static_cast<std::streamsize>(fila.size()));
  }
  std::ofstream(base + ".hdr") << "BYTEORDER I\nLAYOUT BIL\nNROWS " << kLado << "\nNCOLS " << kLado
                               << "\nNBANDS 1\nNBITS 16\nPIXELTYPE SIGNEDINT\nULXMAP 300045\nULYMAP 4699955\n"
                                  "XDIM 90\nYDIM 90\nNODATA -9999\n";
  std::ofstream(base + ".prj") << "Projection UTM\nZone 31\nDatum WGS84\n";
  return base;
}

// Seconds of one gdaldem run on the grid; negative when it cannot run.
double Tiempo_Gdaldem(const std::string& base) {
  if (std::system("command -v gdaldem >/dev/null 2>&1") != 0) return -1;
  const std::string orden = "gdaldem hillshade -q -az 0 -alt 45 '" + base + ".bil' '" + base + "_hs.tif' >/dev/null 2>&1";
  const auto t0 = std::chrono::steady_clock::now();
  if (std::system(orden.c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SombreadoDem4000(benchmark::State& state) {
  plat::MemoryRegistryStore registro;
  plat::ScopedRegistry activo(registro);
  TConfig config;
  config.DEM_Salto_Color_Todo_DEM.Asigna(100.0);
  config.DEM_Sombreado_Todo_DEM.Asigna(true);

  const std::string base = Escribe_Bil();
  TDibIG origen;
  origen.Crea(kLado, -kLado, 16);
  for (int y = 0; y < kLado; ++y) {
    auto* fila = reinterpret_cast<int16_t*>(origen.Retorna_Bits() + static_cast<int64_t>(y) * origen.Retorna_Bytes_Linea());
    for (int x = 0; x < kLado; ++x) fila[x] = Altura(x, y);
  }
  TFiltroDibDem filtro(1, 180, -9999);
  TDibIG destino;
  double segundos = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(filtro.Pinta_Relieve(origen, destino, nullptr, 1.0));
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["Mpixeles/s"] =
      benchmark::Counter(double(kLado) * kLado * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
  const double gdal = Tiempo_Gdaldem(base);
  if (gdal > 0) {
    state.counters["gdaldem_s"] = gdal;
    state.counters["nuestro/gdaldem"] = segundos / double(state.iterations()) / gdal;
  } else {
    state.SetLabel("gdaldem not installed: no comparison");
  }
}
BENCHMARK(BM_SombreadoDem4000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Our whole job: the grid read (with its picture map of samples), the whole
// picture rendered by the grid's relief filter, and written.
bool Trabajo_Completo(const std::string& base) {
  Tdem d;
  DString error;
  if (!d.Lee(Ruta_De_Plataforma(base + ".hdr"), error, nullptr)) return false;
  auto* mapa = dynamic_cast<TMapa*>(d.Mapa_Imagen());
  auto* filtro = dynamic_cast<TFiltroDibDem*>(d.Filtro());
  if (!mapa || !mapa->Imagen || !filtro) return false;
  TDibIG imagen;
  if (!filtro->Pinta_Relieve(*mapa->Imagen, imagen, nullptr, 1.0)) return false;
  TFicheroJVQ f;
  if (!f.Abre(Ruta_De_Plataforma(base + "_nuestro.bmp"), FJVQ_ESCRITURA | FJVQ_BINARIO)) return false;
  const bool bien = imagen.Guarda_BMP(f, true) != 0;
  f.Cierra();
  return bien && !f.Hay_Error();
}

void BM_SombreadoDem4000_Completo(benchmark::State& state) {
  plat::MemoryRegistryStore registro;
  plat::ScopedRegistry activo(registro);
  TConfig config;
  config.DEM_Salto_Color_Todo_DEM.Asigna(100.0);
  config.DEM_Sombreado_Todo_DEM.Asigna(true);
  // The whole grid in memory (32 MB), as the picture of a grid needs.
  config.DEM_DEM_Max_Size_Filtering.Asigna(64000000);
  DString error;
  if (!Lista_Datums.Lee_Fichero(Junto_Al_Programa("datumsb.dat").c_str(), error))
    return state.SkipWithError(("no datum table at " + Junto_Al_Programa("datumsb.dat")).c_str());
  Instala_Piezas_Relieve();
  const std::string base = Escribe_Bil();
  const bool con_gdaldem = std::system("command -v gdaldem >/dev/null 2>&1") == 0;
  double nuestro = 0, suyo = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const bool bien = Trabajo_Completo(base);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!bien) return state.SkipWithError("the grid's picture could not be made or written");
    state.SetIterationTime(t);
    nuestro += t;
    if (con_gdaldem) {
      const double g = Tiempo_Gdaldem(base);
      if (g < 0) return state.SkipWithError("gdaldem failed");
      suyo += g;
    }
  }
  Quita_Piezas_Relieve();
  if (con_gdaldem)
    state.counters["gdaldem/nuestro"] = suyo / nuestro;
  else
    state.SkipWithError("peer missing: gdaldem is not installed (gdal-bin), no comparison");
}
BENCHMARK(BM_SombreadoDem4000_Completo)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
