// Dialog 125 (one line of text) headless: opening it from our template,
// painting it and closing it, beside a memcpy of its rectangle's pixels in
// the same run (counter "ratio": our time over the copy's). Goal: under 5 ms
// a dialog.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "../junto_a_copia.h"
#include "platform/dialogs/dialogs.h"
#include "platform/system/clock.h"
#include "platform/windows/presenter.h"
#include "platform/windows/windows.h"
#include "shell/dialogos/Dialogos_Entrada.h"
#include "shell/dialogos/TEnlaceVentanas.h"
#include "shell/dialogos/TRecursosShell.h"

namespace {

void BM_OpenPaintCloseDialog125(benchmark::State& state) {
  plat::HeadlessPresenter presenter;
  plat::WindowSystem ws(presenter);
  plat::WindowSystem* previous = plat::set_window_system(&ws);
  {
    TEnlaceVentanas enlace(ws);
    Registra_Recursos_Shell();
    const plat::DialogTemplate* t = plat::find_dialog_template(125);
    const size_t bytes = static_cast<size_t>(t->width) * t->height * 2;  // 16-bit screen pixels
    auto previous_hook = plat::set_dialog_open_hook([&](const plat::DialogOpen& open) {
      ws.pump_until_idle();  // paints the dialog and its controls
      plat::click_item(open.dialog, 2);
    });
    JuntoACopia medida(bytes);
    int64_t closed = 0;
    for (auto _ : state) {
      medida.Mide(state, [&] {
        DString texto("10");
        closed += Dialogo_Pide_Texto("Width?", "Track", texto) ? 0 : 1;
      });
    }
    plat::set_dialog_open_hook(std::move(previous_hook));
    state.counters["ratio"] = medida.Ratio();
    state.counters["closed"] = static_cast<double>(closed);
    state.counters["frames"] = static_cast<double>(presenter.frame_count());
  }
  plat::set_window_system(previous);
}

}  // namespace

BENCHMARK(BM_OpenPaintCloseDialog125)->UseManualTime()->Unit(benchmark::kMicrosecond);
