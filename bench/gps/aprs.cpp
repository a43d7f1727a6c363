// APRS monitor lines decoded into fixes, beside decode_aprs (Debian
// direwolf) on the same 100,000 lines in the same run, run once per
// repetition as a program fed from a file (no shell); "vs_decode_aprs" is
// our rate over its rate (goal: at least 10). Without decode_aprs the
// comparison is skipped.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/ajustes/TConfigPuerto.h"
#include "base/red/TErrorPr.h"
#include "gps/protocols/aprs/TProtocolo_APRS.h"
#include "programa_externo.h"

namespace {

// Uncompressed, timestamped, object, Mic-E and compressed reports in turn.
const std::vector<std::string>& Lineas() {
  static const std::vector<std::string> lineas = [] {
    std::vector<std::string> v;
    char t[160];
    for (int i = 0; i < 100000; ++i) {
      const int lat = i % 90, min = i % 60, cen = i % 100, lon = i % 180;
      switch (i % 4) {
        case 0:
          std::snprintf(t, sizeof t, "N%dCALL>APRS,WIDE1-1:!%02d%02d.%02dN/%03d%02d.%02dW-Comment %d", i % 10, lat, min,
                        cen, lon, min, cen, i);
          break;
        case 1:
          std::snprintf(t, sizeof t, "N%dCALL>APRS:@092345z%02d%02d.%02dS\\%03d%02d.%02dE>", i % 10, lat, min, cen,
                        lon, min, cen);
          break;
        case 2:
          std::snprintf(t, sizeof t, "N%dCALL>APRS:;OBJ%06d*092345z%02d%02d.%02dN/%03d%02d.%02dE>", i % 10, i % 1000000,
                        lat, min, cen, lon, min, cen);
          break;
        default:
          std::snprintf(t, sizeof t, "N%dMIC>S%dP%dU6T,WIDE2-2:`%c%c%cl\"Oj/", i % 10, i % 10, i % 6,
                        static_cast<char>(28 + 10 + i % 80), static_cast<char>(28 + 10 + i % 50),
                        static_cast<char>(28 + i % 100));
          break;
      }
      v.emplace_back(t);
    }
    return v;
  }();
  return lineas;
}

// Seconds decode_aprs takes over the lines, or a negative value.
double Segundos_Decode_Aprs(const std::vector<std::string>& lineas) {
  std::string texto;
  for (const std::string& l : lineas) texto += l + '\n';
  return Segundos_Programa("decode_aprs", texto);
}

void BM_APRS_Lineas(benchmark::State& estado) {
  const std::vector<std::string>& lineas = Lineas();
  std::vector<DString> textos;
  for (const std::string& l : lineas) textos.emplace_back(l.c_str());
  TProtocolo_APRS aprs;
  TConfigPuerto perfil;
  perfil.Opcion = -1;
  TDatosGPSActual fix;
  TErrorPr error;
  int64_t posiciones = 0;
  double nuestros = 0;
  for (auto _ : estado) {
    const auto inicio = std::chrono::steady_clock::now();
    for (const DString& l : textos) {
      bool lleno = false;
      posiciones += aprs.Interpreta_Paquete_APRS(l, fix, perfil, error, lleno);
    }
    nuestros += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  }
  benchmark::DoNotOptimize(posiciones);
  const double n = static_cast<double>(lineas.size());
  estado.counters["lines"] = benchmark::Counter(static_cast<double>(estado.iterations()) * n, benchmark::Counter::kIsRate);
  estado.counters["positions"] = static_cast<double>(posiciones) / static_cast<double>(estado.iterations());
  const double suyos = Segundos_Decode_Aprs(lineas);
  if (suyos <= 0) {
    estado.SetLabel("decode_aprs not found: comparison skipped");
    return;
  }
  const double nuestra_tasa = static_cast<double>(estado.iterations()) * n / nuestros;
  estado.counters["decode_aprs_lines"] = n / suyos;
  estado.counters["vs_decode_aprs"] = nuestra_tasa / (n / suyos);
}

}  // namespace

BENCHMARK(BM_APRS_Lineas)->Unit(benchmark::kMillisecond)->Iterations(5);
