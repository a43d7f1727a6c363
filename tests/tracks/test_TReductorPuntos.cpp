// Track point reduction: refusals, near-duplicates and the stationary end,
// the removal order of ties and its limits per step, protection of points
// with attachments (and its switch-off), attachments and markers kept
// through deletions, and the fast selection order against a plain one.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "elements/TBaliza.h"
#include "elements/TFitxCont.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TReductorPuntos.h"
#include "tracks/TVolGPS.h"
#include "tracks/entorno_tracks.h"

namespace {

class ReductorTest : public EntornoTracks {};

// About 11.1 m of latitude.
constexpr double kPaso = 0.0001;

// A track from positions; point i at second i.
void Llena(TVolGPS& t, const std::vector<std::pair<double, double>>& posiciones) {
  int i = 0;
  for (auto [x, y] : posiciones) {
    auto* p = new TPuntVol();
    p->Posicion = TPuntoCoord(x, y, 100);
    p->Hora = TTemps(2020, 5, 1, 10, 0, 0);
    p->Hora += i++;
    t.Anyade_Punto(p);
  }
  t.Borra_Modificado();
}

std::vector<std::pair<double, double>> Recta(int n) {
  std::vector<std::pair<double, double>> v;
  // On the central meridian of UTM zone 31: exactly straight in the UTM plane.
  for (int i = 0; i < n; ++i) v.push_back({3.0, 41.0 + i * kPaso});
  return v;
}

// The original index of each point (its second).
std::vector<int> Indices(TVolGPS& t) {
  std::vector<int> v;
  const TTemps inicio(2020, 5, 1, 10, 0, 0);
  for (int i = 0; i < t.Puntos.Numero(); ++i) v.push_back(static_cast<int>(std::lround((t.Puntos[i].Hora - inicio).segundos)));
  return v;
}

// Reduces with a new parameter record; its protection flag afterwards in `proteccion`.
int Reduce(TVolGPS& t, int objetivo, int* proteccion = nullptr) {
  TParamReduccion param(&t);
  TReductorPuntos r(param);
  const int resultado = r.Reduce(objetivo);
  if (proteccion) *proteccion = param.proteccion;
  return resultado;
}

void Adjunta_Foto(TPuntVol& p, const char* nombre) {
  p.Ficheros = new TListaFitxCont(nullptr);
  p.Ficheros->Anyade(nombre, "", FITX_IMAGEN);
}

TEST_F(ReductorTest, Refusals) {
  struct Caso {
    int puntos, objetivo;
  };
  for (const Caso c : {Caso{2, 10}, Caso{2, 3}, Caso{10, 2}, Caso{10, 0}, Caso{10, -5}, Caso{5, 6}, Caso{0, 5}}) {
    TVolGPS t;
    Llena(t, Recta(c.puntos));
    EXPECT_EQ(Reduce(t, c.objetivo), 0) << c.puntos << " " << c.objetivo;
    EXPECT_EQ(t.Puntos.Numero(), c.puntos);
    EXPECT_EQ(t.Modificado(), 0);
  }
}

TEST_F(ReductorTest, NearDuplicateGoesFirst) {
  auto posiciones = Recta(10);
  posiciones[5] = {3.0, posiciones[4].second + 0.1 / 111195.0};  // 0.1 m after point 4
  for (int objetivo : {10, 100}) {
    TVolGPS t;
    Llena(t, posiciones);
    EXPECT_EQ(Reduce(t, objetivo), 0);  // 9 points left, below the target
    EXPECT_EQ(Indices(t), (std::vector<int>{0, 1, 2, 3, 4, 6, 7, 8, 9}));
    EXPECT_EQ(t.Modificado(), 1);
  }
  // A protected duplicate stays.
  TVolGPS t;
  Llena(t, posiciones);
  Adjunta_Foto(t.Puntos[5], "a.jpg");
  EXPECT_EQ(Reduce(t, 100), 0);
  EXPECT_EQ(t.Puntos.Numero(), 10);
  EXPECT_EQ(t.Modificado(), 0);
}

TEST_F(ReductorTest, StationaryEndKeepsTheLastPointAndItsTime) {
  struct Caso {
    int moviendo, parados;
    std::vector<int> quedan;
  };
  const Caso casos[] = {
      // Points 9-14 share one place: the last one (second 14) stays.
      {10, 5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 14}},
      {3, 4, {0, 1, 6}},
      // Everything in one place: point 0 and the last point.
      {1, 6, {0, 6}},
  };
  for (const Caso& c : casos) {
    auto posiciones = Recta(c.moviendo);
    for (int i = 0; i < c.parados; ++i) posiciones.push_back(posiciones.back());
    TVolGPS t;
    Llena(t, posiciones);
    const TTempsUTC final = t.Puntos[t.Puntos.Numero() - 1].Hora;
    Reduce(t, 1000);
    EXPECT_EQ(Indices(t), c.quedan) << c.moviendo << " " << c.parados;
    EXPECT_EQ((t.Puntos[t.Puntos.Numero() - 1].Hora - final).segundos, 0.0);
  }
}

TEST_F(ReductorTest, CollinearPointsOneStep) {
  // All heading changes tie at 0: the sort leaves the list in point order,
  // and marking from its end takes every other point from 98 down, a
  // quarter of the points (25), never two neighbours.
  TVolGPS t;
  Llena(t, Recta(100));
  EXPECT_EQ(Reduce(t, 75), 1);
  std::vector<int> esperado;
  for (int i = 0; i < 100; ++i)
    if (i < 50 || i % 2 == 1) esperado.push_back(i);
  EXPECT_EQ(Indices(t), esperado);
  EXPECT_EQ(t.Modificado(), 1);
}

TEST_F(ReductorTest, CollinearPointsToTen) {
  TVolGPS t;
  Llena(t, Recta(100));
  EXPECT_EQ(Reduce(t, 10), 1);
  const std::vector<int> quedan = Indices(t);
  ASSERT_LE(quedan.size(), 10u);
  ASSERT_GE(quedan.size(), 3u);
  EXPECT_EQ(quedan.front(), 0);
  EXPECT_EQ(quedan.back(), 99);

  // Step by step, through targets that allow one half-pass each time: at
  // most a quarter per step and never two neighbouring points.
  TVolGPS u;
  Llena(u, Recta(100));
  std::vector<int> antes = Indices(u);
  while (antes.size() > 10) {
    const int n = static_cast<int>(antes.size());
    Reduce(u, n - n / 4);
    const std::vector<int> despues = Indices(u);
    ASSERT_LT(despues.size(), antes.size());
    EXPECT_GE(despues.size(), antes.size() - antes.size() / 4);
    std::set<int> quedan_paso(despues.begin(), despues.end());
    for (size_t k = 1; k < antes.size(); ++k)
      EXPECT_TRUE(quedan_paso.count(antes[k - 1]) || quedan_paso.count(antes[k])) << antes[k];
    EXPECT_EQ(despues.front(), 0);
    EXPECT_EQ(despues.back(), 99);
    antes = despues;
  }
}

TEST_F(ReductorTest, ProtectionOfPointsWithAttachments) {
  struct Caso {
    int puntos;
    std::vector<int> con_foto;
    int objetivo;
    int quedan;          // points after the reduction
    bool fotos_quedan;   // every point with a photo is still there
  };
  std::vector<int> interiores;
  for (int i = 1; i <= 18; ++i) interiores.push_back(i);
  std::vector<int> diez;
  for (int i = 2; i <= 20; i += 2) diez.push_back(i);
  const Caso casos[] = {
      // All 18 interior points carry photos, more than the target: they go.
      {20, interiores, 10, 10, false},
      // Ten protected points, not more than the target: they all stay, and
      // the passes stop above the target once nothing else can go.
      {30, diez, 10, 12, true},
  };
  for (const Caso& c : casos) {
    TVolGPS t;
    // A zigzag, so that keys differ.
    std::vector<std::pair<double, double>> posiciones;
    for (int i = 0; i < c.puntos; ++i) posiciones.push_back({2.0 + (i % 3) * kPaso, 41.0 + i * kPaso});
    Llena(t, posiciones);
    for (int i : c.con_foto) Adjunta_Foto(t.Puntos[i], "foto.jpg");
    int proteccion = -1;
    EXPECT_EQ(Reduce(t, c.objetivo, &proteccion), 1);
    EXPECT_EQ(t.Puntos.Numero(), c.quedan) << c.puntos;
    const std::vector<int> quedan = Indices(t);
    const std::set<int> conjunto(quedan.begin(), quedan.end());
    if (c.fotos_quedan) {
      for (int i : c.con_foto) EXPECT_TRUE(conjunto.count(i)) << i;
    }
    EXPECT_EQ(proteccion, c.fotos_quedan ? 1 : 0);
  }
}

TEST_F(ReductorTest, AttachmentsAndMarkersFollowTheirPoints) {
  TVolGPS t;
  std::vector<std::pair<double, double>> posiciones;
  for (int i = 0; i < 40; ++i) posiciones.push_back({2.0 + ((i / 5) % 2) * kPaso, 41.0 + i * kPaso});
  Llena(t, posiciones);
  Adjunta_Foto(t.Puntos[7], "siete.jpg");
  TListaFitxCont* ficheros = t.Puntos[7].Ficheros;
  TDatosTramoTrack& tramo = t.Puntos[20].Crea_Datos_Tramo();
  tramo.Nombre = "second leg";
  tramo.Ficheros = new TListaFitxCont(nullptr);
  tramo.Ficheros->Anyade("tramo.jpg", "", FITX_IMAGEN);
  TDatosTramoTrack* datos = &tramo;
  // Markers on a kept point, on a point that goes, and past the end.
  t.Anyade_Marca(new TBaliza(), 20);
  t.Anyade_Marca(new TBaliza(), 33);
  t.Anyade_Marca(new TBaliza(), 500);

  EXPECT_EQ(Reduce(t, 8), 1);
  const std::vector<int> quedan = Indices(t);
  int siete = -1, veinte = -1;
  for (size_t k = 0; k < quedan.size(); ++k) {
    if (quedan[k] == 7) siete = static_cast<int>(k);
    if (quedan[k] == 20) veinte = static_cast<int>(k);
  }
  ASSERT_GE(siete, 0);
  ASSERT_GE(veinte, 0);
  EXPECT_EQ(t.Puntos[siete].Ficheros, ficheros);
  EXPECT_EQ(t.Puntos[veinte].Datos_Tramo, datos);
  ASSERT_NE(datos->Ficheros, nullptr);
  EXPECT_EQ(datos->Ficheros->Numero(), 1);
  EXPECT_EQ(t.Indice_Marca(0), veinte);
  // The marker of a removed point names the kept point before it.
  const int marca = t.Indice_Marca(1);
  ASSERT_GE(marca, 0);
  ASSERT_LT(marca, t.Puntos.Numero());
  EXPECT_LE(quedan[static_cast<size_t>(marca)], 33);
  if (marca + 1 < static_cast<int>(quedan.size())) {
    EXPECT_GT(quedan[static_cast<size_t>(marca) + 1], 33);
  }
  EXPECT_EQ(t.Indice_Marca(2), 500);
}

// The selection sort the reduction's order must equal: each position takes
// the first largest key of the remaining ones, swapped into place.
std::vector<int32_t> Seleccion_Simple(std::vector<double> claves) {
  std::vector<int32_t> orden(claves.size());
  for (size_t i = 0; i < orden.size(); ++i) orden[i] = static_cast<int32_t>(i);
  for (size_t p = 0; p < claves.size(); ++p) {
    size_t mejor = p;
    for (size_t j = p + 1; j < claves.size(); ++j)
      if (claves[j] > claves[mejor]) mejor = j;
    std::swap(claves[p], claves[mejor]);
    std::swap(orden[p], orden[mejor]);
  }
  return orden;
}

TEST(OrdenSeleccion, SameOrderAsTheSelectionSortTiesIncluded) {
  const std::vector<std::vector<double>> tablas = {
      {},
      {5},
      {1, 3, 3, 2, 3, 1},
      {0, 0, 0, 0, 0},
      {1, 2, 3, 4, 5, 6, 7},
      {7, 6, 5, 4, 3, 2, 1},
      {2, 1, 2, 1, 2, 1, 2, 1},
      {0, 1, 0, 1, 1, 0, 0, 1, 0},
      {-HUGE_VAL, 1, -HUGE_VAL, -HUGE_VAL, 2},
  };
  for (const auto& t : tablas) EXPECT_EQ(Orden_Seleccion_Descendente(t), Seleccion_Simple(t));
  EXPECT_EQ(Orden_Seleccion_Descendente({1, 3, 3, 2, 3, 1}), (std::vector<int32_t>{1, 2, 4, 3, 0, 5}));
  // Not a stable sort: the swap moves the first 1 behind the second.
  EXPECT_EQ(Orden_Seleccion_Descendente({1, 1, 2}), (std::vector<int32_t>{2, 1, 0}));
  std::mt19937 azar(30);
  for (int ronda = 0; ronda < 200; ++ronda) {
    std::vector<double> claves(1 + azar() % 300);
    const int valores = 1 + static_cast<int>(azar() % 6);  // many ties
    for (double& c : claves) c = static_cast<double>(azar() % valores);
    ASSERT_EQ(Orden_Seleccion_Descendente(claves), Seleccion_Simple(claves)) << ronda;
  }
}

}  // namespace
