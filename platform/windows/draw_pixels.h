// Inside the drawing services: the state every context carries and the
// pixel access shared by the shapes, the copies and the text.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/windows/draw.h"

namespace plat::detail {

struct DcState {
  ColorRef text_color = 0;
  ColorRef bk_color = 0xFFFFFF;
  int bk_mode = kOpaque;
  int rop2 = kR2CopyPen;
  bool has_clip = false;
  std::vector<Rect> clip;  // disjoint rectangles, device coordinates
  // What of a window shows (set by the window system on its contexts): the
  // clip region a program selects is cut to it, and removing that clip
  // leaves it.
  bool has_system_clip = false;
  std::vector<Rect> system_clip;
};

// Sets the part of the surface a context may draw on, whatever clip region
// the program selects later; the current clip becomes that part.
void set_system_clip(DeviceContext* dc, const std::vector<Rect>& shown);

// The state of a context: contexts made here carry their own; others (the
// screen's, those of bitmaps made elsewhere) have one kept on the side.
DcState& state_of(DeviceContext* dc);
// Forgets the side state of a context that is going away.
void forget_state(DeviceContext* dc);

// A pixel format reduced to what conversion needs.
class PixelFormat {
 public:
  explicit PixelFormat(const Surface& s);
  int bpp() const { return bpp_; }
  uint32_t native(ColorRef c) const;
  ColorRef color(uint32_t v) const;
  bool same_as(const PixelFormat& o) const;

 private:
  enum class Kind { rgb565, rgb555, masks, bgr24, bgrx32, indexed };
  Kind kind_;
  int bpp_;
  uint32_t mask_[3] = {0, 0, 0};
  int shift_[3] = {0, 0, 0};
  int bits_[3] = {0, 0, 0};
  const std::vector<uint32_t>* table_ = nullptr;
  mutable ColorRef last_color_ = kInvalidColor;
  mutable uint32_t last_index_ = 0;
};

// A run of rectangles.
struct RectSpan {
  const Rect* first;
  const Rect* last;
  const Rect* begin() const { return first; }
  const Rect* end() const { return last; }
  bool empty() const { return first == last; }
};

// A context's surface as something to draw on. ok() is false without one.
class Canvas {
 public:
  explicit Canvas(DeviceContext* dc);
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  bool ok() const { return surface_ != nullptr; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  const PixelFormat& format() const { return format_; }
  DcState& state() const { return *state_; }
  // The clip rectangles cut to the surface (the whole surface without a clip).
  RectSpan clip() const { return clip_; }
  // The box of the clip rectangles.
  const Rect& bounds() const { return bounds_; }
  bool visible(int32_t x, int32_t y) const;

  uint8_t* row(int32_t y) const {
    const int32_t r = top_down_ ? y : height_ - 1 - y;
    return bits_ + static_cast<size_t>(r) * static_cast<size_t>(stride_);
  }
  uint32_t read(int32_t x, int32_t y) const;
  void write(int32_t x, int32_t y, uint32_t v) const;
  // Writes under a binary raster operation (1-16).
  void put(int32_t x, int32_t y, uint32_t v, int rop2) const;
  // x1 .. x2 - 1 on row y, clipped.
  void span(int32_t y, int32_t x1, int32_t x2, uint32_t v, int rop2) const;
  // Keeps the result to the depth's bits.
  uint32_t depth_mask() const { return depth_mask_; }

 private:
  Surface* surface_ = nullptr;
  DcState* state_ = nullptr;
  uint8_t* bits_ = nullptr;
  int32_t width_ = 0, height_ = 0, stride_ = 0;
  bool top_down_ = false;
  uint32_t depth_mask_ = 0;
  PixelFormat format_;
  std::vector<Rect> cut_;  // the clip region cut to the surface, when there is one
  Rect whole_;
  RectSpan clip_{nullptr, nullptr};
  Rect bounds_;
};

// A binary raster operation on two pixel values (pen, destination).
inline uint32_t rop2_apply(int rop2, uint32_t pen, uint32_t dst) {
  const uint32_t t = static_cast<uint32_t>(rop2 - 1) & 15u;
  uint32_t r = 0;
  if (t & 8u) r |= pen & dst;
  if (t & 4u) r |= pen & ~dst;
  if (t & 2u) r |= ~pen & dst;
  if (t & 1u) r |= ~pen & ~dst;
  return r;
}

// A ternary raster operation (its code's third byte) on pattern, source and destination.
inline uint32_t rop3_apply(uint32_t rop, uint32_t pat, uint32_t src, uint32_t dst) {
  const uint32_t t = (rop >> 16) & 0xFFu;
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!(t & (1u << i))) continue;
    const uint32_t p = (i & 4) ? pat : ~pat;
    const uint32_t s = (i & 2) ? src : ~src;
    const uint32_t d = (i & 1) ? dst : ~dst;
    r |= p & s & d;
  }
  return r;
}

// A mask of covered pixels over a box, for shapes whose parts overlap
// (wide lines, text): each pixel is then written once.
class Coverage {
 public:
  void reset(const Rect& box);
  const Rect& box() const { return box_; }
  void mark_span(int32_t y, int32_t x1, int32_t x2, uint8_t value = 255);
  uint8_t at(int32_t x, int32_t y) const {
    return cells_[static_cast<size_t>(y - box_.top) * static_cast<size_t>(box_.right - box_.left) +
                  static_cast<size_t>(x - box_.left)];
  }
  uint8_t* cell(int32_t x, int32_t y) {
    return &cells_[static_cast<size_t>(y - box_.top) * static_cast<size_t>(box_.right - box_.left) +
                   static_cast<size_t>(x - box_.left)];
  }

 private:
  Rect box_;
  std::vector<uint8_t> cells_;
};

// Brush fill of the selected brush over a coverage (nothing for a hollow one).
const Brush* selected_brush(DeviceContext* dc);
const Pen* selected_pen(DeviceContext* dc);

}  // namespace plat::detail
