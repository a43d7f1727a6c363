/*
 * Turns the stored bytes of one cell into bitmap pixels by one of three independent routes. The
 * zlib and predictive routes fill a bitmap the caller has already created, so its size decides how
 * much is decoded; the JPEG route creates its own after checking the image's size against the
 * caller's limits. A false answer can come after some pixels were written, so the bitmap is usable
 * only after true.
 */
#include "maps/raster/motor/Decodifica_Celda_RMAP.h"

#include <csetjmp>
#include <cstdio>
// jpeglib needs FILE declared first.
#include <jpeglib.h>
#include <cstring>
#include <vector>

#include "base/comprimidos/Enlace_Zlib.h"
#include "base/utiles/TLectorBits.h"
#include "graphics/TDibIG.h"

bool Decodifica_Celda_Zlib(const uint8_t* datos, size_t n, TDibIG& dib, bool intercambiado) {
  if (dib.Esta_Vacio() || !dib.Retorna_Bits()) return false;
  const int64_t tamanyo = dib.Retorna_Tamanyo_Bits();
  if (tamanyo <= 0 || tamanyo > UINT32_MAX || n > UINT32_MAX) return false;
  uint32_t producido = static_cast<uint32_t>(tamanyo);
  if (!Descomprime_Buffer(nullptr, datos, static_cast<uint32_t>(n), dib.Retorna_Bits(), producido)) return false;
  if (intercambiado) {
    uint8_t* b = dib.Retorna_Bits();
    // With 8 bytes, i takes 1 and 3, exchanging bytes 1 with 6 and 3 with 4; the other bytes stay
    // in place.
    for (uint32_t i = 1; i < producido / 2; i += 2) std::swap(b[i], b[producido - 1 - i]);
  }
  return true;
}

namespace {

// base must stay the first member: libjpeg hands back a pointer to it, which Salta_Error_JPEG
// casts to the whole struct.
struct TErrorJPEG {
  jpeg_error_mgr base;
  std::jmp_buf salto;
};

// libjpeg requires that error_exit does not return, so control jumps back to the setjmp in
// Lee_JPEG.
[[noreturn]] void Salta_Error_JPEG(j_common_ptr info) {
  std::longjmp(reinterpret_cast<TErrorJPEG*>(info->err)->salto, 1);
}

void Calla_JPEG(j_common_ptr, int) {}

// Everything that longjmp may skip lives outside this frame.
bool Lee_JPEG(jpeg_decompress_struct& info, TErrorJPEG& error, const uint8_t* datos, size_t n, int32_t max_ancho,
              int32_t max_alto, bool arriba_abajo, TDibIG& dib, std::vector<uint8_t>& fila) {
  // Set before the first libjpeg call in this function, so that an error in any of them lands here
  // and becomes a false answer.
  if (setjmp(error.salto)) return false;
  jpeg_mem_src(&info, datos, static_cast<unsigned long>(n));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  // Checked from the header alone, before any memory is taken for the pixels.
  if (info.image_width < 1 || info.image_height < 1 || info.image_width > static_cast<JDIMENSION>(max_ancho) ||
      info.image_height > static_cast<JDIMENSION>(max_alto))
    return false;
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  const int32_t w = static_cast<int32_t>(info.output_width), h = static_cast<int32_t>(info.output_height);
  if (info.output_components != 3 || !dib.Crea(w, arriba_abajo ? -h : h, 24) || !dib.Retorna_Bits()) return false;
  fila.resize(static_cast<size_t>(w) * 3);
  const int32_t paso = dib.Retorna_Bytes_Linea();
  while (info.output_scanline < info.output_height) {
    const int32_t y = static_cast<int32_t>(info.output_scanline);
    JSAMPROW p = fila.data();
    if (jpeg_read_scanlines(&info, &p, 1) != 1) return false;
    // A bottom-up bitmap stores the top row last: with h 10, scanline 0 goes to row 9.
    const int32_t memoria = arriba_abajo ? y : h - 1 - y;
    uint8_t* d = dib.Retorna_Bits() + static_cast<int64_t>(memoria) * paso;
    for (int32_t x = 0; x < w; ++x) {
      // libjpeg delivers red, green, blue; the bitmap takes them in reverse order.
      d[3 * x] = fila[3 * x + 2];
      d[3 * x + 1] = fila[3 * x + 1];
      d[3 * x + 2] = fila[3 * x];
    }
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

bool Decodifica_Celda_JPEG(const uint8_t* datos, size_t n, int32_t max_ancho, int32_t max_alto, bool arriba_abajo,
                           TDibIG& dib) {
  if (!datos || n < 4 || max_ancho < 1 || max_alto < 1) return false;
  jpeg_decompress_struct info;
  TErrorJPEG error;
  info.err = jpeg_std_error(&error.base);
  error.base.error_exit = Salta_Error_JPEG;
  error.base.emit_message = Calla_JPEG;
  jpeg_create_decompress(&info);
  std::vector<uint8_t> fila;
  const bool ok = Lee_JPEG(info, error, datos, n, max_ancho, max_alto, arriba_abajo, dib, fila);
  // Runs after success and failure alike, as Lee_JPEG may leave by a jump and frees nothing
  // itself.
  jpeg_destroy_decompress(&info);
  if (!ok) dib.Libera();
  return ok;
}

// Rebuilds each sample from a prediction plus a signed difference, using neighbours already
// decoded, so rows and columns must be handled in ascending order.
bool Decodifica_Celda_Predictiva(const uint8_t* datos, size_t n, TDibIG& dib) {
  if (dib.Esta_Vacio() || !dib.Retorna_Bits() || dib.Retorna_Bits_Pixel() != 16) return false;
  const int32_t w = dib.Retorna_Ancho();
  const int32_t h = dib.Retorna_Alto() < 0 ? -dib.Retorna_Alto() : dib.Retorna_Alto();
  if (w < 1 || h < 1) return false;
  const int64_t paso = dib.Retorna_Bytes_Linea();
  uint8_t* bits = dib.Retorna_Bits();
  // Mode 0 returns with these zeros as its whole result.
  std::memset(bits, 0, static_cast<size_t>(paso * h));
  auto celda = [&](int32_t x, int32_t y) -> uint8_t* { return bits + y * paso + 2 * static_cast<int64_t>(x); };
  auto lee = [&](int32_t x, int32_t y) -> int32_t {
    int16_t v;
    std::memcpy(&v, celda(x, y), 2);
    return v;
  };
  auto pon = [&](int32_t x, int32_t y, int32_t v) {
    // Sums wrap to 16 bits: 32767 + 1 is stored as -32768.
    const int16_t s = static_cast<int16_t>(static_cast<uint16_t>(v));
    std::memcpy(celda(x, y), &s, 2);
  };

  TLectorBits lector(datos, n);
  const uint32_t modo = lector.Lee_Bits(2, false);
  if (modo == 0) return true;
  // Mode 2 ends by exchanging rows and columns in place, which needs a square.
  if (modo == 2 && w != h) return false;
  const int ancho_inicio = lector.Lee_Bits(5, false);
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t codigo = lector.Lee_Bits(3, false);
    const int anchura = y == 0 ? 16 : ancho_inicio;
    int32_t primero = anchura > 0 ? lector.Lee_Bits(anchura, true) : 0;
    // A start value of full 16 bits is absolute; a narrower one is a difference from the sample
    // above.
    if (anchura < 16 && y > 0) primero += lee(0, y - 1);
    pon(0, y, primero);
    if (codigo >= 4) return false;
    // Code 3 gives 8 segments, so a width of 256 is split into runs of 32, each with its own
    // predictor and bit width.
    const int32_t segmentos = 1 << codigo;
    const int32_t largo = w / segmentos;
    for (int32_t k = 0; k < segmentos; ++k) {
      const uint32_t predictor = lector.Lee_Bits(3, false);
      const uint32_t b = lector.Lee_Bits(4, false);
      // A width of 1 cannot occur: 0 means no difference bits, 1 means 2 bits, and 15 means 16
      // bits, where the value is stored whole and the predictor is ignored.
      const int nbits = b == 0 ? 0 : static_cast<int>(b) + 1;
      if (predictor >= 4) return false;
      const int32_t fin = k * largo + largo - 1;
      // Column 0 was already set by the row's start value. Predictor 1 continues the slope: after
      // 7 and 10, a difference of 1 gives 14.
      for (int32_t x = std::max(k * largo, 1); x <= fin; ++x) {
        const int32_t d = nbits > 0 ? lector.Lee_Bits(nbits, true) : 0;
        const int32_t izq = lee(x - 1, y);
        // The row above of the first row is taken as zeros.
        const int32_t arriba = y > 0 ? lee(x, y - 1) : 0;
        int32_t v;
        if (nbits == 16)
          v = d;
        else if (predictor == 0)
          v = izq + d;
        else if (predictor == 1)
          v = x == 1 ? izq + d : izq + d + (izq - lee(x - 2, y));
        else if (predictor == 2)
          v = d + ((arriba + izq) >> 1);
        else
          v = arriba + d;
        pon(x, y, v);
      }
    }
  }
  if (modo == 2) {
    // j starts past the diagonal so that each pair is exchanged once; a second exchange would undo
    // the first.
    for (int32_t i = 0; i < w; ++i)
      for (int32_t j = i + 1; j < w; ++j) {
        const int32_t a = lee(j, i), b = lee(i, j);
        pon(j, i, b);
        pon(i, j, a);
      }
  }
  return true;
}
