// A 400 000-point track (a wandering walk of 5 to 15 m steps, built in
// memory) drawn into an 800x480 view, a frame at each zoom step from the
// whole track in view to 256 times closer: through the track's drawing index
// (what the map view does) beside the drawing that walks every point (what
// each frame did before) in the same run. Counters: "frame_ms" (goal: at
// most 5 ms at every zoom), "walk_ms" and "ratio" (the walk's time over ours).
// BM_Pinta_Grabando adds a point before each frame, as a recording does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>

#include "geodesy/TListaDatums.h"
#include "graphics/vista_memoria.h"
#include "tracks/TVolGPS.h"

namespace {

const TZonaUTM kZona(31, 'T');
constexpr int kPuntos = 400000;

struct Paseo {
  uint32_t semilla = 11;
  double x = 450000, y = 4500000, rumbo = 0.2;
  int n = 0;
  TPuntVol* Siguiente(VistaMemoria& v) {
    semilla = semilla * 1103515245u + 12345u;
    rumbo += ((semilla >> 16) % 200 - 100) * 0.003;
    const double paso = 5 + (semilla >> 8) % 11;
    x += paso * std::cos(rumbo);
    y += paso * std::sin(rumbo);
    auto* p = new TPuntVol();
    p->Posicion = v.Punto_UTM(x, y);
    TTempsUTC h(TTemps(2024, 3, 1));
    h += static_cast<double>(n++);
    p->Hora = h;
    return p;
  }
};

struct Escena {
  VistaMemoria v{800, 480, kZona};
  TVolGPS t;
  Paseo paseo;
  double escala_total = 0;
  TPuntoCoord centro;
  Escena() {
    DString error;
    if (Lista_Datums.Numero() == 0) Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
    v.Calcula_Transformacion();
    t.Reserva_Puntos(kPuntos, true);
    for (int i = 0; i < kPuntos; ++i) t.Anyade_Punto(paseo.Siguiente(v));
    t.Recalculate();
    v.Ajusta_A_Rect(t.Area, true);
    escala_total = v.Retorna_Escala();
    centro = t.Puntos[kPuntos / 3].Posicion;
  }
  // The frame of zoom step `paso`: 1, 2, 4 ... 256 times the whole track's scale and back.
  double Cuadro(int paso, bool indice) {
    static const int factores[] = {1, 2, 4, 8, 16, 64, 256, 64, 16, 4};
    const auto t0 = std::chrono::steady_clock::now();
    v.Centra(centro, escala_total * factores[paso % 10]);
    t.Indice_Dibujo.Activo = indice;
    v.Empieza_Pintado(v.ventana.dc());
    v.Borra(TColorIG::Blanco());
    t.Pinta(&v, 4, -1);
    v.Termina_Buffer_Propio();
    t.Indice_Dibujo.Activo = true;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
};

Escena& La_Escena() {
  static Escena* e = new Escena();
  return *e;
}

void Mide(benchmark::State& state, bool grabando) {
  Escena& e = La_Escena();
  e.Cuadro(0, true);  // the plane positions and the index
  double nuestro = 0, recorrido = 0;
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (grabando) e.t.Anyade_Punto(e.paseo.Siguiente(e.v));
    recorrido += e.Cuadro(static_cast<int>(n), false);
    if (grabando) e.t.Anyade_Punto(e.paseo.Siguiente(e.v));
    state.ResumeTiming();
    nuestro += e.Cuadro(static_cast<int>(n), true);
    ++n;
  }
  state.counters["frame_ms"] = 1000.0 * nuestro / static_cast<double>(n);
  state.counters["walk_ms"] = 1000.0 * recorrido / static_cast<double>(n);
  state.counters["ratio"] = nuestro > 0 ? recorrido / nuestro : 0;
  state.counters["puntos"] = e.t.Num_Puntos();
}

void BM_Pinta_Zoom(benchmark::State& state) { Mide(state, false); }
BENCHMARK(BM_Pinta_Zoom)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_Pinta_Grabando(benchmark::State& state) { Mide(state, true); }
BENCHMARK(BM_Pinta_Grabando)->Unit(benchmark::kMillisecond)->Iterations(100);

// One zoom step alone, by its factor's place: the worst step must meet the goal too.
void BM_Pinta_Paso(benchmark::State& state) {
  Escena& e = La_Escena();
  const int paso = static_cast<int>(state.range(0));
  e.Cuadro(paso, true);
  double nuestro = 0;
  int64_t n = 0;
  for (auto _ : state) {
    nuestro += e.Cuadro(paso, true);
    ++n;
  }
  state.counters["frame_ms"] = 1000.0 * nuestro / static_cast<double>(n);
}
BENCHMARK(BM_Pinta_Paso)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

}  // namespace
