// Depth conversions and zone copies of TDibIG.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/utiles/TMonitorProc.h"
#include "graphics/TDibIG.h"
#include "graphics/values/TRectIG.h"

namespace {

// Packs 8-bit channels into one word by dropping their low bits, so each channel must lie in 0 to
// 255 or it spills into its neighbour. Red 255, green 128, blue 0 give 0xFC00 as 565 (31, 32, 0)
// and 0x7E00 as 555 (31, 16, 0).
uint16_t Canales_a_16(int rojo, int verde, int azul, bool formato_555) {
  if (formato_555) return static_cast<uint16_t>((rojo >> 3) << 10 | (verde >> 3) << 5 | (azul >> 3));
  return static_cast<uint16_t>((rojo >> 3) << 11 | (verde >> 2) << 5 | (azul >> 3));
}

// The pixel bits of a bitmap set aside before it is made again.
struct TCopiaBits {
  // Stays empty when the bitmap has no bits; Fila then gives null for a row of any length above
  // zero.
  std::vector<uint8_t> bits;
  // alto keeps its sign so that the bitmap can be made again with the same row order; filas is its
  // absolute value, for loops.
  int32_t ancho = 0, alto = 0, filas = 0, linea = 0;

  // Must be built before Crea or Crea_Seccion, because size, depth and bits are read from the
  // bitmap as it stands now.
  explicit TCopiaBits(const TDibIG& dib) {
    ancho = dib.Retorna_Ancho();
    alto = dib.Retorna_Alto();
    filas = alto < 0 ? -alto : alto;
    linea = Bytes_Linea(ancho, dib.Retorna_Bits_Pixel());
    // Multiplied in 64 bits, since the bytes of a large bitmap can exceed 32 bits.
    const int64_t n = static_cast<int64_t>(linea) * filas;
    if (dib.Retorna_Bits() && n > 0) bits.assign(dib.Retorna_Bits(), dib.Retorna_Bits() + n);
  }
  // The row, when it is all there.
  const uint8_t* Fila(int32_t y) const {
    const size_t desde = static_cast<size_t>(y) * static_cast<size_t>(linea);
    // The end of the row is tested, not just its start: with 12-byte rows and 36 bytes held, row 2
    // ends at 36 and passes, while row 3 would end at 48 and gives null.
    return desde + static_cast<size_t>(linea) <= bits.size() ? bits.data() + desde : nullptr;
  }
};

// Row y of a bitmap's bits with `n` bytes available, else null.
uint8_t* Fila_De(TDibIG& dib, int32_t y, int64_t n) {
  // Held in 64 bits so that the offset products below cannot wrap. A caller passes in n the bytes
  // it will write, and may then fill the row without testing each pixel.
  const int64_t linea = Bytes_Linea(dib.Retorna_Ancho(), dib.Retorna_Bits_Pixel());
  if (!dib.Retorna_Bits() || y < 0 || (y + 1) * linea > dib.Retorna_Tamanyo_Bits() || n > linea) return nullptr;
  return dib.Retorna_Bits() + static_cast<int64_t>(y) * linea;
}

// The palette index of a pixel for every table depth, 2 bits included.
uint32_t Indice_Tabla(const TDibIG& dib, int x, int y) {
  // Only the 2-bit depth is decoded here; the other depths go through Retorna_Indice_Pixel.
  if (dib.Retorna_Bits_Pixel() != 2) return dib.Retorna_Indice_Pixel(x, y);
  const int32_t linea = Bytes_Linea(dib.Retorna_Ancho(), 2);
  const int64_t i = static_cast<int64_t>(y) * linea + x / 4;
  // Index 0 stands in for a pixel outside the bitmap. The lower edge is checked through the byte
  // offset i rather than through y.
  if (!dib.Retorna_Bits() || x < 0 || y < 0 || x >= dib.Retorna_Ancho() || i >= dib.Retorna_Tamanyo_Bits()) return 0;
  // Four pixels share a byte, the leftmost in the top two bits: byte 0x1B holds 0, 1, 2, 3 from
  // left to right. For x = 5 the byte is the second of the row and the shift is 4.
  return (dib.Retorna_Bits()[i] >> (6 - 2 * (x % 4))) & 3u;
}

int32_t Filas_De(const TDibIG& dib) {
  int32_t h = dib.Retorna_Alto();
  return h < 0 ? -h : h;
}

}  // namespace

// ---------------------------------------------------------------- conversions

void TDibIG::Convierte_24_a_16(int formato) {
  // The depth test matters because Convierte_A_16 takes the 3 bytes per pixel on trust and would
  // step wrongly through other depths.
  if (Retorna_Bits_Pixel() == 24) Convierte_A_16(3, formato);
}

// The fourth byte of each pixel is lost, as Convierte_A_16 reads only the first three.
void TDibIG::Convierte_32_a_16(int formato) {
  if (Retorna_Bits_Pixel() == 32) Convierte_A_16(4, formato);
}

// Sets the old bits aside, makes the bitmap again at 16 bits and packs the pixels back row by row.
// formato is a switch and not a format number: -1 gives 565 and any other value, 565 included,
// gives 555.
void TDibIG::Convierte_A_16(int bytes_origen, int formato) {
  const bool f555 = formato != -1;
  TCopiaBits copia(*this);
  if (f555) {
    plat::BitmapInfoHeader cab;
    cab.biWidth = copia.ancho;
    // The signed height is passed on, so the row order stays the same and row y of the copy maps
    // to row y of the new bits.
    cab.biHeight = copia.alto;
    cab.biBitCount = 16;
    if (!Crea_Seccion(cab, nullptr, nullptr)) return;
  } else if (!Crea(copia.ancho, copia.alto, 16)) {
    return;
  }
  for (int32_t y = 0; y < copia.filas; ++y) {
    const uint8_t* s = copia.Fila(y);
    uint8_t* d = Fila_De(*this, y, 2 * static_cast<int64_t>(copia.ancho));
    // Stops at the first row missing on either side; the rows before it are already converted.
    if (!s || !d) break;
    for (int32_t x = 0; x < copia.ancho; ++x, s += bytes_origen, d += 2) {
      // Pixels are stored blue, green, red, hence the falling indices.
      uint16_t v = Canales_a_16(s[2], s[1], s[0], f555);
      // Low byte first: 0xFC00 is stored as 00, FC.
      d[0] = static_cast<uint8_t>(v);
      d[1] = static_cast<uint8_t>(v >> 8);
    }
  }
}

// Widens each channel with a left shift that leaves the low bits zero, so full white does not come
// back as 255: 0xFFFF read as 565 becomes red 248, green 252, blue 248.
void TDibIG::Convierte_16_a_24(int formato) {
  if (Retorna_Bits_Pixel() != 16) return;
  // The depth alone does not tell 555 from 565, so the caller has to pass the layout the bits
  // really have.
  const bool f555 = formato != -1;
  TCopiaBits copia(*this);
  if (!Crea(copia.ancho, copia.alto, 24)) return;
  for (int32_t y = 0; y < copia.filas; ++y) {
    const uint8_t* s = copia.Fila(y);
    uint8_t* d = Fila_De(*this, y, 3 * static_cast<int64_t>(copia.ancho));
    if (!s || !d) break;
    for (int32_t x = 0; x < copia.ancho; ++x, s += 2, d += 3) {
      const uint32_t v = s[0] | s[1] << 8;
      if (f555) {
        d[2] = static_cast<uint8_t>(((v >> 10) & 0x1F) << 3);
        d[1] = static_cast<uint8_t>(((v >> 5) & 0x1F) << 3);
      } else {
        d[2] = static_cast<uint8_t>(((v >> 11) & 0x1F) << 3);
        d[1] = static_cast<uint8_t>(((v >> 5) & 0x3F) << 2);
      }
      // Blue sits in the low five bits of both layouts, so it needs no case of its own.
      d[0] = static_cast<uint8_t>((v & 0x1F) << 3);
    }
  }
}

void TDibIG::Convierte_32_a_24() {
  if (Retorna_Bits_Pixel() != 32) return;
  TCopiaBits copia(*this);
  if (!Crea(copia.ancho, copia.alto, 24)) return;
  for (int32_t y = 0; y < copia.filas; ++y) {
    const uint8_t* s = copia.Fila(y);
    uint8_t* d = Fila_De(*this, y, 3 * static_cast<int64_t>(copia.ancho));
    if (!s || !d) break;
    // Both depths keep blue, green, red in the first three bytes, so a plain copy is enough and
    // only the steps differ, 4 against 3.
    for (int32_t x = 0; x < copia.ancho; ++x, s += 4, d += 3) std::memcpy(d, s, 3);
  }
}

// cuarto goes into the fourth byte of every converted pixel; Convierte_Bits passes 0.
void TDibIG::Convierte_24_a_32(uint8_t cuarto) {
  if (Retorna_Bits_Pixel() != 24) return;
  TCopiaBits copia(*this);
  if (!Crea(copia.ancho, copia.alto, 32)) return;
  for (int32_t y = 0; y < copia.filas; ++y) {
    const uint8_t* s = copia.Fila(y);
    uint8_t* d = Fila_De(*this, y, 4 * static_cast<int64_t>(copia.ancho));
    if (!s || !d) break;
    for (int32_t x = 0; x < copia.ancho; ++x, s += 3, d += 4) {
      std::memcpy(d, s, 3);
      d[3] = cuarto;
    }
  }
}

// Expands a palette bitmap into destino and leaves this one as it was. A refused call returns
// before Crea, so destino is then untouched too.
void TDibIG::Paleta_a_24(TDibIG& destino) const {
  if (Esta_Vacio() || Retorna_Bits_Pixel() > 8 || &destino == this) return;
  const int32_t ancho = Retorna_Ancho();
  if (!destino.Crea(ancho, Retorna_Alto(), 24)) return;
  const int32_t filas = Filas_De(*this);
  for (int32_t y = 0; y < filas; ++y) {
    uint8_t* d = Fila_De(destino, y, 3 * static_cast<int64_t>(ancho));
    if (!d) break;
    for (int32_t x = 0; x < ancho; ++x, d += 3) {
      uint32_t i = Indice_Tabla(*this, x, y);
      // An index past the end of the table becomes black instead of reading beyond it.
      uint32_t e = i < tabla_.size() ? tabla_[i] : 0;
      // An entry holds blue in its low byte: 0x00112233 is written as 33, 22, 11, the order of a
      // 24-bit pixel.
      d[0] = static_cast<uint8_t>(e);
      d[1] = static_cast<uint8_t>(e >> 8);
      d[2] = static_cast<uint8_t>(e >> 16);
    }
  }
}

// Changes the depth in place by choosing one of the conversions above. A pair that is not listed,
// such as 8 to 32 or 24 to 8, leaves the bitmap unchanged without any signal, so callers that need
// the depth must check it afterwards.
void TDibIG::Convierte_Bits(int bits) {
  const int actual = Retorna_Bits_Pixel();
  if (Esta_Vacio() || bits == actual) return;
  if (actual == 1 || actual == 2 || actual == 4 || actual == 8) {
    if (bits != 24 && bits != 16) return;
    // The pixels cannot be widened over themselves while the palette and indices are still being
    // read, so the result is built apart and swapped in.
    TDibIG temporal;
    Paleta_a_24(temporal);
    // When the expansion produced nothing, the palette bitmap is kept.
    if (temporal.Esta_Vacio()) return;
    Intercambia(temporal);
    // After the swap temporal holds the old palette bitmap; it is dropped before the 16-bit step
    // takes its own copy of the bits.
    temporal.Libera();
    if (bits == 16) Convierte_24_a_16(-1);
  } else if (actual == 16 && bits == 24) {
    // The layout is mapped to 555 or -1 because Convierte_16_a_24 takes every value but -1 as 555;
    // passing 565 itself would misread the pixels.
    Convierte_16_a_24(Formato_16() == 555 ? 555 : -1);
  } else if (actual == 24 && bits == 16) {
    Convierte_24_a_16(-1);
  } else if (actual == 24 && bits == 32) {
    Convierte_24_a_32(0);
  } else if (actual == 32 && bits == 16) {
    Convierte_32_a_16(-1);
  } else if (actual == 32 && bits == 24) {
    Convierte_32_a_24();
  }
}

// Writes a grey version into destino in one of three forms: 32 bits stay 32, 16 bits with a mask
// stay 16 with the mask, and the rest becomes 8 bits with a grey palette.
void TDibIG::Convierte_Gris(TDibIG& destino) const {
  if (Esta_Vacio() || &destino == this) return;
  const int32_t ancho = Retorna_Ancho(), filas = Filas_De(*this);
  const int bits = Retorna_Bits_Pixel();
  if (bits == 32) {
    if (!destino.Crea(ancho, Retorna_Alto(), 32)) return;
    const int64_t linea = Bytes_Linea(ancho, 32);
    for (int32_t y = 0; y < filas; ++y) {
      const uint8_t* s = Direccion(y * linea, linea);
      uint8_t* d = Fila_De(destino, y, linea);
      if (!s || !d) break;
      for (int32_t x = 0; x < ancho; ++x, s += 4, d += 4) {
        const uint8_t g = static_cast<uint8_t>(TColorIG(s[2], s[1], s[0]).Nivel_Gris());
        d[0] = d[1] = d[2] = g;
        // The fourth byte is carried over as it is; only the colour turns grey.
        d[3] = s[3];
      }
    }
  } else if (bits == 16 && Retorna_Mascara()) {
    if (!destino.Crea(ancho, Retorna_Alto(), 16)) return;
    for (int32_t y = 0; y < filas; ++y)
      for (int32_t x = 0; x < ancho; ++x) {
        const int g = Retorna_Color(x, y).Nivel_Gris();
        destino.Pon_Indice_Pixel(x, y, Color_a_565(TColorIG(g, g, g)));
      }
    destino.Crea_Mascara();
    // The smaller of the two mask sizes bounds the copy, so neither mask is overrun.
    const int64_t n = std::min(destino.Retorna_Tamanyo_Mascara(), Retorna_Tamanyo_Mascara());
    if (destino.Retorna_Mascara() && n > 0) std::memcpy(destino.Retorna_Mascara(), Retorna_Mascara(), static_cast<size_t>(n));
  } else {
    if (!destino.Crea(ancho, Retorna_Alto(), 8)) return;
    // Grey levels are written below as palette indices, so the picture depends on this palette
    // being in place.
    destino.Paleta_Gris();
    for (int32_t y = 0; y < filas; ++y)
      for (int32_t x = 0; x < ancho; ++x) destino.Pon_Indice_Pixel(x, y, static_cast<uint32_t>(Retorna_Color(x, y).Nivel_Gris()));
  }
}

void TDibIG::Copia_Convertida(int bits, TDibIG& destino) const {
  if (&destino == this) return;
  const int actual = Retorna_Bits_Pixel();
  // Goes straight from the table to 24 bits and saves copying the whole bitmap first; a 1-bit
  // source takes the general way below.
  if (bits == 24 && (actual == 2 || actual == 4 || actual == 8)) {
    Paleta_a_24(destino);
    return;
  }
  destino.Copia(*this);
  // If Convierte_Bits does not handle the pair, destino remains a plain copy at the source's
  // depth.
  destino.Convierte_Bits(bits);
}

// ---------------------------------------------------------------- zone copies

int TDibIG::Copia_Zona_Escalada(const TRectIG& destino, const TRectIG& origen, const TDibIG& fuente) {
  // A null monitor means no progress reports and no way to cancel.
  return Copia_Escalada(destino, origen, fuente, nullptr);
}

// Takes for each destination pixel the one source pixel at the scaled position, without blending.
// The destination rectangle may stick out and is clipped, whereas the source rectangle must fit.
// Returns 0 when refused or cancelled, and 1 otherwise, even if clipping left nothing to draw.
int TDibIG::Copia_Escalada(const TRectIG& destino, const TRectIG& origen, const TDibIG& fuente,
                           TMonitorProc* progreso) {
  if (Esta_Vacio() || fuente.Esta_Vacio() || &fuente == this) return 0;
  // The whole source rectangle lies inside the source.
  if (origen.left < 0 || origen.left >= origen.right || origen.right > fuente.Retorna_Ancho() || origen.top < 0 ||
      origen.top >= origen.bottom || origen.bottom > Filas_De(fuente))
    return 0;
  const int64_t sw = static_cast<int64_t>(origen.right) - origen.left;
  const int64_t sh = static_cast<int64_t>(origen.bottom) - origen.top;
  const int64_t dw = static_cast<int64_t>(destino.right) - destino.left;
  // A rectangle with bottom above top is accepted by its size alone; rows still run downwards from
  // destino.top, so the picture is not flipped.
  const int64_t dh = std::llabs(static_cast<int64_t>(destino.bottom) - destino.top);
  if (dw <= 0 || dh <= 0) return 0;
  // Source pixels per destination pixel: 100 columns onto 200 give 0.5, so each is used twice;
  // onto 50 they give 2, so every second one is skipped.
  const double paso_x = static_cast<double>(sw) / static_cast<double>(dw);
  const double paso_y = static_cast<double>(sh) / static_cast<double>(dh);

  const int bits = Retorna_Bits_Pixel(), bits_fuente = fuente.Retorna_Bits_Pixel();
  if (numero_colores_ > 0 && fuente.numero_colores_ > 0) {
    // The least of the counts and table sizes keeps both tables in bounds; destination entries
    // beyond n keep their colours.
    const size_t n = std::min({static_cast<size_t>(numero_colores_), static_cast<size_t>(fuente.numero_colores_),
                               tabla_.size(), fuente.tabla_.size()});
    std::copy(fuente.tabla_.begin(), fuente.tabla_.begin() + static_cast<std::ptrdiff_t>(n), tabla_.begin());
    Sincroniza_Tabla();
  }
  // The mask must exist before the loop, which writes mask values only when mascara_ is set.
  if (bits_fuente == 16 && fuente.Retorna_Mascara() && bits == 16) Crea_Mascara();

  const int64_t fin_y = std::min<int64_t>(destino.top + dh, Alto_Abs());
  const int64_t fin_x = std::min<int64_t>(destino.left + dw, Retorna_Ancho());
  const int64_t linea = Retorna_Bytes_Linea(), linea_fuente = fuente.Retorna_Bytes_Linea();
  const int bpp = bits / 8;
  if (progreso) progreso->Inicia(static_cast<int32_t>(std::min<int64_t>(dh, INT32_MAX)));
  for (int64_t y = destino.top; y < fin_y; ++y) {
    const int64_t j = y - destino.top;
    if (progreso) {
      progreso->Pon_Hechos(static_cast<int32_t>(j));
      // Asked once per row; rows copied before the cancellation stay in the bitmap.
      if (progreso->Cancelado()) return 0;
    }
    // Rows above the bitmap are skipped only after they were reported, so progress still counts
    // the full height.
    if (y < 0) continue;
    // Computed afresh from j: with origen.top 10 and a step of 0.5, row j = 5 reads source row 12.
    const int sy = static_cast<int>(static_cast<double>(j) * paso_y + origen.top);
    double sx_real = origen.left;
    // sx_real advances in the loop header, so columns skipped left of the bitmap still count: from
    // destino.left -2 with step 0.5, column 0 reads one pixel past origen.left.
    for (int64_t x = destino.left; x < fin_x; ++x, sx_real += paso_x) {
      if (x < 0) continue;
      const int sx = static_cast<int>(sx_real);
      const int xi = static_cast<int>(x), yi = static_cast<int>(y);
      if (bits == bits_fuente && bits >= 8) {
        const uint8_t* s = fuente.Direccion(sy * linea_fuente + static_cast<int64_t>(sx) * bpp, bpp);
        uint8_t* d = Direccion(y * linea + x * bpp, bpp);
        if (s && d) std::memcpy(d, s, static_cast<size_t>(bpp));
        if (mascara_) {
          // A source without a mask is opaque.
          const int64_t id = y * linea / 2 + x;
          // The mask has one byte per 16-bit pixel, so a row of it is half as long as a row of
          // bits: with 8-byte rows, pixel (1, 2) is at 2 * 8 / 2 + 1 = 9.
          const int64_t is = sy * linea_fuente / 2 + sx;
          uint8_t valor = 0;
          if (fuente.mascara_ && is >= 0 && is < fuente.tamanyo_mascara_) valor = fuente.mascara_[static_cast<size_t>(is)];
          if (id >= 0 && id < tamanyo_mascara_) mascara_[static_cast<size_t>(id)] = valor;
        }
      } else if (bits == bits_fuente) {
        // Pixels under 8 bits share bytes, so they are moved as indices.
        Pon_Indice_Pixel(xi, yi, fuente.Retorna_Indice_Pixel(sx, sy));
      } else {
        Pon_Color_Pixel(xi, yi, fuente.Retorna_Color(sx, sy), -1);
      }
    }
  }
  return 1;
}

// Cuts rect out into a new bitmap. The rectangle has to lie wholly inside; it is refused, not
// clipped.
int TDibIG::Copia_Zona(TDibIG& destino, const TRectIG& rect) const {
  if (Esta_Vacio() || &destino == this) return 0;
  if (rect.left < 0 || rect.left >= rect.right || rect.right > Retorna_Ancho() || rect.top < 0 ||
      rect.top >= rect.bottom || rect.bottom > Alto_Abs())
    return 0;
  const int bits = Retorna_Bits_Pixel();
  const int32_t ancho = rect.right - rect.left;
  // Carries the sign of the source height over, so the row order is kept.
  const int32_t alto = (rect.bottom - rect.top) * (Retorna_Alto() < 0 ? -1 : 1);
  int32_t numero = 0;
  std::unique_ptr<uint32_t[]> paleta = Retorna_Paleta(numero);
  // A 16-bit source yields a 24-bit result; other depths are kept, and a palette is handed over
  // only up to 8 bits.
  if (!destino.Crea(ancho, alto, bits == 16 ? 24 : bits, numero, bits <= 8 ? paleta.get() : nullptr)) return 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) {
      if (bits > 8)
        destino.Pon_Color_Pixel(x - rect.left, y - rect.top, Retorna_Color(x, y), -1);
      else
        destino.Pon_Indice_Pixel(x - rect.left, y - rect.top, Retorna_Indice_Pixel(x, y));
    }
  return 1;
}

// Copies a block at its own size between bitmaps of equal depth. Both blocks must fit entirely;
// palettes and masks are left alone.
int TDibIG::Copia_Zona_Directa(const TRectIG& destino, const TPuntoIG& punto, const TDibIG& fuente) {
  if (Esta_Vacio() || fuente.Esta_Vacio() || &fuente == this) return 0;
  const int bits = Retorna_Bits_Pixel();
  if (bits != fuente.Retorna_Bits_Pixel()) return 0;
  const int64_t ancho = static_cast<int64_t>(destino.right) - destino.left;
  const int64_t alto = static_cast<int64_t>(destino.bottom) - destino.top;
  if (ancho <= 0 || alto <= 0 || destino.left < 0 || destino.top < 0 || destino.right > Retorna_Ancho() ||
      destino.bottom > Alto_Abs() || punto.x < 0 || punto.y < 0 || punto.x + ancho > fuente.Retorna_Ancho() ||
      punto.y + alto > Filas_De(fuente))
    return 0;
  // A block may begin in the middle of a byte at these depths, so whole rows cannot be copied at
  // once.
  if (bits < 8) {
    for (int64_t j = 0; j < alto; ++j)
      for (int64_t i = 0; i < ancho; ++i)
        Pon_Indice_Pixel(static_cast<int>(destino.left + i), static_cast<int>(destino.top + j),
                         fuente.Retorna_Indice_Pixel(static_cast<int>(punto.x + i), static_cast<int>(punto.y + j)));
    return 1;
  }
  const int bpp = bits / 8;
  const int64_t linea = Retorna_Bytes_Linea(), linea_fuente = fuente.Retorna_Bytes_Linea();
  for (int64_t j = 0; j < alto; ++j) {
    const uint8_t* s = fuente.Direccion((punto.y + j) * linea_fuente + punto.x * bpp, ancho * bpp);
    uint8_t* d = Direccion((destino.top + j) * linea + destino.left * bpp, ancho * bpp);
    if (s && d) std::memcpy(d, s, static_cast<size_t>(ancho * bpp));
  }
  return 1;
}

// Makes destino at the size of rect_destino, whose position is ignored, and lets it pull the
// scaled zone from this bitmap. If origen is then refused or the copy is cancelled, the result is
// 0 but destino has already been made again.
int TDibIG::Copia_Zona_Ajustada(const TRectIG& origen, const TRectIG& rect_destino, TDibIG& destino,
                                TMonitorProc* progreso) const {
  if (Esta_Vacio() || &destino == this) return 0;
  const int32_t ancho = rect_destino.right - rect_destino.left;
  const int32_t alto = rect_destino.bottom - rect_destino.top;
  if (ancho <= 0 || alto <= 0) return 0;
  int32_t numero = 0;
  std::unique_ptr<uint32_t[]> paleta = Retorna_Paleta(numero);
  const int bits = Retorna_Bits_Pixel();
  if (!destino.Crea(ancho, Retorna_Alto() < 0 ? -alto : alto, bits, numero, bits <= 8 ? paleta.get() : nullptr))
    return 0;
  return destino.Copia_Escalada(TRectIG(0, 0, ancho, alto), origen, *this, progreso);
}
