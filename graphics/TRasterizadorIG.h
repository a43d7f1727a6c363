// Software rasteriser over 16-bit RGB565 pixel memory: pen, brush and clip
// state, pixels, spans, one-pixel and wide lines, polylines, even-odd
// polygons, rectangle fills and blends, discs, circles and bitmap blits.
//
// The memory it draws into is owned by somebody else (a 16-bit bitmap, a
// test buffer): Asocia_Bits takes the bits pointer, the size in pixels and
// the format code 565. Rows are `Retorna_Paso()` pixels long (the width
// rounded up to an even number, which is the row length of a 16-bit bitmap
// whose rows are padded to 4 bytes), row 0 first in memory and drawn at the
// top. A transparency mask handed to the blits has one byte per source
// pixel and the same row length in bytes as the source has in pixels.
//
// Nothing is ever written outside the clip rectangle (Pon_Recorte; the whole
// bitmap by default), whatever the coordinates: every writer (pixels, spans,
// lines, fills, blends, discs, circles, blits) cuts its pixels to it. Only
// Borra, the clear of the whole bitmap, ignores it.
//
// One-pixel lines follow the device layer's line-to convention: a line from
// p1 to p2 paints p1 and leaves p2 out, in every direction and slope, so
// that the segments of a polyline meet without painting a corner twice; a
// line whose two ends are the same point paints that point. A line cut by
// the clip rectangle keeps the rule at its cut ends.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/values/TColorIG.h"
#include "graphics/values/TRectIG.h"

class TMatriz3;
class TPiramideIG;

// About the square root of v rounded half up: the integer square root of
// 4 v, plus 1, halved. v >= 0 (negative values give 0).
int64_t Raiz_Redondeada(int64_t v);

// The style unit of the special double-line pen styles for a pen width.
int Unidad_Estilo(int ancho, int estilo);

// Its members are defined by theme in:
//   TRasterizadorIG.cpp         buffer, pens, clipping, thin lines, fills, circles
//   Lineas_Anchas.cpp           lines wider than one pixel
//   Pinta_Dib_Rasterizador.cpp  stretched and transformed blits
class TRasterizadorIG {
 public:
  // Brush kinds.
  enum { BROCHA_HUECA = 0, BROCHA_SOLIDA = 1 };
  // Pixel format code of RGB565 memory.
  enum { FORMATO_565 = 565 };

  TRasterizadorIG() { Inicia(); }

  // ---- State
  void Inicia();
  void Asocia_Bits(int ancho, int alto, int formato, uint16_t* bits);
  void Libera_Buffer();
  // The scratch buffer, with room for at least `n` integers.
  int32_t* Reserva_Buffer(int n);

  void Pon_Color_Lapiz(TColorIG color);
  void Pon_Ancho_Lapiz(int ancho);
  // Returns the style unit.
  int Pon_Estilo_Lapiz(int estilo);
  void Pon_Color_Brocha(TColorIG color);
  void Pon_Tipo_Brocha(int tipo) { tipo_brocha_ = static_cast<uint8_t>(tipo); }
  void Pon_Origen_Brocha(const TPuntoIG& origen) { origen_brocha_ = origen; }
  void Pon_Color_Texto(TColorIG color);
  void Pon_Color_Fondo(TColorIG color);
  void Pon_Modo_Fondo(int modo) { modo_fondo_ = modo; }
  void Pon_Suavizado(bool si) { suavizado_ = si; }
  void Pon_Recorte(const TRectIG& r);
  void Quita_Recorte();

  int Retorna_Ancho() const { return ancho_; }
  int Retorna_Alto() const { return alto_; }
  int Retorna_Paso() const { return paso_; }
  int Retorna_Formato() const { return formato_; }
  uint16_t* Retorna_Bits() const { return bits_; }
  const TRectIG& Retorna_Recorte() const { return recorte_; }
  uint16_t Retorna_Color_Lapiz() const { return lapiz_565_; }
  uint16_t Retorna_Color_Brocha() const { return brocha_565_; }
  int Retorna_Tipo_Brocha() const { return tipo_brocha_; }
  int Retorna_Ancho_Lapiz() const { return ancho_lapiz_; }
  int Retorna_Semiancho_Inferior() const { return semi_inf_; }
  int Retorna_Semiancho_Superior() const { return semi_sup_; }
  int Retorna_Semiancho_Linea() const { return semi_linea_; }
  int Retorna_Unidad_Estilo() const { return unidad_estilo_; }
  int Retorna_Estilo_Lapiz() const { return estilo_lapiz_; }
  bool Retorna_Suavizado() const { return suavizado_; }

  // ---- Pixels, spans and thin lines (colours are RGB565)
  void Borra(uint16_t color);
  void Pinta_Pixel(const TPuntoIG& p, uint16_t color);
  void Pinta_Pixel_Lapiz(const TPuntoIG& p) { Pinta_Pixel(p, lapiz_565_); }
  // x1 .. x2 - 1 (or x2 + 1 .. x1) on row y, cut to the clip; in brush
  // mode with the brush kind, else with the pen style given.
  void Tramo(int x1, int x2, int y, uint16_t color, bool modo_brocha, int estilo);
  // The vertical twin of Tramo on column x.
  void Linea_Vertical(int x, int y1, int y2, uint16_t color, int estilo);
  // A line with the current pen.
  void Linea(const TPuntoIG& p1, const TPuntoIG& p2);
  // The one-pixel line: p1 painted, p2 left out.
  void Linea_Fina(const TPuntoIG& p1, const TPuntoIG& p2, uint16_t color);
  // Cuts p1-p2 to the clip rectangle grown by `margen`. Returns 0 (nothing
  // left), or 4 + (first end kept) + 2 * (second end kept). The two values
  // (widths at the ends, or -1) are interpolated at cut ends.
  int Recorta_Linea(const TPuntoIG& p1, const TPuntoIG& p2, TPuntoIG& q1, TPuntoIG& q2, int& valor1,
                    int& valor2, int margen) const;

  // ---- Areas
  int Rellena_Poligono(const TPuntoIG* puntos, int n, uint16_t color);
  int Rellena_Poligono_Brocha(const TPuntoIG* puntos, int n) { return Rellena_Poligono(puntos, n, brocha_565_); }
  void Rellena_Rect(const TRectIG& r, uint16_t color);
  void Rellena_Rect_Brocha(const TRectIG& r) { Rellena_Rect(r, brocha_565_); }
  // Opacity 0 .. 256, with the brush colour.
  void Mezcla_Rect(const TRectIG& r, int opacidad);
  // Row p1.y from p1.x to p2.x - 1, with the pen colour.
  void Mezcla_Tramo(const TPuntoIG& p1, const TPuntoIG& p2, int opacidad);
  void Disco(const TPuntoIG& centro, int radio);
  void Circulo(const TPuntoIG& centro, int radio);

  // ---- Wide lines and polylines
  void Linea_Horizontal_Gruesa(int x1, int x2, int y);
  void Linea_Vertical_Gruesa(int x, int y1, int y2);
  void Rellena_Bajo_Segmento(const TPuntoIG& a, const TPuntoIG& b, const TPuntoIG& c);
  void Segmento_Ancho(const TPuntoIG& p1, int ancho1, const TPuntoIG& p2, int ancho2);
  void Polilinea(const TPuntoIG* puntos, int n, bool cerrada);
  void Polilinea_Anchos(const TPuntoIG* puntos, const int* anchos, int n);

  // ---- Bitmap blits from another rasteriser's pixels
  int Pinta_Dib_Rect(const TRectIG& destino, const TRectIG& origen, const TRasterizadorIG& fuente,
                     const uint8_t* mascara);
  // With a store of reduced copies (`piramide`) and no mask, a row drawn
  // shrunk (turned or not) takes its pixels from the copy of the source
  // whose pixels are at least as large as the row's step, so that thin
  // lines stay whole instead of falling between the pixels picked.
  int Pinta_Dib_Transformado(const TRectIG& destino, const TRectIG& origen, const TRasterizadorIG& fuente,
                             const TMatriz3& matriz, const uint8_t* mascara, TPiramideIG* piramide = nullptr);
  // The destination rectangle's right and bottom are inclusive here; the
  // matrix maps destination to source, 9 doubles row by row.
  int Pinta_Dib_Matriz(const TRectIG& destino, const TRectIG& origen, const TRasterizadorIG& fuente,
                       const double* inversa, const uint8_t* mascara, TPiramideIG* piramide = nullptr);
  // The bilinear sample of this bitmap at (u, v), given with 8 fraction bits.
  uint16_t Muestra_Bilineal(int64_t u, int64_t v) const;

  // Widest pen drawn; wider widths are drawn at this width.
  static constexpr int ANCHO_MAXIMO = 1 << 16;

 private:
  bool Bit_Guion() {
    const bool bit = (patron_ >> (contador_ & mascara_ciclo_)) & 1;
    ++contador_;
    return bit;
  }
  bool Pinta_Trama(int64_t x, int64_t y) const;
  // Writes a span x1 .. x2 inclusive, already inside the bitmap.
  void Tramo_Solido(int x1, int x2, int y, uint16_t color);
  void Tramo_Interno(int64_t x1, int64_t x2, int64_t y, uint16_t color, bool modo_brocha, int estilo);
  void Vertical_Interna(int64_t x, int64_t y1, int64_t y2, uint16_t color, int estilo);
  int Recorta(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t& qx1, int64_t& qy1, int64_t& qx2,
              int64_t& qy2, int& valor1, int& valor2, int64_t margen) const;
  int Rellena_Poligono_64(const int64_t* xs, const int64_t* ys, int n, uint16_t color);
  void Banda(int64_t x1, int64_t y1, int t1, int64_t x2, int64_t y2, int t2);
  void Linea_Ancha(const TPuntoIG& p1, const TPuntoIG& p2);
  void Ancho_Y_Estilo(int ancho);
  void Mezcla_Interna(int64_t x1, int64_t x2, int64_t y, uint16_t color, int opacidad);

  std::vector<int32_t> buffer_;
  std::vector<int64_t> poligono_x_, poligono_y_;
  // A polygon's sides that are not horizontal, from their upper end (ya <
  // yb), by upper row; the ones crossing the row being filled.
  struct TLadoPoligono {
    int64_t xa, ya, xb, yb;
  };
  std::vector<TLadoPoligono> lados_;
  std::vector<size_t> activos_;
  int32_t ancho_ = 0, alto_ = 0;
  TRectIG recorte_;
  int32_t paso_ = 0;
  int32_t formato_ = FORMATO_565;
  uint16_t lapiz_565_ = 0;
  TColorIG color_lapiz_;
  uint8_t mascara_ciclo_ = 7, patron_ = 0xFF, contador_ = 0;
  uint16_t brocha_565_ = 0xFFFF;
  TColorIG color_brocha_;
  uint8_t tipo_brocha_ = BROCHA_SOLIDA, estilo_extremo_ = 2, estilo_union_ = 2;
  uint16_t texto_565_ = 0, fondo_565_ = 0xFFFF;
  int modo_fondo_ = 0;
  TPuntoIG origen_brocha_;
  int ancho_lapiz_ = 1, semi_inf_ = 0, semi_sup_ = 0, unidad_estilo_ = 0, semi_linea_ = 0, estilo_lapiz_ = 0;
  bool suavizado_ = false;
  uint16_t* bits_ = nullptr;
};
