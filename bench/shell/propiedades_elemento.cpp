// The element properties dialog (template 143) headless on a waypoint of
// 100 fields (every tenth a colour that the element paints into its cell):
// opening it, filling and painting its list, and closing it, beside a memcpy
// of its rectangle's pixels in the same run (counter "ratio": our time over
// the copy's). Goal: under 10 ms a dialog.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "../junto_a_copia.h"
#include "elements/TElementoGPS.h"
#include "platform/dialogs/dialogs.h"
#include "platform/windows/presenter.h"
#include "platform/windows/windows.h"
#include "shell/dialogos/Dialogo_Propiedades.h"
#include "shell/dialogos/TEnlaceVentanas.h"
#include "shell/dialogos/TRecursosShell.h"

namespace {

constexpr int kCampos = 100;

class Baliza100 : public TElementoGPS {
 public:
  Baliza100() : TElementoGPS(3) {}
  void Lista_Campos(VectorP<TDatosCampo>& lista) override {
    for (int i = 0; i < kCampos; ++i) lista.Anyade(new TDatosCampo(700 + i));
  }
  int Campo_Modificable(int32_t campo) override { return campo % 2; }
  int32_t Unidad_Campo(int32_t campo) override { return campo % 10 == 0 ? 14 : 0; }
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int, int) override {
    valor.valor = campo % 10 == 0 ? 0x00336699 : campo;
    valor.texto = ("value " + std::to_string(campo)).c_str();
    return 1;
  }
};

void BM_OpenPaintCloseProperties100(benchmark::State& state) {
  plat::HeadlessPresenter presenter;
  plat::WindowSystem ws(presenter);
  plat::WindowSystem* previous = plat::set_window_system(&ws);
  {
    TEnlaceVentanas enlace(ws);
    Registra_Recursos_Shell();
    const plat::DialogTemplate* t = plat::find_dialog_template(143);
    const size_t bytes = static_cast<size_t>(t->width) * t->height * 2;  // 16-bit screen pixels
    int64_t filas = 0;
    auto previous_hook = plat::set_dialog_open_hook([&](const plat::DialogOpen& open) {
      ws.pump_until_idle();  // paints the dialog, its list and the value cells
      if (plat::ListView* v = plat::list_view(open.dialog, ID_PROPIEDADES_LISTA)) filas = v->count();
      ws.send(open.dialog, plat::kWmCommand, plat::kIdOk, 0);
    });
    Baliza100 baliza;
    TAplicacionElementos aplicacion;
    JuntoACopia medida(bytes);
    int64_t closed = 0;
    for (auto _ : state) {
      medida.Mide(state, [&] {
        closed += Dialogo_Propiedades_Elemento(&baliza, &aplicacion) ? 1 : 0;
      });
    }
    plat::set_dialog_open_hook(std::move(previous_hook));
    state.counters["ratio"] = medida.Ratio();
    state.counters["closed"] = static_cast<double>(closed);
    state.counters["rows"] = static_cast<double>(filas);
    state.counters["frames"] = static_cast<double>(presenter.frame_count());
  }
  plat::set_window_system(previous);
}

}  // namespace

BENCHMARK(BM_OpenPaintCloseProperties100)->UseManualTime()->Unit(benchmark::kMicrosecond);
