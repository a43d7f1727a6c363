#include <gtest/gtest.h>

#include "paneles_prueba.h"

namespace {

// Every frame of the panel painted by the host in a window of the headless
// screen at 96 and 192 dpi, probed at pixels that tell its layout.
class PixelesPanel : public EntornoPaneles, public ::testing::WithParamInterface<int> {};

TEST_P(PixelesPanel, EachFrameOnTheScreen) {
  const int dpi = GetParam(), m = dpi / 96;
  config.TiempoReal_Campos_Status_MovingMap.Asigna("21,41,");
  TFramesPanel panel;
  panel.Crea_Frames(&doc);
  struct Sonda {
    int x, y;
    uint32_t color;
  };
  const int alto_pagina = 320;
  for (int i = 0; i < panel.Numero(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(panel.Indice_Actual(), i);
    const int alto = panel.Frame(i)->Altura_Preferida() == 1000 ? alto_pagina : panel.Altura(m);
    PantallaPanel pantalla(240, alto, dpi);
    pantalla.Pinta(panel);
    std::vector<Sonda> sondas;
    switch (i) {
      case 0:  // two fields: label bands 10 px a multiplier, white values, a black separator
        sondas = {{1, 1, 0xE6E6E6}, {1, 10 * m - 1, 0xE6E6E6}, {3, 10 * m + 1, 0xFFFFFF}, {119, 15 * m, 0},
                  {239, 15 * m, 0}, {1, 12, m == 1 ? 0xFFFFFFu : 0xE6E6E6u}};
        break;
      case 1:  // seven fields in rows of 3, 2 and 2
        sondas = {{1, 1, 0xE6E6E6}, {79, 60, 0}, {119, 140, 0}, {1, 107, 0xE6E6E6}, {1, 214, 0xE6E6E6},
                  {3, 106 + 10 * m + 2, 0xFFFFFF}};
        break;
      case 2:  // no route: the white background
        sondas = {{5, 5, 0xFFFFFF}, {235, alto - 2, 0xFFFFFF}};
        break;
      case 3:  // no track: the yellow background
        sondas = {{5, 5, 0x00FFFF}, {235, alto - 2, 0x00FFFF}};
        break;
      case 4:  // landscape: texts on the left 40 %, the circle on the right
        sondas = {{2, 2, 0xC8C8C8}, {95, alto - 2, 0xC8C8C8}, {97, 2, 0xE6E6E6}, {239, alto - 2, 0xE6E6E6}};
        break;
    }
    for (const Sonda& s : sondas) EXPECT_EQ(pantalla.pixel(s.x, s.y), En565(s.color)) << s.x << "," << s.y;
    panel.Siguiente();
  }
}

INSTANTIATE_TEST_SUITE_P(Dpi, PixelesPanel, ::testing::Values(96, 192));

}  // namespace
