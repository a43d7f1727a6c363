// Tracks in GPX: reading and writing a 200,000-point track, with the memory
// the read needs at its peak and what the read track holds, and read + write
// beside another program doing the same conversion of the same file (when it
// is installed), in wall-clock and processor time.
//
// Memory is counted against the track's own storage, its points' bytes
// (points x sizeof(TPuntVol)). The peak is the process's resident high-water
// mark over the read (reset before it through /proc/self/clear_refs), with
// large blocks given back to the system when freed so that earlier runs do
// not hide it.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "../medidas_proceso.h"
#include "base/ficheros/Nombres_Fichero.h"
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

const double kAlmacen = static_cast<double>(kPuntos) * sizeof(TPuntVol);

// Bytes in use by the allocator, mapped blocks included.
double En_Uso() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

struct TTiempos {
  double pared = 0, proceso = 0;
};

TTiempos Lee_Y_Escribe(double& pico) {
  const auto inicio = std::chrono::steady_clock::now();
  const double cpu = Segundos_Proceso();
  TPico medida;
  medida.Empieza();
  TVolGPS t;
  DString error;
  if (!t.Lee_GPX_KML(Ruta_De_Plataforma(Entrada()), error)) std::abort();
  pico = medida.Pico();
  t.Guarda_GPX_KML(Ruta_De_Plataforma(Carpeta() + "/out.gpx"), error);
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count(), Segundos_Proceso() - cpu};
}

void BM_Lee_GPX(benchmark::State& state) {
  const DString ruta = Ruta_De_Plataforma(Entrada());
  double retenido = 0, pico = 0;
  for (auto _ : state) {
    TPico medida;
    medida.Empieza();
    const double antes = En_Uso();
    TVolGPS t;
    DString error;
    if (!t.Lee_GPX_KML(ruta, error)) state.SkipWithError(error.Cadena());
    retenido = En_Uso() - antes;
    pico = medida.Pico();
    benchmark::DoNotOptimize(t.Num_Puntos());
  }
  state.counters["held_over_storage"] = retenido / kAlmacen;
  state.counters["peak_over_storage"] = pico / kAlmacen;
  state.counters["storage_MB"] = kAlmacen / 1e6;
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
  TTiempos nuestro, otro;
  double pico = 0;
  for (auto _ : state) {
    const TTiempos t = Lee_Y_Escribe(pico);
    nuestro.pared += t.pared;
    nuestro.proceso += t.proceso;
    const auto inicio = std::chrono::steady_clock::now();
    const double hijos = Segundos_Hijos();
    if (std::system(orden.c_str()) != 0) state.SkipWithError("gpsbabel failed");
    otro.pared += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    otro.proceso += Segundos_Hijos() - hijos;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_s"] = nuestro.pared / n;
  state.counters["other_s"] = otro.pared / n;
  state.counters["other_over_ours"] = otro.pared / nuestro.pared;
  // Processor time: steadier than the wall clock on a machine shared with other work.
  state.counters["ours_cpu_s"] = nuestro.proceso / n;
  state.counters["other_cpu_s"] = otro.proceso / n;
  state.counters["other_over_ours_cpu"] = otro.proceso / nuestro.proceso;
  state.counters["peak_over_storage"] = pico / kAlmacen;
}
BENCHMARK(BM_Lee_Escribe_Frente_Otro)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
