// The hit test under a tapped pixel (Busca_Elemento_En_Pixel) over a
// document of one shown track of 100,000 points, beside a plain loop that
// finds the point nearest the pixel over the same drawn marks, in the same
// iteration, each going first in turn. Counter "ratio": the hit test's time
// over the loop's (the goal
// is at most 1: the hit test's track step is such a loop, with the other
// steps of the order costing next to nothing on a document without them).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/documento/TDatos_LurmaGPS_Pocket.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TPuntoUTM.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"
#include "tracks/TPuntVol.h"
#include "tracks/TVolGPS.h"

namespace {

constexpr int kPuntos = 100000;

struct Escena {
  Escena() {
    visor.Asigna_Datos(&documento);
    IDC_VidavaVOR& v = visor.Vista;
    v.rect_fijo = TRectIG(0, 0, 240, 320);
    v.rect_fijo_activo = true;
    v.matriz_base[1][1] = -1;
    TProyeccion utm;
    utm.Crea_Proyeccion(0);
    utm.Asigna_Zona(TZonaUTM(31, 'T'));
    v.Asigna_Proyeccion(utm);
    v.Calcula_Transformacion();
    TPuntoCoord centro;
    centro.Asigna_UTM(TPuntoUTM(500000, 4980000, TZonaUTM(31, 'T'), 0));
    v.Centra_En_Coord(centro, 0.5);
    v.Centra_En_Coord(centro, 0.5);
    // Points spread over the screen and around it, as a long flight drawn
    // at this scale leaves its marks; none within 10 pixels of the tap, so
    // every step of the hit order runs.
    track = new TVolGPS();
    uint32_t semilla = 12345;
    auto azar = [&semilla](int n) {
      semilla = semilla * 1103515245u + 12345u;
      return static_cast<int>((semilla >> 8) % static_cast<uint32_t>(n));
    };
    for (int i = 0; i < kPuntos; ++i) {
      auto* p = new TPuntVol;
      int x = azar(480) - 120, y = azar(640) - 160;
      if (std::abs(x - 120) + std::abs(y - 160) < 20) x += 40;
      v.Pixel_a_Coord(TPuntoIG(x, y), p->Posicion);
      p->Marca_X = x;
      p->Marca_Y = y;
      track->Anyade_Punto(p);
    }
    track->Flags |= FLAG_ELEM_VISIBLE;
    documento.Vuelos.Anyade(track);
  }
  TDatos_LurmaGPS_Pocket documento;
  TVisor_LurmaGPSPocket visor;
  TVolGPS* track = nullptr;
};

// The nearest drawn mark to the pixel, the plain way.
int Mas_Cercano(const TVolGPS& t, const TPuntoIG& p) {
  int mejor = -1, distancia = 0;
  for (int i = 0; i < t.Puntos.Numero(); ++i) {
    const TPuntVol& q = t.Puntos[i];
    const int d = std::abs(p.x - q.Marca_X) + std::abs(p.y - q.Marca_Y);
    if (mejor < 0 || d < distancia) {
      mejor = i;
      distancia = d;
    }
  }
  return mejor;
}

void BM_Busca_Elemento_En_Pixel(benchmark::State& estado) {
  DString error;
  if (!Lista_Datums.Lee_Fichero(LURMA_DATUMS, error)) return estado.SkipWithError("no datum table");
  auto escena = std::make_unique<Escena>();
  const TPuntoIG tap(120, 160);
  double nuestro = 0, bucle = 0;
  // The two take turns at going first, so that neither always finds the
  // points in the cache where the other left them.
  bool primero_nuestro = true;
  for (auto _ : estado) {
    double t_nuestro = 0, t_bucle = 0;
    for (int paso = 0; paso < 2; ++paso) {
      const auto t0 = std::chrono::steady_clock::now();
      if ((paso == 0) == primero_nuestro) {
        int64_t indice = 0;
        benchmark::DoNotOptimize(escena->visor.Busca_Elemento_En_Pixel(tap, indice, false));
        t_nuestro = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      } else {
        benchmark::DoNotOptimize(Mas_Cercano(*escena->track, tap));
        t_bucle = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      }
    }
    primero_nuestro = !primero_nuestro;
    nuestro += t_nuestro;
    bucle += t_bucle;
    estado.SetIterationTime(t_nuestro);
  }
  estado.counters["ratio"] = bucle > 0 ? nuestro / bucle : 0;
  estado.SetItemsProcessed(estado.iterations() * kPuntos);
}
BENCHMARK(BM_Busca_Elemento_En_Pixel)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
