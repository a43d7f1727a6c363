// Dialog 125 (one line of text) headless: opening it from our template,
// painting it and closing it, beside a memcpy of its rectangle's pixels in
// the same run (counter "ratio": our time over the copy's). Goal: under 5 ms
// a dialog.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/presenter.h"
#include "platform/windows.h"
#include "shell/Dialogos_Entrada.h"
#include "shell/TEnlaceVentanas.h"
#include "shell/TRecursosShell.h"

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
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
    auto previous_hook = plat::set_dialog_open_hook([&](const plat::DialogOpen& open) {
      ws.pump_until_idle();  // paints the dialog and its controls
      plat::click_item(open.dialog, 2);
    });
    double ours = 0, copy = 0;
    int64_t closed = 0;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      DString texto("10");
      closed += Dialogo_Pide_Texto("Width?", "Track", texto) ? 0 : 1;
      const auto t1 = std::chrono::steady_clock::now();
      std::memcpy(to.data(), from.data(), bytes);
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
      const auto t2 = std::chrono::steady_clock::now();
      ours += std::chrono::duration<double>(t1 - t0).count();
      copy += std::chrono::duration<double>(t2 - t1).count();
      state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    plat::set_dialog_open_hook(std::move(previous_hook));
    state.counters["ratio"] = copy > 0 ? ours / copy : 0;
    state.counters["closed"] = static_cast<double>(closed);
    state.counters["frames"] = static_cast<double>(presenter.frame_count());
  }
  plat::set_window_system(previous);
}

}  // namespace

BENCHMARK(BM_OpenPaintCloseDialog125)->UseManualTime()->Unit(benchmark::kMicrosecond);
