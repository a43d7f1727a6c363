// Lines with pens wider than one pixel: bands, perpendicular-ended scanline
// lines with their rails, axis-parallel thick lines, polylines with round
// caps and joins, and tapered segments.
#include <algorithm>
#include <cstdlib>

#include "graphics/Aritmetica_Raster.h"
#include "graphics/TRasterizadorIG.h"

using namespace raster_detalle;

namespace {

int64_t Signo(int64_t v) { return v < 0 ? -1 : 1; }

// The first group of styles narrows the band by one style unit on each side, the second draws only
// the band's two edges.
bool Estilo_Estrecho(int estilo) { return estilo == 1236 || estilo == 1237; }
bool Estilo_Railes(int estilo) { return estilo == 1235 || estilo == 1238; }

// (n * t +- l / 2) / l with the sign of n: the quotient rounded half away
// from zero.
int64_t Cociente_Redondeado(int64_t n, int64_t t, int64_t l) {
  // With t = 1 and l = 2, n = 7 gives 4 and n = -7 gives -4. The product is formed in 128 bits
  // before the division brings it back down.
  const __int128 p = static_cast<__int128>(n) * t;
  const __int128 medio = l / 2;
  return static_cast<int64_t>((n < 0 ? p - medio : p + medio) / l);
}

}  // namespace

void TRasterizadorIG::Ancho_Y_Estilo(int ancho) {
  Pon_Ancho_Lapiz(ancho);
  Pon_Estilo_Lapiz(estilo_lapiz_);
}

// A quadrilateral along the segment, T1 across at the first end and T2 at
// the second, filled with the pen colour; no caps.
void TRasterizadorIG::Banda(int64_t x1, int64_t y1, int t1, int64_t x2, int64_t y2, int t2) {
  const int64_t dx = x2 - x1, dy = y2 - y1;
  const unsigned __int128 l2 = static_cast<unsigned __int128>(static_cast<__int128>(dx) * dx) +
                               static_cast<unsigned __int128>(static_cast<__int128>(dy) * dy);
  const int64_t l = Raiz_Redondeada_128(l2);
  if (l == 0) return;
  // The segment is turned by a right angle and scaled to the width: for (0, 0) to (10, 0) with
  // both widths 4, a is 0 and b is 4, giving corners at y = 2 and y = -2.
  const int64_t a1 = Cociente_Redondeado(dy, t1, l), b1 = Cociente_Redondeado(dx, t1, l);
  const int64_t a2 = Cociente_Redondeado(dy, t2, l), b2 = Cociente_Redondeado(dx, t2, l);
  const int64_t xs[4] = {x1 - (a1 >> 1), x1 + (a1 >> 1), x2 + (a2 >> 1), x2 - (a2 >> 1)};
  const int64_t ys[4] = {y1 + (b1 >> 1), y1 - (b1 >> 1), y2 - (b2 >> 1), y2 + (b2 >> 1)};
  Rellena_Poligono_64(xs, ys, 4, lapiz_565_);
}

void TRasterizadorIG::Linea_Ancha(const TPuntoIG& p1, const TPuntoIG& p2) {
  if (unidad_estilo_ >= 2) {
    const int t = 2 * semi_inf_;
    if (t < 2) {
      Linea_Fina(p1, p2, lapiz_565_);
    } else {
      Banda(p1.x, p1.y, t, p2.x, p2.y, t);
    }
    return;
  }

  tipo_brocha_ = BROCHA_SOLIDA;
  int v1 = -1, v2 = -1;
  int64_t x1, y1, x2, y2;
  const int recorte = Recorta(p1.x, p1.y, p2.x, p2.y, x1, y1, x2, y2, v1, v2, ancho_lapiz_);
  if (!recorte) return;
  // The two bits tell which ends get their slanted finish below, so they must be swapped together
  // with the coordinates.
  bool extremo1 = recorte & 1, extremo2 = recorte & 2;
  if (x1 == x2 && y1 == y2) return;
  // Axis-parallel lines become rectangles. Taking them out here also keeps amenor at 1 or more,
  // which the division for the error step relies on.
  if (y1 == y2) {
    Linea_Horizontal_Gruesa(A_Int32(x1), A_Int32(x2), A_Int32(y1));
    return;
  }
  if (x1 == x2) {
    Linea_Vertical_Gruesa(A_Int32(x1), A_Int32(y1), A_Int32(y2));
    return;
  }

  const int64_t h = semi_linea_, g = unidad_estilo_;
  const int64_t adx = std::abs(x2 - x1), ady = std::abs(y2 - y1);
  const bool empinada = adx < ady;
  // Along the major axis (y for steep lines, x for flat ones) with the
  // minor coordinate as "across".
  int64_t mayor1, menor1, mayor2, menor2;
  if (empinada) {
    if (y1 > y2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
      std::swap(extremo1, extremo2);
    }
    mayor1 = y1, menor1 = x1, mayor2 = y2, menor2 = x2;
  } else {
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
      std::swap(extremo1, extremo2);
    }
    mayor1 = x1, menor1 = y1, mayor2 = x2, menor2 = y2;
  }
  const int64_t dmayor = mayor2 - mayor1, amenor = std::abs(menor2 - menor1);
  // A 45-degree flat line counts one step less across.
  const int64_t cruce = (!empinada && adx == ady) ? amenor - 1 : amenor;
  // Works in quarters of a pixel. hw is half the width measured along the minor axis, and c is h
  // times the slope. With h = 5, dmayor = 40 and amenor = 30, t is 15 and r is 25; rounding the
  // quarters gives hw = 6 and c = 4.
  const int64_t t = 4 * h * cruce / dmayor;
  const int64_t r = Raiz_Redondeada(t * t + 16 * h * h);
  const int64_t hw = (r >> 2) + ((r >> 1) & 1);
  const int64_t c = (t >> 2) + ((t >> 1) & 1);
  const int64_t iw = Estilo_Estrecho(estilo_lapiz_) ? hw - g : hw;
  const int64_t sigma = Signo(menor2 - menor1);
  const int64_t hws = sigma * hw, gs = sigma * g;

  // A point given as (major, minor) in the rasteriser's (x, y).
  const auto punto = [empinada](int64_t mayor, int64_t menor) {
    return empinada ? TPuntoIG(A_Int32(menor), A_Int32(mayor)) : TPuntoIG(A_Int32(mayor), A_Int32(menor));
  };

  int64_t inicio = mayor1, fin = mayor2;
  if (c > 1 && hw != 0) {
    // Offsets of the end corners from the end of the centre line. With h = 5, c = 4, hw = 6, sigma
    // = 1 and no narrowing they are u = 3, v = 2 and w = 4, so at the first end p lies 3 further
    // along and 8 across, q 3 back and 4 across. The triangle they form with esquina is filled,
    // and the scanned body starts level with p.
    const int64_t u = h * c / hw, v = c * c / hws, w = h * h / hws;
    const int64_t estrecho = Estilo_Estrecho(estilo_lapiz_) ? gs : 0;
    if (extremo1) {
      const TPuntoIG p = punto(mayor1 + u, menor1 + v + hws - estrecho);
      const TPuntoIG q = punto(mayor1 - u, menor1 + w - estrecho);
      const TPuntoIG esquina = empinada ? TPuntoIG(q.x, A_Int32(mayor1 + u)) : TPuntoIG(A_Int32(mayor1 + u), q.y);
      Rellena_Bajo_Segmento(p, q, esquina);
      inicio = mayor1 + u;
    }
    if (extremo2) {
      const TPuntoIG p = punto(mayor2 - u, menor2 - v - hws + estrecho);
      const TPuntoIG q = punto(mayor2 + u, menor2 - w + estrecho);
      const TPuntoIG esquina = empinada ? TPuntoIG(q.x, A_Int32(mayor2 - u)) : TPuntoIG(A_Int32(mayor2 - u), q.y);
      Rellena_Bajo_Segmento(q, p, esquina);
      fin = mayor2 - u;
    }
  }

  // Major steps per minor step, in 1/256ths. For 40 by 30 it is 341, and the error runs 341, 85,
  // -171, so the centre first moves at the third position.
  const int64_t e = dmayor * 256 / amenor;
  int64_t error = e, centro = menor1;
  const int64_t limite = empinada ? alto_ : ancho_;
  const bool railes = Estilo_Railes(estilo_lapiz_);
  for (int64_t m = mayor1; m <= mayor2; ++m) {
    if (error <= 0) {
      centro += sigma;
      error += e;
    }
    // Positions outside the body or the raster are skipped here and not cut from the loop, because
    // centro and error must advance through them.
    if (m >= inicio && m <= fin && m >= 0 && m < limite) {
      const auto pinta = [&](int64_t desde, int64_t hasta) {  // inclusive
        if (empinada) {
          Tramo_Interno(desde, hasta + 1, m, lapiz_565_, true, 0);
        } else {
          Vertical_Interna(m, desde, hasta + 1, lapiz_565_, 0);
        }
      };
      if (railes) {
        pinta(centro - iw, centro - iw + g);
        pinta(centro + iw - g, centro + iw);
      } else {
        pinta(centro - iw, centro + iw);
      }
    }
    error -= 256;
  }
}

// Fills between the segment from a to b and a straight line through c: columns to c.y when the
// segment is flat, rows to c.x when it is steep. The other coordinate of c is not used. A segment
// with no extent on one axis draws nothing, which also keeps the divisors above zero.
void TRasterizadorIG::Rellena_Bajo_Segmento(const TPuntoIG& a, const TPuntoIG& b, const TPuntoIG& c) {
  int64_t ax = a.x, ay = a.y, bx = b.x, by = b.y;
  const int64_t adx = std::abs(bx - ax), ady = std::abs(by - ay);
  if (adx < 1 || ady < 1) return;
  if (adx >= ady) {
    if (ax > bx) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    const int64_t paso = Signo(by - ay), e = adx * 256 / ady;
    int64_t error = e, y = ay;
    for (int64_t x = ax; x <= bx; ++x) {
      if (error < 1) {
        y += paso;
        error += e;
      }
      Vertical_Interna(x, y, c.y, lapiz_565_, 0);
      error -= 256;
    }
  } else {
    if (ay > by) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    const int64_t paso = Signo(bx - ax), e = ady * 256 / adx;
    int64_t error = e, x = ax;
    for (int64_t y = ay; y <= by; ++y) {
      if (error < 1) {
        x += paso;
        error += e;
      }
      Tramo_Interno(x, c.x, y, lapiz_565_, true, 0);
      error -= 256;
    }
  }
}

void TRasterizadorIG::Linea_Horizontal_Gruesa(int x1, int x2, int y) {
  if (ancho_lapiz_ == 1) {
    Tramo(x1, x2, y, lapiz_565_, false, estilo_lapiz_);
    return;
  }
  const int64_t desde = std::max<int64_t>(int64_t{y} - semi_inf_, 0);
  const int64_t hasta = std::min<int64_t>(int64_t{y} + semi_sup_, int64_t{alto_} - 1);
  const int64_t a = std::max(x1, 0), b = std::min(x2, ancho_ - 1);
  for (int64_t fila = desde; fila <= hasta; ++fila) Tramo_Interno(a, b, fila, lapiz_565_, true, 0);
}

void TRasterizadorIG::Linea_Vertical_Gruesa(int x, int y1, int y2) {
  if (ancho_lapiz_ == 1) {
    Linea_Vertical(x, y1, y2, lapiz_565_, estilo_lapiz_);
    return;
  }
  const int64_t desde = std::max<int64_t>(std::min(y1, y2), 0);
  const int64_t hasta = std::min<int64_t>(std::max(y1, y2), int64_t{alto_} - 1);
  const int64_t a = std::max<int64_t>(int64_t{x} - semi_inf_, 0);
  const int64_t b = std::min<int64_t>(int64_t{x} + semi_sup_, int64_t{ancho_} - 1) + 1;
  for (int64_t fila = desde; fila <= hasta; ++fila) Tramo_Interno(a, b, fila, lapiz_565_, true, 0);
}

// ---- Polylines

void TRasterizadorIG::Polilinea(const TPuntoIG* puntos, int n, bool cerrada) {
  if (!puntos || n <= 0) return;
  // The brush takes on the pen colour so that the discs of caps and joins match the lines. Its old
  // state is saved first, since wide lines also set the brush type.
  const uint16_t brocha = brocha_565_;
  const TColorIG color_brocha = color_brocha_;
  const uint8_t tipo = tipo_brocha_;
  brocha_565_ = lapiz_565_;
  tipo_brocha_ = BROCHA_SOLIDA;

  const int radio = semi_inf_;
  // Only pens of 7 pixels or more get discs at open ends and inner joins; a lone point gets its
  // discs and no line.
  if (ancho_lapiz_ >= 7 && estilo_extremo_ == 2 && !cerrada) {
    Disco(puntos[0], radio);
    Disco(puntos[n - 1], radio);
  }
  for (int i = 1; i < n; ++i) {
    if (ancho_lapiz_ > 6 && estilo_union_ == 2 && i < n - 1) Disco(puntos[i], radio);
    Linea(puntos[i], puntos[i - 1]);
  }
  if (cerrada && n >= 3) {
    Linea(puntos[n - 1], puntos[0]);
    if (estilo_union_ == 2) Disco(puntos[0], radio);
  }

  brocha_565_ = brocha;
  color_brocha_ = color_brocha;
  tipo_brocha_ = tipo;
}

void TRasterizadorIG::Polilinea_Anchos(const TPuntoIG* puntos, const int* anchos, int n) {
  if (!puntos || !anchos || n <= 0) return;
  const uint16_t brocha = brocha_565_;
  const TColorIG color_brocha = color_brocha_;
  const uint8_t tipo = tipo_brocha_;
  brocha_565_ = lapiz_565_;
  tipo_brocha_ = BROCHA_SOLIDA;

  Ancho_Y_Estilo(anchos[0]);
  if (ancho_lapiz_ > 3) Disco(puntos[0], ancho_lapiz_ / 2);
  for (int i = 1; i < n; ++i) {
    // Segmento_Ancho leaves another width in the pen, so it is set again before each disc. On
    // return the brush is restored, but the pen keeps the width set last.
    Pon_Ancho_Lapiz(anchos[i]);
    if (ancho_lapiz_ > 3) Disco(puntos[i], ancho_lapiz_ / 2);
    Segmento_Ancho(puntos[i - 1], anchos[i - 1], puntos[i], anchos[i]);
  }

  brocha_565_ = brocha;
  color_brocha_ = color_brocha;
  tipo_brocha_ = tipo;
}

// ---- Tapered segment

void TRasterizadorIG::Segmento_Ancho(const TPuntoIG& p1, int ancho1, const TPuntoIG& p2, int ancho2) {
  ancho1 = std::clamp(ancho1, -ANCHO_MAXIMO, ANCHO_MAXIMO);
  ancho2 = std::clamp(ancho2, -ANCHO_MAXIMO, ANCHO_MAXIMO);
  // The pen is set to each width in turn to read the resulting semi_inf_; the unidad_estilo_
  // tested next is therefore that of the second width.
  Ancho_Y_Estilo(ancho1);
  const int t1 = 2 * semi_inf_;
  Ancho_Y_Estilo(ancho2);
  const int t2 = 2 * semi_inf_;
  if (unidad_estilo_ > 1) {
    tipo_brocha_ = BROCHA_SOLIDA;
    Banda(p1.x, p1.y, t1, p2.x, p2.y, t2);
    return;
  }
  // A taper needs at least 6 rows of height, widths 2 or more apart and one of at least 3; widths
  // 5 and 6 give a plain line of width 5.
  if (std::abs(int64_t{p2.y} - p1.y) < 6 || std::abs(ancho1 - ancho2) < 2 || std::max(ancho1, ancho2) < 3) {
    Pon_Ancho_Lapiz(std::min(ancho1, ancho2));
    Linea(p1, p2);
    return;
  }

  int w1 = ancho1, w2 = ancho2;
  int64_t x1, y1, x2, y2;
  if (!Recorta(p1.x, p1.y, p2.x, p2.y, x1, y1, x2, y2, w1, w2, 0)) return;
  w1 = std::clamp(w1, -ANCHO_MAXIMO, ANCHO_MAXIMO);
  w2 = std::clamp(w2, -ANCHO_MAXIMO, ANCHO_MAXIMO);
  Pon_Ancho_Lapiz(std::min(w1, w2));
  if (!(std::abs(y2 - y1) > 5 && std::abs(w1 - w2) > 1)) {
    // What is left inside the clip rectangle is too short or too even for
    // a taper: a plain line of the smaller width.
    Linea(TPuntoIG(A_Int32(x1), A_Int32(y1)), TPuntoIG(A_Int32(x2), A_Int32(y2)));
    return;
  }

  const bool eje_x = std::abs(y2 - y1) < std::abs(x2 - x1);
  // (major, minor) coordinates, ordered so that the major one grows.
  int64_t mayor1 = eje_x ? x1 : y1, menor1 = eje_x ? y1 : x1;
  int64_t mayor2 = eje_x ? x2 : y2, menor2 = eje_x ? y2 : x2;
  if (mayor1 > mayor2) {
    std::swap(mayor1, mayor2);
    std::swap(menor1, menor2);
    std::swap(w1, w2);
  }
  // The major axis is at least as long as the height tested above, so dmayor is 6 or more and can
  // be divided by.
  const int64_t dmayor = mayor2 - mayor1, amenor = std::abs(menor2 - menor1);
  const auto semiextension = [&](int64_t w) {
    // Half the width along the minor axis: for w = 12 and a slope of 3 in 4, cruz is 9, the root
    // 15 and the result 7.
    const int64_t cruz = w * amenor / dmayor;
    int64_t e = Raiz_Redondeada(w * w + cruz * cruz) >> 1;
    if (Estilo_Estrecho(estilo_lapiz_)) e -= Unidad_Estilo(static_cast<int>(w), estilo_lapiz_);
    return e;
  };
  const int64_t e1 = semiextension(w1), e2 = semiextension(w2);

  // One straight edge stepped with an 8-bit error.
  struct Borde {
    int64_t pos, fin, paso, error, dir;
    void Inicia(int64_t desde, int64_t hasta, int64_t mayor) {
      pos = desde;
      fin = hasta;
      const int64_t cambio = std::abs(hasta - desde);
      // For mayor = 20 and a change of 5, paso is 1024, so the edge moves once every 4 steps. An
      // edge with no change starts at fin, which keeps pos fixed whatever paso is.
      paso = cambio ? mayor * 256 / cambio : 10000;
      error = paso;
      dir = hasta > desde ? 1 : -1;
    }
    void Avanza() {
      // Moves at most one pixel per call. The caller takes 256 off error after drawing, so the
      // first position is drawn at the starting point.
      if (error < 1) {
        if (pos != fin) pos += dir;
        error += paso;
      }
    }
  } izquierdo, derecho;
  izquierdo.Inicia(menor1 - e1, menor2 - e2, dmayor);
  derecho.Inicia(menor1 + e1, menor2 + e2, dmayor);

  for (int64_t m = mayor1; m <= mayor2; ++m) {
    izquierdo.Avanza();
    derecho.Avanza();
    // The edges are sorted because they can cross, for instance when the narrowing makes a half
    // extension negative.
    const int64_t a = std::min(izquierdo.pos, derecho.pos), b = std::max(izquierdo.pos, derecho.pos);
    if (eje_x) {
      Vertical_Interna(m, a, b + 1, lapiz_565_, 0);
    } else {
      Tramo_Interno(a, b + 1, m, lapiz_565_, true, 0);
    }
    izquierdo.error -= 256;
    derecho.error -= 256;
  }
}
