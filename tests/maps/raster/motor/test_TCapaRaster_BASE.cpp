/*
 * Checks what a layer draws for a zone: loaded cells, a coarser cell standing in, or the
 * placeholder with its loading bar, and also how the cell guard keeps its count. Tests that need
 * final pixels turn background loading off, so each read completes inside the request; tests of
 * unfinished cells close the source's latch first. Results are compared with Color_Prueba, which
 * gives the expected colour of an image pixel from its coordinates.
 */
#include <gtest/gtest.h>

#include "entorno_raster.h"
#include "graphics/idc_memoria.h"
#include "maps/raster/motor/TCeldaRaster_BASE.h"

namespace {

// RGB565 keeps the top 5 or 6 bits, and 0x99 loses its low bits to 0x98 either way. Being grey,
// the value reads the same in either channel order.
constexpr plat::ColorRef kGris565 = 0x989898;  // 0x999999 through RGB565

// The cache is declared last but for the source state, so it is destroyed while the clock and the
// report collector still exist.
class CapaRaster : public ::testing::Test {
 protected:
  Informes informes;
  plat::FakeClock reloj;
  plat::ScopedClock reloj_activo{reloj};
  TCacheCeldas_GENERAL cache;
  std::shared_ptr<EstadoFuente> estado = std::make_shared<EstadoFuente>();

  // Releases held reads before the cache goes.
  void TearDown() override { estado->Suelta(); }
};

TEST_F(CapaRaster, AZoneOfMoreThan1024CellsDrawsNothing) {
  OpcionesVisor o;
  o.segundo_plano = false;
  o.celda = 8;
  auto visor = Abre_Visor(cache, 1100, -1100, estado, o);
  struct Caso {
    int32_t bottom;
    bool dibuja;
  };
  // 8-pixel cells: 0..255 spans 32 columns; 0..263 spans 33 rows, 0..255 32.
  for (const Caso caso : {Caso{263, false}, Caso{255, true}}) {
    TDibIG dib;
    TParamsZona p;
    p.dib = &dib;
    // The read count runs on across the cases, so each case compares the difference. The refused
    // zone must start no read: 32 x 33 = 1056 cells is over the limit, while 32 x 32 = 1024 is
    // just allowed.
    const int32_t lecturas = estado->lecturas;
    EXPECT_EQ(visor->Lee_Zona(TRectIG(0, 0, 255, caso.bottom), TRectIG(0, 0, 256, caso.bottom + 1), p), caso.dibuja);
    EXPECT_EQ(estado->lecturas - lecturas, caso.dibuja ? 1024 : 0);
    EXPECT_EQ(dib.Esta_Vacio(), !caso.dibuja);
  }
}

TEST_F(CapaRaster, TheLastColumnIsRoundedUpFromATenthOfACell) {
  OpcionesVisor o;
  o.segundo_plano = false;
  struct Caso {
    double derecha;
    int32_t celdas;
  };
  // With 64-pixel cells, 57 / 64 = 0.89 is less than a tenth short of the border and stays at one
  // column, while 58 / 64 = 0.906 plus 0.1 passes 1 and takes a second. The monitor's total shows
  // how many cells were visited.
  for (const Caso caso : {Caso{57, 1}, Caso{58, 2}, Caso{63.9, 2}}) {
    cache.Reinicia();
    auto visor = Abre_Visor(cache, 2000, -2000, estado, o);
    TRectReal zona;
    zona.x_min = 0;
    zona.x_max = caso.derecha;
    zona.y_min = 0;
    zona.y_max = 10;
    TDibIG dib;
    TMonitorProc monitor;
    TParamsZona p;
    p.dib = &dib;
    p.monitor = &monitor;
    EXPECT_TRUE(visor->Capa(0)->Lee_Zona(zona, TRectIG(0, 0, 58, 11), p));
    EXPECT_EQ(monitor.Total(), caso.celdas) << caso.derecha;
    EXPECT_EQ(monitor.Hechos(), caso.celdas) << caso.derecha;
  }
}

TEST_F(CapaRaster, WithNothingLoadedEveryCellShowsThePlaceholderAndAsksForACoarseCell) {
  estado->Retiene();
  auto visor = Abre_Visor(cache, 5000, -3000, estado);
  IDCMemoria idc(256, 256);
  idc.Borra(TColorIG(0, 0, 0));
  TParamsZona p;
  // Drawing goes to a device instead of a bitmap, which the result code 2 confirms.
  p.idc = &idc;
  // Layer 0, 4 x 4 cells.
  EXPECT_TRUE(visor->Lee_Zona(TRectIG(0, 0, 255, 255), TRectIG(0, 0, 256, 256), p));
  EXPECT_EQ(p.resultado, 2);
  EXPECT_EQ(idc.ventana.cuenta(kGris565), 256 * 256);
  EXPECT_DOUBLE_EQ(p.progreso_medio, 0.02);
  // The cell three layers up covers all 16 and was asked for.
  EXPECT_NE(Celda_De(cache, visor->Capa(3), 0, 0), nullptr);
  // Layers in between are not asked: the total is the 16 cells of layer 0 plus one of layer 3,
  // whose 64 pixels span 512 of the image.
  EXPECT_EQ(Celda_De(cache, visor->Capa(1), 0, 0), nullptr);
  EXPECT_EQ(cache.Num_Celdas(), 17);
}

TEST_F(CapaRaster, ThePlaceholderIsScaledToAnEdgeCellCutToTheImage) {
  estado->Retiene();
  OpcionesVisor o;
  o.corta_bordes = true;
  // Column 17 is the last one, 40 pixels wide.
  auto visor = Abre_Visor(cache, 64 * 17 + 40, -1100, estado, o);
  // This is the shared placeholder itself, not a copy for the test, so its change is seen by later
  // tests until it is filled with grey again.
  TDibIGformat& placeholder = TVisorLurmaGPSFormat_BASE::Placeholder();
  for (int y = 0; y < 64; ++y)
    for (int x = 32; x < 64; ++x) placeholder.Pon_Color_Pixel(x, y, TColorIG(255, 0, 0));
  TDibIG dib;
  TParamsZona p;
  p.dib = &dib;
  visor->Lee_Zona(TRectIG(1088, 0, 1128, 64), TRectIG(0, 0, 40, 64), p);
  // Restored before the ASSERT below, which could leave the test early and keep the red half in
  // place.
  placeholder.Rellena(TColorIG(0x99, 0x99, 0x99));
  ASSERT_FALSE(dib.Esta_Vacio());
  int rojos = 0;
  // Full red comes back as 0xF8 after RGB565. Cutting the placeholder instead of scaling it would
  // leave only 40 - 32 = 8 red columns.
  for (int x = 0; x < 40; ++x) rojos += dib.Retorna_Color(x, 10) == TColorIG(0xF8, 0, 0);
  // All 64 placeholder columns squeezed into 40: the red half takes 20.
  EXPECT_EQ(rojos, 20);
}

TEST_F(CapaRaster, ACoarserCellStandsInPixelForPixel) {
  auto visor = Abre_Visor(cache, 2000, -2000, estado);
  // Layer 1's cell (0, 0) covers layer 0's cells (0..1, 0..1).
  TBlockerCelda g;
  TParamsZona carga;
  // Makes the request load the coarse cell itself, so it is complete before the latch closes and
  // keeps the finer cells from loading.
  carga.multithread = false;
  ASSERT_NE(cache.Busca_o_Crea(visor->Capa(1), 0, 0, carga, g), nullptr);
  g.Libera();
  estado->Retiene();
  for (bool mezcla : {false, true}) {
    TDibIG dib;
    TParamsZona p;
    p.dib = &dib;
    p.mezcla = mezcla;
    TRectReal zona;
    zona.x_min = 64;
    zona.x_max = 128;
    zona.y_min = 64;
    zona.y_max = 128;
    visor->Capa(0)->Lee_Zona(zona, TRectIG(0, 0, 64, 64), p);
    ASSERT_FALSE(dib.Esta_Vacio());
    int distintos = 0;
    // Each layer 1 pixel holds the image pixel at twice its coordinates, so it fills a 2 x 2 block
    // with the colour of the even one: x = 5 expects column 64 + 4 = 68.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        distintos += dib.Retorna_Color(x, y) != Color_Prueba(64 + 2 * (x / 2), 64 + 2 * (y / 2));
    EXPECT_EQ(distintos, 0) << "mezcla " << mezcla;
  }
}

TEST_F(CapaRaster, LoadedCellsAreDrawnAndSinglePixelsReadThroughThem) {
  OpcionesVisor o;
  o.segundo_plano = false;
  auto visor = Abre_Visor(cache, 3000, -2000, estado, o);
  TDibIG dib;
  TParamsZona p;
  p.dib = &dib;
  // The source's right and bottom edges are inclusive here, 100 to 299 being 200 pixels, so the
  // copy is one to one and (150, 120) shows image pixel (250, 170).
  ASSERT_TRUE(visor->Lee_Zona(TRectIG(100, 50, 299, 249), TRectIG(0, 0, 200, 200), p));
  EXPECT_EQ(p.resultado, 1);
  EXPECT_DOUBLE_EQ(p.progreso_medio, 1.0);
  EXPECT_EQ(dib.Retorna_Color(0, 0), Color_Prueba(100, 50));
  EXPECT_EQ(dib.Retorna_Color(150, 120), Color_Prueba(250, 170));
  // Zoom 4: layer 2, coordinates divided by 4.
  EXPECT_EQ(visor->Color_Pixel(400, 800, 4.0), Color_Prueba(400, 800));
  // At zoom 1 odd coordinates are exact too. The read at zoom 4 uses multiples of 4, because a
  // reduced layer keeps only one pixel in four along each axis.
  EXPECT_EQ(visor->Color_Pixel(1234, 567, 1.0), Color_Prueba(1234, 567));
  EXPECT_EQ(visor->Valor_Pixel(1234, 567, 1.0), Color_a_565(Color_Prueba(1234, 567)));
}

// A zone across cell borders lands in place whichever way the image's rows,
// the cells' and the destination's run.
TEST_F(CapaRaster, ZonesAcrossCellsKeepTheirPlaceInEitherRowOrder) {
  struct Caso {
    int32_t alto_imagen;
    int32_t alto_destino;  // 0: made by the read
  } casos[] = {{-2000, 0}, {2000, 0}, {2000, -200}, {-2000, 200}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.alto_imagen) + " " + std::to_string(c.alto_destino));
    OpcionesVisor o;
    o.segundo_plano = false;
    o.celda = 256;
    // Each case has its own cache, declared before the viewer so that it outlives it.
    TCacheCeldas_GENERAL propia;
    auto visor = Abre_Visor(propia, 2000, c.alto_imagen, estado, o);
    TDibIG dib;
    if (c.alto_destino) dib.Crea(300, c.alto_destino, 16);
    TParamsZona p;
    p.dib = &dib;
    p.multithread = false;
    // Cells are 256 pixels wide, so the zone crosses the border at x = 512, which is destination
    // column 212.
    ASSERT_TRUE(visor->Lee_Zona(TRectIG(300, 300, 600, 500), TRectIG(0, 0, 300, 200), p));
    int distintos = 0;
    // A positive height means rows run bottom-up, so image row y is looked up at 199 - y. The
    // steps of 7 and 11 sample the zone on both sides of the cell border.
    for (int y = 0; y < 200; y += 7)
      for (int x = 0; x < 300; x += 11)
        distintos += dib.Retorna_Color(x, dib.Retorna_Alto() > 0 ? 199 - y : y) != Color_Prueba(300 + x, 300 + y);
    EXPECT_EQ(distintos, 0);
    if (c.alto_destino) continue;
    // The same zone on a device.
    IDCMemoria idc(300, 200);
    TParamsZona en_idc;
    en_idc.idc = &idc;
    en_idc.multithread = false;
    ASSERT_TRUE(visor->Lee_Zona(TRectIG(300, 300, 600, 500), TRectIG(0, 0, 300, 200), en_idc));
    distintos = 0;
    for (int y = 0; y < 200; y += 7)
      for (int x = 0; x < 300; x += 11)
        distintos += idc.ventana.pixel(x, y) != plat::ColorRef(Color_Prueba(300 + x, 300 + y));
    EXPECT_EQ(distintos, 0);
  }
}

TEST(TBlockerCelda, AnUnbalancedReleaseIsReportedAndAReusedGuardLetsGo) {
  Informes informes;
  auto a = std::make_shared<TCeldaRaster_BASE>(nullptr, 0, 0);
  auto b = std::make_shared<TCeldaRaster_BASE>(nullptr, 1, 0);
  TBlockerCelda guarda;
  guarda.Block(a);
  EXPECT_EQ(a->blocked_use, 1);
  // Blocking a second cell with a guard still in use reports 1211, then releases the first cell
  // before taking the new one, so no count is left behind.
  guarda.Block(b);
  EXPECT_EQ(informes.Cuenta(1211), 1);
  EXPECT_EQ(a->blocked_use, 0);
  EXPECT_EQ(b->blocked_use, 1);
  // Forces the imbalance: the release finds the count already at zero, reports 1210 and leaves it
  // at 0 instead of going negative.
  b->blocked_use = 0;
  guarda.Libera();
  EXPECT_EQ(informes.Cuenta(1210), 1);
  EXPECT_EQ(b->blocked_use, 0);
  EXPECT_EQ(guarda.Celda(), nullptr);
}

TEST(Pinta_Barra_Carga, TheBarShowsTheProgressAcrossTheMiddleHalf) {
  IDCMemoria idc(80, 40);
  idc.Borra(TColorIG(255, 255, 255));
  // With the first argument false nothing is drawn, so the whole surface keeps its white, which is
  // 0xF8FCF8 after RGB565.
  Pinta_Barra_Carga(false, idc, TRectIG(0, 0, 80, 40), 0.5, DString());
  EXPECT_EQ(idc.ventana.cuenta(0xF8FCF8), 80 * 40);
  // The middle half of 80 pixels runs from 20 to 60, and a progress of 0.5 puts the change from
  // red to black at 40. Colours are written with red in the low byte.
  Pinta_Barra_Carga(true, idc, TRectIG(0, 0, 80, 40), 0.5, DString());
  EXPECT_EQ(idc.ventana.pixel(30, 20), 0x0000F8u);  // red, up to 20 + 40 x 0.5
  EXPECT_EQ(idc.ventana.pixel(50, 20), 0x000000u);  // black to 60
  EXPECT_EQ(idc.ventana.pixel(50, 18), 0x000000u);
  EXPECT_EQ(idc.ventana.pixel(10, 20), 0xF8FCF8u);
  EXPECT_EQ(idc.ventana.pixel(70, 20), 0xF8FCF8u);
  EXPECT_EQ(idc.ventana.pixel(40, 10), 0xF8FCF8u);
}

TEST_F(CapaRaster, CellsStillLoadingCarryTheMarkerUnlessTheRequestHidesIt) {
  estado->Retiene();
  OpcionesVisor o;
  o.barras = true;
  auto visor = Abre_Visor(cache, 5000, -3000, estado, o);
  // The latch stays closed through both passes, so the cells are equally unfinished and only the
  // request's flag differs.
  for (bool muestra : {true, false}) {
    IDCMemoria idc(128, 64);
    TParamsZona p;
    p.idc = &idc;
    p.muestra_carga = muestra;
    visor->Lee_Zona(TRectIG(0, 0, 127, 63), TRectIG(0, 0, 128, 64), p);
    // Each 64-pixel cell gets its black bar from x 16 to 48 of the cell,
    // row 32, with the red start of a progress of 0.02 at its left end.
    EXPECT_EQ(idc.ventana.pixel(64 + 36, 32) == 0x000000u, muestra);
    EXPECT_EQ(idc.ventana.pixel(36, 32) == 0x000000u, muestra);
    EXPECT_EQ(idc.ventana.pixel(17, 32) == 0x0000F8u, muestra);
    // The placeholder is drawn in both passes; hiding the marker removes just the bar.
    EXPECT_EQ(idc.ventana.pixel(5, 5), kGris565);
  }
}

}  // namespace
