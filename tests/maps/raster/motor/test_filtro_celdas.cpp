/*
 * Checks what a cell filter is given when a viewer's cells are filtered along with their
 * neighbours. The test filter paints each result in a colour that encodes its neighbour count, so
 * reading one pixel back tells how many were there. One test redraws until neighbours have loaded;
 * the other loads on the calling thread and expects a single cell to be filtered alone.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "entorno_raster.h"
#include "graphics/TFiltroDib.h"

namespace {

// Fills the filtered cell with a colour telling how many neighbours it had:
// 0 black, then blue, green, white... (one RGB565 channel step each).
class FiltroVecinas : public TFiltroDib {
 public:
  int Acepta(TDibIG&) override { return 1; }
  int Aplica(TDibIG&, TDibIG&, int, double, int) override { return 0; }
  int Pide_Vecinas() override { return 1; }
  int Bits_Resultado() override { return 16; }
  int Aplica_Celda(TDibIG& origen, TDibIG& destino, TDibIG* const vecinas[4], double factor,
                   TMonitorProc*) override {
    int n = 0;
    for (int i = 0; i < 4; ++i) n += vecinas[i] != nullptr;
    ++llamadas;
    factor_ = factor;
    destino.Crea(origen.Retorna_Ancho(), origen.Retorna_Alto(), 16);
    destino.Rellena(Color_De(n));
    return 1;
  }
  // Steps of 40 stay distinct in a 16-bit cell, where red moves in steps of 8: four neighbours
  // give 160, none gives 0.
  static TColorIG Color_De(int vecinas) { return TColorIG(vecinas * 40, 0, 0); }
  std::atomic<int> llamadas{0};
  std::atomic<double> factor_{0};
};

TEST(FiltroCeldas, CellsAreFilteredWithTheirNeighboursOnceTheyHaveLoaded) {
  Informes informes;
  TCacheCeldas_GENERAL cache;
  auto estado = std::make_shared<EstadoFuente>();
  auto visor = Abre_Visor(cache, 5000, -3000, estado);
  FiltroVecinas filtro;
  visor->Aplica_Filtro(&filtro);
  // Layer 1, cells (1..3, 1..3): the middle one has four neighbours.
  const TRectIG origen(128, 128, 128 * 4 - 1, 128 * 4 - 1), destino(0, 0, 192, 192);
  TDibIG dib;
  // Pixel (96, 96) lies in the middle cell, which covers 64 to 127 of the 192-pixel drawing; full
  // progress alone does not prove it was filtered with all four neighbours.
  ASSERT_TRUE(Espera_Que([&] {
    dib.Libera();
    TParamsZona p;
    p.dib = &dib;
    visor->Lee_Zona(origen, destino, p);
    return p.progreso_medio == 1.0 && dib.Retorna_Color(96, 96) == Color_De_565(Color_a_565(FiltroVecinas::Color_De(4)));
  }));
  EXPECT_EQ(filtro.factor_, 2.0);
  EXPECT_EQ(dib.Retorna_Bits_Pixel(), 16);
  // Dropping the filtered bitmaps makes the next drawing filter again.
  const int antes = filtro.llamadas;
  visor->Refresca_Filtro();
  TDibIG otro;
  TParamsZona p;
  p.dib = &otro;
  visor->Lee_Zona(origen, destino, p);
  // The zone spans 3 x 3 cells, so each needs at least one new call.
  EXPECT_GE(filtro.llamadas - antes, 9);
  EXPECT_EQ(otro.Retorna_Color(96, 96), dib.Retorna_Color(96, 96));
  visor.reset();
  EXPECT_TRUE(informes.Todos().empty());
}

TEST(FiltroCeldas, AViewerLoadingOnTheCallingThreadOnlyLooksItsNeighboursUp) {
  TCacheCeldas_GENERAL cache;
  auto estado = std::make_shared<EstadoFuente>();
  OpcionesVisor o;
  o.segundo_plano = false;
  auto visor = Abre_Visor(cache, 5000, -3000, estado, o);
  FiltroVecinas filtro;
  visor->Aplica_Filtro(&filtro);
  // Pixel 323 falls in cell (5, 5) of 64-pixel cells.
  EXPECT_EQ(visor->Color_Pixel(64 * 5 + 3, 64 * 5 + 3, 1.0), FiltroVecinas::Color_De(0));
  EXPECT_EQ(estado->lecturas, 1);
  EXPECT_EQ(cache.Num_Celdas(), 1);
}

}  // namespace
