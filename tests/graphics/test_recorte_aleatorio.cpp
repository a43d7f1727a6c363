// Random drawing with coordinates far outside the bitmap: nothing may be
// written outside the pixels of the image. The bitmap sits between guard
// rows inside a larger allocation (the address sanitizer watches the ends
// of the allocation; the guards and the row padding are checked here).
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "base/geometria/TMatriz3.h"
#include "graphics/TRasterizadorIG.h"

namespace {

// Not zero, so a stray write that clears a pixel is noticed as well as one that paints it.
constexpr uint16_t kGuarda = 0xA5A5;

// Source of all the random arguments. The seed is fixed by the test, so a failing run can be
// repeated. Both ends of Entre are included.
class Aleatorio {
 public:
  explicit Aleatorio(uint32_t semilla) : g_(semilla) {}
  int Entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(g_); }
  double Real(double a, double b) { return std::uniform_real_distribution<double>(a, b)(g_); }
  // A coordinate near the bitmap, far from it, or at the ends of the range.
  int Coordenada() {
    switch (Entre(0, 5)) {
      case 0:
      case 1:
        return Entre(-40, 80);
      case 2:
        return Entre(-100000, 100000);
      case 3:
        return Entre(-2000000000, 2000000000);
      case 4:
        // At the ends of the int range, adding a width or subtracting two coordinates no longer
        // fits in an int, so clipping has to cope before it computes sizes.
        return Entre(0, 1) ? INT_MAX - Entre(0, 3) : INT_MIN + Entre(0, 3);
      default:
        return Entre(-3000, 3000);
    }
  }
  TPuntoIG Punto() { return TPuntoIG(Coordenada(), Coordenada()); }
  // The corners aren't sorted, so empty and upside-down rectangles come out too.
  TRectIG Rect() { return TRectIG(Coordenada(), Coordenada(), Coordenada(), Coordenada()); }

 private:
  std::mt19937 g_;
};

// Owns the memory that r draws into. r holds a pointer into memoria_, so the vector must not
// change size after construction, and a copy of this object would still draw into the original's
// memory.
class Bitmap_Vigilado {
 public:
  // Rows are rounded up to an even number of pixels: width 37 gives a stride of 38, and 23 rows
  // plus 8 guard rows make 38 x 31 = 1178 entries. paso_ must stay declared before memoria_, whose
  // size depends on it.
  Bitmap_Vigilado(int ancho, int alto)
      : ancho_(ancho), alto_(alto), paso_(ancho + (ancho & 1)),
        memoria_(static_cast<size_t>(paso_) * (alto + 2 * kFilasGuarda), kGuarda) {
    for (int y = 0; y < alto; ++y)
      for (int x = 0; x < ancho; ++x) memoria_[Indice(x, y)] = 0;
    // The image starts after the upper guard rows, so a write just above or below it lands on
    // guards and not outside the allocation.
    r.Asocia_Bits(ancho, alto, TRasterizadorIG::FORMATO_565, memoria_.data() + kFilasGuarda * paso_);
  }

  // True when every guard pixel (rows around the image and the padding
  // column of odd widths) is intact.
  bool Guardas_Intactas() const {
    for (size_t i = 0; i < memoria_.size(); ++i) {
      // Signed, so the rows above the image come out negative. With width 37, entry 189 is row 189
      // / 38 - 4 = 0 and column 37, the padding column, and so must still hold the guard.
      const long fila = static_cast<long>(i / paso_) - kFilasGuarda;
      const long columna = static_cast<long>(i % paso_);
      const bool imagen = fila >= 0 && fila < alto_ && columna < ancho_;
      if (!imagen && memoria_[i] != kGuarda) return false;
    }
    return true;
  }

  TRasterizadorIG r;

 private:
  static constexpr int kFilasGuarda = 4;
  size_t Indice(int x, int y) const { return static_cast<size_t>(y + kFilasGuarda) * paso_ + x; }
  int ancho_, alto_, paso_;
  std::vector<uint16_t> memoria_;
};

// Twelve styles, negative and unusual numbers among them. The calls below index it with 0 to 11,
// so those limits must follow its length.
const int kEstilos[] = {0, 1, 2, 3, 4, 5, 1234, 1235, 1236, 1237, 1238, -3};

// Runs one group of calls chosen at random. The clip, the pen and the brush stay set from one call
// to the next, so a drawing operation also runs under whatever earlier ones left. No results are
// checked here; the caller looks at the guards.
void Operacion_Al_Azar(Aleatorio& a, Bitmap_Vigilado& b, TRasterizadorIG& fuente, const std::vector<uint8_t>& mascara) {
  TRasterizadorIG& r = b.r;
  const uint16_t color = static_cast<uint16_t>(a.Entre(1, 0xFFFF));
  switch (a.Entre(0, 17)) {
    case 0:
      r.Pon_Recorte(a.Entre(0, 1) ? a.Rect() : TRectIG(a.Entre(-5, 40), a.Entre(-5, 30), a.Entre(-5, 40), a.Entre(-5, 30)));
      break;
    case 1:
      r.Quita_Recorte();
      break;
    case 2:
      // Three times in four a plausible width, otherwise anything from negative to 100000. Large
      // widths push the outline of a line far from its end points.
      r.Pon_Ancho_Lapiz(a.Entre(0, 3) ? a.Entre(1, 24) : a.Entre(-3, 100000));
      r.Pon_Estilo_Lapiz(kEstilos[a.Entre(0, 11)]);
      r.Pon_Tipo_Brocha(a.Entre(0, 8));
      r.Pon_Origen_Brocha(a.Punto());
      r.Pon_Suavizado(a.Entre(0, 1));
      break;
    case 3:
    case 4:
      r.Linea(a.Punto(), a.Punto());
      break;
    case 5:
      r.Linea_Fina(a.Punto(), a.Punto(), color);
      break;
    case 6: {
      TPuntoIG p[8];
      // Starts at 0, so empty and degenerate polygons are tried as well.
      const int n = a.Entre(0, 8);
      for (int i = 0; i < n; ++i) p[i] = a.Punto();
      r.Rellena_Poligono(p, n, color);
      break;
    }
    case 7: {
      TPuntoIG p[6];
      const int n = a.Entre(1, 6);
      for (int i = 0; i < n; ++i) p[i] = a.Punto();
      r.Polilinea(p, n, a.Entre(0, 1));
      break;
    }
    case 8: {
      TPuntoIG p[5];
      int w[5];
      const int n = a.Entre(1, 5);
      for (int i = 0; i < n; ++i) {
        p[i] = a.Punto();
        // The widths vary from point to point, and about one in five may be zero, negative or
        // huge.
        w[i] = a.Entre(0, 4) ? a.Entre(1, 40) : a.Entre(-5, 200000);
      }
      r.Polilinea_Anchos(p, w, n);
      break;
    }
    case 9:
      r.Segmento_Ancho(a.Punto(), a.Entre(1, 30), a.Punto(), a.Entre(1, 30));
      break;
    case 10:
      r.Disco(a.Punto(), a.Entre(-2, 2500));
      r.Circulo(a.Punto(), a.Entre(-2, 2500));
      break;
    case 11:
      r.Rellena_Rect(a.Rect(), color);
      r.Mezcla_Rect(a.Rect(), a.Entre(-10, 300));
      break;
    case 12:
      r.Mezcla_Tramo(a.Punto(), a.Punto(), a.Entre(0, 256));
      r.Tramo(a.Coordenada(), a.Coordenada(), a.Coordenada(), color, a.Entre(0, 1), kEstilos[a.Entre(0, 11)]);
      r.Linea_Vertical(a.Coordenada(), a.Coordenada(), a.Coordenada(), color, kEstilos[a.Entre(0, 5)]);
      r.Pinta_Pixel(a.Punto(), color);
      break;
    case 13:
      r.Linea_Horizontal_Gruesa(a.Coordenada(), a.Coordenada(), a.Coordenada());
      r.Linea_Vertical_Gruesa(a.Coordenada(), a.Coordenada(), a.Coordenada());
      // These points stay within -50 to 90, unlike the full-range coordinates of the other calls.
      r.Rellena_Bajo_Segmento(TPuntoIG(a.Entre(-50, 90), a.Entre(-50, 90)),
                              TPuntoIG(a.Entre(-50, 90), a.Entre(-50, 90)),
                              TPuntoIG(a.Entre(-50, 90), a.Entre(-50, 90)));
      break;
    case 14:
      // The source rectangle may also be wild or reach past the 32 x 20 source, so reads must be
      // clipped as well as writes. The mask has one byte for each source pixel, or is null.
      r.Pinta_Dib_Rect(a.Rect(), a.Entre(0, 1) ? a.Rect() : TRectIG(0, 0, a.Entre(-3, 40), a.Entre(-3, 40)), fuente,
                       a.Entre(0, 1) ? mascara.data() : nullptr);
      break;
    case 15: {
      TMatriz3 m;
      m.Rotacion(a.Real(-4, 4));
      TMatriz3 e;
      // One time in four the scale may be enormous or negative.
      e.Escala(a.Entre(0, 3) ? a.Real(0.05, 8) : a.Real(-1e9, 1e9));
      TMatriz3 t;
      t.Traslacion(vector2D(a.Coordenada() / (a.Entre(0, 1) ? 1.0 : 1e5), a.Coordenada() / 1e5));
      TMatriz3 total = t * e * m;
      if (a.Entre(0, 3) == 0) {
        // Values in the bottom row make the divisor change from pixel to pixel, so it can pass
        // through zero inside the rectangle.
        total[2][0] = a.Real(-0.01, 0.01);
        total[2][1] = a.Real(-0.02, 0.02);
      }
      r.Pinta_Dib_Transformado(a.Rect(), TRectIG(a.Entre(-5, 20), a.Entre(-5, 20), a.Entre(-5, 40), a.Entre(-5, 40)),
                               fuente, total, a.Entre(0, 1) ? mascara.data() : nullptr);
      break;
    }
    case 16: {
      double m[9];
      // About a third of the entries may be as large as 1e15, beyond what an int can hold once
      // turned into a coordinate.
      for (double& v : m) v = a.Entre(0, 2) ? a.Real(-3, 3) : a.Real(-1e15, 1e15);
      if (a.Entre(0, 1)) m[6] = 0;
      r.Pinta_Dib_Matriz(a.Rect(), a.Rect(), fuente, m, a.Entre(0, 1) ? mascara.data() : nullptr);
      break;
    }
    default: {
      TPuntoIG q1, q2;
      int v1 = a.Entre(-1, 50), v2 = a.Entre(-1, 50);
      r.Recorta_Linea(a.Punto(), a.Punto(), q1, q2, v1, v2, a.Entre(0, 30));
      break;
    }
  }
}

}  // namespace

TEST(RecorteAleatorio, NadaSeEscribeFueraDelBitmap) {
  // Odd and even widths, and a source with a power-of-two stride for the
  // smoothed blits.
  const struct {
    int ancho, alto;
  } tamanyos[] = {{37, 23}, {32, 17}, {1, 1}};
  std::vector<uint16_t> bits_fuente(32 * 20);
  // The product is shifted and cut to 16 bits, which gives a varied pattern that is the same on
  // each run.
  for (size_t i = 0; i < bits_fuente.size(); ++i) bits_fuente[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
  std::vector<uint8_t> mascara(32 * 20);
  // 37 is odd, so the bytes go through all 256 values before repeating, from 0 to 255.
  for (size_t i = 0; i < mascara.size(); ++i) mascara[i] = static_cast<uint8_t>(i * 37);
  TRasterizadorIG fuente;
  fuente.Asocia_Bits(32, 20, TRasterizadorIG::FORMATO_565, bits_fuente.data());

  uint32_t semilla = 12345;
  for (const auto& t : tamanyos) {
    // One bitmap lives through the 20000 operations of its size, so the pen and clip settings pile
    // up. Repeating a failure at operation i needs the same seed and all the operations before it.
    Bitmap_Vigilado b(t.ancho, t.alto);
    Aleatorio a(semilla++);
    for (int i = 0; i < 20000; ++i) {
      Operacion_Al_Azar(a, b, fuente, mascara);
      // Checked after each operation, so the message names the one that wrote outside. ASSERT
      // stops there, since a damaged guard would make the later checks fail too.
      ASSERT_TRUE(b.Guardas_Intactas()) << "size " << t.ancho << "x" << t.alto << ", operation " << i;
    }
  }
}
