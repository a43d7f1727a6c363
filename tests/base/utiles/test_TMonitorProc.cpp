/*
 * Checks progress monitors that nest. A child takes a share of its parent's steps, adds its own
 * progress to the parent's figure while it lives, and settles the whole share when destroyed. A
 * cancel reaches a living child at once, but goes from child to parent when the child ends. The
 * last test ties the busy cursor to a scope.
 */
#include <gtest/gtest.h>

#include "base/utiles/TCursorEspera.h"
#include "base/utiles/TMonitorProc.h"
#include "platform/dialogs/ui.h"

namespace {

TEST(MonitorProc, ProgressWithAChildShare) {
  TMonitorProc padre;
  EXPECT_EQ(padre.Retorna_Progreso(), 0);  // not started: 0 %, not -10 %
  padre.Inicia(10);
  padre.Avanza(3);
  {
    TMonitorProcHijo hijo(&padre, 2);
    hijo.Inicia(100);
    hijo.Avanza(50);
    // Three own steps plus half of the child's two: (3 + 2 * 50 / 100) / 10 gives 40 %.
    EXPECT_DOUBLE_EQ(padre.Retorna_Progreso(), 40.0);
    hijo.Avanza(10);
  }
  // The child's whole share is settled at its destruction.
  EXPECT_EQ(padre.Hechos(), 5);
  EXPECT_DOUBLE_EQ(padre.Retorna_Progreso(), 50.0);
  EXPECT_EQ(padre.Hijo(), nullptr);
  // A total of zero must read as 0 %, not divide by zero.
  padre.Inicia(0);
  EXPECT_EQ(padre.Retorna_Progreso(), 0);
}

int llamadas_callback = 0;
bool hijo_cancelado_en_callback = true;
TMonitorProcHijo* hijo_vigilado = nullptr;

void Al_Cancelar(void* arg) {
  ++*static_cast<int*>(arg);
  // Records the child's state at the moment of the call, which shows the order of callback and
  // spreading.
  hijo_cancelado_en_callback = hijo_vigilado && hijo_vigilado->Cancelado_Propio();
}

TEST(MonitorProc, Cancellation) {
  TMonitorProc padre;
  padre.Pon_Callback_Cancelacion(&Al_Cancelar, &llamadas_callback);
  {
    TMonitorProcHijo hijo(&padre, 1);
    hijo_vigilado = &hijo;
    padre.Cancela();
    EXPECT_EQ(llamadas_callback, 1);
    EXPECT_FALSE(hijo_cancelado_en_callback);  // the callback runs first
    EXPECT_TRUE(hijo.Cancelado_Propio());
    // Cleared while the child still exists, so the global pointer never dangles.
    hijo_vigilado = nullptr;
  }
  {
    // Built under a cancelled parent: cancelled from the start.
    TMonitorProcHijo hijo(&padre, 1);
    EXPECT_TRUE(hijo.Cancelado_Propio());
    // Restarting the child does not undo its parent's cancel.
    hijo.Inicia(5);
    EXPECT_TRUE(hijo.Cancelado());
  }
  EXPECT_TRUE(padre.Cancelado());
  TMonitorProc otro;
  {
    TMonitorProcHijo hijo(&otro, 1);
    hijo.Cancela();
    EXPECT_FALSE(otro.Cancelado());
  }
  EXPECT_TRUE(otro.Cancelado());  // the parent takes the child's cancel
}

TEST(MonitorProc, TextOfTheDeepestMonitor) {
  TMonitorProc padre;
  padre.Pon_Texto("Reading maps");
  padre.Pon_Detalle("3/7");
  EXPECT_STREQ(padre.Texto().Cadena(), "Reading maps  3/7");
  {
    TMonitorProcHijo hijo(&padre, 1);
    EXPECT_STREQ(padre.Texto().Cadena(), "Reading maps  3/7");
    hijo.Pon_Texto("a.imp");
    EXPECT_STREQ(padre.Texto().Cadena(), "a.imp");
  }
  EXPECT_TRUE(padre.Es_Valido());
  padre.Borra_Textos();
  EXPECT_TRUE(padre.Texto().Es_Vacia());
  padre.Inicializa();
  // -1 means not started.
  EXPECT_EQ(padre.Hechos(), -1);
  EXPECT_EQ(padre.Total(), 10);
}

TEST(CursorEspera, ShowsTheBusyCursorAndLeavesNone) {
  plat::headless_ui().clear();
  {
    TCursorEspera espera(true);
    EXPECT_TRUE(plat::headless_ui().wait_cursor_shown());
  }
  EXPECT_FALSE(plat::headless_ui().wait_cursor_shown());
  TCursorEspera sin(false);
  EXPECT_FALSE(plat::headless_ui().wait_cursor_shown());
}

}  // namespace
