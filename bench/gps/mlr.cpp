// MLR binary track packets read and decoded from memory: a 100,000-point
// track in packets of 10 records (the size receivers send), through the
// packet reader and the record decoder, in packets and points per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gps/protocols/mlr/TPaqueteMLR.h"
#include "tracks/TPuntVol.h"

namespace {

constexpr int kPuntos = 100000;
// kPuntos must stay a multiple of this, since the builder writes whole packets: 100,000 points
// give 10,000 packets.
constexpr int kPorPaquete = 10;

// Appends the low bytes of v, highest first; 1000000 in 4 bytes becomes 00 0F 42 40.
void Grande(std::string& s, int64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

const std::string& Bytes() {
  static const std::string b = [] {
    // Brace lists keep the zero bytes at which a plain C string would be cut short.
    std::string s = std::string{'\x8B', 0, 'T', 1, 'D', 'E'} + "BUT" + std::string(4, '\0');
    for (int i = 0; i < kPuntos; i += kPorPaquete) {
      // The second byte is the packet index cut to 8 bits, so packet 256 carries 0 again; the last
      // is the record count.
      s += std::string{'\x8B', static_cast<char>(i / kPorPaquete), 'T', 1, 0, static_cast<char>(kPorPaquete)};
      for (int k = i; k < i + kPorPaquete; ++k) {
        Grande(s, 0, 2);
        Grande(s, 1000000 + k, 4);
        // Angles are scaled so that 180 degrees is 2^31, then truncated: 2 degrees gives 23860929.
        Grande(s, static_cast<int64_t>((41.0 + k * 1e-5) * 2147483648.0 / 180.0), 4);
        Grande(s, static_cast<int64_t>(2.0 * 2147483648.0 / 180.0), 4);
        Grande(s, 1000 + k % 5000, 3);
        s += '\x30';
      }
      s += std::string(4, '\0');
    }
    return s + std::string{'\x8B', 1, 'T', 1, 'F', 'I', 'N'};
  }();
  return b;
}

void BM_MLR_Paquetes_Track(benchmark::State& estado) {
  const std::string& b = Bytes();
  int64_t puntos = 0, paquetes = 0;
  for (auto _ : estado) {
    // A new source in each iteration restarts at the first byte, so every pass decodes the whole
    // track.
    TFuenteMemoriaMLR fuente(reinterpret_cast<const uint8_t*>(b.data()), b.size());
    TPaqueteMLR p;
    Espera_Inicio_MLR(fuente, p, 'T');
    TPuntVol punto;
    for (;;) {
      Recibe_Paquete_MLR(fuente, p, false);
      // The FIN packet that closes the stream is the way out of this loop, and it leaves before
      // being counted.
      if (p.Clase == MLR_FIN) break;
      ++paquetes;
      for (int i = 0; i < p.Datos.Numero(); ++i) {
        Decodifica_Punto_MLR(p.Datos[i], punto, false);
        ++puntos;
      }
    }
    benchmark::DoNotOptimize(punto.Posicion.y);
  }
  estado.counters["packets"] = benchmark::Counter(static_cast<double>(paquetes), benchmark::Counter::kIsRate);
  estado.counters["points"] = benchmark::Counter(static_cast<double>(puntos), benchmark::Counter::kIsRate);
  estado.SetBytesProcessed(estado.iterations() * static_cast<int64_t>(b.size()));
}

}  // namespace

BENCHMARK(BM_MLR_Paquetes_Track)->Unit(benchmark::kMillisecond);
