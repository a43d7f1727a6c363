// Lines with wide pens, the double-line styles, polylines with caps and
// joins, and tapered segments.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/TRasterizadorIG.h"
#include "lienzo.h"

namespace {

// The painted runs of a row as [first, last] pairs.
std::vector<std::pair<int, int>> Tramos_Fila(const Lienzo& l, int y) {
  std::vector<std::pair<int, int>> t;
  for (int x = 0; x < l.Ancho(); ++x) {
    if (l.En(x, y) == kNegro) continue;
    if (!t.empty() && t.back().second == x - 1) {
      t.back().second = x;
    } else {
      t.push_back({x, x});
    }
  }
  return t;
}

void Pluma_Roja(TRasterizadorIG& r, int ancho, int estilo = 0) {
  r.Pon_Color_Lapiz(TColorIG(255, 0, 0));
  r.Pon_Ancho_Lapiz(ancho);
  r.Pon_Estilo_Lapiz(estilo);
}

// Every pixel of `disco` is painted in `l`.
bool Contiene(const Lienzo& l, const Lienzo& disco) {
  for (int y = 0; y < l.Alto(); ++y)
    for (int x = 0; x < l.Ancho(); ++x)
      if (disco.En(x, y) != kNegro && l.En(x, y) == kNegro) return false;
  return true;
}

}  // namespace

TEST(LineaAncha, AnchoDosHorizontalYDiagonal) {
  Lienzo l(16, 10);
  Pluma_Roja(l.r, 2);
  l.r.Linea(TPuntoIG(2, 5), TPuntoIG(12, 5));
  for (int y = 0; y < 10; ++y) EXPECT_EQ(l.Pintados_Fila(y), (y == 4 || y == 5) ? 10 : 0) << "row " << y;

  Lienzo d(16, 16);
  Pluma_Roja(d.r, 2);
  d.r.Linea(TPuntoIG(2, 2), TPuntoIG(12, 12));
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(d.Pintados_Columna(x), (x >= 2 && x <= 12) ? 3 : 0) << "column " << x;
    if (x >= 2 && x <= 12) {
      EXPECT_NE(d.En(x, x - 1), kNegro);
      EXPECT_NE(d.En(x, x + 1), kNegro);
    }
  }
}

TEST(LineaAncha, VerticalGruesaYEstadoDeLaBrocha) {
  Lienzo l(20, 20);
  Pluma_Roja(l.r, 9);
  l.r.Pon_Tipo_Brocha(3);
  l.r.Linea(TPuntoIG(10, 5), TPuntoIG(10, 15));
  EXPECT_EQ(l.r.Retorna_Tipo_Brocha(), 1);  // the scanline method leaves a solid brush
  for (int y = 0; y < 20; ++y) {
    const auto t = Tramos_Fila(l, y);
    if (y < 5 || y > 15) {
      EXPECT_TRUE(t.empty()) << y;
    } else {
      ASSERT_EQ(t.size(), 1u) << y;
      EXPECT_EQ(t[0], std::make_pair(6, 14)) << y;
    }
  }
}

TEST(LineaAncha, RailesYLineaEstrechada) {
  // Pen 10, style unit 1: style 1235 paints two 2-pixel rails at the outer
  // edges, style 1236 one line a pixel narrower on each side.
  Lienzo railes(50, 50), estrecha(50, 50);
  Pluma_Roja(railes.r, 10, 1235);
  Pluma_Roja(estrecha.r, 10, 1236);
  EXPECT_EQ(railes.r.Retorna_Unidad_Estilo(), 1);
  railes.r.Linea(TPuntoIG(20, 5), TPuntoIG(24, 40));
  estrecha.r.Linea(TPuntoIG(20, 5), TPuntoIG(24, 40));
  for (int y = 0; y < 50; ++y) {
    const auto a = Tramos_Fila(railes, y), b = Tramos_Fila(estrecha, y);
    if (y < 5 || y > 40) {
      EXPECT_TRUE(a.empty() && b.empty()) << y;
      continue;
    }
    ASSERT_EQ(a.size(), 2u) << y;
    ASSERT_EQ(b.size(), 1u) << y;
    const int izquierda = a[0].first, derecha = a[1].second;
    EXPECT_EQ(derecha - izquierda, 10) << y;
    EXPECT_EQ(a[0].second, izquierda + 1) << y;
    EXPECT_EQ(a[1].first, derecha - 1) << y;
    EXPECT_EQ(b[0], std::make_pair(izquierda + 1, derecha - 1)) << y;
  }
}

TEST(LineaAncha, BandaDeLosEstilosEspeciales) {
  // Style 1238 with a pen of 20 has a style unit of 8: a band 20 across,
  // filled as a polygon (its last row included), without caps.
  Lienzo l(40, 30);
  Pluma_Roja(l.r, 20, 1238);
  EXPECT_EQ(l.r.Retorna_Unidad_Estilo(), 8);
  l.r.Linea(TPuntoIG(5, 10), TPuntoIG(30, 10));
  for (int y = 0; y < 30; ++y) {
    const auto t = Tramos_Fila(l, y);
    if (y <= 20) {
      ASSERT_EQ(t.size(), 1u) << y;
      EXPECT_EQ(t[0], std::make_pair(5, 29)) << y;
    } else {
      EXPECT_TRUE(t.empty()) << y;
    }
  }
}

TEST(Polilineas, DiscosDeExtremosYUniones) {
  const TPuntoIG puntos[] = {{10, 20}, {40, 20}, {40, 50}};
  Lienzo abierta(60, 60), cerrada(60, 60);
  for (Lienzo* l : {&abierta, &cerrada}) {
    Pluma_Roja(l->r, 9);
    l->r.Pon_Color_Brocha(TColorIG(0, 255, 0));
    l->r.Pon_Tipo_Brocha(3);
  }
  abierta.r.Polilinea(puntos, 3, false);
  cerrada.r.Polilinea(puntos, 3, true);
  // The brush is given back.
  EXPECT_EQ(abierta.r.Retorna_Color_Brocha(), kVerde);
  EXPECT_EQ(abierta.r.Retorna_Tipo_Brocha(), 3);

  // Discs of radius 4 at both ends and at the middle point.
  for (const TPuntoIG& p : puntos) {
    Lienzo disco(60, 60);
    disco.r.Pon_Color_Brocha(TColorIG(255, 0, 0));
    disco.r.Disco(p, 4);
    EXPECT_TRUE(Contiene(abierta, disco)) << p.x << "," << p.y;
  }
  // Pixels that only a disc paints: left of the first point, above the
  // middle join, below the last point.
  EXPECT_EQ(abierta.En(6, 20), kRojo);
  EXPECT_EQ(abierta.En(41, 17), kRojo);
  EXPECT_EQ(abierta.En(40, 52), kRojo);
  // Closed: the middle join and the first point have discs, the last
  // point none.
  EXPECT_EQ(cerrada.En(6, 20), kRojo);
  EXPECT_EQ(cerrada.En(41, 17), kRojo);
  EXPECT_EQ(cerrada.En(40, 52), kNegro);

  // Thin pens have no caps: a width-6 open polyline ends at its points.
  Lienzo fina(60, 60);
  Pluma_Roja(fina.r, 6);
  fina.r.Polilinea(puntos, 3, false);
  EXPECT_EQ(fina.En(8, 20), kNegro);
}

TEST(SegmentoAncho, BajoSeDibujaComoLineaDelAnchoMenor) {
  Lienzo a(50, 30), b(50, 30);
  Pluma_Roja(a.r, 1);
  a.r.Segmento_Ancho(TPuntoIG(5, 10), 2, TPuntoIG(40, 14), 12);
  EXPECT_EQ(a.r.Retorna_Ancho_Lapiz(), 2);
  Pluma_Roja(b.r, 2);
  b.r.Linea(TPuntoIG(5, 10), TPuntoIG(40, 14));
  EXPECT_GT(a.Pintados(), 0);
  EXPECT_TRUE(a.Igual(b));
}

TEST(SegmentoAncho, TrapecioQueSeEnsancha) {
  Lienzo l(60, 60);
  Pluma_Roja(l.r, 1);
  l.r.Segmento_Ancho(TPuntoIG(30, 5), 4, TPuntoIG(30, 55), 20);
  EXPECT_EQ(l.r.Retorna_Ancho_Lapiz(), 4);
  EXPECT_EQ(l.Pintados_Fila(4), 0);
  EXPECT_EQ(l.Pintados_Fila(56), 0);
  EXPECT_EQ(Tramos_Fila(l, 5), (std::vector<std::pair<int, int>>{{28, 32}}));
  int anterior = 0;
  for (int y = 5; y <= 55; ++y) {
    const auto t = Tramos_Fila(l, y);
    ASSERT_EQ(t.size(), 1u) << y;
    const int ancho = t[0].second - t[0].first + 1;
    EXPECT_GE(ancho, anterior) << y;
    EXPECT_EQ(t[0].first + t[0].second, 60) << y;  // centred on column 30
    anterior = ancho;
  }
  EXPECT_GE(anterior, 19);

  // Cut by the clip rectangle, the visible part keeps the taper.
  Lienzo c(60, 60);
  Pluma_Roja(c.r, 1);
  c.r.Pon_Recorte(TRectIG(0, 30, 60, 60));
  c.r.Segmento_Ancho(TPuntoIG(30, 5), 4, TPuntoIG(30, 55), 20);
  EXPECT_EQ(c.Pintados_Fila(29), 0);
  const auto arriba = Tramos_Fila(c, 30), abajo = Tramos_Fila(c, 55);
  ASSERT_EQ(arriba.size(), 1u);
  ASSERT_EQ(abajo.size(), 1u);
  EXPECT_LT(arriba[0].second - arriba[0].first, abajo[0].second - abajo[0].first);
  EXPECT_GT(arriba[0].second - arriba[0].first, 5);
}

TEST(Polilineas, AnchosPorPunto) {
  const TPuntoIG puntos[] = {{10, 10}, {50, 10}, {50, 50}};
  const int anchos[] = {4, 10, 20};
  Lienzo l(70, 70);
  Pluma_Roja(l.r, 1);
  l.r.Polilinea_Anchos(puntos, anchos, 3);
  // The last segment leaves the smaller of its widths.
  EXPECT_EQ(l.r.Retorna_Ancho_Lapiz(), 10);
  EXPECT_EQ(l.r.Retorna_Tipo_Brocha(), 1);
  EXPECT_EQ(l.En(8, 10), kRojo);   // disc of radius 2 at the first point
  EXPECT_EQ(l.En(50, 58), kRojo);  // disc of radius 10 at the last point
  EXPECT_EQ(l.En(50, 62), kNegro);
  // The vertical leg widens from about 10 to about 20.
  EXPECT_LT(l.Pintados_Fila(20), l.Pintados_Fila(45));
}
