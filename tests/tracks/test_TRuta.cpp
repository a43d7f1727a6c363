// The route: construction, leg lengths, global point indexes, editing
// (insert, reverse, swap, leg paths, removal), names, copies, the default
// file name, the polygon area and the route list of the document.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/utiles/TEnumUnidades.h"
#include "base/utiles/TVectorComandas.h"
#include "elements/Listas_Documentos.h"
#include "tracks/TInfoTramo.h"
#include "tracks/rutas_prueba.h"

namespace {

// Builds small routes in memory and checks what the route answers after each kind of edit. The
// tests fill a TRuta from metre pairs with Llena_Ruta, hang paths on its legs with Pon_Tramo and
// compare the results with distances measured straight between the points. A leg path belongs to
// the point where the leg starts, so path i joins points i and i + 1 and edits have to move, turn
// or drop it together with its points. Global indexes run through each route point followed by the
// points of its path. Settings such as the default colour and folder come from the shared config
// object, so a test sets them before the call that reads them.
class RutaTest : public EntornoRutas {};

// Reads both positions at the moment of the call, so it gives a reference length that follows
// edits and ignores leg paths. Both indexes must exist, because the results of Baliza are
// dereferenced unchecked.
double Recta(const TRuta& r, int a, int b) {
  return r.Baliza(a)->Posicion_Baliza.Distancia(r.Baliza(b)->Posicion_Baliza, 1);
}

TEST_F(RutaTest, NewRoute) {
  TRuta r;
  EXPECT_EQ(r.Tipo, ELEMENTO_RUTA);
  EXPECT_EQ(r.Num_Hijos(), 0);
  EXPECT_EQ(r.Distancia_Total(), 0);
  EXPECT_EQ(r.Num_Puntos(), 0);
  EXPECT_TRUE(r.Flags & FLAG_ELEM_NUEVO);
  EXPECT_EQ(r.Color(), 0xFF0000u) << "Colores/Rutas";
  EXPECT_EQ(r.Numero_Ruta, -1);
  EXPECT_EQ(r.Ancho, 1);
  EXPECT_EQ(r.Ancho_Metros, -1.0f);
  EXPECT_EQ(r.Modo_FAI, 0);
  EXPECT_FALSE(r.Tiene_Tramos());
  EXPECT_TRUE(r.Hora_Inicio().Es_Nulo());
  EXPECT_EQ(r.Indice_Punto_Distancia(5), -1) << "no point to name";
  int icono = 0;
  // Starts with text in it, so that the empty name below proves Icono writes to the string.
  DString nombre("x");
  EXPECT_EQ(r.Icono(icono, nombre), 0);
  EXPECT_EQ(icono, 5);
  EXPECT_TRUE(nombre.Es_Vacia());
  config.Colores_Rutas.Asigna(0x00FF00);
  // A route constructed after the setting changes takes the new colour, which is why a fresh
  // temporary is asked here.
  EXPECT_EQ(TRuta().Color(), 0x00FF00u);
}

// A leg path counts when it is longer than the straight line between its points. The first path
// measures about 2 x 509.9 = 1019.8 m against 1000 m and counts; the second measures 400 m, so the
// leg stays at 1000 m; the third measures 500 + 806.2 = 1306.2 m and counts.
TEST_F(RutaTest, LegLengthCountsTheLongerOfPathAndStraightLine) {
  struct Caso {
    std::initializer_list<std::pair<double, double>> camino;
    bool cuenta_camino;
  } casos[] = {
      {{{0, 0}, {500, 100}, {1000, 0}}, true},      // a detour: longer
      {{{0, 0}, {400, 0}}, false},                  // ends short of the next point
      {{{0, 0}, {300, 400}, {1000, 0}}, true},
  };
  for (const Caso& c : casos) {
    TRuta r;
    Llena_Ruta(r, {{0, 0}, {1000, 0}, {1000, 1000}});
    TPolilineaCoords* t = Camino_Ruta(c.camino);
    r.Pon_Tramo(t, 0);
    const double recta = Recta(r, 0, 1);
    EXPECT_NEAR(r.Longitud_Tramo(0), c.cuenta_camino ? t->Longitud : recta, 1e-3);
    // Leg 1 has no path, so its share of the total is the straight line.
    EXPECT_NEAR(r.Distancia_Total(), r.Longitud_Tramo(0) + Recta(r, 1, 2), 1e-3);
    EXPECT_NEAR(r.Distancia_Entre(-5, 99), r.Distancia_Total(), 1e-9) << "indexes cut to the route";
    // A range given backwards measures nothing; it is neither swapped nor negative.
    EXPECT_EQ(r.Distancia_Entre(2, 1), 0);
    EXPECT_NEAR(r.Distancia_Desde(1), Recta(r, 1, 2), 1e-3);
  }
}

// The index goes in as the point to insert after and comes out as the position of the new point.
// The answer is 1 when that point exists and 0 when the new one is simply appended: index 0 gives
// answer 1 and position 1, while index 7 on an empty route gives answer 0 and position 0. A caller
// therefore cannot take 0 for a failure.
TEST_F(RutaTest, InsertPoint) {
  config.Rutas_Simbolo_WP_Ruta.Asigna("Flag");
  TRuta r;
  int64_t i = 7;
  // Holds text beforehand to show that a successful insertion leaves the message alone.
  DString error("kept");
  EXPECT_EQ(r.Inserta_Punto(Punto_Ruta(0, 0), i, nullptr, error), 0);
  EXPECT_EQ(i, 0);
  EXPECT_STREQ(error.Cadena(), "kept");
  EXPECT_TRUE(std::regex_match(r.Baliza(0)->Nombre_Baliza.Cadena(), std::regex("r[0-9]{3}")))
      << r.Baliza(0)->Nombre_Baliza.Cadena();
  EXPECT_STREQ(r.Baliza(0)->Nombre_Simbolo.Cadena(), "Flag");
  // The parent link is what lets a point be traced to the route that holds it, so insertion has to
  // set it.
  EXPECT_EQ(r.Baliza(0)->Padre, &r);
  EXPECT_TRUE(r.Modificado());
  r.Anyade_Punto(Punto_Ruta(1000, 0), "b");
  r.Anyade_Punto(Punto_Ruta(2000, 0), "c");
  i = 0;
  EXPECT_EQ(r.Inserta_Punto(Punto_Ruta(500, 0), i, nullptr, error), 1);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(r.Num_Hijos(), 4);
  EXPECT_NEAR(r.Baliza(1)->Posicion_Baliza.Distancia(Punto_Ruta(500, 0), 1), 0, 1e-3);
  // From a waypoint: its copy, named when it has no name.
  TBaliza w;
  w.Posicion_Baliza = Punto_Ruta(3000, 0);
  w.Comentario = "from a file";
  // Index 3 is the last of the four points, so the copy lands behind it at 4.
  i = 3;
  EXPECT_EQ(r.Inserta_Punto(Punto_Ruta(0, 0), i, &w, error), 1);
  EXPECT_EQ(i, 4);
  EXPECT_STREQ(r.Baliza(4)->Comentario.Cadena(), "from a file");
  EXPECT_EQ(r.Baliza(4)->Nombre_Baliza.Cadena()[0], 'r');
  // An index equal to the count answers 0 and appends without a hole.
  i = r.Num_Hijos();
  EXPECT_EQ(r.Inserta_Punto(Punto_Ruta(4000, 0), i, nullptr, error), 0);
  EXPECT_EQ(i, 5);
  EXPECT_EQ(r.Num_Hijos(), 6);
  for (int k = 0; k < r.Num_Hijos(); ++k) EXPECT_TRUE(r.Balizas.Existe(k)) << k;
}

// Turning a route of n points moves path i to point n - 2 - i and reverses its points. With three
// points the path of leg 1 goes to point 0 and that of leg 0 to point 1, so the total length must
// not change.
TEST_F(RutaTest, ReverseMovesThePathsBackward) {
  TRuta r;
  Llena_Ruta(r, {{0, 0}, {1000, 0}, {1000, 1000}});
  r.Pon_Tramo(Camino_Ruta({{0, 0}, {500, 50}, {1000, 0}}), 0);
  r.Pon_Tramo(Camino_Ruta({{1000, 0}, {1100, 500}, {1000, 1000}}), 1);
  const double total = r.Distancia_Total();
  r.Baliza(0)->Nombre_Baliza = "A";
  r.Baliza(2)->Nombre_Baliza = "C";
  r.Invierte();
  EXPECT_STREQ(r.Baliza(0)->Nombre_Baliza.Cadena(), "C");
  EXPECT_STREQ(r.Baliza(2)->Nombre_Baliza.Cadena(), "A");
  ASSERT_TRUE(r.Tramo(0));
  ASSERT_TRUE(r.Tramo(1));
  EXPECT_FALSE(r.Tramo(2));
  // Each path now starts at its new owner and keeps its way.
  EXPECT_NEAR(r.Tramo(0)->Puntos[0].Distancia(Punto_Ruta(1000, 1000), 1), 0, 0.01);
  EXPECT_NEAR(r.Tramo(0)->Puntos[1].Distancia(Punto_Ruta(1100, 500), 1), 0, 0.01);
  EXPECT_NEAR(r.Tramo(1)->Puntos[0].Distancia(Punto_Ruta(1000, 0), 1), 0, 0.01);
  EXPECT_NEAR(r.Distancia_Total(), total, 1e-3);
  // A last point that owned a path loses it.
  r.Pon_Tramo(Camino_Ruta({{0, 0}, {9, 9}}), 2);
  r.Invierte();
  EXPECT_FALSE(r.Tramo(2));
  EXPECT_TRUE(r.Tramo(0) && r.Tramo(1));
}

// A swap breaks each leg that touches a moved point, and a path kept there would join the wrong
// places. The exception is the leg between two neighbours, which still joins the same two
// positions and just changes direction.
TEST_F(RutaTest, SwapPoints) {
  auto ruta = [](TRuta& r) {
    Llena_Ruta(r, {{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}, {4000, 0}, {5000, 0}});
    // Gives each of the five legs a detour of its own, so a missing path later can only come from
    // the swap.
    for (int i = 0; i < 5; ++i) r.Pon_Tramo(Camino_Ruta({{i * 1000.0, 0}, {i * 1000.0 + 500, 100}, {i * 1000.0 + 1000, 0}}), i);
    for (int i = 0; i < 6; ++i) r.Baliza(i)->Nombre_Baliza.Formatea("p%d", i);
  };
  TRuta vecinos;
  ruta(vecinos);
  // The larger index comes first on purpose: the order of the two arguments must not matter.
  vecinos.Intercambia_Puntos(3, 2);
  EXPECT_STREQ(vecinos.Baliza(2)->Nombre_Baliza.Cadena(), "p3");
  EXPECT_STREQ(vecinos.Baliza(3)->Nombre_Baliza.Cadena(), "p2");
  EXPECT_FALSE(vecinos.Tramo(1)) << "the leg into the pair";
  EXPECT_FALSE(vecinos.Tramo(3)) << "the leg out of the pair";
  ASSERT_TRUE(vecinos.Tramo(2)) << "the path between them, reversed";
  EXPECT_NEAR(vecinos.Tramo(2)->Puntos[0].Distancia(Punto_Ruta(3000, 0), 1), 0, 0.01);
  EXPECT_TRUE(vecinos.Tramo(0) && vecinos.Tramo(4));

  TRuta lejos;
  ruta(lejos);
  lejos.Intercambia_Puntos(1, 4);
  EXPECT_STREQ(lejos.Baliza(1)->Nombre_Baliza.Cadena(), "p4");
  EXPECT_STREQ(lejos.Baliza(4)->Nombre_Baliza.Cadena(), "p1");
  // Points 1 and 4 touch legs 0 and 1, and 3 and 4. Leg 2 joins points 2 and 3, which stay where
  // they were, so it keeps its path.
  for (int i : {0, 1, 3, 4}) EXPECT_FALSE(lejos.Tramo(i)) << i;
  EXPECT_TRUE(lejos.Tramo(2));

  TRuta igual;
  ruta(igual);
  // Swapping a point with itself must leave early or do nothing; treated as a real swap it would
  // cost the paths of legs 1 and 2.
  igual.Intercambia_Puntos(2, 2);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(igual.Tramo(i)) << i;
}

// Three route points and three path points make six global indexes. The order is point 0, its path
// points as sub-indexes 1 to 3, then points 1 and 2. Index 3 is the end of the path and index 4 is
// route point 1 at the same place, and both are counted.
TEST_F(RutaTest, GlobalIndexes) {
  TRuta r;
  Llena_Ruta(r, {{0, 0}, {1000, 0}, {2000, 0}});
  // Path points 0, 1, 2 of point 0 (the first at point 0 itself).
  r.Pon_Tramo(Camino_Ruta({{0, 0}, {500, 100}, {1000, 0}}), 0);
  EXPECT_EQ(r.Num_Puntos(), 6);
  const struct {
    int32_t n, punto, sub;
  } casos[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 1, 0}, {5, 2, 0}};
  for (const auto& c : casos) {
    // The point index is also an input, the point from which counting starts, so it has to be set
    // to 0 for each case.
    int32_t punto = 0, sub = -1;
    ASSERT_TRUE(r.Punto_a_Tramo(c.n, punto, sub)) << c.n;
    EXPECT_EQ(punto, c.punto) << c.n;
    EXPECT_EQ(sub, c.sub) << c.n;
  }
  int32_t punto = 0, sub = 0;
  EXPECT_FALSE(r.Punto_a_Tramo(6, punto, sub));
  // Point 1 has no path, so one step from it already reaches point 2.
  punto = 1;
  ASSERT_TRUE(r.Punto_a_Tramo(1, punto, sub)) << "counted from the given point";
  EXPECT_EQ(punto, 2);

  // Operations 94, 95, 98 and 100 agree on the same points.
  TPolilineaCoords* t = r.Tramo(0);
  const double hasta_1 = t->Puntos[0].Distancia(t->Puntos[1], 1);
  EXPECT_NEAR(r.Distancia_Punto(2), hasta_1, 1e-3);
  // Here the second argument counts path points from 0, so (0, 1) is the place that global index 2
  // names, one less than its sub-index.
  EXPECT_NEAR(r.Distancia_Punto_Tramo(0, 1), hasta_1, 1e-3);
  EXPECT_NEAR(r.Distancia_Punto(4), r.Distancia_Hasta(1), 1e-3);
  EXPECT_NEAR(r.Distancia_Punto(5), r.Distancia_Total(), 1e-3);
  EXPECT_NEAR(r.Distancia_Punto_Tramo(1, 0), r.Distancia_Hasta(1), 1e-9);
  // The index found must be the last point not beyond the distance: point g lies at or before d
  // and point g + 1 after it. The loop ends short of the total, so g + 1 stays a valid index.
  for (double d = 1; d < r.Distancia_Total(); d += 97) {
    const int32_t g = r.Indice_Punto_Distancia(d);
    ASSERT_GE(g, 0) << d;
    EXPECT_LE(r.Distancia_Punto(g), d + 1e-3) << d;
    EXPECT_GT(r.Distancia_Punto(g + 1), d - 1e-3) << d;
  }
  EXPECT_EQ(r.Indice_Punto_Distancia(0), 0);
  // A distance past the end is cut to the last global index.
  EXPECT_EQ(r.Indice_Punto_Distancia(1e9), 5);
  // Altitudes: sub-index 0 is the route point, k the path point k - 1.
  r.Baliza(0)->Posicion_Baliza.altitud = 700;
  t->Puntos[1].altitud = 750;
  TValCampo v;
  EXPECT_TRUE(r.Retorna_Val_Campo_Tramo(6, 0, 0, v, 1));
  EXPECT_EQ(v.valor, 700);
  EXPECT_TRUE(r.Retorna_Val_Campo_Tramo(6, 0, 2, v, 1));
  EXPECT_EQ(v.valor, 750);
  EXPECT_FALSE(r.Retorna_Val_Campo_Tramo(1302, 0, 2, v, 1)) << "only altitudes along a path";
  // The path has three points, so sub-index 9 lies past its end.
  EXPECT_FALSE(r.Retorna_Val_Campo_Tramo(6, 0, 9, v, 1));
  EXPECT_EQ(r.Retorna_Val_Campo_Punto(6, 2, v, 1, 0), 1);
  EXPECT_EQ(v.valor, 750);
  double minimo = 0, maximo = 0;
  r.Baliza(2)->Posicion_Baliza.altitud = -9999;
  // The range looks at route points and not at path points, so the 750 on the path does not raise
  // the maximum of 700. The -9999 set on point 2 is left out as well, or it would be the minimum.
  ASSERT_TRUE(r.Rango_Campo(6, minimo, maximo, 1, 0, -1));
  EXPECT_EQ(minimo, 0);
  EXPECT_EQ(maximo, 700);
  EXPECT_FALSE(r.Rango_Campo(1302, minimo, maximo, 1, 0, -1));
}

// Pon_Tramo keeps the very object it receives and changes it: it may add the route point in front,
// and it sets the type, the style, the rectangle and the length. The width and colour are given to
// the route first because the path takes its style from there.
TEST_F(RutaTest, SetLegPath) {
  TRuta r;
  Llena_Ruta(r, {{0, 0}, {1000, 0}});
  r.Ancho = 3;
  r.Ancho_Metros = 12;
  r.Pon_Color(0x123456);
  struct Caso {
    std::initializer_list<std::pair<double, double>> camino;
    int puntos;  // after setting
  } casos[] = {
      {{{5, 0}, {500, 100}, {1000, 0}}, 4},    // starts 5 m away: the point goes in front
      {{{0.5, 0}, {500, 100}, {1000, 0}}, 3},  // within 1 m: kept as it is
      {{{400, 400}}, 1},                       // one point: nothing inserted
  };
  for (const Caso& c : casos) {
    TPolilineaCoords* t = Camino_Ruta(c.camino);
    r.Pon_Tramo(t, 0);
    ASSERT_EQ(r.Tramo(0), t);
    EXPECT_EQ(t->Num_Puntos(), c.puntos);
    EXPECT_EQ(t->Tipo_Polilinea, 4);
    ASSERT_TRUE(t->Estilo);
    EXPECT_EQ(t->Estilo->Ancho, 3);
    EXPECT_EQ(t->Estilo->Ancho_Metros, 12.0f);
    EXPECT_EQ(t->Estilo->Color, 0x123456u);
    EXPECT_TRUE(t->Rectangulo.Tiene_Algo());
    // Summed after the call, so the expected length includes the 5 m from the added point in the
    // first case.
    double esperada = 0;
    for (int i = 1; i < t->Num_Puntos(); ++i) esperada += t->Puntos[i - 1].Distancia(t->Puntos[i], 1);
    EXPECT_NEAR(t->Longitud, esperada, 1e-2);
  }
  // The one-point path leaves the route usable: straight lengths, nearest
  // point, positions along it, drawing bounds.
  EXPECT_NEAR(r.Distancia_Total(), Recta(r, 0, 1), 1e-6);
  // Two route points and the single path point, which still takes a global index although it adds
  // no length.
  EXPECT_EQ(r.Num_Puntos(), 3);
  TPuntoCoord p;
  double direccion = 0;
  // One point makes no segment, so there is neither a position nor a heading to give.
  EXPECT_FALSE(r.Dato_Tramo(0, 10.0, p, direccion));
  TRectCoord rect;
  EXPECT_EQ(r.Anyade_a_Rectangulo(rect), 1);
  // Null takes the path off the leg.
  r.Pon_Tramo(nullptr, 0);
  EXPECT_FALSE(r.Tramo(0));
}

// The position comes from the share of the leg's time, applied to the length of its path. The path
// has three sides of 1000 m and the leg lasts 300 s, so 100 s gives 1000 m and 150 s gives 1500 m,
// the middle of the second side.
TEST_F(RutaTest, PositionAtTimeAlongALegPath) {
  TRuta r;
  Llena_Ruta(r, {{0, 0}, {1000, 0}, {2000, 0}});
  r.Pon_Tramo(Camino_Ruta({{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}), 0);
  auto hora = [](double s) {
    TTempsUTC t;
    t.Fija_Segundos_Desde_1970(1.7e9 + s);
    return t;
  };
  r.Baliza(0)->Hora = hora(0);
  r.Baliza(1)->Hora = hora(300);
  r.Baliza(2)->Hora = hora(600);
  TEstadoTrack e;
  // A third of the time: a third of the 3 km path, at its first corner.
  ASSERT_TRUE(r.Estado_En_Hora(hora(100), e));
  EXPECT_NEAR(e.Posicion.Distancia(Punto_Ruta(0, 1000), 1), 0, 2.0);
  EXPECT_EQ(e.Indice, 0);
  ASSERT_TRUE(r.Estado_En_Hora(hora(150), e));
  EXPECT_NEAR(e.Posicion.Distancia(Punto_Ruta(500, 1000), 1), 0, 2.0);
  // 400 s falls between points 1 and 2. Without a path there the route gives no position, not even
  // one on the straight line.
  EXPECT_FALSE(r.Estado_En_Hora(hora(400), e)) << "leg 1 has no path";
  EXPECT_FALSE(r.Estado_En_Hora(hora(-5), e));
  // Leg 0 now lasts 0.05 s, too little to divide by.
  r.Baliza(1)->Hora = hora(0.05);
  EXPECT_FALSE(r.Estado_En_Hora(hora(0.01), e)) << "a leg shorter than 0.1 s";
  // The variable a carries the distance along the path in and the heading out; b and c receive the
  // coordinates. The leg number 0.7 is cut to 0, as rounding it to 1 would pick a leg without a
  // path.
  double a = 1500, b = 0, c = 0;
  ASSERT_TRUE(r.Dato_Tramo(0.7, a, b, c));
  TPuntoCoord medio(b, c);
  EXPECT_NEAR(medio.Distancia(Punto_Ruta(500, 1000), 1), 0, 2.0);
  EXPECT_NEAR(a, M_PI / 2, 0.01) << "heading east";
}

// A small negative index -k asks for leg k - 1 under the file name. With three points there are
// two legs, so -3 and -99 find none and leave the bare name. Zero, positive and far negative
// values give the name with the total distance.
TEST_F(RutaTest, DisplayName) {
  TRuta r;
  r.Ruta = "\\routes\\Alps.rte";
  Llena_Ruta(r, {{0, 0}, {1000, 0}, {3000, 0}});
  DString texto;
  const struct {
    int64_t indice;
    std::string esperado;
  } casos[] = {
      {-1, "Alps.rte\r\nleg 0-1000"},
      {-2, "Alps.rte\r\nleg 1000-3000"},
      {-3, "Alps.rte"},
      {-99, "Alps.rte"},
  };
  for (const auto& c : casos) {
    r.Nombre(texto, c.indice);
    EXPECT_EQ(texto.Cadena(), c.esperado) << c.indice;
  }
  DString distancia;
  double d = r.Distancia_Total();
  int32_t codigo = 0;
  TUnidades::Texto_Distancia(d, codigo, distancia);
  for (int64_t i : {int64_t{-30000}, int64_t{0}, int64_t{7}}) {
    r.Nombre(texto, i);
    EXPECT_EQ(std::string(texto.Cadena()), std::string("Alps.rte  ") + distancia.Cadena()) << i;
  }
  // The leg text comes from an installed function. With none, the name and the line break before
  // the leg text remain.
  Pon_Texto_Tramo(nullptr);
  r.Nombre(texto, -1);
  EXPECT_STREQ(texto.Cadena(), "Alps.rte\r\n") << "no leg text installed";
}

// A copy is added to what the destination holds: one old point and four copied ones make five, and
// source point 1 lands at index 2. The copies are separate objects whose parent is the
// destination, so later edits do not reach the source. Colour, widths and FAI mode stay as the
// destination had them.
TEST_F(RutaTest, CopyLeavesStyleFaiAndPaths) {
  TRuta r;
  r.Ruta = "\\routes\\a.rte";
  Llena_Ruta(r, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 0}});
  r.Pon_Tramo(Camino_Ruta({{0, 0}, {500, 100}, {1000, 0}}), 0);
  r.Pon_Color(0x00FF00);
  r.Ancho = 4;
  r.Ancho_Metros = 30;
  r.Modo_FAI = 1;
  r.Numero_Ruta = 7;
  r.Baliza(1)->Nombre_Baliza = "b";
  TRuta destino;
  destino.Anyade_Punto(Punto_Ruta(9, 9), "old");
  EXPECT_EQ(r.Copia_De(ELEMENTO_RUTA, &destino), 1);
  // Asking for another element type copies nothing and answers 0, so the count of five below also
  // shows that the points were not added twice.
  EXPECT_EQ(r.Copia_De(ELEMENTO_TRACK, &destino), 0);
  EXPECT_STREQ(destino.Ruta.Cadena(), "\\routes\\a.rte");
  EXPECT_EQ(destino.Numero_Ruta, 7);
  EXPECT_EQ(destino.Num_Hijos(), 5) << "the point it held stays";
  EXPECT_STREQ(destino.Baliza(2)->Nombre_Baliza.Cadena(), "b");
  EXPECT_EQ(destino.Baliza(2)->Padre, &destino);
  EXPECT_NE(destino.Baliza(2), r.Baliza(1));
  EXPECT_EQ(destino.Color(), 0xFF0000u);
  EXPECT_EQ(destino.Ancho, 1);
  EXPECT_EQ(destino.Ancho_Metros, -1.0f);
  EXPECT_EQ(destino.Modo_FAI, 0);
  for (int i = 0; i < destino.Num_Hijos(); ++i) EXPECT_FALSE(destino.Tramo(i)) << i;
  EXPECT_TRUE(destino.Modificado());
}

// A route without a path gets one at its first change, made of the configured folder, text 17 of
// the language, digits and the extension. Adding a point and marking the route as modified both
// lead there.
TEST_F(RutaTest, DefaultNameAndModifiedMark) {
  config.Directorios_Rutas.Asigna("\\nowhere\\routes");
  TRuta r;
  EXPECT_TRUE(r.Ruta.Es_Vacia());
  r.Anyade_Punto(Punto_Ruta(0, 0), "a");
  EXPECT_TRUE(std::regex_match(r.Ruta.Cadena(), std::regex(R"(\\nowhere\\routes\\Rutas:17[0-9]+\.rte)")))
      << r.Ruta.Cadena();
  const DString antes = r.Ruta;
  r.Anyade_Punto(Punto_Ruta(10, 0), "b");
  EXPECT_STREQ(r.Ruta.Cadena(), antes.Cadena()) << "named once";
  // A "%d" in the language text stays text.
  Idioma_Rutas.Pon_Texto(17, "R%d");
  TRuta otra;
  otra.Marca_Modificado();
  EXPECT_TRUE(std::regex_match(otra.Ruta.Cadena(), std::regex(R"(.*\\R_d[0-9]+\.rte)"))) << otra.Ruta.Cadena();
  // Modified: the own bit or a point's.
  r.Borra_Modificado();
  EXPECT_FALSE(r.Modificado());
  r.Baliza(1)->Flags |= FLAG_ELEM_MODIFICADO;
  EXPECT_TRUE(r.Modificado());
  // The mark of a point counts for the route without being copied into the route's own flags.
  EXPECT_FALSE(r.Flags & FLAG_ELEM_MODIFICADO);
  r.Vacia();
  EXPECT_EQ(r.Num_Hijos(), 2) << "emptying keeps the points";
  EXPECT_TRUE(r.Flags & FLAG_ELEM_NUEVO);
}

// Removing point 1 takes away the path it owned and also the path of leg 0, which ended there. The
// new leg 0 runs straight from the first point to the old third one.
TEST_F(RutaTest, RemovePointAndChildren) {
  TRuta r;
  Llena_Ruta(r, {{0, 0}, {1000, 0}, {2000, 0}});
  r.Pon_Tramo(Camino_Ruta({{0, 0}, {500, 100}, {1000, 0}}), 0);
  r.Pon_Tramo(Camino_Ruta({{1000, 0}, {1500, 100}, {2000, 0}}), 1);
  // Kept as a pointer to show that removal shifts the index from 2 to 1 while the object stays the
  // same.
  TBaliza* tercera = r.Baliza(2);
  EXPECT_EQ(r.Indice_Hijo(tercera), 2);
  TBaliza ajena;
  EXPECT_EQ(r.Indice_Hijo(&ajena), -1);
  r.Borra_Punto(1);
  EXPECT_EQ(r.Num_Hijos(), 2);
  EXPECT_FALSE(r.Tramo(0)) << "the leg into the removed point";
  EXPECT_EQ(r.Indice_Hijo(tercera), 1);
  EXPECT_EQ(r.Acepta_Tipo(&ajena, 0), 1);
  TRuta otra;
  EXPECT_EQ(r.Acepta_Tipo(&otra, 0), 0);
  EXPECT_EQ(r.Acepta_Tipo(&otra, 1), 1);
  EXPECT_EQ(r.Modo_Edicion(2), 2);
  EXPECT_EQ(r.Modo_Edicion(3), 0);
  // The index names the point where the leg arrives. Point 0 has no leg before it and point 2 no
  // longer exists, so both give 0, while point 1 is reached heading east.
  EXPECT_EQ(r.Azimut_Tramo(0), 0);
  EXPECT_EQ(r.Azimut_Tramo(2), 0);
  EXPECT_NEAR(r.Azimut_Tramo(1), M_PI / 2, 0.01);
}

// Points and paths can be changed directly, without telling the route. The distances must
// therefore come from the current positions, and a sum stored earlier would go stale here.
TEST_F(RutaTest, LengthsFollowEdits) {
  TRuta r;
  Llena_Ruta(r, {{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}});
  const double antes = r.Distancia_Total();
  // Moved in place, as the map view drags a point.
  r.Baliza(3)->Posicion_Baliza = Punto_Ruta(4000, 0);
  EXPECT_NEAR(r.Distancia_Total(), Recta(r, 0, 1) + Recta(r, 1, 2) + Recta(r, 2, 3), 1e-6);
  EXPECT_GT(r.Distancia_Total(), antes + 900);
  EXPECT_NEAR(r.Distancia_Entre(2, 3), Recta(r, 2, 3), 1e-9);
  r.Pon_Tramo(Camino_Ruta({{0, 0}, {500, 800}, {1000, 0}}), 0);
  const double con_camino = r.Distancia_Entre(0, 1);
  EXPECT_NEAR(con_camino, r.Tramo(0)->Longitud, 1e-3);
  r.Tramo(0)->Puntos[1] = Punto_Ruta(500, 1600);
  // The path stores its length, so it has to be computed again after a point moves. It grows from
  // about 1887 m to about 3353 m.
  r.Tramo(0)->Calcula_Longitud();
  EXPECT_GT(r.Distancia_Entre(0, 1), con_camino + 500) << "the path's new length";
  // The swap drops the path of leg 0, so the first three legs are straight lines again.
  r.Intercambia_Puntos(1, 2);
  EXPECT_NEAR(r.Distancia_Entre(0, 3), Recta(r, 0, 1) + Recta(r, 1, 2) + Recta(r, 2, 3), 1e-6);
  r.Borra_Punto(1);
  EXPECT_NEAR(r.Distancia_Total(), Recta(r, 0, 1) + Recta(r, 1, 2), 1e-6);
}

TEST_F(RutaTest, BadIndexesThrowNothing) {
  TRuta r;
  Llena_Ruta(r, {{0, 0}, {1000, 0}});
  // One below the range, the first index past the end and one far beyond.
  for (int i : {-1, 2, 99}) {
    EXPECT_NO_THROW(r.Pon_Tramo(Camino_Ruta({{0, 0}, {1, 1}}), i)) << i;
    EXPECT_NO_THROW(r.Borra_Punto(i)) << i;
    EXPECT_NO_THROW(r.Intercambia_Puntos(0, i)) << i;
    TValCampo v;
    EXPECT_EQ(r.Retorna_Val_Campo_Baliza(i, 1302, v, 1, 0), 0) << i;
    EXPECT_FALSE(r.Retorna_Val_Campo_Tramo(6, i, 0, v, 1)) << i;
    EXPECT_FALSE(r.Info_Tramo(i, Punto_Ruta(0, 0), *std::make_unique<TInfoTramo>())) << i;
    // With no such point both distances must still agree, whatever they answer for that index.
    EXPECT_EQ(r.Distancia_Punto_Tramo(i, 2), r.Distancia_Hasta(i)) << i;
    EXPECT_FALSE(r.Nombre_Punto(i).Tiene_Buffer()) << i;
  }
  // None of the refused calls may have added, removed or moved a point.
  EXPECT_EQ(r.Num_Hijos(), 2);
  EXPECT_NEAR(r.Distancia_Total(), Recta(r, 0, 1), 1e-9);
}

// What the profile graphs ask of a route.
TEST_F(RutaTest, AsTheGraphsSeeIt) {
  TRuta r;
  Llena_Ruta(r, {{0, 0}, {1000, 0}});
  r.Pon_Tramo(Camino_Ruta({{0, 0}, {500, 100}, {1000, 0}}), 0);
  r.Baliza(1)->Nombre_Baliza = "Top";
  r.Baliza(1)->Posicion_Baliza.altitud = 1200;
  // The calls go through the base class, as a graph makes them, so they reach the virtual methods
  // and not the route's own overloads of the same name.
  TElementoGrafica& g = r;
  EXPECT_EQ(g.Tipo_Elemento(), 1);
  EXPECT_EQ(g.Num_Puntos(), 5);
  int32_t tramo = -1, indice = -1;
  EXPECT_EQ(g.Tramo_De_Punto(4, tramo, indice), 1);
  EXPECT_EQ(tramo, 1);
  EXPECT_EQ(indice, 0);
  EXPECT_EQ(g.Tramo_De_Punto(9, tramo, indice), 0);
  // The second argument is the route point. A null answer, and not an empty string, tells the
  // graph that there is no name to draw.
  EXPECT_STREQ(g.Nombre_Punto(0, 1), "Top");
  EXPECT_EQ(g.Nombre_Punto(0, 0), nullptr) << "an empty name counts as none";
  TValCampo v;
  EXPECT_EQ(g.Val_Campo_Punto_Tramo(6, 1, 0, v, 1, 0), 1);
  EXPECT_EQ(v.valor, 1200);
  EXPECT_EQ(g.Color_Linea().Valor(), r.Color());
  EXPECT_NEAR(g.Distancia_Total(), r.Distancia_Total(), 1e-9);
  EXPECT_TRUE(g.Sin_Horas());
}

// Checks the order of the commands, since a menu shows them as listed. With 1 as third argument,
// 123 appears at position 5, 850 gives way to a 10, the selected entry is the first one and the
// second sublist loses 856.
TEST_F(RutaTest, ContextMenu) {
  TRuta r;
  auto comandos = [](const TVectorComandas& l) {
    std::vector<int32_t> v;
    // An entry with a sublist is noted as -1, so one comparison covers both the commands and the
    // places of the submenus.
    for (int i = 0; i < l.Numero(); ++i) v.push_back(l[i].Sublista ? -1 : l[i].Comando);
    return v;
  };
  TVectorComandas sin;
  r.Comandos_Menu(sin, 0, 0);
  EXPECT_EQ(comandos(sin), (std::vector<int32_t>{851, 860, 866, 852, 10, 10, 850, 870, 10, -1, -1, 10, 853}));
  EXPECT_TRUE(sin[6].Seleccionado);
  EXPECT_EQ(comandos(*sin[10].Sublista), (std::vector<int32_t>{854, 861, 862, 871, 856}));
  EXPECT_EQ(comandos(*sin[9].Sublista), (std::vector<int32_t>{855}));
  TVectorComandas con;
  r.Comandos_Menu(con, 0, 1);
  EXPECT_EQ(comandos(con), (std::vector<int32_t>{851, 860, 866, 852, 10, 123, 10, 870, 10, -1, -1, 10, 853}));
  EXPECT_TRUE(con[0].Seleccionado);
  EXPECT_EQ(comandos(*con[10].Sublista), (std::vector<int32_t>{854, 861, 862, 871}));
}

// The polygon area against geodesic areas (tools/make-route-areas).
TEST_F(RutaTest, AreaAgainstGeodesicPolygons) {
  std::ifstream f(std::string(LURMA_TEST_DATA) + "/tracks/areas_rutas.txt");
  ASSERT_TRUE(f);
  std::string linea;
  int casos = 0;
  while (std::getline(f, linea)) {
    if (linea.empty() || linea[0] == '#') continue;
    std::istringstream in(linea);
    // Three coordinate pairs, x before y, followed by the expected area.
    double c[6], area = 0;
    for (double& v : c) in >> v;
    in >> area;
    // The direction in which the corners are walked must change neither the size nor the sign of
    // the area.
    for (bool al_reves : {false, true}) {
      TRuta r;
      for (int k = 0; k < 3; ++k) {
        const int i = al_reves ? 2 - k : k;
        r.Anyade_Punto(TPuntoCoord(c[2 * i], c[2 * i + 1]), "");
      }
      // Compared as a quotient, so small and large triangles are held to the same one part in ten
      // thousand.
      EXPECT_NEAR(r.Area() / area, 1.0, 1e-4) << linea << (al_reves ? " reversed" : "");
      TValCampo v;
      r.Retorna_Val_Campo_Global(1203, v, 1, 0);
      EXPECT_DOUBLE_EQ(v.valor, r.Area());
    }
    ++casos;
  }
  // Guards against a data file that is cut short, with which the loop would pass without checking
  // enough.
  EXPECT_EQ(casos, 6);
  TRuta dos;
  Llena_Ruta(dos, {{0, 0}, {1000, 0}});
  EXPECT_EQ(dos.Area(), 0);
}

TEST_F(RutaTest, RouteListHoldsRoutes) {
  TVecRutas lista;
  auto* a = new TRuta();
  auto* b = new TRuta();
  Llena_Ruta(*a, {{0, 0}, {1000, 0}});
  EXPECT_EQ(lista.Anyade(a), 0);
  // Inserting at position 0 pushes the first route to position 1.
  EXPECT_EQ(lista.Anyade(b, 0), 0);
  EXPECT_EQ(lista.Num_Hijos(), 2);
  EXPECT_EQ(lista.Rutas.Puntero(1), a);
  EXPECT_EQ(a->Padre, nullptr) << "the owner is not changed";
  TBaliza w;
  EXPECT_EQ(lista.Acepta_Tipo(&w, 0), 0);
  VectorP<TElementoGPS> hijos(10, 10, false);
  lista.Anyade_Hijos(hijos);
  ASSERT_EQ(hijos.Numero(), 2);
  // The point counts tell the routes apart: the empty b comes first, then a with its two points.
  EXPECT_EQ(hijos.Puntero(0)->Num_Hijos(), 0);
  EXPECT_EQ(hijos.Puntero(1)->Num_Hijos(), 2);
}

}  // namespace
