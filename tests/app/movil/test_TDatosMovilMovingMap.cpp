// The moving object's intake: the fix sequence through the jump filter and
// the window, the recording rules and the saving rule, segments after a
// pause, the distance counters, the live-tracking queue and the names of
// the recorded files.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/movil_prueba.h"
#include "base/ajustes/TConfig.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/Textos_Coordenadas.h"
#include "platform/windows/surface.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TVolGPS.h"

namespace {

class MovilTest : public EntornoMovil {
 protected:
  TDatosMovilMovingMap& Propio() { return *doc.Flota.Movil_Propio(); }
  // Seconds since the start of the recorded track's points.
  std::vector<double> Tiempos(TVolGPS& t) {
    std::vector<double> v;
    for (int i = 0; i < t.Puntos.Numero(); ++i) v.push_back(Segundos_Desde_Inicio(t.Puntos[i].Hora));
    return v;
  }
};

TEST_F(MovilTest, FixSequence) {
  config.TiempoReal_GravarTrack_MovingMap.Asigna(false);
  struct Paso {
    const char* que;
    double norte, este, segundos;
    float altitud;
    const char* sentencia;
    bool fuerza, resultado;
    // The window's last point afterwards: north offset, seconds (from the
    // start; nullopt = the clock's now), altitude.
    double norte_final;
    std::optional<double> segundos_final;
    float altitud_final;
  } pasos[] = {
      {"first GGA", 0, 0, 0, 120, "GPGGA,", false, true, 0, 0, 120},
      {"RMC without altitude keeps the GGA's", 10, 0, 1, -9999, "GPRMC,", false, true, 10, 1, 120},
      {"100 days old: stored at now", 20, 0, -8640000, 130, "GPGGA,", false, true, 20, std::nullopt, 130},
      {"150 km north: held and refused", 150000, 0, 31, 130, "GPGGA,", false, false, 20, std::nullopt, 130},
      {"150 km east: replaces the held one", 0, 150000, 32, 130, "GPGGA,", false, false, 20, std::nullopt, 130},
      {"near the first held one: jumps from the new held one", 150010, 0, 33, 130, "GPGGA,", false, false, 20,
       std::nullopt, 130},
      {"near the held one: confirms it", 150020, 0, 34, 130, "GPGGA,", false, true, 150020, 34, 130},
      {"same time: merges, no new point", 150030, 0, 34, 130, "GPGGA,", false, false, 150020, 34, 130},
      {"60 s later: moves", 150040, 0, 94, 140, "GPGGA,", false, true, 150040, 94, 140},
      {"600 m/s: a jump", 150640, 0, 95, 140, "GPGGA,", false, false, 150040, 94, 140},
  };
  reloj.advance_ms(30000);  // now = start + 30 s
  TDatosMovilMovingMap& m = Propio();
  for (const Paso& p : pasos) {
    SCOPED_TRACE(p.que);
    EXPECT_EQ(m.Anyade(p.fuerza, Fix_En(p.norte, p.este, p.segundos, p.altitud, p.sentencia)), p.resultado);
    TPuntVol u;
    ASSERT_TRUE(m.Ultimo_Punto(u));
    EXPECT_NEAR((u.Posicion.y - kLatBase) * 111194.9, p.norte_final, 1.0);
    EXPECT_NEAR(Segundos_Desde_Inicio(u.Hora), p.segundos_final.value_or(30), 1e-3);
    EXPECT_FLOAT_EQ(u.Altitud(), p.altitud_final);
  }
  EXPECT_LE(m.Ventana.Puntos.Numero(), 8);
  EXPECT_TRUE(m.Hay_Posicion());
}

TEST_F(MovilTest, WindowKeepsEightPointsAndGivesSpeedAndBearing) {
  TDatosMovilMovingMap& m = Propio();
  for (int i = 0; i < 12; ++i) m.Anyade(false, Fix_En(0, 10.0 * i, i));
  EXPECT_EQ(m.Ventana.Puntos.Numero(), 8);
  const TValoresMovil v = m.Lee_Valores();
  EXPECT_NEAR(v.Velocidad, 10, 0.05);
  EXPECT_NEAR(v.Rumbo, 3.14159265358979 / 2, 0.01);  // east
  EXPECT_FALSE(v.Parado);
  // The first step is not counted: the speed before it was still 0.
  EXPECT_NEAR(v.Distancia_Total, 100, 0.5);
  EXPECT_NEAR(v.Velocidad_Maxima, 10, 0.05);
}

TEST_F(MovilTest, RecordingByTimeThinsAOneHertzStreamAndSavesOncePerMinute) {
  RegistroPrueba log;
  TDatosMovilMovingMap& m = Propio();
  TVolGPS* t = Track_De_Prueba(m);
  for (int s = 0; s < 130; ++s) {
    m.Anyade(true, Fix_En(0, s, s));
    reloj.advance_ms(1000);
  }
  std::vector<double> esperado;
  for (int s = 0; s <= 128; s += 2) esperado.push_back(s);
  esperado.push_back(129);  // the moving end
  EXPECT_EQ(Tiempos(*t), esperado);
  // Saved when the rule first added a point (the second one), then at the
  // first point added more than 60 s later (63 s and 125 s).
  const std::vector<std::string> guardados = log.Con("Gravado Track MovingMap");
  ASSERT_EQ(guardados.size(), 3u);
  EXPECT_NE(guardados[0].find("n=2"), std::string::npos) << guardados[0];
  EXPECT_NE(guardados[1].find("n=33"), std::string::npos) << guardados[1];
  EXPECT_NE(guardados[2].find("n=64"), std::string::npos) << guardados[2];
  EXPECT_EQ(guardados[0].find("error"), std::string::npos) << guardados[0];
  EXPECT_TRUE(entorno.documentos.existe("prueba.trk"));
  EXPECT_EQ(log.Con("Starts recording MovingMap track").size(), 3u);
}

// The drawing of the recorded track projects its points into the view's
// projection before each paint (a no-op while that projection stays) and
// then reads their plane positions: every point that joined the track since
// the paint before - the moving end among them - must carry its own. A point
// left at the plane's origin draws a line off the screen.
TEST_F(MovilTest, RecordedPointsKeepTheirPlanePositionInTheDrawnProjection) {
  TDatosMovilMovingMap& m = Propio();
  TVolGPS* t = Track_De_Prueba(m);
  TProyeccion utm;
  ASSERT_TRUE(utm.Crea_Proyeccion(0));
  for (int s = 0; s < 8; ++s) {
    m.Anyade(true, Fix_En(20.0 * s, 10.0 * s, s));
    t->Proyecta_Puntos(utm);
    for (int i = 0; i < t->Puntos.Numero(); ++i) {
      vector3D esperado(0, 0, 0);
      ASSERT_TRUE(utm.Coord_a_Plano(t->Puntos[i].Posicion, esperado, -1));
      EXPECT_NEAR(t->Puntos[i].Plano.x, esperado.x, 0.01) << "point " << i << " after fix " << s;
      EXPECT_NEAR(t->Puntos[i].Plano.y, esperado.y, 0.01) << "point " << i << " after fix " << s;
    }
  }
  EXPECT_GE(t->Puntos.Numero(), 4);
}

TEST_F(MovilTest, RecordingByDistanceAndByDirection) {
  struct Caso {
    int modo;
    // The path at 30 m/s: `norte` fixes north, then `este` fixes east.
    int norte, este;
    std::vector<double> segundos;
  } casos[] = {
      // 30 m/s with 100 m: kept at 0, 90, 180 m and the moving end 210 m.
      {1, 8, 0, {0, 3, 6, 7}},
      // Due north, then a right angle: the first point, the last before the
      // turn, the first after it and the moving end (north is not 360
      // degrees away from a course of 0).
      {2, 6, 5, {0, 5, 6, 10}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modo);
    config.TiempoReal_Modo_Intervalo_Grabacion.Asigna(c.modo);
    DocumentoPrueba d;
    TDatosMovilMovingMap& m = *d.Flota.Movil_Propio();
    TVolGPS* t = d.Busca_o_Crea_Track(DString(entorno.documentos.sistema("modo.trk").c_str()));
    m.Pon_Track_Grabacion(t);
    int s = 0;
    for (int i = 0; i < c.norte; ++i, ++s) m.Anyade(true, Fix_En(30.0 * i, 0, s));
    for (int i = 1; i <= c.este; ++i, ++s) m.Anyade(true, Fix_En(30.0 * (c.norte - 1), 30.0 * i, s));
    EXPECT_EQ(Tiempos(*t), c.segundos);
  }
}

TEST_F(MovilTest, ModeThreeStopsRecordingAndTheNextPointStartsASegment) {
  TDatosMovilMovingMap& m = Propio();
  TVolGPS* t = Track_De_Prueba(m);
  int s = 0;
  for (; s < 10; ++s) m.Anyade(true, Fix_En(0, s, s));
  const int antes = t->Puntos.Numero();
  config.TiempoReal_Modo_Intervalo_Grabacion.Asigna(3);
  for (; s < 20; ++s) m.Anyade(true, Fix_En(0, s, s));
  EXPECT_EQ(t->Puntos.Numero(), antes);
  config.TiempoReal_Modo_Intervalo_Grabacion.Asigna(0);
  m.Anyade(true, Fix_En(0, s, s));
  ASSERT_EQ(t->Puntos.Numero(), antes + 1);
  EXPECT_EQ(t->Puntos[antes].Unido, 0);
  EXPECT_EQ(Segundos_Desde_Inicio(t->Puntos[antes].Hora), 20);
  EXPECT_EQ(t->Puntos[1].Unido, 1);
}

TEST_F(MovilTest, TotalOdometerIsStoredOnlyAfterMoreThan5000Metres) {
  TDatosMovilMovingMap& m = Propio();
  // 400 m a second: fast, but not a jump.
  int s = 0;
  for (; s <= 12; ++s) m.Anyade(true, Fix_En(400.0 * s, 0, s, 100, "GPGGA,", 400));
  EXPECT_NEAR(m.Valor_Odometro(1), 4800, 5);
  EXPECT_EQ(config.TiempoReal_Total_Odometer.Valor(), 0);
  m.Anyade(true, Fix_En(400.0 * s, 0, s, 100, "GPGGA,", 400));
  EXPECT_NEAR(config.TiempoReal_Total_Odometer.Valor(), 5200, 5);
  EXPECT_NEAR(m.Valor_Odometro(0), 5200, 5);
  m.Reinicia_Odometro(1);
  EXPECT_EQ(config.TiempoReal_Total_Odometer.Valor(), 0);
}

TEST_F(MovilTest, OnlyTheOwnObjectQueuesPositionsAndStoresTheLastOne) {
  config.GPRS_GPRS_Sending_Enabled.Asigna(true);
  TDatosMovilMovingMap nombrado(&doc, &doc.Flota);
  nombrado.Nombre = "amigo";
  for (int s = 0; s < 130; s += 10) nombrado.Anyade(true, Fix_En(0, s, s));
  EXPECT_TRUE(EnviadorPrueba::actual == nullptr || EnviadorPrueba::actual->lotes.empty());
  EXPECT_STREQ(config.TiempoReal_LastGPSPosition.Valor().Cadena(), "");

  Propio().Anyade(true, Fix_En(0, 0, 0));
  ASSERT_NE(EnviadorPrueba::actual, nullptr);
  EXPECT_EQ(EnviadorPrueba::actual->lotes.size(), 1u);
  TPuntoCoord p;
  ASSERT_TRUE(Lee_Texto(p, config.TiempoReal_LastGPSPosition.Valor(), ",", 1));
  EXPECT_NEAR(p.y, kLatBase, 1e-6);
}

TEST_F(MovilTest, QueueTakesEveryStepthRecordedPointThenTheNewOne) {
  config.GPRS_GPRS_Sending_Enabled.Asigna(true);
  config.TiempoReal_Intervalo_Grabacion.Asigna(0);  // every fix recorded
  TDatosMovilMovingMap& m = Propio();
  TVolGPS* t = Track_De_Prueba(m);
  ASSERT_NE(Enviador_Seguimiento(true), nullptr);
  EnviadorPrueba& e = *EnviadorPrueba::actual;
  e.listo = false;
  for (int s = 0; s < 10; ++s) m.Anyade(true, Fix_En(0, 10.0 * s, s, 50));
  ASSERT_EQ(t->Puntos.Numero(), 10);
  e.listo = true;
  m.Anyade(true, Fix_En(0, 100, 10, -12));
  ASSERT_EQ(e.lotes.size(), 1u);
  // 10 recorded points since the last send, 4 a packet: points 0, 2, 4, 6.
  const double inicio = 1715342400.0 - 946684800.0;  // 2024-05-10 12:00:00 UTC since 2000
  const std::vector<TMLP_data>& lote = e.lotes[0];
  ASSERT_EQ(lote.size(), 5u);
  const int indices[] = {0, 2, 4, 6, 10};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(lote[k].Tiempo, static_cast<uint32_t>(inicio + indices[k]));
    const TDatosGPSActual f = Fix_En(0, 10.0 * indices[k], indices[k]);
    EXPECT_EQ(lote[k].Longitud, Grados_a_MLP(f.Posicion.x));
    EXPECT_EQ(lote[k].Latitud, Grados_a_MLP(f.Posicion.y));
  }
  EXPECT_EQ(lote[4].Altitud, -12);
  // Nothing recorded after the last send but the moving end: the new point alone.
  m.Anyade(true, Fix_En(0, 110, 11));
  ASSERT_EQ(e.lotes.size(), 2u);
  ASSERT_EQ(e.lotes[1].size(), 1u);
  EXPECT_EQ(e.lotes[1][0].Tiempo, static_cast<uint32_t>(inicio + 11));
  // A failed or busy sender takes nothing.
  e.fallo = true;
  m.Anyade(true, Fix_En(0, 120, 12));
  EXPECT_EQ(e.lotes.size(), 2u);
}

TEST_F(MovilTest, QueueWithoutARecordedTrackSendsTheNewPoint) {
  config.GPRS_GPRS_Sending_Enabled.Asigna(true);
  TDatosMovilMovingMap& m = Propio();
  m.Suelta_Track();
  for (int s = 0; s < 3; ++s) m.Anyade(true, Fix_En(0, s, s));
  ASSERT_NE(EnviadorPrueba::actual, nullptr);
  ASSERT_EQ(EnviadorPrueba::actual->lotes.size(), 3u);
  for (const auto& l : EnviadorPrueba::actual->lotes) EXPECT_EQ(l.size(), 1u);
}

TEST_F(MovilTest, TrackNames) {
  TTempsLocal hoy;
  hoy.Ahora();
  char fecha[16];
  std::snprintf(fecha, sizeof fecha, "%04d-%02d-%02d", hoy.anyo, hoy.mes, hoy.dia);
  const std::string dia = fecha;
  TDatosMovilMovingMap& propio = Propio();
  EXPECT_EQ(Nombre_Fichero(propio.Nombre_Track_Grabacion()).Cadena(), dia + "-LGP-xYYY-01.IGC");
  entorno.documentos.escribe(dia + "-LGP-xYYY-01.IGC", "x");
  EXPECT_EQ(Nombre_Fichero(propio.Nombre_Track_Grabacion()).Cadena(), dia + "-LGP-xYYY-02.IGC");
  config.Tracks_Default_Track_Format.Asigna(1);
  EXPECT_EQ(Nombre_Fichero(propio.Nombre_Track_Grabacion()).Cadena(), dia + "-LGP-xYYY-01.TRK");

  struct Caso {
    const char* nombre;
    std::string fichero;
  } casos[] = {{"amigo", "TrackMovingMap- amigo-" + dia + ".trk"},
               {"../x/y", "TrackMovingMap- __x_y-" + dia + ".trk"},
               {"a\\b:c*\x01", "TrackMovingMap- a_b_c__-" + dia + ".trk"},
               {"..\\..\\..", "TrackMovingMap- _____-" + dia + ".trk"}};
  for (const Caso& c : casos) {
    TDatosMovilMovingMap m(&doc, &doc.Flota);
    m.Nombre = c.nombre;
    const DString ruta = m.Nombre_Track_Grabacion();
    EXPECT_EQ(Nombre_Fichero(ruta).Cadena(), c.fichero) << c.nombre;
    EXPECT_TRUE(Nombres_Iguales(Directorio_De(ruta).Cadena(), entorno.documentos.sistema().c_str()))
        << ruta.Cadena();
  }
  EXPECT_EQ(Nombre_Fichero_Seguro(DString(std::string(100, 'a').c_str())).Longitud(), 64);
  // Never half a character: 30 of three bytes are cut to 21.
  std::string japones;
  for (int i = 0; i < 30; ++i) japones += "\xE6\x9D\xB1";
  EXPECT_EQ(Nombre_Fichero_Seguro(DString(japones.c_str())).Cadena(), japones.substr(0, 63));
}

TEST_F(MovilTest, AFailedSaveIsLoggedWithItsError) {
  RegistroPrueba log;
  TDatosMovilMovingMap& m = Propio();
  TVolGPS* t = doc.Busca_o_Crea_Track(DString(entorno.documentos.sistema("no/such/folder/x.trk").c_str()));
  m.Pon_Track_Grabacion(t);
  m.Anyade(true, Fix_En(0, 0, 0));
  m.Anyade(true, Fix_En(0, 1, 1));
  const std::vector<std::string> g = log.Con("Gravado Track MovingMap");
  ASSERT_EQ(g.size(), 1u);
  EXPECT_NE(g[0].find("error= "), std::string::npos) << g[0];
}

// A file system of 64 KB mounted for the test (root only), filled up.
class DiscoLleno {
 public:
  explicit DiscoLleno(const std::string& carpeta) : carpeta_(carpeta) {
    std::filesystem::create_directories(carpeta);
    montado_ = mount("tmpfs", carpeta.c_str(), "tmpfs", 0, "size=64k") == 0;
    if (montado_) Llena();
  }
  ~DiscoLleno() {
    if (montado_) umount2(carpeta_.c_str(), MNT_DETACH);
  }
  bool Montado() const { return montado_; }
  void Llena() {
    FILE* f = std::fopen((carpeta_ + "/relleno").c_str(), "wb");
    const std::string bloque(4096, 'x');
    while (f && std::fwrite(bloque.data(), 1, bloque.size(), f) == bloque.size() && std::fflush(f) == 0) {
    }
    if (f) std::fclose(f);
  }
  void Vacia() { std::filesystem::remove(carpeta_ + "/relleno"); }

 private:
  std::string carpeta_;
  bool montado_ = false;
};

TEST_F(MovilTest, AFullDiskIsToldOnceThePointsStayAndTheNextSaveTriesAgain) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  DiscoLleno disco(entorno.documentos.en("lleno"));
  if (!disco.Montado()) GTEST_SKIP() << "tmpfs cannot be mounted here";
  RegistroPrueba log;
  TDatosMovilMovingMap& m = Propio();
  TVolGPS* t = doc.Busca_o_Crea_Track(DString(entorno.documentos.sistema("lleno/vuelo.IGC").c_str()));
  m.Pon_Track_Grabacion(t);
  int s = 0;
  auto avanza = [&](int hasta) {
    for (; s < hasta; ++s) {
      m.Anyade(true, Fix_En(0, s, s));
      reloj.advance_ms(1000);
    }
  };
  // Three saves due (at 1 s, 63 s and 125 s), each fails.
  avanza(130);
  std::vector<std::string> g = log.Con("Gravado Track MovingMap");
  ASSERT_EQ(g.size(), 3u);
  for (const std::string& linea : g)
    EXPECT_NE(linea.find("error= Cannot save "), std::string::npos) << linea;
  EXPECT_NE(g[2].find("vuelo.IGC: No space left on device"), std::string::npos) << g[2];
  DString aviso;
  ASSERT_TRUE(m.Toma_Aviso_Guardado(aviso));
  EXPECT_NE(std::string(aviso.Cadena()).find("vuelo.IGC: No space left on device"), std::string::npos)
      << aviso.Cadena();
  EXPECT_FALSE(m.Toma_Aviso_Guardado(aviso)) << "one notice for the run of failures";
  EXPECT_EQ(t->Puntos.Numero(), 66);  // every recorded point kept
  // Room again: the next save writes every point.
  disco.Vacia();
  avanza(192);
  g = log.Con("Gravado Track MovingMap");
  ASSERT_EQ(g.size(), 4u);
  EXPECT_EQ(g[3].find("error"), std::string::npos) << g[3];
  EXPECT_GT(std::filesystem::file_size(entorno.documentos.en("lleno/vuelo.IGC")), 66u * 35);
  EXPECT_FALSE(m.Toma_Aviso_Guardado(aviso));
  // Full again: a new run of failures is told again.
  disco.Llena();
  avanza(254);
  EXPECT_TRUE(m.Toma_Aviso_Guardado(aviso));
}

TEST_F(MovilTest, GeocodingIsOnlyMarkedByTheIntake) {
  TDatosMovilMovingMap& m = Propio();
  m.Suelta_Track();
  TDatosGPSActual f = Fix_En(0, 0, 0);
  f.Mas_Reciente = 0;
  m.Anyade(true, f);
  EXPECT_FALSE(m.Toma_Geocodificacion());
  m.Anyade(true, Fix_En(0, 1, 1));
  EXPECT_TRUE(m.Toma_Geocodificacion());
  EXPECT_FALSE(m.Toma_Geocodificacion());
}

TEST_F(MovilTest, NavigationAndFieldCommandsGoThroughTheInstalledServices) {
  static int navegaciones;
  static std::string comandos;
  navegaciones = 0;
  comandos.clear();
  TServiciosMovil s;
  s.Calcula_Navegacion = [](TDatosMovilMovingMap&) { ++navegaciones; };
  s.Aplica_Comando_Campo = [](TDatosMovilMovingMap&, const DString& texto) { comandos += texto.Cadena(); };
  s.Retorna_Val_Campo = [](TDatosMovilMovingMap&, int32_t campo, TValCampo& v) {
    v.valor = campo;
    return campo == 21;
  };
  Pon_Servicios_Movil(s);
  TDatosMovilMovingMap& m = Propio();
  TDatosGPSActual f = Fix_En(0, 0, 0);
  f.Mensaje = "330=1";
  m.Anyade(true, f);
  m.Anyade(true, Fix_En(0, 150000, 1));  // refused: no navigation for it
  m.Anyade(true, Fix_En(0, 1, 2));
  EXPECT_EQ(navegaciones, 2);
  EXPECT_EQ(comandos, "330=1");
  TValCampo v;
  EXPECT_EQ(m.Retorna_Val_Campo_Global(21, v, 0, 0), 1);
  EXPECT_EQ(m.Retorna_Val_Campo_Global(22, v, 0, 0), 0);
}

TEST_F(MovilTest, ExtrapolatedPosition) {
  TDatosMovilMovingMap& m = Propio();
  m.Anyade(true, Fix_En(0, 0, 0, 100, "GPGGA,", 0));
  const TPuntoCoord parado = m.Posicion_Extrapolada(100);
  EXPECT_EQ(parado.x, m.Posicion_Actual().x);  // not moving: stays
  m.Anyade(true, Fix_En(0, 10, 1, 100, "GPGGA,", 10));  // east at 10 m/s
  const TPuntoCoord aqui = m.Posicion_Actual();
  struct Caso {
    double d, este;
  } casos[] = {{0.05, 0}, {100, 100}, {1000, 1000}, {400000, 300000}};
  for (const Caso& c : casos) {
    const TPuntoCoord p = m.Posicion_Extrapolada(c.d);
    vector2D v;
    ASSERT_TRUE(aqui.Vector_Metros(p, v));
    EXPECT_NEAR(v.x, c.este, 1 + c.este * 2e-3) << c.d;
    EXPECT_NEAR(v.y, 0, 1 + c.este * 2e-2) << c.d;
  }
}

TEST_F(MovilTest, WindIsEstimatedForTheOwnObjectOrTakenFromTheFix) {
  TDatosMovilMovingMap& m = Propio();
  TVolGPS* t = Track_De_Prueba(m);
  // Circles of 16 points, 10 m/s through the air in a 3 m/s wind from the west.
  constexpr double kPi = 3.14159265358979323846;
  double norte = 0, este = 0;
  for (int s = 0; s < 64; ++s) {
    const double rumbo = 2 * kPi * s / 16;
    const double ve = 10 * std::sin(rumbo) + 3, vn = 10 * std::cos(rumbo);
    TDatosGPSActual f = Fix_En(norte, este, s, 100, "GPRMC,", static_cast<float>(std::hypot(ve, vn)));
    f.Rumbo = static_cast<float>(std::atan2(ve, vn) < 0 ? std::atan2(ve, vn) + 2 * kPi : std::atan2(ve, vn));
    m.Anyade(true, f);
    norte += vn;
    este += ve;
  }
  const TValoresMovil v = m.Lee_Valores();
  EXPECT_NEAR(v.Velocidad_Viento, 3, 0.5);
  EXPECT_GE(Busca_Campo(t->Campos_Extra, 8), 0);
  EXPECT_GE(Busca_Campo(t->Campos_Extra, 9), 0);

  TDatosGPSActual f = Fix_En(norte, este, 64);
  f.Validos[kValidoViento] = 1;
  f.Velocidad_Viento = 7;
  f.Direccion_Viento = 1;
  m.Anyade(true, f);
  EXPECT_NEAR(m.Lee_Valores().Velocidad_Viento, 7, 1e-6);

  TDatosMovilMovingMap nombrado(&doc, &doc.Flota);
  nombrado.Nombre = "amigo";
  TVolGPS* tn = Track_De_Prueba(nombrado, "amigo.trk");
  for (int s = 0; s < 20; ++s) nombrado.Anyade(true, Fix_En(0, 10.0 * s, s, 100, "GPRMC,", 10));
  EXPECT_LT(Busca_Campo(tn->Campos_Extra, 8), 0);
  EXPECT_EQ(nombrado.Lee_Valores().Velocidad_Viento, 0);
}

TEST_F(MovilTest, AFailureInsideTheIntakeIsLoggedWithItsStepAndBeeps) {
  RegistroPrueba log;
  int pitidos = 0;
  auto antes = plat::set_beep_handler([&](uint32_t) { ++pitidos; });
  TDatosMovilMovingMap& m = Propio();
  m.Anyade(true, Fix_En(0, 0, 0));
  Lista_Datums.Vacia();  // the bearing between two points now fails
  EXPECT_TRUE(m.Anyade(true, Fix_En(0, 10, 1)));  // the result reached so far
  plat::set_beep_handler(antes);
  EXPECT_EQ(log.Con("catch(...) => TDatosMovilMovingMap::Anyade =>").size(), 1u);
  EXPECT_EQ(pitidos, 1);
}

TEST_F(MovilTest, SegmentsOfTheRecordedTrack) {
  TDatosMovilMovingMap& m = Propio();
  TVolGPS* t = Track_De_Prueba(m);
  for (int s = 0; s < 6; ++s) m.Anyade(true, Fix_En(0, s, s));
  const int n = t->Puntos.Numero();
  m.Nuevo_Tramo();
  ASSERT_EQ(t->Puntos.Numero(), n + 1);
  EXPECT_EQ(t->Puntos[n].Unido, 0);
  ASSERT_NE(t->Puntos[n].Datos_Tramo, nullptr);
  for (int k = 0; k < 11; ++k) m.Cambia_Grosor_Tramo();
  EXPECT_EQ(t->Puntos[n].Datos_Tramo->Ancho, 1);  // 1 .. 10, then 1 again
  // The first segment's colour is the track's colour too.
  TDatosMovilMovingMap otro(&doc, &doc.Flota);
  TVolGPS* u = Track_De_Prueba(otro, "otro.trk");
  for (int s = 0; s < 6; ++s) otro.Anyade(true, Fix_En(0, s, s));
  otro.Cambia_Color_Tramo();
  ASSERT_NE(u->Puntos[0].Datos_Tramo, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(u->Color), u->Puntos[0].Datos_Tramo->Color);
  // Deleting the current segment leaves the earlier ones.
  const int antes = u->Puntos.Numero();
  otro.Nuevo_Tramo();
  for (int s = 6; s < 12; ++s) otro.Anyade(true, Fix_En(0, s, s));
  otro.Borra_Tramo_Actual();
  EXPECT_LE(u->Puntos.Numero(), antes + 1);
  EXPECT_GE(u->Puntos.Numero(), antes);
}

}  // namespace
