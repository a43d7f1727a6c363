// The controller's real-time handling over a memory view: the reader's
// failure notices, the followed position kept in view by centring mode,
// waypoint announcements, the first map, automatic disconnection, the
// geocoding call, re-entry, and NMEA sentences fed as text.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "visor_movil.h"

namespace {

using VisorTiempoReal = EntornoVisor;

TEST_F(VisorTiempoReal, AFailedConnectionNamesItsProfileAndStopsItsChannel) {
  struct Caso {
    int perfil;
    const char* esperado;
  } casos[] = {{0, "Port lost"}, {2, "GPS #3 Port lost"}, {10, "GPS #11 "}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.perfil);
    G().textos.clear();
    sonido.clear();
    const int canal = c.perfil < 3 ? c.perfil : 2;
    doc.Flota.Inicia_Tiempo_Real(canal, &notificador);
    ASSERT_TRUE(doc.Flota.Canal_Activo(canal));
    TErrorTiempoReal error{c.perfil, 1, DString("Port lost")};
    EXPECT_EQ(visor->MsgTiempoReal(1, reinterpret_cast<intptr_t>(&error)), 0);
    ASSERT_EQ(G().textos.size(), 1u);
    EXPECT_EQ(G().textos[0], c.esperado);
    if (c.perfil < 3) {
      EXPECT_FALSE(doc.Flota.Canal_Activo(canal));
    }
    doc.Flota.Para_Tiempo_Real(-1);
  }
  EXPECT_EQ(Pitidos().Ultimo_Estado_GPS(), 5);
}

// A recorded track that cannot be saved is told once, on the interface
// thread, by the handler of the reader's new-data notice.
TEST_F(VisorTiempoReal, AFailedTrackSaveIsToldOnceByTheNewDataNotice) {
  TDatosMovilMovingMap& m = *doc.Flota.Movil_Propio();
  m.Pon_Track_Grabacion(doc.Busca_o_Crea_Track(DString(entorno.documentos.sistema("no/such/x.trk").c_str())));
  m.Anyade(true, Fix_En(0, 0, 0));
  m.Anyade(true, Fix_En(0, 1, 1));  // the first save, failing
  G().textos.clear();
  visor->MsgTiempoReal(4, 0);
  visor->MsgTiempoReal(4, 0);
  ASSERT_EQ(G().textos.size(), 1u);
  EXPECT_NE(G().textos[0].find("x.trk"), std::string::npos) << G().textos[0];
}

TEST_F(VisorTiempoReal, TheReadersRecordIsReadAsACopy) {
  // The reader's own record (empty text) shows nothing and stops profile 0.
  doc.Flota.Inicia_Tiempo_Real(0, &notificador);
  EXPECT_EQ(visor->MsgTiempoReal(1, Direccion_Error_Tiempo_Real()), 0);
  const TErrorTiempoReal copia = Copia_Error_Tiempo_Real();
  EXPECT_EQ(G().textos.size(), copia.Texto.Es_Vacia() ? 0u : 1u);
  EXPECT_FALSE(doc.Flota.Canal_Activo(0));
}

TEST_F(VisorTiempoReal, ANestedCallIsLoggedAndGoesOn) {
  RegistroPrueba log;
  visor->reentra = true;
  TErrorTiempoReal error{0, 1, DString("x")};
  visor->MsgTiempoReal(1, reinterpret_cast<intptr_t>(&error));
  EXPECT_EQ(log.Con("Reentra en TVisor_LurmaGPS_Comun::MsgTiempoReal").size(), 1u);
  EXPECT_EQ(visor->refrescos, 1);
  // The flag is cleared afterwards: the next call is not a re-entry.
  visor->MsgTiempoReal(4, 0);
  EXPECT_EQ(log.Con("Reentra").size(), 1u);
}

// Where a position moving east ends up on the screen, by centring mode.
TEST_F(VisorTiempoReal, CentringModesKeepThePositionWhereTheySay) {
  Mapa();
  config.TiempoReal_CambioMapa_MovingMap.Asigna(0);
  struct Caso {
    int modo;
    bool arriba_rumbo;
  } casos[] = {{0, false}, {1, false}, {2, false}, {2, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modo * 10 + c.arriba_rumbo);
    config.TiempoReal_CenterMode_MovingMap.Asigna(c.modo);
    config.TiempoReal_TrackUp_MovingMap.Asigna(c.arriba_rumbo);
    vista.rotacion = 0;
    vista.Centra(vista.Punto_UTM(500000, 4980000), 0.5);
    doc.Flota.Vacia_Flota();
    const TPuntoCoord centro = Bajo(TPuntoIG(120, 160));
    // 10 m/s due east (course pi/2), 400 m in all: out of the 240 px x 2 m view.
    for (int i = 0; i <= 40; ++i) Posicion(Fix_UTM(500000 + 10 * i, 4980000, i, 10.0f, 1.5708f));
    const TPuntoCoord ultima = vista.Punto_UTM(500400, 4980000);
    const TPuntoIG p = Pixel(ultima);
    switch (c.modo) {
      case 0:  // nothing follows: the centre stayed, the position left the view
        EXPECT_LT(Bajo(TPuntoIG(120, 160)).Distancia(centro, 0), 1.0);
        EXPECT_GT(p.x, 240);
        break;
      case 1:  // kept inside the box 15% in from each side
        EXPECT_GE(p.x, 36);
        EXPECT_LE(p.x, 204);
        break;
      case 2:
        if (c.arriba_rumbo) {
          // In the 3 x 3 box at (w/2, 3h/4), the course pointing up.
          EXPECT_NEAR(p.x, 120, 1);
          EXPECT_NEAR(p.y, 240, 1);
          const TPuntoIG delante = Pixel(vista.Punto_UTM(500500, 4980000));
          EXPECT_LT(delante.y, p.y - 40);
          EXPECT_NEAR(delante.x, p.x, 2);
        } else {
          // The centre is 0.75 x half the smaller extent (120 px = 240 m) ahead.
          const TPuntoCoord c2 = Bajo(TPuntoIG(120, 160));
          const TPuntoCoord delante = vista.Punto_UTM(500400 + 180, 4980000);
          EXPECT_LT(c2.Distancia(delante, 0), 6.0) << c2.Distancia(ultima, 0);
        }
        break;
    }
  }
}

TEST_F(VisorTiempoReal, AWaypointInRangeIsAnnouncedOnceAndAgainAfterLeaving) {
  Mapa();
  config.TiempoReal_CambioMapa_MovingMap.Asigna(0);
  const std::string foto = entorno.documentos.en("cima.jpg");
  std::ofstream(foto) << "jpg";
  TBalizas* f = doc.Retorna_Balizas_Activas();
  auto* b = new TBaliza(f);
  b->Posicion_Baliza = vista.Punto_UTM(500000, 4980000);
  b->Radio = 50;
  b->Crea_Lista_Fitx();
  b->Lista_Fitx()->Anyade(DString(entorno.documentos.sistema("cima.jpg").c_str()), DString(), FITX_IMAGEN);
  f->Anyade(b);
  const double recorrido[] = {-200, -20, 0, 20, 200, 10, 0};  // in, stay, out, in again
  for (int i = 0; i < 7; ++i) Posicion(Fix_UTM(500000 + recorrido[i], 4980000, i * 30));
  ASSERT_EQ(visor->avisados.size(), 2u);
  EXPECT_EQ(visor->avisos[0], entorno.documentos.sistema("cima.jpg"));
  EXPECT_EQ(visor->avisados[0], b);
  EXPECT_EQ(visor->borrados, 1);  // on leaving
  EXPECT_EQ(visor->Baliza_Alarma, b);
}

TEST_F(VisorTiempoReal, WithoutLinkedFilesTheAlarmSoundPlaysOnlyWhenItIsAWav) {
  Mapa();
  config.TiempoReal_CambioMapa_MovingMap.Asigna(0);
  TBalizas* f = doc.Retorna_Balizas_Activas();
  auto* b = new TBaliza(f);
  b->Posicion_Baliza = vista.Punto_UTM(500000, 4980000);
  b->Radio = 50;
  b->Crea_Lista_Fitx();
  f->Anyade(b);
  config.TiempoReal_Waypoint_Alarm.Asigna(true);
  config.TiempoReal_Nombre_Fitx_Alarma.Asigna("alarm.mp3");
  Posicion(Fix_UTM(500000, 4980000, 0));
  Posicion(Fix_UTM(500300, 4980000, 30));
  config.TiempoReal_Nombre_Fitx_Alarma.Asigna("alarm.WAV");
  Posicion(Fix_UTM(500000, 4980000, 60));
  const std::vector<std::string> tocados = Sonidos(1);
  ASSERT_EQ(tocados.size(), 1u);
  EXPECT_NE(tocados[0].find("alarm.WAV"), std::string::npos);
}

TEST_F(VisorTiempoReal, TheFirstPositionWithoutAMapOpensTheBestMapAtTheSameScale) {
  config.TiempoReal_CambioMapa_MovingMap.Asigna(1);  // the finest map
  doc.Indice_Mapas = std::make_unique<TIndiceMapas>();
  auto metros_pixel = [&] { return Bajo(TPuntoIG(70, 160)).Distancia(Bajo(TPuntoIG(170, 160)), 0) / 100; };
  // Without an indexed map: the scale the first position leaves the view at.
  Posicion(Fix_UTM(500000, 4980000, 0));
  const double sin_mapa = metros_pixel();
  EXPECT_EQ(doc.Cjto_Mapas.Num_Mapas(), 1);  // the view's own blank map
  EXPECT_TRUE(doc.Cjto_Mapas.Mapas.Puntero(0)->Esta_Vacio());
  visor->Cierra_Todo(false);
  vista.Centra(vista.Punto_UTM(500000, 4980000), 0.5);

  const std::string ruta = Mapa_En_Disco("indexado");
  ASSERT_TRUE(doc.Indice_Mapas->Actualiza_Mapa(DString(ruta.c_str())));
  Posicion(Fix_UTM(500000, 4980000, 1));
  ASSERT_GE(doc.Cjto_Mapas.Num_Mapas(), 1);
  TMapa* arriba = doc.Cjto_Mapas.Ultimo_Mapa();
  ASSERT_NE(arriba, nullptr);
  EXPECT_STREQ(Nombre_Fichero(arriba->Ruta).Cadena(), "indexado.imp");
  EXPECT_NEAR(metros_pixel(), sin_mapa, sin_mapa * 0.02);
  EXPECT_DOUBLE_EQ(vista.rotacion, 0);
}

TEST_F(VisorTiempoReal, StoppedOnBatteryForThreeMinutesDisconnects) {
  Mapa();
  config.TiempoReal_CambioMapa_MovingMap.Asigna(0);
  static bool en_red;
  Pon_Lector_Potencia([](plat::PowerStatus& e, bool) {
    e.ac_line_status = en_red ? 1 : 0;
    return true;
  });
  struct Caso {
    bool ajuste, red;
    int desconexiones;
  } casos[] = {{true, false, 1}, {false, false, 0}, {true, true, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ajuste * 10 + c.red);
    config.TiempoReal_DisconectGPSwhenStop.Asigna(c.ajuste);
    en_red = c.red;
    visor->desconexiones = 0;
    visor->Parada_Conocida = false;
    doc.Flota.Inicia_Tiempo_Real(0, &notificador);  // a real receiver on profile 0
    for (int s = 0; s <= 200; s += 10) {
      reloj.advance_ms(10000);
      Posicion(Fix_UTM(500000, 4980000, s, 0.0f));
      if (s == 170) {
        EXPECT_EQ(visor->desconexiones, 0);
      }
    }
    EXPECT_EQ(visor->desconexiones, c.desconexiones);
    doc.Flota.Para_Tiempo_Real(-1);
  }
}

TEST_F(VisorTiempoReal, MarkedPositionsAreGeocodedOnEveryNewDataNoticeEvenInTheBackground) {
  visor->primer_plano = false;
  TDatosMovilMovingMap* m = doc.Flota.Movil(doc.Flota.Busca_o_Crea_Movil(0, DString()));
  ASSERT_NE(m, nullptr);
  m->Suelta_Track();
  m->Anyade(true, Fix_UTM(500000, 4980000, 0));
  const int repintados = vista.repintados;
  EXPECT_EQ(visor->MsgTiempoReal(4, 0), 0);  // in the background: nothing else
  EXPECT_FALSE(m->Toma_Geocodificacion());     // the mark was taken by the call
  EXPECT_EQ(vista.repintados, repintados);
}

TEST_F(VisorTiempoReal, ANewDataNoticeWithoutAnyObjectRepaintsUnlessTheViewIsEmpty) {
  doc.Flota.Vacia_Flota();
  TDatosGPSActual f = Fix_UTM(500000, 4980000, 0);
  doc.Flota.Pon_Dato_Actual(f);
  // No map, no activity: the view cannot keep a state.
  EXPECT_EQ(visor->MsgTiempoReal(4, 0), 0);
  Mapa();
  EXPECT_EQ(visor->MsgTiempoReal(4, 0), 1);
  EXPECT_GT(vista.repintados, 0);
}

// The gpsbabel NMEA capture fed as text: the view follows every position and
// the recorded track holds the sentences' positions at the kept times.
TEST_F(VisorTiempoReal, NmeaSentencesAsTextDriveTheMovingMap) {
  const std::string ruta = std::string(LURMA_SHARED_FIXTURES) + "/gpsbabel/nmea";
  std::ifstream f(ruta);
  if (!f) GTEST_SKIP() << "no gpsbabel nmea fixture";
  reloj.set_now_utc({2004, 8, 7, 3, 29, 0, 0});
  config.TiempoReal_CambioMapa_MovingMap.Asigna(0);
  config.TiempoReal_CenterMode_MovingMap.Asigna(1);
  // The capture lies near 42.5 N 88.1 W: the view and map move there.
  TPuntoCoord inicio(-88.1217, 42.5305);
  doc.Cjto_Mapas.Vacia();
  TMapa* m = new TMapa();
  {
    TPuntoCoord a(-88.2, 42.6), b(-88.0, 42.45);
    TProyeccion geo;
    geo.Crea_Proyeccion(2);
    TRectCoord r(a, b);
    r.Normaliza();
    ASSERT_TRUE(m->Calibra_Desde_Rectangulo(r, 2000, 2000, &geo));
    ASSERT_TRUE(doc.Cjto_Mapas.Anyade_Mapa(m));
  }
  TProyeccion geo;
  geo.Crea_Proyeccion(2);
  vista.Asigna_Proyeccion(geo);
  vista.Calcula_Transformacion();
  vista.Centra_En_Coord(inicio, 0.5 * 111000);
  std::string linea;
  std::vector<TPuntoCoord> esperadas;
  int fuera = 0;
  while (std::getline(f, linea)) {
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    visor->Procesa_Sentencia_NMEA(DString(linea.c_str()));
    if (linea.rfind("$GPGGA", 0) == 0) {
      const TDatosGPSActual d = doc.Flota.Dato_Actual();
      esperadas.push_back(d.Posicion);
      const TPuntoIG p = Pixel(d.Posicion);
      if (p.x < 30 || p.x > 210 || p.y < 40 || p.y > 280) ++fuera;
    }
  }
  EXPECT_EQ(fuera, 0);
  TDatosMovilMovingMap* propio = doc.Flota.Movil_Propio();
  ASSERT_NE(propio, nullptr);
  TVolGPS* track = propio->Track();
  ASSERT_NE(track, nullptr);
  ASSERT_GT(track->Puntos.Numero(), 10);
  // Every kept point lies within 2 m of a sentence's position.
  for (int i = 0; i < track->Puntos.Numero(); ++i) {
    double mejor = 1e9;
    for (const TPuntoCoord& e : esperadas) mejor = std::min(mejor, track->Puntos[i].Posicion.Distancia(e, 0));
    EXPECT_LT(mejor, 2.0) << i;
  }
}

}  // namespace
