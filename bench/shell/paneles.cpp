// The panel frames' refresh: the data-field frame in page mode with 8 fields
// (new values, then the value areas redrawn) and the track profile frame
// (new data, the graph buffer copied), each on a 16-bit memory surface of
// its area at 96 dpi, beside a memcpy of the area's pixels in the same run
// (counter "ratio": our time over the copies'). Goal: under 5 ms a refresh.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "../../tests/graphics/idc_memoria.h"
#include "../entorno_bench.h"
#include "../junto_a_copia.h"
#include "app/documento/TDatos_LurmaGPS.h"
#include "elements/Catalogo_Campos.h"
#include "shell/paneles/TFrameCamposMovingMap.h"
#include "shell/paneles/TFrameGraficasInferior.h"
#include "tracks/TVolGPS.h"

namespace {

class DocumentoBench : public TDatos_LurmaGPS {
 public:
  void Ajusta_Vista(int, int) override {}
  void Repinta() override {}
  void Repinta_2() override {}
};

bool Valor_Fijo(TDatosMovilMovingMap&, int32_t campo, TValCampo& valor) {
  valor.valor = 12.5 + campo % 7;
  valor.texto = "";
  valor.texto.Pon_Decimales(1);
  valor.texto += valor.valor;
  return true;
}

// The benchmark's settings and folder, with the field catalogue and fixed
// field values.
class Entorno : public EntornoBench {
 public:
  Entorno() : EntornoBench("paneles") {
    Instala_Catalogo_Campos();
    TServiciosMovil s;
    s.Retorna_Val_Campo = Valor_Fijo;
    Pon_Servicios_Movil(s);
  }
  ~Entorno() { Pon_Servicios_Movil(TServiciosMovil()); }
};

// Runs `refresco` per iteration and a memcpy of w x h 16-bit pixels beside it.
template <class F>
void Mide(benchmark::State& state, int w, int h, F refresco) {
  const size_t bytes = static_cast<size_t>(w) * h * 2;
  JuntoACopia medida(bytes);
  for (auto _ : state) {
    medida.Mide(state, [&] {
      refresco();
    });
  }
  state.counters["ratio"] = medida.Ratio();
}

void BM_RefrescoCamposPagina8(benchmark::State& state) {
  Entorno entorno;
  if (!entorno.Valido()) return state.SkipWithError("no temporary folder");
  entorno.config.TiempoReal_Campos_Status_MovingMap2__Air.Asigna("21,306,58,62,41,37,63,22,");
  DocumentoBench doc;
  if (TDatosMovilMovingMap* m = doc.Flota.Movil_Propio()) m->Activa_Posicion();
  TFrameCamposMovingMap frame(1);
  frame.Pon_Propietario(&doc);
  const int w = 240, h = 294;
  IDCMemoria idc(w, h);
  frame.Pinta(idc, TRectIG(0, 0, w, h), 1);
  if (frame.Numero_Campos() != 8) return state.SkipWithError("the fields were not built");
  Mide(state, w, h, [&] {
    frame.Actualiza();
    frame.Pinta(idc, TRectIG(0, 0, w, h), 0);
  });
  doc.Flota.Vacia_Flota();
}

void BM_RefrescoPerfilTrack(benchmark::State& state) {
  Entorno entorno;
  if (!entorno.Valido()) return state.SkipWithError("no temporary folder");
  DocumentoBench doc;
  TVolGPS* t = doc.Busca_o_Crea_Track(DString((plat::program_folder() + "/perfil.trk").c_str()));
  for (int i = 0; i < 500; ++i) {
    auto* p = new TPuntVol;
    p->Posicion = TPuntoCoord(5.0, 45.0 + i * 1e-4, static_cast<float>(500 + 100 * std::sin(i / 40.0)));
    t->Anyade_Punto(p, 0, 1);
  }
  TFrameGraficasInferior_Track frame;
  frame.Pon_Propietario(&doc);
  const int w = 240, h = 60;
  IDCMemoria idc(w, h);
  frame.Pinta(idc, TRectIG(0, 0, w, h), 1);
  Mide(state, w, h, [&] {
    frame.Actualiza();
    frame.Pinta(idc, TRectIG(0, 0, w, h), 0);
  });
  state.counters["builds"] = frame.Construcciones;
}

}  // namespace

BENCHMARK(BM_RefrescoCamposPagina8)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefrescoPerfilTrack)->UseManualTime()->Unit(benchmark::kMicrosecond);
