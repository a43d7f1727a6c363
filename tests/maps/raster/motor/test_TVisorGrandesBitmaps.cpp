/*
 * Checks when a large picture is read whole and how single pixels are fetched from it, using a
 * test source that counts its reads. Color_Pixel and Valor_Pixel share one band of rows: a pixel
 * inside it costs no read, and one outside replaces it. The rectangles recorded in EstadoFuente
 * show what was read. The last test checks the starting values of TParamsZona.
 */
#include <gtest/gtest.h>

#include "fuente_prueba.h"
#include "maps/raster/motor/TParamsZona.h"

namespace {

struct CasoManejable {
  int32_t ancho, alto;
  bool manejable;
};

TEST(VisorGrandesBitmaps, ImagesBelow1100EachWayAreReadWhole) {
  // The limit is strict and applies to each side by its absolute value, so -1099 passes and -1100
  // does not.
  const CasoManejable casos[] = {
      {1099, 1099, true}, {1100, 10, false}, {10, 1100, false}, {1099, -1099, true}, {10, -1100, false}, {0, 0, true},
  };
  for (const auto& caso : casos) {
    FuentePrueba fuente(caso.ancho, caso.alto);
    EXPECT_EQ(fuente.Tamanyo_Manejable(), caso.manejable) << caso.ancho << " x " << caso.alto;
  }
}

TEST(VisorGrandesBitmaps, SinglePixelsComeFromBandsOf128000Pixels) {
  auto estado = std::make_shared<EstadoFuente>();
  FuentePrueba fuente(2000, 500, estado);
  fuente.filas_inclusivas = true;

  EXPECT_EQ(fuente.Color_Pixel(5, 10, 4.0), Color_Prueba(5, 10));
  ASSERT_EQ(estado->lecturas, 1);
  // 128000 / 2000 = 64 rows; the band's last row is read again with the next.
  EXPECT_EQ(estado->Rects()[0], TRectIG(0, 10, 2000, 73));
  EXPECT_EQ(fuente.Rect_Franja(), TRectIG(0, 10, 2000, 72));

  // Inside the band (borders inclusive): no read.
  EXPECT_EQ(fuente.Color_Pixel(1999, 72, 1.0), Color_Prueba(1999, 72));
  EXPECT_EQ(fuente.Valor_Pixel(7, 40, 1.0), Color_a_565(Color_Prueba(7, 40)));
  EXPECT_EQ(estado->lecturas, 1);

  // Outside: the band is replaced by the one starting at that row.
  EXPECT_EQ(fuente.Color_Pixel(3, 73, 1.0), Color_Prueba(3, 73));
  EXPECT_EQ(estado->lecturas, 2);
  // The band read from row 73 keeps rows 73 to 135, one fewer than the 64 read.
  EXPECT_EQ(fuente.Rect_Franja(), TRectIG(0, 73, 2000, 135));
  // Going back also starts the band at the row asked for, not at a multiple of 64.
  EXPECT_EQ(fuente.Color_Pixel(3, 5, 1.0), Color_Prueba(3, 5));
  EXPECT_EQ(estado->lecturas, 3);
  EXPECT_EQ(fuente.Rect_Franja().top, 5);

  // The last band stops at the image's height and keeps its last row.
  EXPECT_EQ(fuente.Color_Pixel(0, 480, 1.0), Color_Prueba(0, 480));
  // 480 + 63 would be 543, so the read is cut at 500.
  EXPECT_EQ(estado->Rects().back(), TRectIG(0, 480, 2000, 500));
  EXPECT_EQ(fuente.Rect_Franja().bottom, 500);
}

TEST(VisorGrandesBitmaps, AFailedBandReadsBlack) {
  auto estado = std::make_shared<EstadoFuente>();
  estado->falla = true;
  FuentePrueba fuente(300, 300, estado);
  EXPECT_EQ(fuente.Color_Pixel(1, 1, 1.0), TColorIG(0, 0, 0));
  EXPECT_EQ(fuente.Valor_Pixel(1, 1, 1.0), 0u);
}

TEST(ParamsZona, AFreshRequestLoadsInTheBackgroundAndShowsMarkers) {
  TParamsZona p;
  EXPECT_TRUE(p.multithread);
  EXPECT_TRUE(p.muestra_carga);
  EXPECT_EQ(p.progreso_medio, 1.0);
  EXPECT_EQ(p.escala_informada, -1.0);
  EXPECT_EQ(p.resultado, 0);
  EXPECT_FALSE(p.solo_buscar);
  EXPECT_FALSE(p.mezcla);
  EXPECT_EQ(p.dib, nullptr);
  EXPECT_EQ(p.idc, nullptr);
  EXPECT_TRUE(p.error.Es_Vacia());
}

}  // namespace
