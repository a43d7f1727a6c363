// A memory device context over a surface of a given depth, for tests that
// draw and then read pixels back.
#pragma once
#include <cstdint>

#include "platform/windows/draw.h"

// Creates a memory context and a bitmap surface, selects the surface into the context and keeps
// both until destruction. Drawing goes through dc(), and pixel() and cuenta() read the result back
// from that same context. Copying is disabled because the destructor deletes both handles.
class SuperficiePrueba {
 public:
  // Top-down unless `abajo_arriba`; 16 bits are RGB565.
  SuperficiePrueba(int ancho, int alto, int bits = 16, bool abajo_arriba = false) {
    plat::BitmapInfoHeader h;
    h.biWidth = ancho;
    h.biHeight = abajo_arriba ? alto : -alto;
    h.biBitCount = static_cast<uint16_t>(bits);
    h.biCompression = bits == 16 ? plat::kBiBitfields : plat::kBiRgb;
    // Red takes the top five bits, green the middle six and blue the low five.
    static const uint32_t k565[3] = {0xF800, 0x07E0, 0x001F};
    dc_ = plat::gdi().create_compatible_dc(nullptr);
    superficie_ = plat::gdi().create_dib_section(h, k565, nullptr, nullptr);
    anterior_ = plat::gdi().select_object(dc_, superficie_);
  }
  ~SuperficiePrueba() {
    // The earlier object goes back first, so the surface is no longer selected when it is deleted.
    plat::gdi().select_object(dc_, anterior_);
    plat::gdi().delete_dc(dc_);
    plat::gdi().delete_object(superficie_);
  }
  SuperficiePrueba(const SuperficiePrueba&) = delete;
  SuperficiePrueba& operator=(const SuperficiePrueba&) = delete;

  plat::DeviceContext* dc() const { return dc_; }
  plat::Surface* superficie() const { return superficie_; }
  plat::ColorRef pixel(int x, int y) const { return plat::gdi().get_pixel(dc_, x, y); }
  void rellena(plat::ColorRef c) {
    for (int y = 0; y < alto(); ++y)
      for (int x = 0; x < ancho(); ++x) plat::gdi().set_pixel(dc_, x, y, c);
  }
  int ancho() const { return superficie_->width(); }
  // The height can be negative, as the constructor passes -alto for top-down surfaces; loops need
  // the positive row count.
  int alto() const { return superficie_->height() < 0 ? -superficie_->height() : superficie_->height(); }
  // Pixels of a colour inside and outside a rectangle.
  int cuenta(plat::ColorRef c, int l = 0, int t = 0, int r = -1, int b = -1) const {
    // A negative r or b means the surface's edge. Both are exclusive: l=2, r=5 covers columns 2, 3
    // and 4.
    if (r < 0) r = ancho();
    if (b < 0) b = alto();
    int n = 0;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) n += pixel(x, y) == c;
    return n;
  }

 private:
  plat::DeviceContext* dc_ = nullptr;
  plat::Surface* superficie_ = nullptr;
  plat::GdiObject* anterior_ = nullptr;
};
