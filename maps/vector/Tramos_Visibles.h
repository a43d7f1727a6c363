// Splits a mapped polyline into the runs that show in a view, so that a
// line mostly outside the view costs only its visible stretches and points
// closer than 10 pixels to their predecessor are not drawn while the line
// stays inside.
//
// A point is inside when it mapped and 0 < x < width, 0 < y < height. A
// point outside after a point outside still counts as inside when the
// segment between them crosses the whole view (from left of it to right of
// it, or from above to below). A run starts with the point before its first
// inside point, goes on while the point or the one before it is inside, and
// ends before the second of two outside points in a row; so each run keeps
// one outside point at an end where it leaves or enters the view.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "graphics/values/TRectIG.h"

// The shortest step (|dx| + |dy|, pixels) between two points kept inside the view.
constexpr int32_t kPasoMinimoTramo = 10;

// Runs the splitter over p[0..n) with the mapping flags f (non-zero: the
// point mapped). Each run is compacted in place to p[0..m), f[0..m) and
// handed to pinta(m) before the next is collected; runs of one point are
// not handed. Answers the number of runs handed.
template <class Pinta>
int Divide_Tramos(TPuntoIG* p, uint8_t* f, int n, int ancho, int alto, Pinta&& pinta) {
  auto dentro = [&](int i) { return f[i] && p[i].x > 0 && p[i].x < ancho && p[i].y > 0 && p[i].y < alto; };
  auto cruza = [&](const TPuntoIG& a, const TPuntoIG& b) {
    return (a.x < 0 && b.x > ancho) || (b.x < 0 && a.x > ancho) || (a.y < 0 && b.y > alto) || (b.y < 0 && a.y > alto);
  };
  int tramos = 0, m = 0;
  bool anterior_dentro = false;
  TPuntoIG anterior;
  uint8_t flag_anterior = 0;
  auto termina = [&]() {
    if (m >= 2) {
      pinta(m);
      ++tramos;
    }
    m = 0;
  };
  for (int i = 0; i < n; ++i) {
    const TPuntoIG actual = p[i];
    const uint8_t flag_actual = f[i];
    bool actual_dentro = dentro(i);
    if (!actual_dentro && !anterior_dentro && i > 0 && flag_actual && flag_anterior && cruza(anterior, actual))
      actual_dentro = true;
    if (actual_dentro || anterior_dentro) {
      if (m == 0 && i > 0) {
        // The run opens with the point before its first inside point.
        p[0] = anterior;
        f[0] = flag_anterior;
        m = 1;
      }
      const bool salta = actual_dentro && anterior_dentro && i + 1 < n && m > 0 &&
                         std::abs(actual.x - p[m - 1].x) + std::abs(actual.y - p[m - 1].y) < kPasoMinimoTramo;
      if (!salta) {
        p[m] = actual;
        f[m] = flag_actual;
        ++m;
      }
    } else {
      termina();
    }
    anterior = actual;
    flag_anterior = flag_actual;
    anterior_dentro = actual_dentro;
  }
  termina();
  return tramos;
}
