// The SDL presenter through the offscreen driver: presenting a full 480 x 640
// frame in which every row changed (the row compare, the copy and widening
// into the streaming texture, the scaled copy to the window and its
// present), beside a memcpy of the frame in the same run (counter "ratio":
// ours over the copy's; goal at most 3). Skipped when SDL video cannot
// start.
//
// The memcpy leaves out what showing the frame costs SDL itself: the window
// has 32 bits a pixel, so its picture is twice the frame's bytes, and the
// renderer copies the texture into it at every present. Beside them, on the
// presenter's own renderer, SDL showing the same frame by itself (a whole
// RGB565 texture update, the copy to the window, the present): counter
// "ratio_sdl", goal at most 1, i.e. our compare, copy and widening cost no
// more than they save. And SDL showing a frame already in the window's
// format (XRGB texture), the least any present through the renderer costs:
// counter "ratio_sdl_xrgb", for scale. Run under a display with
// SDL_VIDEODRIVER=x11 for the same figures through X.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "../junto_a_copia.h"
#include "platform/windows/sdl_presenter.h"

namespace {

using Reloj = std::chrono::steady_clock;

// SDL by itself: a streaming texture of `format` on the renderer, updated
// whole, copied to the window and presented.
class SdlSolo {
 public:
  SdlSolo(SDL_Renderer* renderer, uint32_t format, int w, int h)
      : renderer_(renderer), texture_(SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, w, h)) {}
  ~SdlSolo() {
    if (texture_) SDL_DestroyTexture(texture_);
  }
  bool Vale() const { return texture_ != nullptr; }
  // Seconds to show the pixels.
  double Muestra(const void* pixels, int pitch) {
    const auto t = Reloj::now();
    SDL_UpdateTexture(texture_, nullptr, pixels, pitch);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return std::chrono::duration<double>(Reloj::now() - t).count();
  }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
};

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
  const int w = screen.width(), h = -screen.height();
  SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(p->window_id()));
  SdlSolo solo(renderer, SDL_PIXELFORMAT_RGB565, w, h), solo_xrgb(renderer, SDL_PIXELFORMAT_RGB888, w, h);
  if (!solo.Vale() || !solo_xrgb.Vale()) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  std::vector<uint32_t> xrgb(static_cast<size_t>(w) * h, 0xFF336699u);
  JuntoACopia medida(bytes);
  double sdl = 0, sdl_xrgb = 0;
  uint8_t value = 0;
  for (auto _ : state) {
    // A new frame: every row differs from the one shown (not timed).
    std::memset(screen.bits(), ++value, bytes);
    medida.Mide(state, [&] { p->present(); });
    sdl += solo.Muestra(screen.bits(), screen.stride());
    sdl_xrgb += solo_xrgb.Muestra(xrgb.data(), w * 4);
  }
  state.counters["ratio"] = medida.Ratio();
  state.counters["ratio_sdl"] = sdl > 0 ? medida.Segundos() / sdl : 0;
  state.counters["ratio_sdl_xrgb"] = sdl_xrgb > 0 ? medida.Segundos() / sdl_xrgb : 0;
  const double n = static_cast<double>(state.iterations());
  state.counters["us_sdl"] = sdl / n * 1e6;
  state.counters["us_sdl_xrgb"] = sdl_xrgb / n * 1e6;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_PresentFullFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
