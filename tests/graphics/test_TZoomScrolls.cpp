/*
 * Drives TZoomScrolls through its calls for zooming, dragging, paging and the overview, and checks
 * the arithmetic on a window of fixed size. VistaRegistro overrides the hooks that the model calls
 * back and keeps what they receive, so a test acts on the model and then reads the factors, steps,
 * bar values and call names left behind. Zoom in that subclass really changes the scale and then
 * asks the model to recentre, so the offset can be checked by projecting points. Drag tests set
 * the mode first and then follow the order Pulsa, Mueve, Suelta.
 */
#include "graphics/TZoomScrolls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A minimal view over the model: pixel = world x scale - scroll offset, a
// 240 x 320 window, and a record of the calls the model makes.
class VistaRegistro : public TZoomScrolls {
 public:
  double escala = 1.0;
  std::vector<std::string> llamadas;
  std::vector<double> factores;
  std::vector<bool> movidos;
  std::vector<bool> zooms_terminados;
  std::vector<vector2D> pasos;
  TRectIG rect_anotado;
  TPuntoIG pixel_centro;
  // -9 lies outside 0..1 and also differs from the -1 given to hidden bars, so a bar that was
  // never set can be told from both.
  double pos_v = -9, prop_v = -9, pos_h = -9, prop_h = -9;
  // Copy of actualizando taken inside the vertical bar hook, because the flag is down again by the
  // time a test can look.
  bool actualizando_visto = false;

  VistaRegistro() { rect_ventana = TRectIG(0, 0, 240, 320); }
  ~VistaRegistro() {}

  void Guarda_Vista() override { llamadas.push_back("guarda"); }
  void Zoom_Terminado(bool r) override { zooms_terminados.push_back(r); }
  void Empieza_Arrastre(const vector2D& paso) override {
    llamadas.push_back("empieza");
    pasos.push_back(paso);
  }
  void Gira(const vector2D& paso) override {
    llamadas.push_back("gira");
    pasos.push_back(paso);
  }
  void Termina_Arrastre(bool movido) override {
    llamadas.push_back("termina");
    movidos.push_back(movido);
  }
  // Does nothing, so rect_ventana stays as the constructor set it and the expected numbers hold.
  void Ajusta_Ventana() override {}
  void Zoom(double factor, const TPeticionRepintado*) override {
    factores.push_back(factor);
    // The scale has to change before Recentra, so that a projection made during the recentring
    // already uses the new one.
    escala *= factor;
    Recentra();
  }
  void Asigna_Scroll_Vertical(double pos, double prop) override {
    pos_v = pos;
    prop_v = prop;
    actualizando_visto = actualizando;
  }
  void Asigna_Scroll_Horizontal(double pos, double prop) override {
    pos_h = pos;
    prop_h = prop;
  }
  void Centra_En_Pixel(const TPuntoIG& pixel, vector2D& mundo) override {
    // The world point is worked out with the scale and offset in force at the time of the call.
    pixel_centro = pixel;
    mundo = Mundo(pixel);
  }
  bool Mundo_a_Pantalla_Vista(const vector2D& w, vector2D& p) override {
    p = vector2D(w.x * escala - desplazamiento.x, w.y * escala - desplazamiento.y);
    return true;
  }
  bool Mundo_a_Pixel_Vista(const vector2D& w, TPuntoIG& p) override {
    vector2D r(0, 0);
    Mundo_a_Pantalla_Vista(w, r);
    p = TPuntoIG(r);
    return true;
  }
  void Anota_Rect(const TRectIG& r) override { rect_anotado = r; }

  // Inverse of Mundo_a_Pantalla_Vista. With scale 2.4 and offset 240, pixel 120 gives (120 + 240)
  // / 2.4 = 150.
  vector2D Mundo(const TPuntoIG& pixel) const {
    return vector2D((pixel.x + desplazamiento.x) / escala, (pixel.y + desplazamiento.y) / escala);
  }
};

TEST(ZoomScrolls, ZoomARectanguloTomaElAspectoDeLaVentana) {
  VistaRegistro v;
  ASSERT_TRUE(v.Zoom_A_Rect(TRectIG(100, 100, 200, 120), false, true, nullptr, true));
  // The 100 x 20 rectangle keeps its width, and its height grows to 100 x 320 / 240 = 133 around
  // the same middle row, 110, which gives 43 to 176. The factor is 240 / 100 = 2.4, and the centre
  // row (43 + 176) / 2 = 109.5 drops to 109.
  EXPECT_EQ(v.rect_anotado, TRectIG(100, 43, 200, 176));
  ASSERT_EQ(v.factores.size(), 1u);
  EXPECT_DOUBLE_EQ(v.factores[0], 2.4);
  EXPECT_EQ(v.pixel_centro, TPuntoIG(150, 109));
  EXPECT_EQ(v.llamadas, std::vector<std::string>{"guarda"});
  // The centre of the rectangle is now at the window centre.
  vector2D p(0, 0);
  v.Mundo_a_Pantalla_Vista(v.centro_zoom, p);
  EXPECT_DOUBLE_EQ(p.x, 120);
  EXPECT_DOUBLE_EQ(p.y, 160);
}

// The smallest rectangle accepted is 20 pixels on a side: 19 in either direction is refused.
// Zoom_Terminado is called once in both outcomes with the value that Suelta returns, while Zoom is
// reached just for the accepted one.
TEST(ZoomScrolls, RectanguloArrastradoDemasiadoPequenyo) {
  struct Caso {
    TPuntoIG desde, hasta;
    bool resultado;
  } casos[] = {
      {{10, 10}, {29, 100}, false},  // 19 px wide
      {{10, 10}, {100, 29}, false},  // 19 px high
      {{29, 100}, {10, 10}, false},  // dragged backwards
      {{10, 10}, {30, 30}, true},
  };
  for (const Caso& c : casos) {
    VistaRegistro v;
    v.modo = TZoomScrolls::MODO_ZOOM_RECT;
    v.Pulsa(c.desde);
    EXPECT_EQ(v.Suelta(c.hasta), c.resultado);
    ASSERT_EQ(v.zooms_terminados.size(), 1u);
    EXPECT_EQ(v.zooms_terminados[0], c.resultado);
    EXPECT_EQ(v.factores.size(), c.resultado ? 1u : 0u);
  }
}

TEST(ZoomScrolls, ZoomFactorMantieneElPuntoBajoElLapiz) {
  // The window centre, a point moved along one axis, and a point away from the centre on both
  // axes.
  struct Caso {
    TPuntoIG punto;
  } casos[] = {{{120, 160}}, {{160, 160}}, {{40, 300}}};
  for (const Caso& c : casos) {
    VistaRegistro v;
    v.desplazamiento = vector2D(-30, 12);
    const vector2D antes = v.Mundo(c.punto);
    v.Acerca(&c.punto);
    ASSERT_EQ(v.factores.size(), 1u);
    EXPECT_DOUBLE_EQ(v.factores[0], 1.25);
    const vector2D despues = v.Mundo(c.punto);
    // Within the pixel that the integer rectangle can lose.
    EXPECT_NEAR(despues.x, antes.x, 1.0 / v.escala) << c.punto.x;
    // escala is 1.25 by now, so the tolerance of one screen pixel is 1 / 1.25 = 0.8 world units.
    EXPECT_NEAR(despues.y, antes.y, 1.0 / v.escala) << c.punto.y;
  }
  VistaRegistro v;
  // A null point is accepted, and the factor is the inverse of the one for Acerca: 1 / 1.25 = 0.8.
  v.Aleja(nullptr);
  EXPECT_DOUBLE_EQ(v.factores[0], 0.8);
  EXPECT_EQ(v.llamadas, std::vector<std::string>{"guarda"});
}

TEST(ZoomScrolls, DesplazamientoArrastrando) {
  VistaRegistro v;
  v.modo = TZoomScrolls::MODO_DESPLAZA;
  v.rect_contenido = TRectIG(0, 0, 480, 640);
  v.Pulsa(TPuntoIG(100, 100));
  EXPECT_TRUE(v.Mueve(TPuntoIG(110, 95), true));
  // The offset runs against the pen and the content runs with it: a step of (10, -5) takes (10,
  // -5) from the offset and adds it to rect_contenido.
  EXPECT_DOUBLE_EQ(v.desplazamiento.x, -10);
  EXPECT_DOUBLE_EQ(v.desplazamiento.y, 5);
  EXPECT_EQ(v.rect_contenido, TRectIG(10, -5, 490, 635));
  EXPECT_FALSE(v.Mueve(TPuntoIG(120, 95), false));  // not pressed: nothing
  EXPECT_DOUBLE_EQ(v.desplazamiento.x, -10);
  // The release counts as a last step, measured from the last accepted point: 130 - 110 = 20 more,
  // so -10 becomes -30. The ignored move to 120 leaves no trace.
  v.Suelta(TPuntoIG(130, 95));
  EXPECT_DOUBLE_EQ(v.desplazamiento.x, -30);
  ASSERT_EQ(v.movidos.size(), 1u);
  EXPECT_TRUE(v.movidos[0]);
  EXPECT_FALSE(v.Hay_Arrastre());
  // A stray move after the release does nothing.
  EXPECT_FALSE(v.Mueve(TPuntoIG(140, 95), true));
  EXPECT_DOUBLE_EQ(v.desplazamiento.x, -30);
}

// Termina_Arrastre is told about the net movement, not whether the pen ever moved: 20 pixels out
// and 20 back sum to zero, so it receives false.
TEST(ZoomScrolls, PanQueAcabaDondeEmpezoNoRepinta) {
  VistaRegistro v;
  v.modo = TZoomScrolls::MODO_DESPLAZA;
  v.Pulsa(TPuntoIG(50, 50));
  v.Mueve(TPuntoIG(70, 50), true);
  v.Suelta(TPuntoIG(50, 50));
  EXPECT_DOUBLE_EQ(v.desplazamiento.x, 0);
  ASSERT_EQ(v.movidos.size(), 1u);
  EXPECT_FALSE(v.movidos[0]);
}

TEST(ZoomScrolls, GiroArrastrando) {
  VistaRegistro v;
  v.modo = TZoomScrolls::MODO_GIRA;
  v.Pulsa(TPuntoIG(10, 10));
  EXPECT_TRUE(v.Mueve(TPuntoIG(30, 15), true));
  // In this mode the first move calls Gira before Empieza_Arrastre, and the offset stays
  // untouched. The extra parentheses keep the macro from splitting the list at its comma.
  EXPECT_EQ(v.llamadas, (std::vector<std::string>{"gira", "empieza"}));
  EXPECT_DOUBLE_EQ(v.pasos[0].x, 20);
  EXPECT_DOUBLE_EQ(v.pasos[0].y, 5);
  EXPECT_DOUBLE_EQ(v.desplazamiento.x, 0);
}

// The proportion is window / content, and the position is the part hidden before the window /
// (content - window). In the second case the height is 1280, so the vertical bar gets 320 / 1280 =
// 0.25 and 320 / 960 = 1/3. In the first case content - window is 0, and the position expected is
// 0.
TEST(ZoomScrolls, BarrasDeDesplazamiento) {
  struct Caso {
    TRectIG contenido;
    double pos_v, prop_v, pos_h, prop_h;
  } casos[] = {
      {{0, 0, 240, 320}, 0, 1, 0, 1},             // exactly the window
      {{-240, -320, 480, 960}, 1.0 / 3, 0.25, 0.5, 1.0 / 3},
      {{-1000, 100, 240, 1420}, 0, 320.0 / 1320, 1, 240.0 / 1240},  // limited to 0..1
  };
  for (const Caso& c : casos) {
    VistaRegistro v;
    v.rect_contenido = c.contenido;
    v.Actualiza_Scrolls();
    EXPECT_DOUBLE_EQ(v.pos_v, c.pos_v);
    EXPECT_DOUBLE_EQ(v.prop_v, c.prop_v);
    EXPECT_DOUBLE_EQ(v.pos_h, c.pos_h);
    EXPECT_DOUBLE_EQ(v.prop_h, c.prop_h);
    EXPECT_TRUE(v.actualizando_visto);
    EXPECT_FALSE(v.actualizando);
  }
  VistaRegistro v;  // no content: the bars are left alone
  v.Actualiza_Scrolls();
  EXPECT_EQ(v.pos_v, -9);
  // The argument 3 reaches both bars, which receive a proportion of -1.
  v.Oculta_Scrolls(3);
  EXPECT_EQ(v.prop_v, -1);
  EXPECT_EQ(v.prop_h, -1);
}

// Paging down moves the view down the content: the content moves up on the
// screen and the vertical bar moves down.
TEST(ZoomScrolls, Paginas) {
  // Without an argument a page is a quarter of the window: 320 / 4 = 80 down and 240 / 4 = 60
  // across. The bar then stands at 80 / (640 - 320) = 0.25.
  VistaRegistro v;
  v.rect_contenido = TRectIG(0, 0, 240, 640);
  v.Pagina_Abajo();
  EXPECT_DOUBLE_EQ(v.desplazamiento.y, 80);
  EXPECT_EQ(v.rect_contenido, TRectIG(0, -80, 240, 560));
  EXPECT_DOUBLE_EQ(v.pos_v, 0.25);
  EXPECT_EQ(v.llamadas, (std::vector<std::string>{"empieza", "termina"}));
  // Half a window is 160, so the offset goes from 80 to -80. It is not held at the edge of the
  // content, whose top ends up 80 pixels below that of the window.
  v.Pagina_Arriba(0.5);
  EXPECT_DOUBLE_EQ(v.desplazamiento.y, -80);
  v.Pagina_Derecha(0.1);
  EXPECT_DOUBLE_EQ(v.desplazamiento.x, 24);
  v.Pagina_Izquierda();
  EXPECT_DOUBLE_EQ(v.desplazamiento.x, -36);
  EXPECT_EQ(v.rect_contenido, TRectIG(36, 80, 276, 720));
  v.Desplaza(TPuntoIG(5, -5));
  EXPECT_DOUBLE_EQ(v.desplazamiento.x, -41);
  EXPECT_EQ(v.rect_contenido, TRectIG(41, 75, 281, 715));
}

TEST(ZoomScrolls, Miniatura) {
  VistaRegistro v;
  v.rect_contenido = TRectIG(-240, -320, 720, 960);  // 960 x 1280
  TRectIG ajustado, ventana;
  v.Rect_Miniatura(TRectIG(0, 0, 96, 200), ajustado, ventana);
  // The tighter side decides the scale: 96 / 960 = 0.1 against 200 / 1280 = 0.156, so the height
  // becomes 128. The window starts 240 and 320 pixels inside the content, hence 24 and 32 in the
  // overview, and measures 24 x 32 there.
  EXPECT_EQ(ajustado, TRectIG(0, 0, 96, 128));
  EXPECT_EQ(ventana, TRectIG(24, 32, 48, 64));
  // Picking the overview's top-left corner brings the content's top-left
  // to the window's.
  v.Centra_En_Miniatura(ajustado, TRectIG(0, 0, 10, 10));
  EXPECT_EQ(v.rect_contenido.left, 0);
  EXPECT_EQ(v.rect_contenido.top, 0);
  EXPECT_DOUBLE_EQ(v.desplazamiento.x, -240);
  TPuntoIG p;
  // Halfway across the overview is halfway across the content, whose corner is now at 0: 48 / 96 x
  // 960 = 480 and 64 / 128 x 1280 = 640.
  v.Miniatura_a_Pixel(ajustado, TPuntoIG(48, 64), p);
  EXPECT_EQ(p, TPuntoIG(480, 640));
  // A content smaller than a pixel leaves the overview as given.
  VistaRegistro w;
  w.Rect_Miniatura(TRectIG(0, 0, 96, 200), ajustado, ventana);
  EXPECT_EQ(ajustado, TRectIG(0, 0, 96, 200));
}

}  // namespace
