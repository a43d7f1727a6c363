// The track: appending and reserving points, merging live points, segments,
// the track and route operations, legs between markers, and a race between
// appending and range queries.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "base/texto/TItemXML.h"
#include "base/texto/TLectorXML.h"
#include "base/utiles/TEnumUnidades.h"
#include "elements/TBaliza.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TProyeccionVirtual.h"
#include "support/xmllint.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TInfoTramo.h"
#include "tracks/TVolGPS.h"
#include "tracks/entorno_tracks.h"

namespace {

class VolGPSTest : public EntornoTracks {};

TPuntVol* Punto(double x, double y, int segundo, float distancia = -1) {
  TPuntVol* p = new TPuntVol();
  p->Posicion = TPuntoCoord(x, y, 100);
  p->Hora = TTemps(2020, 5, 1, 10, 0, segundo);
  p->Distancia_Inicio = distancia;
  return p;
}

TEST_F(VolGPSTest, EmptyTrack) {
  TVolGPS t;
  TTrackRutaBase& b = t;
  EXPECT_EQ(b.Num_Puntos(), 0);
  EXPECT_EQ(b.Indice_Punto_Hora(TTemps(2020, 5, 1), 1), -1);
  EXPECT_TRUE(b.Hora_Inicio().Es_Nulo());
  EXPECT_TRUE(b.Hora_Final().Es_Nulo());
  EXPECT_TRUE(b.Hora_Punto(3).Es_Nulo());
  EXPECT_EQ(b.Distancia_Desde(0), -1);  // no markers: between 0 and -1
  int32_t tramo = 9, indice = 9;
  EXPECT_TRUE(b.Punto_a_Tramo(7, tramo, indice));
  EXPECT_EQ(tramo, 0);
  EXPECT_EQ(indice, 7);
  EXPECT_FALSE(b.Nombre_Punto(0).Tiene_Buffer());
  EXPECT_FALSE(b.Consulta_102());
  double mn = 0, mx = 0;
  EXPECT_FALSE(b.Rango_Campo(6, mn, mx, 1, 0, -1));
}

TEST_F(VolGPSTest, AppendKeepsPointsAndReferences) {
  TVolGPS t;
  t.Reserva_Puntos(3, true);
  EXPECT_TRUE(t.Puntos.Es_Array());
  EXPECT_EQ(t.Puntos.Capacidad(), 3);
  t.Puntos.Inserta_Nuevo().Posicion = TPuntoCoord(2, 41);
  t.Anyade_Punto(Punto(2.001, 41, 1));  // the array becomes single points
  EXPECT_FALSE(t.Puntos.Es_Array());
  TPuntVol& primero = t.Puntos[0];
  for (int i = 2; i < 50; ++i) t.Anyade_Punto(Punto(2 + i * 0.001, 41, i));
  EXPECT_EQ(&primero, &t.Puntos[0]);  // held one by one: references survive
  EXPECT_EQ(primero.Posicion.x, 2);
  EXPECT_EQ(t.Num_Puntos(), 50);
  EXPECT_EQ(t.Estadisticas_Pendientes, 1);
  // Reserving on single points keeps the count.
  t.Reserva_Puntos(100, true);
  EXPECT_FALSE(t.Puntos.Es_Array());
  EXPECT_EQ(t.Num_Puntos(), 50);
  // Too large for one array: single points.
  TVolGPS g;
  g.Reserva_Puntos(static_cast<int>(300000000 / sizeof(TPuntVol)) + 1, true);
  EXPECT_FALSE(g.Puntos.Es_Array());
  EXPECT_EQ(g.Num_Puntos(), 0);
}

// Counts read from files reserve no more points than the bytes left hold.
TEST_F(VolGPSTest, CountsFromFiles) {
  struct Caso {
    int64_t cuenta, bytes;
    int32_t minimo;
    int32_t reservados;
  } casos[] = {
      {100, 100000, 40, 100},          {1000000000, 4000, 40, 100}, {0x7FFFFFFFFFFF, 1 << 14, 0, 1 << 14},
      {-5, 100000, 40, 0},             {100, 0, 40, 0},             {100, 39, 40, 0},
  };
  for (const Caso& c : casos) {
    TVolGPS t;
    EXPECT_EQ(t.Reserva_Puntos_Fichero(c.cuenta, c.bytes, c.minimo, true), c.reservados) << c.cuenta;
    EXPECT_EQ(t.Num_Puntos(), 0);
    EXPECT_EQ(t.Puntos.Capacidad(), c.reservados) << c.cuenta;
  }
}

TEST_F(VolGPSTest, MergesLivePoints) {
  TVolGPS t;
  TPuntVol* l = Punto(2, 41, 5);
  l->Velocidad = 0;
  l->Satelites = -1;
  l->Altitud_GPS = -9000;
  t.Anyade_Punto(l);
  TPuntVol p;
  p.Hora = TTemps(2020, 5, 1, 10, 0, 5);
  p.Velocidad = 3;
  p.Rumbo = 45;
  p.Satelites = 8;
  p.Altitud_GPS = 250;
  p.Altitud_Presion = 240;
  EXPECT_TRUE(t.Fusiona_Ultimo_Punto(p));
  EXPECT_EQ(t.Puntos[0].Velocidad, 3);
  EXPECT_EQ(t.Puntos[0].Rumbo, 45);
  EXPECT_EQ(t.Puntos[0].Satelites, 8);
  EXPECT_EQ(t.Puntos[0].Altitud_GPS, 250);
  EXPECT_EQ(t.Puntos[0].Altitud_Presion, 240);
  TPuntVol q;
  EXPECT_FALSE(t.Fusiona_Ultimo_Punto(q));  // no time
  TVolGPS vacio;
  EXPECT_FALSE(vacio.Fusiona_Ultimo_Punto(p));
}

TEST_F(VolGPSTest, SegmentsTimesAndDistances) {
  TVolGPS t;
  for (int i = 0; i < 9; ++i) t.Anyade_Punto(Punto(2 + i * 0.001, 41, i * 10, i * 100.0f));
  t.Puntos[3].Crea_Datos_Tramo().Nombre = "B";
  t.Puntos[6].Crea_Datos_Tramo();
  struct Caso {
    int i, inicio, fin;
  } casos[] = {{0, 0, 2}, {2, 0, 2}, {3, 3, 5}, {5, 3, 5}, {6, 6, 9}, {8, 6, 9}};
  for (const Caso& c : casos) {
    EXPECT_EQ(t.Inicio_Tramo(c.i), c.inicio) << c.i;
    EXPECT_EQ(t.Fin_Tramo(c.i), c.fin) << c.i;
  }
  EXPECT_STREQ(t.Nombre_Punto(3).Cadena(), "B");
  EXPECT_TRUE(t.Nombre_Punto(4).Tiene_Buffer());
  EXPECT_STREQ(t.Nombre_Punto(4).Cadena(), "");
  EXPECT_EQ(t.Indice_Punto_Hora(TTemps(2020, 5, 1, 10, 0, 15), 0), 2);
  EXPECT_EQ(t.Indice_Punto_Hora(TTemps(2020, 5, 1, 11, 0, 0), 0), -1);
  EXPECT_EQ(t.Indice_Punto_Hora(TTemps(2020, 5, 1, 11, 0, 0), 1), 8);
  EXPECT_EQ(t.Hora_Punto(99).segundos, 80);  // the last point, clamped
  EXPECT_EQ(t.Indice_Punto_Distancia(250), 3);
  EXPECT_EQ(t.Indice_Punto_Distancia(1e9), 8);

  t.Anyade_Marca(new TBaliza(), 2);
  t.Anyade_Marca(new TBaliza(), 7);
  EXPECT_EQ(t.Distancia_Entre(0, 1), 500);
  EXPECT_EQ(t.Distancia_Desde(0), 500);
  EXPECT_EQ(t.Distancia_Hasta(1), 500);
  EXPECT_EQ(t.Distancia_Entre(0, 2), -1);

  // Leg 0: points 2 to 7; without a projection only the indexes.
  TInfoTramo sin;
  sin.Peticion = INFO_TRAMO_PUNTO;
  EXPECT_FALSE(t.Info_Tramo(0, TPuntoCoord(2.004, 41), sin));
  EXPECT_EQ(sin.Primero, 2);
  EXPECT_EQ(sin.Ultimo, 7);
  TProyeccion utm;
  ASSERT_TRUE(utm.Crea_Proyeccion(PROY_UTM));
  utm.Asigna_Zona_De_Coord(TPuntoCoord(2, 41));
  TInfoTramo c;
  c.Proyeccion = &utm;
  c.Limite = 1000;
  c.Peticion = INFO_TRAMO_PUNTO | INFO_TRAMO_DISTANCIA;
  ASSERT_TRUE(t.Info_Tramo(0, TPuntoCoord(2.00502, 41.00001), c));
  EXPECT_EQ(c.Indices[3], 3);  // point 5, counted from point 2
  EXPECT_EQ(c.Distancia, 300);
  EXPECT_NEAR(c.Posicion.x, 2.005, 1e-9);
  TInfoTramo fin;
  fin.Proyeccion = &utm;
  fin.Peticion = INFO_TRAMO_PUNTO;
  ASSERT_TRUE(t.Info_Tramo(1, TPuntoCoord(2.008, 41), fin));  // the last leg runs to the last point
  EXPECT_EQ(fin.Ultimo, 8);
  EXPECT_FALSE(t.Info_Tramo(2, TPuntoCoord(2.008, 41), fin));

  double mn = 0, mx = 0;
  t.Puntos[4].Altitud_GPS = 300;
  t.Puntos[4].Altitud_Presion = 300;
  // Before any recalculation only the last point is looked at.
  EXPECT_TRUE(t.Tiene_Altitudes() == false || t.Puntos[8].Altitud_GPS > 0);
  ASSERT_TRUE(t.Rango_Campo(6, mn, mx, 1, 1, 5));
  EXPECT_EQ(mn, 100);
  EXPECT_EQ(mx, 300);
}

// Ranges of a field: the whole track's altitudes from current statistics,
// otherwise from the points; raw values in metres, else in the user's unit.
TEST_F(VolGPSTest, FieldRanges) {
  TUnidades::Pon_Unidad_Usuario(MAGNITUD_ALTURA, UNIDAD_PIE);
  TVolGPS t;
  for (int i = 0; i < 4; ++i) {
    TPuntVol* p = Punto(2 + i * 0.001, 41, i);
    p->Pon_Altitud(100.0f * (i + 1));
    t.Anyade_Punto(p);
  }
  struct Caso {
    bool pendientes;
    int bruto, desde, hasta;
    double minimo, maximo;
  } casos[] = {
      {true, 1, -1, -1, 100, 400},               // stale statistics: the points
      {false, 1, -1, -1, 50, 1000},              // current: the statistics
      {false, 0, -1, -1, 50 / 0.3048, 1000 / 0.3048},
      {false, 1, 1, 2, 200, 300},                // a range: always the points
      {false, 0, 1, -1, 200 / 0.3048, 400 / 0.3048},
      {true, 1, 2, 99, 300, 400},
  };
  for (const Caso& c : casos) {
    // Asking point values recalculates stale statistics: the extremes are
    // put in before each case.
    t.Estadisticas_Pendientes = c.pendientes;
    t.Altitud_Minima = 50;
    t.Altitud_Maxima = 1000;
    double mn = 0, mx = 0;
    ASSERT_TRUE(t.Rango_Campo(6, mn, mx, c.bruto, c.desde, c.hasta));
    EXPECT_NEAR(mn, c.minimo, 0.01) << c.pendientes << c.bruto << c.desde;
    EXPECT_NEAR(mx, c.maximo, 0.01) << c.pendientes << c.bruto << c.desde;
  }
  TUnidades::Pon_Unidad_Usuario(MAGNITUD_ALTURA, UNIDAD_M);
  double mn = 0, mx = 0;
  EXPECT_FALSE(t.Rango_Campo(6, mn, mx, 1, 3, 1));  // an empty range
}

// Whether the track carries measured altitudes: the statistics' flags, or
// the last point's; a GPX elevation counts as a GPS altitude.
TEST_F(VolGPSTest, MeasuredAltitudes) {
  struct Caso {
    float gps, presion;
    bool esperado;
  } casos[] = {{500, -9000, true}, {-9000, 300, true}, {-9000, -9000, false}, {0, 0, false}};
  for (const Caso& c : casos) {
    TVolGPS t;
    EXPECT_FALSE(t.Tiene_Altitudes());
    TPuntVol* p = Punto(2, 41, 0);
    p->Altitud_GPS = c.gps;
    p->Altitud_Presion = c.presion;
    t.Anyade_Punto(p);
    EXPECT_EQ(t.Tiene_Altitudes(), c.esperado) << c.gps << " " << c.presion;
    EXPECT_EQ(t.Tiene_Altitud_GPS, c.gps > 0);
    EXPECT_EQ(t.Tiene_Altitud_Presion, c.presion > 0);
  }
  TVolGPS gpx;
  auto* p = new TPuntVol();
  int encontrados = 0;
  p->Lee_Atributo_GPX("lat", DString("41.5"), encontrados);
  p->Lee_Atributo_GPX("lon", DString("2.5"), encontrados);
  p->Lee_Atributo_GPX("ele", DString("812.5"), encontrados);
  gpx.Anyade_Punto(p);
  EXPECT_TRUE(gpx.Tiene_Altitudes());
  TVolGPS con_bandera;
  con_bandera.Tiene_Altitud_Presion = 1;
  EXPECT_TRUE(con_bandera.Tiene_Altitudes());
}

// A live point with a new time is not merged; a last point without altitude
// takes the new point's chosen altitude.
TEST_F(VolGPSTest, LivePointWithANewTime) {
  TVolGPS t;
  TPuntVol* l = Punto(2, 41, 5);
  l->Pon_Altitud(-9000);
  t.Anyade_Punto(l);
  TPuntVol p;
  p.Hora = TTemps(2020, 5, 1, 10, 0, 6);
  p.Altitud_GPS = 250;
  p.Velocidad = 4;
  EXPECT_FALSE(t.Fusiona_Ultimo_Punto(p));
  EXPECT_EQ(t.Puntos[0].Altitud_GPS, 250);
  EXPECT_EQ(t.Puntos[0].Altitud_Presion, 250);
  EXPECT_EQ(t.Puntos[0].Posicion.altitud, 250);
  EXPECT_EQ(t.Puntos[0].Velocidad, 0);  // other values stay
  p.Altitud_GPS = 900;
  EXPECT_FALSE(t.Fusiona_Ultimo_Punto(p));
  EXPECT_EQ(t.Puntos[0].Altitud_GPS, 250);  // it had one
}

// Track points written as GPX: a point without altitude and time has
// neither child; the document validates against the GPX 1.1 schema.
TEST_F(VolGPSTest, WrittenTrackPointsValidate) {
  TVolGPS t;
  TPuntVol* sin = Punto(-3.1234567, -40.5, 0);
  sin->Pon_Altitud(-9000);
  sin->Hora = TTempsUTC();
  t.Anyade_Punto(sin);
  t.Anyade_Punto(Punto(2.25, 41.5, 9));
  t.Anyade_Punto(Punto(2.26, 41.5, 19));
  TItemXML raiz("gpx");
  raiz.Anyade_Hijo("version", "1.1", 1);
  raiz.Anyade_Hijo("creator", "test", 1);
  raiz.Anyade_Hijo("xmlns", "http://www.topografix.com/GPX/1/1", 1);
  TItemXML* seg = raiz.Nuevo_Hijo("trk")->Nuevo_Hijo("trkseg");
  t.Escribe_Puntos_GPX(*seg, -5, 1);  // the range is clamped: points 0 and 1
  ASSERT_EQ(seg->Num_Hijos(), 2);
  TItemXML& a = seg->Hijo(0);
  EXPECT_STREQ(a.Valor_Hijo("lon").Cadena(), "-3.123457");
  EXPECT_STREQ(a.Valor_Hijo("lat").Cadena(), "-40.500000");
  EXPECT_EQ(a.Busca("ele"), nullptr);
  EXPECT_EQ(a.Busca("time"), nullptr);
  EXPECT_STREQ(seg->Hijo(1).Valor_Hijo("time").Cadena(), "2020-05-01T10:00:09Z");

  const std::string esquema = std::string(LURMA_SHARED_FIXTURES) + "/schemas/gpx11.xsd";
  if (!Hay_Xmllint(esquema)) GTEST_SKIP() << "no schema or no xmllint";
  TLectorXML lector;
  TParamLecturaXML opciones;
  DString error;
  ASSERT_TRUE(lector.Guarda_Fichero(opciones, DString(entorno.programa.sistema("t.gpx").c_str()), raiz, error))
      << error.Cadena();
  EXPECT_TRUE(Valida_Con_Esquema(entorno.programa.en("t.gpx"), esquema));
}

TEST(VolGPSRace, AppendWhileAskingRanges) {
  TVolGPS t;
  std::atomic<bool> fin{false};
  std::thread escritor([&] {
    int i = 0;
    while (!fin.load()) t.Anyade_Punto(Punto(2 + (i % 1000) * 1e-5, 41, i % 60)), ++i;
  });
  const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int consultas = 0;
  while (std::chrono::steady_clock::now() < hasta) {
    double mn = 0, mx = 0;
    t.Rango_Campo(6, mn, mx, 1, 0, -1);
    ++consultas;
  }
  fin.store(true);
  escritor.join();
  EXPECT_GT(consultas, 0);
  EXPECT_GT(t.Num_Puntos(), 0);
}

// A recording thread appends to a track (which marks it and its owner
// modified) while the interface hides, shows and saves it: no bit of either
// side is lost, and the flag word is no data race.
TEST(VolGPSRace, FlagsKeepBothSidesChangesWhileRecording) {
  TElementoGPS lista(ELEMENTO_LISTA_TRACKS, nullptr);
  TVolGPS t;
  t.Padre = &lista;
  std::atomic<bool> fin{false};
  std::atomic<int> anyadidos{0};
  std::thread grabador([&] {
    for (int i = 0; !fin.load(); ++i) {
      t.Anyade_Punto(Punto(2 + (i % 1000) * 1e-5, 41, i % 60));
      ++anyadidos;
    }
  });
  while (anyadidos.load() == 0) std::this_thread::yield();
  for (int i = 0; i < 20000; ++i) {
    t.Flags &= ~FLAG_ELEM_VISIBLE;
    t.Flags |= FLAG_ELEM_VISIBLE;
    if (i % 100 == 0) t.Borra_Modificado();
  }
  const int antes = anyadidos.load();
  while (anyadidos.load() < antes + 2) std::this_thread::yield();
  fin.store(true);
  grabador.join();
  EXPECT_TRUE(t.Visible());
  EXPECT_TRUE(t.Modificado());
  EXPECT_TRUE(lista.Flags & FLAG_ELEM_MODIFICADO);
}

}  // namespace
