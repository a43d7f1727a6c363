// The main window: scaling to the screen, the layout of the map view, the
// panel and the bars, held zoom buttons, keys, the window-level commands,
// generated menu ids, full-screen mode, the messages of other windows and
// a menu bar that cannot be made.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/system/shell_services.h"
#include "platform/windows/fonts.h"
#include "platform/windows/quit.h"
#include "principal_prueba.h"
#include "shell/dialogos/Menus_Popup.h"

namespace {

class VentanaPrincipal : public EntornoPrincipal {};

// The bars and the interface font follow the screen's dots per inch.
struct Resolucion {
  plat::ScreenSettings pantalla;
  int barra, fuente;
};

class EscalaPrincipal : public EntornoPrincipal, public ::testing::WithParamInterface<Resolucion> {
 protected:
  plat::ScreenSettings Pantalla() const override { return GetParam().pantalla; }
};

TEST_P(EscalaPrincipal, BarsAndFontScaleAbove150Dpi) {
  const Resolucion& r = GetParam();
  EXPECT_EQ(ventana->Altura_Barra, r.barra);
  ASSERT_NE(Fuente_Interfaz, nullptr);
  EXPECT_EQ(Fuente_Interfaz->record().height, r.fuente);
  EXPECT_EQ(Alto(ventana->Barra_Menu), r.barra);
  EXPECT_EQ(Alto(ventana->Barras[0].Ventana), r.barra);
  // The map view, the panel and the two bars stack down to the menu bar.
  const plat::Rect mapa = Rect(ventana->Mapa.Ventana), panel = Rect(ventana->Panel.Ventana);
  EXPECT_EQ(mapa.top, 0);
  EXPECT_EQ(mapa.bottom, panel.top);
  EXPECT_LE(panel.bottom, Rect(ventana->Barras[1].Ventana).top + 2);
  EXPECT_LE(Rect(ventana->Barras[0].Ventana).bottom, Rect(ventana->Barra_Menu).top + 1);
  EXPECT_EQ(Rect(ventana->Barra_Menu).bottom, r.pantalla.height);
}

INSTANTIATE_TEST_SUITE_P(Dpi, EscalaPrincipal,
                         ::testing::Values(Resolucion{{240, 320, 96}, 26, 12}, Resolucion{{480, 640, 192}, 52, 24}));

TEST_F(VentanaPrincipal, ExtraToolbarOffHidesTheFirstTwoBarsAndTheMapGainsTheirHeight) {
  ASSERT_TRUE(ws->is_visible(ventana->Barras[0].Ventana));
  ASSERT_TRUE(ws->is_visible(ventana->Barras[1].Ventana));
  EXPECT_FALSE(ws->is_visible(ventana->Barras[2].Ventana));  // no replay
  const int antes = Alto(ventana->Mapa.Ventana);
  Comando(40109);
  EXPECT_FALSE(config.Windows_Extra_Toolbar.Valor());
  EXPECT_FALSE(ws->is_visible(ventana->Barras[0].Ventana));
  EXPECT_FALSE(ws->is_visible(ventana->Barras[1].Ventana));
  EXPECT_EQ(Alto(ventana->Mapa.Ventana), antes + 2 * 24);
  EXPECT_FALSE(plat::bar_button_state(ventana->Barra_Menu, 40109) & plat::kTbStateChecked);
  Comando(40109);
  EXPECT_EQ(Alto(ventana->Mapa.Ventana), antes);
  EXPECT_TRUE(plat::bar_button_state(ventana->Barra_Menu, 40109) & plat::kTbStateChecked);
}

TEST_F(VentanaPrincipal, TheThirdBarShowsWhileAReplayIsNeitherTiltingNorStopped) {
  visor->Reproduccion_Pausada = true;  // paused: state 2
  Envia(TVentanaPrincipal::kMsgActualizaBarras);
  EXPECT_TRUE(ventana->Tercera_Barra);
  EXPECT_TRUE(ws->is_visible(ventana->Barras[2].Ventana));
  visor->Reproduccion_Pausada = false;  // stopped: state 3
  Envia(TVentanaPrincipal::kMsgActualizaBarras);
  EXPECT_FALSE(ws->is_visible(ventana->Barras[2].Ventana));
}

// A zoom button held for n ticks of timer 3 zooms n steps of 0.92, and its
// final click does nothing; without Continuous_Zoom each click is one step.
TEST_F(VentanaPrincipal, HeldZoomButtonsStepWithTheTimer) {
  struct Caso {
    int32_t boton;
    bool continuo;
    double por_paso;  // the scale's change for each tick (or the click)
  };
  const Caso casos[] = {{40071, true, 1 / 0.92}, {40070, true, 0.92}, {40071, false, 1.25}, {40070, false, 0.8}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.boton << " " << c.continuo);
    config.Vistas_Continuous_Zoom.Asigna(c.continuo);
    Centra(500000, 4980000, 0.5);
    const double antes = visor->Vista.escala;
    Notifica(c.boton, plat::kTbnBeginDrag);
    EXPECT_EQ(visor->Vista.dibujo_rapido, c.continuo);
    const int ticks = c.continuo ? 4 : 0;
    for (int i = 0; i < 4; ++i) Avanza(TVentanaPrincipal::kMsZoom);
    Notifica(c.boton, plat::kTbnEndDrag);
    EXPECT_FALSE(visor->Vista.dibujo_rapido);
    EXPECT_EQ(ventana->Timer_Zoom, 0u);
    Comando(static_cast<uintptr_t>(c.boton));  // the click that ends the press
    const double esperado = c.continuo ? std::pow(c.por_paso, ticks) : c.por_paso;
    EXPECT_NEAR(visor->Vista.escala / antes, esperado, 1e-6);
    // The next click zooms again.
    EXPECT_EQ(ventana->Zoom_Repetido, -1);
  }
}

TEST_F(VentanaPrincipal, KeysPostTheirKeyMapCommandPlusMinusZoomAndArrowsMove) {
  // Key 196 is the panel toggle of the shipped key map.
  const bool visible = ventana->Panel.Visible;
  ws->send(ventana->Ventana, plat::kWmKeyDown, 196, 0);
  ws->send(ventana->Ventana, plat::kWmKeyUp, 196, intptr_t{1} << 30);
  ws->pump_until_idle();
  EXPECT_NE(ventana->Panel.Visible, visible);
  EXPECT_EQ(Ultima_Tecla, 0u);
  // '+' zooms in, '-' zooms out, without the panel's frame; PgUp and PgDn alike.
  const double antes = visor->Vista.escala;
  ws->send(ventana->Ventana, plat::kWmKeyDown, plat::kVkAdd, 0);
  EXPECT_NEAR(visor->Vista.escala / antes, 1.25, 1e-6);
  ws->send(ventana->Ventana, plat::kWmKeyDown, plat::kVkSubtract, 0);
  EXPECT_NEAR(visor->Vista.escala / antes, 1.0, 1e-6);
  ws->send(ventana->Ventana, plat::kWmKeyDown, plat::kVkPageUp, 0);
  ws->send(ventana->Ventana, plat::kWmKeyDown, plat::kVkPageDown, 0);
  EXPECT_NEAR(visor->Vista.escala / antes, 1.0, 1e-6);
  // Up scrolls the view a step up at the same scale.
  const vector2D desde = visor->Vista.desplazamiento;
  ws->send(ventana->Ventana, plat::kWmKeyDown, plat::kVkUp, 0);
  EXPECT_NEAR(visor->Vista.escala / antes, 1.0, 1e-6);
  EXPECT_LT(visor->Vista.desplazamiento.y, desde.y - 5);
  EXPECT_EQ(visor->Vista.desplazamiento.x, desde.x);
  // A key-up without its key-down (bit 30 clear) does nothing.
  ws->send(ventana->Ventana, plat::kWmKeyUp, 196, 0);
  ws->pump_until_idle();
  EXPECT_NE(ventana->Panel.Visible, visible);
}

TEST_F(VentanaPrincipal, TheEnterKeyUpAfterADialogsEnterDoesNothing) {
  TVectorComandas teclas;
  teclas[teclas.Anyade_Comando(223)].Parametro = 13;
  Escribe_Lista("KeysPPC.lgp", teclas);
  Envia(TVentanaPrincipal::kMsgRecargaMenus);
  const bool visible = ventana->Panel.Visible;
  // The Enter went down in a dialog: the main window saw another key last.
  ws->send(ventana->Ventana, plat::kWmKeyDown, 38, 0);
  ws->send(ventana->Ventana, plat::kWmKeyUp, 13, intptr_t{1} << 30);
  ws->pump_until_idle();
  EXPECT_EQ(ventana->Panel.Visible, visible);
  // Its own Enter posts the command.
  ws->send(ventana->Ventana, plat::kWmKeyDown, 13, 0);
  ws->send(ventana->Ventana, plat::kWmKeyUp, 13, intptr_t{1} << 30);
  ws->pump_until_idle();
  EXPECT_NE(ventana->Panel.Visible, visible);
}

TEST_F(VentanaPrincipal, AGeneratedMenuIdRunsItsCommandWithItsParameter) {
  const int32_t id = TComParam::Registra(303, "tracks.lst");
  ASSERT_GE(id, TComParam::kPrimerId);
  std::vector<std::pair<int, std::string>> vistos;
  visor->Ganchos_Comandos.Abre_Lista = [&](TVisor_LurmaGPSPocket& v, int comando) {
    vistos.emplace_back(comando, v.Texto_Parametro.Cadena());
  };
  Comando(static_cast<uintptr_t>(id));
  ASSERT_EQ(vistos.size(), 1u);
  EXPECT_EQ(vistos[0].first, 303);
  EXPECT_EQ(vistos[0].second, "tracks.lst");
  EXPECT_EQ(visor->Texto_Parametro.Longitud(), 0);  // only while it runs
}

TEST_F(VentanaPrincipal, DeactivationInFullScreenBringsTheBarsBack) {
  visor->Pantalla_Completa = true;
  ventana->Pantalla_Completa(true);
  ws->pump_until_idle();
  EXPECT_FALSE(ws->is_visible(ventana->Barra_Menu));
  EXPECT_FALSE(ws->is_visible(ventana->Barras[0].Ventana));
  EXPECT_EQ(Alto(ventana->Mapa.Ventana) + Alto(ventana->Panel.Ventana), 320);
  Envia(0x0006, 0);  // WM_ACTIVATE, deactivated
  EXPECT_FALSE(visor->Pantalla_Completa);
  EXPECT_TRUE(ws->is_visible(ventana->Barra_Menu));
  EXPECT_TRUE(ws->is_visible(ventana->Barras[0].Ventana));
  // Full screen stays off while the view shows nothing.
  ASSERT_TRUE(visor->Vista_Vacia());
  Comando(128);
  EXPECT_FALSE(visor->Pantalla_Completa);
  // Maximize mode 3 starts in full screen after the start-up work.
  config.Windows_WindowsMaximizeModePl.Asigna(3);
  Envia(TVentanaPrincipal::kMsgTrasCreacion);
  EXPECT_TRUE(visor->Pantalla_Completa);
  EXPECT_FALSE(ws->is_visible(ventana->Barra_Menu));
}

TEST_F(VentanaPrincipal, Message6113StopsARunningMovingMap) {
  Envia(TVentanaPrincipal::kMsgParaMovingMap);  // nothing runs: nothing happens
  Puerto_Simulado();
  Comando(40077);
  ASSERT_TRUE(doc.Flota.Canal_Activo(0));
  EXPECT_TRUE(plat::bar_button_state(ventana->Barra_Menu, 40077) & plat::kTbStateChecked);
  Envia(TVentanaPrincipal::kMsgParaMovingMap);
  EXPECT_FALSE(doc.Flota.Canal_Activo(0));
  EXPECT_FALSE(plat::bar_button_state(ventana->Barra_Menu, 40077) & plat::kTbStateChecked);
}

TEST_F(VentanaPrincipal, PanelMessagesCycleTheFramesAndLayOut) {
  // A tap on the panel: the next available frame, wrapping to the first.
  ASSERT_EQ(ventana->Panel.Frames.Indice_Actual(), 0);
  int vistos = 0;
  do {
    Envia(TVentanaPolivalente::kMsgSiguienteFrame);
    ++vistos;
  } while (ventana->Panel.Frames.Indice_Actual() != 0 && vistos < 10);
  EXPECT_EQ(ventana->Panel.Frames.Indice_Actual(), 0);
  EXPECT_LT(vistos, 6);
  // 40074: past the last available frame no frame, and the map view takes
  // the panel's height.
  const int mapa = Alto(ventana->Mapa.Ventana);
  for (int i = 0; i < 6 && ventana->Panel.Frames.Actual(); ++i) Comando(40074);
  EXPECT_EQ(ventana->Panel.Frames.Actual(), nullptr);
  EXPECT_GT(Alto(ventana->Mapa.Ventana), mapa);
  EXPECT_EQ(Rect(ventana->Mapa.Ventana).bottom, Rect(ventana->Barras[1].Ventana).top);
  Comando(40074);
  EXPECT_EQ(ventana->Panel.Frames.Indice_Actual(), 0);
  // 223 hides the panel and the map fills its place.
  Comando(223);
  EXPECT_FALSE(ws->is_visible(ventana->Panel.Ventana));
  EXPECT_FALSE(config.Windows_WinPolivalenteVisible.Valor());
  EXPECT_EQ(Rect(ventana->Mapa.Ventana).bottom, Rect(ventana->Barras[1].Ventana).top);
}

TEST_F(VentanaPrincipal, CloseDestroysTheWindowAndPostsTheQuit) {
  Comando(559);  // nothing
  ASSERT_TRUE(ws->is_window(ventana->Ventana));
  ws->send(ventana->Ventana, plat::kWmCommand, 40002, 0);
  EXPECT_FALSE(ws->is_window(ventana->Ventana));
  ws->set_step_budget(1000);
  EXPECT_EQ(ws->run(), 0);
  EXPECT_FALSE(ws->budget_exhausted());
}

class SinBarraMenu : public EntornoPrincipal {
 protected:
  void Antes_De_Crear() override {
    Librerias_Shell.Carga();
    anterior_ = Librerias_Shell.SHCreateMenuBar;
    Librerias_Shell.SHCreateMenuBar = nullptr;
    bombea = false;
  }
  void TearDown() override {
    Librerias_Shell.SHCreateMenuBar = anterior_;
    EntornoPrincipal::TearDown();
  }
  TLibreriasShell::TSHCreateMenuBar anterior_ = nullptr;
};

TEST_F(SinBarraMenu, AMenuBarThatCannotBeMadeReportsAndQuits) {
  const auto cajas = plat::headless_ui().message_boxes();
  ASSERT_EQ(cajas.size(), 1u);
  EXPECT_EQ(cajas[0].text, u"Error loading CommandBar");
  EXPECT_EQ(cajas[0].caption, u"LurmaGPS");
  EXPECT_EQ(cajas[0].style, plat::kMbIconStop);
  EXPECT_EQ(ventana->Barra_Menu, 0u);
  // The loop ends at once with 0.
  ws->set_step_budget(1000);
  EXPECT_EQ(ws->run(), 0);
  EXPECT_FALSE(ws->budget_exhausted());
}

}  // namespace

namespace {

// GPS > "GPS status" opens the satellite dialog (its hook is the window's).
TEST_F(VentanaPrincipal, GpsStatusOpensTheSatelliteDialog) {
  static std::vector<int> abiertos;
  abiertos.clear();
  plat::set_dialog_open_hook([](const plat::DialogOpen& d) {
    abiertos.push_back(d.number);
    plat::end_dialog(d.dialog, plat::kIdOk);
  });
  Comando(232);
  plat::set_dialog_open_hook(nullptr);
  EXPECT_EQ(abiertos, std::vector<int>{131});
}

}  // namespace
