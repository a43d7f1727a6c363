/*
 * Keeps the emulated screen as a surface in memory, with no window, and picks a dots-per-inch
 * value from a screen size. The constructor creates the surface that callers draw into, present()
 * copies its pixels into last_frame_ and counts the frame, and save_png() writes that copy, so
 * drawing done after the last present does not show in the file.
 */
#include "platform/windows/presenter.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/windows/png.h"

namespace plat {

int handheld_dpi(int32_t width, int32_t height) {
  const int32_t w = width < 0 ? -width : width, h = height < 0 ? -height : height;
  const int32_t shorter = std::min(w, h), longer = std::max(w, h);
  // 480 x 800 gives min(480 / 240, 800 / 320) = 2, so 192; anything smaller than 240 x 320 still
  // gets 96.
  return 96 * std::max<int32_t>(1, std::min(shorter / 240, longer / 320));
}

HeadlessPresenter::HeadlessPresenter(const ScreenSettings& settings) : settings_(settings) {
  settings_.width = std::max(settings_.width, 1);
  settings_.height = std::max(settings_.height, 1);
  if (settings_.bits_per_pixel != 32) settings_.bits_per_pixel = 16;
  BitmapInfoHeader header;
  header.biWidth = settings_.width;
  header.biHeight = -settings_.height;  // top-down
  header.biBitCount = static_cast<uint16_t>(settings_.bits_per_pixel);
  header.biCompression = settings_.bits_per_pixel == 16 ? kBiBitfields : kBiRgb;
  const uint32_t rgb565[3] = {0xF800, 0x07E0, 0x001F};
  screen_ = create_dib_section(header, settings_.bits_per_pixel == 16 ? rgb565 : nullptr, nullptr, nullptr);
  if (!screen_) throw std::bad_alloc();
}

HeadlessPresenter::~HeadlessPresenter() { delete_object(screen_); }

void HeadlessPresenter::present() {
  last_frame_.resize(screen_->size());
  std::memcpy(last_frame_.data(), screen_->bits(), screen_->size());
  ++frames_;
}

bool HeadlessPresenter::save_png(const std::string& path) const {
  if (frames_ == 0) return write_png(path, *screen_);
  // The PNG writer takes a surface, so the saved bytes go into a temporary one of the screen's own
  // format.
  Surface* copy = create_dib_section(screen_->header(), screen_->masks(), nullptr, nullptr);
  if (!copy) return false;
  std::memcpy(copy->bits(), last_frame_.data(), std::min(copy->size(), last_frame_.size()));
  const bool ok = write_png(path, *copy);
  delete_object(copy);
  return ok;
}

}  // namespace plat
