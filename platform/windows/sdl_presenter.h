// The presenter of a real window: the emulated screen in one SDL2 window.
//
// The screen is an RGB565 surface (480 x 640 at 96 dpi by default, a
// setting); each present copies the rows that changed since the last one
// into a streaming texture and shows it, scaled to the window with its
// aspect kept. The texture has the window's 32 bits (XRGB) when the renderer
// takes them: the rows are widened on their way in, which costs less than a
// third of SDL's own widening at each copy to the window (RGB565 texture
// otherwise). Cost of a full new frame, release build, loaded machine
// (bench/platform/sdl_frame.cpp): 110 to 120 us through the offscreen
// driver, 0.47 times SDL's own showing of the same RGB565 frame and 1.1
// times its showing of a frame already in the window's format; 1.9 to
// 2.1 ms under Xvfb, nearly all of it SDL's and the X server's.
//
// The window's input becomes window-system input while the interface
// thread waits: the left button and touch are the stylus, a right
// click is a tap-and-hold (the release is held back for `hold_ms`), keys
// become the device's key numbers, text input becomes WM_CHAR, Enter in a
// dialog presses its default button and closing the window sends WM_CLOSE to
// the main window. A post from any thread wakes the wait through an SDL user
// event; otherwise the wait lasts at most until the next timer. While the
// backlight is held on, the screen saver is kept off.
//
// Interface thread only, except the wake hook it installs on the queue.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/windows/presenter.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace plat {

struct SdlWindowSettings {
  ScreenSettings screen{480, 640, 96, 16};
  std::string title = "LurmaPocket";
  bool full_screen = false;
  uint32_t hold_ms = 1000;  // how long a right click holds the stylus down
  // A test switch: when set, every present that shows a changed frame also
  // writes it to this file (see write_frame_file), replacing it whole.
  std::string frame_file;
};

// The frame file: "LFRM", then width, height, bits per pixel (16) as 32-bit
// and the frame number as 64-bit little-endian values, then the RGB565 rows
// top-down. The writer replaces the file through a rename, so a reader sees
// one whole frame.
bool write_frame_file(const std::string& path, int32_t width, int32_t height, uint64_t frame,
                      const uint8_t* rows, size_t stride);
bool read_frame_file(const std::string& path, int32_t& width, int32_t& height, uint64_t& frame,
                     std::vector<uint16_t>& pixels);

class SdlPresenter : public Presenter {
 public:
  // Starts SDL video and opens the window; throws std::runtime_error with
  // SDL's message when either fails.
  explicit SdlPresenter(const SdlWindowSettings& settings = SdlWindowSettings());
  ~SdlPresenter() override;
  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  Surface& screen() override { return *screen_; }
  int dpi() const override { return settings_.screen.dpi; }
  void present() override;
  void wait(WindowSystem& system, uint32_t timeout_ms) override;
  void poll_input(WindowSystem& system) override;

  // The window WM_CLOSE goes to; 0 (the default): the lowest top-level one.
  void set_main_window(Hwnd h) { main_window_ = h; }
  bool set_full_screen(bool on);
  bool full_screen() const { return full_screen_; }

  // What the window shows, read back through SDL as RGB565 screen pixels
  // (rows top-down); false when SDL cannot read it.
  bool read_frame(std::vector<uint16_t>& out) const;
  uint32_t window_id() const;
  uint64_t frame_count() const { return frames_; }
  // The rows the last present copied: [first, last), empty when none changed.
  int32_t last_first_row() const { return dirty_first_; }
  int32_t last_end_row() const { return dirty_end_; }
  const SdlWindowSettings& settings() const { return settings_; }

  // The device's key number of an SDL key code, 0 for keys it does not have.
  static uint32_t key_number(int32_t sdl_key);

 private:
  void handle(WindowSystem& system, const SDL_Event& event);
  int take_input(WindowSystem& system);  // the count of events and releases handled
  void to_screen(int32_t wx, int32_t wy, int32_t& x, int32_t& y) const;
  void render();
  void release_held(WindowSystem& system, bool force);
  void install_wake(WindowSystem& system);

  SdlWindowSettings settings_;
  Surface* screen_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool widen_ = false;             // a 16-bit screen in a 32-bit XRGB texture
  std::vector<uint32_t> widened_;  // the band, when the texture cannot be locked
  std::vector<uint8_t> shown_;  // the pixels the texture holds
  bool shown_valid_ = false;
  uint64_t frames_ = 0;
  int32_t dirty_first_ = 0, dirty_end_ = 0;
  Hwnd main_window_ = 0;
  bool full_screen_ = false;
  bool left_down_ = false;
  bool right_down_ = false;
  bool hold_release_pending_ = false;  // a right click's up waits for its time
  uint32_t right_down_tick_ = 0;
  int32_t held_x_ = 0, held_y_ = 0;
  struct WakeState;
  std::shared_ptr<WakeState> wake_;
  WindowSystem* woken_system_ = nullptr;
  bool screen_saver_off_ = false;
};

// The presenter start-up uses: SDL when a display is there (DISPLAY,
// WAYLAND_DISPLAY or SDL_VIDEODRIVER set) and the window opens, headless
// otherwise. LURMA_FRAME_FILE in the environment sets the frame file when
// the settings name none. `why` receives SDL's error when a display was there but the
// window did not open.
std::unique_ptr<Presenter> choose_presenter(const SdlWindowSettings& settings, std::string* why = nullptr);

}  // namespace plat
