/*
 * Allocates bitmap pixel memory, cuts views out of it, and tracks which bitmap, pen, brush and
 * font each device context has selected. A surface from create_dib_section owns its pixels in a
 * vector, while one from create_surface_view only points into its parent's. A context starts out
 * with the shared stock objects; select_object swaps one slot and hands back the old object, and
 * neither it nor the contexts take ownership. The delete functions pass over the stock objects and
 * the screen's context, so callers need not tell them apart.
 */
#include "platform/windows/surface.h"

#include <algorithm>

#include <climits>
#include <mutex>
#include <new>

namespace plat {

namespace {

thread_local uint32_t ultimo_error = 0;

// The stock objects a fresh context holds: the 1x1 bitmap and the default
// pen, brush and font. They are never deleted.
class StockObject : public GdiObject {
 public:
  explicit StockObject(Kind kind) : GdiObject(kind) {}
};

// The array order must match the Kind enumerators, because the kind is used directly as the index.
GdiObject* stock(GdiObject::Kind kind) {
  static StockObject objects[4] = {StockObject(GdiObject::Kind::bitmap), StockObject(GdiObject::Kind::pen),
                                   StockObject(GdiObject::Kind::brush), StockObject(GdiObject::Kind::font)};
  return &objects[static_cast<int>(kind)];
}

bool is_stock(const GdiObject* object) {
  for (int i = 0; i < 4; ++i)
    if (object == stock(static_cast<GdiObject::Kind>(i))) return true;
  return false;
}

class ScreenDC : public DeviceContext {
 public:
  ScreenDC() : DeviceContext(false) {}
};

class MemoryDC : public DeviceContext {
 public:
  MemoryDC() : DeviceContext(true) {}
};

std::mutex beep_mutex;
std::function<void(uint32_t)>& beep_handler() {
  static std::function<void(uint32_t)> handler;
  return handler;
}

bool valid_depth(int bits) {
  switch (bits) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32:
      return true;
    default:
      return false;
  }
}

}  // namespace

uint32_t last_error() { return ultimo_error; }
void set_last_error(uint32_t error) { ultimo_error = error; }

// Adding 31 and clearing the low five bits rounds the row's bits up to a multiple of 32. Width 5
// at 24 bits: 120 + 31 = 151, cleared to 128, so 16 bytes.
int64_t surface_stride(int64_t width, int bits_per_pixel) {
  return ((width * bits_per_pixel + 31) & ~int64_t{31}) / 8;
}

int64_t surface_bytes(int64_t stride, int64_t rows) {
  if (stride < 0 || rows < 0) return -1;
  // Dividing the limit tests for overflow without performing the multiplication that would
  // overflow.
  if (stride != 0 && rows > INT64_MAX / stride) return INT64_MAX;
  return stride * rows;
}

Surface* create_dib_section(const BitmapInfoHeader& header, const uint32_t* masks, const uint32_t* colors,
                            void** bits) {
  if (bits) *bits = nullptr;
  const int depth = header.biBitCount;
  const bool bitfields = header.biCompression == kBiBitfields;
  // INT32_MIN is refused because its magnitude does not fit in an int32_t, and create_surface_view
  // negates the height in that type.
  if (header.biWidth < 1 || header.biHeight == 0 || header.biHeight == INT32_MIN || !valid_depth(depth) ||
      (header.biCompression != kBiRgb && !bitfields) || (bitfields && depth != 16 && depth != 32) ||
      header.biClrUsed > 256) {
    set_last_error(kErrorInvalidParameter);
    return nullptr;
  }
  const int64_t stride = surface_stride(header.biWidth, depth);
  const int64_t rows = header.biHeight < 0 ? -int64_t{header.biHeight} : header.biHeight;
  // The stride is tested first: once it is at most 2^30, and rows at most 2^31, the product cannot
  // overflow 64 bits.
  if (stride > kMaxSurfaceBytes || stride * rows > kMaxSurfaceBytes) {
    set_last_error(kErrorNotEnoughMemory);
    return nullptr;
  }
  auto* surface = new (std::nothrow) Surface();
  if (!surface) {
    set_last_error(kErrorNotEnoughMemory);
    return nullptr;
  }
  // The vectors throw on exhaustion although the surface itself was allocated without throwing, so
  // the half-built surface is deleted here and the failure becomes a null return.
  try {
    surface->bits_.assign(static_cast<size_t>(stride * rows), 0);
    if (depth <= 8) {
      // With biClrUsed 0 the table gets the full size for its depth, for example 16 entries at 4
      // bits.
      size_t n = header.biClrUsed ? header.biClrUsed : size_t{1} << depth;
      surface->colors_.assign(n, 0);
      if (colors)
        for (size_t i = 0; i < n; ++i) surface->colors_[i] = colors[i];
    }
  } catch (const std::bad_alloc&) {
    delete surface;
    set_last_error(kErrorNotEnoughMemory);
    return nullptr;
  }
  surface->header_ = header;
  surface->header_.biSizeImage = static_cast<uint32_t>(stride * rows);
  if (bitfields && masks)
    for (int i = 0; i < 3; ++i) surface->masks_[i] = masks[i];
  surface->stride_ = static_cast<int32_t>(stride);
  surface->data_ = surface->bits_.data();
  surface->size_ = surface->bits_.size();
  if (bits) *bits = surface->bits_.data();
  set_last_error(0);
  return surface;
}

Surface* create_surface_view(Surface& parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  const int depth = parent.bits_per_pixel();
  const int32_t ph = parent.height() < 0 ? -parent.height() : parent.height();
  // Clips in 64 bits so that x + w cannot overflow. With x = -10 and w = 30 on a parent 100 wide,
  // left is 0 and right is 20.
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + w, parent.width());
  const int64_t bottom = std::min<int64_t>(int64_t{y} + h, ph);
  // Below 8 bits a pixel is smaller than a byte, so a left edge could fall inside one and no byte
  // pointer could name it.
  if (depth < 8 || !parent.bits() || right <= left || bottom <= top) {
    set_last_error(kErrorInvalidParameter);
    return nullptr;
  }
  auto* view = new (std::nothrow) Surface();
  if (!view) {
    set_last_error(kErrorNotEnoughMemory);
    return nullptr;
  }
  const int32_t vw = static_cast<int32_t>(right - left), vh = static_cast<int32_t>(bottom - top);
  view->header_ = parent.header_;
  view->header_.biWidth = vw;
  view->header_.biHeight = parent.top_down() ? -vh : vh;
  for (int i = 0; i < 3; ++i) view->masks_[i] = parent.masks_[i];
  view->colors_ = parent.colors_;
  // Rows of the view lie as far apart as the parent's, so code walking it must step by stride()
  // and not by a length computed from its width.
  view->stride_ = parent.stride_;
  // The first row in memory: the view's top row when top-down, else its bottom row.
  const int64_t first_row = parent.top_down() ? top : ph - bottom;
  // In a bottom-up parent of 100 rows, a view of rows 10 to 30 starts in memory at row 100 - 30 =
  // 70.
  view->data_ = parent.bits() + first_row * parent.stride_ + left * (depth / 8);
  // The last row counts only up to the view's right edge, which keeps the size within the parent's
  // memory. At 32 bits, 20 rows of 50 pixels with stride 400 give 19 * 400 + 200 = 7800.
  view->size_ = static_cast<size_t>(int64_t{vh - 1} * parent.stride_ + int64_t{vw} * (depth / 8));
  view->header_.biSizeImage = static_cast<uint32_t>(view->size_);
  set_last_error(0);
  return view;
}

void Surface::set_colors(const uint32_t* colors, size_t n) {
  if (header_.biBitCount > 8) return;
  if (n > 256) n = 256;
  colors_.assign(colors, colors + n);
}

void delete_object(GdiObject* object) {
  if (object && !is_stock(object)) delete object;
}

DeviceContext::DeviceContext(bool memory) : memory_(memory) {
  for (int i = 0; i < 4; ++i) selected_[i] = stock(static_cast<GdiObject::Kind>(i));
}

Surface* DeviceContext::surface() const {
  GdiObject* b = selected(GdiObject::Kind::bitmap);
  // The cast relies on any bitmap other than the stock one being a Surface.
  return is_stock(b) ? nullptr : static_cast<Surface*>(b);
}

DeviceContext* get_screen_dc() {
  static ScreenDC screen;
  return &screen;
}

void release_dc(DeviceContext*) {}

DeviceContext* create_compatible_dc(DeviceContext*) {
  auto* dc = new (std::nothrow) MemoryDC();
  if (!dc) set_last_error(kErrorNotEnoughMemory);
  return dc;
}

GdiObject* select_object(DeviceContext* dc, GdiObject* object) {
  if (!dc || !object) {
    set_last_error(kErrorInvalidParameter);
    return nullptr;
  }
  if (object->kind() == GdiObject::Kind::bitmap && !dc->is_memory()) {
    set_last_error(kErrorInvalidParameter);
    return nullptr;
  }
  // The object's own kind picks the slot, so selecting a pen leaves the bitmap, brush and font as
  // they were.
  GdiObject*& slot = dc->selected_[static_cast<int>(object->kind())];
  GdiObject* previous = slot;
  slot = object;
  return previous;
}

// Objects still selected are not deleted with the context; they remain the caller's.
void delete_dc(DeviceContext* dc) {
  if (dc && dc != get_screen_dc()) delete dc;
}

void message_beep(uint32_t type) {
  std::function<void(uint32_t)> handler;
  {
    // The handler is copied under the lock and called after it is released, so it may itself call
    // set_beep_handler without deadlock.
    std::lock_guard<std::mutex> lock(beep_mutex);
    handler = beep_handler();
  }
  if (handler) handler(type);
}

std::function<void(uint32_t)> set_beep_handler(std::function<void(uint32_t)> handler) {
  std::lock_guard<std::mutex> lock(beep_mutex);
  std::function<void(uint32_t)> previous = std::move(beep_handler());
  beep_handler() = std::move(handler);
  return previous;
}

}  // namespace plat
