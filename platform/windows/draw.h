// Drawing services over memory bitmaps: what the device's pens, brushes,
// raster operations, shapes, pixels, block copies, regions and text output
// were. Everything draws into the surface selected into a memory device
// context (platform/windows/surface.h); a context without a surface (the screen of
// a headless run) accepts every call and draws nothing.
//
// Coordinates are device pixels, x to the right and y downwards, whatever
// the row order of the surface in memory. Colours are 0x00BBGGRR values.
//
// All calls go through one Gdi object (gdi()). Its operations are virtual
// so that a caller can stand in for the whole layer: the shell installs one
// that knows its windows, and tests install one that records the calls and
// hands them on.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/windows/surface.h"

namespace plat {

using ColorRef = uint32_t;
constexpr ColorRef kInvalidColor = 0xFFFFFFFF;

struct Point {
  int32_t x = 0, y = 0;
};
struct Size {
  int32_t cx = 0, cy = 0;
};
struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
};

// Pen styles.
constexpr int kPsSolid = 0, kPsDash = 1, kPsDot = 2, kPsDashDot = 3, kPsDashDotDot = 4, kPsNull = 5;
// Binary raster operations of pens (the ones the program uses; every code
// 1-16 works).
constexpr int kR2NotXorPen = 10, kR2CopyPen = 13;
// Background modes.
constexpr int kTransparent = 1, kOpaque = 2;
// Ternary raster operations of block copies (any code works).
constexpr uint32_t kSrcCopy = 0x00CC0020;
constexpr uint32_t kSrcPaint = 0x00EE0086;
constexpr uint32_t kSrcAnd = 0x008800C6;
constexpr uint32_t kSrcInvert = 0x00660046;
constexpr uint32_t kPatCopy = 0x00F00021;
constexpr uint32_t kBlackness = 0x00000042;
constexpr uint32_t kWhiteness = 0x00FF0062;
// Stock objects.
constexpr int kWhiteBrush = 0, kBlackBrush = 4, kNullBrush = 5, kWhitePen = 6, kBlackPen = 7, kNullPen = 8;
// Region combination modes and region kinds.
constexpr int kRgnAnd = 1, kRgnOr = 2, kRgnXor = 3, kRgnDiff = 4, kRgnCopy = 5;
constexpr int kRegionError = 0, kNullRegion = 1, kSimpleRegion = 2, kComplexRegion = 3;
// Device capabilities.
constexpr int kCapTechnology = 2, kCapHorzRes = 8, kCapVertRes = 10, kCapBitsPixel = 12, kCapPlanes = 14,
              kCapLogPixelsX = 88, kCapLogPixelsY = 90;
constexpr int kTechRasterDisplay = 1, kTechRasterPrinter = 2;
// Text formatting flags of draw_text.
constexpr uint32_t kDtLeft = 0x0, kDtCenter = 0x1, kDtRight = 0x2, kDtVCenter = 0x4, kDtBottom = 0x8,
                   kDtWordBreak = 0x10, kDtSingleLine = 0x20, kDtExpandTabs = 0x40, kDtNoClip = 0x100,
                   kDtCalcRect = 0x400, kDtNoPrefix = 0x800,
                   kDtEditControl = 0x2000;  // with kDtWordBreak: a word wider than the line is split
// Font qualities that ask for grey-level glyph edges.
constexpr uint8_t kAntialiasedQuality = 4, kClearTypeQuality = 5;

// Objects this layer makes. An object still selected into a context is not
// deleted at once: delete_object marks it and it goes when the last context
// lets it go, so a context never draws with freed memory.
class DrawObject : public GdiObject {
 public:
  explicit DrawObject(Kind kind) : GdiObject(kind) {}
  int selections() const { return selections_; }

 protected:
  // Stock objects are never deleted.
  void mark_stock() { stock_ = true; }

 private:
  friend class Gdi;
  int selections_ = 0;
  bool delete_pending_ = false;
  bool stock_ = false;
};

class Pen : public DrawObject {
 public:
  Pen(int style, int width, ColorRef color) : DrawObject(Kind::pen), style(style), width(width), color(color) {}
  const int style;
  const int width;
  const ColorRef color;
};

class Brush : public DrawObject {
 public:
  Brush(bool hollow, ColorRef color) : DrawObject(Kind::brush), hollow(hollow), color(color) {}
  const bool hollow;
  const ColorRef color;
};

// The wide-character font record of the text calls.
struct FontRecord {
  int32_t height = 0;  // > 0: cell height; < 0: character (em) height; 0: default
  int32_t width = 0;
  int32_t escapement = 0;  // tenths of a degree, counter-clockwise
  int32_t orientation = 0;
  int32_t weight = 0;  // 0: default; 700: bold
  uint8_t italic = 0, underline = 0, strike_out = 0, char_set = 0;
  uint8_t out_precision = 0, clip_precision = 0, quality = 0, pitch_and_family = 0;
  char16_t face[32] = {};
};

class Font;  // platform/windows/fonts.h

// A clip region: a set of disjoint rectangles.
class Region {
 public:
  const std::vector<Rect>& rects() const { return rects_; }
  // The bounding box (all 0 when empty) and the region's kind.
  int box(Rect* out) const;
  bool contains(int32_t x, int32_t y) const;

 private:
  friend class Gdi;
  std::vector<Rect> rects_;
};

// Its members are defined by theme in:
//   draw.cpp         contexts, bitmaps, pens, brushes, shapes, blits
//   draw_region.cpp  regions and clipping
//   fonts.cpp        fonts and text
class Gdi {
 public:
  virtual ~Gdi();

  // ---- Contexts and objects
  virtual DeviceContext* get_screen_dc();
  // A window's own context; none here (no window system).
  virtual DeviceContext* get_window_dc(void* window);
  virtual void release_dc(void* window, DeviceContext* dc);
  // A memory context with the stock objects and the default state: black
  // text on an opaque white background, COPYPEN, no clip region.
  virtual DeviceContext* create_compatible_dc(DeviceContext* dc);
  virtual void delete_dc(DeviceContext* dc);
  virtual Surface* create_dib_section(const BitmapInfoHeader& header, const uint32_t* masks,
                                      const uint32_t* colors, void** bits);
  // A top-down surface in the format of the context's surface (16-bit
  // RGB565 for a context without one).
  virtual Surface* create_compatible_bitmap(DeviceContext* dc, int32_t width, int32_t height);
  virtual GdiObject* select_object(DeviceContext* dc, GdiObject* object);
  // Deletes a pen, brush, font or surface; stock objects stay. False for a
  // null object.
  virtual bool delete_object(GdiObject* object);
  virtual GdiObject* stock_object(int which);
  virtual int device_caps(DeviceContext* dc, int index);

  // ---- Pens, brushes and context state
  virtual Pen* create_pen(int style, int width, ColorRef color);
  virtual Brush* create_solid_brush(ColorRef color);
  // Each returns the previous value.
  virtual int set_rop2(DeviceContext* dc, int mode);
  virtual ColorRef set_text_color(DeviceContext* dc, ColorRef color);
  virtual ColorRef set_bk_color(DeviceContext* dc, ColorRef color);
  virtual int set_bk_mode(DeviceContext* dc, int mode);

  // ---- Shapes and pixels (pen and brush of the context)
  // Width-1 pens leave out the last point of each segment; wider pens are
  // solid with round ends and joins.
  virtual bool polyline(DeviceContext* dc, const Point* points, int n);
  // Filled even-odd (pixel centres inside), then outlined.
  virtual bool polygon(DeviceContext* dc, const Point* points, int n);
  // Covers left .. right - 1 and top .. bottom - 1.
  virtual bool rectangle(DeviceContext* dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
  virtual bool round_rect(DeviceContext* dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          int32_t ellipse_width, int32_t ellipse_height);
  // The colour actually set; kInvalidColor outside the surface or the clip.
  virtual ColorRef set_pixel(DeviceContext* dc, int32_t x, int32_t y, ColorRef color);
  virtual ColorRef get_pixel(DeviceContext* dc, int32_t x, int32_t y);

  // ---- Block copies with format conversion (clipped to the destination's
  // clip region; pixels outside the source are left alone). Negative sizes
  // mirror. The pattern of a ternary operation is the brush colour.
  virtual bool bit_blt(DeviceContext* dst, int32_t x, int32_t y, int32_t w, int32_t h, DeviceContext* src,
                       int32_t sx, int32_t sy, uint32_t rop);
  virtual bool stretch_blt(DeviceContext* dst, int32_t x, int32_t y, int32_t w, int32_t h, DeviceContext* src,
                           int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t rop);
  // A stretched copy that skips the source pixels of the key colour.
  virtual bool transparent_image(DeviceContext* dst, int32_t x, int32_t y, int32_t w, int32_t h,
                                 DeviceContext* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                                 ColorRef key);

  // ---- Regions
  virtual Region* create_rect_rgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // dst = a op b (b unused for kRgnCopy); the kind of the result.
  virtual int combine_rgn(Region* dst, const Region* a, const Region* b, int mode);
  virtual void delete_region(Region* region);
  // The context clips to a copy of the region; null removes the clip.
  virtual int select_clip_rgn(DeviceContext* dc, const Region* region);

  // ---- Text (platform/windows/fonts.cpp)
  // Null when no font of the face (nor a fallback) can be loaded.
  virtual Font* create_font(const FontRecord& record);
  // Advance width and cell height of n characters in the selected font.
  virtual bool text_extent(DeviceContext* dc, const char16_t* text, int n, Size* size);
  // The text with its top-left corner at (x, y) (in the text's own
  // direction for rotated fonts); the cells get the background colour when
  // the background mode is opaque.
  virtual bool text_out(DeviceContext* dc, int32_t x, int32_t y, const char16_t* text, int n);
  // Formatted text in a rectangle (kDt* flags); the text height, and with
  // kDtCalcRect only the needed rectangle, written back.
  virtual int draw_text(DeviceContext* dc, const char16_t* text, int n, Rect* rect, uint32_t format);

  // ---- Window services that drawing code reaches (none here)
  virtual bool show_dialog_item(void* dialog, int item, bool show);
  virtual bool post_message(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
};

// The installed drawing services; set_gdi(nullptr) puts the memory-bitmap
// implementation back. Returns the previous one.
Gdi& gdi();
Gdi* set_gdi(Gdi* gdi);

// Colour depth of the screen that contexts are made compatible with
// (16 here; settable for tests).
int screen_bits_per_pixel();
void set_screen_bits_per_pixel(int bits);

}  // namespace plat
