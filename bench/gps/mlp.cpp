// The 72-record position frame (the largest the service takes) built by
// Construye_Trama_MLP, beside a memcpy of its 1018 bytes in the same run:
// "ratio" is the encoder's time over the copy's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "gps/tracking/TMLP.h"

namespace {

void BM_Trama_MLP_72(benchmark::State& estado) {
  std::vector<TMLP_data> registros(72);
  for (int i = 0; i < 72; ++i) {
    registros[i].Tiempo = 800000000u + static_cast<uint32_t>(i);
    registros[i].Latitud = Grados_a_MLP(45.5 + i * 1e-4);
    registros[i].Longitud = Grados_a_MLP(-2.25 - i * 1e-4);
    registros[i].Altitud = static_cast<int16_t>(100 + i);
  }
  std::vector<uint8_t> origen(1018, 7), destino(1018);
  DString buffer, error;
  double trama = 0, copia = 0;
  for (auto _ : estado) {
    int longitud = 0;
    const auto t0 = std::chrono::steady_clock::now();
    Construye_Trama_MLP(registros.data(), 72, 4242, buffer, longitud, kMensajeMLP_Posicion, error);
    benchmark::DoNotOptimize(buffer.Cadena());
    const auto t1 = std::chrono::steady_clock::now();
    origen[static_cast<size_t>(longitud) % origen.size()] ^= 1;
    std::memcpy(destino.data(), origen.data(), origen.size());
    benchmark::DoNotOptimize(destino.data());
    const auto t2 = std::chrono::steady_clock::now();
    trama += std::chrono::duration<double>(t1 - t0).count();
    copia += std::chrono::duration<double>(t2 - t1).count();
  }
  estado.counters["ratio"] = copia > 0 ? trama / copia : 0;
  estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations()) * 1018);
}
BENCHMARK(BM_Trama_MLP_72);

}  // namespace
