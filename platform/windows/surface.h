// Bitmap surfaces and memory device contexts: what the device's DIB sections
// and compatible memory contexts were.
//
// A surface is pixel memory on the heap described by the 40-byte bitmap
// information header of the BMP format (1, 2, 4, 8, 16, 24 or 32 bits per
// pixel, rows padded to 4 bytes, a positive height for bottom-up rows), with
// its colour masks and colour table. A memory device context holds one
// selected object of each kind; selecting returns the one it replaces, so
// that the caller can put it back before deleting the context.
//
// Failures set the calling thread's last error (kErrorInvalidParameter or
// kErrorNotEnoughMemory), read with last_error().
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace plat {

// The BMP format's information header (field for field, 40 bytes).
struct BitmapInfoHeader {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // negative: top-down rows
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40, "the header keeps the format's size");

constexpr uint32_t kBiRgb = 0;        // uncompressed
constexpr uint32_t kBiBitfields = 3;  // uncompressed with colour masks

constexpr uint32_t kErrorNotEnoughMemory = 8;
constexpr uint32_t kErrorInvalidParameter = 87;

// The largest pixel memory a surface may have.
constexpr int64_t kMaxSurfaceBytes = int64_t{1} << 30;

// Last error of a platform call on this thread; set_last_error for callers
// that report through the same word.
uint32_t last_error();
void set_last_error(uint32_t error);

// Anything a device context can select.
class GdiObject {
 public:
  enum class Kind { bitmap, pen, brush, font };
  explicit GdiObject(Kind kind) : kind_(kind) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The pixel memory of a DIB section.
class Surface : public GdiObject {
 public:
  Surface() : GdiObject(Kind::bitmap) {}

  int32_t width() const { return header_.biWidth; }
  int32_t height() const { return header_.biHeight; }  // with its sign
  int bits_per_pixel() const { return header_.biBitCount; }
  bool top_down() const { return header_.biHeight < 0; }
  int32_t stride() const { return stride_; }
  uint8_t* bits() { return data_; }
  const uint8_t* bits() const { return data_; }
  size_t size() const { return size_; }
  // Whether the pixels belong to another surface (create_surface_view).
  bool is_view() const { return bits_.empty() && data_ != nullptr; }
  const BitmapInfoHeader& header() const { return header_; }
  // Red, green and blue masks of a kBiBitfields surface (else 0).
  const uint32_t* masks() const { return masks_; }
  // Colour table entries, blue in the low byte.
  const std::vector<uint32_t>& colors() const { return colors_; }
  // Replaces the colour table of a surface of up to 8 bits (at most 256
  // entries are kept); what SetDIBColorTable did.
  void set_colors(const uint32_t* colors, size_t n);

 private:
  friend Surface* create_dib_section(const BitmapInfoHeader&, const uint32_t*, const uint32_t*, void**);
  friend Surface* create_surface_view(Surface&, int32_t, int32_t, int32_t, int32_t);
  BitmapInfoHeader header_;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  uint32_t masks_[3] = {0, 0, 0};
  std::vector<uint32_t> colors_;
  int32_t stride_ = 0;
  std::vector<uint8_t> bits_;
};

// Row length in bytes of a bitmap row: width x depth rounded up to 32 bits.
int64_t surface_stride(int64_t width, int bits_per_pixel);
// stride x rows, saturated at INT64_MAX (negative inputs give -1).
int64_t surface_bytes(int64_t stride, int64_t rows);

// Makes a surface of the header's size and format, its bits zeroed. `masks`
// (three words) is read for kBiBitfields, `colors` (biClrUsed entries, or the
// depth's full table when 0) for depths up to 8; either may be null. Refused
// (nullptr, *bits null): a width below 1, a height of 0 or of INT32_MIN, a
// depth outside 1, 2, 4, 8, 16, 24, 32, another compression than kBiRgb, or
// kBiBitfields on depths other than 16 and 32, more than 256 table entries,
// and pixel memory above kMaxSurfaceBytes.
Surface* create_dib_section(const BitmapInfoHeader& header, const uint32_t* masks, const uint32_t* colors,
                            void** bits);

// A surface of `parent`'s format whose pixels are the parent's rectangle
// (x, y, w, h), cut to the parent: drawing into it draws into the parent.
// Depths of 8 bits and more only; nullptr when the rectangle misses the
// parent. The view must be deleted before its parent.
Surface* create_surface_view(Surface& parent, int32_t x, int32_t y, int32_t w, int32_t h);

// Deletes any object made here (a surface still selected into a context
// must not be deleted; the caller restores the previous object first).
void delete_object(GdiObject* object);

// A device context: the screen's, or a memory context over a selected surface.
class DeviceContext {
 public:
  virtual ~DeviceContext() = default;
  bool is_memory() const { return memory_; }
  // The object of that kind currently selected (the stock one at first).
  GdiObject* selected(GdiObject::Kind kind) const { return selected_[static_cast<int>(kind)]; }
  // The selected surface, or nullptr while the stock bitmap is selected.
  Surface* surface() const;

 protected:
  explicit DeviceContext(bool memory);

 private:
  friend GdiObject* select_object(DeviceContext*, GdiObject*);
  bool memory_;
  GdiObject* selected_[4];
};

// The screen's context (GetDC of no window) and its release.
DeviceContext* get_screen_dc();
void release_dc(DeviceContext* dc);

// A memory context compatible with `dc` (nullptr: the screen), holding the
// stock objects.
DeviceContext* create_compatible_dc(DeviceContext* dc);
// Selects an object into a context; the object of the same kind that it
// replaces, nullptr when either argument is null (a bitmap can be selected
// into memory contexts only).
GdiObject* select_object(DeviceContext* dc, GdiObject* object);
void delete_dc(DeviceContext* dc);

// The default beep (MessageBeep). The handler stands for the speaker: none
// by default; tests install one to hear it. Returns the previous handler.
void message_beep(uint32_t type);
std::function<void(uint32_t)> set_beep_handler(std::function<void(uint32_t)> handler);

}  // namespace plat
