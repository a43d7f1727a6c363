// Fitting the view to a document of 1000 tracks of 100 points each (spread
// over one degree square) with a blank map already made: the common case
// after a change of the document, which keeps the view (fit false), and
// the full fit to the document (fit true).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/documento/TDatos_LurmaGPS.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "geodesy/TListaDatums.h"
#include "graphics/IDC_LurmaGPS.h"
#include "tracks/TPuntVol.h"
#include "tracks/TVolGPS.h"

namespace {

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

struct Escena {
  Escena() {
    vista.rect_fijo = TRectIG(0, 0, 240, 320);
    vista.matriz_base[1][1] = -1;
    visor.Datos = &documento;
    for (int t = 0; t < 1000; ++t) {
      auto* track = new TVolGPS(&documento.Vuelos);
      for (int i = 0; i < 100; ++i) {
        auto* p = new TPuntVol;
        p->Posicion = TPuntoCoord(2.0 + 0.001 * t, 41.0 + 0.01 * i);
        track->Anyade_Punto(p);
      }
      track->Flags |= FLAG_ELEM_VISIBLE;
      documento.Vuelos.Anyade(track);
    }
    visor.Ajusta_Vista_Documento(true, 0);
  }
  IDC_LurmaGPS vista;
  Documento documento;
  Visor visor{&vista};
};

void BM_Ajusta_Vista_Documento(benchmark::State& estado) {
  DString error;
  if (!Lista_Datums.Lee_Fichero(LURMA_DATUMS, error)) return estado.SkipWithError("no datum table");
  auto escena = std::make_unique<Escena>();
  if (escena->documento.Cjto_Mapas.Num_Mapas() != 1) return estado.SkipWithError("no blank map was made");
  const bool ajusta = estado.range(0) != 0;
  for (auto _ : estado) escena->visor.Ajusta_Vista_Documento(ajusta, 0);
  estado.SetItemsProcessed(estado.iterations() * 1000);
}
BENCHMARK(BM_Ajusta_Vista_Documento)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
