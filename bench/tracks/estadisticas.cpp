// Track statistics: the recalculation of 200,000 points (plain and detailed)
// beside a plain haversine sum over the same points, and live insertions in
// time order.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "tracks/TVolGPS.h"

namespace {

constexpr int kPuntos = 200000;

// Holds the same points twice, index for index: bare degrees for the haversine sum and a track for
// Recalculate. Both must change together or the ratio compares different work.
struct TLinea {
  std::vector<double> lon, lat;
  TVolGPS track;
  TLinea() {
    const TTempsUTC inicio(TTemps(2021, 6, 12, 10, 0, 0));
    track.Reserva_Puntos(kPuntos, true);
    for (int i = 0; i < kPuntos; ++i) {
      lon.push_back(2 + 0.00005 * std::sin(i * 0.01) + i * 1e-6);
      // Each step is about 2.2 m north; the last point lies near latitude 45.
      lat.push_back(41 + i * 2e-5);
      TPuntVol& p = track.Puntos.Inserta_Nuevo();
      p.Posicion = TPuntoCoord(lon.back(), lat.back(), 500 + 50 * std::sin(i * 0.001f));
      p.Altitud_GPS = p.Posicion.altitud;
      TTempsUTC t = inicio;
      t += i;
      p.Hora = t;
    }
  }
};

TLinea& Linea() {
  // Callers fetch it before their timed loops, so building the points is not measured.
  static TLinea linea;
  return linea;
}

double Suma_Haversine(const TLinea& l) {
  const double r = 3.14159265358979323846 / 180;
  double suma = 0;
  for (size_t i = 1; i < l.lon.size(); ++i) {
    const double a = std::sin((l.lat[i] - l.lat[i - 1]) * r / 2), b = std::sin((l.lon[i] - l.lon[i - 1]) * r / 2);
    const double h = a * a + std::cos(l.lat[i - 1] * r) * std::cos(l.lat[i] * r) * b * b;
    // A step of 2e-5 degrees of latitude alone gives 2 x 6371000 x 1.745e-7 = 2.2 m.
    suma += 2 * 6371000.0 * std::asin(std::sqrt(h));
  }
  return suma;
}

// Seconds of the best of five haversine sums.
double Tiempo_Haversine(const TLinea& l) {
  // Starts above any real time; keeping the minimum discards runs slowed by other load.
  double mejor = 1e9;
  for (int k = 0; k < 5; ++k) {
    const auto a = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Suma_Haversine(l));
    mejor = std::fmin(mejor, std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
  }
  return mejor;
}

void BM_Haversine(benchmark::State& state) {
  TLinea& l = Linea();
  for (auto _ : state) benchmark::DoNotOptimize(Suma_Haversine(l));
}
BENCHMARK(BM_Haversine)->Unit(benchmark::kMillisecond);

// Arg 0: plain pass; 1: detailed pass.
void BM_Recalculate(benchmark::State& state) {
  TLinea& l = Linea();
  const bool detallado = state.range(0) == 1;
  const double haversine = Tiempo_Haversine(l);
  double total = 0;
  int64_t vueltas = 0;
  for (auto _ : state) {
    // Marked pending again before each pass, outside the time added to total, so every pass starts
    // with its statistics due.
    l.track.Estadisticas_Pendientes = 1;
    const auto a = std::chrono::steady_clock::now();
    l.track.Recalculate(0, detallado);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
    ++vueltas;
    benchmark::DoNotOptimize(l.track.Distancia_Total());
  }
  // Mean seconds a pass over the best haversine time: 0.06 s in 3 passes against 0.01 s gives 2.
  state.counters["over_haversine"] = total / static_cast<double>(vueltas) / haversine;
  state.counters["haversine_ms"] = haversine * 1000;
}
BENCHMARK(BM_Recalculate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Anyade_Punto_Ordenado(benchmark::State& state) {
  const int n = 10000;
  const TTempsUTC inicio(TTemps(2021, 6, 12, 10, 0, 0));
  for (auto _ : state) {
    // A new track each iteration, so insertions always grow it from empty to 10,000 points.
    TVolGPS t;
    for (int i = 0; i < n; ++i) {
      TPuntVol p;
      p.Posicion = TPuntoCoord(2, 41 + i * 5e-5, 100);
      TTempsUTC h = inicio;
      h += i;
      p.Hora = h;
      benchmark::DoNotOptimize(t.Anyade_Punto_Ordenado(p, 120));
    }
  }
  // The inverted rate is time over (points x 1e-6), which is microseconds a point: 20 ms an
  // iteration gives 0.02 / 0.01 = 2.
  state.counters["us_per_point"] =
      benchmark::Counter(static_cast<double>(n) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_Anyade_Punto_Ordenado)->Unit(benchmark::kMillisecond);

}  // namespace
