/*
 * Fits a straight line through two points and pairs two of them, one per axis, to scale and shift
 * rectangles and points.
 */
#include "graphics/TRecta.h"

#include <cmath>

namespace {
int32_t Trunca(double v) { return static_cast<int32_t>(v); }
}  // namespace

void TRecta::Calcula(double x1, double x2, double y1, double y2) {
  a = 0;
  b = 0;
  // A source or target of zero width gives a = b = 0, so that axis maps to 0. Otherwise 0..10 onto
  // 100..300 gives a = 20, b = 100.
  if (std::fabs((x1 - x2) * (y1 - y2)) < 1e-5) return;
  a = (y1 - y2) / (x1 - x2);
  b = y1 - a * x1;
}

TRecta::TMapa TRecta::Mapa_Rects(const TRectIG& origen, const TRectIG& destino) {
  TMapa m;
  m.x.Calcula(origen.left, origen.right, destino.left, destino.right);
  m.y.Calcula(origen.top, origen.bottom, destino.top, destino.bottom);
  return m;
}

TRectIG TRecta::TMapa::Aplica(const TRectIG& r) const {
  return TRectIG(Trunca(x.Evalua(r.left)), Trunca(y.Evalua(r.top)), Trunca(x.Evalua(r.right)),
                 Trunca(y.Evalua(r.bottom)));
}

TPuntoIG TRecta::TMapa::Aplica(const TPuntoIG& p) const {
  return TPuntoIG(Trunca(x.Evalua(p.x)), Trunca(y.Evalua(p.y)));
}
