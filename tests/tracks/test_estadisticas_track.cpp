// Track statistics: the edge cases of the recalculation, the legs and the
// joined flag, the total climb and the enclosed area against geodesic areas.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/core/VectorO.h"
#include "elements/TFitxCont.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/entorno_tracks.h"
#include "tracks/fabrica_tracks.h"

namespace {

class EstadisticasTest : public EntornoTracks {};

TEST_F(EstadisticasTest, EdgeCases) {
  {  // one point
    TVolGPS t;
    Llena_Track(t, {{2, 41, 100, 0}});
    t.Recalculate();
    EXPECT_EQ(t.Distancia_Total(), 0);
    EXPECT_EQ(t.Distancia_3D(), 0);
    EXPECT_EQ(t.Intervalo_Medio(), -1);
    EXPECT_EQ(t.Distancia_Media_Puntos(), 0);
    ASSERT_EQ(t.Numero(), 1);  // one start marker
    EXPECT_EQ(t.Indice_Marca(0), 0);
  }
  {  // two points 1500 km apart: left out of 2D, kept in 3D
    TVolGPS t;
    Llena_Track(t, {{0, 0, 100, 0}, {0, 13.49, 100, 3600}});
    t.Recalculate();
    EXPECT_EQ(t.Distancia_Total(), 0);
    EXPECT_EQ(t.Distancia_Media_Puntos(), 0);
    EXPECT_NEAR(t.Distancia_3D(), Haversine(0, 0, 0, 13.49), 1);
    EXPECT_GT(t.Distancia_3D(), 1000000);
    EXPECT_EQ(t.Intervalo_Medio(), 3600);
    EXPECT_EQ(t.Numero(), 2);  // start and end markers
  }
  {  // all points at -50 m
    TVolGPS t;
    Linea_Norte(t, 5, 2, 41, 10, 1, -50);
    t.Recalculate();
    EXPECT_EQ(t.Altitud_Maxima, 0);
    EXPECT_EQ(t.Altitud_Minima, 10000);
  }
  {  // one instant, three points: zero duration
    TVolGPS t;
    Llena_Track(t, {{2, 41, 1, 0}, {2, 41.001, 1, 0}, {2, 41.002, 1, 0}});
    t.Recalculate();
    EXPECT_EQ(t.Duracion_Cero, 1);
    EXPECT_EQ(t.Sin_Tiempos, 0);
  }
}

// The area the recalculation leaves is the rectangle of every point, as
// Calcula_Area makes it on its own (across the antimeridian too, and with
// a point that is no position), whatever the area held before.
TEST_F(EstadisticasTest, TheAreaIsTheRectangleOfEveryPoint) {
  struct Caso {
    const char* nombre;
    std::initializer_list<TPuntoFabrica> puntos;
  } casos[] = {
      {"a line north", {{2, 41, 100, 0}, {2.01, 41.02, 120, 10}, {1.99, 41.05, 90, 20}}},
      {"across the antimeridian", {{179.99, -17, 0, 0}, {-179.98, -17.01, 0, 10}, {179.97, -16.99, 0, 20}}},
      {"a point that is no position", {{2, 41, 0, 0}, {2, 95, 0, 10}, {2.1, 41.1, 0, 20}}},
      {"all in one place", {{2, 41, 0, 0}, {2, 41, 0, 10}}},
  };
  auto igual = [](const TCoordenada& a, const TCoordenada& b) {
    return a.x == b.x && a.y == b.y && a.zona.numero == b.zona.numero && a.zona.letra == b.zona.letra && a.tipo == b.tipo && a.altitud == b.altitud;
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TVolGPS t;
    Llena_Track(t, c.puntos);
    t.Area = TRectCoord(TPuntoCoord(10, 10), TPuntoCoord(11, 11));
    t.Estadisticas_Pendientes = 1;
    t.Recalculate();
    const TRectCoord tras_calculo = t.Area;
    if (t.Con_Area) t.Calcula_Area();
    EXPECT_EQ(tras_calculo.valido, t.Area.valido);
    EXPECT_TRUE(igual(tras_calculo.esquina1, t.Area.esquina1));
    EXPECT_TRUE(igual(tras_calculo.esquina2, t.Area.esquina2));
  }
}

TEST_F(EstadisticasTest, SegmentDataOfMostPointsIsDropped) {
  struct Caso {
    int puntos, con_datos;
    bool quedan;
  } casos[] = {{20, 19, false}, {10, 9, true}};
  for (const Caso& c : casos) {
    TVolGPS t;
    Linea_Norte(t, c.puntos, 2, 41, 10, 1);
    for (int i = 1; i <= c.con_datos; ++i) t.Puntos[i].Crea_Datos_Tramo();
    t.Recalculate();
    int quedan = 0;
    for (int i = 0; i < c.puntos; ++i) quedan += t.Puntos[i].Datos_Tramo != nullptr;
    EXPECT_EQ(quedan, c.quedan ? c.con_datos : 0) << c.puntos;
  }
}

TEST_F(EstadisticasTest, DetailedPassBelowAThousandPointsOrWhenAsked) {
  for (int n : {999, 1000}) {
    TVolGPS t;
    Linea_Norte(t, n, 2, 41, 5, 1);  // 5 m/s
    t.Recalculate();
    EXPECT_EQ(t.Detalle_Pendiente, n < 1000 ? 0 : 1) << n;
    EXPECT_NEAR(t.Velocidad_Maxima(), n < 1000 ? 5 : 0, 0.01) << n;
    t.Completa_Estadisticas();
    EXPECT_EQ(t.Detalle_Pendiente, 0);
    EXPECT_NEAR(t.Velocidad_Maxima(), 5, 0.01);
    // The detailed field asks for the pass itself.
    TVolGPS u;
    Linea_Norte(u, n, 2, 41, 5, 1);
    TValCampo v;
    u.Retorna_Val_Campo_Global(126, v, 1, 0);
    EXPECT_NEAR(v.valor, 5, 0.01);
  }
}

TEST_F(EstadisticasTest, TimesBefore1990) {
  struct Caso {
    int viejos, total;
    int sin_tiempos;
  } casos[] = {{3, 5, 1}, {2, 4, 0}, {2, 5, 0}};
  for (const Caso& c : casos) {
    TVolGPS t;
    for (int i = 0; i < c.total; ++i) {
      TPuntVol* p = Punto_Prueba(2, 41 + i * 0.001, 10, i);
      if (i < c.viejos) p->Hora = TTemps(1989, 12, 31, 23, 0, i);
      t.Anyade_Punto(p);
    }
    t.Recalculate();
    EXPECT_EQ(t.Sin_Tiempos, c.sin_tiempos) << c.viejos << "/" << c.total;
  }
}

TEST_F(EstadisticasTest, SecondRecalculationDoesNothing) {
  TVolGPS t;
  Linea_Norte(t, 10, 2, 41, 10, 1);
  t.Recalculate();
  EXPECT_EQ(t.Estadisticas_Pendientes, 0);
  const double d = t.Distancia_Total();
  t.Puntos[9].Posicion.y += 1;  // changed behind the track's back
  t.Recalculate();
  EXPECT_EQ(t.Distancia_Total(), d);
  t.Marca_Modificado();
  t.Recalculate();
  EXPECT_GT(t.Distancia_Total(), d + 100000);
}

TEST_F(EstadisticasTest, LegsFollowTheJoinedFlagOfTheLaterPoint) {
  TVolGPS t;
  Linea_Norte(t, 6, 2, 41, 100, 10);
  t.Puntos[0].Unido = 0;  // a break code on the first point: no leg is lost
  t.Recalculate();
  EXPECT_NEAR(t.Distancia_Total(), 500, 0.01);
  t.Puntos[3].Unido = 0;  // a break before point 3
  t.Marca_Modificado();
  t.Recalculate();
  EXPECT_NEAR(t.Distancia_Total(), 400, 0.01);
  EXPECT_NEAR(t.Puntos[5].Distancia_Inicio, 400, 0.01);
  EXPECT_EQ(t.Intervalo_Medio(), 10);
  for (int i = 0; i < 6; ++i) t.Puntos[i].Unido = 0;  // a source without the flag
  t.Marca_Modificado();
  t.Recalculate();
  EXPECT_NEAR(t.Distancia_Total(), 500, 0.01);
  EXPECT_EQ(t.Puntos[3].Unido, 1);
}

TEST_F(EstadisticasTest, DistancesSumSmallStepsAndMatchAnIndependentSum) {
  {
    TVolGPS t;
    Linea_Norte(t, 1001, 2, 41, 0.14, 1);
    t.Recalculate();
    EXPECT_NEAR(t.Distancia_Total(), 140, 0.14);
  }
  TVolGPS t;
  double suma = 0, lon = 2, lat = 41;
  for (int i = 0; i < 300; ++i) {
    const double lon2 = lon + 0.0007 * std::sin(i * 0.3), lat2 = lat + 0.0005 * std::cos(i * 0.17);
    t.Anyade_Punto(Punto_Prueba(lon2, lat2, 100, i));
    if (i > 0) suma += Haversine(lon, lat, lon2, lat2);
    lon = lon2;
    lat = lat2;
  }
  t.Recalculate();
  EXPECT_NEAR(t.Distancia_Total() / suma, 1, 1e-9);
}

TEST_F(EstadisticasTest, MarkersOfPicturesAndEnds) {
  TVolGPS t;
  Linea_Norte(t, 5, 2, 41, 10, 1);
  auto* lista = new TListaFitxCont(nullptr);
  lista->Anyade("\\fotos\\a.bmp", "cumbre", FITX_ICONO_PUNTO);
  t.Puntos[2].Ficheros = lista;
  t.Recalculate();
  ASSERT_EQ(t.Numero(), 3);
  const int esperados[] = {0, 2, 4};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(t.Indice_Marca(k), esperados[k]);
  EXPECT_STREQ(t.Baliza(1)->Nombre_Baliza.Cadena(), "cumbre");
  EXPECT_STREQ(t.Baliza(1)->Nombre_Simbolo.Cadena(), "\\fotos\\a.bmp");
  EXPECT_EQ(t.Baliza(1)->Numero_Simbolo, 2);
  EXPECT_EQ(t.Estadisticas_Pendientes, 0);  // the markers do not mark the track
}

TEST_F(EstadisticasTest, TotalClimbOfASawTooth) {
  // Teeth of 3, 6 and 12 m with a 5 m threshold: 3 m teeth count nothing.
  config.Tracks_Minumum_Altitude_Acumulation.Asigna(5.0);
  struct Caso {
    float diente;
    double subida;
  } casos[] = {{3, 0}, {6, 3 * 6}, {12, 3 * 12}};
  for (const Caso& c : casos) {
    TVolGPS t;
    for (int i = 0; i <= 6; ++i)
      t.Anyade_Punto(Punto_Prueba(2, 41 + i * 0.001, 500 + (i % 2) * c.diente, i * 20.0));
    t.Recalculate();
    EXPECT_NEAR(t.Acumulado_Altura(0, -1, true), c.subida, 1e-4) << c.diente;
    EXPECT_NEAR(t.Acumulado_Altura(0, -1, false), c.subida, 1e-4) << c.diente;
  }
  // Points within 10 s and 50 m of the last counted one are skipped: a
  // 4 m climb every 2 s over 5 m steps counts as one climb of the whole.
  TVolGPS t;
  for (int i = 0; i <= 10; ++i) t.Anyade_Punto(Punto_Prueba(2, 41 + i * 5 / 111194.9266, 500 + 4 * i, i * 2.0));
  t.Recalculate();
  EXPECT_NEAR(t.Acumulado_Altura(0, -1, true), 40, 1e-3);
  EXPECT_EQ(t.Acumulado_Altura(0, -1, false), 0);
  TVolGPS uno;
  Llena_Track(uno, {{2, 41, 100, 0}});
  EXPECT_EQ(uno.Acumulado_Altura(0, -1, true), 0);
}

TEST_F(EstadisticasTest, AreaAgainstGeodesicAreas) {
  std::ifstream f(std::string(LURMA_TEST_DATA "/tracks/superficies.txt"));
  ASSERT_TRUE(f);
  std::string linea;
  int casos = 0;
  while (std::getline(f, linea)) {
    std::istringstream in(linea);
    double esperada;
    in >> esperada;
    TVolGPS t;
    std::string par;
    int i = 0;
    while (in >> par) {
      const size_t coma = par.find(',');
      t.Anyade_Punto(Punto_Prueba(std::stod(par.substr(0, coma)), std::stod(par.substr(coma + 1)), 0, i++));
    }
    // Counter-clockwise polygons give a negative trapezoid sum.
    EXPECT_NEAR(-t.Superficie() / esperada, 1, 0.001) << linea.substr(0, 40);
    ++casos;
  }
  EXPECT_EQ(casos, 6);
  TVolGPS dos;
  Llena_Track(dos, {{2, 41, 0, 0}, {2.1, 41, 0, 1}});
  EXPECT_EQ(dos.Superficie(), 0);
}

TEST_F(EstadisticasTest, AberrantPoints) {
  TVolGPS t;
  Linea_Norte(t, 6, 2, 41, 10, 1);
  t.Puntos[3].Posicion.y = 45;  // a jump of 440 km and back
  t.Marca_Modificado();
  t.Recalculate();
  VectorO<int> lista;
  t.Puntos_Aberrantes(lista);
  ASSERT_EQ(lista.Numero(), 1);
  EXPECT_EQ(lista[0], 3);
  // A first point far too fast to the next, and times of a reset clock.
  TVolGPS u;
  Linea_Norte(u, 5, 2, 41, 10, 1);
  u.Puntos[0].Posicion.y = 40.99;  // 1.1 km in 1 s
  u.Puntos[4].Hora = TTemps(1980, 1, 6);
  u.Marca_Modificado();
  u.Recalculate();
  u.Puntos_Aberrantes(lista);
  ASSERT_EQ(lista.Numero(), 2);
  EXPECT_EQ(lista[0], 0);
  EXPECT_EQ(lista[1], 4);
  TVolGPS vacio;
  vacio.Puntos_Aberrantes(lista);
  EXPECT_EQ(lista.Numero(), 0);
}

TEST_F(EstadisticasTest, StoppedAndClimbingTimes) {
  // Five legs standing still, then five of 100 m climbing 10 m, 10 s each.
  config.Tracks_Stopped_Points_Speed.Asigna(1.0);
  TVolGPS t;
  for (int i = 0; i <= 10; ++i) {
    const int m = i > 5 ? i - 5 : 0;
    t.Anyade_Punto(Punto_Prueba(2, 41 + m * 100 / 111194.9266, 500 + 10.0f * m, i * 10.0));
  }
  struct Caso {
    int32_t campo;
    double segundos;
  } casos[] = {{161, 40}, {162, 60}, {163, 60}, {108, 100}};
  for (const Caso& c : casos) {
    TValCampo v;
    t.Retorna_Val_Campo_Global(c.campo, v, 1, 0);
    EXPECT_NEAR(v.valor, c.segundos, 1e-6) << c.campo;
  }
  EXPECT_GT(t.Est_Energia, 0);
  EXPECT_GE(t.Est_Energia, t.Est_Energia_Ascenso);
  EXPECT_NEAR(t.Est_Pendiente_Maxima, 0.1, 1e-4);
}

}  // namespace
