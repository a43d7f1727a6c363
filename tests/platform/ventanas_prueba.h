// A headless screen with a window system on a fake clock, and a window
// class that records what its windows receive.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "platform/system/clock.h"
#include "platform/windows/presenter.h"
#include "platform/windows/windows.h"

struct MensajeRecibido {
  plat::Hwnd window;
  uint32_t number;
  uintptr_t wparam;
  intptr_t lparam;
};

class PantallaPrueba : public ::testing::Test {
 protected:
  explicit PantallaPrueba(const plat::ScreenSettings& settings = plat::ScreenSettings())
      : scoped_clock(fake_clock), presenter(settings), ws(presenter) {
    previous = plat::set_window_system(&ws);
    ws.set_step_budget(100000);
    ws.register_class("rec", [this](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) { return proc(h, m, w, l); });
    ws.register_class("recdbl", [this](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) { return proc(h, m, w, l); },
                      plat::kCsDblClks);
  }
  ~PantallaPrueba() override {
    EXPECT_FALSE(ws.budget_exhausted()) << "a loop ran past its step budget";
    plat::set_window_system(previous);
  }

  intptr_t proc(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
    if (m != plat::kWmPaint || record_paints) received.push_back({h, m, w, l});
    auto it = handlers.find(m);
    if (it != handlers.end()) return it->second(h, w, l);
    return 0;
  }

  plat::Hwnd make(int32_t x, int32_t y, int32_t w, int32_t h, plat::Hwnd parent = 0, uint32_t extra_style = 0,
                  const char* cls = "rec", int32_t id = 0) {
    plat::CreateWindowArgs a;
    a.class_name = cls;
    a.style = plat::kWsVisible | (parent && !(extra_style & plat::kWsPopup) ? plat::kWsChild : 0) | extra_style;
    a.x = x;
    a.y = y;
    a.width = w;
    a.height = h;
    a.parent = parent;
    a.id = id;
    return ws.create_window(a);
  }

  // The messages of one number received so far.
  std::vector<MensajeRecibido> of(uint32_t number) const {
    std::vector<MensajeRecibido> out;
    for (const MensajeRecibido& r : received)
      if (r.number == number) out.push_back(r);
    return out;
  }

  // A pixel of the screen as painted so far.
  plat::ColorRef screen_color(plat::Point p) {
    plat::DeviceContext* dc = ws.get_dc(0);
    const plat::ColorRef c = plat::gdi().get_pixel(dc, p.x, p.y);
    ws.release_dc(0, dc);
    return c;
  }

  // Pixels of the screen inside a rectangle darker than mid-grey: the ink
  // of text a person can read there.
  int dark_pixels(const plat::Rect& r) {
    plat::DeviceContext* dc = ws.get_dc(0);
    int n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) {
        const plat::ColorRef c = plat::gdi().get_pixel(dc, x, y);
        n += (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 3 * 100;
      }
    ws.release_dc(0, dc);
    return n;
  }

  // The width of the columns inside a rectangle that hold such ink (0: none).
  int ink_width(const plat::Rect& r) {
    int first = -1, last = -1;
    for (int32_t x = r.left; x < r.right; ++x)
      if (dark_pixels(plat::Rect{x, r.top, x + 1, r.bottom}) > 0) {
        if (first < 0) first = x;
        last = x;
      }
    return first < 0 ? 0 : last - first + 1;
  }

  plat::FakeClock fake_clock;
  plat::ScopedClock scoped_clock;
  plat::HeadlessPresenter presenter;
  plat::WindowSystem ws;
  plat::WindowSystem* previous = nullptr;
  std::vector<MensajeRecibido> received;
  std::map<uint32_t, std::function<intptr_t(plat::Hwnd, uintptr_t, intptr_t)>> handlers;
  bool record_paints = true;
};
