// Routes: following 100,000 positions along a 500-point route (straight legs,
// and with leg paths) and along a 200,000-point track with a marker every
// 1000 points (goal: under 10 us a position), and drawing a 1000-point route
// with leg paths into an 800x480 memory view (goal: under 10 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "../junto_al_programa.h"
#include "../../tests/graphics/vista_memoria.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TPuntoUTM.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"


namespace {

const TZonaUTM kZona(32, 'T');
constexpr int kAncho = 800, kAlto = 480;
constexpr int kPosiciones = 100000;

TPuntoCoord Punto(double este, double norte) {
  TPuntoCoord c;
  c.Asigna_UTM(TPuntoUTM(500000 + este, 5094800 + norte, kZona, 0));
  return c;
}

// The datum table beside the program; false (and the benchmark skipped
// with the reason) when it cannot be read.
bool Carga_Datums(benchmark::State& estado) {
  static const bool cargados = [] {
    DString error;
    return Lista_Datums.Lee_Fichero(Junto_Al_Programa("datumsb.dat").c_str(), error) != 0;
  }();
  if (!cargados) estado.SkipWithError(("no datum table at " + Junto_Al_Programa("datumsb.dat")).c_str());
  return cargados;
}

// A zigzag of legs 200 m long; a leg path of 9 points beside each leg when asked.
std::unique_ptr<TRuta> Ruta(int puntos, bool caminos, double paso = 200) {
  auto r = std::make_unique<TRuta>();
  for (int i = 0; i < puntos; ++i) r->Anyade_Punto(Punto(i * paso, (i % 2) * paso * 0.5), "");
  if (caminos)
    for (int i = 0; i + 1 < puntos; ++i) {
      auto* t = new TPolilineaCoords();
      for (int k = 0; k <= 8; ++k)
        t->Anyade_Punto(Punto((i + k / 8.0) * paso, ((i % 2) + (((i + 1) % 2) - (i % 2)) * k / 8.0) * paso * 0.5 + 10));
      r->Pon_Tramo(t, i);
    }
  return r;
}

void Sigue(benchmark::State& estado, TTrackRutaBase& t, double largo, const TProyeccion* proyeccion) {
  int llegadas = 0;
  for (auto _ : estado) {
    double progreso = -1, distancia = -1;
    for (int i = 0; i < kPosiciones; ++i) {
      const double x = largo * i / kPosiciones;
      uint8_t encontrado = 0;
      TPuntoCoord cercano;
      llegadas += t.Actualiza_Progreso(progreso, distancia, Punto(x, 15), encontrado, cercano, proyeccion);
    }
    benchmark::DoNotOptimize(progreso);
  }
  estado.counters["changes"] = llegadas / static_cast<double>(estado.iterations());
  estado.SetItemsProcessed(estado.iterations() * kPosiciones);
}

void BM_Sigue_Ruta_500(benchmark::State& estado) {
  if (!Carga_Datums(estado)) return;
  std::unique_ptr<TRuta> r = Ruta(500, estado.range(0) == 1);
  Sigue(estado, *r, 499 * 200.0, nullptr);
}
BENCHMARK(BM_Sigue_Ruta_500)->Arg(0)->Arg(1)->ArgName("leg_paths")->Unit(benchmark::kMillisecond);

void BM_Sigue_Track_200000(benchmark::State& estado) {
  if (!Carga_Datums(estado)) return;
  TVolGPS t;
  t.Reserva_Puntos(200000, true);
  float d = 0;
  for (int i = 0; i < 200000; ++i) {
    auto* p = new TPuntVol();
    p->Posicion = Punto(i * 0.5, 0);
    p->Distancia_Inicio = d;
    d += 0.5f;
    t.Anyade_Punto(p);
  }
  for (int m = 0; m < 200000; m += 1000) t.Anyade_Marca(new TBaliza(), m);
  TProyeccion utm;
  utm.Crea_Proyeccion(0);
  utm.Asigna_Zona(kZona);
  Sigue(estado, t, 200000 * 0.5, &utm);
}
BENCHMARK(BM_Sigue_Track_200000)->Unit(benchmark::kMillisecond);

// 1000 points 3.2 m apart at 4 m a pixel: the whole route in the view.
// Case 0: leg paths, points with a symbol that no symbol set holds; 1: no
// leg paths; 2: leg paths, points without symbols (the route's own work).
// Goal for case 1, points whose symbol has no picture and no fallback icon
// file: under 2 ms a frame (the missing file is not asked for every frame).
void BM_Pinta_Ruta_1000(benchmark::State& estado) {
  if (!Carga_Datums(estado)) return;
  std::unique_ptr<TRuta> r = Ruta(1000, estado.range(0) != 1, 3.2);
  if (estado.range(0) == 2)
    for (int i = 0; i < r->Numero(); ++i) r->Baliza(i)->Pon_Simbolo(DString(""));
  VistaMemoria v(kAncho, kAlto, kZona);
  v.Centra(Punto(400 * 4, 0), 1.0 / 4);
  for (auto _ : estado) {
    v.Borra(TColorIG::Blanco());
    r->Pinta(&v, 0);
  }
  estado.SetItemsProcessed(estado.iterations() * r->Num_Puntos());
}
BENCHMARK(BM_Pinta_Ruta_1000)->Arg(0)->Arg(1)->Arg(2)->ArgName("case")->Unit(benchmark::kMillisecond);

}  // namespace
