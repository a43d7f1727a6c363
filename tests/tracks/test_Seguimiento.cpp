// Following a route or track: positions walked along synthetic routes in
// waypoint mode (radii, the three arrival modes, the jump of mode 2, the
// covered fraction) and in leg-path mode (look-ahead, misses, the 2 m stop),
// the pass lines, and a track followed with and without a projection.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geodesy/TProyeccion.h"
#include "tracks/TVolGPS.h"
#include "tracks/rutas_prueba.h"

namespace {

class SeguimientoTest : public EntornoRutas {
 protected:
  // A corner at each point: east, north, east, north, east.
  void Ruta_Esquinas(TRuta& r) {
    Llena_Ruta(r, {{0, 0}, {1000, 0}, {1000, 1000}, {2000, 1000}, {2000, 2000}, {3000, 2000}});
  }
  struct Resultado {
    bool cambio;
    double progreso, distancia;
    uint8_t encontrado;
    TPuntoCoord cercano;
  };
  static Resultado Sigue(TTrackRutaBase& t, double progreso, double este, double norte, double distancia = -1,
                         const TProyeccion* proyeccion = nullptr) {
    Resultado r{false, progreso, distancia, 7, TPuntoCoord()};
    r.cambio = t.Actualiza_Progreso(r.progreso, r.distancia, Punto_Ruta(este, norte), r.encontrado, r.cercano,
                                    proyeccion);
    return r;
  }
};

TEST_F(SeguimientoTest, OnePointAndEmptyRoutes) {
  TRuta vacia;
  Resultado e = Sigue(vacia, -1, 0, 0);
  EXPECT_FALSE(e.cambio);
  EXPECT_EQ(e.progreso, -1);
  EXPECT_EQ(e.encontrado, 0) << "cleared at entry";
  TRuta r;
  Llena_Ruta(r, {{0, 0}});
  e = Sigue(r, -1, 50, 0);
  EXPECT_TRUE(e.cambio);
  EXPECT_DOUBLE_EQ(e.progreso, 0.001);
  EXPECT_DOUBLE_EQ(e.distancia, 0.001);
  e = Sigue(r, e.progreso, 80, 0, e.distancia);
  EXPECT_FALSE(e.cambio);
  EXPECT_DOUBLE_EQ(e.progreso, 0.001) << "no leg follows";
  e = Sigue(r, -1, 900, 0, 5);
  EXPECT_FALSE(e.cambio);
  EXPECT_EQ(e.progreso, -1);
  EXPECT_EQ(e.distancia, -1);
  EXPECT_FALSE(Sigue(r, std::nan(""), 0, 0).cambio);
}

TEST_F(SeguimientoTest, ArrivalRadius) {
  config.Rutas_Algoritmo_Rutas.Asigna(0);
  const struct {
    float radio_punto;
    double configurado, antes;  // metres before point 1 on leg 0
    bool llega;
  } casos[] = {
      {0, 150, 140, true}, {0, 150, 160, false}, {0, 0, 390, true}, {0, 0, 410, false},
      {0.005f, 0, 390, true}, {50, 150, 45, true}, {50, 150, 60, false}, {0, 600, 590, true},
  };
  for (const auto& c : casos) {
    config.Rutas_Radio_Default_Balizas_Ruta.Asigna(c.configurado);
    TRuta r;
    Ruta_Esquinas(r);
    r.Baliza(1)->Radio = c.radio_punto;
    const Resultado e = Sigue(r, 0.2, 1000 - c.antes, 0, 123);
    EXPECT_EQ(e.cambio, c.llega) << c.radio_punto << " " << c.configurado << " " << c.antes;
    if (c.llega) {
      EXPECT_DOUBLE_EQ(e.progreso, 1.001);
      EXPECT_EQ(e.distancia, 123) << "mode 0 leaves the distance to the next call";
    } else {
      const double G = r.Distancia_Entre(0, 1), D = r.Baliza(1)->Posicion_Baliza.Distancia(Punto_Ruta(1000 - c.antes, 0), 1);
      EXPECT_NEAR(e.progreso, (G - D) / G + 0.0001, 1e-9);
      EXPECT_NEAR(e.distancia, G - D, 1e-9);
    }
  }
}

TEST_F(SeguimientoTest, StartInsideTheFirstRadius) {
  config.Rutas_Radio_Default_Balizas_Ruta.Asigna(100);
  TRuta r;
  Ruta_Esquinas(r);
  r.Baliza(0)->Radio = 300;  // the next point of a route not started is point 0
  const Resultado e = Sigue(r, -1, -250, 0);
  EXPECT_TRUE(e.cambio);
  EXPECT_NEAR(e.progreso, 0.0001, 1e-12) << "started, then behind point 0 on leg 0";
  EXPECT_EQ(Sigue(r, -1, -350, 0).progreso, -1);
}

TEST_F(SeguimientoTest, ArrivalModes) {
  const struct {
    double este, norte;
    bool llega[3];  // modes 0, 1, 2
  } casos[] = {
      {950, 0, {true, false, false}},   // inside the radius, before the pass line
      {1030, 40, {true, true, true}},   // across the pass line
      {985, 5, {true, true, true}},     // nearer than 20 m
      {1000, -500, {false, false, false}},
  };
  for (int modo = 0; modo < 3; ++modo) {
    config.Rutas_Algoritmo_Rutas.Asigna(modo);
    for (const auto& c : casos) {
      TRuta r;
      Ruta_Esquinas(r);
      const Resultado e = Sigue(r, 0.2, c.este, c.norte, 55);
      EXPECT_EQ(e.cambio, c.llega[modo]) << modo << " " << c.este << "," << c.norte;
      if (!c.llega[modo]) {
        EXPECT_LT(e.progreso, 1) << modo;
        EXPECT_GT(e.progreso, 0) << modo;
      } else if (modo == 0) {
        EXPECT_DOUBLE_EQ(e.progreso, 1.001);
      } else {
        EXPECT_DOUBLE_EQ(e.progreso, 1.0001) << "reached, then at the start of leg 1";
        EXPECT_NEAR(e.distancia, r.Distancia_Hasta(1), 1e-9);
      }
    }
  }
  // A mode beyond the three: arrival is never tested.
  config.Rutas_Algoritmo_Rutas.Asigna(5);
  TRuta r;
  Ruta_Esquinas(r);
  EXPECT_FALSE(Sigue(r, 0.2, 995, 0).cambio);
}

TEST_F(SeguimientoTest, ModeTwoJumpsToTheLegOfANearPoint) {
  config.Rutas_Algoritmo_Rutas.Asigna(2);
  config.Rutas_Radio_Default_Balizas_Ruta.Asigna(400);
  TRuta r;
  Ruta_Esquinas(r);
  // 30 m before point 5 while on leg 1: to leg 4 (not arrived: not across, not within 20 m).
  Resultado e = Sigue(r, 1.3, 2970, 2000);
  EXPECT_EQ(static_cast<int>(e.progreso), 4);
  EXPECT_FALSE(e.cambio);
  // Farther than a tenth of the radius: no jump.
  EXPECT_EQ(static_cast<int>(Sigue(r, 1.3, 2950, 2000).progreso), 1);
  // Near point 0: never to -1; near point 1 (the current leg's start): no jump back.
  e = Sigue(r, 1.3, 10, 0);
  EXPECT_NEAR(e.progreso, 1.0001, 1e-12);
  e = Sigue(r, 1.3, 1000, 10);
  EXPECT_EQ(static_cast<int>(e.progreso), 1);
  EXPECT_GT(e.progreso, 1.0001);
}

TEST_F(SeguimientoTest, CoveredFractionNeverBelowZero) {
  config.Rutas_Algoritmo_Rutas.Asigna(1);
  TRuta r;
  Ruta_Esquinas(r);
  for (double este : {-500.0, -5000.0}) {
    const Resultado e = Sigue(r, 0.2, este, 0, 77);
    EXPECT_NEAR(e.progreso, 0.0001, 1e-12) << este;
    EXPECT_EQ(e.distancia, 0) << este;
  }
  // Past the last leg nothing changes.
  const Resultado fin = Sigue(r, 5.0001, 2990, 2000, 9);
  EXPECT_DOUBLE_EQ(fin.progreso, 5.0001);
  EXPECT_EQ(fin.distancia, 9);
}

TEST_F(SeguimientoTest, LegPathInWaypointMode) {
  TRuta r;
  Ruta_Esquinas(r);
  r.Pon_Tramo(Camino_Ruta({{1000, 0}, {1300, 500}, {1000, 1000}}), 1);
  const Resultado e = Sigue(r, 1.2, 1290, 480);
  EXPECT_EQ(e.encontrado, 1);
  EXPECT_DOUBLE_EQ(e.progreso, 1.5);
  EXPECT_GT(e.distancia, r.Distancia_Hasta(1) + 400);
  EXPECT_LT(e.distancia, r.Distancia_Hasta(2));
}

TEST_F(SeguimientoTest, LegPathLookAhead) {
  // Legs 1 and 2 are straight (skipped without counting); leg 3's path
  // comes back to (400, 1000).
  TRuta r;
  Llena_Ruta(r, {{0, 0}, {2000, 0}, {2000, 2000}, {0, 2000}, {0, 4000}, {2000, 4000}});
  r.Pon_Tramo(Camino_Ruta({{0, 0}, {1000, 0}, {2000, 0}}), 0);
  r.Pon_Tramo(Camino_Ruta({{0, 2000}, {400, 1000}, {0, 4000}}), 3);
  ASSERT_TRUE(r.Tiene_Tramos());
  // Leg 0 matches (950 m away): leg 3, three legs ahead, is not looked at.
  Resultado e = Sigue(r, -1, 400, 950);
  EXPECT_EQ(e.encontrado, 1);
  EXPECT_DOUBLE_EQ(e.progreso, 0.5);
  EXPECT_FALSE(e.cambio);
  EXPECT_NEAR(e.distancia, 400, 5);
  EXPECT_NEAR(e.cercano.Distancia(Punto_Ruta(400, 0), 1), 0, 5);
  // Leg 0 misses (1050 m away): one leg more, and leg 3 is found.
  e = Sigue(r, -1, 400, 1050);
  EXPECT_DOUBLE_EQ(e.progreso, 3.5);
  EXPECT_TRUE(e.cambio);
  EXPECT_NEAR(e.cercano.Distancia(Punto_Ruta(400, 1000), 1), 0, 60);
  EXPECT_GT(e.distancia, r.Distancia_Hasta(3));
  // Nothing within 1000 m of any path: the progress stays.
  e = Sigue(r, 0.5, 2000, 3000, 321);
  EXPECT_EQ(e.encontrado, 0);
  EXPECT_EQ(e.progreso, 0.5);
  EXPECT_EQ(e.distancia, 321);
  EXPECT_FALSE(e.cambio);
}

TEST_F(SeguimientoTest, LegPathStopsUnderTwoMetres) {
  for (double desvio : {1.5, 3.0}) {
    TRuta r;
    Llena_Ruta(r, {{0, 0}, {2000, 0}, {0, -500}});
    r.Pon_Tramo(Camino_Ruta({{0, 0}, {1000, desvio}, {2000, 0}}), 0);
    r.Pon_Tramo(Camino_Ruta({{2000, 0}, {1000, 0}, {0, -500}}), 1);
    const Resultado e = Sigue(r, 0, 1000, 0);
    EXPECT_EQ(e.encontrado, 1);
    // Leg 1's path runs through the position: it wins unless leg 0 is within 2 m.
    EXPECT_DOUBLE_EQ(e.progreso, desvio < 2 ? 0.5 : 1.5) << desvio;
  }
}

TEST_F(SeguimientoTest, PassLines) {
  TRuta r;
  TLineaPaso l;
  Llena_Ruta(r, {{0, 0}});
  EXPECT_FALSE(r.Geometria_Punto(0, l));
  r.Anyade_Punto(Punto_Ruta(1000, 0), "");
  r.Anyade_Punto(Punto_Ruta(1000, 1000), "");
  r.Anyade_Punto(Punto_Ruta(2000, 1000), "");
  const struct {
    int punto;
    double x, y;  // the direction, scaled to length 1
  } casos[] = {
      {0, 0, 1},                        // the first leg turned a quarter clockwise
      {1, 0, -1},                       // a turn to the left: the incoming leg turned
      {2, -M_SQRT1_2, M_SQRT1_2},       // a turn to the right: the sum of the two unit vectors
      {3, 0, -1},                       // the last leg turned
  };
  for (const auto& c : casos) {
    ASSERT_TRUE(r.Geometria_Punto(c.punto, l)) << c.punto;
    const double m = std::hypot(l.Direccion.x, l.Direccion.y);
    EXPECT_NEAR(l.Direccion.x / m, c.x, 1e-3) << c.punto;
    EXPECT_NEAR(l.Direccion.y / m, c.y, 1e-3) << c.punto;
    TPuntoUTM u;
    r.Baliza(c.punto)->Posicion_Baliza.A_UTM(u, -1);
    EXPECT_NEAR(l.Punto.x, u.x, 1e-6);
    EXPECT_NEAR(l.Punto.y, u.y, 1e-6);
  }
}

// A straight track of 101 points 100 m apart with markers at points 0, 50
// and 100. The distances from start are filled here (the statistics pass
// fills them in the program).
TEST_F(SeguimientoTest, TrackNeedsAProjection) {
  TVolGPS t;
  for (int i = 0; i <= 100; ++i) {
    auto* p = new TPuntVol();
    p->Posicion = Punto_Ruta(i * 100.0, 0);
    p->Distancia_Inicio = i == 0 ? 0.f : static_cast<float>(t.Puntos[i - 1].Distancia_Inicio + t.Puntos[i - 1].Posicion.Distancia(p->Posicion, 1));
    t.Anyade_Punto(p);
  }
  for (int m : {0, 50, 100}) t.Anyade_Marca(new TBaliza(), m);
  TProyeccion utm;
  utm.Crea_Proyeccion(0);
  utm.Asigna_Zona(kZonaRutas);
  Resultado e = Sigue(t, -1, 7020, 30, -1, &utm);
  EXPECT_EQ(e.encontrado, 1);
  EXPECT_DOUBLE_EQ(e.progreso, 1.5);
  EXPECT_TRUE(e.cambio);
  EXPECT_NEAR(e.distancia, t.Puntos[70].Distancia_Inicio, 1e-3);
  EXPECT_NEAR(e.cercano.Distancia(Punto_Ruta(7000, 0), 1), 0, 0.01);
  e = Sigue(t, e.progreso, 2000, 0, e.distancia, &utm);
  EXPECT_DOUBLE_EQ(e.progreso, 1.5) << "leg 0 lies behind the current leg";
  e = Sigue(t, 0, 2000, 0, 0, &utm);
  EXPECT_DOUBLE_EQ(e.progreso, 0.5);
  EXPECT_NEAR(e.distancia, t.Puntos[20].Distancia_Inicio, 1e-3);
  // Without a projection nothing is matched and the progress stays.
  e = Sigue(t, 0.5, 7020, 30, 2000);
  EXPECT_EQ(e.encontrado, 0);
  EXPECT_FALSE(e.cambio);
  EXPECT_EQ(e.progreso, 0.5);
  EXPECT_EQ(e.distancia, 2000);
}

}  // namespace
