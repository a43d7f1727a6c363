// The nearest object of a cell: points against lines, the bounding-box
// margin, the heading against the direction of two-way and one-way roads,
// the direction table and its one-time build from two threads.
#include <cmath>
#include <numbers>
#include <thread>

#include "entorno_dibujo_mpvf.h"

namespace {

// Headings are radians clockwise from north. 0 would be north, but the cases below use it for no
// heading.
constexpr double kEste = std::numbers::pi / 2, kSur = std::numbers::pi, kOeste = 3 * std::numbers::pi / 2;

// The cell decoded straight from its written content (grid unit = metre).
void Decodifica(TDibVect& d, std::vector<TObjetoEscrito> objetos) {
  // The variant must be the one the content is written in, 13, because the bytes are decoded here
  // without a map to supply it.
  TParamsCeldaMPVF params;
  params.variante = 13;
  const std::string bytes = Escribe_Contenido_Celda(Celda_Metros(std::move(objetos)), 13, 12);
  ASSERT_TRUE(d.Decodifica(bytes.data(), bytes.size(), params));
}

TObjetoEscrito Via(std::vector<std::pair<int, int>> puntos, bool sentido_unico = false, bool flag_d = false) {
  TObjetoEscrito o = Objeto(3000, GEOM_POLILINEA, std::move(puntos));
  o.sentido_unico = sentido_unico;
  o.flag_d = flag_d;
  return o;
}

TEST(BuscaObjetoMPVF, Table) {
  const TObjetoEscrito carretera = Via({{0, 100}, {200, 100}});
  auto punto = [](int x, int y) { return Objeto(3002, GEOM_PUNTO, {{x, y}}); };
  // The expected value is the index in objetos. In the heading cases the roads at y = 95 and x =
  // 105 both pass 5 units from (100, 100), so distance cannot decide and the heading does. The
  // bounding-box margin includes its limit: the road at y = 100 is found from y = 120 but not from
  // 121.
  struct Caso {
    const char* que;
    std::vector<TObjetoEscrito> objetos;
    std::pair<double, double> busca;
    double rumbo;
    bool polilineas;
    int esperado;
  } casos[] = {
      {"a point 3 units away beats a road 1 unit away", {carretera, punto(100, 104)}, {100, 101}, 0, false, 1},
      {"at 4 units the road wins", {carretera, punto(100, 105)}, {100, 101}, 0, false, 0},
      {"in polyline mode the point is a line like the others", {carretera, punto(100, 104)}, {100, 101}, 0, true, 0},
      {"a bounding box 20 units away is measured", {carretera}, {100, 120}, 0, false, 0},
      {"21 units away it is never found", {carretera}, {100, 121}, 0, false, -1},
      {"heading east between an eastward and a northward road", {Via({{50, 95}, {150, 95}}), Via({{105, 50}, {105, 150}})},
       {100, 100}, kEste, true, 0},
      {"heading south takes the two-way northward road", {Via({{50, 95}, {150, 95}}), Via({{105, 50}, {105, 150}})},
       {100, 100}, kSur, true, 1},
      {"no heading: the first of two at the same distance", {Via({{105, 50}, {105, 150}}), Via({{50, 95}, {150, 95}})},
       {100, 100}, 0, true, 0},
      {"a one-way road reversed by flag D matches a heading against its digitising",
       {Via({{50, 95}, {150, 95}}, true, true), Via({{105, 50}, {105, 150}})}, {100, 100}, kOeste, true, 0},
      {"and scores worse along its digitising", {Via({{50, 95}, {150, 95}}, true, true), Via({{105, 50}, {105, 150}})},
       {100, 100}, kEste, true, 1},
      {"a one-way road without flag D travelled backwards loses",
       {Via({{50, 95}, {150, 95}}, true), Via({{105, 50}, {105, 150}})}, {100, 100}, kOeste, true, 1},
      {"polygons are skipped in polyline mode",
       {Objeto(3001, GEOM_POLIGONO, {{90, 90}, {110, 90}, {110, 110}}), carretera}, {100, 101}, 0, true, 1},
      {"no object: none", {}, {100, 100}, 0, false, -1},
  };
  for (const Caso& c : casos) {
    TDibVect d;
    Decodifica(d, c.objetos);
    // Starts at a value that is not -1, so a search that finds nothing has to write its output.
    int vertice = 7;
    const int i = d.Busca_Objeto(vector2D(kE0 + c.busca.first, kN0 + c.busca.second), c.rumbo, 1.0, c.polilineas,
                                 vertice);
    EXPECT_EQ(i, c.esperado) << c.que;
    if (i < 0) {
      EXPECT_EQ(vertice, -1) << c.que;
    }
  }
}

// The nearest place: a vertex, or the foot inside a segment; in plane units.
TEST(BuscaObjetoMPVF, NearestPlace) {
  TDibVect d;
  Decodifica(d, {Via({{0, 100}, {200, 100}, {200, 300}})});
  // From (120, 103) the nearest place is the foot (120, 100) inside the first segment, so vertice
  // is -1. (202, 99) lies past the end of the first segment and below the start of the second, so
  // their shared corner, vertex 1, is nearest. Here -1 comes with a found object: the returned
  // index, not vertice, tells whether there was one.
  struct Caso {
    double x, y;
    int vertice;
    double cx, cy;
  } casos[] = {{120, 103, -1, 120, 100}, {202, 99, 1, 200, 100}, {-3, 100, 0, 0, 100}};
  for (const Caso& c : casos) {
    int vertice = 0;
    vector2D cercano(0, 0);
    ASSERT_EQ(d.Busca_Objeto(vector2D(kE0 + c.x, kN0 + c.y), 0, 1.0, true, vertice, &cercano), 0);
    EXPECT_EQ(vertice, c.vertice) << c.x;
    EXPECT_NEAR(cercano.x, kE0 + c.cx, 1e-6) << c.x;
    EXPECT_NEAR(cercano.y, kN0 + c.cy, 1e-6) << c.x;
  }
}

// Directions in degrees halved at each point: the segment starting there;
// the last point repeats the one before; one point alone 0; flag D turns
// them round.
TEST(BuscaObjetoMPVF, DirectionTable) {
  TDibVect d;
  TObjetoEscrito girada = Via({{0, 0}, {0, 100}}, true, true);
  Decodifica(d, {Via({{0, 200}, {100, 200}, {100, 100}, {0, 100}}), Objeto(3002, GEOM_PUNTO, {{5, 5}}), girada});
  EXPECT_FALSE(d.Tiene_Direcciones());
  d.Construye_Direcciones();
  ASSERT_TRUE(d.Tiene_Direcciones());
  // The first road runs east, south and west: 90, 180 and 270 degrees halve to 45, 90 and 135, and
  // its last point repeats 135. The lone point gives 0. The northward road turned round by flag D
  // gives 180, so 90 twice. Halving lets a direction below 360 fit in a byte.
  EXPECT_EQ(d.direcciones, (std::vector<uint8_t>{45, 90, 135, 135, 0, 90, 90}));
}

TEST(BuscaObjetoMPVF, BadSearchPointFindsNothing) {
  TDibVect d;
  Decodifica(d, {Via({{0, 100}, {200, 100}})});
  int vertice = 0;
  // Comparisons with NaN are false, so a box test that merely rejects points outside would let
  // this one through.
  EXPECT_EQ(d.Busca_Objeto(vector2D(std::nan(""), kN0), kEste, 1.0, true, vertice), -1);
  EXPECT_EQ(d.Busca_Objeto(vector2D(kE0, INFINITY), 0, 1.0, false, vertice), -1);
}

// Two headed searches on one cell build its direction table once, and both
// find the same road.
TEST(BuscaObjetoMPVFRace, TwoHeadedSearchesShareOneTable) {
  for (int vuelta = 0; vuelta < 20; ++vuelta) {
    // A fresh cell per round, because the table is built once per cell and a reused one would
    // leave nothing to race for.
    TDibVect d;
    std::vector<TObjetoEscrito> vias;
    // These 200 roads end at x = 100, far outside the margin around x = 503, and add 600 points to
    // the table. The road at x = 500 comes last, at index 200.
    for (int i = 0; i < 200; ++i) vias.push_back(Via({{0, 10 * i}, {50, 10 * i + 3}, {100, 10 * i}}));
    vias.push_back(Via({{500, 0}, {500, 2000}}));
    Decodifica(d, vias);
    int hallado[2] = {-2, -2};
    auto busca = [&](int k) {
      int vertice = 0;
      // The threads share the cell, while each writes its own element of hallado and its own
      // vertice. The heading is nonzero so that the search needs the table.
      hallado[k] = d.Busca_Objeto(vector2D(kE0 + 503, kN0 + 1000), kSur, 1.0, true, vertice);
    };
    std::thread a(busca, 0), b(busca, 1);
    a.join();
    b.join();
    EXPECT_EQ(hallado[0], 200);
    EXPECT_EQ(hallado[1], 200);
  }
}

}  // namespace
