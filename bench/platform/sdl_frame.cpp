// The SDL presenter through the offscreen driver: presenting a full 480 x 640
// frame in which every row changed (the row compare, the copy into the
// streaming texture, the scaled copy to the window and its present), beside
// a memcpy of the frame in the same run (counter "ratio": ours over the
// copy's; goal at most 3). Skipped when SDL video cannot start.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "../junto_a_copia.h"
#include "platform/windows/sdl_presenter.h"

namespace {

void BM_PresentFullFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::unique_ptr<plat::SdlPresenter> p;
  try {
    p = std::make_unique<plat::SdlPresenter>();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  plat::Surface& screen = p->screen();
  const size_t bytes = screen.size();
  JuntoACopia medida(bytes);
  uint8_t value = 0;
  for (auto _ : state) {
    // A new frame: every row differs from the one shown (not timed).
    std::memset(screen.bits(), ++value, bytes);
    medida.Mide(state, [&] { p->present(); });
  }
  state.counters["ratio"] = medida.Ratio();
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_PresentFullFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
