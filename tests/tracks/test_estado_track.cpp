// The state of a track at a time, and live insertion racing recalculation,
// interpolation and value readers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "elements/TFitxCont.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/entorno_tracks.h"
#include "tracks/fabrica_tracks.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kGrado = 1 / 111194.9266;  // degrees of latitude per metre

class EstadoTrackTest : public EntornoTracks {
 protected:
  static TTemps En(double segundos) {
    TTempsUTC t(Inicio_Prueba());
    t += segundos;
    return t;
  }
};

TEST_F(EstadoTrackTest, InterpolatesBetweenTheTwoPointsAround) {
  TVolGPS t;
  Llena_Track(t, {{2, 41, 100, 0}, {2, 41 + 100 * kGrado, 200, 10}, {2, 41 + 300 * kGrado, 100, 20}});
  t.Puntos[1].Velocidad_Aire = 8;
  t.Puntos[2].Velocidad_Aire = 12;
  struct Caso {
    double segundos;
    int interpolado, despues;
    double f, y_m, altitud, aire;
  } casos[] = {
      {-5, 0, 0, 0, 0, 100, 0},   // before the first point: its values
      {0, 0, 0, 0, 0, 100, 0},    // at the first point
      {5, 1, 0, 0.5, 50, 150, 4},
      {15, 1, 0, 0.5, 200, 150, 10},
      {20, 1, 0, 1, 300, 100, 12},
      {30, 1, 1, 1, 300, 100, 12},  // 10 s after the last: the last step at f = 1
  };
  for (const Caso& c : casos) {
    TEstadoTrack e;
    e.Peticion = ESTADO_POSICION | ESTADO_VELOCIDAD_AIRE | ESTADO_ALTITUD_1;
    ASSERT_TRUE(t.Estado_En_Hora(En(c.segundos), e)) << c.segundos;
    EXPECT_EQ(e.Interpolado, c.interpolado) << c.segundos;
    EXPECT_EQ(e.Despues_Del_Final, c.despues) << c.segundos;
    EXPECT_NEAR(e.Fraccion, c.f, 1e-6) << c.segundos;
    EXPECT_NEAR((e.Posicion.y - 41) / kGrado, c.y_m, 1e-3) << c.segundos;
    EXPECT_NEAR(e.Posicion.altitud, c.altitud, 1e-3) << c.segundos;
    EXPECT_NEAR(e.Altitud_1, c.altitud, 1e-3) << c.segundos;
    EXPECT_NEAR(e.Velocidad_Aire, c.aire, 1e-6) << c.segundos;
  }
  TVolGPS vacio;
  TEstadoTrack e;
  EXPECT_FALSE(vacio.Estado_En_Hora(En(0), e));
}

TEST_F(EstadoTrackTest, SameTimesAndFieldValues) {
  TVolGPS t;
  Llena_Track(t, {{2, 41, 100, 0}, {2, 41.001, 200, 0}, {2, 41.002, 300, 10}});
  TEstadoTrack e;
  e.Peticion = ESTADO_POSICION;
  ASSERT_TRUE(t.Estado_En_Hora(En(0), e));
  EXPECT_EQ(e.Interpolado, 0);
  TVolGPS iguales;
  Llena_Track(iguales, {{2, 41, 100, 0}, {2, 41.001, 200, 10}, {2, 41.002, 300, 10}});
  TEstadoTrack g;
  g.Peticion = ESTADO_POSICION;
  ASSERT_TRUE(iguales.Estado_En_Hora(En(10), g));
  EXPECT_EQ(g.Indice, 1);
  ASSERT_TRUE(iguales.Estado_En_Hora(En(10.5), g));
  EXPECT_EQ(g.Indice, 2);
  EXPECT_EQ(g.Fraccion, 0);  // two equal times: the earlier point's values
  EXPECT_NEAR(g.Posicion.altitud, 200, 1e-3);
  // A field value (altitude, field 6) interpolated by 0x1000.
  TEstadoTrack c;
  c.Peticion = ESTADO_CAMPO;
  c.Campo = 6;
  ASSERT_TRUE(iguales.Estado_En_Hora(En(2.5), c));
  EXPECT_NEAR(c.Valor_Campo, 125, 1e-3);
  c.Peticion = ESTADO_CAMPO | ESTADO_ASCENSO | ESTADO_VELOCIDAD;
  ASSERT_TRUE(iguales.Estado_En_Hora(En(5), c));
  EXPECT_GT(c.Ascenso, 0);
  EXPECT_GT(c.Velocidad, 0);
}

TEST_F(EstadoTrackTest, Headings) {
  {  // 5 cm north: too short for a heading, also with the north-south bit
    TVolGPS t;
    Llena_Track(t, {{2, 41, 100, 0}, {2, 41 + 0.05 * kGrado, 100, 10}});
    for (uint32_t bits : {uint32_t{ESTADO_POSICION}, uint32_t{ESTADO_POSICION | ESTADO_RUMBO_NORTE_SUR}}) {
      TEstadoTrack e;
      e.Peticion = bits;
      ASSERT_TRUE(t.Estado_En_Hora(En(5), e));
      EXPECT_EQ(e.Rumbo, 0);
    }
  }
  {  // 100 m north then 100 m east, on a central meridian so north is grid north
    TVolGPS t;
    const double lat1 = 41 + 100 * kGrado, este = 100 / (111194.9266 * std::cos(lat1 * kPi / 180));
    Llena_Track(t, {{3, 41, 100, 0}, {3, lat1, 100, 10}, {3 + este, lat1, 100, 20}});
    TEstadoTrack e;
    e.Peticion = ESTADO_POSICION | ESTADO_RUMBO_NORTE_SUR;
    ASSERT_TRUE(t.Estado_En_Hora(En(5.5), e));  // just after the first step's middle
    EXPECT_GT(e.Rumbo, 0);
    EXPECT_LT(e.Rumbo, kPi / 2);
    ASSERT_TRUE(t.Estado_En_Hora(En(15), e));  // the second step's middle: east
    EXPECT_NEAR(e.Rumbo, kPi / 2, 0.01);
    ASSERT_TRUE(t.Estado_En_Hora(En(2), e));  // north, before the middle of the first
    EXPECT_NEAR(std::fmod(e.Rumbo + 2 * kPi, 2 * kPi), 0, 0.01);
    e.Peticion = ESTADO_POSICION;  // a north step without the bit gives no heading
    ASSERT_TRUE(t.Estado_En_Hora(En(2), e));
    EXPECT_EQ(e.Rumbo, 0);
  }
}

TEST_F(EstadoTrackTest, Attachments) {
  TVolGPS t;
  Linea_Norte(t, 6, 2, 41, 10, 10);
  auto* fotos = new TListaFitxCont(nullptr);
  fotos->Anyade("\\f\\a.bmp", "", FITX_IMAGEN);
  t.Puntos[1].Ficheros = fotos;
  t.Puntos[3].Crea_Datos_Tramo().Ficheros = new TListaFitxCont(nullptr);
  struct Caso {
    double segundos;
    TListaFitxCont* adjunto;
    double desde_tramo;
  } casos[] = {{15, fotos, 0}, {45, t.Puntos[3].Datos_Tramo->Ficheros, 15}, {25, nullptr, 0}};
  for (const Caso& c : casos) {
    TEstadoTrack e;
    e.Peticion = ESTADO_ADJUNTO;
    ASSERT_TRUE(t.Estado_En_Hora(En(c.segundos), e));
    EXPECT_EQ(e.Adjunto, c.adjunto) << c.segundos;
    EXPECT_NEAR(e.Segundos_Tramo, c.desde_tramo, 1e-3) << c.segundos;
  }
}

// One recorder inserting live points while three threads recalculate,
// interpolate and ask values for two seconds.
TEST_F(EstadoTrackTest, LiveInsertionBesideReaders) {
  TVolGPS t;
  std::atomic<bool> fin{false};
  std::atomic<int> insertados{0};
  std::thread grabador([&] {
    for (int i = 0; !fin; ++i) {
      TPuntVol p;
      p.Posicion = TPuntoCoord(2, 41 + i * 5 * kGrado, 100 + (i % 7));
      p.Altitud_GPS = p.Posicion.altitud;
      TTempsUTC h(Inicio_Prueba());
      h += i;
      p.Hora = h;
      if (t.Anyade_Punto_Ordenado(p, 120) >= 0) ++insertados;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  std::vector<std::thread> lectores;
  for (int k = 0; k < 3; ++k)
    lectores.emplace_back([&, k] {
      while (!fin) {
        if (k == 0) {
          t.Marca_Modificado();
          t.Recalculate();
        } else if (k == 1) {
          TEstadoTrack e;
          e.Peticion = ESTADO_POSICION | ESTADO_VELOCIDAD | ESTADO_ASCENSO | ESTADO_RUMBO_NORTE_SUR;
          TTempsUTC h(Inicio_Prueba());
          h += insertados / 2;
          t.Estado_En_Hora(h, e);
        } else {
          TValCampo v;
          t.Retorna_Val_Campo_Global(112, v, 1, 0);
          t.Retorna_Val_Campo_Punto(3, insertados / 2, v, 1, 0);
        }
        // Readers that never pause would keep the busy guard shared for good
        // and the recorder could not take it.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  std::this_thread::sleep_for(std::chrono::seconds(2));
  fin = true;
  grabador.join();
  for (std::thread& l : lectores) l.join();
  ASSERT_GT(insertados.load(), 10);
  EXPECT_EQ(t.Num_Puntos(), insertados.load());
  t.Marca_Modificado();
  t.Recalculate();
  EXPECT_NEAR(t.Distancia_Total(), (insertados - 1) * 5.0, (insertados - 1) * 0.5);
}

}  // namespace
