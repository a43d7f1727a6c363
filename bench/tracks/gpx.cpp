// Tracks in GPX: reading and writing a 200,000-point track, with the memory
// the read track holds, and read + write beside another program doing the
// same conversion of the same file (when it is installed).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/Nombres_Fichero.h"
#include "geodesy/TListaDatums.h"
#include "tracks/TVolGPS.h"

namespace {

constexpr int kPuntos = 200000;

std::string Carpeta() {
  static const std::string carpeta = [] {
    std::string c = (std::filesystem::temp_directory_path() / "lurma_bench_gpx").string();
    std::filesystem::create_directories(c);
    return c;
  }();
  return carpeta;
}

// The input: a 200,000-point track with altitudes and times, written once by our writer.
std::string Entrada() {
  static const std::string ruta = [] {
    DString error;
    Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
    const std::string r = Carpeta() + "/in.gpx";
    TVolGPS t;
    t.Reserva_Puntos(kPuntos, true);
    for (int i = 0; i < kPuntos; ++i) {
      TPuntVol& p = t.Puntos.Inserta_Nuevo();
      p.Posicion = TPuntoCoord(2 + i * 1e-5, 41 + (i % 1000) * 1e-5, 100 + i % 50);
      p.Altitud_GPS = p.Posicion.altitud;
      p.Hora = TTempsUTC(TTemps(2024, 3, 5, 0, 0, 0));
      p.Hora.Fija_Segundos_Desde_1970(p.Hora.Segundos_Desde_1970() + i);
    }
    t.Ruta = "in";
    t.Guarda_GPX_KML(Ruta_De_Plataforma(r), error);
    return r;
  }();
  return ruta;
}

double Lee_Y_Escribe(double& retenido) {
  const auto inicio = std::chrono::steady_clock::now();
  const size_t antes = mallinfo2().uordblks;
  TVolGPS t;
  DString error;
  if (!t.Lee_GPX_KML(Ruta_De_Plataforma(Entrada()), error)) std::abort();
  retenido = static_cast<double>(mallinfo2().uordblks - antes);
  t.Guarda_GPX_KML(Ruta_De_Plataforma(Carpeta() + "/out.gpx"), error);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

void BM_Lee_GPX(benchmark::State& state) {
  const DString ruta = Ruta_De_Plataforma(Entrada());
  double retenido = 0;
  for (auto _ : state) {
    const size_t antes = mallinfo2().uordblks;
    TVolGPS t;
    DString error;
    if (!t.Lee_GPX_KML(ruta, error)) state.SkipWithError(error.Cadena());
    retenido = static_cast<double>(mallinfo2().uordblks - antes);
    benchmark::DoNotOptimize(t.Num_Puntos());
  }
  state.counters["held_over_array"] = retenido / (static_cast<double>(kPuntos) * sizeof(TPuntVol));
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(Entrada()));
}
BENCHMARK(BM_Lee_GPX)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Escribe_GPX(benchmark::State& state) {
  TVolGPS t;
  DString error;
  t.Lee_GPX_KML(Ruta_De_Plataforma(Entrada()), error);
  const DString salida = Ruta_De_Plataforma(Carpeta() + "/out.gpx");
  for (auto _ : state) benchmark::DoNotOptimize(t.Guarda_GPX_KML(salida, error));
}
BENCHMARK(BM_Escribe_GPX)->Unit(benchmark::kMillisecond)->Iterations(3);

// Read + write against "gpsbabel -i gpx -f in.gpx -o gpx -F out.gpx" on the same file.
void BM_Lee_Escribe_Frente_Otro(benchmark::State& state) {
  if (std::system("command -v gpsbabel >/dev/null 2>&1") != 0) {
    state.SkipWithError("gpsbabel not installed");
    return;
  }
  const std::string orden = "gpsbabel -i gpx -f '" + Entrada() + "' -o gpx -F '" + Carpeta() + "/babel.gpx'";
  double nuestro = 0, otro = 0, retenido = 0;
  for (auto _ : state) {
    nuestro += Lee_Y_Escribe(retenido);
    const auto inicio = std::chrono::steady_clock::now();
    if (std::system(orden.c_str()) != 0) state.SkipWithError("gpsbabel failed");
    otro += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  }
  state.counters["ours_s"] = nuestro / static_cast<double>(state.iterations());
  state.counters["other_s"] = otro / static_cast<double>(state.iterations());
  state.counters["other_over_ours"] = otro / nuestro;
  state.counters["held_over_array"] = retenido / (static_cast<double>(kPuntos) * sizeof(TPuntVol));
}
BENCHMARK(BM_Lee_Escribe_Frente_Otro)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
