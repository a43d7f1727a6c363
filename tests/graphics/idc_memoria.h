// A device over a memory context holding a surface of its own, standing for
// a window: what is drawn can be read back pixel by pixel.
#pragma once
#include <cstdint>

#include "graphics/IDC.h"
#include "platform/windows/draw.h"

// The memory context and surface of a window, apart from any device.
class VentanaMemoria {
 public:
  VentanaMemoria(int ancho, int alto, int bits = 16) : ancho_(ancho), alto_(alto) {
    plat::BitmapInfoHeader h;
    h.biWidth = ancho;
    h.biHeight = -alto;
    h.biBitCount = static_cast<uint16_t>(bits);
    h.biCompression = bits == 16 ? plat::kBiBitfields : plat::kBiRgb;
    static const uint32_t k565[3] = {0xF800, 0x07E0, 0x001F};
    dc_ = plat::gdi().create_compatible_dc(nullptr);
    superficie_ = plat::gdi().create_dib_section(h, k565, nullptr, nullptr);
    anterior_ = plat::gdi().select_object(dc_, superficie_);
  }
  ~VentanaMemoria() {
    plat::gdi().select_object(dc_, anterior_);
    plat::gdi().delete_dc(dc_);
    plat::gdi().delete_object(superficie_);
  }
  VentanaMemoria(const VentanaMemoria&) = delete;
  VentanaMemoria& operator=(const VentanaMemoria&) = delete;

  plat::DeviceContext* dc() const { return dc_; }
  int ancho() const { return ancho_; }
  int alto() const { return alto_; }
  // Pixels are read straight from the surface, past any clip region.
  plat::ColorRef pixel(int x, int y) const { return leer(x, y); }
  int cuenta(plat::ColorRef c, int l = 0, int t = 0, int r = -1, int b = -1) const {
    if (r < 0) r = ancho_;
    if (b < 0) b = alto_;
    int n = 0;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) n += leer(x, y) == c;
    return n;
  }
  // The raw 16-bit value of a pixel.
  uint16_t bruto(int x, int y) const {
    const uint8_t* fila = superficie_->bits() + static_cast<size_t>(y) * static_cast<size_t>(superficie_->stride());
    return static_cast<uint16_t>(fila[2 * x] | fila[2 * x + 1] << 8);
  }

 private:
  plat::ColorRef leer(int x, int y) const {
    if (x < 0 || y < 0 || x >= ancho_ || y >= alto_) return plat::kInvalidColor;
    const uint16_t v = bruto(x, y);
    return ((v >> 11) & 0x1F) << 3 | (((v >> 5) & 0x3F) << 2) << 8 | ((v & 0x1F) << 3) << 16;
  }
  int ancho_, alto_;
  plat::DeviceContext* dc_ = nullptr;
  plat::Surface* superficie_ = nullptr;
  plat::GdiObject* anterior_ = nullptr;
};

// A device drawing straight into such a window.
class IDCMemoria : public IDC {
 public:
  IDCMemoria(int ancho, int alto) : ventana(ancho, alto) { Asigna_DC(ventana.dc()); }
  ~IDCMemoria() override { Libera(); }
  void Retorna_Tamanyo(int& ancho, int& alto) const override {
    ancho = ventana.ancho();
    alto = ventana.alto();
  }
  VentanaMemoria ventana;
};
