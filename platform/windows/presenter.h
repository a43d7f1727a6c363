// The headless presenter: a screen in memory. Its size and dots per inch are
// settings (240 x 320 at 96 dpi by default, the handheld's screen; 480 x 640
// at 192 for the high-density layouts). Every present records a frame; the
// last one is written as PNG on request. Input is injected through the
// window system (WindowSystem::inject_mouse and the key calls).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/windows/windows.h"

namespace plat {

struct ScreenSettings {
  int32_t width = 240;
  int32_t height = 320;
  int dpi = 96;
  int bits_per_pixel = 16;  // 16 (RGB565) or 32
};

// The dots per inch of a handheld's screen of this size: 96 for the quarter
// VGA screen (240 x 320), 192 for VGA (480 x 640), in whole multiples of
// 96 by how many times the quarter VGA screen fits along both sides (either
// way up), so that what is laid out for the small screen fills the large
// one as it filled the small.
int handheld_dpi(int32_t width, int32_t height);

class HeadlessPresenter : public Presenter {
 public:
  explicit HeadlessPresenter(const ScreenSettings& settings = ScreenSettings());
  ~HeadlessPresenter() override;

  Surface& screen() override { return *screen_; }
  int dpi() const override { return settings_.dpi; }
  void present() override;

  const ScreenSettings& settings() const { return settings_; }
  // Frames presented so far, and the pixels of the last one (the screen's
  // format and row order).
  uint64_t frame_count() const { return frames_; }
  const std::vector<uint8_t>& last_frame() const { return last_frame_; }
  // The last presented frame (the screen as it is now before any present)
  // as a PNG file.
  bool save_png(const std::string& path) const;

 private:
  ScreenSettings settings_;
  Surface* screen_ = nullptr;
  uint64_t frames_ = 0;
  std::vector<uint8_t> last_frame_;
};

}  // namespace plat
