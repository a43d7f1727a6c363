// Replay of tracks as live positions, and the tilt animation, driven by
// timer 1 of the map view on the fake clock.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/movil/TControlFlota.h"
#include "app/movil/TDatosMovilMovingMap.h"
#include "base/red/TRscombase.h"
#include "entorno_pocket.h"
#include "platform/system/thread.h"

namespace {

class Simulacion : public EntornoPocket {
 protected:
  // Seconds of the replay clock after the test start.
  double Reloj() { return (visor->Reloj_Reproduccion - Inicio_UTC()).segundos; }
  // Timer periods on the fake clock, each dispatched.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Avanza(PERIODO_TIMER_SIMULACION);
  }
  TDatosMovilMovingMap* Simulado() { return doc.Flota.Simulado >= 0 ? doc.Flota.Movil(doc.Flota.Simulado) : nullptr; }
  void Sin_Puerto_Simulado() { config.Puertos.Retorna_Puerto(0).Puerto = -100; }
};

TEST_F(Simulacion, TheSixStates) {
  struct Caso {
    uint32_t timer;
    double inclinacion;
    bool pausada, retroceso, rapido;
    int estado;
  };
  const Caso casos[] = {
      {1, 0.1, false, false, true, SIM_INCLINANDO},      {1, -0.1, false, true, false, SIM_INCLINANDO},
      {1, 0.00005, false, false, false, SIM_REPRODUCIENDO}, {0, 0.1, true, false, false, SIM_PAUSADA},
      {0, 0, false, true, true, SIM_PARADA},             {1, 0, false, true, false, SIM_RETROCESO},
      {1, 0, false, true, true, SIM_AVANCE_RAPIDO},
  };
  for (const Caso& c : casos) {
    visor->Timer_Activo = c.timer;
    visor->Velocidad_Inclinacion = c.inclinacion;
    visor->Reproduccion_Pausada = c.pausada;
    visor->Retroceso = c.retroceso;
    visor->Avance_Rapido = c.rapido;
    EXPECT_EQ(visor->Estado_Simulacion(), c.estado) << c.timer << " " << c.inclinacion;
  }
  visor->Timer_Activo = 0;
  visor->Velocidad_Inclinacion = 0;
}

TEST_F(Simulacion, NothingToReplayRefusesToStart) {
  EXPECT_FALSE(visor->Inicia_Reproduccion());  // no track
  TVolGPS* t = Track(5, 1);
  for (int i = 0; i < t->Puntos.Numero(); ++i) t->Puntos[i].Hora = TTempsUTC();  // no times
  EXPECT_FALSE(visor->Inicia_Reproduccion());
  EXPECT_EQ(visor->Estado_Simulacion(), SIM_PARADA);
  EXPECT_EQ(visor->Timer_Activo, 0u);
}

TEST_F(Simulacion, FastForwardPlaysTenMinutesInThirtySeconds) {
  Sin_Puerto_Simulado();
  TVolGPS* t = Track(61, 10);  // 600 s, 20 m every 10 s
  ASSERT_TRUE(visor->Inicia_Reproduccion());
  EXPECT_DOUBLE_EQ(Reloj(), 0);
  visor->Avance_Rapido = true;
  ASSERT_EQ(visor->Estado_Simulacion(), SIM_AVANCE_RAPIDO);
  Ticks(75);  // 15 s of wall time
  EXPECT_NEAR(Reloj(), 300, 1e-3);
  // The fixes go straight to the simulated object, at the track's place
  // and time.
  ASSERT_NE(Simulado(), nullptr);
  const TPuntoCoord p = Simulado()->Posicion_Actual();
  EXPECT_LT(p.Distancia(Punto_UTM(500000, 4980000 + 600), 0), 25);
  EXPECT_NEAR((doc.Flota.Dato_Actual().Tiempo - Inicio_UTC()).segundos, 300, 1e-3);
  Ticks(75);
  EXPECT_NEAR(Reloj(), 600, 1e-3);  // the end itself does not loop yet
  Ticks(1);
  EXPECT_NEAR(Reloj(), 0, 1e-3);  // past it: back to the start
  EXPECT_EQ(visor->Estado_Simulacion(), SIM_AVANCE_RAPIDO);
  EXPECT_EQ(t->Puntos.Numero(), 61);
}

TEST_F(Simulacion, RewindingPastTheStartKeepsGoing) {
  Sin_Puerto_Simulado();
  Track(61, 10);
  ASSERT_TRUE(visor->Inicia_Reproduccion());
  Ticks(10);  // 2 s
  visor->Retroceso = true;
  ASSERT_EQ(visor->Estado_Simulacion(), SIM_RETROCESO);
  Ticks(2);  // 2 x 0.2 x 20 = 8 s back
  EXPECT_NEAR(Reloj(), -6, 1e-3);
  EXPECT_EQ(visor->Estado_Simulacion(), SIM_RETROCESO);
  EXPECT_NE(visor->Timer_Activo, 0u);
}

TEST_F(Simulacion, ALateTickAdvancesByTheTimeElapsed) {
  Sin_Puerto_Simulado();
  Track(61, 10);
  ASSERT_TRUE(visor->Inicia_Reproduccion());
  Avanza(1700);  // one late WM_TIMER
  EXPECT_EQ(De(ventana_vista, plat::kWmTimer).size(), 1u);
  EXPECT_NEAR(Reloj(), 1.7, 1e-3);
}

TEST_F(Simulacion, OnlyLiveRecordingsStopEverythingAtTheFirstTick) {
  Sin_Puerto_Simulado();
  TDatosMovilMovingMap* movil = doc.Flota.Movil(doc.Flota.Crea_Movil(0, DString()));
  TVolGPS* grabado = Track_De_Prueba(*movil);
  for (int i = 0; i < 3; ++i) {
    auto* p = new TPuntVol;
    p->Posicion = Punto_UTM(500000, 4980000 + 10 * i);
    TTempsUTC h = Inicio_UTC();
    h += i;
    p->Hora = h;
    grabado->Anyade_Punto(p);
  }
  ASSERT_TRUE(visor->Inicia_Reproduccion());
  ASSERT_NE(visor->Timer_Activo, 0u);
  ASSERT_NE(Simulado(), nullptr);
  Ticks(1);
  EXPECT_EQ(visor->Timer_Activo, 0u);
  EXPECT_EQ(visor->Estado_Simulacion(), SIM_PARADA);
  EXPECT_EQ(doc.Flota.Simulado, -1);
}

TEST_F(Simulacion, AnElementWithOnePointStopsTheReplay) {
  Sin_Puerto_Simulado();
  Track(1, 0);
  ASSERT_TRUE(visor->Inicia_Reproduccion());
  Ticks(1);
  EXPECT_EQ(visor->Estado_Simulacion(), SIM_PARADA);
}

TEST_F(Simulacion, PauseContinuesTheClockStopStartsAgainAtTheEarliestStart) {
  Sin_Puerto_Simulado();
  Track(61, 10);
  TVolGPS* antes = Track(61, 10);
  // The second track starts 100 s earlier.
  for (int i = 0; i < antes->Puntos.Numero(); ++i) antes->Puntos[i].Hora -= 100.0;
  ASSERT_TRUE(visor->Inicia_Reproduccion());
  EXPECT_NEAR(Reloj(), -100, 1e-3);
  Ticks(5);
  EXPECT_NEAR(Reloj(), -99, 1e-3);
  visor->Pausa_Reproduccion();
  EXPECT_EQ(visor->Estado_Simulacion(), SIM_PAUSADA);
  EXPECT_EQ(visor->Timer_Activo, 0u);
  ASSERT_NE(Simulado(), nullptr);  // kept while paused
  Avanza(10000);
  EXPECT_TRUE(De(ventana_vista, plat::kWmTimer).size() == 5u);
  ASSERT_TRUE(visor->Inicia_Reproduccion());
  EXPECT_NEAR(Reloj(), -99, 1e-3);
  EXPECT_EQ(visor->Estado_Simulacion(), SIM_REPRODUCIENDO);
  Ticks(5);
  EXPECT_NEAR(Reloj(), -98, 1e-3);

  // Stopped (what command 708 does), a start goes back to the earliest start.
  visor->Reproduccion_Pausada = visor->Retroceso = visor->Avance_Rapido = false;
  visor->Para_Timer();
  EXPECT_EQ(visor->Estado_Simulacion(), SIM_PARADA);
  EXPECT_EQ(Simulado(), nullptr);
  ASSERT_TRUE(visor->Inicia_Reproduccion());
  EXPECT_NEAR(Reloj(), -100, 1e-3);
  // Pausing only acts on a running replay.
  visor->Avance_Rapido = true;
  visor->Pausa_Reproduccion();
  EXPECT_EQ(visor->Estado_Simulacion(), SIM_AVANCE_RAPIDO);
}

TEST_F(Simulacion, TheTiltStopsAtItsEndsOnlyAboveTheClampSpeed) {
  struct Caso {
    double velocidad, angulo;
    int ticks;
    double angulo_final, velocidad_final;
    int perspectiva_final;
  };
  const Caso casos[] = {
      {0.005, 0.85, 10, 0.90, 0.005, 1},  // never clamps
      {0.1, 0.80, 1, 0.87, 0, 1},
      {-0.1, 0.05, 1, 0, 0, 0},
      {-0.005, 0.01, 4, -0.01, -0.005, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.velocidad);
    visor->Vista.perspectiva = 1;
    visor->Vista.inclinacion = c.angulo;
    visor->Vista.dibujo_rapido = true;
    visor->Velocidad_Inclinacion = c.velocidad;
    visor->Inicia_Timer();
    for (int i = 0; i < c.ticks; ++i) visor->Tick_Simulacion();
    EXPECT_NEAR(visor->Vista.inclinacion, c.angulo_final, 1e-9);
    EXPECT_DOUBLE_EQ(visor->Velocidad_Inclinacion, c.velocidad_final);
    EXPECT_EQ(visor->Vista.perspectiva, c.perspectiva_final);
    EXPECT_EQ(visor->Vista.dibujo_rapido, c.velocidad_final != 0);
    // A tilt still under way keeps the timer; a finished one lets it stop.
    EXPECT_EQ(visor->Timer_Activo != 0, c.velocidad_final != 0);
    visor->Para_Timer();
  }
  visor->Velocidad_Inclinacion = 0;
}

// A real flight replayed through the simulated port: GGA sentences with the
// current time reach the real reader of channel 0.
TEST_F(Simulacion, AFlightThroughTheSimulatedPortReachesTheReader) {
  const std::string igc = std::string(LURMA_SHARED_FIXTURES) + "/gpsbabel/92GV66G1.igc";
  if (!std::filesystem::exists(igc)) GTEST_SKIP() << "no flight " << igc;
  Puerto_Simulado("NMEA");
  TVolGPS* vuelo = visor->Anyadir_Vuelo_GPS(DString(igc.c_str()), true);
  ASSERT_NE(vuelo, nullptr);
  ASSERT_GT(vuelo->Puntos.Numero(), 10);
  ASSERT_TRUE(visor->Inicia_Reproduccion());
  ASSERT_TRUE(doc.Flota.Canal_Activo(0));  // started for the replay, without a login
  visor->Avance_Rapido = true;
  TDatosGPSActual fix;
  for (int i = 0; i < 400 && !(fix.Posicion_Valida && fix.Posicion.Tiene_Posicion()); ++i) {
    Ticks(1);
    plat::sleep_ms(5);
    fix = doc.Flota.Dato_Actual();
  }
  visor->Para_Timer();
  ASSERT_TRUE(fix.Posicion.Tiene_Posicion()) << "no fix came through the reader";
  // The time of the wall clock, not of the flight.
  TTempsUTC ahora;
  ahora.Ahora();
  EXPECT_EQ(fix.Tiempo.anyo, ahora.anyo);
  EXPECT_NE(fix.Tiempo.anyo, vuelo->Puntos[0].Hora.anyo);
  EXPECT_LT(std::fabs((ahora - fix.Tiempo).segundos), 5.0);
  // On the flight's track: near one of its points (the replay interpolates
  // between points a few seconds apart).
  double cerca = 1e9;
  for (int i = 0; i < vuelo->Puntos.Numero(); ++i)
    cerca = std::min(cerca, fix.Posicion.Distancia(vuelo->Puntos[i].Posicion, 0));
  EXPECT_LT(cerca, 150.0);
}

}  // namespace
