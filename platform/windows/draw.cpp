/*
 * Draws lines, shapes, pixels and block copies in software, straight into the pixel memory of a
 * context's surface. A drawing call builds a short-lived Canvas, which gathers the surface, its
 * pixel format and the clip; colours become native pixel values through PixelFormat and reach
 * memory through put, span or write. Filled polygons and wide lines are first marked in a
 * Coverage, so overlapping parts are painted once. Drawing state lives in the context itself or in
 * a side table that delete_dc clears. Pens and brushes count their selections, and deleting a
 * selected one waits until it is deselected.
 */
#include "platform/windows/draw.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <mutex>
#include <new>
#include <numbers>
#include <unordered_map>

#include "platform/windows/draw_pixels.h"

namespace plat {

namespace detail {

namespace {

// Contexts made here carry their state.
class DrawContext : public DeviceContext {
 public:
  DrawContext() : DeviceContext(true) {}
  // Held by value, so state_of reaches it without a lock and it ends with the context.
  DcState state;
};

// Side state of contexts made elsewhere (the screen's, those of bitmaps).
struct SideStates {
  // Guards the map only. state_of hands out a reference that is used after the lock is released,
  // and that reference holds until forget_state erases the entry.
  std::mutex mutex;
  std::unordered_map<const DeviceContext*, std::unique_ptr<DcState>> states;
};
SideStates& side_states() {
  static SideStates* s = new SideStates();  // outlives every static context
  return *s;
}

// The stock objects a fresh context holds, read once from such a context.
struct StockSlots {
  GdiObject* objects[4] = {nullptr, nullptr, nullptr, nullptr};
};
// The slots are indexed by the numeric value of GdiObject::Kind, and delete_dc looks them up with
// the same cast. The context is made by the layer below, so nothing of this layer is selected in
// it when it is read. If it cannot be made, all slots stay null and delete_dc skips the
// reselection.
const StockSlots& stock_slots() {
  static const StockSlots slots = [] {
    StockSlots s;
    DeviceContext* dc = ::plat::create_compatible_dc(nullptr);
    if (dc) {
      for (int i = 0; i < 4; ++i) s.objects[i] = dc->selected(static_cast<GdiObject::Kind>(i));
      ::plat::delete_dc(dc);
    }
    return s;
  }();
  return slots;
}

const Pen& default_pen() {
  static const Pen pen(kPsSolid, 1, 0);
  return pen;
}
const Brush& default_brush() {
  static const Brush brush(false, 0xFFFFFF);
  return brush;
}

// For the mask 0x07E0 these give 6 bits and shift 5. An empty mask needs its own case, because
// countr_zero would return 32 and shifting a 32-bit value by that much is undefined.
int channel_bits(uint32_t mask) { return std::popcount(mask); }
int channel_shift(uint32_t mask) { return mask ? std::countr_zero(mask) : 0; }

}  // namespace

// Finds the drawing state of a context, making one with default values the first time a context
// from elsewhere is seen. The lock covers the lookup and the insertion, not the later use of the
// state.
DcState& state_of(DeviceContext* dc) {
  if (auto* own = dynamic_cast<DrawContext*>(dc)) return own->state;
  SideStates& s = side_states();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::unique_ptr<DcState>& slot = s.states[dc];
  if (!slot) slot = std::make_unique<DcState>();
  return *slot;
}

// The table is keyed by address. An entry left behind would be picked up by a later context that
// happens to get the same address, together with its old clip and colours.
void forget_state(DeviceContext* dc) {
  if (dynamic_cast<DrawContext*>(dc)) return;
  SideStates& s = side_states();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.states.erase(dc);
}

const Pen* selected_pen(DeviceContext* dc) {
  if (!dc) return &default_pen();
  // The slot may hold an object of the layer below that is not a Pen of this one. The cast then
  // yields null and the solid black one-pixel default stands in, so callers never get a null pen.
  const Pen* p = dynamic_cast<const Pen*>(dc->selected(GdiObject::Kind::pen));
  return p ? p : &default_pen();
}

const Brush* selected_brush(DeviceContext* dc) {
  if (!dc) return &default_brush();
  const Brush* b = dynamic_cast<const Brush*>(dc->selected(GdiObject::Kind::brush));
  return b ? b : &default_brush();
}

// ---- Pixel formats

PixelFormat::PixelFormat(const Surface& s) : bpp_(s.bits_per_pixel()) {
  const uint32_t* m = s.masks();
  // Masks count only when the header says bitfields and at least one of them is set. A 16-bit
  // surface marked as bitfields with three zero masks is therefore read as 5-6-5, and one without
  // bitfields as 5-5-5.
  const bool bitfields = s.header().biCompression == kBiBitfields && (m[0] | m[1] | m[2]) != 0;
  if (bpp_ <= 8) {
    kind_ = Kind::indexed;
    table_ = &s.colors();
  } else if (bpp_ == 24) {
    kind_ = Kind::bgr24;
  } else if (bpp_ == 16) {
    if (!bitfields) {
      kind_ = s.header().biCompression == kBiBitfields ? Kind::rgb565 : Kind::rgb555;
    } else if (m[0] == 0xF800 && m[1] == 0x07E0 && m[2] == 0x001F) {
      kind_ = Kind::rgb565;
    } else {
      kind_ = Kind::masks;
    }
  } else {
    kind_ = (!bitfields || (m[0] == 0xFF0000 && m[1] == 0xFF00 && m[2] == 0xFF)) ? Kind::bgrx32 : Kind::masks;
  }
  // Only the general case needs per-channel masks, shifts and widths; the named layouts have
  // theirs written into native() and color().
  if (kind_ == Kind::masks)
    for (int i = 0; i < 3; ++i) {
      mask_[i] = m[i];
      shift_[i] = channel_shift(m[i]);
      bits_[i] = std::min(channel_bits(m[i]), 8);
    }
}

// True when a raw pixel value means the same colour in both formats, which lets copy_block move
// values without converting them. Indexed formats must therefore agree in their whole colour
// table, not just in depth.
bool PixelFormat::same_as(const PixelFormat& o) const {
  if (kind_ != o.kind_ || bpp_ != o.bpp_) return false;
  if (kind_ == Kind::masks) return std::equal(mask_, mask_ + 3, o.mask_);
  if (kind_ == Kind::indexed) return *table_ == *o.table_;
  return true;
}

// Turns a ColorRef, which has red in its low byte, into the value stored in a pixel. Narrow
// channels keep their high bits: pure red 0x0000FF becomes 31 << 11 = 0xF800 in 5-6-5.
uint32_t PixelFormat::native(ColorRef c) const {
  const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  switch (kind_) {
    case Kind::rgb565:
      return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
    case Kind::rgb555:
      return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    case Kind::bgr24:
    case Kind::bgrx32:
      return r << 16 | g << 8 | b;
    case Kind::masks: {
      const uint32_t ch[3] = {r, g, b};
      uint32_t v = 0;
      for (int i = 0; i < 3; ++i)
        if (bits_[i] > 0) v |= ((ch[i] >> (8 - bits_[i])) << shift_[i]) & mask_[i];
      return v;
    }
    case Kind::indexed: {
      // Remembers the last match, since fills and copies often ask for the same colour repeatedly.
      // The memo is written inside a const method, so one PixelFormat must not be shared between
      // threads without a lock.
      if (c == last_color_) return last_index_;
      uint32_t best = 0;
      int64_t best_d = INT64_MAX;
      for (size_t i = 0; i < table_->size(); ++i) {
        // Table entries have red in bits 16 to 23, the reverse of ColorRef. The closest entry by
        // squared distance wins; the strict comparison keeps the lowest index on a tie, and an
        // empty table gives index 0.
        const uint32_t e = (*table_)[i];
        const int64_t dr = static_cast<int64_t>((e >> 16) & 0xFF) - r;
        const int64_t dg = static_cast<int64_t>((e >> 8) & 0xFF) - g;
        const int64_t db = static_cast<int64_t>(e & 0xFF) - b;
        const int64_t d = dr * dr + dg * dg + db * db;
        if (d < best_d) {
          best_d = d;
          best = static_cast<uint32_t>(i);
          if (d == 0) break;
        }
      }
      last_color_ = c;
      last_index_ = best;
      return best;
    }
  }
  return 0;
}

// The inverse of native(), with the lost low bits left at zero. White does not survive 5-6-5
// unchanged: 0xFFFF comes back as red 0xF8, green 0xFC, blue 0xF8. Code that compares colours
// after a round trip must expect this.
ColorRef PixelFormat::color(uint32_t v) const {
  uint32_t r = 0, g = 0, b = 0;
  switch (kind_) {
    case Kind::rgb565:
      r = ((v >> 11) & 0x1F) << 3;
      g = ((v >> 5) & 0x3F) << 2;
      b = (v & 0x1F) << 3;
      break;
    case Kind::rgb555:
      r = ((v >> 10) & 0x1F) << 3;
      g = ((v >> 5) & 0x1F) << 3;
      b = (v & 0x1F) << 3;
      break;
    case Kind::bgr24:
    case Kind::bgrx32:
      r = (v >> 16) & 0xFF;
      g = (v >> 8) & 0xFF;
      b = v & 0xFF;
      break;
    case Kind::masks: {
      uint32_t ch[3];
      for (int i = 0; i < 3; ++i)
        ch[i] = bits_[i] > 0 ? (((v & mask_[i]) >> shift_[i]) << (8 - bits_[i])) & 0xFF : 0;
      r = ch[0];
      g = ch[1];
      b = ch[2];
      break;
    }
    case Kind::indexed:
      // An index beyond the colour table reads as black.
      if (v < table_->size()) {
        const uint32_t e = (*table_)[v];
        r = (e >> 16) & 0xFF;
        g = (e >> 8) & 0xFF;
        b = e & 0xFF;
      }
      break;
  }
  return r | g << 8 | b << 16;
}

// ---- Canvas

namespace {
Surface* surface_of(DeviceContext* dc) { return dc ? dc->surface() : nullptr; }
// A stand-in format for contexts without a surface.
const Surface& no_surface() {
  static const Surface s;
  return s;
}
}  // namespace

// The format must be built from some surface before the body runs, hence the empty one for
// contexts that have none. The early return then leaves surface_ unset, and callers test ok()
// before they draw.
Canvas::Canvas(DeviceContext* dc) : format_(surface_of(dc) ? *surface_of(dc) : no_surface()) {
  Surface* s = surface_of(dc);
  if (!s || !s->bits() || s->width() <= 0 || s->height() == 0) return;
  surface_ = s;
  state_ = &state_of(dc);
  bits_ = s->bits();
  width_ = s->width();
  height_ = s->height() < 0 ? -s->height() : s->height();
  top_down_ = s->top_down();
  stride_ = s->stride();
  // Covers the bits one pixel can hold, for example 0xFFFF at 16 bits. At 32 bits the shift would
  // be as wide as the type, which is undefined, so that case is written out.
  depth_mask_ = s->bits_per_pixel() >= 32 ? 0xFFFFFFFFu : (1u << s->bits_per_pixel()) - 1u;
  whole_ = Rect{0, 0, width_, height_};
  if (!state_->has_clip) {
    // clip_ points into this Canvas itself, at whole_ here and at cut_ below. Neither may move or
    // grow afterwards, or the pointers would dangle.
    clip_ = RectSpan{&whole_, &whole_ + 1};
    bounds_ = whole_;
    return;
  }
  // Having a clip with no rectangles is different from having no clip: here cut_ stays empty, and
  // nothing is visible. Cutting each rectangle to the surface is what lets span() and visible()
  // double as the bounds check for memory access.
  for (const Rect& r : state_->clip) {
    Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width_), std::min(r.bottom, height_)};
    if (!c.empty()) cut_.push_back(c);
  }
  clip_ = RectSpan{cut_.data(), cut_.data() + cut_.size()};
  if (!cut_.empty()) {
    // bounds_ is the box around the remaining rectangles. It may contain pixels outside the clip,
    // so it serves to limit work and does not replace visible().
    bounds_ = cut_[0];
    for (const Rect& r : cut_) {
      bounds_.left = std::min(bounds_.left, r.left);
      bounds_.top = std::min(bounds_.top, r.top);
      bounds_.right = std::max(bounds_.right, r.right);
      bounds_.bottom = std::max(bounds_.bottom, r.bottom);
    }
  }
}

bool Canvas::visible(int32_t x, int32_t y) const {
  for (const Rect& r : clip_)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// Reads the raw pixel value without any bounds or clip check; the caller must have made sure that
// x and y lie on the surface. Below 8 bits the leftmost pixel sits in the highest bits: at 4 bits,
// x = 5 is the low half of byte 2.
uint32_t Canvas::read(int32_t x, int32_t y) const {
  const uint8_t* p = row(y);
  switch (format_.bpp()) {
    case 1:
      return (p[x >> 3] >> (7 - (x & 7))) & 1u;
    case 2:
      return (p[x >> 2] >> (6 - 2 * (x & 3))) & 3u;
    case 4:
      return (p[x >> 1] >> ((x & 1) ? 0 : 4)) & 15u;
    case 8:
      return p[x];
    case 16: {
      uint16_t v;
      std::memcpy(&v, p + 2 * static_cast<size_t>(x), 2);
      return v;
    }
    case 24: {
      const uint8_t* q = p + 3 * static_cast<size_t>(x);
      return static_cast<uint32_t>(q[0]) | static_cast<uint32_t>(q[1]) << 8 | static_cast<uint32_t>(q[2]) << 16;
    }
    default: {
      uint32_t v;
      std::memcpy(&v, p + 4 * static_cast<size_t>(x), 4);
      return v;
    }
  }
}

// Like read(), this checks no bounds. Several pixels share a byte below 8 bits, so the byte is
// read, the pixel's own bits are cleared and the new ones set, which leaves the neighbours as they
// were.
void Canvas::write(int32_t x, int32_t y, uint32_t v) const {
  uint8_t* p = row(y);
  switch (format_.bpp()) {
    case 1: {
      const int sh = 7 - (x & 7);
      p[x >> 3] = static_cast<uint8_t>((p[x >> 3] & ~(1u << sh)) | ((v & 1u) << sh));
      break;
    }
    case 2: {
      const int sh = 6 - 2 * (x & 3);
      p[x >> 2] = static_cast<uint8_t>((p[x >> 2] & ~(3u << sh)) | ((v & 3u) << sh));
      break;
    }
    case 4: {
      const int sh = (x & 1) ? 0 : 4;
      p[x >> 1] = static_cast<uint8_t>((p[x >> 1] & ~(15u << sh)) | ((v & 15u) << sh));
      break;
    }
    case 8:
      p[x] = static_cast<uint8_t>(v);
      break;
    case 16: {
      const uint16_t w = static_cast<uint16_t>(v);
      // memcpy keeps this free of alignment and aliasing rules that a cast to uint16_t* would have
      // to meet.
      std::memcpy(p + 2 * static_cast<size_t>(x), &w, 2);
      break;
    }
    case 24: {
      uint8_t* q = p + 3 * static_cast<size_t>(x);
      q[0] = static_cast<uint8_t>(v);
      q[1] = static_cast<uint8_t>(v >> 8);
      q[2] = static_cast<uint8_t>(v >> 16);
      break;
    }
    default:
      std::memcpy(p + 4 * static_cast<size_t>(x), &v, 4);
      break;
  }
}

// Combines a pixel with what is there, as the raster operation demands. Plain copying skips the
// read. Other operations may set bits above the pixel's depth, as an inversion does, so the result
// is masked. The caller has already checked the clip.
void Canvas::put(int32_t x, int32_t y, uint32_t v, int rop2) const {
  if (rop2 == kR2CopyPen) {
    write(x, y, v);
    return;
  }
  write(x, y, rop2_apply(rop2, v, read(x, y)) & depth_mask_);
}

// Paints x1 up to but not including x2, cut to each clip rectangle in turn, so callers may pass a
// row or ends beyond the surface. An operation such as XOR acts once per pixel only as long as the
// clip rectangles do not overlap.
void Canvas::span(int32_t y, int32_t x1, int32_t x2, uint32_t v, int rop2) const {
  for (const Rect& r : clip_) {
    if (y < r.top || y >= r.bottom) continue;
    const int32_t a = std::max(x1, r.left), b = std::min(x2, r.right);
    if (rop2 == kR2CopyPen && format_.bpp() == 16) {
      uint8_t* p = row(y);
      // The multiplication repeats the 16-bit value four times: 0x1234 becomes 0x1234123412341234.
      // Eight of these make one block, so a span of 70 pixels takes two block copies and six
      // single ones.
      const uint16_t w = static_cast<uint16_t>(v);
      // Whole blocks of 32 pixels while they last.
      const uint64_t four = uint64_t{w} * 0x0001000100010001ull;
      uint64_t block[8];
      for (uint64_t& q : block) q = four;
      int32_t x = a;
      for (; x + 32 <= b; x += 32) std::memcpy(p + 2 * static_cast<size_t>(x), block, sizeof block);
      for (; x < b; ++x) std::memcpy(p + 2 * static_cast<size_t>(x), &w, 2);
    } else {
      for (int32_t x = a; x < b; ++x) put(x, y, v, rop2);
    }
  }
}

// ---- Coverage

void Coverage::reset(const Rect& box) {
  box_ = box;
  // An empty or inverted box is replaced by the zero Rect. mark_span then rejects every row, and
  // no cell of the empty buffer is ever addressed.
  if (box_.empty()) {
    box_ = Rect{};
    cells_.clear();
    return;
  }
  // assign() clears the cells but can reuse the buffer, which is why the drawing functions keep
  // one Coverage per thread.
  cells_.assign(static_cast<size_t>(box_.right - box_.left) * static_cast<size_t>(box_.bottom - box_.top), 0);
}

void Coverage::mark_span(int32_t y, int32_t x1, int32_t x2, uint8_t value) {
  if (y < box_.top || y >= box_.bottom) return;
  x1 = std::max(x1, box_.left);
  x2 = std::min(x2, box_.right);
  for (int32_t x = x1; x < x2; ++x) {
    // Keeps the larger value, so marking the same pixel from several shapes has the effect of
    // marking it once.
    uint8_t* c = cell(x, y);
    if (*c < value) *c = value;
  }
}

}  // namespace detail

using detail::Canvas;
using detail::Coverage;
using detail::DcState;

// ---- Regions

int Region::box(Rect* out) const {
  // An empty region reports the default Rect. The result tells none, one or several rectangles
  // apart by their count alone, even if several together form one plain box.
  Rect b;
  if (!rects_.empty()) {
    b = rects_[0];
    for (const Rect& r : rects_) {
      b.left = std::min(b.left, r.left);
      b.top = std::min(b.top, r.top);
      b.right = std::max(b.right, r.right);
      b.bottom = std::max(b.bottom, r.bottom);
    }
  }
  if (out) *out = b;
  return rects_.empty() ? kNullRegion : rects_.size() == 1 ? kSimpleRegion : kComplexRegion;
}

bool Region::contains(int32_t x, int32_t y) const {
  for (const Rect& r : rects_)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// ---- Installation

namespace {
// Null means that nobody has installed another Gdi, and gdi() then falls back to the default one.
std::atomic<Gdi*> installed{nullptr};
std::atomic<int> screen_bits{16};

Gdi& default_gdi() {
  static Gdi* g = new Gdi();  // never destroyed: objects may be deleted at exit
  return *g;
}

// Bits 16 to 23 of a ternary raster operation are a truth table in which entries two apart differ
// only in the source bit. The operation needs a source when any such pair differs. For 0xCC (copy
// the source) the test gives 0x33, for 0xF0 (copy the pattern) it gives 0.
bool uses_source(uint32_t rop) { return (((rop >> 2) ^ rop) & 0x330000u) != 0; }

int64_t iabs(int64_t v) { return v < 0 ? -v : v; }
}  // namespace

Gdi& gdi() {
  Gdi* g = installed.load();
  return g ? *g : default_gdi();
}

// Returns the Gdi installed before, or null if the default was in use, so a caller can put it
// back. Only the pointer is stored: the object stays the caller's and must outlive its use.
Gdi* set_gdi(Gdi* g) { return installed.exchange(g); }

int screen_bits_per_pixel() { return screen_bits.load(); }
void set_screen_bits_per_pixel(int bits) { screen_bits.store(bits); }

Gdi::~Gdi() = default;

// ---- Contexts and objects

DeviceContext* Gdi::get_screen_dc() { return ::plat::get_screen_dc(); }

// There are no windows at this level. The drawing calls take the resulting null context and report
// failure.
DeviceContext* Gdi::get_window_dc(void*) { return nullptr; }

void Gdi::release_dc(void*, DeviceContext* dc) { ::plat::release_dc(dc); }

DeviceContext* Gdi::create_compatible_dc(DeviceContext*) {
  // Fills the stock slots early, so that delete_dc does not have to create another context while
  // it is taking one down.
  detail::stock_slots();
  auto* dc = new (std::nothrow) detail::DrawContext();
  if (!dc) set_last_error(kErrorNotEnoughMemory);
  return dc;
}

void Gdi::delete_dc(DeviceContext* dc) {
  if (!dc || dc == ::plat::get_screen_dc()) return;
  // Let go of this layer's objects so that their selection counts stay right.
  const detail::StockSlots& stock = detail::stock_slots();
  // Putting the stock object back goes through this class's select_object, which lowers the count
  // of the object let go and frees it if its deletion was pending. This must happen while the
  // context still exists.
  for (GdiObject::Kind k : {GdiObject::Kind::pen, GdiObject::Kind::brush, GdiObject::Kind::font}) {
    GdiObject* s = stock.objects[static_cast<int>(k)];
    if (s && dynamic_cast<DrawObject*>(dc->selected(k))) select_object(dc, s);
  }
  // Must come before the context is destroyed, because forget_state inspects the live object's
  // type.
  detail::forget_state(dc);
  ::plat::delete_dc(dc);
}

Surface* Gdi::create_dib_section(const BitmapInfoHeader& header, const uint32_t* masks, const uint32_t* colors,
                                 void** bits) {
  return ::plat::create_dib_section(header, masks, colors, bits);
}

Surface* Gdi::create_compatible_bitmap(DeviceContext* dc, int32_t width, int32_t height) {
  if (width < 1 || height < 1) {
    set_last_error(kErrorInvalidParameter);
    return nullptr;
  }
  BitmapInfoHeader h;
  h.biWidth = width;
  // A negative height asks for a top-down bitmap, whose first row in memory is the top one.
  h.biHeight = -height;
  Surface* model = dc ? dc->surface() : nullptr;
  static const uint32_t k565[3] = {0xF800, 0x07E0, 0x001F};
  // With a surface to go by, the new bitmap takes over its depth, compression, masks and colours,
  // so copies between the two need no conversion. Otherwise the screen's depth decides, with 5-6-5
  // masks at 16 bits.
  if (model) {
    h.biBitCount = static_cast<uint16_t>(model->bits_per_pixel());
    h.biCompression = model->header().biCompression;
    if (model->bits_per_pixel() <= 8) h.biClrUsed = static_cast<uint32_t>(model->colors().size());
    return ::plat::create_dib_section(h, model->masks(), model->colors().data(), nullptr);
  }
  const int bits = screen_bits_per_pixel();
  h.biBitCount = static_cast<uint16_t>(bits);
  h.biCompression = bits == 16 ? kBiBitfields : kBiRgb;
  return ::plat::create_dib_section(h, k565, nullptr, nullptr);
}

GdiObject* Gdi::select_object(DeviceContext* dc, GdiObject* object) {
  GdiObject* previous = ::plat::select_object(dc, object);
  if (!previous) return nullptr;
  // The new object is counted before the old one is released. If an object with a pending deletion
  // is selected again in its own place, its count goes from 1 to 2 and back to 1; in the other
  // order it would touch 0 and be freed while selected.
  if (auto* n = dynamic_cast<DrawObject*>(object)) ++n->selections_;
  if (auto* o = dynamic_cast<DrawObject*>(previous)) {
    --o->selections_;
    if (o->selections_ <= 0 && o->delete_pending_ && !o->stock_) delete o;
  }
  return previous;
}

bool Gdi::delete_object(GdiObject* object) {
  if (!object) return false;
  if (auto* d = dynamic_cast<DrawObject*>(object)) {
    if (d->stock_) return true;
    // A context still points at this object, so it is only marked. select_object deletes it when
    // the last context lets go of it.
    if (d->selections_ > 0) {
      d->delete_pending_ = true;
      return true;
    }
    delete d;
    return true;
  }
  ::plat::delete_object(object);
  return true;
}

// Each stock object is made once, on the first call, and the same pointer is returned ever after.
// The stock_ mark makes delete_object report success without freeing it, and keeps select_object
// from freeing it too.
GdiObject* Gdi::stock_object(int which) {
  static Brush* white = [] {
    auto* b = new Brush(false, 0xFFFFFF);
    b->stock_ = true;
    return b;
  }();
  static Brush* black = [] {
    auto* b = new Brush(false, 0);
    b->stock_ = true;
    return b;
  }();
  static Brush* hollow = [] {
    auto* b = new Brush(true, 0);
    b->stock_ = true;
    return b;
  }();
  static Pen* white_pen = [] {
    auto* p = new Pen(kPsSolid, 1, 0xFFFFFF);
    p->stock_ = true;
    return p;
  }();
  static Pen* black_pen = [] {
    auto* p = new Pen(kPsSolid, 1, 0);
    p->stock_ = true;
    return p;
  }();
  static Pen* null_pen = [] {
    auto* p = new Pen(kPsNull, 1, 0);
    p->stock_ = true;
    return p;
  }();
  switch (which) {
    case kWhiteBrush: return white;
    case kBlackBrush: return black;
    case kNullBrush: return hollow;
    case kWhitePen: return white_pen;
    case kBlackPen: return black_pen;
    case kNullPen: return null_pen;
    default: return nullptr;
  }
}

int Gdi::device_caps(DeviceContext* dc, int index) {
  Surface* s = dc ? dc->surface() : nullptr;
  switch (index) {
    case kCapTechnology: return kTechRasterDisplay;
    // Without a surface the depth is that of the screen, while the sizes below report 0.
    case kCapBitsPixel: return s ? s->bits_per_pixel() : screen_bits_per_pixel();
    case kCapPlanes: return 1;
    case kCapLogPixelsX:
    case kCapLogPixelsY: return 96;
    case kCapHorzRes: return s ? s->width() : 0;
    case kCapVertRes: return s ? (s->height() < 0 ? -s->height() : s->height()) : 0;
    default: return 0;
  }
}

// ---- Pens, brushes, state

Pen* Gdi::create_pen(int style, int width, ColorRef color) {
  // Unknown styles fall back to solid and negative widths to 0. Widths 0 and 1 draw alike, since
  // draw_outline uses the wide path only above 1.
  if (style < kPsSolid || style > kPsNull) style = kPsSolid;
  if (width < 0) width = 0;
  return new (std::nothrow) Pen(style, width, color & 0xFFFFFF);
}

Brush* Gdi::create_solid_brush(ColorRef color) { return new (std::nothrow) Brush(false, color & 0xFFFFFF); }

int Gdi::set_rop2(DeviceContext* dc, int mode) {
  // Valid modes run from 1 to 16, so 0 can report a failure without being mistaken for an old
  // mode.
  if (!dc || mode < 1 || mode > 16) return 0;
  DcState& s = detail::state_of(dc);
  const int old = s.rop2;
  s.rop2 = mode;
  return old;
}

ColorRef Gdi::set_text_color(DeviceContext* dc, ColorRef color) {
  if (!dc) return kInvalidColor;
  DcState& s = detail::state_of(dc);
  const ColorRef old = s.text_color;
  // Only the 24 colour bits are kept. A stored colour can then be found equal to another without
  // regard to the top byte.
  s.text_color = color & 0xFFFFFF;
  return old;
}

ColorRef Gdi::set_bk_color(DeviceContext* dc, ColorRef color) {
  if (!dc) return kInvalidColor;
  DcState& s = detail::state_of(dc);
  const ColorRef old = s.bk_color;
  s.bk_color = color & 0xFFFFFF;
  return old;
}

int Gdi::set_bk_mode(DeviceContext* dc, int mode) {
  if (!dc || (mode != kTransparent && mode != kOpaque)) return 0;
  DcState& s = detail::state_of(dc);
  const int old = s.bk_mode;
  s.bk_mode = mode;
  return old;
}

// ---- Lines

namespace {

// Dash patterns of the thin styled pens: runs of on and off pixels.
struct Dash {
  // Runs alternate between on and off, starting with on, so an even index means paint. A null
  // pointer stands for a solid line. index is the current run and left the pixels remaining in it.
  const int* runs = nullptr;
  int count = 0;
  int index = 0;
  int left = 0;

  explicit Dash(int style) {
    static const int dash[] = {18, 6}, dot[] = {3, 3}, dash_dot[] = {9, 6, 3, 6},
                     dash_dot_dot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
      case kPsDash: runs = dash, count = 2; break;
      case kPsDot: runs = dot, count = 2; break;
      case kPsDashDot: runs = dash_dot, count = 4; break;
      case kPsDashDotDot: runs = dash_dot_dot, count = 6; break;
      default: break;
    }
    if (runs) left = runs[0];
  }
  // Whether the next pixel position is painted; advances the pattern.
  bool next() {
    // The answer is taken before the pattern moves on. With dots of {3, 3}, three calls return
    // true, the third also switches to the off run, and the next three return false.
    if (!runs) return true;
    const bool on = (index % 2) == 0;
    if (--left <= 0) {
      index = (index + 1) % count;
      left = runs[index];
    }
    return on;
  }
  // Moves the pattern on as if n pixels had been walked. Taking the remainder by the pattern
  // length bounds the loop: 1000 pixels on the 24-pixel dash pattern leave only 16 steps.
  void skip(int64_t n) {
    if (!runs) return;
    int64_t period = 0;
    for (int i = 0; i < count; ++i) period += runs[i];
    n %= period;
    while (n-- > 0) next();
  }
};

// Cuts the segment to the box (Liang-Barsky); false when nothing is left.
bool clip_segment(double x0, double y0, double x1, double y1, double l, double t, double r, double b,
                  double& t0, double& t1) {
  // t0 and t1 are fractions of the segment. Edges the line enters through raise t0, those it
  // leaves through lower t1. For x from 0 to 10 and a box from 2 to 5, t0 becomes 0.2 and t1 0.5.
  // A line parallel to an edge divides by nothing and is merely tested for lying outside.
  t0 = 0;
  t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - l, r - x0, y0 - t, b - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double u = q[i] / p[i];
    if (p[i] < 0) {
      if (u > t1) return false;
      if (u > t0) t0 = u;
    } else {
      if (u < t0) return false;
      if (u < t1) t1 = u;
    }
  }
  return true;
}

// A one-pixel segment without its last point.
void thin_segment(const Canvas& c, Point a, Point b, uint32_t v, int rop2, Dash& dash) {
  // 64-bit values hold the difference of any two 32-bit coordinates. The last point is left to the
  // next segment, so a corner of a polyline is not combined twice, which would cancel it under
  // XOR.
  int64_t x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
  bool last = false;  // whether the (moved) end is painted too
  const Rect& bd = c.bounds();
  const int64_t margin = 2;
  // A segment that stays within two pixels of the bounds is walked as it is; the exact visible()
  // test suffices there. Longer ones are cut first, since the loop costs one step per pixel.
  auto outside = [&](int64_t x, int64_t y) {
    return x < bd.left - margin || x >= bd.right + margin || y < bd.top - margin || y >= bd.bottom + margin;
  };
  if (outside(x0, y0) || outside(x1, y1)) {
    double t0, t1;
    if (!clip_segment(static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1),
                      static_cast<double>(y1), bd.left - 1.0, bd.top - 1.0, static_cast<double>(bd.right),
                      static_cast<double>(bd.bottom), t0, t1))
      return;
    // Uses the uncut start throughout, which is why the new start waits in nx0 and ny0 until the
    // end and the dash are worked out. With bounds 100 wide, a line from x = 0 to 1000000 gets its
    // end moved to 100 and takes about 100 steps.
    const double dx = static_cast<double>(x1 - x0), dy = static_cast<double>(y1 - y0);
    const int64_t major = std::max(iabs(x1 - x0), iabs(y1 - y0));
    const int64_t nx0 = static_cast<int64_t>(std::llround(static_cast<double>(x0) + dx * t0));
    const int64_t ny0 = static_cast<int64_t>(std::llround(static_cast<double>(y0) + dy * t0));
    if (t1 < 1) {
      x1 = static_cast<int64_t>(std::llround(static_cast<double>(x0) + dx * t1));
      y1 = static_cast<int64_t>(std::llround(static_cast<double>(y0) + dy * t1));
      // The moved end is an inner point of the real segment, so it is painted like any other.
      last = true;
    }
    // One pixel is walked per step along the longer axis, so this many pattern positions belong to
    // the part cut off. Without the skip, dashes would shift as the clip changes.
    dash.skip(static_cast<int64_t>(std::llround(t0 * static_cast<double>(major))));
    x0 = nx0;
    y0 = ny0;
  }
  // Bresenham's walk with dy kept negative, so one error term serves all directions. From (0, 0)
  // to (3, 1), dx = 3 and dy = -1, the error starts at 2 and the pixels painted are (0, 0), (1, 0)
  // and (2, 1).
  const int64_t dx = iabs(x1 - x0), dy = -iabs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int64_t err = dx + dy;
  for (;;) {
    const bool at_end = x0 == x1 && y0 == y1;
    if (at_end && !last) break;
    // dash.next() has to stand first: it must advance for hidden pixels as well, and && would skip
    // it if visible() failed before it.
    if (dash.next() && c.visible(static_cast<int32_t>(x0), static_cast<int32_t>(y0)))
      c.put(static_cast<int32_t>(x0), static_cast<int32_t>(y0), v, rop2);
    if (at_end) break;
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// Marks a filled polygon given in doubles, sampling the pixel centres at
// (x + ox, y + oy); even-odd.
void mark_polygon(Coverage& cov, const double* xs, const double* ys, int n, double ox, double oy) {
  if (n < 3) return;
  double ymin = ys[0], ymax = ys[0];
  for (int i = 1; i < n; ++i) {
    ymin = std::min(ymin, ys[i]);
    ymax = std::max(ymax, ys[i]);
  }
  const Rect& box = cov.box();
  // The limits are clamped to the box while still doubles, because converting a double outside the
  // range of int32_t is undefined.
  const int32_t r0 = static_cast<int32_t>(std::max<double>(box.top, std::floor(ymin - oy)));
  const int32_t r1 = static_cast<int32_t>(std::min<double>(box.bottom - 1, std::ceil(ymax - oy)));
  std::vector<double> cross;
  for (int32_t y = r0; y <= r1; ++y) {
    const double yy = y + oy;
    cross.clear();
    for (int i = 0, j = n - 1; i < n; j = i++) {
      const double ya = ys[j], yb = ys[i];
      if (ya == yb) continue;
      // The lower end of an edge counts and the upper one does not. A vertex where two edges
      // continue in the same direction thus gives one crossing instead of two, and each row gets
      // an even number, as the pairing below requires.
      const double lo = std::min(ya, yb), hi = std::max(ya, yb);
      if (yy < lo || yy >= hi) continue;
      cross.push_back(xs[j] + (yy - ya) * (xs[i] - xs[j]) / (yb - ya));
    }
    std::sort(cross.begin(), cross.end());
    for (size_t k = 0; k + 1 < cross.size(); k += 2) {
      // Rounding both ends up selects the pixels whose sample point lies from the left crossing up
      // to, but not on, the right one. With ox = 0.5 and crossings at 2 and 5, the pixels are 2, 3
      // and 4, so shapes sharing an edge do not overlap.
      const double a = std::ceil(cross[k] - ox), b = std::ceil(cross[k + 1] - ox);
      const double lo = std::max<double>(a, box.left), hi = std::min<double>(b, box.right);
      if (hi > lo) cov.mark_span(y, static_cast<int32_t>(lo), static_cast<int32_t>(hi));
    }
  }
}

// Marks the disc row by row from the half chord sqrt(r*r - dy*dy). A radius of 1.5 around (10, 10)
// gives columns 9 to 11 on rows 9 to 11; rows 8 and 12 have a negative square and are skipped.
void mark_disc(Coverage& cov, double cx, double cy, double r) {
  const Rect& box = cov.box();
  const int32_t y0 = static_cast<int32_t>(std::max<double>(box.top, std::floor(cy - r)));
  const int32_t y1 = static_cast<int32_t>(std::min<double>(box.bottom - 1, std::ceil(cy + r)));
  for (int32_t y = y0; y <= y1; ++y) {
    const double dy = y - cy;
    const double q = r * r - dy * dy;
    if (q <= 0) continue;
    const double h = std::sqrt(q);
    const double lo = std::max<double>(std::ceil(cx - h), box.left);
    const double hi = std::min<double>(std::ceil(cx + h), box.right);
    if (hi > lo) cov.mark_span(y, static_cast<int32_t>(lo), static_cast<int32_t>(hi));
  }
}

// Paints each marked pixel inside the clip with a single put(), which keeps overlapping strokes
// correct under operations that read the destination.
void paint_coverage(const Canvas& c, const Coverage& cov, uint32_t v, int rop2) {
  const Rect& box = cov.box();
  for (int32_t y = box.top; y < box.bottom; ++y)
    for (int32_t x = box.left; x < box.right; ++x)
      if (cov.at(x, y) && c.visible(x, y)) c.put(x, y, v, rop2);
}

// A solid wide polyline with round ends and joins, each pixel written once.
void wide_polyline(const Canvas& c, const Point* p, int n, int width, uint32_t v, int rop2) {
  const double hw = width / 2.0;
  double l = p[0].x, t = p[0].y, r = p[0].x, b = p[0].y;
  for (int i = 1; i < n; ++i) {
    l = std::min<double>(l, p[i].x);
    r = std::max<double>(r, p[i].x);
    t = std::min<double>(t, p[i].y);
    b = std::max<double>(b, p[i].y);
  }
  const Rect& bd = c.bounds();
  // The box encloses the points, grown by half the pen width and a little slack, then cut to the
  // clip bounds. Its size follows the visible area, not the length of the line.
  Rect box{static_cast<int32_t>(std::max<double>(bd.left, std::floor(l - hw - 1))),
           static_cast<int32_t>(std::max<double>(bd.top, std::floor(t - hw - 1))),
           static_cast<int32_t>(std::min<double>(bd.right, std::ceil(r + hw + 2))),
           static_cast<int32_t>(std::min<double>(bd.bottom, std::ceil(b + hw + 2)))};
  if (box.empty()) return;
  thread_local Coverage cov;
  // The buffer still holds the previous line drawn by this thread, so it must be cleared before
  // any marking.
  cov.reset(box);
  // Segments are cut to a frame wider than the box by more than half the pen width. The flat end
  // left by such a cut then falls outside the box, and that end needs no disc.
  const double fl = box.left - hw - 2.0, ft = box.top - hw - 2.0, fr = box.right + hw + 2.0,
               fb = box.bottom + hw + 2.0;
  for (int i = 0; i + 1 < n; ++i) {
    double x0 = p[i].x, y0 = p[i].y, x1 = p[i + 1].x, y1 = p[i + 1].y;
    double t0, t1;
    if (!clip_segment(x0, y0, x1, y1, fl, ft, fr, fb, t0, t1)) continue;
    const double dx = x1 - x0, dy = y1 - y0;
    const bool cut0 = t0 > 0, cut1 = t1 < 1;
    const double ax = x0 + dx * t0, ay = y0 + dy * t0, bx = x0 + dx * t1, by = y0 + dy * t1;
    const double len = std::sqrt(dx * dx + dy * dy);
    // A segment of no length has no direction to divide by; only its end discs are drawn.
    if (len > 0) {
      // The offset is the segment's normal scaled to half the width. A line running right for 10
      // pixels with width 4 gets (0, 2), so the quadrilateral reaches 2 above and 2 below it.
      const double nx = -dy / len * hw, ny = dx / len * hw;
      const double xs[4] = {ax + nx, bx + nx, bx - nx, ax - nx};
      const double ys[4] = {ay + ny, by + ny, by - ny, ay - ny};
      // Points of a line are pixel centres, so sampling takes place at whole coordinates, unlike
      // fill_polygon, where they are pixel edges.
      mark_polygon(cov, xs, ys, 4, 0.0, 0.0);
    }
    if (!cut0) mark_disc(cov, ax, ay, hw);
    if (!cut1) mark_disc(cov, bx, by, hw);
  }
  // A single point has no segment and becomes one disc.
  if (n == 1) mark_disc(cov, p[0].x, p[0].y, hw);
  paint_coverage(c, cov, v, rop2);
}

void draw_outline(DeviceContext* dc, const Canvas& c, const Point* p, int n, bool closed) {
  const Pen* pen = detail::selected_pen(dc);
  if (pen->style == kPsNull || n < 1) return;
  const uint32_t v = c.format().native(pen->color);
  const int rop2 = c.state().rop2;
  if (pen->width > 1) {
    // The first point is repeated so that the closing side goes into the same Coverage as the
    // others and its joins are painted once.
    if (closed && n > 1) {
      std::vector<Point> ring(p, p + n);
      ring.push_back(p[0]);
      wide_polyline(c, ring.data(), static_cast<int>(ring.size()), pen->width, v, rop2);
    } else {
      wide_polyline(c, p, n, pen->width, v, rop2);
    }
    return;
  }
  // One Dash runs through all segments, so the pattern continues around corners instead of
  // starting afresh at each. Wide pens do not come this way and are drawn solid.
  Dash dash(pen->style);
  for (int i = 0; i + 1 < n; ++i) thin_segment(c, p[i], p[i + 1], v, rop2, dash);
  if (closed && n > 1) thin_segment(c, p[n - 1], p[0], v, rop2, dash);
}

// Fills with the selected brush, pixel centres at (x + 0.5, y + 0.5).
void fill_polygon(DeviceContext* dc, const Canvas& c, const double* xs, const double* ys, int n) {
  const Brush* brush = detail::selected_brush(dc);
  if (brush->hollow || n < 3) return;
  double l = xs[0], t = ys[0], r = xs[0], b = ys[0];
  for (int i = 1; i < n; ++i) {
    l = std::min(l, xs[i]);
    r = std::max(r, xs[i]);
    t = std::min(t, ys[i]);
    b = std::max(b, ys[i]);
  }
  const Rect& bd = c.bounds();
  // Only pixels both near the polygon and within the clip bounds get a cell, so a huge polygon
  // does not need a huge buffer.
  Rect box{static_cast<int32_t>(std::max<double>(bd.left, std::floor(l))),
           static_cast<int32_t>(std::max<double>(bd.top, std::floor(t))),
           static_cast<int32_t>(std::min<double>(bd.right, std::ceil(r) + 1)),
           static_cast<int32_t>(std::min<double>(bd.bottom, std::ceil(b) + 1))};
  if (box.empty()) return;
  thread_local Coverage cov;
  cov.reset(box);
  mark_polygon(cov, xs, ys, n, 0.5, 0.5);
  const uint32_t v = c.format().native(brush->color);
  const int rop2 = c.state().rop2;
  for (int32_t y = box.top; y < box.bottom; ++y) {
    int32_t x = box.left;
    while (x < box.right) {
      if (!cov.at(x, y)) {
        ++x;
        continue;
      }
      // Neighbouring marked pixels are gathered into one run for span(), which applies the clip
      // itself and is quicker than painting them singly.
      int32_t e = x;
      while (e < box.right && cov.at(e, y)) ++e;
      c.span(y, x, e, v, rop2);
      x = e;
    }
  }
}

}  // namespace

bool Gdi::polyline(DeviceContext* dc, const Point* points, int n) {
  if (!dc || !points || n < 2) return false;
  Canvas c(dc);
  // A context without usable pixels is not an error: there is simply nothing to draw on. Only bad
  // arguments return false.
  if (!c.ok()) return true;
  draw_outline(dc, c, points, n, false);
  return true;
}

bool Gdi::polygon(DeviceContext* dc, const Point* points, int n) {
  if (!dc || !points || n < 2) return false;
  Canvas c(dc);
  if (!c.ok()) return true;
  std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    xs[static_cast<size_t>(i)] = points[i].x;
    ys[static_cast<size_t>(i)] = points[i].y;
  }
  // The fill goes first so that the outline lies on top of it. Two points have no inside;
  // fill_polygon returns at once, and the outline draws the line there and back.
  fill_polygon(dc, c, xs.data(), ys.data(), n);
  draw_outline(dc, c, points, n, true);
  return true;
}

bool Gdi::rectangle(DeviceContext* dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!dc) return false;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  Canvas c(dc);
  if (!c.ok() || right <= left || bottom <= top) return true;
  const Pen* pen = detail::selected_pen(dc);
  const Brush* brush = detail::selected_brush(dc);
  // With a thin pen the brush leaves the border pixels alone, so an operation such as XOR does not
  // act on them twice. A wide pen is laid over a fill of the full size.
  const bool thin_border = pen->style != kPsNull && pen->width <= 1;
  if (!brush->hollow) {
    // A thin border is drawn apart, so the inside stops one pixel short.
    const int32_t inset = thin_border ? 1 : 0;
    const uint32_t v = c.format().native(brush->color);
    // Limiting the rows to the clip bounds here avoids looping over rows far outside the surface;
    // the 64-bit sums cannot overflow.
    const int64_t y0 = std::max<int64_t>(int64_t{top} + inset, c.bounds().top);
    const int64_t y1 = std::min<int64_t>(int64_t{bottom} - inset, c.bounds().bottom);
    for (int64_t y = y0; y < y1; ++y)
      c.span(static_cast<int32_t>(y), left + inset, right - inset, v, c.state().rop2);
  }
  if (pen->style != kPsNull) {
    // right and bottom are exclusive, the corners of the ring inclusive. For (0, 0, 10, 5) the
    // ring ends at (9, 4), and with a thin pen the brush fills columns 1 to 8 of rows 1 to 3.
    const Point ring[4] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}};
    draw_outline(dc, c, ring, 4, true);
  }
  return true;
}

bool Gdi::round_rect(DeviceContext* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ew,
                     int32_t eh) {
  if (!dc) return false;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  Canvas c(dc);
  if (!c.ok() || right <= left || bottom <= top) return true;
  // The corners are quarter ellipses; the brush covers left .. right - 1
  // (a shape on the box edges, sampled at pixel centres) and the pen runs
  // through the outermost pixels.
  auto shape = [ew, eh](double l, double t, double r, double b, std::vector<double>& xs, std::vector<double>& ys) {
    // The radii are half the ellipse's size, whatever its sign, and at most half the box, so
    // opposite corners meet but never cross. The centres are listed counterclockwise from the top
    // right to match the angle below.
    const double rx = std::min(std::abs(ew) / 2.0, (r - l) / 2.0), ry = std::min(std::abs(eh) / 2.0, (b - t) / 2.0);
    const double centres[4][2] = {{r - rx, t + ry}, {l + rx, t + ry}, {l + rx, b - ry}, {r - rx, b - ry}};
    const int steps = 8;
    for (int q = 0; q < 4; ++q)
      for (int i = 0; i <= steps; ++i) {
        // Nine points per quarter, both ends included, make 36 in all. The straight sides arise by
        // themselves between the end of one quarter and the start of the next.
        const double a = (q + static_cast<double>(i) / steps) * (std::numbers::pi / 2);
        xs.push_back(centres[q][0] + rx * std::cos(a));
        ys.push_back(centres[q][1] - ry * std::sin(a));
      }
  };
  std::vector<double> fx, fy;
  shape(left, top, right, bottom, fx, fy);
  fill_polygon(dc, c, fx.data(), fy.data(), static_cast<int>(fx.size()));
  std::vector<double> ox, oy;
  shape(left, top, right - 1.0, bottom - 1.0, ox, oy);
  std::vector<Point> ring;
  for (size_t i = 0; i < ox.size(); ++i) {
    const Point p{static_cast<int32_t>(std::lround(ox[i])), static_cast<int32_t>(std::lround(oy[i]))};
    // Arc points that round to the pixel just before them are dropped. With a corner size of 0
    // each quarter shrinks to its corner, and four points remain.
    if (ring.empty() || ring.back().x != p.x || ring.back().y != p.y) ring.push_back(p);
  }
  draw_outline(dc, c, ring.data(), static_cast<int>(ring.size()), true);
  return true;
}

ColorRef Gdi::set_pixel(DeviceContext* dc, int32_t x, int32_t y, ColorRef color) {
  Canvas c(dc);
  if (!c.ok() || !c.visible(x, y)) return kInvalidColor;
  const uint32_t v = c.format().native(color);
  c.write(x, y, v);
  // Returns the colour as stored, not as asked for: 0x0000FF on a 5-6-5 surface gives 0x0000F8.
  // The raster operation of the context plays no part here.
  return c.format().color(v);
}

ColorRef Gdi::get_pixel(DeviceContext* dc, int32_t x, int32_t y) {
  Canvas c(dc);
  if (!c.ok() || !c.visible(x, y)) return kInvalidColor;
  return c.format().color(c.read(x, y));
}

// ---- Block copies

namespace {

struct Axis {
  // One direction of a copy, normalised so that both lengths are positive. A flip is carried by
  // mirror alone.
  int64_t d0, dn;  // destination start and length (positive)
  int64_t s0, sn;  // source start and length (positive)
  bool mirror;
};

Axis make_axis(int32_t d, int32_t dn, int32_t s, int32_t sn) {
  Axis a{d, dn, s, sn, false};
  // A negative length runs back from the start pixel, which it includes.
  if (a.dn < 0) {
    // A start of 9 with length -10 becomes start 0 with length 10, covering pixels 0 to 9. If both
    // lengths are negative, the two flips cancel each other out.
    a.d0 += a.dn + 1;
    a.dn = -a.dn;
    a.mirror = !a.mirror;
  }
  if (a.sn < 0) {
    a.s0 += a.sn + 1;
    a.sn = -a.sn;
    a.mirror = !a.mirror;
  }
  return a;
}

// Source index of destination index i (0 .. dn - 1): nearest pixel.
int64_t source_of(const Axis& a, int64_t i) {
  // Stretching 2 source pixels over 4 reads them as 0, 0, 1, 1, and mirrored as 1, 1, 0, 0. The
  // lengths come from 32-bit values, so the product fits into 64 bits.
  const int64_t k = (i * a.sn) / a.dn;
  return a.s0 + (a.mirror ? a.sn - 1 - k : k);
}

bool copy_block(Gdi& g, DeviceContext* dst, int32_t x, int32_t y, int32_t w, int32_t h, DeviceContext* src,
                int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t rop, const ColorRef* key) {
  Canvas d(dst);
  if (!d.ok()) {
    set_last_error(kErrorInvalidParameter);
    return false;
  }
  // Pure pattern or destination operations work without a source context, so src may be null for
  // them. A colour key always needs one.
  const bool need_source = key || uses_source(rop);
  Canvas s(need_source ? src : nullptr);
  if (need_source && !s.ok()) {
    set_last_error(kErrorInvalidParameter);
    return false;
  }
  if (w == 0 || h == 0 || (need_source && (sw == 0 || sh == 0))) return true;
  if (!need_source) {
    sw = w;
    sh = h;
  }
  const Axis ax = make_axis(x, w, sx, sw), ay = make_axis(y, h, sy, sh);
  const bool same_format = need_source && s.format().same_as(d.format());
  const uint32_t pattern = d.format().native(detail::selected_brush(dst)->color);
  uint32_t key_native = 0;
  // The key is compared as a native source value. Colours that the source format cannot tell apart
  // from the key are left out as well; on an indexed source the key stands for one index, that of
  // the nearest entry.
  if (key) key_native = s.format().native(*key);
  // A copy within one surface reads from a snapshot of the source block.
  std::vector<uint32_t> snapshot;
  int64_t snap_x0 = 0, snap_y0 = 0, snap_w = 0;
  const bool same_surface = need_source && src && dst && src->surface() == dst->surface();
  // Source and destination may overlap, and writing would change pixels that are still to be read.
  // The snapshot holds just the part of the source block that lies on the surface, row by row with
  // snap_w values each.
  if (same_surface) {
    snap_x0 = std::max<int64_t>(ax.s0, 0);
    snap_y0 = std::max<int64_t>(ay.s0, 0);
    const int64_t x1 = std::min<int64_t>(ax.s0 + ax.sn, s.width()), y1 = std::min<int64_t>(ay.s0 + ay.sn, s.height());
    // No source pixel lies on the surface, so every destination pixel would be skipped anyway.
    if (x1 <= snap_x0 || y1 <= snap_y0) return true;
    snap_w = x1 - snap_x0;
    snapshot.resize(static_cast<size_t>(snap_w * (y1 - snap_y0)));
    for (int64_t yy = snap_y0; yy < y1; ++yy)
      for (int64_t xx = snap_x0; xx < x1; ++xx)
        snapshot[static_cast<size_t>((yy - snap_y0) * snap_w + (xx - snap_x0))] =
            s.read(static_cast<int32_t>(xx), static_cast<int32_t>(yy));
  }
  // Rows can be copied as bytes only if nothing is converted, combined, keyed, flipped or scaled.
  // Depths below 8 bits are excluded because their pixels need not start on a byte, and one shared
  // surface because memcpy forbids overlap.
  const bool straight = same_format && rop == kSrcCopy && !key && !ax.mirror && !ay.mirror && ax.sn == ax.dn &&
                        ay.sn == ay.dn && !same_surface && d.format().bpp() >= 8;
  const int bytes = d.format().bpp() / 8;
  for (const Rect& r : d.clip()) {
    const int64_t cx0 = std::max<int64_t>(r.left, ax.d0), cx1 = std::min<int64_t>(r.right, ax.d0 + ax.dn);
    const int64_t cy0 = std::max<int64_t>(r.top, ay.d0), cy1 = std::min<int64_t>(r.bottom, ay.d0 + ay.dn);
    if (cx1 <= cx0 || cy1 <= cy0) continue;
    for (int64_t yy = cy0; yy < cy1; ++yy) {
      int64_t srow = 0;
      if (need_source) {
        srow = source_of(ay, yy - ay.d0);
        // Destination pixels whose source falls outside the source surface keep their old value;
        // they are not filled with black.
        if (srow < 0 || srow >= s.height()) continue;
      }
      if (straight) {
        int64_t a = cx0, b = cx1;
        // The distance from a destination column to its source column. With the source starting at
        // -3 and the destination at 10, off is -13 and the copy begins at column 13, passing over
        // the three columns without a source.
        const int64_t off = ax.s0 - ax.d0;
        a = std::max<int64_t>(a, -off);
        b = std::min<int64_t>(b, s.width() - off);
        if (b > a)
          std::memcpy(d.row(static_cast<int32_t>(yy)) + a * bytes, s.row(static_cast<int32_t>(srow)) + (a + off) * bytes,
                      static_cast<size_t>((b - a) * bytes));
        continue;
      }
      for (int64_t xx = cx0; xx < cx1; ++xx) {
        uint32_t v = 0;
        if (need_source) {
          const int64_t scol = source_of(ax, xx - ax.d0);
          if (scol < 0 || scol >= s.width()) continue;
          uint32_t sv;
          if (same_surface) {
            if (scol < snap_x0 || scol >= snap_x0 + snap_w || srow < snap_y0) continue;
            sv = snapshot[static_cast<size_t>((srow - snap_y0) * snap_w + (scol - snap_x0))];
          } else {
            sv = s.read(static_cast<int32_t>(scol), static_cast<int32_t>(srow));
          }
          // Tested on the raw value, before any conversion could make another colour equal to the
          // key.
          if (key && sv == key_native) continue;
          // Equal formats pass the value through, which also preserves bits that carry no colour.
          // Otherwise it travels by way of ColorRef, with a search through the table when the
          // destination is indexed.
          v = same_format ? sv : d.format().native(s.format().color(sv));
        }
        const int32_t px = static_cast<int32_t>(xx), py = static_cast<int32_t>(yy);
        // A plain copy does not read the destination. Other operations combine pattern, source and
        // destination as native values of the destination format, masked to its depth.
        if (rop == kSrcCopy)
          d.write(px, py, v);
        else
          d.write(px, py, detail::rop3_apply(rop, pattern, v, d.read(px, py)) & d.depth_mask());
      }
    }
  }
  (void)g;
  return true;
}

}  // namespace

bool Gdi::bit_blt(DeviceContext* dst, int32_t x, int32_t y, int32_t w, int32_t h, DeviceContext* src, int32_t sx,
                  int32_t sy, uint32_t rop) {
  return copy_block(*this, dst, x, y, w, h, src, sx, sy, w, h, rop, nullptr);
}

bool Gdi::stretch_blt(DeviceContext* dst, int32_t x, int32_t y, int32_t w, int32_t h, DeviceContext* src,
                      int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t rop) {
  return copy_block(*this, dst, x, y, w, h, src, sx, sy, sw, sh, rop, nullptr);
}

bool Gdi::transparent_image(DeviceContext* dst, int32_t x, int32_t y, int32_t w, int32_t h, DeviceContext* src,
                            int32_t sx, int32_t sy, int32_t sw, int32_t sh, ColorRef key) {
  // The top byte is dropped so that it cannot disturb the search for the key among the source's
  // colours.
  const ColorRef k = key & 0xFFFFFF;
  return copy_block(*this, dst, x, y, w, h, src, sx, sy, sw, sh, kSrcCopy, &k);
}

// ---- Window services

bool Gdi::show_dialog_item(void*, int, bool) { return false; }
bool Gdi::post_message(void*, uint32_t, uintptr_t, intptr_t) { return false; }

}  // namespace plat
