// The drawing services over memory bitmaps: shapes, raster operations,
// block copies, regions and clipping, checked by reading pixels back.
#include <gtest/gtest.h>

#include "platform/superficie_prueba.h"
#include "platform/windows/draw.h"

namespace {

using plat::ColorRef;
using plat::gdi;
using plat::Point;

// A colour as a 16-bit RGB565 pixel gives it back.
ColorRef q565(ColorRef c) {
  // The shifts clear the low three bits of red and blue and the low two of green. 0x123456 holds
  // red 0x56, green 0x34 and blue 0x12, and comes back as 0x103450.
  const uint32_t r = (c & 0xFF) >> 3 << 3, g = ((c >> 8) & 0xFF) >> 2 << 2, b = ((c >> 16) & 0xFF) >> 3 << 3;
  return r | g << 8 | b << 16;
}

// Each of these uses only bits that q565 keeps, so a pixel drawn with one compares equal to the
// constant without conversion.
constexpr ColorRef kRojo = 0x0000F8, kAzul = 0xF80000, kVerde = 0x00FC00, kNegro = 0;

// Selects a new pen and brush and deletes them at the end of the scope.
class Seleccion {
 public:
  // Takes over both objects. A null argument leaves the context's current pen or brush in place,
  // and the destructor then has nothing to undo for it.
  Seleccion(plat::DeviceContext* dc, plat::GdiObject* lapiz, plat::GdiObject* brocha) : dc_(dc) {
    if (lapiz) lapiz_ = gdi().select_object(dc, lapiz), nuevo_lapiz_ = lapiz;
    if (brocha) brocha_ = gdi().select_object(dc, brocha), nueva_brocha_ = brocha;
  }
  // Puts the previous object back before deleting the new one, so nothing is deleted while the
  // context still holds it. Declare it after the surface: locals are destroyed in reverse order,
  // and the context must still exist here.
  ~Seleccion() {
    if (lapiz_) gdi().select_object(dc_, lapiz_), gdi().delete_object(nuevo_lapiz_);
    if (brocha_) gdi().select_object(dc_, brocha_), gdi().delete_object(nueva_brocha_);
  }

 private:
  plat::DeviceContext* dc_;
  // The first two are what the context held before, the other two what this object has to delete.
  plat::GdiObject *lapiz_ = nullptr, *brocha_ = nullptr, *nuevo_lapiz_ = nullptr, *nueva_brocha_ = nullptr;
};

// The first stretch gives 11 pixels, x from 0 to 10, and the second 4 more, y from 1 to 4. The
// corner at (10, 0) counts once and the end at (10, 5) stays black, hence 15.
TEST(DrawShapes, ThinPolylineLeavesOutItsLastPoint) {
  SuperficiePrueba s(20, 20);
  Seleccion sel(s.dc(), gdi().create_pen(plat::kPsSolid, 1, kRojo), nullptr);
  const Point p[3] = {{0, 0}, {10, 0}, {10, 5}};
  ASSERT_TRUE(gdi().polyline(s.dc(), p, 3));
  for (int x = 0; x <= 10; ++x) EXPECT_EQ(s.pixel(x, 0), kRojo) << x;
  for (int y = 1; y < 5; ++y) EXPECT_EQ(s.pixel(10, y), kRojo) << y;
  EXPECT_EQ(s.pixel(10, 5), kNegro);
  EXPECT_EQ(s.cuenta(kRojo), 15);
}

// Right and bottom are exclusive: 2 to 8 and 3 to 7 give 6 x 4 pixels, so column 8 is already
// outside. Inside the outline 4 x 2 remain for the brush, and the 3 rows above and 5 below stay
// black.
TEST(DrawShapes, RectangleOutlinedWithThePenAndFilledWithTheBrush) {
  SuperficiePrueba s(12, 12);
  Seleccion sel(s.dc(), gdi().create_pen(plat::kPsSolid, 1, kRojo), gdi().create_solid_brush(kAzul));
  ASSERT_TRUE(gdi().rectangle(s.dc(), 2, 3, 8, 7));
  EXPECT_EQ(s.cuenta(kRojo), 2 * 6 + 2 * 2);  // the outline of 6 x 4 pixels
  EXPECT_EQ(s.cuenta(kAzul, 3, 4, 7, 6), 4 * 2);
  EXPECT_EQ(s.cuenta(kNegro, 0, 0, 12, 3) + s.cuenta(kNegro, 0, 7, 12, 12), 12 * 8);
  EXPECT_EQ(s.pixel(8, 3), kNegro);
}

// 16-bit fills write whole blocks of pixels: runs shorter than, equal to
// and longer than a block, at odd starts, end exactly where they should.
TEST(DrawShapes, SixteenBitFillEndsExactlyAtBothSides) {
  struct Caso {
    int izquierda, ancho;
  } casos[] = {{0, 1}, {1, 31}, {3, 32}, {0, 33}, {5, 64}, {7, 65}, {0, 80}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.izquierda << " + " << c.ancho);
    SuperficiePrueba s(80, 3);
    Seleccion sel(s.dc(), gdi().stock_object(plat::kNullPen), gdi().create_solid_brush(kVerde));
    // With no pen the brush fills the rectangle right up to its edges. Only the middle row of
    // three is filled.
    ASSERT_TRUE(gdi().rectangle(s.dc(), c.izquierda, 1, c.izquierda + c.ancho, 2));
    // The first count finds holes within the run, the second any pixel written beyond its ends or
    // into the rows above and below.
    EXPECT_EQ(s.cuenta(kVerde, c.izquierda, 1, c.izquierda + c.ancho, 2), c.ancho);
    EXPECT_EQ(s.cuenta(kVerde), c.ancho);
  }
}

// The square from 0 to 10 holds the centres 0.5 to 9.5 in each direction, so 100 pixels are filled
// and row and column 10 are not.
TEST(DrawShapes, PolygonFillCoversPixelCentresInside) {
  SuperficiePrueba s(16, 16);
  Seleccion sel(s.dc(), gdi().stock_object(plat::kNullPen), gdi().create_solid_brush(kVerde));
  const Point cuadrado[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  gdi().polygon(s.dc(), cuadrado, 4);
  EXPECT_EQ(s.cuenta(kVerde), 100);
  EXPECT_EQ(s.cuenta(kVerde, 0, 0, 10, 10), 100);
  // A bow tie: the even-odd rule leaves the crossing's two halves filled.
  SuperficiePrueba t(16, 16);
  Seleccion sel2(t.dc(), gdi().stock_object(plat::kNullPen), gdi().create_solid_brush(kVerde));
  // The two diagonals cross at (5, 5). That leaves a triangle on the left, where (1, 5) lies, and
  // one on the right; (5, 1) is above the crossing, outside both.
  const Point lazo[4] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  gdi().polygon(t.dc(), lazo, 4);
  EXPECT_EQ(t.pixel(1, 5), kVerde);
  EXPECT_EQ(t.pixel(5, 1), kNegro);
}

// Odd widths spread evenly about row 5, so width 5 covers rows 3 to 7. Width 2 has no middle row
// and takes the one above, rows 4 and 5.
TEST(DrawShapes, WidePenCoversItsWidthAcrossTheLine) {
  struct Caso {
    int ancho;
    int primera, ultima;  // rows covered in the middle of the line
  };
  for (const Caso& c : {Caso{2, 4, 5}, Caso{3, 4, 6}, Caso{5, 3, 7}}) {
    SuperficiePrueba s(30, 12);
    Seleccion sel(s.dc(), gdi().create_pen(plat::kPsSolid, c.ancho, kRojo), nullptr);
    const Point p[2] = {{5, 5}, {25, 5}};
    gdi().polyline(s.dc(), p, 2);
    // Column 15 is halfway along the line, away from the shape of its ends. Comparing the two
    // conditions checks the uncovered rows as well as the covered ones.
    for (int y = 0; y < 12; ++y)
      EXPECT_EQ(s.pixel(15, y) == kRojo, y >= c.primera && y <= c.ultima) << "width " << c.ancho << " row " << y;
  }
}

// Not-xor with the same pen colour is its own inverse, so the second pass restores the image only
// if it touches exactly the pixels of the first. That includes the corner at (17, 17), where the
// two wide strokes overlap.
TEST(DrawShapes, NotXorPenTwiceRestoresTheImage) {
  SuperficiePrueba s(20, 20);
  s.rellena(0x4080C0);
  const ColorRef antes = s.pixel(7, 7);
  Seleccion sel(s.dc(), gdi().create_pen(plat::kPsSolid, 3, kRojo), nullptr);
  // The call returns the mode it replaces, which in a new context is plain copying.
  EXPECT_EQ(gdi().set_rop2(s.dc(), plat::kR2NotXorPen), plat::kR2CopyPen);
  const Point p[3] = {{2, 2}, {17, 17}, {2, 17}};
  gdi().polyline(s.dc(), p, 3);
  EXPECT_NE(s.pixel(7, 7), antes);
  gdi().polyline(s.dc(), p, 3);
  EXPECT_EQ(s.cuenta(antes), 400);
}

TEST(DrawShapes, DashedPenLeavesGaps) {
  SuperficiePrueba s(40, 4);
  Seleccion sel(s.dc(), gdi().create_pen(plat::kPsDash, 1, kRojo), nullptr);
  const Point p[2] = {{0, 1}, {40, 1}};
  gdi().polyline(s.dc(), p, 2);
  EXPECT_EQ(s.cuenta(kRojo), 18 + 16);  // 18 on, 6 off, then 16 of the next dash
  // The first gap is x 18 to 23. The next dash starts at 24 and reaches 39, the last column.
  EXPECT_EQ(s.pixel(18, 1), kNegro);
}

TEST(DrawShapes, PixelsOutsideTheSurfaceAreRefusedAndFarLinesDrawTheirVisiblePart) {
  SuperficiePrueba s(10, 10);
  EXPECT_EQ(gdi().set_pixel(s.dc(), 10, 0, kRojo), plat::kInvalidColor);
  EXPECT_EQ(gdi().get_pixel(s.dc(), -1, 0), plat::kInvalidColor);
  // The result is the colour as stored, already rounded to 16 bits, not the one passed in.
  EXPECT_EQ(gdi().set_pixel(s.dc(), 3, 3, 0x123456), q565(0x123456));
  Seleccion sel(s.dc(), gdi().create_pen(plat::kPsSolid, 1, kRojo), nullptr);
  // The ends lie 4,000,000,000 apart, more than a signed 32-bit number holds, so the length cannot
  // be computed in that type. Only the ten pixels of row 5 may result.
  const Point lejos[2] = {{-2000000000, 5}, {2000000000, 5}};
  gdi().polyline(s.dc(), lejos, 2);
  EXPECT_EQ(s.cuenta(kRojo, 0, 5, 10, 6), 10);
}

// A line reports success with nowhere to draw, while reading a pixel and copying a block report
// failure.
TEST(DrawShapes, ContextWithoutSurfaceAcceptsCallsAndDrawsNothing) {
  plat::DeviceContext* dc = gdi().create_compatible_dc(nullptr);
  const Point p[2] = {{0, 0}, {5, 5}};
  EXPECT_TRUE(gdi().polyline(dc, p, 2));
  EXPECT_EQ(gdi().get_pixel(dc, 0, 0), plat::kInvalidColor);
  EXPECT_FALSE(gdi().bit_blt(dc, 0, 0, 1, 1, dc, 0, 0, plat::kSrcCopy));
  gdi().delete_dc(dc);
}

TEST(DrawObjects, ObjectDeletedWhileSelectedGoesWhenReleased) {
  SuperficiePrueba s(4, 4);
  plat::Pen* lapiz = gdi().create_pen(plat::kPsSolid, 1, kRojo);
  plat::GdiObject* anterior = gdi().select_object(s.dc(), lapiz);
  EXPECT_TRUE(gdi().delete_object(lapiz));
  // Still usable by the context that holds it.
  const Point p[2] = {{0, 0}, {3, 0}};
  gdi().polyline(s.dc(), p, 2);
  EXPECT_EQ(s.pixel(0, 0), kRojo);
  gdi().select_object(s.dc(), anterior);  // the pen goes now (the sanitizer build sees a leak otherwise)
  // Deleting a stock object succeeds but has no effect: it can still be fetched afterwards.
  // Seleccion relies on this when it is given the null pen.
  EXPECT_TRUE(gdi().delete_object(gdi().stock_object(plat::kNullBrush)));
  EXPECT_NE(gdi().stock_object(plat::kNullBrush), nullptr);
}

// ---- Block copies

TEST(DrawCopies, ConvertsFormatsStretchesAndMirrors) {
  SuperficiePrueba fuente(4, 2, 24, true);  // bottom-up 24-bit
  gdi().set_pixel(fuente.dc(), 0, 0, kRojo);
  gdi().set_pixel(fuente.dc(), 3, 0, kAzul);
  gdi().set_pixel(fuente.dc(), 0, 1, kVerde);
  SuperficiePrueba destino(8, 4);
  // Twice the size each way, so each source pixel becomes a 2 x 2 block: (3, 0) lands on columns 6
  // and 7, rows 0 and 1.
  ASSERT_TRUE(gdi().stretch_blt(destino.dc(), 0, 0, 8, 4, fuente.dc(), 0, 0, 4, 2, plat::kSrcCopy));
  EXPECT_EQ(destino.cuenta(kRojo, 0, 0, 2, 2), 4);
  EXPECT_EQ(destino.cuenta(kAzul, 6, 0, 8, 2), 4);
  EXPECT_EQ(destino.cuenta(kVerde, 0, 2, 2, 4), 4);
  // A negative width mirrors.
  SuperficiePrueba espejo(4, 2);
  // Starting at 3 with width -4, the copy runs leftwards over columns 3 to 0, so source column 0
  // lands on 3 and column 3 on 0.
  ASSERT_TRUE(gdi().stretch_blt(espejo.dc(), 3, 0, -4, 2, fuente.dc(), 0, 0, 4, 2, plat::kSrcCopy));
  EXPECT_EQ(espejo.pixel(0, 0), kAzul);
  EXPECT_EQ(espejo.pixel(3, 0), kRojo);
}

TEST(DrawCopies, KeyColourIsSkippedAndRasterOperationsCombine) {
  SuperficiePrueba fuente(3, 1);
  gdi().set_pixel(fuente.dc(), 0, 0, 0xFF00FF);
  gdi().set_pixel(fuente.dc(), 1, 0, kRojo);
  gdi().set_pixel(fuente.dc(), 2, 0, 0xFF00FF);
  SuperficiePrueba destino(3, 1);
  destino.rellena(kVerde);
  // The source stores the key colour as 0xF800F8, so the comparison has to allow for the rounding
  // to 16 bits.
  ASSERT_TRUE(gdi().transparent_image(destino.dc(), 0, 0, 3, 1, fuente.dc(), 0, 0, 3, 1, 0xFF00FF));
  EXPECT_EQ(destino.pixel(0, 0), kVerde);
  EXPECT_EQ(destino.pixel(1, 0), kRojo);
  EXPECT_EQ(destino.pixel(2, 0), kVerde);
  // Source OR destination: magenta over green gives white.
  ASSERT_TRUE(gdi().bit_blt(destino.dc(), 0, 0, 3, 1, fuente.dc(), 0, 0, plat::kSrcPaint));
  // 0xF800F8 | 0x00FC00 is 0xF8FCF8, which is white in 16 bits.
  EXPECT_EQ(destino.pixel(0, 0), q565(0xFFFFFF));
  EXPECT_EQ(destino.pixel(1, 0), kRojo);
  // Whiteness reads no source, so a null source context is accepted.
  ASSERT_TRUE(gdi().bit_blt(destino.dc(), 0, 0, 3, 1, nullptr, 0, 0, plat::kWhiteness));
  EXPECT_EQ(destino.cuenta(q565(0xFFFFFF)), 3);
}

TEST(DrawCopies, OverlappingCopyWithinOneSurfaceReadsTheOldPixels) {
  SuperficiePrueba s(6, 1);
  // Multiples of 8 fit the five bits of red exactly, giving six distinct values from 0 to 40.
  for (int x = 0; x < 6; ++x) gdi().set_pixel(s.dc(), x, 0, static_cast<ColorRef>(x * 8));
  // The target lies one pixel to the right of the source. Copying in place from left to right
  // would spread pixel 0 along the whole row.
  ASSERT_TRUE(gdi().bit_blt(s.dc(), 1, 0, 5, 1, s.dc(), 0, 0, plat::kSrcCopy));
  for (int x = 1; x < 6; ++x) EXPECT_EQ(s.pixel(x, 0), static_cast<ColorRef>((x - 1) * 8)) << x;
}

// ---- Regions and clipping

TEST(DrawRegions, CombinationsCoverTheRightPixels) {
  struct Caso {
    int modo;
    int area;
    int tipo;
  };
  // Two squares of 100 pixels share 5 x 5: the union is 100 + 100 - 25 = 175, the exclusive part
  // 150, and the first without the second 75. Results that are a single rectangle are simple, the
  // others complex.
  for (const Caso& c : {Caso{plat::kRgnAnd, 25, plat::kSimpleRegion}, Caso{plat::kRgnOr, 175, plat::kComplexRegion},
                        Caso{plat::kRgnXor, 150, plat::kComplexRegion}, Caso{plat::kRgnDiff, 75, plat::kComplexRegion},
                        Caso{plat::kRgnCopy, 100, plat::kSimpleRegion}}) {
    plat::Region* a = gdi().create_rect_rgn(0, 0, 10, 10);
    plat::Region* b = gdi().create_rect_rgn(5, 5, 15, 15);
    plat::Region* r = gdi().create_rect_rgn(0, 0, 0, 0);
    EXPECT_EQ(gdi().combine_rgn(r, a, b, c.modo), c.tipo) << c.modo;
    int area = 0;
    // The scan goes one pixel beyond both squares on each side, so a region that is too large
    // shows up too.
    for (int y = -1; y < 16; ++y)
      for (int x = -1; x < 16; ++x) area += r->contains(x, y);
    EXPECT_EQ(area, c.area) << c.modo;
    // The rectangles of a region must not overlap; sharing an edge is fine, as right and bottom
    // are exclusive.
    for (const plat::Rect& x : r->rects())
      for (const plat::Rect& y : r->rects())
        if (&x != &y) {
          EXPECT_TRUE(x.right <= y.left || y.right <= x.left || x.bottom <= y.top || y.bottom <= x.top);
        }
    gdi().delete_region(a);
    gdi().delete_region(b);
    gdi().delete_region(r);
  }
}

TEST(DrawRegions, ClipRegionLimitsShapesAndCopies) {
  SuperficiePrueba s(20, 20);
  plat::Region* a = gdi().create_rect_rgn(0, 0, 5, 5);
  plat::Region* b = gdi().create_rect_rgn(10, 10, 12, 12);
  // The result is also the first operand, so the combination may not overwrite it before reading
  // it.
  gdi().combine_rgn(a, a, b, plat::kRgnOr);
  EXPECT_EQ(gdi().select_clip_rgn(s.dc(), a), plat::kComplexRegion);
  gdi().delete_region(a);  // the context keeps its own copy
  gdi().delete_region(b);
  Seleccion sel(s.dc(), gdi().stock_object(plat::kNullPen), gdi().create_solid_brush(kRojo));
  gdi().rectangle(s.dc(), 0, 0, 20, 20);
  // 5 x 5 pixels from the first rectangle and 2 x 2 from the second; the gap between them stays
  // untouched.
  EXPECT_EQ(s.cuenta(kRojo), 25 + 4);
  SuperficiePrueba fuente(20, 20);
  fuente.rellena(kVerde);
  gdi().bit_blt(s.dc(), 0, 0, 20, 20, fuente.dc(), 0, 0, plat::kSrcCopy);
  EXPECT_EQ(s.cuenta(kVerde), 29);
  // A null region removes the clipping, and the same copy then reaches all 400 pixels.
  gdi().select_clip_rgn(s.dc(), nullptr);
  gdi().bit_blt(s.dc(), 0, 0, 20, 20, fuente.dc(), 0, 0, plat::kSrcCopy);
  EXPECT_EQ(s.cuenta(kVerde), 400);
}

}  // namespace
