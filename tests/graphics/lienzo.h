// A memory bitmap with a rasteriser attached, for drawing tests: pixels
// are read back directly, shown as ASCII art, and dumped as PNG files when
// a comparison fails.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "graphics/TRasterizadorIG.h"

// RGB565 of 8-bit channels.
constexpr uint16_t Rgb565(int r, int g, int b) {
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}
constexpr uint16_t kNegro = 0x0000, kBlanco = 0xFFFF, kRojo = 0xF800, kVerde = 0x07E0, kAzul = 0x001F;

class Lienzo {
 public:
  Lienzo(int ancho, int alto, uint16_t fondo = kNegro)
      : ancho_(ancho), alto_(alto), paso_(ancho + (ancho & 1)),
        pixeles_(static_cast<size_t>(paso_) * alto, fondo) {
    r.Asocia_Bits(ancho, alto, TRasterizadorIG::FORMATO_565, pixeles_.data());
  }
  Lienzo(const Lienzo&) = delete;
  Lienzo& operator=(const Lienzo&) = delete;

  uint16_t En(int x, int y) const { return pixeles_[static_cast<size_t>(y) * paso_ + x]; }
  void Pon(int x, int y, uint16_t c) { pixeles_[static_cast<size_t>(y) * paso_ + x] = c; }
  int Ancho() const { return ancho_; }
  int Alto() const { return alto_; }
  int Paso() const { return paso_; }
  uint16_t* Bits() { return pixeles_.data(); }
  // Number of pixels of the row (or column) that are not `fondo`.
  int Pintados_Fila(int y, uint16_t fondo = kNegro) const;
  int Pintados_Columna(int x, uint16_t fondo = kNegro) const;
  int Pintados(uint16_t fondo = kNegro) const;
  bool Igual(const Lienzo& otro) const;

  TRasterizadorIG r;

 private:
  int ancho_, alto_, paso_;
  std::vector<uint16_t> pixeles_;
};

// The canvas as ASCII art, one text line per row: '.' for the background,
// the legend's character for its colours, '?' for any other colour.
std::string Arte(const Lienzo& l, const std::map<uint16_t, char>& leyenda, uint16_t fondo = kNegro);

// Compares the canvas with ASCII art (rows separated by newlines; leading
// and trailing blank lines and indentation ignored). On a mismatch both are
// written as PNG files under fallos_graficos/ in the working folder.
::testing::AssertionResult Coincide(const Lienzo& l, const std::string& esperado,
                                    const std::map<uint16_t, char>& leyenda, uint16_t fondo = kNegro);

// Writes 565 pixels as an 8-bit RGB PNG; false on a write error.
bool Escribe_PNG(const std::string& ruta, int ancho, int alto, const std::vector<uint16_t>& pixeles);
