// The SDL presenter through SDL's offscreen video driver: the window, the
// frame read back through SDL against our screen surface, SDL input turned
// into window messages at the mapped points, the wake of a post from another
// thread, WM_CLOSE, Enter in a message box and the screen saver under the
// backlight hold. Skips when SDL video cannot start.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/ui.h"
#include "platform/system/clock.h"
#include "platform/windows/display_power.h"
#include "platform/windows/rgb565_widen.h"
#include "platform/windows/sdl_presenter.h"
#include "platform/windows/windows.h"

namespace {

using plat::Hwnd;

// One message as the test window's procedure got it. Tests compare these fields directly, so for
// mouse messages lparam holds the packed client point.
struct Recibido {
  Hwnd window;
  uint32_t number;
  uintptr_t wparam;
  intptr_t lparam;
};

// Each test gets its own presenter and window system, the latter installed as the process-wide one
// for the length of the test. Input travels through push into SDL's queue, through pump into
// window messages, and ends in received, where of picks it out.
class Ventana : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument 0 keeps a driver already named in the environment, so the suite can also
    // be run against another one.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    plat::SdlWindowSettings s;
    // ARightClickHoldsTheStylusDown relies on this value: it expects the button up no sooner than
    // 150 ms after the press.
    s.hold_ms = 150;
    try {
      presenter = std::make_unique<plat::SdlPresenter>(s);
    } catch (const std::exception& e) {
      // The skip returns from SetUp with ws still null. The test body is then not run, but
      // TearDown is.
      GTEST_SKIP() << "no SDL video: " << e.what();
    }
    ws = std::make_unique<plat::WindowSystem>(*presenter);
    previous = plat::set_window_system(ws.get());
    // The procedure answers 0 to everything, WM_CLOSE included, and does no default handling. It
    // captures the fixture, so the window system must go before the fixture does.
    ws->register_class("rec", [this](Hwnd h, uint32_t m, uintptr_t w, intptr_t l) -> intptr_t {
      // Paints are kept out of the record so that repainting can't upset the tests, but on_message
      // below still sees them.
      if (m != plat::kWmPaint) received.push_back({h, m, w, l});
      if (on_message) on_message(h, m);
      return 0;
    });
  }
  void TearDown() override {
    // ws is null when SetUp skipped, and then there is nothing installed to undo.
    if (!ws) return;
    // The former system goes back in before ours is destroyed, so the global pointer is never left
    // on a freed object.
    plat::set_window_system(previous);
    ws.reset();
  }

  Hwnd make(int32_t x, int32_t y, int32_t w, int32_t h) {
    plat::CreateWindowArgs a;
    a.class_name = "rec";
    a.style = plat::kWsVisible;
    a.x = x;
    a.y = y;
    a.width = w;
    a.height = h;
    return ws->create_window(a);
  }
  // Gives copies in order of arrival, so index 0 is the oldest message of that number since
  // received was last cleared.
  std::vector<Recibido> of(uint32_t number) const {
    std::vector<Recibido> out;
    for (const Recibido& r : received)
      if (r.number == number) out.push_back(r);
    return out;
  }
  void push(SDL_Event e) {
    // Key and window events both keep the window id just after type and timestamp, so writing it
    // through e.window serves either. Text events are left alone and their sender must fill in the
    // id.
    if (e.type != SDL_TEXTINPUT && e.type < SDL_USEREVENT) e.window.windowID = presenter->window_id();
    // SDL_PushEvent gives 1 when the event is queued, 0 when a filter drops it and a negative
    // number on error. A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void push_button(uint32_t type, uint8_t button, int32_t x, int32_t y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    e.button.windowID = presenter->window_id();
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // The order matters: poll_input first turns queued SDL events into window messages, then
  // pump_until_idle delivers them. Tests also call it before clearing received, to get rid of what
  // creating a window sent.
  void pump() {
    presenter->poll_input(*ws);
    ws->pump_until_idle();
  }
  std::vector<uint16_t> screen_pixels() const {
    plat::Surface& s = presenter->screen();
    // The surface reports a negative height, so it is negated to get the row count.
    const int w = s.width(), h = -s.height();
    std::vector<uint16_t> out(static_cast<size_t>(w) * h);
    // Copied row by row because the stride is in bytes and need not equal w * 2; the result is
    // tightly packed, as read_frame's is expected to be.
    for (int y = 0; y < h; ++y) std::memcpy(&out[static_cast<size_t>(y) * w], s.bits() + y * s.stride(), w * 2);
    return out;
  }

  std::unique_ptr<plat::SdlPresenter> presenter;
  std::unique_ptr<plat::WindowSystem> ws;
  plat::WindowSystem* previous = nullptr;
  std::vector<Recibido> received;
  // Optional hook, run after the message is recorded. Left empty, it is skipped.
  std::function<void(Hwnd, uint32_t)> on_message;
};

TEST_F(Ventana, OpensTitledAtTheEmulatedScreensSize) {
  SDL_Window* w = SDL_GetWindowFromID(presenter->window_id());
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(w), "LurmaPocket");
  int ww = 0, wh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  EXPECT_EQ(ww, 480);
  EXPECT_EQ(wh, 640);
  EXPECT_EQ(presenter->screen().width(), 480);
  EXPECT_EQ(-presenter->screen().height(), 640);
  EXPECT_EQ(presenter->screen().bits_per_pixel(), 16);
  EXPECT_EQ(presenter->dpi(), 96);
}

TEST_F(Ventana, TheFrameReadBackThroughSdlIsTheScreen) {
  plat::Surface& s = presenter->screen();
  // Bands of distinct colours, every pixel its own value within a band.
  for (int y = 0; y < 640; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(s.bits() + y * s.stride());
    for (int x = 0; x < 480; ++x) row[x] = static_cast<uint16_t>(((y / 40) * 0x1111) ^ (x * 37 + y));
  }
  presenter->present();
  // The first present must cover the whole screen: rows run from first up to but not including
  // end, here 0 to 640.
  EXPECT_EQ(presenter->last_first_row(), 0);
  EXPECT_EQ(presenter->last_end_row(), 640);
  std::vector<uint16_t> shown;
  ASSERT_TRUE(presenter->read_frame(shown)) << SDL_GetError();
  EXPECT_TRUE(shown == screen_pixels());

  // Only the changed band of rows is copied, and the window shows it.
  struct Caso {
    int first, end;
  };
  for (Caso c : {Caso{100, 101}, Caso{0, 7}, Caso{600, 640}, Caso{200, 450}}) {
    // Flips bits in one pixel per row, at column y % 480, so row 100 changes at column 100 and row
    // 600 at column 120. An XOR with a nonzero value can't leave a pixel as it was, so each row of
    // the band really differs.
    for (int y = c.first; y < c.end; ++y) reinterpret_cast<uint16_t*>(s.bits() + y * s.stride())[y % 480] ^= 0xF81F;
    presenter->present();
    EXPECT_EQ(presenter->last_first_row(), c.first);
    EXPECT_EQ(presenter->last_end_row(), c.end);
    ASSERT_TRUE(presenter->read_frame(shown));
    EXPECT_TRUE(shown == screen_pixels()) << c.first;
  }
  // With nothing changed the range must be empty, that is first equal to end.
  presenter->present();
  EXPECT_EQ(presenter->last_first_row(), presenter->last_end_row());
}

// The window holds, to the byte, what SDL's own conversion of the screen
// gives, over every RGB565 value, whole frame and band.
TEST_F(Ventana, TheWindowShowsWhatSdlsOwnConversionOfTheScreenGives) {
  plat::Surface& s = presenter->screen();
  const int w = s.width(), h = -s.height();
  auto paint = [&](uint16_t salt) {
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<uint16_t*>(s.bits() + y * s.stride());
      // The step 3 is odd, so any 65536 pixels in a row take every 16-bit value once; the 307200
      // pixels of the screen cover them all several times.
      for (int x = 0; x < w; ++x) row[x] = static_cast<uint16_t>((y * w + x) * 3 + salt);
    }
  };
  // Reads through the presenter's own renderer instead of read_frame, so the check sees the 32-bit
  // pixels before any conversion back to RGB565.
  SDL_Renderer* r = SDL_GetRenderer(SDL_GetWindowFromID(presenter->window_id()));
  ASSERT_NE(r, nullptr);
  for (uint16_t salt : {0, 1, 2}) {
    paint(salt);
    if (salt == 2)  // a band in the middle only
      for (int y = 0; y < 300; ++y) std::memset(s.bits() + y * s.stride(), 0, s.stride());
    presenter->present();
    std::vector<uint32_t> window(static_cast<size_t>(w) * h), sdl(window.size());
    ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB888, window.data(), w * 4), 0) << SDL_GetError();
    ASSERT_EQ(SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB565, s.bits(), s.stride(), SDL_PIXELFORMAT_RGB888,
                                sdl.data(), w * 4),
              0);
    size_t differ = 0;
    // The top byte of RGB888 is unused and may hold anything, so only the 24 colour bits are
    // compared.
    for (size_t i = 0; i < window.size(); ++i) differ += (window[i] & 0xFFFFFF) != (sdl[i] & 0xFFFFFF);
    EXPECT_EQ(differ, 0u) << "salt " << salt;
  }
}

// The widening itself: every value as SDL converts it, whatever the length
// and start (the vector loops and their tails).
TEST(Widening, EveryRgb565ValueAsSdlConvertsIt) {
  std::vector<uint16_t> all(65536 + 40);
  // The multiplier is odd, so the first 65536 entries are a shuffle of all 16-bit values: 0,
  // 40503, 15470 and so on. Neighbours differ widely, which shows up pixels that are swapped or
  // shifted. The last 40 entries repeat the first 40.
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint16_t>(i * 40503u);
  std::vector<uint32_t> sdl(all.size()), ours(all.size());
  ASSERT_EQ(SDL_ConvertPixels(static_cast<int>(all.size()), 1, SDL_PIXELFORMAT_RGB565, all.data(),
                              static_cast<int>(all.size() * 2), SDL_PIXELFORMAT_ARGB8888, sdl.data(),
                              static_cast<int>(all.size() * 4)),
            0)
      << SDL_GetError();
  plat::widen_rgb565(all.data(), ours.data(), all.size());
  // Whole 32-bit words are compared, so the alpha byte must match SDL's as well.
  EXPECT_TRUE(ours == sdl);
  for (size_t start : {0, 1, 7}) {
    for (size_t n = 0; n <= 33; ++n) {
      // One slot more than asked for, filled with a marker. With n = 0 the marker is the only
      // element and must survive untouched.
      std::vector<uint32_t> part(n + 1, 0x12345678u);
      plat::widen_rgb565(all.data() + start, part.data(), n);
      EXPECT_TRUE(std::equal(part.begin(), part.begin() + static_cast<long>(n), sdl.begin() + static_cast<long>(start)))
          << start << " " << n;
      EXPECT_EQ(part[n], 0x12345678u) << "written past the end: " << start << " " << n;
    }
  }
}

TEST_F(Ventana, AClickArrivesAsButtonDownAtTheMappedPoint) {
  const Hwnd h = make(10, 20, 200, 300);
  ASSERT_TRUE(h);
  pump();
  received.clear();
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 70);
  push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 50, 70);
  pump();
  ASSERT_EQ(of(plat::kWmLButtonDown).size(), 1u);
  // The window stands at (10, 20), so the screen point (50, 70) is (40, 50) in its client area.
  EXPECT_EQ(of(plat::kWmLButtonDown)[0].lparam, plat::point_lparam(40, 50));
  ASSERT_EQ(of(plat::kWmLButtonUp).size(), 1u);

  // A window twice the screen's size: its points are halved.
  SDL_SetWindowSize(SDL_GetWindowFromID(presenter->window_id()), 960, 1280);
  pump();
  received.clear();
  // At double size (100, 140) maps to the screen point (50, 70), and so to the same client point
  // (40, 50) as before.
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 140);
  pump();
  ASSERT_EQ(of(plat::kWmLButtonDown).size(), 1u);
  EXPECT_EQ(of(plat::kWmLButtonDown)[0].lparam, plat::point_lparam(40, 50));
}

TEST_F(Ventana, ARightClickHoldsTheStylusDown) {
  make(0, 0, 480, 640);
  pump();
  received.clear();
  // Taken before the press is pushed, so the time measured at the end can't come out shorter than
  // the hold itself.
  const uint32_t t0 = plat::clock().tick_ms();
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 40);
  // The release is queued right behind the press, yet the button up must wait until the hold time
  // is over.
  push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 30, 40);
  pump();
  ASSERT_EQ(of(plat::kWmLButtonDown).size(), 1u);
  EXPECT_EQ(of(plat::kWmLButtonDown)[0].lparam, plat::point_lparam(30, 40));
  // The hold recogniser sees a press held in place.
  EXPECT_EQ(ws->recognize_hold(of(plat::kWmLButtonDown)[0].window, plat::Point{30, 40}, 100, 4), 1000);
  // The 400 ms limit makes a button up that never comes fail the count below instead of hanging
  // the test.
  while (plat::clock().tick_ms() - t0 < 400 && of(plat::kWmLButtonUp).empty()) {
    presenter->wait(*ws, 20);
    ws->pump_until_idle();
  }
  ASSERT_EQ(of(plat::kWmLButtonUp).size(), 1u);
  EXPECT_GE(plat::clock().tick_ms() - t0, 150u);
}

TEST_F(Ventana, KeysBecomeTheDevicesKeyNumbers) {
  struct Caso {
    int32_t sdl;
    uint32_t numero;
  };
  // 0 stands for a key without a number, as F7 and Shift here. Letters give their capital's code
  // although SDL's own key code is the lower-case one.
  const Caso casos[] = {{SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_LEFT, 37}, {SDLK_UP, 38},  {SDLK_RIGHT, 39},
                        {SDLK_DOWN, 40},   {SDLK_F1, 193},      {SDLK_F6, 198}, {SDLK_F7, 0},    {SDLK_a, 'A'},
                        {SDLK_z, 'Z'},     {SDLK_0, '0'},       {SDLK_9, '9'},  {SDLK_ESCAPE, 27}, {SDLK_BACKSPACE, 8},
                        {SDLK_LSHIFT, 0}};
  for (const Caso& c : casos) EXPECT_EQ(plat::SdlPresenter::key_number(c.sdl), c.numero) << c.sdl;

  const Hwnd h = make(0, 0, 100, 100);
  // Key messages are expected at the window with the focus, so it is set before any key is pushed.
  ws->set_focus(h);
  pump();
  received.clear();
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F2;
  push(e);
  e.type = SDL_KEYUP;
  push(e);
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  // push doesn't fill in the window id of text events, so it is set here.
  t.text.windowID = presenter->window_id();
  std::strcpy(t.text.text, "a\xC3\xA9");  // "a", e acute
  push(t);
  pump();
  ASSERT_EQ(of(plat::kWmKeyDown).size(), 1u);
  EXPECT_EQ(of(plat::kWmKeyDown)[0].wparam, 194u);
  ASSERT_EQ(of(plat::kWmKeyUp).size(), 1u);
  // Three UTF-8 bytes make two characters: C3 A9 decodes to (0x03 << 6) | 0x29 = 0xE9, sent as one
  // message and not as two bytes.
  ASSERT_EQ(of(plat::kWmChar).size(), 2u);
  EXPECT_EQ(of(plat::kWmChar)[0].wparam, uintptr_t{'a'});
  EXPECT_EQ(of(plat::kWmChar)[1].wparam, 0xE9u);
}

// With Ctrl a letter key gives its control character as key translation
// does (Ctrl+A 1, selecting an edit's whole text); without, none.
TEST_F(Ventana, CtrlWithALetterGivesItsControlCharacter) {
  const Hwnd h = make(0, 0, 100, 100);
  ws->set_focus(h);
  pump();
  received.clear();
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_a;
  e.key.keysym.mod = KMOD_LCTRL;
  push(e);
  // The same key without Ctrl must give a key down only; its character would come from a text
  // event, and none is pushed here.
  e.key.keysym.mod = KMOD_NONE;
  push(e);
  pump();
  ASSERT_EQ(of(plat::kWmKeyDown).size(), 2u);
  ASSERT_EQ(of(plat::kWmChar).size(), 1u);
  EXPECT_EQ(of(plat::kWmChar)[0].wparam, 1u);
}

TEST_F(Ventana, EnterAnswersAMessageBoxsDefaultButton) {
  const Hwnd owner = make(0, 0, 480, 640);
  pump();
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_RETURN;
  // Pushed before the call because the box blocks this thread until it is answered. The event
  // waits in SDL's queue until the box's loop polls for it.
  push(e);
  // The box's loop waits in the presenter, which hands it the Enter.
  EXPECT_EQ(plat::system_message_box(owner, u"Save?", u"LurmaGPS", plat::kMbOkCancel | plat::kMbDefButton2),
            plat::kIdCancel);
  push(e);
  EXPECT_EQ(plat::system_message_box(owner, u"Save?", u"LurmaGPS", plat::kMbOkCancel), plat::kIdOk);
}

TEST_F(Ventana, ClosingTheWindowIsCloseToTheMainWindow) {
  const Hwnd main = make(0, 0, 480, 640);
  const Hwnd popup = make(20, 20, 100, 100);
  pump();
  received.clear();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  push(e);
  pump();
  ASSERT_EQ(of(plat::kWmClose).size(), 1u);
  // No main window has been set yet, so the close goes to the window made first and not to the
  // later popup.
  EXPECT_EQ(of(plat::kWmClose)[0].window, main);
  // From here on the window named explicitly takes the close.
  presenter->set_main_window(popup);
  push(e);
  pump();
  ASSERT_EQ(of(plat::kWmClose).size(), 2u);
  EXPECT_EQ(of(plat::kWmClose)[1].window, popup);
}

TEST_F(Ventana, APostFromAnotherThreadWakesTheLoopWithin20ms) {
  const Hwnd h = make(0, 0, 100, 100);
  for (int vuelta = 0; vuelta < 5; ++vuelta) {
    std::chrono::steady_clock::time_point posted, arrived;
    // Other messages return before touching the captured locals. That matters because the hook
    // stays installed after the round, when those locals are gone.
    on_message = [&](Hwnd, uint32_t m) {
      if (m != plat::kWmUser) return;
      arrived = std::chrono::steady_clock::now();
      ws->quit(0);
    };
    std::thread poster([&] {
      // The pause gives the loop time to run out of work and go to sleep, so that the post has to
      // wake it.
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      posted = std::chrono::steady_clock::now();
      ws->post(h, plat::kWmUser);
    });
    // quit(0) from the hook ends this run. The next round calls run again, so an earlier quit must
    // not linger.
    EXPECT_EQ(ws->run(), 0);
    // The join must come before posted is read, since the other thread writes it.
    poster.join();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(arrived - posted).count(), 20) << vuelta;
  }
}

TEST_F(Ventana, TheBacklightHoldKeepsTheScreenSaverOff) {
  // The power state is shared by the whole process, so holds left by other tests are cleared
  // first.
  plat::display_power().reset();
  pump();
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  const uintptr_t hold = plat::display_power().set_power_requirement(u"BKL1:", plat::kPowerD0);
  ASSERT_NE(hold, 0u);
  // The presenter takes up a changed hold when it polls, so each check follows a pump.
  pump();
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  plat::display_power().release_power_requirement(hold);
  pump();
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(Ventana, FullScreenAndBack) {
  EXPECT_TRUE(presenter->set_full_screen(true));
  EXPECT_TRUE(presenter->full_screen());
  EXPECT_TRUE(presenter->set_full_screen(false));
  EXPECT_FALSE(presenter->full_screen());
}

TEST(ChoosePresenter, SdlWithAVideoDriverHeadlessWithout) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const std::string saved = driver ? driver : "";
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  plat::SdlWindowSettings s;
  s.screen = plat::ScreenSettings{240, 320, 96, 16};
  std::unique_ptr<plat::Presenter> p = plat::choose_presenter(s);
  EXPECT_NE(dynamic_cast<plat::HeadlessPresenter*>(p.get()), nullptr);
  EXPECT_EQ(p->screen().width(), 240);
  // The old presenter is destroyed before the environment changes and another is chosen, so two
  // never live side by side.
  p.reset();
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string why;
  p = plat::choose_presenter(s, &why);
  if (!dynamic_cast<plat::SdlPresenter*>(p.get())) GTEST_SKIP() << "no SDL video: " << why;
  EXPECT_EQ(p->screen().width(), 240);
  p.reset();
  // A driver that does not exist: headless, with SDL's reason.
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  p = plat::choose_presenter(s, &why);
  EXPECT_NE(dynamic_cast<plat::HeadlessPresenter*>(p.get()), nullptr);
  EXPECT_FALSE(why.empty());
  // If no driver was set at the start, offscreen stays in force for the tests that follow.
  setenv("SDL_VIDEODRIVER", saved.empty() ? "offscreen" : saved.c_str(), 1);
}

// The test switch: a present that shows a changed frame writes it whole to
// the frame file, also when start-up's settings leave it to the environment.
TEST(FrameFile, EachShownFrameIsWrittenWhole) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // A writable array, because mkdtemp replaces the X characters in place.
  char folder[] = "/tmp/frame-file-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/frame";
  setenv("LURMA_FRAME_FILE", path.c_str(), 1);
  plat::SdlWindowSettings s;
  s.screen = plat::ScreenSettings{64, 48, 96, 16};
  std::unique_ptr<plat::Presenter> chosen = plat::choose_presenter(s);
  // The variable is only needed while the presenter is chosen. The presents below must still write
  // the file, and presenters made later don't inherit the path.
  unsetenv("LURMA_FRAME_FILE");
  auto* p = dynamic_cast<plat::SdlPresenter*>(chosen.get());
  if (!p) GTEST_SKIP() << "no SDL video";
  plat::Surface& screen = p->screen();
  int32_t w = 0, h = 0;
  uint64_t frame = 0;
  std::vector<uint16_t> written, shown;
  for (int round = 1; round <= 2; ++round) {
    // The second round changes every row but the first, where y * round is 0 both times. The file
    // must still hold that row, which shows the frame is written whole and not just its changed
    // band.
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        reinterpret_cast<uint16_t*>(screen.bits() + y * screen.stride())[x] = static_cast<uint16_t>(x * 997 + y * round);
    p->present();
    ASSERT_TRUE(plat::read_frame_file(path, w, h, frame, written));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(frame, p->frame_count());
    ASSERT_TRUE(p->read_frame(shown));
    EXPECT_TRUE(written == shown) << round;
  }
  // An unchanged frame leaves the file as it was.
  p->present();
  ASSERT_TRUE(plat::read_frame_file(path, w, h, frame, written));
  // frame_count goes up with each present, changed or not, while the file keeps the number of the
  // last frame written, now one behind.
  EXPECT_EQ(frame, p->frame_count() - 1);
  // A cut file is refused.
  ASSERT_EQ(truncate(path.c_str(), 24 + 64 * 48 * 2 - 1), 0);
  // A full file is 24 bytes ahead of the pixels plus 64 * 48 * 2 = 6144 bytes of them, 6168 in
  // all. Cut to 6167, it lacks one byte and must be refused.
  EXPECT_FALSE(plat::read_frame_file(path, w, h, frame, written));
  // The file goes first, since rmdir only removes an empty folder.
  std::remove(path.c_str());
  rmdir(folder);
}

}  // namespace
