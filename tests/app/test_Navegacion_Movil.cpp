// The moving object's navigation on a synthetic route along the base
// point's north line: progress, distances and times to go, the target
// switch, waypoint announcements through a recording sound queue, the home
// waypoint, the glide ratio and the terrain clearance over a synthetic
// elevation model.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/TConfig.h"
#include "geodesy/Angulos.h"
#include "navegacion_prueba.h"
#include "tracks/TPolilineaCoords.h"

namespace {

// Sets a route or a single target on the own object, flies it with synthetic fixes and checks the
// navigation results in its members, its fields and the sound lists caught by cola. Positions are
// metres north and east of a base point and the usual speed is 10 m/s, so the expected distances
// and times can be worked out by hand. ColisionTest builds on the same fixture and swaps in a
// terrain source with a movable ridge. The last test leaves the north line and flies the legs of a
// route read from a file. Navigation state carries over from one stretch to the next, so the order
// of the flights within a test matters.
class NavegacionTest : public EntornoMovil {
 protected:
  void SetUp() override {
    EntornoMovil::SetUp();
    config.Rutas_Algoritmo_Rutas.Asigna(1);
    config.Rutas_Radio_Default_Balizas_Ruta.Asigna(100.0);
    config.TiempoReal_GravarTrack_MovingMap.Asigna(false);
  }
  TDatosMovilMovingMap& m() { return *doc.Flota.Movil_Propio(); }
  // Each entry of listas is one announcement, itself the sound files in playing order. Con_Final
  // counts the announcements that end with a given file.
  ColaGrabada cola;
  Vuelo vuelo{*doc.Flota.Movil_Propio(), reloj};
};

TEST_F(NavegacionTest, FollowingAThreeWaypointRoute) {
  TRuta ruta;
  TBaliza* a = Punto_Ruta(ruta, 0, "A", "a.wav");
  TBaliza* b = Punto_Ruta(ruta, 1000, "B", "b.wav");
  TBaliza* c = Punto_Ruta(ruta, 2000, "C", "c.wav");
  m().Pon_Ruta_a_Seguir(&ruta, 0, 0);
  // Setting a route gives a target at once, but the route counts as followed only after its first
  // waypoint has been reached, as the two checks before and after the first flight show.
  EXPECT_TRUE(m().Navegando());
  EXPECT_FALSE(m().Siguiendo_Ruta());
  vuelo.Recta(-300, 0);
  // At the first waypoint: passed and announced once, B is the target.
  EXPECT_EQ(cola.Con_Final("a.wav"), 1);
  EXPECT_TRUE(m().Siguiendo_Ruta());
  vuelo.Recta(10, 500);
  // At 500 m north, half of the leg from A to B is flown, so progress is 0 + 500/1000 = 0.5. C
  // lies 2000 - 500 = 1500 m ahead, and at 10 m/s the times are 50 s and 150 s.
  struct Caso {
    const char* que;
    double valor, esperado, tolerancia;
  } casos[] = {
      {"progress", m().Progreso_Ruta, 0.5, 0.01},
      {"distance along", m().Distancia_Recorrida, 500, 5},
      {"distance to next", m().Distancia_Siguiente, 500, 5},
      {"distance to end", m().Distancia_Final, 1500, 5},
      {"time to next", m().Tiempo_Siguiente, 50, 1},
      {"time to end", m().Tiempo_Final, 150, 2},
      {"bearing to next (north)", std::fabs(Diferencia_Angulos(m().Rumbo_Siguiente, 0)), 0, 1e-3},
  };
  for (const Caso& k : casos) EXPECT_NEAR(k.valor, k.esperado, k.tolerancia) << k.que;
  EXPECT_EQ(m().Baliza_Destino, b);
  EXPECT_TRUE(m().Antes_De_Ultima_Baliza());
  vuelo.Recta(510, 1500);
  EXPECT_EQ(m().Baliza_Destino, c);
  EXPECT_EQ(cola.Con_Final("b.wav"), 1);
  // The target is now C, the last waypoint, so none is left after it.
  EXPECT_FALSE(m().Antes_De_Ultima_Baliza());
  // Past the last waypoint: announced once, then no target.
  vuelo.Recta(1510, 2000);
  EXPECT_EQ(cola.Con_Final("c.wav"), 1);
  EXPECT_EQ(m().Baliza_Destino, nullptr);
  EXPECT_EQ(m().Elemento_Seguido, nullptr);
  vuelo.Recta(2010, 2100);
  EXPECT_EQ(m().Baliza_Destino, nullptr);
  // Without a target the distance is -1, not 0, which would mean having arrived.
  EXPECT_EQ(m().Distancia_Siguiente, -1);
  EXPECT_EQ(cola.Con_Final("c.wav"), 1);
  (void)a;
}

TEST_F(NavegacionTest, ApproachAnnouncementsOncePerDistanceAndOnlyNearTheRoute) {
  struct Caso {
    const char* que;
    double este;
    int anuncios;
  } casos[] = {{"on the route", 0, 2}, {"10 m off", 10, 2}, {"30 m off: none", 30, 0}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.que);
    // The queue and the object are shared by the cases, so sounds of the case before must not be
    // counted.
    cola.listas.clear();
    TRuta ruta;
    Punto_Ruta(ruta, 0, "A");
    Punto_Ruta(ruta, 1000, "B", "b.wav", {500, 200});
    Punto_Ruta(ruta, 3000, "C");
    Pon_Tramos_Rectos(ruta);
    m().Pon_Ruta_a_Seguir(&ruta, 0, 0);
    vuelo.Recta(0, 900, 10, k.este);
    std::vector<std::vector<std::string>> aproximacion;
    // Approach announcements are told by their leading "after.wav"; lists that merely play a
    // waypoint's sound are left out.
    for (const auto& l : cola.listas)
      if (!l.empty() && l.front() == "after.wav") aproximacion.push_back(l);
    ASSERT_EQ(static_cast<int>(aproximacion.size()), k.anuncios);
    if (k.este == 0) {
      // d = distance - 5 s x 10 m/s, spoken before the sound.
      EXPECT_EQ(aproximacion[0], (std::vector<std::string>{"after.wav", "400.wav", "meters.wav", "b.wav"}));
      // The second threshold follows the same rule as the first: about 500 - 50 = 450 m is spoken
      // as 400, and about 200 - 50 = 150 m as 100.
      EXPECT_EQ(aproximacion[1], (std::vector<std::string>{"after.wav", "100.wav", "meters.wav", "b.wav"}));
    }
    if (k.anuncios) {
      // Announced distances are used up and leave the waypoint's own list empty. Flying a route
      // changes it, which is why each case builds a new one.
      EXPECT_EQ(ruta.Baliza(1)->Lista_Fitx()->Tiempos.Numero(), 0);
    }
    // The object still points into ruta, which is destroyed at the end of this pass, so navigation
    // has to be dropped first.
    m().Reinicia_Navegacion();
  }
}

TEST_F(NavegacionTest, CloseWaypointsAreAnnouncedTogether) {
  TRuta ruta;
  Punto_Ruta(ruta, 0, "A");
  Punto_Ruta(ruta, 1000, "B", "b.wav");
  Punto_Ruta(ruta, 1200, "C", "c.wav");
  Punto_Ruta(ruta, 3000, "D");
  m().Pon_Ruta_a_Seguir(&ruta, 0, 0);
  vuelo.Recta(0, 1050);
  // The flight stops 150 m short of C, beyond the 100 m default radius, so C's sound can only have
  // come with B's announcement.
  ASSERT_EQ(cola.Con_Final("c.wav"), 1);
  for (const auto& l : cola.listas)
    if (l.back() == "c.wav") {
      EXPECT_EQ(l, (std::vector<std::string>{"b.wav", "then.wav", "c.wav"}));
    }
}

TEST_F(NavegacionTest, OnlyWavAndOggSoundsAreQueued) {
  config.TiempoReal_Waypoint_Alarm.Asigna(true);
  struct Caso {
    const char* alarma;
    int listas;
  } casos[] = {{"alarm.wav", 1}, {"alarm.OGG", 1}, {"alarm.mp3", 0}, {"", 0}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.alarma);
    config.TiempoReal_Nombre_Fitx_Alarma.Asigna(k.alarma);
    cola.listas.clear();
    // This waypoint has no sound of its own, so whatever is queued comes from the configured
    // alarm. The extension is matched without regard to case, and an empty name queues nothing.
    TBaliza sin_sonido;
    m().Avisa_Baliza(&sin_sonido, true, 0);
    EXPECT_EQ(static_cast<int>(cola.listas.size()), k.listas);
  }
}

TEST_F(NavegacionTest, StandingStillGivesUnknownTimes) {
  TBaliza destino;
  destino.Posicion_Baliza = Punto_En(1000);
  m().Pon_Baliza_Destino(&destino);
  // Standing still, the distance is known but no time can be derived from it: the members hold -1
  // and field 302 shows "--".
  for (int i = 0; i < 6; ++i) vuelo.Fix(0, 0, 100, 0);
  EXPECT_NEAR(m().Distancia_Siguiente, 1000, 2);
  EXPECT_EQ(m().Tiempo_Siguiente, -1);
  EXPECT_EQ(m().Tiempo_Final, -1);
  TValCampo v;
  ASSERT_EQ(m().Retorna_Val_Campo_Global(302, v, 0, 0), 1);
  EXPECT_STREQ(v.texto.Cadena(), "--");
  // Moving towards it: times come from the speed made good.
  vuelo.Recta(10, 200);
  // At 200 m north, 800 m remain, which takes 80 s at 10 m/s.
  EXPECT_NEAR(m().Tiempo_Siguiente, 80, 1);
}

TEST_F(NavegacionTest, StepsHomeAndTargets) {
  TRuta ruta;
  Punto_Ruta(ruta, 5000, "A");
  Punto_Ruta(ruta, 6000, "B");
  Punto_Ruta(ruta, 7000, "C");
  m().Pon_Ruta_a_Seguir(&ruta, 2, 0);
  // The target is the waypoint at progress + 1, so starting towards index 2 gives a progress of 1.
  EXPECT_EQ(m().Progreso_Ruta, 1);
  vuelo.Recta(0, 30);
  m().Avanza_Baliza(-5);
  // Stepping back too far stops at -1, where the first waypoint is the target. One step forward
  // then gives progress 0 and target 1.
  EXPECT_EQ(m().Progreso_Ruta, -1);
  m().Avanza_Baliza(1);
  EXPECT_EQ(m().Baliza_Destino, ruta.Baliza(1));
  // A target of the route moves the progress; one outside drops the route.
  m().Pon_Baliza_Destino(ruta.Baliza(2));
  EXPECT_EQ(m().Progreso_Ruta, 1);
  TBaliza fuera;
  m().Pon_Baliza_Destino(&fuera);
  EXPECT_EQ(m().Elemento_Seguido, nullptr);
  // The object's own recorded track is never followed.
  TVolGPS* track = Track_De_Prueba(m());
  m().Pon_Ruta_a_Seguir(track, 0, 0);
  EXPECT_EQ(m().Elemento_Seguido, nullptr);
  m().Pon_Ruta_a_Seguir(&ruta, 0, 0);
  // Home is marked at the last fix, 30 m north. It becomes the target and the route set just
  // before is dropped, so the distance to go is 0.
  m().Marca_Casa();
  ASSERT_NE(m().Baliza_Casa, nullptr);
  EXPECT_EQ(m().Baliza_Destino, m().Baliza_Casa);
  EXPECT_EQ(m().Elemento_Seguido, nullptr);
  EXPECT_STREQ(m().Baliza_Casa->Nombre_Baliza.Cadena(), "Home");
  EXPECT_STREQ(m().Baliza_Casa->Nombre_Simbolo.Cadena(), "Residence 2");
  EXPECT_NEAR(m().Baliza_Casa->Posicion_Baliza.y, Punto_En(30).y, 1e-9);
  EXPECT_NEAR(m().Distancia_Siguiente, 0, 0.5);
  m().Reinicia_Navegacion();
  EXPECT_FALSE(m().Navegando());
}

TEST_F(NavegacionTest, TheOnRoadTargetIsAnimatedBetweenFixes) {
  TRuta ruta;
  Punto_Ruta(ruta, 0, "A");
  Punto_Ruta(ruta, 2000, "B");
  Pon_Tramos_Rectos(ruta);
  m().Pon_Ruta_a_Seguir(&ruta, 0, 0);
  vuelo.Recta(0, 500);
  EXPECT_FALSE(m().Posicion_En_Ruta());  // on-road mode off
  config.TiempoReal_XX_OffRoadOnRoadMode.Asigna(1);
  // The on-road mode was switched on after the last flight, so a new fix is needed for the on-road
  // target to be computed.
  vuelo.Fix(510);
  const double norte = m().Baliza_En_Ruta.Posicion_Baliza.y;
  // 1.5 s after the route computation, at 10 m/s: 15 m further along.
  reloj.advance_ms(500);
  ASSERT_TRUE(m().Posicion_En_Ruta());
  // The latitudes are in degrees, and 111194.9 is the metres in one degree on a sphere of radius
  // 6371000 m.
  EXPECT_NEAR((m().Baliza_En_Ruta.Posicion_Baliza.y - norte) * 111194.9, 15, 1.5);
  EXPECT_STREQ(m().Baliza_En_Ruta.Nombre_Baliza.Cadena(), "B");
  // Over 2.5 s after it: no animation.
  reloj.advance_ms(1500);
  EXPECT_FALSE(m().Posicion_En_Ruta());
}

TEST_F(NavegacionTest, GlideRatio) {
  struct Caso {
    const char* que;
    float v, vz;
    double planeo;
  } casos[] = {{"level", 10, 0, 0}, {"0.005 m/s", 10, -0.005f, 0}, {"1 m/s down", 10, -1, 10},
               {"slow", 0.4f, -1, 0}, {"climbing", 10, 2, -5}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.que);
    // Each case flies for 8 s whatever its speed, as the length is 8 times the speed. The ratio is
    // speed over sink rate: 10/1 = 10 going down, and 10/-2 = -5 climbing. A sink of 0.005 m/s or
    // a speed of 0.4 m/s is too small to use and gives 0.
    vuelo.Recta(0, 8 * k.v, k.v, 0, 1000, k.vz);
    EXPECT_NEAR(m().Retorna_Planeo(), k.planeo, 0.05);
  }
}

// ---------------------------------------------------------------- terrain clearance

// Terrain 1000 m high between these northings, 0 elsewhere.
double cresta_desde = 5000, cresta_hasta = 5400;

// Stands in for the elevation model: walks from desde to hasta in steps of paso metres and appends
// each point with its height. The height depends on the northing alone, so the ridge runs east to
// west without end.
void Perfil_Cresta(void*, const TPuntoCoord& desde, const TPuntoCoord& hasta, VectorP<TPuntoCoord>& perfil,
                   double paso, bool) {
  const double d = desde.Distancia(hasta, 1), az = desde.Azimut(hasta);
  // The extra 0.5 m keeps the end point when rounding leaves d just short of a multiple of paso. A
  // line of 11999.8 m in steps of 240 still gets its sample at 12000.
  for (double s = 0; s <= d + 0.5; s += paso) {
    TPuntoCoord p;
    desde.Desplaza_Rumbo(p, az, s);
    // Turns the latitude back into metres north of the base point, the unit of the ridge's limits.
    const double norte = (p.y - kLatBase) * 6371000.0 * 3.14159265358979323846 / 180;
    p.altitud = norte >= cresta_desde && norte <= cresta_hasta ? 1000.0f : 0.0f;
    // perfil holds pointers, so each sample needs a copy of its own on the heap; p is gone at the
    // end of the pass.
    perfil.Anyade(new TPuntoCoord(p));
  }
}

class ColisionTest : public NavegacionTest {
 protected:
  void SetUp() override {
    NavegacionTest::SetUp();
    // The terrain source outlives the test, so the one replaced is kept and put back in TearDown.
    anterior = Pon_Perfil_Terreno(Perfil_Cresta);
    // The ridge's limits are globals that one test moves, so they are set again for each test.
    cresta_desde = 5000;
    cresta_hasta = 5400;
    m().Colision_Pedida = true;
  }
  void TearDown() override {
    Pon_Perfil_Terreno(anterior);
    NavegacionTest::TearDown();
  }
  // The check after at least 10 s and a new point.
  bool Comprueba(double& planeo, double& bajo, double& aviso) {
    // The clock and the time of the fixes move by the same 11 s, otherwise the new fix would seem
    // late. The fix itself lies 20 m further north at 800 m, below the top of the ridge.
    reloj.advance_ms(11000);
    vuelo.t += 11;
    vuelo.Fix(ultimo_norte += 20, 0, 800, 20);
    return m().Retorna_Colision(planeo, bajo, aviso);
  }
  TPerfilTerreno anterior = nullptr;
  // Must match where the test's last flight ended, or the fix in Comprueba jumps away from the
  // track.
  double ultimo_norte = 0;
};

TEST_F(ColisionTest, ARidgeAheadWarnsWithItsDistances) {
  vuelo.Recta(-200, 0, 20, 0, 800);
  m().Actualiza_Perfil_Delante();
  ASSERT_TRUE(m().Ruta_Perfil);
  EXPECT_EQ(m().Paso_Perfil, 240);
  double planeo = 0, bajo = 0, aviso = 0;
  const bool r = Comprueba(planeo, bajo, aviso);
  ASSERT_TRUE(r);
  EXPECT_EQ(planeo, 100);  // level flight
  // The first sample on the ridge, less the distance flown since the profile.
  EXPECT_NEAR(bajo, 5040 - 20, 30);
  EXPECT_NEAR(aviso, bajo, 1e-9);
  EXPECT_NEAR(m().Distancia_Contacto, bajo, 1e-9);
  TValCampo v;
  m().Retorna_Val_Campo_Global(63, v, 1, 0);
  EXPECT_NEAR(v.valor, m().Distancia_Contacto, 1e-9);
}

TEST_F(ColisionTest, NoneWhileCircling) {
  // A circle of about 100 m radius, one fix a second.
  for (int i = 0; i < 30; ++i) {
    const double a = i * 0.2;
    // 0.2 radians a second on a radius of 100 m is 20 m a second, which agrees with the speed
    // given in the fix.
    vuelo.Fix(100 * std::sin(a), 100 * (1 - std::cos(a)), 800, 20);
  }
  // Without a detected turn the checks below would prove nothing, so the test stops here.
  ASSERT_NE(m().Lee_Valores().Direccion_Giro, 0);
  m().Actualiza_Perfil_Delante();
  EXPECT_FALSE(m().Ruta_Perfil);
  double planeo, bajo, aviso;
  EXPECT_FALSE(m().Retorna_Colision(planeo, bajo, aviso));
}

TEST_F(ColisionTest, TheProfileIsRebuiltAfterAMinuteAndATurnOrHalfItFlown) {
  vuelo.Recta(-200, 0, 20, 0, 800);
  m().Actualiza_Perfil_Delante();
  ASSERT_TRUE(m().Ruta_Perfil);
  // Only the address is kept, to see whether the profile was replaced. It must not be read through
  // once that has happened.
  const TRuta* primero = m().Ruta_Perfil.get();
  // 30 s later, after a turn of 45 degrees: too young.
  for (int i = 1; i <= 30; ++i) vuelo.Fix(i * 14.1, i * 14.1, 800, 20);
  m().Actualiza_Perfil_Delante();
  EXPECT_EQ(m().Ruta_Perfil.get(), primero);
  // 70 s after it, heading 10 degrees off the profile's: no turn.
  for (int i = 1; i <= 40; ++i) vuelo.Fix(423 + i * 19.7, 423 + i * 3.5, 800, 20);
  m().Actualiza_Perfil_Delante();
  EXPECT_EQ(m().Ruta_Perfil.get(), primero);
  // A turn of 30 degrees from it: rebuilt.
  for (int i = 1; i <= 10; ++i) vuelo.Fix(1211 + i * 17.3, 563 + i * 10, 800, 20);
  m().Actualiza_Perfil_Delante();
  EXPECT_NE(m().Ruta_Perfil.get(), primero);
}

TEST_F(ColisionTest, StraightFlightPastHalfTheProfileRebuildsIt) {
  cresta_desde = 14000;
  cresta_hasta = 14400;
  vuelo.Recta(-200, 0, 20, 0, 800);
  m().Actualiza_Perfil_Delante();
  const TRuta* primero = m().Ruta_Perfil.get();
  double planeo, bajo, aviso;
  ultimo_norte = 0;
  Comprueba(planeo, bajo, aviso);
  EXPECT_LT(m().Distancia_Contacto, 0);  // beyond the 12 km looked at
  // 8 km straight on: more than half of the profile lies behind.
  vuelo.Recta(40, 8000, 20, 0, 800);
  ultimo_norte = 8000;
  m().Actualiza_Perfil_Delante();
  EXPECT_NE(m().Ruta_Perfil.get(), primero);
  ASSERT_TRUE(Comprueba(planeo, bajo, aviso));
  // The first sample on the ridge can lie up to one step of 240 m behind its edge, hence the wide
  // tolerance. The ridge is 400 m deep, so no step can jump over it.
  EXPECT_NEAR(m().Distancia_Contacto, 14000 - 8020, 260);
}

}  // namespace

// ---------------------------------------------------------------- a real route

namespace {

// The waypoints of every route of an OziExplorer route file, in file order:
// "W" lines with the latitude and longitude in fields 5 and 6 (0-based).
std::vector<TPuntoCoord> Puntos_Ozi(const std::string& ruta) {
  std::vector<TPuntoCoord> puntos;
  std::ifstream f(ruta);
  for (std::string linea; std::getline(f, linea);) {
    if (linea.rfind("W,", 0) != 0) continue;
    std::vector<std::string> campos;
    std::stringstream s(linea);
    for (std::string c; std::getline(s, c, ',');) campos.push_back(c);
    // Field 6 must exist before it is read, and the point takes the longitude first, so the two
    // fields are passed in reverse order.
    if (campos.size() > 6) puntos.emplace_back(std::stod(campos[6]), std::stod(campos[5]));
  }
  return puntos;
}

TEST_F(NavegacionTest, AnOziExplorerRouteFollowedAlongItsLegs) {
  const std::string fichero = std::string(LURMA_SHARED_FIXTURES) + "/gpsbabel/ozi.rte";
  if (!std::filesystem::exists(fichero)) GTEST_SKIP() << "no " << fichero;
  const std::vector<TPuntoCoord> puntos = Puntos_Ozi(fichero);
  ASSERT_EQ(puntos.size(), 4u);
  TRuta ruta;
  std::vector<TBaliza*> balizas;
  for (size_t i = 0; i < puntos.size(); ++i) {
    ruta.Anyade_Punto(puntos[i], "w");
    TBaliza* b = ruta.Baliza(static_cast<int>(i));
    b->Crea_Lista_Fitx();
    // Each waypoint gets a sound of its own, w0.wav to w3.wav, so that its announcements can be
    // counted separately.
    b->Lista_Fitx()->Anyade(DString(("w" + std::to_string(i) + ".wav").c_str()), DString(), 0);
    balizas.push_back(b);
  }
  m().Pon_Ruta_a_Seguir(&ruta, 0, 0);
  // Fixes every 50 m along the legs, one a second, from 200 m before the first point.
  std::vector<TBaliza*> destinos;
  double t = 0;
  auto fix = [&](const TPuntoCoord& p) {
    TDatosGPSActual f = Fix_En(0, 0, t, 20, "GPGGA,", 50);
    // Fix_En places points relative to the base point, so the position is replaced by the one from
    // the file. The speed of 50 m/s matches 50 m of travel per one-second fix.
    f.Posicion = p;
    m().Anyade(true, f);
    reloj.advance_ms(1000);
    t += 1;
    TBaliza* d = m().Baliza_Destino;
    // Only changes of target are noted, and having none is skipped, so destinos ends up as the
    // waypoints in the order they were aimed at.
    if (d && (destinos.empty() || destinos.back() != d)) destinos.push_back(d);
  };
  TPuntoCoord inicio;
  // The azimuth is taken from the second point back to the first, so the start lies on the first
  // leg extended backwards.
  puntos[0].Desplaza_Rumbo(inicio, puntos[1].Azimut(puntos[0]), 200);
  std::vector<TPuntoCoord> camino = {inicio};
  camino.insert(camino.end(), puntos.begin(), puntos.end());
  for (size_t k = 0; k + 1 < camino.size(); ++k) {
    const TPuntoCoord &a = camino[k], &b = camino[k + 1];
    const int pasos = static_cast<int>(a.Distancia(b, 1) / 50);
    for (int j = 0; j < pasos; ++j) {
      const double f = static_cast<double>(j) / pasos;
      // j stops short of pasos because a leg's end is the start of the next one. The last point of
      // all has no next leg and is fed after the loop.
      fix(TPuntoCoord(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)));
    }
  }
  fix(puntos.back());
  fix(puntos.back());
  EXPECT_EQ(destinos, balizas);
  for (size_t i = 0; i < balizas.size(); ++i) EXPECT_EQ(cola.Con_Final("w" + std::to_string(i) + ".wav"), 1) << i;
  EXPECT_EQ(m().Elemento_Seguido, nullptr);
}

}  // namespace
