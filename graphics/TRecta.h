// A straight line y = a x + b, and the linear map between two rectangles
// built from two of them (one per axis).
#pragma once

#include "graphics/values/TRectIG.h"

class TRecta {
 public:
  double a = 0, b = 0;

  TRecta() = default;
  // The line through (x1, y1) and (x2, y2); a = b = 0 when
  // |(x1 - x2) (y1 - y2)| < 1e-5.
  TRecta(double x1, double x2, double y1, double y2) { Calcula(x1, x2, y1, y2); }
  void Calcula(double x1, double x2, double y1, double y2);
  double Evalua(double x) const { return a * x + b; }

  // The pair of lines that takes the source rectangle onto the target: the
  // first on x (left to left, right to right), the second on y.
  struct TMapa;
  static TMapa Mapa_Rects(const TRectIG& origen, const TRectIG& destino);
};

struct TRecta::TMapa {
  TRecta x, y;
  // Field by field, each result truncated toward zero.
  TRectIG Aplica(const TRectIG& r) const;
  TPuntoIG Aplica(const TPuntoIG& p) const;
};
