/*
 * Drives the window system the way a program would: tests make windows, post or inject input, pump
 * the queue, then check the recorded messages and the screen's pixels. A test puts a function in
 * `handlers` under a message number to answer that message, and reads what arrived from `received`
 * or, by number, through `of`. Posted and injected work shows its effect only after a pump or a
 * loop, so tests often pump and clear `received` first to drop creation messages. Timers, double
 * clicks and holds depend on `fake_clock`, which the tests advance by hand. The last test stands
 * apart and checks only a calculation of screen density.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "platform/carpeta_temporal.h"
#include "platform/ventanas_prueba.h"
#include "platform/windows/png.h"
#include "platform/windows/quit.h"

namespace {

using plat::Hwnd;
using plat::WindowSystem;

class Ventanas : public PantallaPrueba {};

// The counter equals the number of payloads alive, because construction adds one and destruction
// takes one away. It is held by reference, so the test's integer must outlive every payload.
struct Counted : plat::UiPayload {
  explicit Counted(int& alive) : alive(alive) { ++alive; }
  ~Counted() override { --alive; }
  int& alive;
};

// Draws far beyond any window used here, so only the clip of the device context decides which
// pixels change. A clipping error therefore shows as colour in the wrong place.
void fill(plat::DeviceContext* dc, plat::ColorRef color) {
  plat::Gdi& g = plat::gdi();
  plat::Brush* brush = g.create_solid_brush(color);
  plat::GdiObject* old_brush = g.select_object(dc, brush);
  // With the null pen the rectangle has no outline, so a pixel at the edge of the clip has the
  // fill colour too.
  plat::GdiObject* old_pen = g.select_object(dc, g.stock_object(plat::kNullPen));
  g.rectangle(dc, -5000, -5000, 5000, 5000);
  g.select_object(dc, old_pen);
  // The old brush goes back before the new one is deleted, so the context never holds a deleted
  // object.
  g.select_object(dc, old_brush);
  g.delete_object(brush);
}

// Window 0 stands for the whole screen, so x and y are screen coordinates, not those of a window.
plat::ColorRef screen_pixel(WindowSystem& ws, int32_t x, int32_t y) {
  plat::DeviceContext* dc = ws.get_dc(0);
  const plat::ColorRef c = plat::gdi().get_pixel(dc, x, y);
  ws.release_dc(0, dc);
  return c;
}

TEST_F(Ventanas, CreateAnswersMinusOneDestroysTheWindow) {
  // The create message carries a pointer to its arguments in lparam. Only id 13 is refused, so the
  // same handler lets id 14 through below.
  handlers[plat::kWmCreate] = [](Hwnd, uintptr_t, intptr_t l) {
    return reinterpret_cast<const plat::CreateWindowArgs*>(l)->id == 13 ? intptr_t{-1} : intptr_t{0};
  };
  EXPECT_EQ(make(0, 0, 10, 10, 0, 0, "rec", 13), 0u);
  EXPECT_EQ(of(plat::kWmDestroy).size(), 1u);
  EXPECT_TRUE(ws.children(0).empty());
  const Hwnd h = make(0, 0, 10, 10, 0, 0, "rec", 14);
  EXPECT_TRUE(ws.is_window(h));
  EXPECT_EQ(make(0, 0, 10, 10, 0, 0, "unknown class"), 0u);
  EXPECT_EQ(make(0, 0, 10, 10, 0xDEAD), 0u);  // a parent that does not exist
}

TEST_F(Ventanas, CommandsKeepTheirWholeIdAndNotifyCarriesItsHeader) {
  const Hwnd h = make(0, 0, 10, 10);
  ws.post(h, plat::kWmCommand, 20001);
  // This id needs all 32 bits: cut to 16 it would arrive as 0xBA98, and the check below would
  // fail.
  ws.post(h, plat::kWmCommand, 0xFEDCBA98u);
  ws.pump_until_idle();
  ASSERT_EQ(of(plat::kWmCommand).size(), 2u);
  EXPECT_EQ(of(plat::kWmCommand)[0].wparam, 20001u);
  EXPECT_EQ(of(plat::kWmCommand)[1].wparam, 0xFEDCBA98u);
  plat::NotifyHeader header{h, 7, 0xFFFFFFF4u};
  handlers[plat::kWmNotify] = [](Hwnd, uintptr_t, intptr_t l) {
    return static_cast<intptr_t>(reinterpret_cast<const plat::NotifyHeader*>(l)->code);
  };
  // The code is -12 when read as signed 32 bits. It must come back as the positive 4294967284, so
  // it may not be sign-extended on its way through the 64-bit result.
  EXPECT_EQ(ws.send(h, plat::kWmNotify, 7, reinterpret_cast<intptr_t>(&header)), intptr_t{0xFFFFFFF4u});
}

TEST_F(Ventanas, DestroyedHandleFailsEveryCallAndIsNeverGivenAgain) {
  const Hwnd parent = make(0, 0, 50, 50);
  const Hwnd child = make(0, 0, 10, 10, parent);
  // Left running on purpose: destroying the window has to remove its timer as well, which the
  // clock step after the loop checks.
  ws.set_timer(child, 1, 10);
  ASSERT_TRUE(ws.destroy_window(parent));
  // Two handles that died (the child along with its parent), the zero handle and a number that was
  // not given out must all fail in the same way.
  for (Hwnd h : {parent, child, Hwnd{0}, Hwnd{0x7FFFFFFF}}) {
    SCOPED_TRACE(h);
    plat::Rect r;
    EXPECT_FALSE(ws.is_window(h));
    EXPECT_FALSE(ws.destroy_window(h));
    EXPECT_EQ(ws.send(h, plat::kWmCommand, 1), 0);
    if (h) {
      EXPECT_FALSE(ws.post(h, plat::kWmUser));  // 0 is the thread itself
    }
    EXPECT_FALSE(ws.set_timer(h, 1, 10));
    EXPECT_FALSE(ws.invalidate(h));
    EXPECT_FALSE(ws.move_window(h, 0, 0, 5, 5));
    EXPECT_FALSE(ws.window_rect(h, r));
    EXPECT_EQ(ws.set_long(h, WindowSystem::Field::style, 0), 0);
    EXPECT_EQ(ws.set_capture(h), 0u);
    // Has to return at once with -1; entering a loop for a dead window would leave nothing to end
    // it.
    EXPECT_EQ(ws.run_modal(h), -1);
    // Zero is left out because get_dc(0) is the screen, as screen_pixel uses it.
    if (h) {
      EXPECT_EQ(ws.get_dc(h), nullptr);
    }
  }
  // Ten periods of the child's 10 ms timer, so a timer that survived its window would be due.
  fake_clock.advance_ms(100);
  ws.pump_until_idle();
  EXPECT_TRUE(of(plat::kWmTimer).empty());
  // WM_DESTROY went to the parent before the child.
  ASSERT_EQ(of(plat::kWmDestroy).size(), 2u);
  EXPECT_EQ(of(plat::kWmDestroy)[0].window, parent);

  std::set<Hwnd> seen{parent, child};
  Hwnd last = child;
  for (int i = 0; i < 100000; ++i) {
    const Hwnd h = make(0, 0, 1, 1);
    // Each handle must be greater than the one before, which rules out reuse without looking back
    // at the older ones.
    ASSERT_GT(h, last);
    last = h;
    ws.destroy_window(h);
  }
  received.clear();
}

TEST_F(Ventanas, PayloadIsFreedAfterDispatchAndWhenItsWindowDiedFirst) {
  int alive = 0;
  const Hwnd a = make(0, 0, 10, 10);
  const Hwnd b = make(0, 0, 10, 10);
  bool payload_seen = false;
  // The payload is reached through the window system while its message is being dispatched; the
  // cast confirms that it is the object that was posted.
  handlers[plat::kWmUser] = [&](Hwnd, uintptr_t, intptr_t) {
    payload_seen = dynamic_cast<Counted*>(ws.payload()) != nullptr;
    return 0;
  };
  ws.post(a, plat::kWmUser, 0, 0, std::make_unique<Counted>(alive));
  ws.post(b, plat::kWmUser, 0, 0, std::make_unique<Counted>(alive));
  EXPECT_EQ(alive, 2);
  // The payload waiting for b is freed by the destruction itself, before any pump: the count falls
  // from 2 to 1 here.
  ws.destroy_window(b);
  EXPECT_EQ(alive, 1);
  ws.pump_until_idle();
  EXPECT_TRUE(payload_seen);
  EXPECT_EQ(alive, 0);
  // A refused post still takes ownership: the count rises to 1 with the new payload and is back at
  // 0 when the call ends.
  EXPECT_FALSE(ws.post(b, plat::kWmUser, 0, 0, std::make_unique<Counted>(alive)));
  EXPECT_EQ(alive, 0);
  ASSERT_EQ(of(plat::kWmUser).size(), 1u);
  EXPECT_EQ(of(plat::kWmUser)[0].window, a);
}


// A suite name of its own lets a test filter select the threaded test apart from the others.
class VentanasRace : public PantallaPrueba {};

TEST_F(VentanasRace, PostsFromFourThreadsArriveInOrderAtTheirWindow) {
  const Hwnd w[2] = {make(0, 0, 10, 10), make(20, 0, 10, 10)};
  ws.pump_until_idle();
  received.clear();
  constexpr int kThreads = 4, kPosts = 2000;
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Each thread waits here until all four have started, so that their posts overlap instead of
      // running one thread after another.
      ++ready;
      while (ready.load() < kThreads) std::this_thread::yield();
      // The message number tells the thread and wparam its position in that thread's sequence.
      // Even positions go to w[0] and odd ones to w[1], so the receiver can check order and target
      // from the message alone.
      for (int i = 0; i < kPosts; ++i) ws.post(w[i % 2], plat::kWmUser + t, static_cast<uintptr_t>(i));
      if (t == 0) {
        // Nothing is pumped until the threads have been joined, so the first 5202 is still queued
        // when the second is offered and only one may arrive.
        ws.post_unless_queued(w[0], 5202);
        ws.post_unless_queued(w[0], 5202);
        ws.post(w[1], 5684);
      }
    });
  for (std::thread& t : threads) t.join();
  ws.pump_until_idle();
  // Holds, for each thread, the wparam expected next. Order is checked within a thread only, as
  // the threads may interleave in any way.
  int next[kThreads] = {};
  for (const MensajeRecibido& r : received) {
    if (r.number < plat::kWmUser || r.number >= plat::kWmUser + kThreads) continue;
    const int t = static_cast<int>(r.number - plat::kWmUser);
    EXPECT_EQ(r.wparam, static_cast<uintptr_t>(next[t]));
    EXPECT_EQ(r.window, w[r.wparam % 2]);
    // Continues from what arrived, not from what was expected, so one lost message gives one
    // failure. If 5 is missing, 6 fails against 5 and the next expected value is 7.
    next[t] = static_cast<int>(r.wparam) + 1;
  }
  // Catches messages missing from the end of a sequence, which the loop above cannot notice.
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kPosts);
  ASSERT_EQ(of(5202).size(), 1u);
  EXPECT_EQ(of(5202)[0].window, w[0]);
  ASSERT_EQ(of(5684).size(), 1u);
  EXPECT_EQ(of(5684)[0].window, w[1]);
}

TEST_F(Ventanas, APostedQuitEndsTheLoopWithItsCodeAfterWhatCameBefore) {
  const Hwnd h = make(0, 0, 50, 50);
  // The quit keeps its place in the queue: the first loop dispatches this message, stops at the
  // quit and leaves the later message for the second loop.
  ws.post(h, plat::kWmUser + 1);
  ASSERT_TRUE(plat::post_quit(7));  // posted before the loop runs
  ws.post(h, plat::kWmUser + 2);
  EXPECT_EQ(ws.run(), 7);
  EXPECT_EQ(of(plat::kWmUser + 1).size(), 1u);
  EXPECT_TRUE(of(plat::kWmUser + 2).empty());
  // The next loop runs on with what is left until its own quit.
  plat::post_quit(0);
  EXPECT_EQ(ws.run(), 0);
  EXPECT_EQ(of(plat::kWmUser + 2).size(), 1u);
}

TEST_F(Ventanas, TimerIsMadeOnceWhenDueAndAfterPostedMessages) {
  const Hwnd h = make(0, 0, 10, 10);
  ws.pump_until_idle();
  ASSERT_TRUE(ws.set_timer(h, 1, 200));
  fake_clock.advance_ms(199);
  ws.pump_until_idle();
  EXPECT_TRUE(of(plat::kWmTimer).empty());
  // The clock is now 5199 ms past set_timer, so 25 periods of 200 ms have gone by, yet they
  // collapse into a single message.
  fake_clock.advance_ms(5000);  // many periods late: still one
  ws.post(h, plat::kWmUser);
  plat::UiMessage m;
  // Takes one message by hand, as a pump would hide which came first. It must then be dispatched
  // here, because next_message only removes it from the queue.
  ASSERT_TRUE(ws.next_message(m));
  EXPECT_EQ(m.number, plat::kWmUser);  // the posted message first
  ws.dispatch(m);
  ws.pump_until_idle();
  ASSERT_EQ(of(plat::kWmTimer).size(), 1u);
  EXPECT_EQ(of(plat::kWmTimer)[0].wparam, 1u);

  // Setting the id again replaces the timer and restarts its period.
  fake_clock.advance_ms(150);
  // At this point 150 of the old 200 ms have passed. Had the old timer stayed, it would fire 50 ms
  // into the next step; the new one is due at exactly 500.
  ASSERT_TRUE(ws.set_timer(h, 1, 500));
  fake_clock.advance_ms(499);
  ws.pump_until_idle();
  EXPECT_EQ(of(plat::kWmTimer).size(), 1u);
  fake_clock.advance_ms(1);
  ws.pump_until_idle();
  EXPECT_EQ(of(plat::kWmTimer).size(), 2u);
  EXPECT_TRUE(ws.kill_timer(h, 1));
  // The second call finds no timer with this id and says so.
  EXPECT_FALSE(ws.kill_timer(h, 1));
  fake_clock.advance_ms(10000);
  ws.pump_until_idle();
  EXPECT_EQ(of(plat::kWmTimer).size(), 2u);
}

// The time runs from the first press to the second, and dx and dy are the second press's offset
// from the first. double_click says whether time and distance allow one, whatever the window's
// class.
struct DoubleClickCase {
  uint32_t ms;
  int32_t dx, dy;
  bool double_click;
};

TEST_F(Ventanas, DoubleClickWithinTimeAndDistance) {
  // Both limits are inclusive: 500 ms and 4 pixels pass, 501 and 5 do not. Each axis is judged
  // alone, so (-4, 4) passes although it is about 5.7 pixels away in a straight line.
  const DoubleClickCase cases[] = {
      {499, 4, 0, true}, {500, 0, -4, true}, {501, 0, 0, false}, {100, 5, 0, false}, {100, 0, 5, false},
      {0, -4, 4, true},
  };
  const Hwnd plain = make(0, 0, 100, 100);
  const Hwnd asks = make(100, 0, 100, 100, 0, 0, "recdbl");
  for (const DoubleClickCase& c : cases) {
    for (Hwnd h : {plain, asks}) {
      SCOPED_TRACE(testing::Message() << c.ms << " ms, " << c.dx << "," << c.dy << (h == asks ? " asks" : ""));
      const int32_t x = h == asks ? 150 : 50;
      fake_clock.advance_ms(10000);  // forget the last down
      received.clear();
      ws.inject_mouse(WindowSystem::MouseAction::down, x, 50);
      ws.inject_mouse(WindowSystem::MouseAction::up, x, 50);
      fake_clock.advance_ms(c.ms);
      ws.inject_mouse(WindowSystem::MouseAction::down, x + c.dx, 50 + c.dy);
      ws.pump_until_idle();
      // A double click replaces the second press instead of following it: the window that asks
      // gets one press and one double click, and the plain one gets two presses.
      const bool expected = c.double_click && h == asks;
      EXPECT_EQ(of(plat::kWmLButtonDblClk).size(), expected ? 1u : 0u);
      EXPECT_EQ(of(plat::kWmLButtonDown).size(), expected ? 1u : 2u);
      // Releases the button before the next round's first press. It may still be recorded in that
      // round, which does no harm because only presses and double clicks are counted.
      ws.inject_mouse(WindowSystem::MouseAction::up, x, 50);
    }
  }
}

TEST_F(Ventanas, CaptureRoutesMovesOutsideTheWindowToIt) {
  const Hwnd a = make(10, 10, 50, 50);
  const Hwnd b = make(100, 100, 50, 50);
  ws.pump_until_idle();
  received.clear();
  ws.inject_mouse(WindowSystem::MouseAction::move, 120, 120);  // no capture: the window under it
  // The target is settled when input is injected, not when it is pumped: the capture is released
  // before the pump, yet the next two events still reach a.
  ws.set_capture(a);
  ws.inject_mouse(WindowSystem::MouseAction::move, 120, 130);
  ws.inject_mouse(WindowSystem::MouseAction::up, 5, 5);
  ws.release_capture();
  ws.inject_mouse(WindowSystem::MouseAction::move, 5, 5);  // on no window: dropped
  ws.pump_until_idle();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].window, b);
  EXPECT_EQ(received[1].window, a);
  // Positions are relative to the receiving window, whose origin is (10, 10): 120 - 10 = 110 and
  // 130 - 10 = 120. The release at (5, 5) gives -5 on both axes.
  EXPECT_EQ(plat::lparam_point(received[1].lparam).x, 110);
  EXPECT_EQ(plat::lparam_point(received[1].lparam).y, 120);
  EXPECT_EQ(received[2].number, plat::kWmLButtonUp);
  EXPECT_EQ(plat::lparam_point(received[2].lparam).x, -5);  // signed halves
  EXPECT_EQ(plat::lparam_point(received[2].lparam).y, -5);
}

TEST_F(Ventanas, HitTestFindsTheTopMostVisibleEnabledWindow) {
  const Hwnd bottom = make(0, 0, 200, 200);
  const Hwnd child = make(10, 10, 50, 50, bottom);
  // Positions add up through the parents, so this one covers 15 to 34 on the screen in both
  // directions. (20, 20) lies in all three nested windows and (40, 40) only in the outer two.
  const Hwnd inner = make(5, 5, 20, 20, child);
  const Hwnd top = make(100, 100, 50, 50);
  EXPECT_EQ(ws.window_from_point({20, 20}), inner);
  EXPECT_EQ(ws.window_from_point({40, 40}), child);
  EXPECT_EQ(ws.window_from_point({120, 120}), top);
  // Both top-level windows hold (120, 120). The later one was above until now, so the answer
  // changes with the order alone.
  ws.bring_to_top(bottom);
  EXPECT_EQ(ws.window_from_point({120, 120}), bottom);
  ws.enable_window(inner, false);
  EXPECT_EQ(ws.window_from_point({20, 20}), child);  // a disabled child passes to its parent
  ws.show_window(child, false);
  EXPECT_EQ(ws.window_from_point({20, 20}), bottom);
  ws.enable_window(bottom, false);
  EXPECT_EQ(ws.window_from_point({20, 20}), 0u);  // a disabled top-level window takes nothing
  EXPECT_EQ(ws.window_from_point({500, 500}), 0u);
}

TEST_F(Ventanas, KeysCarryThePreviousStateInBit30) {
  const Hwnd a = make(0, 0, 10, 10);
  // Has the same rectangle as a but no focus, so a key sent by position instead of by focus could
  // end up here.
  const Hwnd b = make(0, 0, 10, 10);
  ws.set_focus(a);
  ws.inject_key(0x25, true);
  ws.inject_key(0x25, true);  // held: a repeat
  ws.inject_key(0x25, false);
  ws.inject_char(u'x');
  ws.pump_until_idle();
  const auto downs = of(plat::kWmKeyDown);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].lparam & (1 << 30), 0);
  EXPECT_NE(downs[1].lparam & (1 << 30), 0);
  ASSERT_EQ(of(plat::kWmKeyUp).size(), 1u);
  // On a release both top bits are set: bit 31 for the key going up and bit 30 for its having been
  // down. The cast drops the upper half of a 64-bit lparam before the comparison.
  EXPECT_EQ(static_cast<uint32_t>(of(plat::kWmKeyUp)[0].lparam) & 0xC0000000u, 0xC0000000u);
  ASSERT_EQ(of(plat::kWmChar).size(), 1u);
  EXPECT_EQ(of(plat::kWmChar)[0].wparam, uintptr_t{u'x'});
  for (const MensajeRecibido& r : received)
    if (r.number >= plat::kWmKeyDown && r.number <= plat::kWmChar) {
      EXPECT_EQ(r.window, a);
    }
  EXPECT_EQ(of(plat::kWmSetFocus).size(), 1u);
  (void)b;
}

TEST_F(Ventanas, NestedModalLoopsEndWithTheirCodeAndEnableTheirOwner) {
  const Hwnd main = make(0, 0, 240, 320);
  const Hwnd outer = make(10, 10, 100, 100, main, plat::kWsPopup);
  const Hwnd inner = make(20, 20, 50, 50, outer, plat::kWsPopup);
  ASSERT_EQ(ws.owner(outer), main);
  bool main_disabled_inside = false, outer_disabled_inside = false;
  int turns = 0;
  // The hook runs when a loop has nothing left to do. Turn 1 is in the outer loop and posts the
  // message whose handler starts the inner one, turn 2 ends the inner loop with 7, and turn 3,
  // back in the outer loop, ends that with 5.
  ws.set_idle_hook([&] {
    ++turns;
    if (turns == 1) {
      main_disabled_inside = !ws.is_enabled(main);
      ws.post(outer, plat::kWmUser);  // the outer dialog opens the inner one
    } else if (turns == 2) {
      outer_disabled_inside = !ws.is_enabled(outer);
      ws.end_modal(inner, 7);
    } else if (turns == 3) {
      ws.end_modal(outer, 5);
    }
  });
  intptr_t inner_code = 0;
  handlers[plat::kWmUser] = [&](Hwnd, uintptr_t, intptr_t) {
    // Blocks inside the handler until the inner loop ends, so the outer loop cannot go on before
    // then.
    inner_code = ws.run_modal(inner);
    return 0;
  };
  EXPECT_EQ(ws.run_modal(outer), 5);
  EXPECT_EQ(inner_code, 7);
  EXPECT_TRUE(main_disabled_inside);
  EXPECT_TRUE(outer_disabled_inside);
  EXPECT_TRUE(ws.is_enabled(main));
  EXPECT_TRUE(ws.is_enabled(outer));

  // A dialog destroyed inside its loop ends it with -1; its owner is enabled.
  ws.set_idle_hook([&] { ws.destroy_window(inner); });
  EXPECT_EQ(ws.run_modal(inner), -1);
  EXPECT_TRUE(ws.is_enabled(outer));

  // A loop that never ends stops at the budget (and would fail the test).
  ws.set_idle_hook(nullptr);
  const Hwnd stuck = make(0, 0, 10, 10, main, plat::kWsPopup);
  ws.set_step_budget(50);
  EXPECT_EQ(ws.run_modal(stuck), -1);
  // Tells this -1 apart from the -1 of a dialog destroyed in its loop.
  EXPECT_TRUE(ws.budget_exhausted());
  EXPECT_TRUE(ws.is_enabled(main));
  ws.set_step_budget(-1);
}

TEST_F(Ventanas, ChildPaintsOnceAfterItsParentClippedToItsRectangle) {
  const Hwnd parent = make(20, 30, 100, 100);
  // Covers 30 to 69 across and 40 to 59 down on the screen: the parent's origin (20, 30) plus (10,
  // 10), with a size of 40 by 20.
  const Hwnd child = make(10, 10, 40, 20, parent);
  std::vector<Hwnd> painted;
  std::vector<plat::Rect> boxes;
  handlers[plat::kWmPaint] = [&](Hwnd h, uintptr_t, intptr_t) {
    plat::PaintInfo paint;
    plat::DeviceContext* dc = ws.begin_paint(h, paint);
    painted.push_back(h);
    fill(dc, h == parent ? 0x0000F8 : 0x00FC00);
    ws.end_paint(h, paint);
    return 0;
  };
  ws.pump_until_idle();
  EXPECT_EQ(painted, (std::vector<Hwnd>{parent, child}));
  EXPECT_EQ(screen_pixel(ws, 20, 30), 0x0000F8u);
  EXPECT_EQ(screen_pixel(ws, 30, 40), 0x00FC00u);   // the child's origin
  EXPECT_EQ(screen_pixel(ws, 69, 59), 0x00FC00u);   // its last pixel
  EXPECT_EQ(screen_pixel(ws, 70, 40), 0x0000F8u);
  EXPECT_EQ(screen_pixel(ws, 19, 30), 0x000000u);   // outside the parent

  painted.clear();
  const plat::Rect part{0, 0, 5, 5};
  ws.invalidate(child, &part);
  ws.invalidate(child);  // two invalidations, one paint
  ws.pump_until_idle();
  EXPECT_EQ(painted, (std::vector<Hwnd>{child}));

  // A child sticking out of its parent is cut to it.
  ws.move_window(child, 80, 90, 50, 50);
  ws.pump_until_idle();
  EXPECT_EQ(screen_pixel(ws, 119, 129), 0x00FC00u);
  EXPECT_EQ(screen_pixel(ws, 120, 130), 0x000000u);

  // A window above clips the paints of the one below.
  const Hwnd above = make(0, 0, 40, 40);
  handlers[plat::kWmPaint] = [&](Hwnd h, uintptr_t, intptr_t) {
    plat::PaintInfo paint;
    plat::DeviceContext* dc = ws.begin_paint(h, paint);
    fill(dc, h == above ? 0xF8FCF8 : 0xF80000);
    ws.end_paint(h, paint);
    return 0;
  };
  ws.pump_until_idle();
  // Only the lower window is asked to paint, so the upper one does not repaint and cover up a
  // clipping error.
  ws.invalidate(parent);
  ws.pump_until_idle();
  EXPECT_EQ(screen_pixel(ws, 25, 35), 0xF8FCF8u);
  EXPECT_EQ(screen_pixel(ws, 45, 45), 0xF80000u);

  // Also when the painting selects a clip of its own, or removes it.
  handlers[plat::kWmPaint] = [&](Hwnd h, uintptr_t, intptr_t) {
    plat::PaintInfo paint;
    plat::DeviceContext* dc = ws.begin_paint(h, paint);
    if (h != above) {
      plat::Region* all = plat::gdi().create_rect_rgn(-1000, -1000, 1000, 1000);
      plat::gdi().select_clip_rgn(dc, all);
      // Deleted before the fill that uses it, so the device context has to keep a copy of its own.
      plat::gdi().delete_region(all);
      fill(dc, 0x00FCF8);
      // Removing the painter's clip must not remove the window's own limits. The second fill has
      // another colour, so (45, 45) proves that it ran and (25, 35) that it stayed below the upper
      // window.
      plat::gdi().select_clip_rgn(dc, nullptr);
      fill(dc, 0xF800F8);
    }
    ws.end_paint(h, paint);
    return 0;
  };
  ws.invalidate(parent);
  ws.pump_until_idle();
  EXPECT_EQ(screen_pixel(ws, 25, 35), 0xF8FCF8u);
  EXPECT_EQ(screen_pixel(ws, 45, 45), 0xF800F8u);
}

TEST_F(Ventanas, PaintsUntilValidOnce) {
  const Hwnd lazy = make(0, 0, 10, 10);  // never calls begin_paint: validated for it
  const Hwnd busy = make(20, 0, 10, 10);
  int busy_paints = 0;
  handlers[plat::kWmPaint] = [&](Hwnd h, uintptr_t, intptr_t) {
    if (h != busy) return 0;
    plat::PaintInfo paint;
    ws.begin_paint(h, paint);
    // An invalidation between begin_paint and end_paint must survive end_paint and bring another
    // paint. It is asked for in paints 1 and 2 and not in 3, which gives three in all.
    if (++busy_paints < 3) ws.invalidate(h);  // asks again while painting
    ws.end_paint(h, paint);
    return 0;
  };
  ws.pump_until_idle();
  EXPECT_EQ(busy_paints, 3);
  int lazy_paints = 0;
  for (const MensajeRecibido& r : of(plat::kWmPaint)) lazy_paints += r.window == lazy;
  EXPECT_EQ(lazy_paints, 1);
}

TEST_F(Ventanas, AWindowLeftOfTheScreenPaintsWhatShows) {
  // Covers -30 to 29 across and -10 to 29 down, so (29, 29) is its last pixel and (30, 0) is just
  // outside.
  const Hwnd h = make(-30, -10, 60, 40);
  handlers[plat::kWmPaint] = [&](Hwnd w, uintptr_t, intptr_t) {
    plat::PaintInfo paint;
    plat::DeviceContext* dc = ws.begin_paint(w, paint);
    fill(dc, 0x0000F8);
    plat::gdi().set_pixel(dc, 30, 10, 0xF8FCF8);  // the screen's (0, 0)
    ws.end_paint(w, paint);
    return 0;
  };
  ws.pump_until_idle();
  EXPECT_EQ(screen_pixel(ws, 0, 0), 0xF8FCF8u);
  EXPECT_EQ(screen_pixel(ws, 29, 29), 0x0000F8u);
  EXPECT_EQ(screen_pixel(ws, 30, 0), 0x000000u);
  (void)h;
}

TEST_F(Ventanas, DestroyingAWindowRepaintsWhatItCovered) {
  const Hwnd below = make(0, 0, 100, 100);
  const Hwnd above = make(10, 10, 20, 20);
  ws.pump_until_idle();
  // Drops the first paints, so the one counted below can come only from the area that the
  // destroyed window uncovered.
  received.clear();
  ws.destroy_window(above);
  ws.pump_until_idle();
  ASSERT_EQ(of(plat::kWmPaint).size(), 1u);
  EXPECT_EQ(of(plat::kWmPaint)[0].window, below);
}

// Reads the RGB pixels of a PNG written by encode_png.
std::vector<uint8_t> png_pixels(const std::vector<uint8_t>& png, uint32_t& width, uint32_t& height) {
  auto be32 = [&](size_t at) {
    return uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 | uint32_t{png[at + 2]} << 8 | png[at + 3];
  };
  std::vector<uint8_t> idat;
  // Starts after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the data and a
  // 4-byte checksum, hence the step of 12 + length.
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = be32(at);
    const std::string type(png.begin() + at + 4, png.begin() + at + 8);
    // The checksum covers the type and the data but not the length field.
    const uLong crc = crc32(crc32(0, Z_NULL, 0), png.data() + at + 4, length + 4);
    EXPECT_EQ(crc, be32(at + 8 + length)) << type;
    if (type == "IHDR") {
      width = be32(at + 8);
      height = be32(at + 12);
    }
    // The data chunks together form one compressed stream, so they are joined before anything is
    // unpacked.
    if (type == "IDAT") idat.insert(idat.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
    at += 12 + length;
  }
  // Each row is one filter byte and three bytes a pixel: 721 bytes at a width of 240. The filter
  // bytes stay in the result and no filter is undone, so the values are pixels only for rows
  // stored with filter 0.
  std::vector<uint8_t> raw(static_cast<size_t>(height) * (width * 3 + 1));
  uLongf size = raw.size();
  EXPECT_EQ(uncompress(raw.data(), &size, idat.data(), idat.size()), Z_OK);
  return raw;
}

TEST_F(Ventanas, FilledRectangleShowsInThePng) {
  const Hwnd h = make(0, 0, 240, 320);
  handlers[plat::kWmPaint] = [&](Hwnd w, uintptr_t, intptr_t) {
    plat::PaintInfo paint;
    plat::DeviceContext* dc = ws.begin_paint(w, paint);
    fill(dc, 0xF8FCF8);
    plat::Gdi& g = plat::gdi();
    plat::Brush* red = g.create_solid_brush(0x0000F8);
    plat::GdiObject* old = g.select_object(dc, red);
    // The right and bottom edges are exclusive: the outline runs from 50 to 99 across, so x = 49
    // and x = 100 both show the background.
    g.rectangle(dc, 50, 60, 100, 90);  // black outline, red inside
    g.select_object(dc, old);
    g.delete_object(red);
    ws.end_paint(w, paint);
    return 0;
  };
  const uint64_t frames = presenter.frame_count();
  ws.pump_until_idle();
  EXPECT_EQ(presenter.frame_count(), frames + 1);
  ws.pump_until_idle();
  EXPECT_EQ(presenter.frame_count(), frames + 1);  // nothing painted, nothing presented

  CarpetaTemporal dir;
  ASSERT_TRUE(presenter.save_png(dir.en("frame.png")));
  std::ifstream in(dir.en("frame.png"), std::ios::binary);
  const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  uint32_t width = 0, height = 0;
  const std::vector<uint8_t> raw = png_pixels(png, width, height);
  ASSERT_EQ(width, 240u);
  ASSERT_EQ(height, 320u);
  auto rgb = [&](uint32_t x, uint32_t y) {
    // Skips whole rows, then the filter byte, then the pixels to the left. For (75, 75) that is 75
    // * 721 + 1 + 225 = 54301.
    const uint8_t* p = &raw[y * (width * 3 + 1) + 1 + x * 3];
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  };
  // A ColorRef keeps red in its lowest byte, while the PNG stores red first, so 0x0000F8 reads
  // back as 0xF80000.
  EXPECT_EQ(rgb(75, 75), 0xF80000u);
  EXPECT_EQ(rgb(50, 60), 0x000000u);
  EXPECT_EQ(rgb(49, 75), 0xF8FCF8u);
  EXPECT_EQ(rgb(100, 75), 0xF8FCF8u);
  (void)h;
}

TEST_F(Ventanas, HoldIsRecognisedUntilReleasedOrMoved) {
  const Hwnd h = make(0, 0, 100, 100);
  ws.pump_until_idle();
  struct Case {
    int action;  // 0 hold, 1 release, 2 move 3 px, 3 move 4 px
    int expected;
  };
  // Movement is measured on each axis: (53, 47) is 3 away on both and still counts as held, while
  // (54, 50) is 4 away on one and ends the hold.
  for (const Case c : {Case{0, 1000}, Case{1, 0}, Case{2, 1000}, Case{3, 0}}) {
    SCOPED_TRACE(c.action);
    int turns = 0;
    // The input comes in the first idle turn, well before the 500 ms are over. Every turn adds 100
    // ms, since without that the clock would stand still and a hold would not complete.
    ws.set_idle_hook([&] {
      if (++turns == 1) {
        if (c.action == 1) ws.inject_mouse(WindowSystem::MouseAction::up, 50, 50);
        if (c.action == 2) ws.inject_mouse(WindowSystem::MouseAction::move, 53, 47);
        if (c.action == 3) ws.inject_mouse(WindowSystem::MouseAction::move, 54, 50);
      }
      fake_clock.advance_ms(100);
    });
    EXPECT_EQ(ws.recognize_hold(h, {50, 50}, 500, 3), c.expected);
    // The hook refers to this round's local variables, so it has to go before they do. The pump
    // then clears leftover input that the next round would otherwise see.
    ws.set_idle_hook(nullptr);
    ws.pump_until_idle();
  }
}

}  // namespace

namespace {

// A handheld's screen has the density that makes the small screen's layout
// fill it: whole multiples of 96 dpi, either way up.
TEST(HandheldDpi, FollowsHowOftenTheSmallScreenFits) {
  struct Case {
    int32_t width, height;
    int dpi;
  };
  // The short side is measured against 240 and the long one against 320, and the smaller whole
  // multiple counts: 480x800 fits 2 and 2.5 times, so 2 * 96 = 192. A screen too small for one fit
  // still gets 96, and a negative height counts by its size.
  const Case cases[] = {{240, 320, 96}, {320, 240, 96}, {480, 640, 192}, {640, 480, 192},
                        {480, 800, 192}, {720, 960, 288}, {200, 200, 96}, {480, -640, 192}};
  for (const Case& c : cases) EXPECT_EQ(plat::handheld_dpi(c.width, c.height), c.dpi) << c.width << "x" << c.height;
}

}  // namespace
