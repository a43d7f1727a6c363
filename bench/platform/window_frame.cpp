// The window layer headless: invalidating, painting and presenting a whole
// 480 x 640 frame, beside a memcpy of the frame in the same run (counter
// "ratio": our time over the copy's; goal at most 3); and one posted message
// to its dispatch.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "../junto_a_copia.h"
#include "platform/windows/presenter.h"
#include "platform/windows/windows.h"

namespace {

// Sets up a window whose paint handler fills it with one brush, driven without a thread: messages
// move only when the constructor or a benchmark pumps the window system or dispatches by hand. The
// constructor pumps until idle, so neither benchmark times the window's creation. The handler
// captures this, so a Screen must stay at its address while its window lives.
struct Screen {
  Screen() : presenter(plat::ScreenSettings{480, 640, 192}), ws(presenter) {
    ws.register_class("frame", [this](plat::Hwnd h, uint32_t m, uintptr_t, intptr_t) -> intptr_t {
      if (m == plat::kWmPaint) {
        plat::PaintInfo paint;
        plat::DeviceContext* dc = ws.begin_paint(h, paint);
        plat::Gdi& g = plat::gdi();
        plat::GdiObject* old_brush = g.select_object(dc, brush);
        plat::GdiObject* old_pen = g.select_object(dc, g.stock_object(plat::kNullPen));
        // By GDI's rule a rectangle drawn with the null pen comes out one pixel short each way, so
        // 481 x 641 fills 480 x 640.
        g.rectangle(dc, 0, 0, 481, 641);
        // The old objects go back before the paint ends, so the brush is not left selected when
        // ~Screen deletes it.
        g.select_object(dc, old_pen);
        g.select_object(dc, old_brush);
        ws.end_paint(h, paint);
      } else if (m == plat::kWmUser) {
        ++dispatched;
      }
      return 0;
    });
    plat::CreateWindowArgs a;
    a.class_name = "frame";
    a.style = plat::kWsVisible | plat::kWsPopup;
    a.width = 480;
    a.height = 640;
    window = ws.create_window(a);
    ws.pump_until_idle();
  }
  ~Screen() { plat::gdi().delete_object(brush); }

  // Declared before ws, which is built on it and must be destroyed first.
  plat::HeadlessPresenter presenter;
  plat::WindowSystem ws;
  plat::Brush* brush = plat::gdi().create_solid_brush(0x336699);
  plat::Hwnd window = 0;
  int64_t dispatched = 0;
};

void BM_InvalidatePaintPresentFrame(benchmark::State& state) {
  Screen s;
  const size_t bytes = s.presenter.screen().size();
  JuntoACopia medida(bytes);
  for (auto _ : state)
    medida.Mide(state, [&] {
      s.ws.invalidate(s.window);
      s.ws.pump_until_idle();
    });
  state.counters["ratio"] = medida.Ratio();
  state.counters["frames"] = static_cast<double>(s.presenter.frame_count());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void BM_PostToDispatch(benchmark::State& state) {
  Screen s;
  plat::UiMessage m;
  for (auto _ : state) {
    s.ws.post(s.window, plat::kWmUser);
    // A post that yields no message is not dispatched, so "dispatched" falls short of the
    // iterations.
    if (s.ws.next_message(m)) s.ws.dispatch(m);
  }
  state.counters["dispatched"] = static_cast<double>(s.dispatched);
}

}  // namespace

BENCHMARK(BM_InvalidatePaintPresentFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostToDispatch);
