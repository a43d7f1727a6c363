// The whole headless screen at 240 x 320 with the main window: the map
// view, the panel and the bars, each painted in its own rectangle. The
// picture goes to the build folder (pantalla_principal.png).
#include <gtest/gtest.h>

#include "principal_prueba.h"

namespace {

class PantallaPrincipal : public EntornoPrincipal {
 protected:
  // Pixels of the colour inside the screen rectangle.
  int Con_Color(plat::ColorRef c, const plat::Rect& r) {
    int n = 0;
    for (int y = std::max(0, r.top); y < std::min(320, r.bottom); ++y)
      for (int x = std::max(0, r.left); x < std::min(240, r.right); ++x) n += Pixel(x, y) == c;
    return n;
  }
  static int Area(const plat::Rect& r) {
    return (std::min(240, r.right) - std::max(0, r.left)) * (std::min(320, r.bottom) - std::max(0, r.top));
  }
};

TEST_F(PantallaPrincipal, MapViewPanelAndBarsEachInTheirRectangle) {
  ws->invalidate(ventana->Ventana, nullptr);
  ws->pump_until_idle();
  ASSERT_TRUE(presenter->save_png("pantalla_principal.png"));

  const plat::Rect mapa = Rect(ventana->Mapa.Ventana), panel = Rect(ventana->Panel.Ventana);
  const plat::Rect barra1 = Rect(ventana->Barras[0].Ventana), barra2 = Rect(ventana->Barras[1].Ventana);
  const plat::Rect menu = Rect(ventana->Barra_Menu);
  // From the top: map view, panel, second bar, first bar, menu bar.
  EXPECT_EQ(mapa.top, 0);
  EXPECT_EQ(mapa.bottom, panel.top);
  EXPECT_GT(panel.bottom, panel.top);
  EXPECT_EQ(panel.bottom, barra2.top);
  EXPECT_LT(barra2.top, barra1.top);
  EXPECT_LE(barra1.top, menu.top);
  EXPECT_EQ(menu.bottom, 320);

  // The map's background fills its rectangle, without the bars' colour or
  // the panel's black lines; the panel draws its fields in black; the bars'
  // background is in each bar and in the menu bar.
  const plat::ColorRef fondo_mapa = Pixel(120, mapa.top + (mapa.bottom - mapa.top) / 2);
  const plat::ColorRef fondo_barra = Pixel(236, barra1.top + 3);
  ASSERT_NE(fondo_mapa, fondo_barra);
  EXPECT_GE(Con_Color(fondo_mapa, mapa), Area(mapa) * 9 / 10);
  EXPECT_EQ(Con_Color(fondo_barra, mapa), 0);
  EXPECT_EQ(Cuenta(0x000000, mapa.left, mapa.top, mapa.right, mapa.bottom), 0);
  EXPECT_GT(Cuenta(0x000000, panel.left, panel.top, panel.right, panel.bottom), 20);
  for (const plat::Rect& b : {barra2, plat::Rect{barra1.left, barra2.bottom, barra1.right, barra1.bottom}, menu})
    EXPECT_GE(Con_Color(fondo_barra, b), Area(b) / 4) << b.top;
}

}  // namespace
