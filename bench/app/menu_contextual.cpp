// The popup command list of a track (the map's popup on a track, the
// element's own entries after 805) built 10,000 times by Menu_Contextual,
// beside building the same list directly (805, then the track's own
// entries) in the same run; "ratio" is the controller's time over the
// direct one. Goal: at most 3; measured 1.15 (1.8 us a list, release build).
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/documento/TDatos_LurmaGPS.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "base/ajustes/TConfig.h"
#include "base/utiles/TVectorComandas.h"
#include "geodesy/TListaDatums.h"
#include "graphics/IDC_LurmaGPS.h"
#include "platform/files/registry_store.h"
#include "tracks/TPuntVol.h"
#include "tracks/TVolGPS.h"

namespace {

constexpr int kMenus = 10000;

class Documento : public TDatos_LurmaGPS {
 public:
  void Ajusta_Vista(int, int) override {}
  void Repinta() override {}
  void Repinta_2() override {}
};

class Visor : public TVisor_LurmaGPS_Comun {
 public:
  explicit Visor(IDC_LurmaGPS* v) : TVisor_LurmaGPS_Comun(v) {}
  bool Cierra_Elemento(TElementoGPS*) override { return true; }
  void Refresca_Ventana() override {}
  void Pinta_Vista(IDC*) override {}
};

// A track of 100 points in a view with the blank map of the document.
struct Escena {
  Escena() : ambito(registro) {
    vista.rect_fijo = TRectIG(0, 0, 240, 320);
    vista.matriz_base[1][1] = -1;
    visor.Datos = &documento;
    track = new TVolGPS(&documento.Vuelos);
    for (int i = 0; i < 100; ++i) {
      auto* p = new TPuntVol;
      p->Posicion = TPuntoCoord(2.0 + 0.001 * i, 41.0 + 0.001 * i);
      track->Anyade_Punto(p);
    }
    documento.Vuelos.Anyade(track);
    visor.Ajusta_Vista_Documento(true, 0);
  }
  plat::MemoryRegistryStore registro;
  plat::ScopedRegistry ambito;
  TConfig config;
  IDC_LurmaGPS vista;
  Documento documento;
  Visor visor{&vista};
  TVolGPS* track = nullptr;
};

void BM_Menu_Contextual_Track(benchmark::State& estado) {
  DString error;
  if (!Lista_Datums.Lee_Fichero(LURMA_DATUMS, error)) return estado.SkipWithError("no datum table");
  Escena e;
  if (e.visor.Vista_Vacia()) return estado.SkipWithError("the view shows nothing");
  TVectorComandas lista;
  e.visor.Menu_Contextual(lista, e.track, 0);
  TVectorComandas directa;
  directa.Anyade_Comando(805);
  e.track->Comandos_Menu(directa, 0, 0, -1);
  if (lista.Numero() != directa.Numero()) return estado.SkipWithError("the two lists differ");
  double controlador = 0, directo = 0;
  for (auto _ : estado) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < kMenus; ++k) {
      e.visor.Menu_Contextual(lista, e.track, 0);
      benchmark::DoNotOptimize(lista.Numero());
    }
    const auto t1 = std::chrono::steady_clock::now();
    for (int k = 0; k < kMenus; ++k) {
      directa.Vacia();
      directa.Anyade_Comando(805);
      e.track->Comandos_Menu(directa, 0, 0, -1);
      benchmark::DoNotOptimize(directa.Numero());
    }
    const auto t2 = std::chrono::steady_clock::now();
    controlador += std::chrono::duration<double>(t1 - t0).count();
    directo += std::chrono::duration<double>(t2 - t1).count();
  }
  estado.counters["entries"] = static_cast<double>(lista.Numero());
  estado.counters["us_per_menu"] = 1e6 * controlador / (static_cast<double>(estado.iterations()) * kMenus);
  estado.counters["ratio"] = directo > 0 ? controlador / directo : 0;
}
BENCHMARK(BM_Menu_Contextual_Track)->Unit(benchmark::kMillisecond);

}  // namespace
