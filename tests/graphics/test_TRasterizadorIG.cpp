// Pixels, spans, one-pixel lines, clipping, polygons, rectangles, blends,
// discs and circles of the rasteriser, against hand-worked pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graphics/Cuadrilateros.h"
#include "graphics/TRasterizadorIG.h"
#include "lienzo.h"

namespace {

// Legend for the expected pictures below: it ties a 16-bit pixel value to the character that
// stands for it, so a red pixel reads as '#'.
const std::map<uint16_t, char> kLeyenda = {{kRojo, '#'}, {kBlanco, 'W'}};

// Gathers the coordinates of the non-black pixels as a set, so two drawings can be compared
// whatever order their pixels were painted in. A pixel painted twice counts once, so overdrawing
// does not show here.
std::set<std::pair<int, int>> Pintados(const Lienzo& l) {
  std::set<std::pair<int, int>> s;
  for (int y = 0; y < l.Alto(); ++y)
    for (int x = 0; x < l.Ancho(); ++x)
      if (l.En(x, y) != kNegro) s.insert({x, y});
  return s;
}

}  // namespace

TEST(RaizRedondeada, TablaDeValores) {
  // The pairs sit on both sides of the rounding step. The result moves from n to n + 1 at n*n + n
  // + 1, since (n + 0.5) squared is n*n + n + 0.25: 12 gives 3 and 13 gives 4, 20 gives 4 and 21
  // gives 5. The entry at 2^62 needs 64-bit arithmetic, and a negative value gives 0.
  const std::pair<int64_t, int64_t> casos[] = {
      {0, 0},  {1, 1},  {2, 1},  {3, 2},  {6, 2},  {7, 3},
      {12, 3}, {13, 4}, {20, 4}, {21, 5}, {1000000000000, 1000000}, {int64_t{1} << 62, int64_t{1} << 31},
      {-5, 0}};
  for (const auto& [v, esperado] : casos) EXPECT_EQ(Raiz_Redondeada(v), esperado) << "v = " << v;
}

TEST(UnidadEstilo, PorAnchoYEstilo) {
  struct Caso {
    // The rows for styles 1234, 1235 and 1236 agree with width / 8 truncated: 15 gives 1, 16 gives
    // 2, 40 gives 5 and 100 gives 12. Style 1238 has a larger unit, 3 for a width of 7, and widths
    // as small as 2 and 3 still give 1 under style 1237.
    int ancho, estilo, unidad;
  } casos[] = {{2, 1237, 1}, {3, 1237, 1}, {7, 1238, 3}, {14, 1238, 6},
               {15, 1235, 1}, {16, 1235, 2}, {40, 1236, 5}, {100, 1234, 12}};
  for (const auto& c : casos) EXPECT_EQ(Unidad_Estilo(c.ancho, c.estilo), c.unidad) << c.ancho << " " << c.estilo;
}

TEST(EstadoRasterizador, InicialYPluma) {
  Lienzo l(8, 8);
  TRasterizadorIG& r = l.r;
  EXPECT_EQ(r.Retorna_Paso(), 8);
  EXPECT_EQ(r.Retorna_Color_Brocha(), 0xFFFF);
  EXPECT_EQ(r.Retorna_Tipo_Brocha(), 1);
  EXPECT_EQ(r.Retorna_Ancho_Lapiz(), 1);
  EXPECT_EQ(r.Retorna_Semiancho_Inferior(), 0);
  EXPECT_EQ(r.Retorna_Semiancho_Superior(), 0);

  // The two halves plus the centre pixel make up the width: 5 + 1 + 4 = 10. An even width cannot
  // be centred, so the lower half takes the extra pixel.
  r.Pon_Ancho_Lapiz(10);
  EXPECT_EQ(r.Retorna_Semiancho_Inferior(), 5);
  EXPECT_EQ(r.Retorna_Semiancho_Superior(), 4);
  // A special style returns 1 and replaces the halves, here with 5 and 5 and below with 4 and 4,
  // while the line's own half width stays at 5. Code that reads the halves therefore depends on
  // the style set last as well as on the width.
  EXPECT_EQ(r.Pon_Estilo_Lapiz(1235), 1);
  EXPECT_EQ(r.Retorna_Semiancho_Inferior(), 5);
  EXPECT_EQ(r.Retorna_Semiancho_Superior(), 5);
  EXPECT_EQ(r.Pon_Estilo_Lapiz(1236), 1);
  EXPECT_EQ(r.Retorna_Semiancho_Inferior(), 4);
  EXPECT_EQ(r.Retorna_Semiancho_Superior(), 4);
  EXPECT_EQ(r.Retorna_Semiancho_Linea(), 5);
  // A plain style after a special one gives the pen its own halves back,
  // even though the width did not change.
  EXPECT_EQ(r.Pon_Estilo_Lapiz(0), 0);
  EXPECT_EQ(r.Retorna_Semiancho_Inferior(), 5);
  EXPECT_EQ(r.Retorna_Semiancho_Superior(), 4);

  // A row of 7 pixels of 16 bits takes 14 bytes and is padded to 16, a multiple of four, so the
  // pitch is 8 pixels. Addressing must step rows by the pitch, not by the width.
  Lienzo impar(7, 3);
  EXPECT_EQ(impar.r.Retorna_Paso(), 8);
  impar.r.Pon_Color_Lapiz(TColorIG(255, 0, 0));
  EXPECT_EQ(impar.r.Retorna_Color_Lapiz(), kRojo);
}

TEST(Borra, LlenaTodoElBitmap) {
  // The first colour has two different bytes and the second has two equal ones. A fill that
  // repeated a single byte would pass with 0x4242 but fail with 0x1234.
  for (const uint16_t color : {uint16_t{0x1234}, uint16_t{0x4242}}) {
    Lienzo l(7, 3);  // the padding pixel of each row is filled too
    l.r.Borra(color);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < l.Paso(); ++x) ASSERT_EQ(l.En(x, y), color) << x << "," << y;
  }
}

TEST(Tramo, ExtremosYCorteAlBitmap) {
  Lienzo l(10, 4);
  // The start is painted and the end is not, in the direction given. From 3 to 7 lights columns 3
  // to 6, while from 7 to 3 lights 7 down to 4, so swapping the ends moves the span by one pixel.
  l.r.Tramo(3, 7, 0, kRojo, false, 0);
  l.r.Tramo(7, 3, 1, kRojo, false, 0);
  l.r.Tramo(-5, 100, 2, kRojo, false, 0);
  l.r.Tramo(4, 4, 3, kRojo, false, 0);  // empty
  l.r.Tramo(0, 10, 4, kRojo, false, 0);  // row outside
  l.r.Tramo(0, 10, -1, kRojo, false, 0);
  l.r.Tramo(0, 10, 3, kRojo, false, 5);  // null pen
  EXPECT_TRUE(Coincide(l, R"(
    ...####...
    ....####..
    ##########
    ..........
  )", kLeyenda));
}

TEST(Tramo, AlineacionDeLosPares) {
  // Every start and end parity around the 32-bit pairs.
  for (int a = 0; a < 4; ++a) {
    // Starting b at a brings in the empty span, and b = a + 1 the single pixel. With a = 1 and b =
    // 2 just the second pixel of a pair may change, so a fill that wrote whole pairs would spill
    // onto column 0.
    for (int b = a; b < 9; ++b) {
      Lienzo l(9, 1);
      l.r.Tramo(a, b, 0, kRojo, true, 0);
      for (int x = 0; x < 9; ++x) ASSERT_EQ(l.En(x, 0) == kRojo, x >= a && x < b) << a << ".." << b << " x " << x;
    }
  }
}

TEST(LineaFina, PixelesDeLasPendientes) {
  // On the 2:1 slopes each odd step falls halfway between two pixels, and the tie goes to the
  // smaller coordinate: from (0, 0) to (10, 5), x = 3 gives y = 1.5 and lights row 1. The tie must
  // not depend on the direction, or the backward line would take another path. A line whose two
  // ends coincide still paints its one pixel.
  struct Caso {
    TPuntoIG p1, p2;
    std::set<std::pair<int, int>> pixeles;
  } casos[] = {
      {{0, 0}, {10, 5}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}, {9, 4}}},
      // Backwards the same path, its start (10, 5) painted and its end not.
      {{10, 5}, {0, 0}, {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}, {9, 4}, {10, 5}}},
      {{0, 0}, {5, 10}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}, {3, 6}, {3, 7}, {4, 8}, {4, 9}}},
      {{5, 10}, {0, 0}, {{0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}, {3, 6}, {3, 7}, {4, 8}, {4, 9}, {5, 10}}},
      {{3, 3}, {3, 3}, {{3, 3}}},
      {{2, 8}, {2, 4}, {{2, 5}, {2, 6}, {2, 7}, {2, 8}}},  // vertical: the second end is left out
      {{1, 1}, {4, 1}, {{1, 1}, {2, 1}, {3, 1}}},
  };
  for (const auto& c : casos) {
    Lienzo l(12, 12);
    l.r.Pon_Color_Lapiz(TColorIG(255, 0, 0));
    l.r.Linea(c.p1, c.p2);
    EXPECT_EQ(Pintados(l), c.pixeles) << "(" << c.p1.x << "," << c.p1.y << ")-(" << c.p2.x << "," << c.p2.y << ")";
  }
}

// Every direction and slope: the start is painted, the end is not, and the
// line drawn backwards lights the same pixels but for its two ends.
TEST(LineaFina, ElComienzoSiElFinNo) {
  const TPuntoIG centro(10, 10);
  // Flat, steep, horizontal, vertical and diagonal steps, mirrored by the signs below into the
  // four quadrants. The largest step is 9 from a centre at 10, so the coordinates stay within 1 to
  // 19 of the 21 x 21 bitmap and clipping cannot affect the result.
  const std::pair<int, int> pasos[] = {{9, 3}, {3, 9}, {9, 0}, {0, 9}, {7, 7}, {9, 1}, {1, 9}, {6, 5}, {5, 6}};
  const auto dibuja = [](const TPuntoIG& p1, const TPuntoIG& p2) {
    Lienzo l(21, 21);
    l.r.Pon_Color_Lapiz(TColorIG(255, 0, 0));
    l.r.Linea(p1, p2);
    return Pintados(l);
  };
  for (const auto& [dx, dy] : pasos) {
    for (const int sx : {1, -1}) {
      for (const int sy : {1, -1}) {
        const TPuntoIG otro(centro.x + sx * dx, centro.y + sy * dy);
        const auto ida = dibuja(centro, otro), vuelta = dibuja(otro, centro);
        const std::pair<int, int> a{centro.x, centro.y}, b{otro.x, otro.y};
        const std::string nombre = "(" + std::to_string(otro.x) + "," + std::to_string(otro.y) + ")";
        EXPECT_TRUE(ida.count(a) && !ida.count(b)) << "to " << nombre;
        EXPECT_TRUE(vuelta.count(b) && !vuelta.count(a)) << "from " << nombre;
        // Each drawing lacks its own far end, so the two sets differ even when the path is the
        // same. Adding the missing end to each leaves the paths alone to be compared.
        auto ida_entera = ida, vuelta_entera = vuelta;
        ida_entera.insert(b);
        vuelta_entera.insert(a);
        EXPECT_EQ(ida_entera, vuelta_entera) << nombre;
        // One pixel is painted per step along the longer axis, with the end left out: a step of
        // (9, 3) lights 9 pixels, not 10.
        EXPECT_EQ(ida.size(), static_cast<size_t>(std::max(dx, dy))) << nombre;
      }
    }
  }
}

TEST(LineaFina, GuionesSiguenDeUnaLineaALaOtra) {
  Lienzo l(17, 3);
  l.r.Pon_Color_Lapiz(TColorIG(255, 0, 0));
  EXPECT_EQ(l.r.Pon_Estilo_Lapiz(1), 0);  // 0xEE
  // Read from its low bit up, 0xEE gives off, on, on, on, twice over, so the first pixel of the
  // line stays black. The line covers x = 0 to 15, two full turns of the pattern, and leaves its
  // end at 16 black.
  l.r.Linea(TPuntoIG(0, 0), TPuntoIG(16, 0));
  // The counter runs on from the first part to the second ...
  l.r.Pon_Estilo_Lapiz(1);
  l.r.Linea(TPuntoIG(0, 1), TPuntoIG(3, 1));
  // The first part used up counts 0 to 2, so x = 3 takes count 3 and is lit. In the last row the
  // style is set again between the parts, so x = 3 takes count 0 and stays black.
  l.r.Linea(TPuntoIG(3, 1), TPuntoIG(8, 1));
  // ... and setting the style again starts the pattern over.
  l.r.Pon_Estilo_Lapiz(1);
  l.r.Linea(TPuntoIG(0, 2), TPuntoIG(3, 2));
  l.r.Pon_Estilo_Lapiz(1);
  l.r.Linea(TPuntoIG(3, 2), TPuntoIG(8, 2));
  EXPECT_TRUE(Coincide(l, R"(
    .###.###.###.###.
    .###.###.........
    .##.###..........
  )", kLeyenda));
}

TEST(LineaFina, PlumaNulaYPatron0xAA) {
  Lienzo l(9, 2);
  l.r.Pon_Color_Lapiz(TColorIG(255, 0, 0));
  // The null pen is tried on a horizontal, a sloping, a vertical and a one-point line, so that a
  // separate path for one of these shapes cannot paint by mistake. Row 0 must end up empty.
  l.r.Pon_Estilo_Lapiz(5);
  l.r.Linea(TPuntoIG(0, 0), TPuntoIG(8, 0));
  l.r.Linea(TPuntoIG(0, 0), TPuntoIG(8, 1));
  l.r.Linea(TPuntoIG(4, 0), TPuntoIG(4, 2));  // vertical
  l.r.Linea(TPuntoIG(6, 0), TPuntoIG(6, 0));  // a point
  // 0xAA read from the low bit starts with an unlit pixel, so the odd columns are lit. Row 1 shows
  // this pattern alone, which also proves that the null-pen lines left nothing there.
  l.r.Pon_Estilo_Lapiz(2);
  l.r.Linea(TPuntoIG(0, 1), TPuntoIG(9, 1));
  EXPECT_TRUE(Coincide(l, R"(
    .........
    .#.#.#.#.
  )", kLeyenda));
}

TEST(Recorte, BordesDelRectanguloDeRecorte) {
  Lienzo l(8, 8);
  // The right and bottom edges of the clip rectangle are outside it: it admits columns and rows 2
  // to 5. Of the points below, (2, 2) and (5, 5) are the corners that just fit, and four others
  // miss by one pixel, one on each side.
  l.r.Pon_Recorte(TRectIG(2, 2, 6, 6));
  const uint16_t c = kRojo;
  for (const TPuntoIG p : {TPuntoIG(2, 2), TPuntoIG(5, 5), TPuntoIG(6, 2), TPuntoIG(2, 6), TPuntoIG(1, 3),
                           TPuntoIG(3, 1), TPuntoIG(-1, -1), TPuntoIG(100, 3)})
    l.r.Pinta_Pixel(p, c);
  EXPECT_TRUE(Coincide(l, R"(
    ........
    ........
    ..#.....
    ........
    ........
    .....#..
    ........
    ........
  )", kLeyenda));

  // Lines across the clip rectangle: cut to it, the second end's rule kept.
  Lienzo m(8, 8);
  m.r.Pon_Recorte(TRectIG(2, 2, 6, 6));
  m.r.Pon_Color_Lapiz(TColorIG(255, 0, 0));
  // The cut puts the second end on the last column inside, x = 5, and that end is then left
  // unpainted like any second end. The row is lit from 2 to 4, and the vertical line likewise
  // stops at row 4.
  m.r.Linea(TPuntoIG(-10, 3), TPuntoIG(20, 3));
  m.r.Linea(TPuntoIG(4, -10), TPuntoIG(4, 20));
  m.r.Quita_Recorte();
  // The pixel at (7, 7) lies outside the former clip rectangle, so it shows up only if the
  // clipping was really taken off.
  m.r.Pinta_Pixel(TPuntoIG(7, 7), c);
  EXPECT_TRUE(Coincide(m, R"(
    ........
    ........
    ....#...
    ..###...
    ....#...
    ........
    ........
    .......#
  )", kLeyenda));
}

// Every writer, asked to cover the whole 10 x 10 bitmap and more, paints
// inside the clip rectangle (2, 2)-(5, 5) and nowhere else.
TEST(Recorte, CadaEscritorRespetaElRecorte) {
  const TPuntoIG cuadro[4] = {{-3, -3}, {12, -3}, {12, 12}, {-3, 12}};
  const TPuntoIG zigzag[4] = {{-3, -3}, {12, 12}, {-3, 12}, {12, -3}};
  const int anchos[4] = {3, 6, 4, 8};
  // One drawing routine per entry, behind a common signature so that one loop can run them. The
  // second rasteriser is the source bitmap, used by the two Pinta_Dib entries and ignored by the
  // others.
  struct Caso {
    const char* nombre;
    std::function<void(TRasterizadorIG&, const TRasterizadorIG&)> dibuja;
  } casos[] = {
      {"Pinta_Pixel",
       [](TRasterizadorIG& r, const TRasterizadorIG&) {
         for (int y = -1; y <= 10; ++y)
           for (int x = -1; x <= 10; ++x) r.Pinta_Pixel(TPuntoIG(x, y), kRojo);
       }},
      {"Pinta_Pixel_Lapiz",
       [](TRasterizadorIG& r, const TRasterizadorIG&) {
         for (int y = 0; y < 10; ++y)
           for (int x = 0; x < 10; ++x) r.Pinta_Pixel_Lapiz(TPuntoIG(x, y));
       }},
      {"Tramo", [](TRasterizadorIG& r,
                   const TRasterizadorIG&) { for (int y = 0; y < 10; ++y) r.Tramo(-5, 15, y, kRojo, true, 0); }},
      {"Tramo dashed", [](TRasterizadorIG& r,
                          const TRasterizadorIG&) { for (int y = 0; y < 10; ++y) r.Tramo(15, -5, y, kRojo, false, 2); }},
      {"Tramo hatched",
       [](TRasterizadorIG& r, const TRasterizadorIG&) {
         r.Pon_Tipo_Brocha(6);
         // The origin goes inside the clip rectangle because that is just 3 pixels wide. A sparse
         // hatch, such as one line in eight, could otherwise miss it, and the count of pixels
         // inside would be 0.
         r.Pon_Origen_Brocha(TPuntoIG(3, 3));
         for (int y = 0; y < 10; ++y) r.Tramo(-5, 15, y, kRojo, true, 0);
       }},
      {"Linea_Vertical", [](TRasterizadorIG& r,
                            const TRasterizadorIG&) { for (int x = 0; x < 10; ++x) r.Linea_Vertical(x, -5, 15, kRojo, 0); }},
      {"Linea_Fina",
       [](TRasterizadorIG& r, const TRasterizadorIG&) {
         // These are the diagonals y = x + k. With k from -9 to 9 they run over the whole 10 x 10
         // bitmap and cross its borders at many different places.
         for (int k = -9; k <= 9; ++k) r.Linea_Fina(TPuntoIG(-3, k - 3), TPuntoIG(12, k + 12), kRojo);
       }},
      {"Linea wide",
       [](TRasterizadorIG& r, const TRasterizadorIG&) {
         // Slanted, vertical and horizontal wide lines are drawn in one entry, since a wide pen
         // may take a different path for each direction.
         r.Pon_Ancho_Lapiz(7);
         r.Linea(TPuntoIG(-3, 1), TPuntoIG(12, 8));
         r.Linea(TPuntoIG(4, -3), TPuntoIG(4, 12));
         r.Linea(TPuntoIG(-3, 4), TPuntoIG(12, 4));
       }},
      {"Linea_Horizontal_Gruesa",
       [](TRasterizadorIG& r, const TRasterizadorIG&) {
         r.Pon_Ancho_Lapiz(9);
         r.Linea_Horizontal_Gruesa(-5, 15, 4);
       }},
      {"Linea_Vertical_Gruesa",
       [](TRasterizadorIG& r, const TRasterizadorIG&) {
         r.Pon_Ancho_Lapiz(9);
         r.Linea_Vertical_Gruesa(4, -5, 15);
       }},
      {"Polilinea",
       [&](TRasterizadorIG& r, const TRasterizadorIG&) {
         r.Pon_Ancho_Lapiz(5);
         r.Polilinea(zigzag, 4, true);
       }},
      {"Polilinea_Anchos", [&](TRasterizadorIG& r, const TRasterizadorIG&) { r.Polilinea_Anchos(zigzag, anchos, 4); }},
      {"Segmento_Ancho",
       [](TRasterizadorIG& r, const TRasterizadorIG&) { r.Segmento_Ancho(TPuntoIG(-3, 2), 4, TPuntoIG(12, 7), 9); }},
      {"Rellena_Bajo_Segmento",
       [](TRasterizadorIG& r, const TRasterizadorIG&) {
         r.Rellena_Bajo_Segmento(TPuntoIG(-3, 12), TPuntoIG(12, -3), TPuntoIG(-3, -3));
       }},
      {"Rellena_Poligono", [&](TRasterizadorIG& r, const TRasterizadorIG&) { r.Rellena_Poligono(cuadro, 4, kRojo); }},
      {"Rellena_Poligono_Brocha", [&](TRasterizadorIG& r, const TRasterizadorIG&) { r.Rellena_Poligono_Brocha(zigzag, 4); }},
      {"Rellena_Rect", [](TRasterizadorIG& r, const TRasterizadorIG&) { r.Rellena_Rect(TRectIG(-5, -5, 15, 15), kRojo); }},
      {"Rellena_Rect_Brocha", [](TRasterizadorIG& r, const TRasterizadorIG&) { r.Rellena_Rect_Brocha(TRectIG(0, 0, 10, 10)); }},
      {"Mezcla_Rect", [](TRasterizadorIG& r, const TRasterizadorIG&) { r.Mezcla_Rect(TRectIG(-5, -5, 15, 15), 200); }},
      {"Mezcla_Tramo",
       [](TRasterizadorIG& r, const TRasterizadorIG&) {
         for (int y = 0; y < 10; ++y) r.Mezcla_Tramo(TPuntoIG(-5, y), TPuntoIG(15, y), 200);
       }},
      {"Disco", [](TRasterizadorIG& r, const TRasterizadorIG&) { r.Disco(TPuntoIG(4, 4), 9); }},
      {"Circulo",
       [](TRasterizadorIG& r, const TRasterizadorIG&) {
         // One outline is not enough here. The clip rectangle's farthest corner from (4, 4) is (2,
         // 2), about 2.8 away, so the large radii test that nothing leaks outside, and the small
         // ones supply the pixels inside.
         for (int radio = 0; radio < 12; ++radio) r.Circulo(TPuntoIG(4, 4), radio);
       }},
      {"Pinta_Dib_Rect",
       [](TRasterizadorIG& r, const TRasterizadorIG& fuente) {
         r.Pinta_Dib_Rect(TRectIG(-2, -2, 12, 12), TRectIG(0, 0, 10, 10), fuente, nullptr);
       }},
      {"Pinta_Dib_Matriz",
       [](TRasterizadorIG& r, const TRasterizadorIG& fuente) {
         const double identidad[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
         r.Pinta_Dib_Matriz(TRectIG(0, 0, 9, 9), TRectIG(0, 0, 10, 10), fuente, identidad, nullptr);
       }},
  };
  // The source is white because the loop below counts non-black pixels. Copying from a black
  // bitmap would look the same as painting nothing.
  Lienzo fuente(10, 10, kBlanco);
  const TRectIG recorte(2, 2, 5, 5);
  for (const auto& c : casos) {
    Lienzo l(10, 10);
    l.r.Pon_Color_Lapiz(TColorIG(255, 0, 0));
    // Pen and brush are both set to red, so a routine leaves a visible mark whichever of the two
    // colours it uses.
    l.r.Pon_Color_Brocha(TColorIG(255, 0, 0));
    l.r.Pon_Recorte(recorte);
    c.dibuja(l.r, fuente.r);
    // The conditional below selects which of the two counters is incremented, so each painted
    // pixel is counted once, either inside columns and rows 2 to 4 or outside them.
    int dentro = 0, fuera = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x)
        if (l.En(x, y) != kNegro) ++(x >= 2 && x < 5 && y >= 2 && y < 5 ? dentro : fuera);
    EXPECT_EQ(fuera, 0) << c.nombre;
    // Without this check a routine that painted nothing at all would pass the test for pixels
    // outside.
    EXPECT_GT(dentro, 0) << c.nombre;
  }
}

TEST(Recorte, RecortaLineaCodigosYValores) {
  Lienzo l(10, 10);
  // The result is a sum: 4 when part of the line is visible, 1 when the first end was kept and 2
  // when the second was. So 7 means untouched, 6 first end cut, 5 second end cut, 4 both cut and 0
  // nothing visible. The limits are inclusive, 0 to 9 here, and a margin of 3 widens them to -3 to
  // 12. A value follows its cut end in proportion: 10 + (30 - 10) * 4 / 20 = 14. A value of -1 at
  // either end means there is nothing to interpolate, so the other is left as it was.
  struct Caso {
    TPuntoIG p1, p2;
    int v1, v2, margen;
    int resultado;
    TPuntoIG q1, q2;
    int w1, w2;
  } casos[] = {
      {{1, 1}, {8, 8}, -1, -1, 0, 7, {1, 1}, {8, 8}, -1, -1},
      {{-5, 1}, {-1, 8}, -1, -1, 0, 0, {-5, 1}, {-1, 8}, -1, -1},          // both left
      {{1, 12}, {8, 10}, -1, -1, 0, 0, {1, 12}, {8, 10}, -1, -1},          // both below
      {{-10, 5}, {5, 5}, -1, -1, 0, 6, {0, 5}, {5, 5}, -1, -1},            // first end cut
      {{5, 5}, {5, 25}, 10, 30, 0, 5, {5, 5}, {5, 9}, 10, 14},              // second end cut, value follows
      {{5, 5}, {5, 25}, -1, 30, 0, 5, {5, 5}, {5, 9}, -1, 30},              // no value at the kept end
      {{-10, 5}, {20, 5}, -1, -1, 0, 4, {0, 5}, {9, 5}, -1, -1},            // both cut
      {{-5, 8}, {8, 20}, -1, -1, 0, 0, {0, 9}, {-3, 9}, -1, -1},            // misses the corner
      {{-10, 5}, {5, 5}, -1, -1, 3, 6, {-3, 5}, {5, 5}, -1, -1},            // grown by the margin
      {{-3, 5}, {12, 5}, -1, -1, 3, 7, {-3, 5}, {12, 5}, -1, -1},
  };
  for (const auto& c : casos) {
    TPuntoIG q1, q2;
    // The two values are passed as variables that the call may change, so copies are used and the
    // table keeps its inputs for comparison.
    int v1 = c.v1, v2 = c.v2;
    const int r = l.r.Recorta_Linea(c.p1, c.p2, q1, q2, v1, v2, c.margen);
    EXPECT_EQ(r, c.resultado) << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y;
    // For a rejected line the returned ends are not part of what is checked, so the q and w
    // columns of those rows have no effect. After a wrong code the comparisons below would add
    // nothing but noise.
    if (r == 0 || r != c.resultado) continue;
    EXPECT_EQ(q1, c.q1) << q1.x << "," << q1.y;
    EXPECT_EQ(q2, c.q2) << q2.x << "," << q2.y;
    EXPECT_EQ(v1, c.w1);
    EXPECT_EQ(v2, c.w2);
  }
}

TEST(Poligono, CuadradoLlenaSuUltimaFila) {
  Lienzo l(12, 12);
  // The outline spans 10 in both directions, yet the fill is 10 columns wide and 11 rows high: the
  // right edge is left out, while the bottom row 10 is filled.
  const TPuntoIG cuadrado[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_EQ(l.r.Rellena_Poligono(cuadrado, 4, kRojo), 1);
  EXPECT_EQ(l.r.Rellena_Poligono(cuadrado, 0, kRojo), 0);
  EXPECT_TRUE(Coincide(l, R"(
    ##########..
    ##########..
    ##########..
    ##########..
    ##########..
    ##########..
    ##########..
    ##########..
    ##########..
    ##########..
    ##########..
    ............
  )", kLeyenda));
}

TEST(Poligono, TrianguloYParImpar) {
  // A triangle with its crossings rounded to the nearer column, and a
  // self-overlapping star whose centre is left empty by the even-odd rule.
  Lienzo l(11, 7);
  // The slanted side crosses row y at 10 * y / 6. Row 1 gives 1.67, rounded to 2, and lights
  // columns 0 and 1; row 2 gives 3.33, rounded to 3. On row 0 both crossings are at 0, so nothing
  // is lit.
  const TPuntoIG triangulo[] = {{0, 0}, {10, 6}, {0, 6}};
  l.r.Rellena_Poligono(triangulo, 3, kRojo);
  EXPECT_TRUE(Coincide(l, R"(
    ...........
    ##.........
    ###........
    #####......
    #######....
    ########...
    ##########.
  )", kLeyenda));

  Lienzo e(9, 9);
  // Two overlapping squares as one outline: the overlap is crossed twice.
  const TPuntoIG doble[] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}, {1, 3}, {8, 3}, {8, 8}, {3, 8}, {3, 1}};
  e.r.Rellena_Poligono(doble, 9, kRojo);
  EXPECT_EQ(e.En(4, 4), kNegro);
  EXPECT_EQ(e.En(2, 4), kRojo);
  EXPECT_EQ(e.En(7, 4), kRojo);
}

// Random outlines (self-crossing, with horizontal sides, reaching beyond
// the bitmap on every side) fill, row by row, the even-odd pairs of the
// crossings of every side that the row meets (ya <= y < yb, and on the last
// row also the sides ending there), each rounded to the nearer column and
// held to the bitmap's edge.
TEST(Poligono, CadaFilaLlenaLosParesDeSusCruces) {
  // The seed is fixed so that a failing case number can be run again with the same outline.
  std::mt19937 azar(3130);
  for (int caso = 0; caso < 300; ++caso) {
    const int ancho = 23 + caso % 5, alto = 17 + caso % 7;
    std::uniform_int_distribution<int> x(-8, ancho + 8), y(-8, alto + 8);
    std::vector<TPuntoIG> p(static_cast<size_t>(3 + caso % 12));
    // In every fourth case each third vertex after the first takes the height of the one before
    // it. This forces horizontal sides, which random heights alone would give too seldom.
    for (size_t i = 0; i < p.size(); ++i)
      p[i] = i > 0 && caso % 4 == 0 && i % 3 == 0 ? TPuntoIG(x(azar), p[i - 1].y) : TPuntoIG(x(azar), y(azar));
    Lienzo l(ancho, alto);
    l.r.Rellena_Poligono(p.data(), static_cast<int>(p.size()), kRojo);
    Lienzo esperado(ancho, alto);
    int64_t ymin = p[0].y, ymax = p[0].y;
    for (const TPuntoIG& q : p) ymin = std::min<int64_t>(ymin, q.y), ymax = std::max<int64_t>(ymax, q.y);
    // The range is cut to the bitmap before the loop, so ymax means the last visible row. When the
    // polygon goes on below the bitmap, that row still gets the last-row rule.
    ymin = std::max<int64_t>(ymin, 0);
    ymax = std::min<int64_t>(ymax, alto - 1);
    for (int64_t fila = ymin; fila <= ymax; ++fila) {
      std::vector<int64_t> cruces;
      for (size_t i = 0; i < p.size(); ++i) {
        TPuntoIG a = p[i == 0 ? p.size() - 1 : i - 1], b = p[i];
        // A horizontal side adds no crossing, and it would make dy zero in the division below.
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        // Including the upper end and leaving out the lower one counts a vertex between two
        // descending sides once. The last row has no row after it to pick up the sides that end
        // there, so they are added; without them the bottom of a shape would stay empty.
        if (!((a.y <= fila && fila < b.y) || (fila == ymax && a.y < fila && fila <= b.y))) continue;
        const int64_t dx = b.x - a.x, dy = b.y - a.y;
        // Doubling before the division and halving after it rounds to the nearer column: with dx =
        // 10, dy = 6 and one row down, (20 + 6) / 6 = 4, and half of that is 2. Crossings beyond
        // the sides are held at -1 or ancho instead of being dropped, because losing one would
        // change which crossings pair up.
        cruces.push_back(std::clamp<int64_t>(a.x + (((2 * dx * (fila - a.y) + dy) / dy) >> 1), -1, ancho));
      }
      std::sort(cruces.begin(), cruces.end());
      // Stopping at k + 1 leaves an unpaired last crossing out, the case that the next test draws
      // by hand.
      for (size_t k = 0; k + 1 < cruces.size(); k += 2)
        for (int64_t c = std::max<int64_t>(cruces[k], 0); c < std::min<int64_t>(cruces[k + 1], ancho); ++c)
          esperado.Pon(static_cast<int>(c), static_cast<int>(fila), kRojo);
    }
    ASSERT_TRUE(l.Igual(esperado)) << "case " << caso;
  }
}

TEST(Poligono, CruceImparDeLaUltimaFilaSeIgnora) {
  // The last row of the bitmap cuts the polygon exactly at a vertex of its
  // left side: that row gets three crossings (3, 3, 8); the unpaired last
  // one is left alone.
  Lienzo l(10, 6);
  // Row 4 crosses at 3 and 8 and fills columns 3 to 7. On row 5 the vertex (3, 5) counts for both
  // sides that meet there, so the pairs start 3 to 3, which is empty, and 8 has no partner.
  const TPuntoIG puntos[] = {{1, 0}, {8, 0}, {8, 10}, {1, 10}, {3, 5}};
  l.r.Rellena_Poligono(puntos, 5, kRojo);
  EXPECT_TRUE(Coincide(l, R"(
    .#######..
    .#######..
    ..######..
    ..######..
    ...#####..
    ..........
  )", kLeyenda));
}

TEST(Poligono, BrochaConTrama) {
  // Kind 5 fills every eighth row counted from the brush origin.
  Lienzo l(4, 20);
  l.r.Pon_Tipo_Brocha(5);
  l.r.Pon_Origen_Brocha(TPuntoIG(0, 3));
  l.r.Pon_Color_Brocha(TColorIG(255, 0, 0));
  l.r.Rellena_Rect_Brocha(TRectIG(0, 0, 4, 20));
  for (int y = 0; y < 20; ++y) EXPECT_EQ(l.Pintados_Fila(y), (y == 3 || y == 11 || y == 19) ? 4 : 0) << y;

  Lienzo d(8, 8);
  // Kind 2 lights the pixels whose x + y, counted from the origin, is a multiple of eight: (0, 0),
  // then (7, 1), (6, 2) and so on down to (1, 7).
  d.r.Pon_Tipo_Brocha(2);
  d.r.Pon_Color_Brocha(TColorIG(255, 0, 0));
  const TPuntoIG caja[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
  d.r.Rellena_Poligono_Brocha(caja, 4);
  EXPECT_TRUE(Coincide(d, R"(
    #.......
    .......#
    ......#.
    .....#..
    ....#...
    ...#....
    ..#.....
    .#......
  )", kLeyenda));

  Lienzo hueca(8, 8);
  // Kind 0 is the hollow brush: the same outline that was hatched above leaves the bitmap
  // untouched.
  hueca.r.Pon_Tipo_Brocha(0);
  hueca.r.Rellena_Poligono_Brocha(caja, 4);
  EXPECT_EQ(hueca.Pintados(), 0);
}

TEST(Poligono, TramasSimetricasRespectoAlOrigen) {
  for (int tipo = 2; tipo <= 7; ++tipo) {
    // A side of 33 with the origin at 16 gives offsets from -16 to 16, so each pixel has its
    // mirror image in the bitmap. Hatches that treated offsets left of or above the origin
    // differently would break the symmetry.
    Lienzo l(33, 33);
    l.r.Pon_Tipo_Brocha(tipo);
    l.r.Pon_Origen_Brocha(TPuntoIG(16, 16));
    l.r.Rellena_Rect_Brocha(TRectIG(0, 0, 33, 33));
    // An empty bitmap is symmetric too, so the hatch must first be shown to paint something.
    EXPECT_GT(l.Pintados(), 0);
    for (int dy = -16; dy <= 16; ++dy)
      for (int dx = -16; dx <= 16; ++dx)
        ASSERT_EQ(l.En(16 + dx, 16 + dy), l.En(16 - dx, 16 - dy)) << "kind " << tipo << " " << dx << "," << dy;
  }
}

TEST(Rectangulos, RellenoRecortado) {
  Lienzo l(8, 6);
  l.r.Pon_Recorte(TRectIG(2, 1, 6, 5));
  l.r.Rellena_Rect(TRectIG(0, 0, 10, 10), kRojo);
  // Wholly right of or below the clip rectangle: nothing.
  l.r.Rellena_Rect(TRectIG(6, 1, 8, 3), kBlanco);
  l.r.Rellena_Rect(TRectIG(2, 5, 4, 6), kBlanco);
  l.r.Rellena_Rect(TRectIG(20, 20, 20, 20), kBlanco);
  EXPECT_TRUE(Coincide(l, R"(
    ........
    ..####..
    ..####..
    ..####..
    ..####..
    ........
  )", kLeyenda));
}

TEST(Mezclas, OpacidadPorCanales) {
  // Opacity runs from 0 to 256, and each channel is scaled and truncated: at 128 the 5-bit
  // channels give 31 * 128 / 256 = 15 and the 6-bit green gives 63 * 128 / 256 = 31. At 64 they
  // give 7 and 15.
  struct Caso {
    int opacidad;
    uint16_t resultado;
  } casos[] = {{128, 15 << 11 | 31 << 5 | 15}, {0, kNegro}, {256, kBlanco}, {64, 7 << 11 | 15 << 5 | 7}};
  for (const auto& c : casos) {
    Lienzo l(6, 4);
    l.r.Mezcla_Rect(TRectIG(1, 1, 4, 3), c.opacidad);  // brush is white
    EXPECT_EQ(l.En(1, 1), c.resultado) << c.opacidad;
    EXPECT_EQ(l.En(3, 2), c.resultado);
    EXPECT_EQ(l.En(4, 2), kNegro);
    EXPECT_EQ(l.En(1, 3), kNegro);
  }
  // Over a colour: red at half over blue.
  Lienzo l(2, 1, kAzul);
  // Mezcla_Tramo blends with the pen colour, whereas Mezcla_Rect above used the brush. Red
  // contributes 15 and the blue beneath falls from 31 to 15; the end at x = 1 is left out and
  // keeps its full blue.
  l.r.Pon_Color_Lapiz(TColorIG(255, 0, 0));
  l.r.Mezcla_Tramo(TPuntoIG(0, 0), TPuntoIG(1, 0), 128);
  EXPECT_EQ(l.En(0, 0), 15 << 11 | 15);
  EXPECT_EQ(l.En(1, 0), kAzul);
}

TEST(Mezclas, TramoCortadoAlBitmap) {
  Lienzo l(8, 2);
  l.r.Pon_Color_Lapiz(TColorIG(255, 255, 255));
  l.r.Mezcla_Tramo(TPuntoIG(-5, 0), TPuntoIG(20, 0), 256);
  l.r.Mezcla_Tramo(TPuntoIG(0, 5), TPuntoIG(8, 5), 256);
  l.r.Mezcla_Tramo(TPuntoIG(0, -1), TPuntoIG(8, -1), 256);
  l.r.Mezcla_Rect(TRectIG(-100, -100, 100, 100), 256);  // cut to the clip rectangle
  EXPECT_EQ(l.Pintados_Fila(0), 8);
  EXPECT_EQ(l.Pintados_Fila(1), 8);
}

TEST(Columnas, LineaVerticalFueraDelBitmapNoPinta) {
  Lienzo l(4, 4);
  // The bitmap is 4 pixels wide with no padding, so column -1 or 4 would address a pixel of a
  // neighbouring row. A missing test on x would show up as stray pixels in column 3 or 0.
  l.r.Linea_Vertical(-1, 0, 4, kRojo, 0);
  l.r.Linea_Vertical(4, 0, 4, kRojo, 0);
  l.r.Linea_Vertical(1, -10, 10, kRojo, 0);
  l.r.Linea_Vertical(2, 3, 0, kRojo, 0);  // reversed: 1 .. 3
  EXPECT_TRUE(Coincide(l, R"(
    .#..
    .##.
    .##.
    .##.
  )", kLeyenda));
}

TEST(Discos, RadiosPequenyos) {
  Lienzo uno(5, 5);
  uno.r.Pon_Color_Brocha(TColorIG(255, 0, 0));
  // Each row of a disc is a span from centre - h up to but not including centre + h. With radius 1
  // the middle row lights columns 1 and 2, so the disc reaches one pixel further to the left than
  // to the right.
  uno.r.Disco(TPuntoIG(2, 2), 1);
  EXPECT_TRUE(Coincide(uno, R"(
    .....
    .....
    .##..
    .....
    .....
  )", kLeyenda));

  Lienzo tres(9, 9);
  tres.r.Pon_Color_Brocha(TColorIG(255, 0, 0));
  // The half widths match the rounded root of 9 - dy * dy: 3 for dy = 0, 3 for dy = 1 (root of 8)
  // and 2 for dy = 2 (root of 5). At dy = 3 the width is zero, so rows 1 and 7 stay empty.
  tres.r.Disco(TPuntoIG(4, 4), 3);
  EXPECT_TRUE(Coincide(tres, R"(
    .........
    .........
    ..####...
    .######..
    .######..
    .######..
    ..####...
    .........
    .........
  )", kLeyenda));

  // Centres more than the radius outside draw nothing; others are cut.
  Lienzo fuera(9, 9);
  fuera.r.Pon_Color_Brocha(TColorIG(255, 0, 0));
  fuera.r.Disco(TPuntoIG(-5, 4), 3);
  fuera.r.Disco(TPuntoIG(4, 13), 3);
  EXPECT_EQ(fuera.Pintados(), 0);
  fuera.r.Disco(TPuntoIG(0, 0), 3);
  // A disc centred on the corner keeps its lower right quarter: 3 pixels on row 0, 3 on row 1 and
  // 2 on row 2.
  EXPECT_EQ(fuera.Pintados(), 3 + 3 + 2);
}

TEST(Circulos, ContornoYGuiones) {
  Lienzo l(9, 9);
  l.r.Pon_Color_Lapiz(TColorIG(255, 0, 0));
  // Unlike the disc, the outline is symmetric and reaches 3 pixels to both sides, columns 1 and 7.
  // It is built from the offsets (0, 3), (1, 3) and (2, 2), mirrored into the eight octants.
  l.r.Circulo(TPuntoIG(4, 4), 3);
  EXPECT_TRUE(Coincide(l, R"(
    .........
    ...###...
    ..#...#..
    .#.....#.
    .#.....#.
    .#.....#.
    ..#...#..
    ...###...
    .........
  )", kLeyenda));

  // Style 5 paints no step; 0xAA paints every other step's eight points.
  Lienzo g(9, 9);
  g.r.Pon_Color_Lapiz(TColorIG(255, 0, 0));
  g.r.Pon_Estilo_Lapiz(5);
  g.r.Circulo(TPuntoIG(4, 4), 3);
  EXPECT_EQ(g.Pintados(), 0);
  // The dash counter moves once per step, not per pixel. Steps 0 and 2 fall on unlit bits of 0xAA,
  // so just the mirrors of (1, 3) remain.
  g.r.Pon_Estilo_Lapiz(2);
  g.r.Circulo(TPuntoIG(4, 4), 3);
  EXPECT_TRUE(Coincide(g, R"(
    .........
    ...#.#...
    .........
    .#.....#.
    .........
    .#.....#.
    .........
    ...#.#...
    .........
  )", kLeyenda));
}

TEST(Cuadrilateros, CajasYAreas) {
  vector2D e[4];
  Esquinas_De_Rect(TRectIG(0, 0, 10, 10), e);
  EXPECT_EQ(e[1].x, 10);
  EXPECT_EQ(e[1].y, 0);
  EXPECT_EQ(e[3].x, 0);
  EXPECT_EQ(e[3].y, 10);
  // The area carries a sign that depends on the order of the corners, and the order produced by
  // Esquinas_De_Rect gives a negative one. Code that needs the size must take the absolute value,
  // as the diamond below does.
  EXPECT_DOUBLE_EQ(Area_Cuadrilatero(e), -100.0);

  const vector2D rombo[4] = {vector2D(5.7, 0.2), vector2D(10.9, 5), vector2D(5, 10.5), vector2D(-0.5, 5)};
  // The left corner at -0.5 becomes 0 and not -1, so the integer box can be slightly smaller than
  // the real one checked next.
  EXPECT_EQ(Caja_Cuadrilatero(rombo), TRectIG(0, 0, 10, 10));  // truncated toward zero
  const TRectReal real = Caja_Real_Cuadrilatero(rombo);
  EXPECT_DOUBLE_EQ(real.x_min, -0.5);
  EXPECT_DOUBLE_EQ(real.x_max, 10.9);
  EXPECT_DOUBLE_EQ(real.y_max, 10.5);
  EXPECT_DOUBLE_EQ(real.y_min, 0.2);

  const vector2D diamante[4] = {vector2D(5, 0), vector2D(10, 5), vector2D(5, 10), vector2D(0, 5)};
  EXPECT_DOUBLE_EQ(std::fabs(Area_Cuadrilatero(diamante)), 50.0);
  // The diamond covers 50 of the 100 in its box. Scaling the side by the root of one half gives 10
  // * 0.707 = 7, whose integer half is 3, and 5 - 3 = 2 and 5 + 3 = 8 around the centre.
  EXPECT_EQ(Rect_Equivalente_Cuadrilatero(diamante), TRectIG(2, 2, 8, 8));

  const vector2D ancho[4] = {vector2D(0, 0), vector2D(20, 0), vector2D(20, 5), vector2D(0, 5)};
  // This shape fills its box, so there is no shrinking, but integer halves still cost a row: the
  // centre of 5 is 2 and its half is 2, giving 0 to 4.
  EXPECT_EQ(Rect_Equivalente_Cuadrilatero(ancho), TRectIG(0, 0, 20, 4));

  // The heights 3 to 3.5 truncate to the same row, so the integer box has no height and no area to
  // compare with. The result is that box as it stands, and the upright shape below does the same
  // with its width.
  const vector2D plano[4] = {vector2D(0, 3), vector2D(20, 3.5), vector2D(25, 3.2), vector2D(2, 3)};
  EXPECT_EQ(Rect_Equivalente_Cuadrilatero(plano), TRectIG(0, 3, 25, 3));
  const vector2D vertical[4] = {vector2D(3, 0), vector2D(3.5, 20), vector2D(3.2, 25), vector2D(3, 2)};
  EXPECT_EQ(Rect_Equivalente_Cuadrilatero(vertical), TRectIG(3, 0, 3, 25));
}
