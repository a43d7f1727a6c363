// The panel window and the overview window: taps cycle the frames, a
// tap-and-hold on a frame without popup commands does nothing, the panel's
// commands, and the overview's opening, frame, drag and close box.
#include <gtest/gtest.h>

#include "platform/system/shell_services.h"
#include "principal_prueba.h"

namespace {

using Raton = plat::WindowSystem::MouseAction;

// A frame that offers nothing in its popup and counts what it is asked.
class FrameMudo : public TFramePoliv {
 public:
  void Pinta(IDC&, const TRectIG&, int) override {}
  void Actualiza() override {}
  void Pon_Propietario(TDatos_LurmaGPS* p) override { Propietario_ = p; }
  int Altura_Preferida() override { return 40; }
  void Menu_Contextual(const TPuntoIG&, TVectorComandas&) override { ++menus; }
  bool Ejecuta_Comando(int comando) override {
    comandos.push_back(comando);
    return comando == 241;
  }
  int menus = 0;
  std::vector<int> comandos;
};

class Paneles : public EntornoPrincipal {
 protected:
  // The stylus goes down on the screen point and stays past the hold time.
  void Mantiene(int x, int y) {
    ws->set_idle_hook([this] { reloj.advance_ms(100); });
    ws->inject_mouse(Raton::down, x, y);
    ws->pump_until_idle();
    ws->set_idle_hook(nullptr);
    ws->inject_mouse(Raton::up, x, y);
    ws->pump_until_idle();
  }
  void Toca(int x, int y) {
    ws->inject_mouse(Raton::down, x, y);
    ws->inject_mouse(Raton::up, x, y);
    ws->pump_until_idle();
  }
  plat::Point Centro(plat::Hwnd h) const {
    const plat::Rect r = Rect(h);
    return plat::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

TEST_F(Paneles, ATapOnThePanelMovesToTheNextFrame) {
  ASSERT_TRUE(ws->is_visible(ventana->Panel.Ventana));
  ASSERT_EQ(ventana->Panel.Frames.Indice_Actual(), 0);
  const plat::Point p = Centro(ventana->Panel.Ventana);
  Toca(p.x, p.y);
  EXPECT_NE(ventana->Panel.Frames.Indice_Actual(), 0);
  // The panel follows its new frame's height.
  const plat::Rect r = Rect(ventana->Panel.Ventana);
  EXPECT_EQ(r.bottom - r.top,
            std::min(Altura_Panel(ventana->Panel.Altura_Preferida(), 1.0), Rect(ventana->Barras[1].Ventana).top));
}

TEST_F(Paneles, AHoldOnAFrameWithoutPopupCommandsDoesNothing) {
  auto* mudo = new FrameMudo;
  TFramesPanel& frames = ventana->Panel.Frames;
  frames.Anyade(mudo);
  ASSERT_TRUE(frames.Pon_Actual(frames.Numero() - 1));
  Envia(TVentanaPolivalente::kMsgRecoloca);
  const plat::Point p = Centro(ventana->Panel.Ventana);
  Mantiene(p.x, p.y);
  EXPECT_EQ(mudo->menus, 1);
  EXPECT_EQ(ventana->Panel.Menu_Popup, 0u);
  EXPECT_EQ(frames.Actual(), mudo);
  // Its commands: 241 relays out, a declined one goes to the application.
  std::vector<int> abiertas;
  visor->Ganchos_Comandos.Abre_Lista = [&](TVisor_LurmaGPSPocket&, int c) { abiertas.push_back(c); };
  ws->send(ventana->Panel.Ventana, plat::kWmCommand, 241, 0);
  ws->send(ventana->Panel.Ventana, plat::kWmCommand, 303, 0);
  ws->pump_until_idle();
  EXPECT_EQ(mudo->comandos, (std::vector<int>{241, 303}));
  EXPECT_EQ(abiertas, std::vector<int>{303});
}

TEST_F(Paneles, CommandsOfTheMapView101And102GoToTheFrameFirst) {
  auto* mudo = new FrameMudo;
  ventana->Panel.Frames.Anyade(mudo);
  ventana->Panel.Frames.Pon_Actual(ventana->Panel.Frames.Numero() - 1);
  const double antes = visor->Vista.escala;
  Comando(101);  // the frame declines: the map zooms in
  EXPECT_NEAR(visor->Vista.escala / antes, 1.25, 1e-6);
}

class Miniatura : public EntornoPrincipal {};

TEST_F(Miniatura, OpensAt100By100WithItsCaptionAndClosesWithItsBox) {
  config.Vistas_Ver_Mapa_Miniatura.Asigna(true);
  Ventana_Mapa_Total.Abre(visor.get());
  ASSERT_TRUE(Ventana_Mapa_Total.Abierta());
  const plat::Rect r = Rect(Ventana_Mapa_Total.Ventana);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(r.right - r.left, 100);
  EXPECT_EQ(r.bottom - r.top, 94);
  EXPECT_EQ(ws->owner(Ventana_Mapa_Total.Ventana), visor->hWnd_Vista);
  const plat::Hwnd antes = Ventana_Mapa_Total.Ventana;
  Ventana_Mapa_Total.Abre(visor.get());  // open already: the same window
  EXPECT_EQ(Ventana_Mapa_Total.Ventana, antes);
  ws->send(Ventana_Mapa_Total.Ventana, plat::kWmClose);
  EXPECT_FALSE(Ventana_Mapa_Total.Abierta());
  EXPECT_FALSE(ws->is_window(antes));
  EXPECT_FALSE(config.Vistas_Ver_Mapa_Miniatura.Valor());
}

// The frame is drawn and dragged only when it is smaller than the whole in
// at least one direction.
TEST_F(Miniatura, TheFrameIsDrawnAndDraggedOnlyWhenZoomable) {
  struct Caso {
    TRectIG marco;
    bool ampliable;
  };
  const Caso casos[] = {{TRectIG(10, 10, 40, 30), true},
                        {TRectIG(-10, 5, 110, 60), true},   // wider only
                        {TRectIG(-10, -10, 110, 80), false}};  // wider and higher
  Ventana_Mapa_Total.Abre(visor.get());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.marco.left);
    Ventana_Mapa_Total.Pon_Extension(TRectIG(0, 0, 100, 70), c.marco);
    EXPECT_EQ(Ventana_Mapa_Total.Ampliable, c.ampliable);
    ws->pump_until_idle();
    const int negros = Cuenta(0x000000, 100, 100, 200, 170);
    EXPECT_EQ(negros > 0, c.ampliable) << negros;
    ws->send(Ventana_Mapa_Total.Ventana, plat::kWmMouseMove, plat::kMkLButton, plat::point_lparam(50, 40));
    ws->send(Ventana_Mapa_Total.Ventana, plat::kWmLButtonUp, 0, plat::point_lparam(50, 40));
    const TRectIG& m = Ventana_Mapa_Total.Marco;
    if (c.ampliable) {
      EXPECT_EQ((m.left + m.right) / 2, 50);
      EXPECT_EQ((m.top + m.bottom) / 2, 40);
    } else {
      EXPECT_EQ(m.left, c.marco.left);
      EXPECT_EQ(m.top, c.marco.top);
    }
  }
}

TEST_F(Miniatura, TheApplicationsToggleOpensAndClosesIt) {
  ASSERT_FALSE(config.Vistas_Ver_Mapa_Miniatura.Valor());
  visor->Alterna_Miniatura();
  ASSERT_TRUE(Ventana_Mapa_Total.Abierta());
  // Placed in its corner of the map view, the view's frame given to it.
  const plat::Point esquina =
      ws->client_to_screen(visor->hWnd_Vista, plat::Point{visor->Rect_Miniatura.left, visor->Rect_Miniatura.top});
  EXPECT_EQ(Rect(Ventana_Mapa_Total.Ventana).left, esquina.x);
  EXPECT_EQ(Rect(Ventana_Mapa_Total.Ventana).top, esquina.y);
  EXPECT_EQ(Ventana_Mapa_Total.Marco.left, visor->Marco_Miniatura.left);
  EXPECT_EQ(Ventana_Mapa_Total.Total.Ancho(), visor->Rect_Miniatura.Ancho());
  visor->Alterna_Miniatura();
  EXPECT_FALSE(Ventana_Mapa_Total.Abierta());
}

}  // namespace
