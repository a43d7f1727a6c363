// The map view window on the headless screen: creation, tap-and-hold and
// double taps opening the element popup, the popup's commands, the taps
// that move the document's cursor position, timer 1, the paced repaint,
// painting and input it must ignore.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/movil_prueba.h"
#include "lapiz_prueba.h"
#include "platform/dialogs/menus.h"
#include "platform/dialogs/ui_script.h"
#include "shell/dialogos/Menus_Popup.h"
#include "shell/pocket/TVentanaMapa.h"

namespace {

using Raton = plat::WindowSystem::MouseAction;

class VentanaMapa : public EntornoLapiz {
 protected:
  void SetUp() override {
    EntornoLapiz::SetUp();
    // The real map view replaces the fixture's recording one.
    ws->destroy_window(ventana_vista);
    mapa.Aplicacion = visor.get();
    ASSERT_TRUE(mapa.Crea(principal));
    ventana_vista = mapa.Ventana;
    visor->Asigna_Ventana(mapa.Ventana);
    // The view keeps its 240 x 320 size and centre for the pixel helpers.
    visor->Vista.rect_fijo = TRectIG(0, 0, 240, 320);
    visor->Vista.rect_fijo_activo = true;
    Centra(500000, 4980000, 0.5);
    ws->pump_until_idle();
    recibidos.clear();
  }
  void TearDown() override {
    mapa.Aplicacion = nullptr;
    EntornoLapiz::TearDown();
  }

  // A tap: the stylus goes down and up at once (no hold).
  void Toca_Pantalla(int x, int y) {
    ws->inject_mouse(Raton::down, x, y);
    ws->inject_mouse(Raton::up, x, y);
    ws->pump_until_idle();
  }
  // The stylus goes down and stays there past the hold time.
  void Mantiene(int x, int y) {
    ws->set_idle_hook([this] { reloj.advance_ms(100); });
    ws->inject_mouse(Raton::down, x, y);
    ws->pump_until_idle();
    ws->set_idle_hook(nullptr);
  }
  // A stylus-down sent straight to the view; its stylus-up waits in the
  // queue, so that the hold recogniser returns at once.
  void Abajo(int x, int y) {
    ws->post(mapa.Ventana, plat::kWmLButtonUp, 0, plat::point_lparam(x, y));
    ws->send(mapa.Ventana, plat::kWmLButtonDown, plat::kMkLButton, plat::point_lparam(x, y));
  }
  // Every command the main window received.
  std::vector<uintptr_t> Comandos_Principal() const {
    std::vector<uintptr_t> r;
    for (const MensajePocket& m : De(principal, plat::kWmCommand)) r.push_back(m.w);
    return r;
  }

  TVentanaMapa mapa;
};

TEST_F(VentanaMapa, IsTheMainWindowsChildOfItsClass) {
  EXPECT_EQ(Ventana_Mapa_Global, &mapa);
  EXPECT_EQ(ws->parent(mapa.Ventana), principal);
  EXPECT_EQ(ws->child_by_id(principal, TVentanaMapa::kIdControl), mapa.Ventana);
  plat::Rect r;
  ASSERT_TRUE(ws->client_rect(mapa.Ventana, r));
  EXPECT_EQ(r.right, 240);
  EXPECT_EQ(r.bottom, 240);  // three quarters of 320
  EXPECT_TRUE(ws->is_visible(mapa.Ventana));
  EXPECT_DOUBLE_EQ(visor->Segundos_Fin_Pintado, plat::clock().tick_ms() / 1000.0);
  mapa.Recoloca(30, 200);
  ASSERT_TRUE(ws->window_rect(mapa.Ventana, r));
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.bottom, 200);
  EXPECT_EQ(r.right - r.left, 240);
  // A second window of the class finds it registered.
  TVentanaMapa otra;
  otra.Aplicacion = visor.get();
  EXPECT_TRUE(otra.Crea(principal));
  EXPECT_EQ(Ventana_Mapa_Global, &otra);
}

TEST_F(VentanaMapa, TapAndHoldOnAnEditedWaypointOpensThePopupAtOnce) {
  Mapa();
  TBaliza* b = Baliza(100, 100);
  visor->Elemento_Editado = b;
  ui::Script script;
  script.on_popup().dismiss();
  Mantiene(100, 100);
  // The popup came up while the stylus was still down.
  ASSERT_EQ(script.popups().size(), 1u);
  EXPECT_EQ(script.popups()[0].owner, mapa.Ventana);
  EXPECT_EQ(script.popups()[0].screen.x, 100);
  EXPECT_EQ(script.popups()[0].screen.y, 100);
  EXPECT_FALSE(mapa.Gesto_Pendiente);
  ws->inject_mouse(Raton::up, 100, 100);
  ws->pump_until_idle();
  EXPECT_EQ(script.popups().size(), 1u);
}

TEST_F(VentanaMapa, TapAndHoldElsewhereWaitsForTheStylusUp) {
  const struct {
    bool mapa_en_edicion;
    int dx;  // where the stylus goes before it is lifted
    bool popup;
  } casos[] = {{false, 0, true}, {false, 3, true}, {false, 4, false}, {true, 0, true}, {true, 6, false}};
  TMapa* m = Mapa();
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.mapa_en_edicion << " " << c.dx);
    visor->Elemento_Editado = c.mapa_en_edicion ? m : nullptr;
    // Long after the last tap: no double click.
    reloj.advance_ms(1000);
    ui::Script script;
    script.on_popup().dismiss();
    Mantiene(150, 200);
    EXPECT_TRUE(mapa.Gesto_Pendiente);
    EXPECT_TRUE(script.popups().empty());
    ws->inject_mouse(Raton::move, 150 + c.dx, 200);
    ws->inject_mouse(Raton::up, 150 + c.dx, 200);
    ws->pump_until_idle();
    EXPECT_EQ(script.popups().size(), c.popup ? 1u : 0u);
    EXPECT_FALSE(mapa.Gesto_Pendiente);
    if (!c.popup) {
      // The drag went on as an ordinary one and is over.
      EXPECT_FALSE(visor->Lapiz_Pendiente);
    }
  }
}

TEST_F(VentanaMapa, ADoubleTapOpensThePopupOnlyNearTheFirstTap) {
  Mapa();
  ui::Script script;
  script.on_popup().dismiss();
  // 3 + 3 pixels away: a double click for the screen, too far for the popup.
  Toca_Pantalla(100, 100);
  Toca_Pantalla(103, 103);
  EXPECT_TRUE(script.popups().empty());
  EXPECT_TRUE(visor->Punto_Lapiz == TPuntoIG(100, 100));
  reloj.advance_ms(1000);
  Toca_Pantalla(60, 60);
  Toca_Pantalla(61, 62);
  ASSERT_EQ(script.popups().size(), 1u);
  EXPECT_EQ(script.popups()[0].screen.x, 61);
  EXPECT_EQ(script.popups()[0].screen.y, 62);
  EXPECT_TRUE(visor->Punto_Lapiz == TPuntoIG(61, 62));
}

TEST_F(VentanaMapa, PopupCommands) {
  Mapa();
  // Full screen goes to the main window as the menu bar's command does.
  {
    ui::Script script;
    script.on_popup().choose(128);
    Toca_Pantalla(80, 80);
    Toca_Pantalla(80, 80);
    ASSERT_EQ(script.popups().size(), 1u);
    EXPECT_EQ(Comandos_Principal(), std::vector<uintptr_t>{128});
    EXPECT_TRUE(De(principal, 6102).empty());
  }
  // So do the other commands only the main window carries out (the command
  // chooser, the panel, closing, the About box), also when the interface's
  // I request posts them here.
  for (uintptr_t c : {12u, 223u, 237u, 506u, 1504u}) {
    recibidos.clear();
    ws->send(mapa.Ventana, plat::kWmCommand, c, 0);
    ws->pump_until_idle();
    EXPECT_EQ(Comandos_Principal(), std::vector<uintptr_t>{c});
    EXPECT_TRUE(De(principal, 6102).empty()) << c;
  }
  // Any other command runs on the element and refreshes bars and panel.
  recibidos.clear();
  visor->Modo_Lapiz = LAPIZ_CREA_BALIZAS;
  ws->send(mapa.Ventana, plat::kWmCommand, 805, 0);
  ws->pump_until_idle();
  EXPECT_TRUE(Comandos_Principal().empty());
  EXPECT_EQ(De(principal, 6102).size(), 1u);
  EXPECT_EQ(De(principal, 6103).size(), 1u);
  // An id of the generated range that no item was given runs nothing.
  recibidos.clear();
  const int32_t libre = TComParam::kPrimerId + TComParam::Numero() + 100;
  ws->send(mapa.Ventana, plat::kWmCommand, static_cast<uintptr_t>(libre), 0);
  ws->pump_until_idle();
  EXPECT_TRUE(De(principal, 6102).empty());
  EXPECT_TRUE(De(principal, 6103).empty());
}

TEST_F(VentanaMapa, TapsMoveTheCursorPositionUnlessTheMovingMapRuns) {
  // An empty view puts it at (0, 0).
  doc.Punto_Referencia = TPuntoCoord(5, 5);
  Toca_Pantalla(40, 50);
  EXPECT_EQ(doc.Punto_Referencia.x, 0);
  EXPECT_EQ(doc.Punto_Referencia.y, 0);
  ASSERT_EQ(De(principal, plat::kWmTimer).size(), 1u);
  EXPECT_EQ(De(principal, plat::kWmTimer)[0].w, 4u);
  Mapa();
  reloj.advance_ms(1000);
  Toca_Pantalla(40, 50);
  EXPECT_LE(Lejos(doc.Punto_Referencia, 40, 50), 1);
  // The moving map runs: the position stays.
  TDatosGPSActual f = Fix_En(0, 0, 0, 100, "GPGGA,");
  f.Posicion = Bajo(200, 200);
  doc.Flota.Pon_Dato_Actual(f);
  doc.Flota.Nuevo_Punto_Canal(0, f);
  ASSERT_TRUE(doc.Flota.Hay_Actividad());
  const TPuntoCoord antes = doc.Punto_Referencia;
  recibidos.clear();
  reloj.advance_ms(1000);
  Toca_Pantalla(150, 100);
  EXPECT_TRUE(doc.Punto_Referencia.Es_Igual(antes));
  EXPECT_TRUE(De(principal, plat::kWmTimer).empty());
}

TEST_F(VentanaMapa, TheNextTapMarkedOpensThePopup) {
  Mapa();
  visor->Marcar_Siguiente_Toque = true;
  ui::Script script;
  script.on_popup().dismiss();
  Toca_Pantalla(90, 90);
  EXPECT_FALSE(visor->Marcar_Siguiente_Toque);
  EXPECT_EQ(script.popups().size(), 1u);
  // The refresh asked went through the map view to the main window.
  EXPECT_EQ(De(principal, MSG_REFRESCA_VISTA).size(), 1u);
}

TEST_F(VentanaMapa, InputOutsideTheViewOrDuringAModalLoopIsIgnored) {
  Mapa();
  visor->Modo_Lapiz = LAPIZ_CREA_BALIZAS;
  ws->send(mapa.Ventana, plat::kWmLButtonDown, plat::kMkLButton, plat::point_lparam(-3, 20));
  ws->send(mapa.Ventana, plat::kWmLButtonDown, plat::kMkLButton, plat::point_lparam(20, 240));
  EXPECT_FALSE(visor->Lapiz_Pendiente);
  EXPECT_TRUE(visor->Punto_Lapiz == TPuntoIG(0, 0));
  // A modal dialog disables the main window.
  ws->enable_window(principal, false);
  ws->send(mapa.Ventana, plat::kWmLButtonDown, plat::kMkLButton, plat::point_lparam(20, 20));
  ws->send(mapa.Ventana, plat::kWmLButtonDblClk, plat::kMkLButton, plat::point_lparam(20, 20));
  EXPECT_FALSE(visor->Lapiz_Pendiente);
  ws->enable_window(principal, true);
  Abajo(20, 20);
  EXPECT_TRUE(visor->Lapiz_Pendiente);
  ws->pump_until_idle();
  EXPECT_EQ(Numero_Balizas(), 1);
}

TEST_F(VentanaMapa, TimerOneRunsTheReplayStepThenUpdatesThePanel) {
  ASSERT_TRUE(visor->Inicia_Timer());
  Avanza(PERIODO_TIMER_SIMULACION);
  EXPECT_EQ(De(principal, MSG_EDICION_PUNTO).size(), 1u);
  // With nothing to replay or animate, the first step stopped the timer.
  EXPECT_EQ(visor->Timer_Activo, 0);
  Avanza(PERIODO_TIMER_SIMULACION);
  EXPECT_EQ(De(principal, MSG_EDICION_PUNTO).size(), 1u);
  // 6102 and 6114 sent to the view go on to the main window.
  ws->send(mapa.Ventana, MSG_REFRESCA_VISTA, 7, 8);
  ws->pump_until_idle();
  ASSERT_EQ(De(principal, MSG_REFRESCA_VISTA).size(), 1u);
  EXPECT_EQ(De(principal, MSG_REFRESCA_VISTA)[0].w, 0u);
  EXPECT_EQ(De(principal, MSG_REFRESCA_VISTA)[0].l, 0);
}

TEST_F(VentanaMapa, ThePacedRepaintWaitsLongerAfterASlowPaint) {
  const struct {
    double pintado, transcurrido;
    bool pinta;
  } casos[] = {{0.5, 1.3, false}, {0.5, 1.5, true}, {0.9, 2.3, true},
               {1.0, 2.5, false}, {1.0, 3.1, true}, {0, 0.3, false}, {0, 0.5, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.pintado << " " << c.transcurrido);
    const double ahora = plat::clock().tick_ms() / 1000.0;
    visor->Tiempo_Pintado = c.pintado;
    visor->Segundos_Fin_Pintado = ahora - c.transcurrido;
    ws->send(mapa.Ventana, TVentanaMapa::kMsgRepintado, 0, 0);
    if (c.pinta) {
      EXPECT_DOUBLE_EQ(visor->Segundos_Fin_Pintado, ahora);
      EXPECT_EQ(mapa.Timer_Reintento, 0u);
    } else {
      EXPECT_EQ(mapa.Timer_Reintento, TVentanaMapa::kTimerReintento);
      EXPECT_DOUBLE_EQ(visor->Segundos_Fin_Pintado, ahora - c.transcurrido);
    }
    ws->kill_timer(mapa.Ventana, TVentanaMapa::kTimerReintento);
    mapa.Timer_Reintento = 0;
  }
}

TEST_F(VentanaMapa, EarlyRequestsShareOneRetry) {
  visor->Tiempo_Pintado = 0.1;
  const double fin = plat::clock().tick_ms() / 1000.0;
  visor->Segundos_Fin_Pintado = fin;
  for (int i = 0; i < 5; ++i) ws->post(mapa.Ventana, TVentanaMapa::kMsgRepintado, 0, 0);
  ws->pump_until_idle();
  EXPECT_EQ(mapa.Timer_Reintento, TVentanaMapa::kTimerReintento);
  EXPECT_DOUBLE_EQ(visor->Segundos_Fin_Pintado, fin);
  // The retry 500 ms later is still early for a threshold of 0.6 s and
  // waits once more; the next one paints.
  reloj.advance_ms(TVentanaMapa::kMsReintento);
  ws->pump_until_idle();
  EXPECT_EQ(mapa.Timer_Reintento, TVentanaMapa::kTimerReintento);
  reloj.advance_ms(TVentanaMapa::kMsReintento);
  ws->pump_until_idle();
  EXPECT_EQ(mapa.Timer_Reintento, 0u);
  EXPECT_GT(visor->Segundos_Fin_Pintado, fin);
  // Nothing is left running.
  reloj.advance_ms(5 * TVentanaMapa::kMsReintento);
  const double despues = visor->Segundos_Fin_Pintado;
  ws->pump_until_idle();
  EXPECT_DOUBLE_EQ(visor->Segundos_Fin_Pintado, despues);
}

// A raster map shows over the whole view whether the view is north up or
// turned (course up, a rotated view): the window draws through the view's
// rasteriser, which turns the picture with the view.
TEST_F(VentanaMapa, ARasterMapFillsTheViewAtAnyRotation) {
  constexpr uint32_t kVerde = 0x30A040;
  TMapa* m = Mapa_UTM("verde.imp", 499500, 4980500, 1000, 2, TColorIG(kVerde));
  ASSERT_TRUE(doc.Cjto_Mapas.Anyade_Mapa(m));
  for (double rotacion : {0.0, 0.5, 2.0, -1.0}) {
    visor->Vista.rotacion = rotacion;
    Centra(500000, 4980000, 0.5);
    Pinta();
    // The window's area below the name and zoom boxes.
    EXPECT_GT(Cuenta(kVerde, 0, 30, 240, 240), 240 * 210 * 9 / 10) << "rotation " << rotacion;
  }
}

// The own moving object's icon (a red arrow on its transparent magenta)
// turned with the view: the window shows the arrow alone, without a black
// box around it.
TEST_F(VentanaMapa, TheTurnedIconOfTheMovingObjectHasNoBox) {
  std::filesystem::copy(std::filesystem::path(LURMA_TEST_DATA) / "app" / "symbols",
                        std::filesystem::path(entorno.programa.ruta()) / "symbols",
                        std::filesystem::copy_options::recursive);
  config.TiempoReal_Usar_Linea_Proa.Asigna(false);
  config.TiempoReal_Usar_Paralelas_Proa.Asigna(false);
  config.TiempoReal_View_Wind_Arrow.Asigna(false);
  TDatosGPSActual f = Fix_En(0, 0, 1);
  f.Posicion = Punto_UTM(500000, 4980000);
  doc.Flota.Pon_Dato_Actual(f);
  doc.Flota.Nuevo_Punto_Canal(0, f);
  ASSERT_NE(doc.Flota.Movil_Propio(), nullptr);
  doc.Flota.Movil_Propio()->Activa_Posicion();
  for (double rotacion : {0.7, -2.0}) {
    visor->Vista.rotacion = rotacion;
    Centra(500000, 4980000, 0.5);
    Pinta();
    const TPuntoIG p = EntornoLapiz::Pixel(Punto_UTM(500000, 4980000));
    EXPECT_GT(Cuenta(0x0000FF, p.x - 30, p.y - 30, p.x + 31, p.y + 31), 60) << rotacion;  // the red arrow
    EXPECT_EQ(Cuenta(0x000000, p.x - 30, p.y - 30, p.x + 31, p.y + 31), 0) << rotacion;
  }
}

class VentanaMapaDoble : public VentanaMapa {
 protected:
  plat::ScreenSettings Pantalla() const override { return plat::ScreenSettings{240, 320, 192}; }
};

TEST_F(VentanaMapaDoble, PaintingStoresTheUnitAndTheCrossFollowsIt) {
  visor->Vista.Multiplicador = 1;
  Pinta();
  EXPECT_EQ(visor->Vista.Multiplicador, 2);
  // The cross at a stylus-down: half-length 4u, drawn at once.
  Abajo(100, 100);
  EXPECT_EQ(Cuenta(0x000000, 80, 100, 120, 101), 16);
  EXPECT_EQ(Cuenta(0x000000, 100, 80, 101, 120), 16);
  // Double taps: within 4u = 8 pixels.
  ui::Script script;
  script.on_popup().dismiss();
  Mapa();
  ws->send(mapa.Ventana, plat::kWmLButtonDblClk, 0, plat::point_lparam(104, 103));
  EXPECT_EQ(script.popups().size(), 1u);
}

}  // namespace
