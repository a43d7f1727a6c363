// A track turned into a route: Start and End, the turning points of the
// reduced copy numbered in its order, points with linked files named by
// them, synthetic times for tracks without usable ones, targets that leave
// no turning points, and leg paths that follow the whole track.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "elements/TBaliza.h"
#include "elements/TFitxCont.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"
#include "tracks/fabrica_tracks.h"
#include "tracks/rutas_prueba.h"

namespace {

class TrackARutaTest : public EntornoRutas {};

constexpr double kLon = 9.0, kLat = 46.0;
constexpr double kPaso = 0.0002;  // degrees of latitude: about 22 m
const double kPasoLon = kPaso / std::cos(kLat * 3.14159265358979323846 / 180);  // the same east

// A Z: 20 steps north, 20 east, 20 north (61 points, corners at 20 and 40),
// point i at second `dt` * i.
void Zeta(TVolGPS& t, double dt = 10) {
  double lon = kLon, lat = kLat;
  for (int i = 0; i <= 60; ++i) {
    t.Anyade_Punto(Punto_Prueba(lon, lat, 500, i * dt));
    if (i < 20 || i >= 40)
      lat += kPaso;
    else
      lon += kPasoLon;
  }
  t.Borra_Modificado();
}

std::vector<std::string> Nombres(const TRuta& r) {
  std::vector<std::string> v;
  for (int i = 0; i < r.Numero(); ++i) v.emplace_back(r.Baliza(i)->Nombre_Baliza.Cadena());
  return v;
}

double Separacion(const TPuntoCoord& a, const TPuntoCoord& b) { return a.Distancia(b, 1); }

// Route point j stands on track point indices[j], and the legs hold the
// whole track: each path runs from its route point to the next through every
// track point between them, the last point has none, and the lengths add up
// to the track's 2D distance.
void Comprueba_Ruta(TVolGPS& t, TRuta& r, const std::vector<int>& indices) {
  ASSERT_EQ(r.Numero(), static_cast<int>(indices.size()));
  t.Recalculate();
  double suma = 0;
  for (int j = 0; j < r.Numero(); ++j) {
    const TPuntoCoord& p = r.Baliza(j)->Posicion_Baliza;
    EXPECT_LT(Separacion(p, t.Puntos[indices[j]].Posicion), 1e-6) << "route point " << j;
    if (j + 1 == r.Numero()) {
      EXPECT_EQ(r.Tramo(j), nullptr);
      break;
    }
    TPolilineaCoords* tramo = r.Tramo(j);
    ASSERT_NE(tramo, nullptr) << j;
    ASSERT_EQ(tramo->Num_Puntos(), indices[j + 1] - indices[j] + 1) << j;
    for (int k = 0; k < tramo->Num_Puntos(); ++k)
      EXPECT_LT(Separacion(tramo->Puntos[k], t.Puntos[indices[j] + k].Posicion), 1e-6) << j << " " << k;
    suma += tramo->Longitud;
  }
  if (t.Distancia_Total() > 0) {
    EXPECT_NEAR(suma, t.Distancia_Total(), 1e-3 * t.Distancia_Total());
    EXPECT_NEAR(r.Distancia_Total(), t.Distancia_Total(), 1e-3 * t.Distancia_Total());
  }
}

void Adjunta(TPuntVol& p, const char* fichero, int32_t tipo) {
  if (!p.Ficheros) p.Ficheros = new TListaFitxCont(nullptr);
  p.Ficheros->Anyade(fichero, "", tipo);
}

TEST_F(TrackARutaTest, OnePointGivesStartAndEnd) {
  TVolGPS t;
  Llena_Track(t, {{kLon, kLat, 500, 0}});
  TRuta r;
  t.A_Ruta(r, 10);
  EXPECT_EQ(Nombres(r), (std::vector<std::string>{"Start", "End"}));
  Comprueba_Ruta(t, r, {0, 0});
  ASSERT_NE(r.Tramo(0), nullptr);
  EXPECT_EQ(r.Tramo(0)->Num_Puntos(), 1);
}

TEST_F(TrackARutaTest, EmptyTrackEmptiesTheRoute) {
  TVolGPS t;
  TRuta r;
  Llena_Ruta(r, {{0, 0}, {100, 0}});
  t.A_Ruta(r, 10);
  EXPECT_EQ(r.Numero(), 0);
}

// The reduced copy keeps the ends and the two corners; they become "1" and
// "2". The route's earlier points go, and the track is left as it was.
TEST_F(TrackARutaTest, TurningPointsOfTheReducedCopy) {
  TVolGPS t;
  Zeta(t);
  // The working altitude, not the position's, goes into the route.
  t.Puntos[20].Posicion.altitud = 0;
  t.Puntos[20].Altitud_GPS = 777;
  TRuta r;
  Llena_Ruta(r, {{0, 0}, {100, 0}, {200, 0}});
  r.Pon_Tramo(Camino_Ruta({{0, 0}, {50, 50}, {100, 0}}), 0);

  t.A_Ruta(r, 4.9);
  EXPECT_EQ(Nombres(r), (std::vector<std::string>{"Start", "1", "2", "End"}));
  Comprueba_Ruta(t, r, {0, 20, 40, 60});
  EXPECT_FLOAT_EQ(r.Baliza(1)->Posicion_Baliza.altitud, 777);
  EXPECT_FLOAT_EQ(r.Tramo(0)->Puntos[20].altitud, 777);
  EXPECT_FLOAT_EQ(r.Tramo(1)->Puntos[0].altitud, 777);
  EXPECT_FLOAT_EQ(r.Baliza(2)->Posicion_Baliza.altitud, 500);

  EXPECT_EQ(t.Num_Puntos(), 61);
  EXPECT_EQ(t.Modificado(), 0);
  TTempsUTC diez(Inicio_Prueba());
  diez += 10;
  EXPECT_TRUE(t.Puntos[1].Hora == diez);
}

// Without usable times the conversion goes through times for a constant
// speed, so it matches the timed track's route. A track of exactly 2 s
// keeps its own times, and its equal times match the turning points early
// (at the first points after Start).
TEST_F(TrackARutaTest, TracksWithoutUsableTimes) {
  struct Caso {
    const char* nombre;
    bool sin_tiempos;
    double medio, ultima;  // seconds of points 1 to 59 and of point 60; point 0 at 0
    std::vector<int> indices;
  };
  const Caso casos[] = {
      {"no-times flag", true, 1, 1000, {0, 20, 40, 60}},
      {"one time", false, 0, 0, {0, 20, 40, 60}},
      {"1.9 s", false, 1, 1.9, {0, 20, 40, 60}},
      {"2 s", false, 1, 2, {0, 1, 2, 60}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    TVolGPS t;
    Zeta(t, 0);
    for (int i = 1; i <= 60; ++i) {
      TTempsUTC hora(Inicio_Prueba());
      hora += i < 60 ? caso.medio : caso.ultima;
      t.Puntos[i].Hora = hora;
    }
    t.Sin_Tiempos = caso.sin_tiempos ? 1 : 0;
    TRuta r;
    t.A_Ruta(r, 4);
    EXPECT_EQ(Nombres(r), (std::vector<std::string>{"Start", "1", "2", "End"}));
    Comprueba_Ruta(t, r, caso.indices);
    EXPECT_DOUBLE_EQ((t.Puntos[30].Hora - TTempsUTC(Inicio_Prueba())).segundos, caso.medio) << "own times stay";
  }
}

// More than two points with linked files: only Start, those points (named
// by their files, with copies of them and the icon as symbol) and End. With
// two, the turning points are numbered too; a turning point that has files
// itself is named by them and the number goes to the point after it.
TEST_F(TrackARutaTest, PointsWithLinkedFiles) {
  {
    SCOPED_TRACE("three");
    TVolGPS t;
    Zeta(t);
    Adjunta(t.Puntos[5], "a.jpg", FITX_IMAGEN);
    Adjunta(t.Puntos[30], "b.jpg", FITX_IMAGEN);
    Adjunta(t.Puntos[30], "icono.bmp", FITX_ICONO_PUNTO);
    Adjunta(t.Puntos[50], "c.jpg", FITX_IMAGEN);
    TRuta r;
    t.A_Ruta(r, 4);
    EXPECT_EQ(Nombres(r), (std::vector<std::string>{"Start", "a.jpg", "b.jpg, icono.bmp", "c.jpg", "End"}));
    Comprueba_Ruta(t, r, {0, 5, 30, 50, 60});
    const int con_ficheros[] = {5, 30, 50};
    for (int j = 1; j <= 3; ++j) {
      const TListaFitxCont* origen = t.Puntos[con_ficheros[j - 1]].Ficheros;
      const TListaFitxCont* copia = r.Baliza(j)->Ficheros.get();
      ASSERT_NE(copia, nullptr) << j;
      EXPECT_NE(copia, origen);
      ASSERT_EQ(copia->Numero(), origen->Numero()) << j;
      for (int f = 0; f < copia->Numero(); ++f) EXPECT_STREQ((*copia)[f].Ruta.Cadena(), (*origen)[f].Ruta.Cadena());
    }
    EXPECT_STREQ(r.Baliza(2)->Nombre_Simbolo.Cadena(), t.Puntos[30].Ficheros->Busca_Tipo(FITX_ICONO_PUNTO)->Ruta.Cadena());
    EXPECT_STREQ(r.Baliza(1)->Nombre_Simbolo.Cadena(), TBaliza().Nombre_Simbolo.Cadena()) << "no icon";
    EXPECT_EQ(r.Baliza(0)->Ficheros, nullptr);
    EXPECT_EQ(r.Baliza(4)->Ficheros, nullptr);
  }
  {
    SCOPED_TRACE("two");
    TVolGPS t;
    Zeta(t);
    Adjunta(t.Puntos[20], "a.jpg", FITX_IMAGEN);
    Adjunta(t.Puntos[50], "c.jpg", FITX_IMAGEN);
    TRuta r;
    // The reduced copy keeps 0, 20, 50 and 60: the files' points are protected.
    t.A_Ruta(r, 4);
    EXPECT_EQ(Nombres(r), (std::vector<std::string>{"Start", "a.jpg", "1", "c.jpg", "2", "End"}));
    Comprueba_Ruta(t, r, {0, 20, 21, 50, 51, 60});
  }
}

// A target at or above the point count: only the near-duplicate (point 5,
// 0.1 m from point 4) is not numbered. Targets that are not a number or
// leave no room between the ends give Start and End alone.
TEST_F(TrackARutaTest, Targets) {
  auto diez = [](TVolGPS& t) {
    for (int i = 0; i < 10; ++i) {
      const int j = i <= 4 ? i : i - 1;  // a zigzag, point 5 on point 4
      const double lat = kLat + j * kPaso + (i == 5 ? 0.1 / 111195 : 0);
      t.Anyade_Punto(Punto_Prueba(kLon + (j % 2) * kPaso, lat, 500, i * 10.0));
    }
  };
  const std::vector<std::string> todos{"Start", "1", "2", "3", "4", "5", "6", "7", "End"};
  for (double objetivo : {10.0, 10.5, 50.0, std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(objetivo);
    TVolGPS t;
    diez(t);
    TRuta r;
    t.A_Ruta(r, objetivo);
    EXPECT_EQ(Nombres(r), todos);
    Comprueba_Ruta(t, r, {0, 1, 2, 3, 4, 6, 7, 8, 9});
  }
  for (double objetivo : {0.0, 0.99, -3.0, 1.0, 2.9, std::nan(""), -std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(objetivo);
    TVolGPS t;
    diez(t);
    TRuta r;
    t.A_Ruta(r, objetivo);
    EXPECT_EQ(Nombres(r), (std::vector<std::string>{"Start", "End"}));
    Comprueba_Ruta(t, r, {0, 9});
  }
}

}  // namespace
