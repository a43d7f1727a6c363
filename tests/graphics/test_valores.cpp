/*
 * Checks the integer rectangle and straight-line types against values worked out by hand. The
 * rectangle cases cover intersection and aspect fitting; the line case covers the coefficients
 * from two points and the mapping of one rectangle onto another.
 */
#include <gtest/gtest.h>

#include "graphics/TRecta.h"
#include "graphics/values/TRectIG.h"

namespace {

TEST(RectangleValues, IntersectionCountsBorders) {
  const struct {
    TRectIG a, b;
    bool corta;
    TRectIG salida;
  } casos[] = {
      {TRectIG(0, 0, 10, 10), TRectIG(10, 10, 20, 20), true, TRectIG(10, 10, 10, 10)},  // one shared corner
      {TRectIG(0, 0, 10, 10), TRectIG(5, -5, 15, 5), true, TRectIG(5, 0, 10, 5)},
      {TRectIG(0, 0, 10, 10), TRectIG(0, 11, 10, 20), false, TRectIG(0, 11, 10, 10)},
  };
  for (const auto& c : casos) {
    TRectIG salida;
    EXPECT_EQ(c.a.Interseccion(c.b, salida), c.corta);
    // Compared for disjoint rectangles too: the output still gets the larger starts and the
    // smaller ends, vertically 11 and 10, so only the return value tells the cases apart.
    EXPECT_EQ(salida, c.salida);
  }
}

TEST(RectangleValues, AspectFitOnlyGrows) {
  TRectIG r(0, 0, 100, 10);
  r.Ajusta_Aspecto(TRectIG(0, 0, 100, 100));
  // The height grows from 10 to 100 about its centre 5: 5 - 50 = -45 and 5 + 50 = 55.
  EXPECT_EQ(r, TRectIG(0, -45, 100, 55));
  TRectIG alto(0, 0, 10, 100);
  alto.Ajusta_Aspecto(TRectIG(0, 0, 100, 100));
  EXPECT_EQ(alto, TRectIG(-45, 0, 55, 100));
  TRectIG igual(0, 0, 20, 20);
  igual.Ajusta_Aspecto(TRectIG(5, 5, 15, 15));
  EXPECT_EQ(igual, TRectIG(0, 0, 20, 20));
}

TEST(Line, ThroughTwoPointsAndBetweenRectangles) {
  TRecta vertical(0, 0, 1, 2);
  EXPECT_EQ(vertical.a, 0.0);
  EXPECT_EQ(vertical.b, 0.0);
  TRecta plana(0, 1, 5, 5);  // no rise: also left at zero
  EXPECT_EQ(plana.a, 0.0);
  // The arguments run x, x, y, y: a = (20 - 10) / (3 - 1) = 5 and b = 10 - 5 * 1 = 5.
  TRecta r(1, 3, 10, 20);
  EXPECT_DOUBLE_EQ(r.a, 5.0);
  EXPECT_DOUBLE_EQ(r.b, 5.0);
  EXPECT_DOUBLE_EQ(r.Evalua(2), 15.0);

  // Content 0..1000 x 0..500 onto an overview 0..100 x 0..50.
  TRecta::TMapa m = TRecta::Mapa_Rects(TRectIG(0, 0, 1000, 500), TRectIG(0, 0, 100, 50));
  EXPECT_EQ(m.Aplica(TRectIG(100, 50, 509, 259)), TRectIG(10, 5, 50, 25));
  TPuntoIG p = m.Aplica(TPuntoIG(-19, 999));
  EXPECT_EQ(p, TPuntoIG(-1, 99));  // truncated toward zero
}

}  // namespace
