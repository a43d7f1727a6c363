// The Digifly memory walker: a generated dump of about 1 MB (chained
// flights of fix records with GPS, mostly differences) walked and decoded
// into tracks; bytes per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "devemu_instrumentos.h"
#include "elements/Listas_Documentos.h"
#include "gps/protocols/digifly/Digifly_Memoria.h"
#include "tracks/TVolGPS.h"

namespace {

// Builds a synthetic instrument dump once, then times the check and the walk that turn it into
// tracks. Volcado encodes each of 40 flights as one full record followed by records of
// differences, and joins them into a dump that stays in memory for the whole run. The benchmark
// asks for it before timing starts and counts the decoded points, which keeps the result in use.
const std::string& Volcado() {
  static const std::string volcado = [] {
    std::vector<std::string> vuelos;
    std::string todo;
    for (int v = 0; v < 40; ++v) {
      std::vector<std::string> registros;
      devemu::DigiflyRecord r;
      r.gps = r.full_altitude = r.full_vario = r.full_airspeed = r.full_heading = r.full_time = true;
      r.full_ground = r.full_latitude = r.full_longitude = true;
      r.altitude = 1000;
      r.time = 36000;
      r.ground = 40;
      r.latitude = 0.81f;
      r.longitude = 0.12f;
      registros.push_back(devemu::encode_digifly_record(3, r));
      devemu::DigiflyRecord d;
      d.gps = true;
      size_t bytes = 0;
      // Adds differences until they reach 25000 bytes, not counting the first full record. Forty
      // such flights give at least 1,000,000 bytes.
      for (int i = 1; bytes < 25000; ++i) {
        // The same d serves every turn, so each of these fields is set again. For i = 10 they are
        // 0, -3, 2, -40, -20 and true.
        d.altitude = i % 7 - 3;
        d.vario = i % 9 - 4;
        d.time = 1 + i % 3;
        d.d_latitude = i % 100 - 50;
        d.d_longitude = i % 60 - 30;
        d.twice = i % 5 == 0;
        registros.push_back(devemu::encode_digifly_record(3, d));
        bytes += registros.back().size();
      }
      vuelos.push_back(devemu::digifly_flight(15, 7, 2009, 10, 0, 3, registros));
    }
    return devemu::digifly_dump(vuelos);
  }();
  return volcado;
}

void BM_Digifly_Volcado(benchmark::State& estado) {
  const std::string& volcado = Volcado();
  int64_t puntos = 0;
  for (auto _ : estado) {
    TVecVuelos tracks;
    Comprueba_Volcado_Digifly(volcado, 0, 0);
    Recorre_Volcado_Digifly(volcado, 1700, true, tracks, nullptr, nullptr);
    for (int i = 0; i < tracks.Tracks.Numero(); ++i)
      puntos += dynamic_cast<TVolGPS*>(tracks.Tracks.Puntero(i))->Puntos.Numero();
  }
  benchmark::DoNotOptimize(puntos);
  estado.SetBytesProcessed(estado.iterations() * static_cast<int64_t>(volcado.size()));
  estado.counters["dump_MB"] = static_cast<double>(volcado.size()) / 1e6;
  // puntos adds up over all iterations, so the division gives the points of one walk.
  estado.counters["points"] = static_cast<double>(puntos) / static_cast<double>(estado.iterations());
}

}  // namespace

BENCHMARK(BM_Digifly_Volcado)->Unit(benchmark::kMillisecond);
