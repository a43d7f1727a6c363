// SiRF binary frames per second from memory: the gpsd capture sirf2.log
// repeated to 20 MB, framed (checksums checked) and its navigation and
// tracker messages read into a fix. The same bytes go once per run through
// gpsdecode (Debian gpsd-clients), spawned without a shell, and the counter
// "vs_gpsdecode" is our frame rate over its; without gpsdecode or the
// capture that part is skipped with a note.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/core/DString.h"
#include "geodesy/TListaDatums.h"
#include "gps/TDatosGPSActual.h"
#include "gps/protocols/sirf/TProtocolo_Sirf.h"
#include "gpsdecode.h"

namespace {

constexpr size_t kObjetivo = 20u << 20;

// The capture without its leading comment lines, repeated to 20 MB.
const std::string& Flujo() {
  static const std::string flujo = [] {
    std::ifstream f(std::string(LURMA_SHARED_FIXTURES) + "/gpsd/sirf2.log", std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    std::string bytes = s.str();
    size_t i = 0;
    while (i < bytes.size() && bytes[i] == '#') {
      const size_t fin = bytes.find('\n', i);
      i = fin == std::string::npos ? bytes.size() : fin + 1;
    }
    bytes.erase(0, i);
    std::string out;
    if (bytes.empty()) return out;
    out.reserve(kObjetivo + bytes.size());
    while (out.size() < kObjetivo) out += bytes;
    return out;
  }();
  return flujo;
}

// Frames read; the fix keeps what the messages gave.
int64_t Lee_Todo(const std::string& bytes, TDatosGPSActual& fix) {
  TFuenteSirfMemoria fuente(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  int64_t tramas = 0;
  TMensajeSirf m;
  while (!fuente.Agotada()) {
    TErrorPr error(TErrorPr::kComunicacion, "", "");
    if (!Recibe_Mensaje_Sirf(fuente, m, error)) continue;
    ++tramas;
    if (!Lee_Navegacion_Sirf(m, fix)) Lee_Satelites_Sirf(m, fix);
  }
  return tramas;
}

void BM_Sirf_Tramas(benchmark::State& estado) {
  const std::string& bytes = Flujo();
  if (bytes.empty()) {
    estado.SkipWithError("no capture sirf2.log");
    return;
  }
  DString error;
  Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
  TDatosGPSActual fix;
  int64_t tramas = 0;
  double segundos = 0;
  for (auto _ : estado) {
    const auto inicio = std::chrono::steady_clock::now();
    tramas = Lee_Todo(bytes, fix);
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  }
  benchmark::DoNotOptimize(fix.Posicion.x);
  estado.counters["frames"] =
      benchmark::Counter(static_cast<double>(estado.iterations() * tramas), benchmark::Counter::kIsRate);
  estado.SetBytesProcessed(estado.iterations() * static_cast<int64_t>(bytes.size()));
  const double suyos = Segundos_Gpsdecode(bytes);
  if (suyos <= 0) {
    estado.SetLabel("gpsdecode not found: comparison skipped");
    return;
  }
  const double nuestra_tasa = static_cast<double>(estado.iterations() * tramas) / segundos;
  estado.counters["gpsdecode_frames"] = static_cast<double>(tramas) / suyos;
  estado.counters["vs_gpsdecode"] = nuestra_tasa / (static_cast<double>(tramas) / suyos);
}

BENCHMARK(BM_Sirf_Tramas)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
