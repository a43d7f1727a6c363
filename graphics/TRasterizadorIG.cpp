#include "graphics/TRasterizadorIG.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "graphics/Aritmetica_Raster.h"

using namespace raster_detalle;

namespace {

// 8 x 8 hatch patterns by brush kind; a pixel is painted where its bit is 0.
const uint8_t kTramas[8][8] = {
    {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},  // 0 hollow
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // 1 solid
    {0xfe, 0x7f, 0xbf, 0xdf, 0xef, 0xf7, 0xfb, 0xfd},  // 2 diagonal
    {0xfe, 0xfd, 0xfb, 0xf7, 0xef, 0xdf, 0xbf, 0x7f},  // 3 opposite diagonal
    {0xfe, 0x7d, 0xbb, 0xd7, 0xef, 0xd7, 0xbb, 0x7d},  // 4 diagonal cross
    {0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},  // 5 horizontal lines
    {0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe},  // 6 vertical lines
    {0x00, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe},  // 7 cross
};

// Pixels written two or four at a time (the pixel memory is 16-bit).
typedef uint32_t __attribute__((may_alias)) Par_Pixeles;
typedef uint64_t __attribute__((may_alias, aligned(4))) Cuatro_Pixeles;

// Dash patterns of pen styles 0 to 5 (bit 0 first).
const uint8_t kGuiones[6] = {0xFF, 0xEE, 0xAA, 0x3A, 0xEA, 0x00};

// Integer square root by Newton's iteration from (2 v) | 1, stopping when
// the guess no longer decreases.
template <class T>
T Raiz_Entera(T cuadruple_v, T v) {
  if (v == 0) return 0;
  T g = (v * 2) | 1;
  for (;;) {
    const T siguiente = (g + cuadruple_v / g) / 2;
    if (siguiente >= g) return g;
    g = siguiente;
  }
}

uint16_t Mezcla_Pixel(uint16_t d, uint16_t c, int a) {
  const int b = 256 - a;
  const int r = ((((c >> 11) & 31) * a) >> 8) + ((((d >> 11) & 31) * b) >> 8);
  const int g = ((((c >> 5) & 63) * a) >> 8) + ((((d >> 5) & 63) * b) >> 8);
  const int z = (((c & 31) * a) >> 8) + (((d & 31) * b) >> 8);
  return static_cast<uint16_t>(r << 11 | g << 5 | z);
}

}  // namespace

int64_t Raiz_Redondeada(int64_t v) {
  if (v <= 0) return 0;
  int64_t s;
  if (v < (int64_t{1} << 61)) {
    const uint64_t u = static_cast<uint64_t>(v);
    s = static_cast<int64_t>(Raiz_Entera<uint64_t>(u * 4, u));
  } else {
    const unsigned __int128 u = static_cast<unsigned __int128>(v);
    s = static_cast<int64_t>(Raiz_Entera<unsigned __int128>(u * 4, u));
  }
  return (s + 1) / 2;
}

int64_t raster_detalle::Raiz_Redondeada_128(unsigned __int128 v) {
  if (v < (static_cast<unsigned __int128>(1) << 61)) return Raiz_Redondeada(static_cast<int64_t>(v));
  const unsigned __int128 s = Raiz_Entera<unsigned __int128>(v * 4, v);
  return static_cast<int64_t>((s + 1) / 2);
}

int Unidad_Estilo(int ancho, int estilo) {
  if (estilo == 1237 || estilo == 1238) return ancho < 3 ? 1 : ancho * 3 / 7;
  return ancho < 16 ? 1 : ancho / 8;
}

// ---- State

void TRasterizadorIG::Inicia() {
  Libera_Buffer();
  lapiz_565_ = 0;
  color_lapiz_ = TColorIG();
  ancho_lapiz_ = 1;
  semi_inf_ = semi_sup_ = unidad_estilo_ = semi_linea_ = 0;
  estilo_lapiz_ = 0;
  mascara_ciclo_ = 7;
  patron_ = kGuiones[0];
  contador_ = 0;
  brocha_565_ = 0xFFFF;
  color_brocha_ = TColorIG(0xFFFFFFu);
  tipo_brocha_ = BROCHA_SOLIDA;
  estilo_extremo_ = estilo_union_ = 2;
  texto_565_ = 0;
  fondo_565_ = 0xFFFF;
  modo_fondo_ = 0;
  origen_brocha_ = TPuntoIG(0, 0);
  suavizado_ = false;
}

void TRasterizadorIG::Asocia_Bits(int ancho, int alto, int formato, uint16_t* bits) {
  // Without memory there is nothing to draw on.
  if (!bits || ancho < 0 || alto < 0) ancho = alto = 0;
  ancho_ = ancho;
  alto_ = alto;
  recorte_ = TRectIG(0, 0, ancho, alto);
  paso_ = ancho + (ancho & 1);
  formato_ = formato;
  bits_ = bits;
}

void TRasterizadorIG::Libera_Buffer() {
  std::vector<int32_t>().swap(buffer_);
  std::vector<int64_t>().swap(poligono_x_);
  std::vector<int64_t>().swap(poligono_y_);
}

int32_t* TRasterizadorIG::Reserva_Buffer(int n) {
  if (n < 0) n = 0;
  if (buffer_.size() < static_cast<size_t>(n)) buffer_.resize(static_cast<size_t>(n) + 10);
  return buffer_.data();
}

void TRasterizadorIG::Pon_Color_Lapiz(TColorIG color) {
  if (color.Valor() != color_lapiz_.Valor()) {
    color_lapiz_ = color;
    lapiz_565_ = A_565(color);
  }
}

void TRasterizadorIG::Pon_Ancho_Lapiz(int ancho) {
  ancho = std::clamp(ancho, -ANCHO_MAXIMO, ANCHO_MAXIMO);
  if (ancho == ancho_lapiz_) return;
  ancho_lapiz_ = ancho;
  semi_inf_ = ancho / 2;
  semi_sup_ = (ancho - 1) / 2;
  semi_linea_ = ancho / 2;
}

int TRasterizadorIG::Pon_Estilo_Lapiz(int estilo) {
  estilo_lapiz_ = estilo;
  if (estilo < 0) {
    unidad_estilo_ = Unidad_Estilo(ancho_lapiz_, estilo);
    return unidad_estilo_;
  }
  // The half widths of the pen's own width first, so that a special style
  // set before does not leave its narrowed halves behind.
  semi_inf_ = ancho_lapiz_ / 2;
  semi_sup_ = (ancho_lapiz_ - 1) / 2;
  semi_linea_ = ancho_lapiz_ / 2;
  if (estilo <= 5) {
    patron_ = kGuiones[estilo];
    mascara_ciclo_ = 7;
    contador_ = 0;
    unidad_estilo_ = 0;
    return 0;
  }
  unidad_estilo_ = Unidad_Estilo(ancho_lapiz_, estilo);
  const int h = ancho_lapiz_ / 2;
  if (estilo == 1235 || estilo == 1238) {
    semi_inf_ = semi_sup_ = h;
  } else if (estilo == 1236 || estilo == 1237) {
    semi_inf_ = semi_sup_ = h - unidad_estilo_;
  }
  return unidad_estilo_;
}

void TRasterizadorIG::Pon_Color_Brocha(TColorIG color) {
  color_brocha_ = color;
  brocha_565_ = A_565(color);
}

void TRasterizadorIG::Pon_Color_Texto(TColorIG color) { texto_565_ = A_565(color); }
void TRasterizadorIG::Pon_Color_Fondo(TColorIG color) { fondo_565_ = A_565(color); }

void TRasterizadorIG::Pon_Recorte(const TRectIG& r) {
  recorte_.left = std::clamp(r.left, 0, ancho_);
  recorte_.top = std::clamp(r.top, 0, alto_);
  recorte_.right = std::clamp(r.right, recorte_.left, ancho_);
  recorte_.bottom = std::clamp(r.bottom, recorte_.top, alto_);
}

void TRasterizadorIG::Quita_Recorte() { recorte_ = TRectIG(0, 0, ancho_, alto_); }

// ---- Pixels and spans

void TRasterizadorIG::Borra(uint16_t color) {
  if (!bits_) return;
  const size_t n = static_cast<size_t>(paso_) * static_cast<size_t>(alto_);
  if ((color & 0xFF) == (color >> 8)) {
    std::memset(bits_, color & 0xFF, n * sizeof(uint16_t));
  } else {
    std::fill_n(bits_, n, color);
  }
}

void TRasterizadorIG::Pinta_Pixel(const TPuntoIG& p, uint16_t color) {
  if (p.x >= recorte_.left && p.x < recorte_.right && p.y >= recorte_.top && p.y < recorte_.bottom)
    bits_[static_cast<size_t>(p.y) * paso_ + p.x] = color;
}

bool TRasterizadorIG::Pinta_Trama(int64_t x, int64_t y) const {
  const int fila = static_cast<int>(std::abs((origen_brocha_.y - y) % 8));
  const int bit = static_cast<int>(std::abs((origen_brocha_.x - x) % 8));
  const int tipo = tipo_brocha_ < 8 ? int{tipo_brocha_} : int{BROCHA_SOLIDA};
  return ((kTramas[tipo][fila] >> bit) & 1) == 0;
}

void TRasterizadorIG::Tramo_Solido(int x1, int x2, int y, uint16_t color) {
  uint16_t* p = bits_ + static_cast<size_t>(y) * paso_ + x1;
  int n = x2 - x1 + 1;
  // One pixel up to a 4-byte boundary, then pairs as 32-bit words.
  if (reinterpret_cast<uintptr_t>(p) & 2) {
    *p++ = color;
    --n;
  }
  const uint32_t par = static_cast<uint32_t>(color) | static_cast<uint32_t>(color) << 16;
  // Two pairs at a time where the machine has 64-bit words.
  const uint64_t cuatro = static_cast<uint64_t>(par) | static_cast<uint64_t>(par) << 32;
  Cuatro_Pixeles* q = reinterpret_cast<Cuatro_Pixeles*>(p);
  const int cuartetos = n / 4;
  for (int i = 0; i < cuartetos; ++i) q[i] = cuatro;
  p += 4 * cuartetos;
  n -= 4 * cuartetos;
  if (n >= 2) {
    *reinterpret_cast<Par_Pixeles*>(p) = par;
    p += 2;
    n -= 2;
  }
  if (n > 0) *p = color;
}

void TRasterizadorIG::Tramo(int x1, int x2, int y, uint16_t color, bool modo_brocha, int estilo) {
  Tramo_Interno(x1, x2, y, color, modo_brocha, estilo);
}

void TRasterizadorIG::Tramo_Interno(int64_t x1, int64_t x2, int64_t y, uint16_t color, bool modo_brocha,
                                    int estilo) {
  bool solido, trama = false;
  if (modo_brocha) {
    if (tipo_brocha_ == BROCHA_HUECA) return;
    solido = tipo_brocha_ == BROCHA_SOLIDA || tipo_brocha_ > 7;
    trama = !solido;
  } else {
    if (estilo == 5) return;
    solido = estilo == 0;
  }
  if (y < recorte_.top || y >= recorte_.bottom) return;
  int64_t a, b;
  if (x1 <= x2) {
    a = x1;
    b = x2 - 1;
  } else {
    a = x2 + 1;
    b = x1;
  }
  a = std::max<int64_t>(a, recorte_.left);
  b = std::min<int64_t>(b, int64_t{recorte_.right} - 1);
  if (a > b) return;
  const int fila = static_cast<int>(y);
  if (solido) {
    Tramo_Solido(static_cast<int>(a), static_cast<int>(b), fila, color);
    return;
  }
  uint16_t* linea = bits_ + static_cast<size_t>(fila) * paso_;
  for (int64_t x = a; x <= b; ++x) {
    if (trama ? Pinta_Trama(x, y) : Bit_Guion()) linea[x] = color;
  }
}

void TRasterizadorIG::Linea_Vertical(int x, int y1, int y2, uint16_t color, int estilo) {
  Vertical_Interna(x, y1, y2, color, estilo);
}

void TRasterizadorIG::Vertical_Interna(int64_t x, int64_t y1, int64_t y2, uint16_t color, int estilo) {
  if (estilo == 5) return;
  // The column is cut to the clip rectangle too: callers that pass one
  // outside draw nothing.
  if (x < recorte_.left || x >= recorte_.right) return;
  int64_t a, b;
  if (y1 <= y2) {
    a = y1;
    b = y2 - 1;
  } else {
    a = y2 + 1;
    b = y1;
  }
  a = std::max<int64_t>(a, recorte_.top);
  b = std::min<int64_t>(b, int64_t{recorte_.bottom} - 1);
  if (a > b) return;
  uint16_t* p = bits_ + static_cast<size_t>(a) * paso_ + x;
  if (estilo == 0) {
    for (int64_t y = a; y <= b; ++y, p += paso_) *p = color;
  } else {
    for (int64_t y = a; y <= b; ++y, p += paso_)
      if (Bit_Guion()) *p = color;
  }
}

// ---- Line clipping

namespace {

struct Caja {
  int64_t left, top, right, bottom;
  bool Dentro(int64_t x, int64_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Moves q onto the box along the line towards p; the value at q follows.
void Mueve_Hacia(int64_t& qx, int64_t& qy, int64_t px, int64_t py, const Caja& c, int& vq, int vp) {
  const int64_t qy_antes = qy;
  if (qx != px) {
    const double m = static_cast<double>(qy - py) / static_cast<double>(qx - px);
    const double k = static_cast<double>(py) - static_cast<double>(px) * m;
    bool movido = false;
    if (qx > c.right - 1) {
      qx = c.right - 1;
      movido = true;
    } else if (qx < c.left) {
      qx = c.left;
      movido = true;
    }
    if (movido) qy = Entero_Saturado(static_cast<double>(qx) * m + k);
    movido = false;
    if (qy > c.bottom - 1) {
      qy = c.bottom - 1;
      movido = true;
    } else if (qy < c.top) {
      qy = c.top;
      movido = true;
    }
    if (movido && m != 0) qx = Entero_Saturado((static_cast<double>(qy) - k) / m);
  } else {
    qy = std::clamp(qy, c.top, c.bottom - 1);
  }
  if (vp > 0 && py != qy_antes) {
    vq = static_cast<int>(Entero_Saturado(vp + static_cast<double>(qy - py) * (vq - vp) /
                                                  static_cast<double>(qy_antes - py)));
  }
}

}  // namespace

int TRasterizadorIG::Recorta(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t& qx1, int64_t& qy1,
                             int64_t& qx2, int64_t& qy2, int& valor1, int& valor2, int64_t margen) const {
  const Caja c{recorte_.left - margen, recorte_.top - margen, recorte_.right + margen, recorte_.bottom + margen};
  qx1 = x1;
  qy1 = y1;
  qx2 = x2;
  qy2 = y2;
  const bool fuera1 = !c.Dentro(x1, y1), fuera2 = !c.Dentro(x2, y2);
  if (!fuera1 && !fuera2) return 7;
  if (fuera1 && fuera2 &&
      ((x1 < c.left && x2 < c.left) || (y1 < c.top && y2 < c.top) || (x1 >= c.right && x2 >= c.right) ||
       (y1 >= c.bottom && y2 >= c.bottom)))
    return 0;
  if (fuera2) Mueve_Hacia(qx2, qy2, qx1, qy1, c, valor2, valor1);
  if (fuera1) Mueve_Hacia(qx1, qy1, qx2, qy2, c, valor1, valor2);
  if (fuera1 && fuera2 && (!c.Dentro(qx1, qy1) || !c.Dentro(qx2, qy2))) return 0;
  if (!fuera1) return 5;
  if (!fuera2) return 6;
  return 4;
}

int TRasterizadorIG::Recorta_Linea(const TPuntoIG& p1, const TPuntoIG& p2, TPuntoIG& q1, TPuntoIG& q2, int& valor1,
                                   int& valor2, int margen) const {
  int64_t x1, y1, x2, y2;
  const int r = Recorta(p1.x, p1.y, p2.x, p2.y, x1, y1, x2, y2, valor1, valor2, margen);
  q1 = TPuntoIG(A_Int32(x1), A_Int32(y1));
  q2 = TPuntoIG(A_Int32(x2), A_Int32(y2));
  return r;
}

// ---- One-pixel line

void TRasterizadorIG::Linea(const TPuntoIG& p1, const TPuntoIG& p2) {
  if (ancho_lapiz_ == 1) {
    Linea_Fina(p1, p2, lapiz_565_);
  } else {
    Linea_Ancha(p1, p2);
  }
}

void TRasterizadorIG::Linea_Fina(const TPuntoIG& p1, const TPuntoIG& p2, uint16_t color) {
  // The null pen paints no line, whatever its direction.
  if (estilo_lapiz_ == 5) return;
  int v1 = -1, v2 = -1;
  int64_t x1, y1, x2, y2;
  if (!Recorta(p1.x, p1.y, p2.x, p2.y, x1, y1, x2, y2, v1, v2, 0)) return;
  if (x1 == x2 && y1 == y2) {
    Pinta_Pixel(TPuntoIG(A_Int32(x1), A_Int32(y1)), color);
    return;
  }
  if (x1 == x2) {
    Vertical_Interna(x1, y1, y2, color, 0);
    return;
  }
  if (y1 == y2) {
    Tramo_Interno(x1, x2, y1, color, false, estilo_lapiz_);
    return;
  }
  // The pixels are those of the line walked from its end with the smaller
  // major coordinate, so that both directions light the same path; of its
  // two ends the start is painted and the end is not.
  const int64_t adx = std::abs(x2 - x1), ady = std::abs(y2 - y1);
  const bool horizontal = adx >= ady;
  const bool al_reves = horizontal ? x1 > x2 : y1 > y2;
  if (al_reves) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // Major and minor axes; the walk runs m = m1 .. m2 with the minor
  // coordinate stepping by the DDA.
  const int64_t m1 = horizontal ? x1 : y1, m2 = horizontal ? x2 : y2;
  const int64_t n1 = horizontal ? y1 : x1, n2 = horizontal ? y2 : x2;
  const int64_t paso_n = n2 > n1 ? 1 : -1;
  const int64_t e = (horizontal ? adx : ady) * 256 / (horizontal ? ady : adx);
  const auto pinta = [&](int64_t m, int64_t n) {
    if (!Bit_Guion()) return;
    if (horizontal)
      Pinta_Pixel(TPuntoIG(A_Int32(m), A_Int32(n)), color);
    else
      Pinta_Pixel(TPuntoIG(A_Int32(n), A_Int32(m)), color);
  };
  int64_t error = e, n = n1;
  for (int64_t m = m1; m < m2; ++m) {
    if (error <= 0) {
      n += paso_n;
      error += e;
    }
    if (m != m1 || !al_reves) pinta(m, n);
    error -= 256;
  }
  // Walked backwards, the far end is the start: painted where it is.
  if (al_reves) pinta(m2, n2);
}

// ---- Polygons

int TRasterizadorIG::Rellena_Poligono(const TPuntoIG* puntos, int n, uint16_t color) {
  if (n <= 0 || !puntos) return 0;
  // The corners widened to 64 bits, in buffers kept between polygons.
  poligono_x_.resize(static_cast<size_t>(n));
  poligono_y_.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    poligono_x_[i] = puntos[i].x;
    poligono_y_[i] = puntos[i].y;
  }
  return Rellena_Poligono_64(poligono_x_.data(), poligono_y_.data(), n, color);
}

int TRasterizadorIG::Rellena_Poligono_64(const int64_t* xs, const int64_t* ys, int n, uint16_t color) {
  if (n <= 0) return 0;
  int64_t ymin = ys[0], ymax = ys[0];
  for (int i = 1; i < n; ++i) {
    ymin = std::min(ymin, ys[i]);
    ymax = std::max(ymax, ys[i]);
  }
  ymin = std::max<int64_t>(ymin, 0);
  ymax = std::min<int64_t>(ymax, int64_t{alto_} - 1);
  int32_t* cruces = Reserva_Buffer(n);
  lados_.clear();
  for (int i = 0; i < n; ++i) {
    const int j = i == 0 ? n - 1 : i - 1;
    if (ys[j] == ys[i]) continue;
    if (ys[j] < ys[i])
      lados_.push_back({xs[j], ys[j], xs[i], ys[i]});
    else
      lados_.push_back({xs[i], ys[i], xs[j], ys[j]});
  }
  std::sort(lados_.begin(), lados_.end(), [](const TLadoPoligono& a, const TLadoPoligono& b) { return a.ya < b.ya; });
  // A side crosses row y when ya <= y < yb; the last row also takes the
  // sides that end on it (ya < y <= yb). Rows only grow: a side once
  // passed is done.
  // Only the rows inside the clip rectangle are walked; which row is the
  // last still follows the bitmap, so that a clip does not change the
  // pixels inside it.
  const int64_t desde = std::max<int64_t>(ymin, recorte_.top);
  const int64_t hasta = std::min<int64_t>(ymax, int64_t{recorte_.bottom} - 1);
  activos_.clear();
  size_t siguiente = 0;
  for (int64_t y = desde; y <= hasta; ++y) {
    const bool ultima = y == ymax;
    while (siguiente < lados_.size() && lados_[siguiente].ya <= y) activos_.push_back(siguiente++);
    size_t quedan = 0;
    for (const size_t a : activos_)
      if (ultima ? lados_[a].yb >= y : lados_[a].yb > y) activos_[quedan++] = a;
    activos_.resize(quedan);
    int k = 0;
    for (const size_t a : activos_) {
      const int64_t xa = lados_[a].xa, ya = lados_[a].ya;
      // x = xa + ((2 dx (y - ya) + dy) / dy >> 1): the crossing rounded.
      const int64_t dx = lados_[a].xb - xa, dy = lados_[a].yb - ya;
      int64_t q;
      if (dx > -(int64_t{1} << 30) && dx < (int64_t{1} << 30) && dy < (int64_t{1} << 31)) {
        q = (2 * dx * (y - ya) + dy) / dy;
      } else {
        const __int128 num = static_cast<__int128>(2) * dx * (y - ya) + dy;
        q = static_cast<int64_t>(num / dy);
      }
      const int64_t x = xa + (q >> 1);
      // Crossings beyond the bitmap fill the same pixels as at its border.
      cruces[k++] = static_cast<int32_t>(std::clamp<int64_t>(x, -1, ancho_));
    }
    // Insertion sort, then even-odd pairs; an unpaired last crossing is
    // left alone.
    for (int a = 1; a < k; ++a) {
      const int32_t v = cruces[a];
      int b = a - 1;
      while (b >= 0 && cruces[b] > v) {
        cruces[b + 1] = cruces[b];
        --b;
      }
      cruces[b + 1] = v;
    }
    for (int a = 0; a + 1 < k; a += 2) Tramo_Interno(cruces[a], cruces[a + 1], y, color, true, 0);
  }
  return 1;
}

// ---- Rectangles and blends

namespace {

// Rows and columns of a rectangle cut to the clip rectangle. A rectangle
// starting at or beyond the clip's right or bottom edge is empty.
bool Filas_Columnas(const TRectIG& r, const TRectIG& c, int& x0, int& x1, int& y0, int& y1) {
  if (r.left >= c.right || r.top >= c.bottom) return false;
  y0 = std::min(std::max(r.top, c.top), c.bottom - 1);
  y1 = std::min(std::max(r.bottom, c.top), c.bottom);
  x0 = std::min(std::max(r.left, c.left), c.right - 1);
  x1 = std::min(std::max(r.right, c.left), c.right);
  return true;
}

}  // namespace

void TRasterizadorIG::Rellena_Rect(const TRectIG& r, uint16_t color) {
  int x0, x1, y0, y1;
  if (!Filas_Columnas(r, recorte_, x0, x1, y0, y1)) return;
  for (int y = y0; y < y1; ++y) Tramo_Interno(x0, x1, y, color, true, 0);
}

void TRasterizadorIG::Mezcla_Interna(int64_t x1, int64_t x2, int64_t y, uint16_t color, int opacidad) {
  // Cut to the clip rectangle like every other writer.
  if (y < recorte_.top || y >= recorte_.bottom) return;
  x1 = std::max<int64_t>(x1, recorte_.left);
  x2 = std::min<int64_t>(x2, recorte_.right);
  opacidad = std::clamp(opacidad, 0, 256);
  uint16_t* p = bits_ + static_cast<size_t>(y) * paso_;
  for (int64_t x = x1; x < x2; ++x) p[x] = Mezcla_Pixel(p[x], color, opacidad);
}

void TRasterizadorIG::Mezcla_Rect(const TRectIG& r, int opacidad) {
  int x0, x1, y0, y1;
  if (!Filas_Columnas(r, recorte_, x0, x1, y0, y1)) return;
  for (int y = y0; y < y1; ++y) Mezcla_Interna(x0, x1, y, brocha_565_, opacidad);
}

void TRasterizadorIG::Mezcla_Tramo(const TPuntoIG& p1, const TPuntoIG& p2, int opacidad) {
  Mezcla_Interna(p1.x, p2.x, p1.y, lapiz_565_, opacidad);
}

// ---- Discs and circles

void TRasterizadorIG::Disco(const TPuntoIG& centro, int radio) {
  const int64_t cx = centro.x, cy = centro.y, r = radio;
  if (cx < -r || cy < -r || cx > ancho_ + r || cy > alto_ + r) return;
  int64_t x = 0, y = r, d = 1 - r, de = 3, dse = 5 - 2 * r;
  bool marca = true;
  while (x <= y) {
    if (marca) {
      Tramo_Interno(cx - x, cx + x, cy + y, brocha_565_, true, 0);
      Tramo_Interno(cx - x, cx + x, cy - y, brocha_565_, true, 0);
      marca = false;
    }
    if (x != y) {
      if (x != 0) {
        Tramo_Interno(cx - y, cx + y, cy - x, brocha_565_, true, 0);
        Tramo_Interno(cx - y, cx + y, cy + x, brocha_565_, true, 0);
      } else {
        Tramo_Interno(cx - y, cx + y, cy, brocha_565_, true, 0);
      }
    }
    if (d < 0) {
      d += de;
      dse += 2;
    } else {
      d += dse;
      dse += 4;
      --y;
      marca = true;
    }
    ++x;
    de += 2;
  }
}

void TRasterizadorIG::Circulo(const TPuntoIG& centro, int radio) {
  const int64_t cx = centro.x, cy = centro.y, r = radio;
  if (cx < -r || cy < -r || cx > ancho_ + r || cy > alto_ + r) return;
  const auto punto = [this](int64_t px, int64_t py) {
    if (px >= recorte_.left && px < recorte_.right && py >= recorte_.top && py < recorte_.bottom)
      bits_[static_cast<size_t>(py) * paso_ + static_cast<size_t>(px)] = lapiz_565_;
  };
  int64_t x = 0, y = r;
  const int64_t r2 = r * r;
  while (x <= y) {
    if (Bit_Guion()) {
      punto(cx + x, cy + y);
      punto(cx - x, cy + y);
      punto(cx + x, cy - y);
      punto(cx - x, cy - y);
      punto(cx + y, cy + x);
      punto(cx - y, cy + x);
      punto(cx + y, cy - x);
      punto(cx - y, cy - x);
    }
    ++x;
    const int64_t x2 = x * x;
    if (std::abs(y * y + x2 - r2) > std::abs((y - 1) * (y - 1) + x2 - r2)) --y;
  }
}
