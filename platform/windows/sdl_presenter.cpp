/*
 * Shows the emulated screen in an SDL window and turns SDL events into window-system input.
 * present() finds the rows that differ from shown_, sends them to the texture and has render()
 * scale it to the window; to_screen() reverses that scaling for mouse positions. wait() and
 * poll_input() both go through take_input(), which installs the queue's wake hook, drains events
 * into handle() and ends a held right click once its time is up. The remaining functions store and
 * load single frames as files and choose between this presenter and the headless one.
 */
#include "platform/windows/sdl_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/dialogs/dialogs.h"
#include "platform/files/files.h"
#include "platform/system/clock.h"
#include "platform/system/codepage.h"
#include "platform/system/sync.h"
#include "platform/windows/display_power.h"
#include "platform/windows/rgb565_widen.h"

namespace plat {

// Shared with the queue's wake hook, which may outlive the presenter: one
// SDL user event in flight at a time, however many posts come.
struct SdlPresenter::WakeState {
  // Set by the thread that posts, cleared in handle() when the event arrives, or by the hook
  // itself when the push fails.
  std::atomic<bool> pending{false};
  uint32_t event = 0;
};

namespace {

constexpr uint32_t kVkBack = 8, kVkTab = 9, kVkReturn = 13, kVkEscape = 27, kVkSpace = 32;

// SDL's RGB888 is a four-byte format with an unused top byte, so it matches a 32-bit surface.
uint32_t pixel_format(int bits) { return bits == 32 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565; }

// Whether the renderer takes 32-bit XRGB textures as they are.
bool takes_xrgb(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  // A failed query counts as no, which leaves a 16-bit screen in a plain RGB565 texture.
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  for (uint32_t i = 0; i < info.num_texture_formats; ++i)
    if (info.texture_formats[i] == SDL_PIXELFORMAT_RGB888) return true;
  return false;
}

std::runtime_error sdl_error(const char* what) { return std::runtime_error(std::string(what) + ": " + SDL_GetError()); }

}  // namespace

// SDL's letter codes are lower case and the result is upper case: SDLK_c gives 'A' + 2 = 67.
// Handling stops at a 0 result, so a key missing here injects no key message, though any text it
// produces still arrives as SDL_TEXTINPUT.
uint32_t SdlPresenter::key_number(int32_t key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + static_cast<uint32_t>(key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + static_cast<uint32_t>(key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F6) return 193 + static_cast<uint32_t>(key - SDLK_F1);
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return kVkReturn;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_BACKSPACE: return kVkBack;
    case SDLK_TAB: return kVkTab;
    case SDLK_ESCAPE: return kVkEscape;
    case SDLK_SPACE: return kVkSpace;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_DELETE: return 46;
    // SDL reports the key without Shift, so plus on a US keyboard arrives as SDLK_EQUALS.
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS: return kVkAdd;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return kVkSubtract;
    default: return 0;
  }
}

SdlPresenter::SdlPresenter(const SdlWindowSettings& settings) : settings_(settings) {
  ScreenSettings& s = settings_.screen;
  // At least 1 keeps the divisions by width and height in render() and to_screen() valid; 8192 is
  // also the largest side read_frame_file() accepts.
  s.width = std::clamp(s.width, 1, 8192);
  s.height = std::clamp(s.height, 1, 8192);
  if (s.bits_per_pixel != 32) s.bits_per_pixel = 16;
  // Closing the window is the program's to decide (WM_CLOSE), not SDL's.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw sdl_error("SDL video");
  BitmapInfoHeader header;
  header.biWidth = s.width;
  header.biHeight = -s.height;  // top-down, as the texture's rows
  header.biBitCount = static_cast<uint16_t>(s.bits_per_pixel);
  header.biCompression = s.bits_per_pixel == 16 ? kBiBitfields : kBiRgb;
  const uint32_t rgb565[3] = {0xF800, 0x07E0, 0x001F};
  screen_ = create_dib_section(header, s.bits_per_pixel == 16 ? rgb565 : nullptr, nullptr, nullptr);
  // A constructor that throws never reaches its destructor, so each failure path here undoes by
  // hand what was already set up.
  if (!screen_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::bad_alloc();
  }
  window_ = SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                             s.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  // Without a display there is nothing to accelerate: the software renderer,
  // which needs no GL libraries.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool offscreen = driver && std::strcmp(driver, "offscreen") == 0;
  if (offscreen) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A missing window leaves the renderer null, and a missing renderer leaves the texture null, so
  // the one texture test below catches a failure in any of the three.
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, offscreen ? SDL_RENDERER_SOFTWARE : 0);
  // A 16-bit screen goes into a texture of the window's 32 bits, widened
  // here on its way in: SDL would widen it at every copy to the window,
  // through a table, at several times the cost.
  widen_ = renderer_ && s.bits_per_pixel == 16 && takes_xrgb(renderer_);
  const uint32_t format = widen_ ? static_cast<uint32_t>(SDL_PIXELFORMAT_RGB888) : pixel_format(s.bits_per_pixel);
  if (renderer_) texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, s.width, s.height);
  wake_ = std::make_shared<WakeState>();
  wake_->event = SDL_RegisterEvents(1);
  if (!texture_ || wake_->event == static_cast<uint32_t>(-1)) {
    // Takes SDL's message before the cleanup calls, which could replace it.
    const std::runtime_error error = sdl_error("SDL window");
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    delete_object(screen_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw error;
  }
  // Sized now so that present() can index it; the zeros are not compared with anything, as
  // shown_valid_ stays false until the first present has filled the texture.
  shown_.assign(screen_->size(), 0);
  // SDL keeps the screen saver off by default; here only the backlight hold does.
  SDL_EnableScreenSaver();
  SDL_StartTextInput();
  // Has to come after the texture exists, because set_full_screen() draws at once.
  if (settings_.full_screen) set_full_screen(true);
}

SdlPresenter::~SdlPresenter() {
  if (screen_saver_off_) SDL_EnableScreenSaver();
  SDL_StopTextInput();
  SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  delete_object(screen_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

uint32_t SdlPresenter::window_id() const { return SDL_GetWindowID(window_); }

// Uses the desktop's own resolution, so the display mode stays as it is and render() does the
// scaling. When SDL refuses, full_screen_ keeps its old value.
bool SdlPresenter::set_full_screen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
  full_screen_ = on;
  render();
  return true;
}

void SdlPresenter::present() {
  const int32_t rows = settings_.screen.height;
  const size_t stride = static_cast<size_t>(screen_->stride());
  const uint8_t* now = screen_->bits();
  // Until a first frame has been shown, the band is the whole screen. Later, if only rows 100 and
  // 119 of 640 changed, first becomes 100 and end 120, and the unchanged rows between them are
  // copied too. If nothing changed, first runs up to rows and meets end.
  int32_t first = 0, end = rows;
  if (shown_valid_) {
    // The band of rows that differ from what the texture holds.
    while (first < rows && std::memcmp(now + first * stride, shown_.data() + first * stride, stride) == 0) ++first;
    while (end > first && std::memcmp(now + (end - 1) * stride, shown_.data() + (end - 1) * stride, stride) == 0)
      --end;
  }
  dirty_first_ = first;
  dirty_end_ = end;
  // Counts unchanged presents as well, so the frame numbers written to the frame file can skip.
  ++frames_;
  if (first == end) return;
  const size_t offset = static_cast<size_t>(first) * stride, bytes = static_cast<size_t>(end - first) * stride;
  const SDL_Rect band{0, first, settings_.screen.width, end - first};
  if (widen_) {
    // Straight into the texture's pixels; through a buffer of our own when
    // it cannot be locked.
    void* pixels = nullptr;
    int pitch = 0;
    // Locking the band gives a pointer to the band's first row, not the texture's, hence y - first
    // below. SDL may choose a pitch wider than the row, and the old contents cannot be relied on,
    // so the loop writes every pixel of the band.
    const bool locked = SDL_LockTexture(texture_, &band, &pixels, &pitch) == 0;
    if (!locked) {
      widened_.resize(static_cast<size_t>(band.w) * band.h);
      pixels = widened_.data();
      pitch = band.w * 4;
    }
    // Row by row, each widened from its copy while that is still in cache.
    for (int32_t y = first; y < end; ++y) {
      // shown_ is updated along with the texture; if the two drifted apart, a later comparison
      // could skip rows that still need sending.
      uint8_t* row = shown_.data() + static_cast<size_t>(y) * stride;
      std::memcpy(row, now + static_cast<size_t>(y) * stride, stride);
      widen_rgb565(reinterpret_cast<const uint16_t*>(row),
                   reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y - first) * pitch),
                   static_cast<size_t>(band.w));
    }
    if (locked)
      SDL_UnlockTexture(texture_);
    else
      SDL_UpdateTexture(texture_, &band, pixels, pitch);
  } else {
    std::memcpy(shown_.data() + offset, now + offset, bytes);
    SDL_UpdateTexture(texture_, &band, shown_.data() + offset, static_cast<int>(stride));
  }
  shown_valid_ = true;
  render();
  if (!settings_.frame_file.empty() && settings_.screen.bits_per_pixel == 16)
    write_frame_file(settings_.frame_file, settings_.screen.width, rows, frames_, shown_.data(), stride);
}

// Draws the whole texture again from what it already holds, so it also serves exposure and
// resizing without a new present. A 480 x 640 screen in a 1000 x 800 output gets the scale
// min(2.08, 1.25) = 1.25, thus a 600 x 800 picture at x = 200, y = 0.
void SdlPresenter::render() {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const int sw = settings_.screen.width, sh = settings_.screen.height;
  SDL_Rect dest{0, 0, sw, sh};
  if (ow > 0 && oh > 0 && (ow != sw || oh != sh)) {
    // Scaled to fit with the aspect kept, centred.
    const double scale = std::min(static_cast<double>(ow) / sw, static_cast<double>(oh) / sh);
    // At least one pixel, since a very small window could round the size down to 0.
    dest.w = std::max(1, static_cast<int>(sw * scale));
    dest.h = std::max(1, static_cast<int>(sh * scale));
    dest.x = (ow - dest.w) / 2;
    dest.y = (oh - dest.h) / 2;
  }
  // Black around the picture only when it does not fill the window.
  if (dest.x > 0 || dest.y > 0 || dest.w < ow || dest.h < oh) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
  SDL_RenderPresent(renderer_);
}

// Window points and output pixels differ on high-density displays, so the position is converted in
// two steps. With a 500 x 400 point window over a 1000 x 800 output and a 480 x 640 screen, point
// (250, 200) is pixel (500, 400); taking off the 200-pixel left border and dividing by 1.25 gives
// (240, 320). In a scaled window, a click on the black border lands on the nearest edge of the
// screen.
void SdlPresenter::to_screen(int32_t wx, int32_t wy, int32_t& x, int32_t& y) const {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const int sw = settings_.screen.width, sh = settings_.screen.height;
  if (ww <= 0 || wh <= 0 || ow <= 0 || oh <= 0 || (ow == sw && oh == sh && ww == ow && wh == oh)) {
    x = wx;
    y = wy;
    return;
  }
  // Window points to output pixels, then into the screen's picture.
  const double px = wx * static_cast<double>(ow) / ww, py = wy * static_cast<double>(oh) / wh;
  const double scale = std::min(static_cast<double>(ow) / sw, static_cast<double>(oh) / sh);
  const double dx = (ow - sw * scale) / 2, dy = (oh - sh * scale) / 2;
  x = std::clamp(static_cast<int32_t>((px - dx) / scale), 0, sw - 1);
  y = std::clamp(static_cast<int32_t>((py - dy) / scale), 0, sh - 1);
}

// Reads output pixels from the top left corner without undoing any scaling, so they match the
// screen one for one only while the output has the screen's size.
bool SdlPresenter::read_frame(std::vector<uint16_t>& out) const {
  const int sw = settings_.screen.width, sh = settings_.screen.height;
  out.assign(static_cast<size_t>(sw) * sh, 0);
  const SDL_Rect all{0, 0, sw, sh};
  return SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_RGB565, out.data(), sw * 2) == 0;
}

// take_input() calls this each time, and the hook is set again only when the system changes. The
// hook holds the shared state and not this presenter, so it can still run after the presenter is
// destroyed.
void SdlPresenter::install_wake(WindowSystem& system) {
  if (woken_system_ == &system) return;
  woken_system_ = &system;
  std::shared_ptr<WakeState> state = wake_;
  system.queue().set_wake_hook([state] {
    // exchange() returns the old value: the first poster sees false and pushes, later ones see
    // true and leave until handle() clears it.
    if (state->pending.exchange(true)) return;
    SDL_Event e{};
    e.type = state->event;
    // Without this reset, a full event queue would leave pending set with no event on its way, and
    // no later post would wake the wait.
    if (SDL_PushEvent(&e) != 1) state->pending = false;
  });
}

// Sends the delayed up of a right click, at the place where it went down. With force it goes out
// before its time, which a new press needs so that the stylus is up before it goes down again.
void SdlPresenter::release_held(WindowSystem& system, bool force) {
  if (!hold_release_pending_) return;
  if (!force && clock().tick_ms() - right_down_tick_ < settings_.hold_ms) return;
  hold_release_pending_ = false;
  system.inject_mouse(WindowSystem::MouseAction::up, held_x_, held_y_);
}

void SdlPresenter::handle(WindowSystem& system, const SDL_Event& e) {
  using Action = WindowSystem::MouseAction;
  // The type is assigned at run time, so it cannot be a case label. The event carries no work; its
  // arrival ends the SDL wait, and clearing pending lets the next post push another.
  if (e.type == wake_->event) {
    wake_->pending = false;
    return;
  }
  switch (e.type) {
    case SDL_QUIT: {
      Hwnd main = main_window_;
      // A main window that was never set or no longer exists is replaced by the first top-level
      // one; with none left, the close request is dropped.
      if (!main || !system.is_window(main)) {
        const std::vector<Hwnd> top = system.children(0);
        main = top.empty() ? 0 : top.front();
      }
      if (main) system.post(main, kWmClose);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        // The hint set in the constructor keeps SDL from sending its own quit here, so a close
        // request is passed on through the same path.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        handle(system, quit);
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        render();
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int32_t x = 0, y = 0;
      to_screen(e.button.x, e.button.y, x, y);
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Both buttons drive one stylus, so each is ignored while the other is down.
      if (e.button.button == SDL_BUTTON_LEFT && !right_down_) {
        release_held(system, true);
        left_down_ = down;
        system.inject_mouse(down ? Action::down : Action::up, x, y);
      } else if (e.button.button == SDL_BUTTON_RIGHT && !left_down_) {
        if (down) {
          release_held(system, true);
          right_down_ = true;
          right_down_tick_ = clock().tick_ms();
          held_x_ = x;
          held_y_ = y;
          system.inject_mouse(Action::down, x, y);
        } else if (right_down_) {
          // The stylus stays down until the hold time has passed.
          right_down_ = false;
          hold_release_pending_ = true;
          // Goes out at once if the button was down long enough. Released after 300 ms with
          // hold_ms at 1000, the up stays pending for another 700 ms and take_input() sends it.
          release_held(system, false);
        }
      }
      break;
    }
    case SDL_MOUSEMOTION:
      // Moves count only during a left drag; a right-click hold stays where it was pressed.
      if (left_down_) {
        int32_t x = 0, y = 0;
        to_screen(e.motion.x, e.motion.y, x, y);
        system.inject_mouse(Action::move, x, y);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const uint32_t vk = key_number(e.key.keysym.sym);
      if (!vk) break;
      const bool down = e.type == SDL_KEYDOWN;
      // When a dialog takes the press, neither the key down nor its character is injected.
      if (vk == kVkReturn && down && press_default_of_top_dialog(system)) return;
      if (vk == kVkEscape && down && press_cancel_of_top_dialog(system)) return;
      system.inject_key(vk, down);
      // The characters of keys that give no text input, as key translation
      // gives them; with Ctrl a letter gives its control character (Ctrl+A 1).
      if (down && (vk == kVkReturn || vk == kVkBack || vk == kVkEscape || vk == kVkTab))
        system.inject_char(static_cast<char16_t>(vk));
      if (down && (e.key.keysym.mod & KMOD_CTRL) && vk >= 'A' && vk <= 'Z')
        system.inject_char(static_cast<char16_t>(vk - 'A' + 1));
      break;
    }
    case SDL_MOUSEWHEEL: {
      int wx = 0, wy = 0;
      // The wheel acts at the current pointer position, which is asked for here.
      SDL_GetMouseState(&wx, &wy);
      int32_t x = 0, y = 0;
      to_screen(wx, wy, x, y);
      const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      // A purely sideways scroll has y = 0 and injects nothing.
      if (notches) system.inject_wheel(x, y, notches * kWheelDelta);
      break;
    }
    case SDL_TEXTINPUT:
      // 65001 is the Windows code page number of UTF-8, the encoding of SDL's text. A character
      // beyond 16 bits becomes two surrogates, injected one after the other.
      for (char16_t c : to_utf16(e.text.text, 65001)) system.inject_char(c);
      break;
    default: break;
  }
}

void SdlPresenter::poll_input(WindowSystem& system) { take_input(system); }

int SdlPresenter::take_input(WindowSystem& system) {
  install_wake(system);
  const bool hold = display_power().requirements_held() > 0;
  // Calls SDL only when the state changes, not on each pass of the loop.
  if (hold != screen_saver_off_) {
    hold ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    screen_saver_off_ = hold;
  }
  SDL_Event e;
  int n = 0;
  for (; SDL_PollEvent(&e); ++n) handle(system, e);
  if (hold_release_pending_) {
    release_held(system, false);
    // Adds one when the release has just gone out, so that wait() returns to the loop for it as it
    // does for an event.
    n += !hold_release_pending_;
  }
  return n;
}

void SdlPresenter::wait(WindowSystem& system, uint32_t timeout_ms) {
  // Input handled now may have changed what the loop waits for (a dialog
  // ended by Enter posts nothing): the loop looks again before blocking.
  if (take_input(system) > 0 || !system.queue().empty()) return;
  // Shortens the wait so that the delayed up is sent on time even when no event comes: pressed 300
  // ms ago with hold_ms at 1000, it blocks for at most 700 ms.
  if (hold_release_pending_) {
    const uint32_t held = clock().tick_ms() - right_down_tick_;
    timeout_ms = std::min(timeout_ms, held >= settings_.hold_ms ? 0u : settings_.hold_ms - held);
  }
  SDL_Event e;
  const int got = timeout_ms == kInfinite
                      ? SDL_WaitEvent(&e)
                      : SDL_WaitEventTimeout(&e, static_cast<int>(std::min<uint32_t>(timeout_ms, INT32_MAX)));
  // SDL has already taken this event off its queue, so it must be handled here; take_input() then
  // drains the others and sends an up that has come due.
  if (got) handle(system, e);
  take_input(system);
}

namespace {

// Writes the low byte first whatever the host's byte order: 640 in 4 bytes becomes 80 02 00 00 in
// hex. get() starts from the highest byte to reverse it.
void put(uint8_t* p, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint64_t get(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}
// 4 bytes of signature, three 4-byte values and the 8-byte frame number.
constexpr size_t kFrameHeader = 24;

}  // namespace

bool write_frame_file(const std::string& path, int32_t width, int32_t height, uint64_t frame,
                      const uint8_t* rows, size_t stride) {
  uint8_t header[kFrameHeader] = {'L', 'F', 'R', 'M'};
  put(header + 4, static_cast<uint32_t>(width), 4);
  put(header + 8, static_cast<uint32_t>(height), 4);
  put(header + 12, 16, 4);
  put(header + 16, frame, 8);
  std::string temp;
  // The temporary file lies beside the target, so the rename stays within one file system and can
  // replace the old file in one step.
  std::FILE* f = create_stream_beside(path, 0666, false, temp);
  if (!f) return false;
  bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
  // Leaves out any padding at the end of a row, so the file holds width * 2 bytes per row whatever
  // the stride.
  const size_t row_bytes = static_cast<size_t>(width) * 2;
  for (int32_t y = 0; ok && y < height; ++y) ok = std::fwrite(rows + y * stride, 1, row_bytes, f) == row_bytes;
  // fclose() stands first so that the file is closed even after a failed write; its result counts
  // because buffered data may reach the disk only then.
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

// The output arguments are changed only once the whole file has been read and checked; on false
// the caller's values are untouched.
bool read_frame_file(const std::string& path, int32_t& width, int32_t& height, uint64_t& frame,
                     std::vector<uint16_t>& pixels) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t header[kFrameHeader];
  bool ok = std::fread(header, 1, sizeof header, f) == sizeof header && std::memcmp(header, "LFRM", 4) == 0 &&
            get(header + 12, 4) == 16;
  const uint64_t w = ok ? get(header + 4, 4) : 0, h = ok ? get(header + 8, 4) : 0;
  // Checked before the allocation, which limits the buffer to 8192 * 8192 * 2 bytes, or 128 MiB,
  // whatever the header claims.
  ok = ok && w >= 1 && w <= 8192 && h >= 1 && h <= 8192;
  if (ok) {
    std::vector<uint8_t> bytes(w * h * 2);
    // Extra bytes are refused as well as missing ones: a 480 x 640 frame must be exactly 24 +
    // 614400 bytes long.
    ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fgetc(f) == EOF;
    if (ok) {
      pixels.resize(w * h);
      for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(get(&bytes[2 * i], 2));
      width = static_cast<int32_t>(w);
      height = static_cast<int32_t>(h);
      frame = get(header + 16, 8);
    }
  }
  std::fclose(f);
  return ok;
}

std::unique_ptr<Presenter> choose_presenter(const SdlWindowSettings& settings, std::string* why) {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    // A variable set to an empty string counts as not set.
    return v && *v;
  };
  if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) {
    try {
      if (settings.frame_file.empty() && set("LURMA_FRAME_FILE")) {
        SdlWindowSettings with_file = settings;
        with_file.frame_file = std::getenv("LURMA_FRAME_FILE");
        return std::make_unique<SdlPresenter>(with_file);
      }
      return std::make_unique<SdlPresenter>(settings);
    } catch (const std::exception& e) {
      if (why) *why = e.what();
    }
  }
  // Reached without a display, and also after a failed window, whose exception ends in the handler
  // above.
  return std::make_unique<HeadlessPresenter>(settings.screen);
}

}  // namespace plat
