/*
 * Checks the panel that holds the frames and shows one at a time: its size, the step to the next
 * frame, and the way menus, commands, zoom and new data reach the current frame. Most tests put a
 * scripted frame in the panel, set its answers and then read what it recorded. The last one builds
 * the real frames over a document and checks their order, heights and owner.
 */
#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "paneles_prueba.h"
#include "shell/paneles/TFrameCamposMovingMap.h"
#include "shell/paneles/TFrameCenterThermals.h"
#include "shell/paneles/TFrameGraficasInferior.h"

namespace {

// A frame with chosen answers that records what it is asked.
class FramePrueba : public TFramePoliv {
 public:
  // The menu numbers are what Menu_Contextual adds to the list; the acepta numbers are the
  // commands Ejecuta_Comando answers with true. By default the frame is available, offers no menu
  // and declines every command.
  explicit FramePrueba(bool disponible = true, std::vector<int> menu = {}, std::vector<int> acepta = {})
      : disponible(disponible), menu(std::move(menu)), acepta(std::move(acepta)) {}
  void Pinta(IDC&, const TRectIG& area, int full) override { pintados.push_back({area, full}); }
  void Actualiza() override { ++actualizados; }
  void Pon_Propietario(TDatos_LurmaGPS* p) override {
    Propietario_ = p;
    ++propietarios;
  }
  int Altura_Preferida() override { return altura; }
  // Only Incrementa follows the flag. Decrementa is not overridden, so zooming out gets the base
  // answer, false, whatever the flag says.
  bool Incrementa() override { return zoom; }
  bool Disponible() override { return disponible; }
  void Menu_Contextual(const TPuntoIG&, TVectorComandas& lista) override {
    for (int c : menu) lista.Anyade_Comando(c);
  }
  // The command is recorded before the answer is worked out, so declined ones show up too and a
  // test can prove that the frame was asked.
  bool Ejecuta_Comando(int comando) override {
    ejecutados.push_back(comando);
    for (int c : acepta)
      if (c == comando) return true;
    return false;
  }
  bool disponible;
  std::vector<int> menu, acepta, ejecutados;
  std::vector<std::pair<TRectIG, int>> pintados;
  int actualizados = 0, propietarios = 0, altura = 34;
  bool zoom = false;
};

TEST(IDCdir, NominalSizeIsAHundredSquare) {
  // No device context has been pushed, so the size reported is the nominal one.
  IDCdir idc;
  int w = 0, h = 0;
  idc.Retorna_Tamanyo(w, h);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 100);
  EXPECT_EQ(idc.Retorna_Rect(), TRectIG(0, 0, 100, 100));
}

TEST(FramePoliv, BaseAnswers) {
  FramePrueba f;
  TFramePoliv& base = f;
  // The qualified names switch off virtual dispatch; plain calls through the reference would reach
  // the overrides of FramePrueba and not the base code.
  EXPECT_FALSE(base.TFramePoliv::Incrementa());
  EXPECT_FALSE(base.TFramePoliv::Decrementa());
  EXPECT_TRUE(base.TFramePoliv::Disponible());
  EXPECT_FALSE(base.TFramePoliv::Ejecuta_Comando(241));
  TVectorComandas lista;
  base.TFramePoliv::Menu_Contextual(TPuntoIG(1, 1), lista);
  EXPECT_EQ(lista.Numero(), 0);
}

TEST(PanelLayout, HeightAndTop) {
  struct Caso {
    int preferida;
    double escala;
    int libre, altura, top;
  } casos[] = {
      {34, 1.0, 294, 34, 260}, {34, 2.0, 588, 68, 520}, {60, 1.5, 400, 90, 310},
      {1000, 1.0, 294, 1000, 0},  // the whole client area on a small screen, never a negative top
      {1000, 2.0, 588, 2000, 0},  {100, 1.33, 50, 133, 0},
  };
  for (const Caso& c : casos) {
    // The height is the preferred one times the scale, 60 x 1.5 = 90, and the top is what remains
    // above it, 400 - 90 = 310. A panel taller than the client area keeps its height and gets top
    // 0.
    EXPECT_EQ(Altura_Panel(c.preferida, c.escala), c.altura) << c.preferida << " x " << c.escala;
    EXPECT_EQ(Top_Panel(c.libre, c.altura), c.top) << c.preferida << " x " << c.escala;
  }
}

// The actual field is the index to start from, with -1 for no current frame. With sin_vuelta set,
// a search that finds no available frame ends at -1 and does not return to the first.
struct CasoSiguiente {
  std::vector<bool> disponibles;
  int actual;
  bool sin_vuelta;
  int esperado;
};

class PanelSiguiente : public ::testing::TestWithParam<CasoSiguiente> {};

TEST_P(PanelSiguiente, NextFrame) {
  const CasoSiguiente& c = GetParam();
  TFramesPanel panel;
  // The pointers are kept beside the panel so that availability can still be changed after the
  // frames are handed over.
  std::vector<FramePrueba*> frames;
  for (bool d : c.disponibles) {
    frames.push_back(new FramePrueba(d));
    panel.Anyade(frames.back());
  }
  for (int i = 0; i < c.actual; ++i) {
    // Walk to the starting frame with every frame available.
    std::vector<bool> antes;
    // Saves each flag and sets it to true, so one step moves exactly one frame. The real flags
    // come back after the step, before the call under test.
    for (FramePrueba* f : frames) antes.push_back(f->disponible), f->disponible = true;
    panel.Siguiente();
    for (size_t k = 0; k < frames.size(); ++k) frames[k]->disponible = antes[k];
  }
  // This reaches -1 only if no frame after the first is available, as in the {false, false} case.
  // A new case starting at -1 must keep to that, or it would start from a real frame.
  if (c.actual < 0) panel.Siguiente(true);  // past the end: no frame
  panel.Siguiente(c.sin_vuelta);
  EXPECT_EQ(panel.Indice_Actual(), c.esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PanelSiguiente,
    ::testing::Values(CasoSiguiente{{true, true, true}, 0, false, 1},
                      CasoSiguiente{{true, false, true}, 0, false, 2},
                      // nothing after the current one: the first, although it is not available
                      CasoSiguiente{{false, true, false}, 1, false, 0},
                      CasoSiguiente{{false, true, false}, 1, true, -1},
                      CasoSiguiente{{false, false}, -1, false, 0}));

TEST(Panel, TapAndHoldWithoutCommandsOpensNothingAndKeepsTheFrame) {
  TFramesPanel panel;
  panel.Anyade(new FramePrueba(true));
  panel.Anyade(new FramePrueba(true, {241}));
  TVectorComandas lista;
  EXPECT_FALSE(panel.Menu(TPuntoIG(5, 5), lista));
  EXPECT_EQ(panel.Indice_Actual(), 0);
  // The refused menu added nothing to the list, so it can be used again and hold just the command
  // of the second frame.
  panel.Siguiente();
  EXPECT_TRUE(panel.Menu(TPuntoIG(5, 5), lista));
  ASSERT_EQ(lista.Numero(), 1);
  EXPECT_EQ(lista[0].Comando, 241);
}

TEST(Panel, CommandsGoToTheFrameFirstAndWhatItDeclinesToTheApplication) {
  TFramesPanel panel;
  auto* f = new FramePrueba(true, {}, {241, 236});
  panel.Anyade(f);
  std::vector<int> aplicacion;
  auto app = [&](int c) { aplicacion.push_back(c); };
  // The frame accepts both 241 and 236; the panel tells them apart by number, asking for a new
  // layout after the first and only a repaint after the second.
  EXPECT_EQ(panel.Comando(241, app), TFramesPanel::TResultado::Recoloca);
  EXPECT_EQ(panel.Comando(236, app), TFramesPanel::TResultado::Repinta);
  EXPECT_EQ(panel.Comando(500, app), TFramesPanel::TResultado::Aplicacion);
  EXPECT_EQ(f->ejecutados, (std::vector<int>{241, 236, 500}));
  EXPECT_EQ(aplicacion, std::vector<int>{500});
  // Without frames every command runs in the application.
  TFramesPanel vacio;
  EXPECT_EQ(vacio.Comando(241, app), TFramesPanel::TResultado::Aplicacion);
  EXPECT_EQ(aplicacion, (std::vector<int>{500, 241}));
}

TEST(Panel, ZoomCommandsPaintAndRefresh) {
  TFramesPanel panel;
  auto* f = new FramePrueba;
  panel.Anyade(f);
  EXPECT_FALSE(panel.Zoom(101));  // the map view zooms instead
  f->zoom = true;
  EXPECT_TRUE(panel.Zoom(101));
  // The same frame has just accepted 101, so 102 is shown to take the other direction, where the
  // base declines.
  EXPECT_FALSE(panel.Zoom(102));
  Lienzo l(50, 40);
  panel.Pinta(l.idc, TRectIG(0, 0, 50, 40), 1, 192);
  // The multiplier comes from the dpi passed in: 192 / 96 = 2. The later calls at 96 bring it back
  // to 1.
  EXPECT_EQ(l.idc.Multiplicador, 2);
  panel.Datos_Nuevos(l.idc, TRectIG(0, 0, 50, 40), 96, false);
  panel.Datos_Nuevos(l.idc, TRectIG(0, 0, 50, 40), 96, true);
  // New data updates the frame on both calls but paints only on the one ending in true, and with
  // full = 0. With the direct Pinta before, that makes two updates and two paints.
  EXPECT_EQ(f->actualizados, 2);
  ASSERT_EQ(f->pintados.size(), 2u);
  EXPECT_EQ(f->pintados[0].second, 1);
  EXPECT_EQ(f->pintados[1].second, 0);
  EXPECT_EQ(l.idc.Multiplicador, 1);
  EXPECT_EQ(panel.Altura(2.0), 68);
}

class PanelFrames : public EntornoPaneles {};

TEST_F(PanelFrames, TheFiveFramesInTheirOrderEachGivenTheDocument) {
  TFramesPanel panel;
  panel.Crea_Frames(&doc);
  ASSERT_EQ(panel.Numero(), 5);
  EXPECT_EQ(panel.Indice_Actual(), 0);
  const int alturas[] = {34, 1000, 60, 60, 100};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(panel.Frame(i)->Propietario(), &doc) << i;
    EXPECT_EQ(panel.Frame(i)->Altura_Preferida(), alturas[i]) << i;
  }
  EXPECT_NE(dynamic_cast<TFrameGraficasInferior_Ruta*>(panel.Frame(2)), nullptr);
  EXPECT_NE(dynamic_cast<TFrameGraficasInferior_Track*>(panel.Frame(3)), nullptr);
  EXPECT_NE(dynamic_cast<TFrameCenterThermals*>(panel.Frame(4)), nullptr);
  // Owner changes may come at any time.
  panel.Pon_Propietario(&doc);
  // The cast is unchecked and relies on the fields frame being first. Giving the owner a second
  // time must leave its five fields as they were, not add them again.
  EXPECT_EQ(static_cast<TFrameCamposMovingMap*>(panel.Frame(0))->Numero_Campos(), 5);
}

}  // namespace
