// Writes RMAP files for the tests from the format: header, palette, layer
// offsets, layer headers with their cell tables, cell records and the extra
// block. Cells are given as whole records; helpers make records of each
// type from pixels (zlib, byte-exchanged zlib, predictive samples, JPEG).
#pragma once
#include <cstdio>
#include <jpeglib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/comprimidos/Enlace_Zlib.h"
#include "base/utiles/TLectorBits.h"

namespace rmap {

using Bytes = std::vector<uint8_t>;

// Appends the value low byte first whatever the host's byte order, so 0x01020304 goes out as 04 03
// 02 01. The cast to unsigned keeps the shifts well defined for negative values: -1 becomes four
// FF bytes.
inline void I32(Bytes& b, int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
inline void I64(Bytes& b, int64_t v) {
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
}
inline void Pon_I32(Bytes& b, size_t en, int32_t v) {
  for (int i = 0; i < 4; ++i) b[en + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
// Overwrites eight bytes already in the buffer, which must reach at least en + 8. Escribe uses it
// to fill offset slots that it first wrote as zero.
inline void Pon_I64(Bytes& b, size_t en, int64_t v) {
  for (int i = 0; i < 8; ++i) b[en + i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
}

// The cell table is sized by columnas * filas, not by celdas, so celdas must not hold more records
// than that. Table entries beyond the records given stay zero.
struct Capa {
  int32_t ancho = 0, alto = 0, columnas = 0, filas = 0;
  // Row by row; an empty record shares the previous one's offset.
  std::vector<Bytes> celdas;
  // An absent layer still counts in the layer total, but its offset stays zero and no header,
  // table or cells are written.
  bool ausente = false;
};

struct Fichero {
  // Sets the header's length too: from 6 on there is one more 32-bit field after the version, from
  // 7 on two.
  int32_t version = 5;
  int32_t ancho = 0, alto = 0, bits = 16, ancho_celda = 128, alto_celda = 128;
  std::vector<uint32_t> paleta;
  std::vector<Capa> capas;
  bool con_extra = false;
  int32_t tipo_extra = 1;
  std::string extra;
};

// Offsets of the fields that the hostile tests change.
struct Posiciones {
  size_t version = 19, ancho = 0, alto = 0, bits = 0, ancho_celda = 0, alto_celda = 0, extra = 0, colores = 0,
         num_capas = 0;
  // capas holds the place of each layer's offset slot, absent layers included. cabeceras_capa and
  // tablas skip absent layers, so their indices can differ from those of capas. celdas runs
  // through all layers and lists just the records really written.
  std::vector<size_t> capas, cabeceras_capa, tablas, celdas;
};

// Works in one pass over a growing buffer: offsets not yet known are written as zero and patched
// once the block they point to is about to be appended.
inline Bytes Escribe(const Fichero& f, Posiciones* pos = nullptr) {
  Posiciones p;
  Bytes b(reinterpret_cast<const uint8_t*>("LurmaGPSRasterImage"),
          reinterpret_cast<const uint8_t*>("LurmaGPSRasterImage") + 19);
  I32(b, f.version);
  if (f.version >= 6) I32(b, 0);
  if (f.version >= 7) I32(b, 0);
  p.ancho = b.size();
  I32(b, f.ancho);
  p.alto = b.size();
  I32(b, f.alto);
  p.bits = b.size();
  I32(b, f.bits);
  I32(b, 0);
  p.ancho_celda = b.size();
  I32(b, f.ancho_celda);
  p.alto_celda = b.size();
  I32(b, f.alto_celda);
  p.extra = b.size();
  I64(b, 0);
  p.colores = b.size();
  I32(b, static_cast<int32_t>(f.paleta.size()));
  for (uint32_t e : f.paleta) I32(b, static_cast<int32_t>(e));
  p.num_capas = b.size();
  I32(b, static_cast<int32_t>(f.capas.size()));
  const size_t tabla_capas = b.size();
  for (size_t i = 0; i < f.capas.size(); ++i) {
    p.capas.push_back(b.size());
    I64(b, 0);
  }
  for (size_t i = 0; i < f.capas.size(); ++i) {
    const Capa& c = f.capas[i];
    if (c.ausente) continue;
    Pon_I64(b, tabla_capas + 8 * i, static_cast<int64_t>(b.size()));
    p.cabeceras_capa.push_back(b.size());
    I32(b, c.ancho);
    I32(b, c.alto);
    I32(b, c.columnas);
    I32(b, c.filas);
    const size_t tabla = b.size();
    p.tablas.push_back(tabla);
    for (int32_t k = 0; k < c.columnas * c.filas; ++k) I64(b, 0);
    // Starts again at zero for each layer, so empty records before the first real one get offset
    // 0. With A of 40 bytes at 500, then an empty record, then B, the table reads 500, 500, 540.
    int64_t anterior = 0;
    for (size_t k = 0; k < c.celdas.size(); ++k) {
      if (!c.celdas[k].empty()) {
        anterior = static_cast<int64_t>(b.size());
        p.celdas.push_back(b.size());
        b.insert(b.end(), c.celdas[k].begin(), c.celdas[k].end());
      }
      Pon_I64(b, tabla + 8 * k, anterior);
    }
  }
  if (f.con_extra) {
    Pon_I64(b, p.extra, static_cast<int64_t>(b.size()));
    I32(b, f.tipo_extra);
    I32(b, static_cast<int32_t>(f.extra.size()));
    b.insert(b.end(), f.extra.begin(), f.extra.end());
  }
  if (pos) *pos = p;
  return b;
}

// Rounds a row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, hence 3 words or 12
// bytes.
inline int32_t Bytes_Fila(int32_t ancho, int bits) { return ((ancho * bits + 31) / 32) * 4; }

// Type 2 or 4 from the DIB rows.
inline Bytes Celda_Zlib(int32_t tipo, int32_t w, int32_t h, Bytes filas) {
  if (tipo == 4) {
    // The exchange is its own inverse.
    const size_t n = filas.size();
    // Swaps odd positions of the first half with their mirror places; for 8 bytes, 1 with 6 and 3
    // with 4. Stopping at the middle keeps a pair from being swapped back.
    for (size_t i = 1; i < n / 2; i += 2) std::swap(filas[i], filas[n - 1 - i]);
  }
  // On input n is the room in z, with a margin because data that does not compress can grow;
  // afterwards it is the length used, to which z is cut.
  unsigned long n = filas.size() + filas.size() / 10 + 64;
  Bytes z(n);
  Zlib_Compress(z.data(), &n, filas.data(), filas.size());
  z.resize(n);
  Bytes b;
  I32(b, tipo);
  I32(b, w);
  I32(b, h);
  I32(b, static_cast<int32_t>(z.size()));
  b.insert(b.end(), z.begin(), z.end());
  return b;
}

// Same record layout as Celda_Zlib, but the payload must already be encoded as the type requires.
inline Bytes Celda_Bruta(int32_t tipo, int32_t w, int32_t h, const Bytes& datos) {
  Bytes b;
  I32(b, tipo);
  I32(b, w);
  I32(b, h);
  I32(b, static_cast<int32_t>(datos.size()));
  b.insert(b.end(), datos.begin(), datos.end());
  return b;
}

// The predictive stream of samples[y][x] (w x h): mode 1 (or 2, stored
// transposed), the segment count and predictor varying by row, each
// segment's width the least that holds its differences.
inline Bytes Flujo_Predictivo(const std::vector<std::vector<int16_t>>& muestras, int modo) {
  // The width comes from the first row, so there must be at least one row and all must be equally
  // long. Mode 2 also needs a square block, as the transposition uses w for both indices.
  const int32_t h = static_cast<int32_t>(muestras.size()), w = static_cast<int32_t>(muestras[0].size());
  std::vector<std::vector<int16_t>> s = muestras;
  if (modo == 2)
    for (int32_t i = 0; i < w; ++i)
      for (int32_t j = 0; j < w; ++j) s[i][j] = muestras[j][i];
  TEscritorBits e;
  e.Escribe_Bits(static_cast<uint32_t>(modo), 2);
  if (modo == 0) return e.Bytes();
  e.Escribe_Bits(16, 5);
  for (int32_t y = 0; y < h; ++y) {
    const int codigo = y % 4;
    // Rows take 1, 2, 4 and 8 segments in turn, and a width too small for that gives an empty
    // result. The width must also be a multiple of the segment count for the segments to cover the
    // row.
    if ((w >> codigo) < 1) return {};
    e.Escribe_Bits(static_cast<uint32_t>(codigo), 3);
    e.Escribe_Bits(static_cast<uint16_t>(s[y][0]), 16);
    const int32_t segs = 1 << codigo, L = w / segs;
    for (int32_t k = 0; k < segs; ++k) {
      const int pred = (y + k) % 4;
      std::vector<int32_t> d;
      // Sample 0 has already gone out raw, so the first segment starts at 1.
      for (int32_t x = std::max(k * L, 1); x <= k * L + L - 1; ++x) {
        const int32_t izq = s[y][x - 1], arriba = y > 0 ? s[y - 1][x] : 0;
        // Predictor 1 extends the slope of the two samples to the left; at x = 1 there is just
        // one, so it falls back to the left sample.
        int32_t p = pred == 0 ? izq
                    : pred == 1 ? (x == 1 ? izq : izq + (izq - s[y][x - 2]))
                    : pred == 2 ? ((arriba + izq) >> 1)
                                : arriba;
        d.push_back(s[y][x] - p);
      }
      // Bits 0 (all zero), 2 to 15, or 16 (raw samples).
      int nb = 0;
      for (int32_t v : d) {
        if (v == 0) continue;
        // Starting from the width so far means it can only grow. A difference of 5 needs 4 bits,
        // since 3 bits in two's complement reach only 3.
        int n = std::max(nb, 2);
        while (n < 16 && (v < -(1 << (n - 1)) || v >= (1 << (n - 1)))) ++n;
        nb = n;
      }
      // The 4-bit code is the width less one, and 0 is kept for a segment with no differences to
      // store. That is why widths start at 2: 4 bits give code 3, and 16 give 15.
      const int b = nb == 0 ? 0 : nb - 1;
      e.Escribe_Bits(static_cast<uint32_t>(pred), 3);
      e.Escribe_Bits(static_cast<uint32_t>(b), 4);
      int32_t i = 0;
      for (int32_t x = std::max(k * L, 1); x <= k * L + L - 1; ++x, ++i) {
        // Differences of 16-bit samples can need 17 bits, so at code 15 the samples themselves are
        // written and nothing is lost.
        const int32_t v = b == 15 ? s[y][x] : d[static_cast<size_t>(i)];
        if (b) e.Escribe_Bits(static_cast<uint32_t>(v), b + 1);
      }
    }
  }
  return e.Bytes();
}

// A baseline JPEG of RGB rows (top-down), quality 95.
inline Bytes JPEG(int32_t w, int32_t h, const Bytes& rgb) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* salida = nullptr;
  unsigned long n = 0;
  // With a null pointer the library allocates the output buffer, and it remains the caller's to
  // free after the compressor is destroyed.
  jpeg_mem_dest(&c, &salida, &n);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that must be set first; they also reset the
  // quality, so that comes after.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // Rows are packed at w * 3 bytes without padding, unlike the DIB rows of Celda_Zlib.
    JSAMPROW fila = const_cast<uint8_t*>(&rgb[static_cast<size_t>(c.next_scanline) * w * 3]);
    jpeg_write_scanlines(&c, &fila, 1);
  }
  jpeg_finish_compress(&c);
  Bytes b(salida, salida + n);
  jpeg_destroy_compress(&c);
  free(salida);
  return b;
}

// This record has no width or height fields; the size follows the type directly.
inline Bytes Celda_JPEG(const Bytes& jpeg) {
  Bytes b;
  I32(b, 7);
  I32(b, static_cast<int32_t>(jpeg.size()));
  b.insert(b.end(), jpeg.begin(), jpeg.end());
  return b;
}

inline bool Guarda(const std::string& ruta, const Bytes& b) {
  std::FILE* f = std::fopen(ruta.c_str(), "wb");
  if (!f) return false;
  const bool ok = b.empty() || std::fwrite(b.data(), 1, b.size(), f) == b.size();
  // The file is closed even after a short write, and a failed close counts as failure because
  // buffered bytes may be written only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace rmap
