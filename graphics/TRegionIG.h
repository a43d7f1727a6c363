// Clip regions of the device layer: a holder of one region of the drawing
// services, made from rectangles, point sets or quadrilaterals, and
// combined like the platform's regions.
#pragma once
#include "graphics/values/TRectIG.h"
#include "graphics/values/vector2D.h"
#include "platform/windows/draw.h"

class TRegionIG {
 public:
  // The empty rectangle (0, 0, 0, 0).
  TRegionIG();
  explicit TRegionIG(const TRectIG& r);
  // The box of the points, which are first limited to -8000 .. 8000 in
  // place; fewer than two points give the empty rectangle at the first.
  TRegionIG(TPuntoIG* puntos, int n);
  // The rectangle of a quadrilateral: 0 its box, 1 its box in reals
  // (bounds plus 0.5, truncated), 2 the rectangle of its aspect and area.
  TRegionIG(const vector2D esquinas[4], int modo);
  ~TRegionIG();
  TRegionIG(const TRegionIG&) = delete;
  TRegionIG& operator=(const TRegionIG&) = delete;

  // destino = a op b (plat::kRgn* modes); the kind of the result.
  static int Combina(TRegionIG& destino, const TRegionIG& a, const TRegionIG& b, int modo);
  // destino takes the source's region; the source gets a new empty one.
  static void Toma(TRegionIG& destino, TRegionIG& fuente);

  const plat::Region* Retorna_Region() const { return Region; }
  // The bounding box and the kind.
  int Caja(TRectIG& caja) const;

 private:
  plat::Region* Region = nullptr;
};
