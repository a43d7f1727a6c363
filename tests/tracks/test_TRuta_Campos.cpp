// Route and route-point field values, the fields that can be set, and the
// FAI mode: cylinders, task distance, captions and the closure of a
// four-point triangle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "elements/Campos.h"
#include "tracks/rutas_prueba.h"

namespace {

// Reads and sets route data through numeric field codes and checks the values, texts and answers
// that come back. Global asks for a field of the whole route, De_Punto for one of a route point
// and Ids for the list offered to the user; writing goes through Pon_Val_Campo, which also passes
// the style on to the leg paths. Setting field 1207 switches the FAI mode, which gives the points
// their radii and remembers the start. From then on Marca_Modificado keeps a four-point triangle
// closed, so tests move a point first and mark the route afterwards.
class CamposRutaTest : public EntornoRutas {};

// Returns the value and hands the answer code back on request. The two are checked apart because a
// field can carry a value whatever the code says.
TValCampo Global(TRuta& r, int32_t campo, int* respuesta = nullptr) {
  TValCampo v;
  const int a = r.Retorna_Val_Campo_Global(campo, v, 1, 0);
  if (respuesta) *respuesta = a;
  return v;
}

// With bruto at 1 the value is raw; 0 asks for the text in the user's unit. A missing point leaves
// the fresh value as it was constructed.
TValCampo De_Punto(TRuta& r, int i, int32_t campo, int* respuesta = nullptr, int bruto = 1) {
  TValCampo v;
  const int a = r.Retorna_Val_Campo_Baliza(i, campo, v, bruto, 0);
  if (respuesta) *respuesta = a;
  return v;
}

// Keeps the order of the list, because the tests depend on which field comes last.
std::vector<int32_t> Ids(TRuta& r) {
  TListaCampos l;
  r.Lista_Campos(l);
  std::vector<int32_t> v;
  for (int i = 0; i < l.Numero(); ++i) v.push_back(l[i].id);
  return v;
}

TEST_F(CamposRutaTest, NewRouteAnswersZero) {
  TRuta r;
  // 1208 is answered here although the list below does not offer it outside FAI mode.
  for (int32_t c : {108, 119, 121, 122, 123, 124, 1202, 1203, 1208, 1803}) {
    int a = 0;
    EXPECT_EQ(Global(r, c, &a).valor, 0) << c;
    EXPECT_EQ(a, 1) << c;
  }
  EXPECT_EQ(Ids(r), (std::vector<int32_t>{1201, 1202, 1803, 1203, 1204, 1205, 1206, 119, 121, 122, 123, 124, 1207}));
  int a = 1;
  EXPECT_STREQ(Global(r, 4321, &a).texto.Cadena(), "Internal Error");
  // The answer, and not the error text, is what tells an unknown field from a real one.
  EXPECT_EQ(a, 0);
  for (int32_t c : {1204, 1205, 1206, 1207}) EXPECT_EQ(r.Campo_Modificable(c), 1) << c;
  for (int32_t c : {1203, 1208, 1201}) EXPECT_EQ(r.Campo_Modificable(c), 0) << c;
}

// The heights 500, 800, 600, 900, 700 give a different result for each field: highest 900, lowest
// 500, last minus first 200, highest minus lowest 400, and climbs of 300 + 300 = 600.
TEST_F(CamposRutaTest, AltitudeFieldsAndCount) {
  TRuta r;
  r.Ruta = "\\r\\Ridge.rte";
  const float alturas[] = {500, 800, 600, 900, 700};
  for (int i = 0; i < 5; ++i) r.Anyade_Punto(Punto_Ruta(i * 1000.0, 0, alturas[i]), "");
  const struct {
    int32_t campo;
    double valor;
  } casos[] = {{119, 900}, {121, 500}, {122, 200}, {123, 400}, {124, 300 + 300}, {1803, 5}};
  for (const auto& c : casos) EXPECT_EQ(Global(r, c.campo).valor, c.valor) << c.campo;
  EXPECT_STREQ(Global(r, 1201).texto.Cadena(), "Ridge.rte");
  EXPECT_NEAR(Global(r, 1202).valor, r.Distancia_Total(), 1e-9);
  EXPECT_GT(r.Distancia_Total(), 3900);
}

TEST_F(CamposRutaTest, PointFields) {
  TRuta r;
  Llena_Ruta(r, {{0, 0}, {1000, 0}, {1000, 1000}, {2000, 1000}, {3000, 1000}});
  r.Baliza(3)->Nombre_Baliza = "Hut";
  // These three fields describe the leg that arrives at a point, so the first point has nothing to
  // report.
  for (int32_t c : {1301, 1303, 1307}) {
    int a = 1;
    EXPECT_EQ(De_Punto(r, 0, c, &a).valor, 0) << c;
    EXPECT_EQ(a, 0) << c << " for point 0";
  }
  int a = 1;
  TValCampo numero = De_Punto(r, 4, 1304, &a);
  EXPECT_EQ(numero.valor, 5);
  EXPECT_STREQ(numero.texto.Cadena(), "5");
  // The number is filled in although the answer is 0, so here 0 does not mean that the value is
  // missing.
  EXPECT_EQ(a, 0);
  // 1301 measures the leg before the point, while 1302 below adds up everything from the start.
  EXPECT_NEAR(De_Punto(r, 2, 1301).valor, r.Distancia_Entre(1, 2), 1e-9);
  EXPECT_NEAR(De_Punto(r, 3, 1302).valor, r.Distancia_Hasta(3), 1e-9);
  EXPECT_STREQ(De_Punto(r, 3, 1305).texto.Cadena(), "Hut");
  // Due north on the meridian of the previous point: 2 pi, not 0.
  const TPuntoCoord p1 = r.Baliza(1)->Posicion_Baliza;
  r.Baliza(2)->Posicion_Baliza = TPuntoCoord(p1.x, p1.y + 0.009);
  EXPECT_NEAR(De_Punto(r, 2, 1303).valor, 2 * M_PI, 1e-9);
  // East (a third of a degree south of the parallel): radians in the value,
  // degrees as three digits in the user's unit.
  const TPuntoCoord p0 = r.Baliza(0)->Posicion_Baliza;
  r.Baliza(1)->Posicion_Baliza = TPuntoCoord(p0.x + 0.013, p0.y - 0.00005);
  EXPECT_NEAR(De_Punto(r, 1, 1303).valor, M_PI / 2, 0.01);
  TValCampo este = De_Punto(r, 1, 1303, nullptr, 0);
  EXPECT_STREQ(este.texto.Cadena(), "090") << De_Punto(r, 1, 1303).valor;
  // A field of the waypoint itself.
  r.Baliza(1)->Radio = 250;
  EXPECT_EQ(De_Punto(r, 1, 1401).valor, 250);
  EXPECT_EQ(De_Punto(r, 9, 1305, &a).valor, 0);
  EXPECT_EQ(a, 0) << "no such point";
}

// The ratio is distance over height difference, negative going down: 100 m lost over 1000 m gives
// -10. In these cases a difference under 2 m gives 0, even 1.7 m, while 2 m gives 1000 / 2 = 500.
// That keeps nearly level legs from showing huge ratios.
TEST_F(CamposRutaTest, GlideRatio) {
  const struct {
    float desde, hasta;
    double esperado;
  } casos[] = {
      {500, 400, -10}, {500, 600, 10}, {500.9f, 501.2f, 0}, {500.2f, 501.9f, 0}, {500, 502, 500}, {-30.5f, -29.2f, 0},
  };
  for (const auto& c : casos) {
    TRuta r;
    r.Anyade_Punto(Punto_Ruta(0, 0, c.desde), "");
    r.Anyade_Punto(TPuntoCoord(), "");
    // 1000 m along the great circle due north.
    Punto_Ruta(0, 0).Desplaza_Rumbo(r.Baliza(1)->Posicion_Baliza, 0, 1000);
    r.Baliza(1)->Posicion_Baliza.altitud = c.hasta;
    ASSERT_NEAR(r.Distancia_Entre(0, 1), 1000, 2.0);
    // Scaled by the measured length, since the point may lie up to 2 m off the intended 1000 m.
    EXPECT_NEAR(De_Punto(r, 1, 1307).valor, c.esperado * r.Distancia_Entre(0, 1) / 1000, 0.01)
        << c.desde << " -> " << c.hasta;
  }
}

TEST_F(CamposRutaTest, SettingFieldsReachesLegPaths) {
  TRuta r;
  Llena_Ruta(r, {{0, 0}, {1000, 0}, {2000, 0}});
  r.Pon_Tramo(Camino_Ruta({{0, 0}, {500, 100}, {1000, 0}}), 0);
  r.Pon_Tramo(Camino_Ruta({{1000, 0}, {1500, 100}, {2000, 0}}), 1);
  // Leaves one path without a style, to show that setting a field creates the missing one. The
  // pointer is cleared at once because the route still holds this path and would follow it.
  delete r.Tramo(1)->Estilo;
  r.Tramo(1)->Estilo = nullptr;
  r.Borra_Modificado();
  EXPECT_EQ(r.Pon_Val_Campo(1204, TValCampo(0x00AA00, "", 1204), nullptr), 1);
  EXPECT_TRUE(r.Modificado());
  // The width is a whole number, so 2.7 is cut to 2, not rounded to 3.
  EXPECT_EQ(r.Pon_Val_Campo(1205, TValCampo(2.7, "", 1205), nullptr), 1);
  EXPECT_EQ(r.Pon_Val_Campo(1206, TValCampo(15.5, "", 1206), nullptr), 1);
  EXPECT_EQ(r.Ancho, 2);
  EXPECT_EQ(Global(r, 1205).valor, 2);
  EXPECT_EQ(Global(r, 1204).valor, 0x00AA00);
  EXPECT_EQ(Global(r, 1206).valor, 15.5);
  for (int i : {0, 1}) {
    ASSERT_TRUE(r.Tramo(i)->Estilo) << i;
    EXPECT_EQ(r.Tramo(i)->Estilo->Color, 0x00AA00u) << i;
    EXPECT_EQ(r.Tramo(i)->Estilo->Ancho, 2) << i;
    EXPECT_EQ(r.Tramo(i)->Estilo->Ancho_Metros, 15.5f) << i;
  }
  // The area is computed from the points and cannot be set, so the answer is 0.
  EXPECT_EQ(r.Pon_Val_Campo(1203, TValCampo(5, "", 1203), nullptr), 0);
  // Values out of range leave a usable route: no undefined conversions.
  const double raros[] = {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300,
                          std::numeric_limits<double>::infinity()};
  for (double v : raros) {
    // The values are accepted with answer 1 and have to be brought into range before they are
    // converted, as C++ leaves converting NaN or an oversized number to an integer undefined.
    for (int32_t c : {1204, 1205, 1206, 1207}) EXPECT_EQ(r.Pon_Val_Campo(c, TValCampo(v, "", c), nullptr), 1) << c;
    EXPECT_TRUE(std::isfinite(Global(r, 1206).valor));
    EXPECT_TRUE(std::isfinite(r.Distancia_Total()));
  }
}

// Each leg loses the radii at both its ends: 2900 + 800 + 800 + 2900 = 7400. The end points count
// once with 2500 and the three inner ones twice with 400.
TEST_F(CamposRutaTest, FaiModeRadiiDistanceAndCaptions) {
  TRuta r;
  Llena_Ruta(r, {{0, 0}, {5000, 0}, {5000, 5000}, {0, 5000}, {0, 100}});
  EXPECT_EQ(r.Pon_Val_Campo(1207, TValCampo(1, "", 1207), nullptr), 1);
  const float radios[] = {2500, 400, 400, 400, 2500};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r.Baliza(i)->Radio, radios[i]) << i;
  EXPECT_NEAR(r.Distancia_Sin_Radios(), r.Distancia_Total() - 7400, 1e-6);
  EXPECT_NEAR(Global(r, 1208).valor, r.Distancia_Total() - 7400, 1e-6);
  EXPECT_EQ(Ids(r).back(), 1208);
  int a = 0;
  TValCampo modo = Global(r, 1207, &a);
  EXPECT_STREQ(modo.texto.Cadena(), "FAI Triangle");
  EXPECT_EQ(modo.valor, 1);
  EXPECT_EQ(a, 1);
  // Mode 0 keeps the radii, drops 1208 from the list but still answers it.
  r.Pon_Val_Campo(1207, TValCampo(0, "", 1207), nullptr);
  EXPECT_EQ(r.Baliza(0)->Radio, 2500);
  EXPECT_EQ(Ids(r).back(), 1207);
  EXPECT_NEAR(Global(r, 1208, &a).valor, r.Distancia_Total() - 7400, 1e-6);
  EXPECT_EQ(a, 1);
  EXPECT_STREQ(Global(r, 1207).texto.Cadena(), "No FAI route");
  // Written straight to the member, past the field, to see how an unknown mode is shown: as its
  // plain number.
  r.Modo_FAI = 7;
  TValCampo otro = Global(r, 1207);
  EXPECT_EQ(otro.valor, 7);
  EXPECT_STREQ(otro.texto.Cadena(), "7");
  VectorP<TValCampo> valores(10, 10, true);
  EXPECT_EQ(r.Valores_Campo(nullptr, 1207, valores), 1);
  ASSERT_EQ(valores.Numero(), 2);
  EXPECT_EQ(valores[0].valor, 0);
  EXPECT_STREQ(valores[0].texto.Cadena(), "No FAI route");
  EXPECT_EQ(valores[1].valor, 1);
  EXPECT_STREQ(valores[1].texto.Cadena(), "FAI Triangle");
  VectorP<TValCampo> colores(10, 10, true);
  r.Valores_Campo(nullptr, 1204, colores);
  EXPECT_EQ(colores.Numero(), TColorIG::Numero_Paleta()) << "other fields as the element";
}

// The remembered start tells which end was moved. If the first point still lies on it, the last
// one moved and the first follows; if the first has left it, the last follows. The position both
// then share becomes the new remembered start.
TEST_F(CamposRutaTest, FaiClosure) {
  auto triangulo = [](TRuta& r) {
    Llena_Ruta(r, {{0, 0}, {5000, 0}, {2500, 4000}, {0, 0}});
    r.Pon_Val_Campo(1207, TValCampo(1, "", 1207), nullptr);
  };
  // One centimetre is finer than the 5 cm gap used below, so an unwanted closure there would be
  // noticed.
  auto cerca = [](const TPuntoCoord& a, const TPuntoCoord& b) { return a.Distancia(b, 1) < 0.01; };
  {  // The last point dragged away: the first jumps to it.
    TRuta r;
    triangulo(r);
    r.Baliza(3)->Posicion_Baliza = Punto_Ruta(300, -200);
    r.Marca_Modificado();
    EXPECT_TRUE(cerca(r.Baliza(0)->Posicion_Baliza, Punto_Ruta(300, -200)));
    EXPECT_TRUE(cerca(r.Inicio_Recordado, Punto_Ruta(300, -200)));
  }
  {  // The first dragged: the last follows.
    TRuta r;
    triangulo(r);
    r.Baliza(0)->Posicion_Baliza = Punto_Ruta(-400, 100);
    r.Marca_Modificado();
    EXPECT_TRUE(cerca(r.Baliza(3)->Posicion_Baliza, Punto_Ruta(-400, 100)));
    EXPECT_TRUE(cerca(r.Inicio_Recordado, Punto_Ruta(-400, 100)));
  }
  {  // Closed to under 0.1 m: nothing changes, the remembered start stays.
    TRuta r;
    triangulo(r);
    // Remembered when the mode was set, at (0, 0). It stays there although both ends move 200 m,
    // because an already closed triangle has nothing to settle.
    const TPuntoCoord inicio = r.Inicio_Recordado;
    r.Baliza(0)->Posicion_Baliza = Punto_Ruta(200, 200);
    r.Baliza(3)->Posicion_Baliza = Punto_Ruta(200.05, 200);
    r.Marca_Modificado();
    EXPECT_TRUE(cerca(r.Baliza(0)->Posicion_Baliza, Punto_Ruta(200, 200)));
    EXPECT_TRUE(cerca(r.Baliza(3)->Posicion_Baliza, Punto_Ruta(200.05, 200)));
    EXPECT_TRUE(cerca(r.Inicio_Recordado, inicio));
  }
  // One point fewer and one more than the four that closing needs. Setting the mode still
  // remembers the start.
  for (int n : {3, 5}) {  // never closed
    TRuta r;
    for (int i = 0; i < n; ++i) r.Anyade_Punto(Punto_Ruta(i * 1000.0, i % 2 * 1000.0), "");
    r.Pon_Val_Campo(1207, TValCampo(1, "", 1207), nullptr);
    r.Baliza(n - 1)->Posicion_Baliza = Punto_Ruta(50, 50);
    r.Marca_Modificado();
    EXPECT_TRUE(cerca(r.Baliza(0)->Posicion_Baliza, Punto_Ruta(0, 0))) << n;
    EXPECT_TRUE(cerca(r.Baliza(n - 1)->Posicion_Baliza, Punto_Ruta(50, 50))) << n;
    EXPECT_TRUE(cerca(r.Inicio_Recordado, Punto_Ruta(0, 0))) << n;
  }
  {  // Without FAI mode a four-point route stays open.
    TRuta r;
    Llena_Ruta(r, {{0, 0}, {5000, 0}, {2500, 4000}, {100, 0}});
    r.Marca_Modificado();
    EXPECT_TRUE(cerca(r.Baliza(3)->Posicion_Baliza, Punto_Ruta(100, 0)));
  }
}

}  // namespace
