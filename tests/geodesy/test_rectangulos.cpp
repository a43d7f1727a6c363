// Coordinate rectangles, float rectangles, generic-coordinate conversions
// across kinds and the angle helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "geodesy/Angulos.h"
#include "geodesy/Enlace_Proyecciones.h"
#include "geodesy/TCoordenada.h"
#include "geodesy/TPuntoGrados.h"
#include "geodesy/TRectCoord.h"
#include "geodesy/TransversaMercator.h"
#include "graphics/values/TRectIG.h"
#include "tabla_datums.h"

namespace {

class Rectangulos : public ConTablaDatums {};

TEST_F(Rectangulos, UnPuntoYMargenes) {
  TRectCoord r;
  EXPECT_FALSE(r.valido);
  const TPuntoCoord p(3.2, 45.1, 300);
  // The first point sets both corners, which gives a valid rectangle of zero size.
  r.Anyade_Punto(p);
  EXPECT_TRUE(r.valido);
  EXPECT_EQ(r.esquina1.x, 3.2);
  EXPECT_EQ(r.esquina2.y, 45.1);
  EXPECT_TRUE(r.Es_Pequenyo());
  // A margin of 0.05 leaves the corners exactly on the points and the rectangle geographic, while
  // the margin of 10 used further down yields UTM corners.
  r.Anyade_Punto(TPuntoCoord(3.3, 45.0, 100), 0.05);
  EXPECT_EQ(r.esquina1.tipo, TCoordenada::kGeografica);
  EXPECT_EQ(r.esquina1.y, 45.0);
  EXPECT_EQ(r.esquina2.x, 3.3);
  EXPECT_FLOAT_EQ(r.esquina1.altitud, 100);  // the lowest altitude seen
  EXPECT_FLOAT_EQ(r.esquina2.altitud, 300);  // the highest
  EXPECT_FLOAT_EQ(r.Retorna_Alto_Altitud(), 200);
  // Points that are not valid are ignored.
  r.Anyade_Punto(TPuntoCoord(0, 0));
  EXPECT_EQ(r.esquina1.x, 3.2);

  TRectCoord m;
  // The margin is in metres and is applied on each side, so a single point with 10 gives a box 20
  // by 20.
  m.Anyade_Punto(p, 10);
  ASSERT_EQ(m.esquina1.tipo, TCoordenada::kUTM);
  ASSERT_EQ(m.esquina2.tipo, TCoordenada::kUTM);
  EXPECT_NEAR(m.esquina2.x - m.esquina1.x, 20, 1e-6);
  EXPECT_NEAR(m.esquina2.y - m.esquina1.y, 20, 1e-6);
  // The point is geographic and the corners are UTM, so the test has to bring them to a common
  // kind first.
  EXPECT_TRUE(m.Contiene(p));
  EXPECT_NEAR(m.Retorna_Ancho_Metros(), 20, 1e-6);
  EXPECT_NEAR(m.Retorna_Alto_Metros(), 20, 1e-6);
  TPuntoCoord c;
  ASSERT_TRUE(m.Retorna_Centro(c));
  EXPECT_NEAR(c.x, 3.2, 1e-8);
  EXPECT_NEAR(c.y, 45.1, 1e-8);
}

TEST_F(Rectangulos, AnchosEInflado) {
  const double a = Lista_Datums.Retorna_Datum(0).a;
  // Width is measured along the parallel nearest the equator, where the rectangle is widest. Using
  // the middle latitude of 0.25 degrees would be about a metre short, far beyond the tolerance.
  TRectCoord ecuador(TPuntoCoord(0, 0), TPuntoCoord(1, 0.5));
  EXPECT_NEAR(ecuador.Retorna_Ancho_Metros(), a * M_PI / 180, 1e-6);
  TRectCoord cruza(TPuntoCoord(0, -10), TPuntoCoord(1, 10));
  EXPECT_NEAR(cruza.Retorna_Ancho_Metros(), a * M_PI / 180, 1e-6);
  // The nearest parallel is 60 degrees, whose cosine is one half, hence the division by 2.
  TRectCoord norte(TPuntoCoord(0, 60), TPuntoCoord(1, 70));
  EXPECT_NEAR(norte.Retorna_Ancho_Metros(), a * M_PI / 180 / 2, 1e-6);
  EXPECT_FALSE(TRectCoord().Es_Pequenyo());
  EXPECT_EQ(TRectCoord().Retorna_Tamanyo_Metros(), 0);

  TRectCoord r(TPuntoCoord(2, 41), TPuntoCoord(3, 42));
  r.Infla_Metros(6300);
  // This is a thousandth of a radian in degrees: 6300 m over a radius of 6300000 m. The same angle
  // is added to longitude and latitude, with no correction for the cosine of the latitude.
  const double d = 0.05729577951308232;
  EXPECT_NEAR(r.esquina1.x, 2 - d, 1e-12);
  EXPECT_NEAR(r.esquina2.x, 3 + d, 1e-12);
  EXPECT_NEAR(r.esquina1.y, 41 - d, 1e-12);
  EXPECT_NEAR(r.esquina2.y, 42 + d, 1e-12);
  // The inflated top would be about 90.056 degrees, so it is held at the pole.
  TRectCoord polo(TPuntoCoord(2, 89.99), TPuntoCoord(3, 89.999));
  polo.Infla_Metros(6300);
  EXPECT_EQ(polo.esquina2.y, 90);
}

TEST_F(Rectangulos, ContencionInterseccionYOrden) {
  const TRectCoord r(TPuntoCoord(2, 41), TPuntoCoord(3, 42));
  // Points on the border, corners included, count as inside.
  struct Caso {
    double x, y;
    bool dentro;
  } casos[] = {{2.5, 41.5, true}, {2, 41, true}, {3, 42, true}, {3.0001, 41.5, false}, {2.5, 40.99, false}};
  for (const Caso& c : casos) EXPECT_EQ(r.Contiene(TPuntoCoord(c.x, c.y)), c.dentro) << c.x << " " << c.y;
  EXPECT_TRUE(r.Intersecta(TRectCoord(TPuntoCoord(3, 42), TPuntoCoord(4, 43))));  // touching
  EXPECT_FALSE(r.Intersecta(TRectCoord(TPuntoCoord(3.01, 41), TPuntoCoord(4, 43))));

  TRectCoord u;  // the same rectangle in UTM, one zone
  u.Anyade_Punto(TPuntoCoord(2, 41), 0.2);
  u.Anyade_Punto(TPuntoCoord(2.9, 41.9), 0.2);
  EXPECT_TRUE(u.Contiene(TPuntoCoord(2.5, 41.5)));
  EXPECT_FALSE(u.Contiene(TPuntoCoord(2.95, 41.5)));
  // UTM corners in one zone can be used as they are, while a geographic rectangle needs degrees.
  EXPECT_FALSE(u.Requiere_Grados());
  EXPECT_TRUE(r.Requiere_Grados());

  TRectCoord inv(TPuntoCoord(3, 42), TPuntoCoord(2, 41));
  inv.Normaliza();
  EXPECT_EQ(inv.esquina1.x, 2);
  EXPECT_EQ(inv.esquina1.y, 41);
  EXPECT_EQ(inv.esquina2.x, 3);

  TRectCoord z;
  // Longitude -10 falls in zone 29 and 10 in zone 32. Eastings from different zones cannot be
  // averaged, yet the centre must still come out at longitude 0.
  z.Anyade_Punto(TPuntoCoord(-10, 41), 1);
  z.Anyade_Punto(TPuntoCoord(10, 41), 1);
  EXPECT_EQ(z.esquina1.zona.numero, 29);
  EXPECT_EQ(z.esquina2.zona.numero, 32);
  EXPECT_TRUE(z.Requiere_Grados());  // zones 3 apart
  TPuntoCoord c;
  ASSERT_TRUE(z.Retorna_Centro(c));
  EXPECT_NEAR(c.x, 0, 1e-6);
}

TEST_F(Rectangulos, EsquinasEnOtroDatumYLimites) {
  // The corners go in and come out on a different datum from the configured one. They are shifted
  // when stored and shifted back by Retorna_Esquinas, hence a tolerance instead of equality.
  Pon_Indice_Datum_Configurado(1);
  TRectCoord r;
  r.Asigna_Esquinas(2, 41, 3, 42);
  EXPECT_GT(std::fabs(r.esquina1.x - 2), 1e-4);  // kept on the configured datum
  double x1, y1, x2, y2;
  r.Retorna_Esquinas(x1, y1, x2, y2);
  EXPECT_NEAR(x1, 2, 1e-7);
  EXPECT_NEAR(y2, 42, 1e-7);
  TRectReal real;
  // Despite its name, this call fills the argument from the rectangle.
  r.Asigna_Rect(real);
  EXPECT_NEAR(real.x_max, 3, 1e-7);
  EXPECT_NEAR(real.y_min, 41, 1e-7);
  // An invalid rectangle overwrites the four outputs with zeros instead of leaving the earlier
  // values.
  TRectCoord().Retorna_Esquinas(x1, y1, x2, y2);
  EXPECT_EQ(x1 + y1 + x2 + y2, 0);

  TRectCoord g(TPuntoCoord(-20, 30), TPuntoCoord(60, 80));
  // The limits cut but do not widen: -20 already lies inside -38 to 53 and stays, while 60 drops
  // to 53. The latitudes behave alike, with 30 raised to 35 and 80 kept.
  ASSERT_TRUE(g.Limita_Longitudes(-38, 53));
  ASSERT_TRUE(g.Limita_Latitudes(35, 90));
  double lon_min, lon_max, lat_max, lat_min;
  g.Retorna_Rect_Grados(lon_min, lon_max, lat_max, lat_min);
  EXPECT_EQ(lon_min, -20);
  EXPECT_EQ(lon_max, 53);
  EXPECT_EQ(lat_max, 80);
  EXPECT_EQ(lat_min, 35);
  TPuntoCoord e[4];
  g.Esquinas(e);
  // Index 1 is the lower right corner and index 3 the upper left.
  EXPECT_EQ(e[1].x, 53);
  EXPECT_EQ(e[1].y, 35);
  EXPECT_EQ(e[3].x, -20);
  EXPECT_EQ(e[3].y, 80);
}

TEST(RectFloat, VacioContenidoEInterseccion) {
  TRectFloat r;
  EXPECT_FALSE(r.Tiene_Algo());
  // Changing y_min alone switches the rectangle between empty and filled. The boundary lies
  // between -201 and -199, well outside real latitudes.
  r.y_min = -199;
  EXPECT_TRUE(r.Tiene_Algo());
  r.y_min = -201;
  EXPECT_FALSE(r.Tiene_Algo());
  r.Vacia();
  r.Anyade_Punto(vector2D(2, 41));
  r.Anyade_Punto(vector2D(3, 42));
  EXPECT_EQ(r.x_min, 2);
  EXPECT_EQ(r.y_max, 42);
  // The second argument widens the rectangle. With 0 the comparison is strict, unlike Intersecta
  // below, where a shared corner is enough.
  EXPECT_FALSE(r.Contiene(vector2D(2, 41.5), 0));  // borders are outside
  EXPECT_TRUE(r.Contiene(vector2D(2, 41.5), 0.01));
  EXPECT_TRUE(r.Contiene(vector2D(2.5, 41.5), 0));
  TRectFloat t;
  t.Anyade_Punto(vector2D(3, 42));
  t.Anyade_Punto(vector2D(4, 43));
  EXPECT_TRUE(r.Intersecta(t));  // touching
  t.x_min = 3.01f;
  EXPECT_FALSE(r.Intersecta(t));
  TPuntoCoord c;
  ASSERT_TRUE(r.Centro(c));
  EXPECT_EQ(c.x, 2.5);
  EXPECT_FALSE(TRectFloat().Centro(c));
  TRectFloat u;
  u.Anyade_Rect(r);
  EXPECT_EQ(u.x_max, 3);

  TRectCoord rc;
  // An empty float rectangle must give an invalid result, not corners made from its empty-state
  // values.
  rc.Desde_RectFloat(TRectFloat());
  EXPECT_FALSE(rc.valido);
  rc.Desde_RectFloat(r);
  EXPECT_TRUE(rc.valido);
  EXPECT_EQ(rc.esquina2.x, 3);
}

// A projection of type id 50 that only scales degrees, to reach projected
// kinds through the link without the projection list.
class EnlacePrueba : public TEnlaceProyecciones {
 public:
  bool Existe_Tipo(int tipo) override { return tipo == 50; }
  // Degrees are multiplied by 1000, so 3.5 becomes 3500, and z passes through. Another type
  // returns false and leaves the output alone.
  bool Grados_a_Plano(int tipo, const vector3D& geo, vector3D& plano, int) override {
    if (tipo != 50) return false;
    plano = vector3D(geo.x * 1000, geo.y * 1000, geo.z);
    return true;
  }
  bool Plano_a_Grados(int tipo, const vector3D& plano, vector3D& geo, int) override {
    if (tipo != 50) return false;
    geo = vector3D(plano.x / 1000, plano.y / 1000, plano.z);
    return true;
  }
};

class Coordenadas : public ConTablaDatums {
 protected:
  // The registered link is an object local to the test body, already destroyed when this runs, so
  // the global pointer has to be cleared before another test can use it.
  void TearDown() override {
    Pon_Enlace_Proyecciones(nullptr);
    ConTablaDatums::TearDown();
  }
};

TEST_F(Coordenadas, CambiosDeTipo) {
  TCoordenada c(TPuntoCoord(3.5, 45, 12));
  ASSERT_TRUE(c.Cambia_Tipo(TCoordenada::kUTM, true, -1));
  EXPECT_EQ(c.tipo, TCoordenada::kUTM);
  EXPECT_EQ(c.zona.numero, 31);
  EXPECT_FLOAT_EQ(c.altitud, 12);
  ASSERT_TRUE(c.Cambia_Tipo(TCoordenada::kGeografica, true, -1));
  EXPECT_NEAR(c.x, 3.5, 1e-8);
  // No projection with that id: the kind is set, the position is 0, 0.
  ASSERT_TRUE(c.Cambia_Tipo(50, true, -1));
  EXPECT_EQ(c.tipo, 50);
  EXPECT_EQ(c.x, 0);
  TPuntoGrados g;
  // Without a link the conversion reports failure. A_Coord has no status to return, so its failure
  // shows as a point without a position.
  EXPECT_FALSE(c.A_Grados(g, -1));
  EXPECT_FALSE(c.A_Coord(-1).Tiene_Posicion());

  EnlacePrueba enlace;
  Pon_Enlace_Proyecciones(&enlace);
  TCoordenada p(TPuntoCoord(3.5, 45, 12));
  ASSERT_TRUE(p.Cambia_Tipo(50, true, -1));
  EXPECT_EQ(p.x, 3500);
  ASSERT_TRUE(p.A_Grados(g, -1));
  EXPECT_EQ(g.y, 45);
  EXPECT_EQ(g.altitud, 12);
  TPuntoUTM u;
  // A projected coordinate reaches UTM through its degrees: 3500 turns back into 3.5, which lies
  // in zone 31.
  ASSERT_TRUE(p.A_UTM(u, -1));
  EXPECT_EQ(u.zona.numero, 31);
  // A datum change keeps the kind.
  p.Cambia_Datum(0, 1);
  EXPECT_EQ(p.tipo, 50);
  EXPECT_NE(p.x, 3500);
}

TEST_F(Coordenadas, ComparacionesEntreTipos) {
  TCoordenada utm(TPuntoCoord(3.5, 45));
  utm.Cambia_Tipo(TCoordenada::kUTM, true, -1);
  const TCoordenada geo(TPuntoCoord(3.4, 45.1));
  // The geographic one is converted to UTM before comparing.
  const TCoordenada menor = TCoordenada::Menor_X(utm, geo);
  EXPECT_EQ(menor.tipo, TCoordenada::kUTM);
  EXPECT_LT(menor.x, utm.x);
  // The result is 1 when the first argument is greater and -1 when it is smaller: 3.5 is east of
  // 3.4, but 45 is south of 45.1.
  EXPECT_EQ(TCoordenada::Compara_X(utm, geo), 1);
  EXPECT_EQ(TCoordenada::Compara_Y(utm, geo), -1);
  EXPECT_GT(TCoordenada::Mayor_Y(utm, geo), utm.y);
  // Any zone-30 coordinate orders before any zone-31 one.
  TCoordenada oeste(TPuntoCoord(-0.1, 45));
  oeste.Cambia_Tipo(TCoordenada::kUTM, true, -1);
  // Longitude -0.1 is 2.9 degrees east of its zone's meridian and 3.5 only half a degree east of
  // its own, so the western point has the larger easting and must still sort first.
  EXPECT_GT(oeste.x, utm.x);
  EXPECT_EQ(TCoordenada::Compara_X(oeste, utm), -1);
  TCoordenada z = utm;
  // The place stays the same and is expressed again in the new zone; x and y are not merely
  // relabelled.
  z.Asigna_Zona(TZonaUTM(32, 'T'), true);
  EXPECT_EQ(z.zona.numero, 32);
  // 5.5 degrees from the new zone's meridian the series gives centimetres.
  EXPECT_NEAR(z.A_Coord(-1).x, 3.5, 1e-6);
}

TEST(Angulos, Diferencias) {
  // The difference is first minus second, wrapped to the short way round: three quarters of a turn
  // forward is a quarter back.
  EXPECT_NEAR(Diferencia_Angulos(3 * M_PI / 2, 0), -M_PI / 2, 1e-12);
  EXPECT_NEAR(Diferencia_Angulos(0.1, 2 * M_PI), 0.1, 1e-12);
  // Whole degrees wrap the same way: 10 - 350 = -340 becomes 20. A half turn stays positive, as
  // 900 is two turns plus 180 and gives 180.
  struct Caso {
    int a, b, d;
  } casos[] = {{10, 350, 20}, {350, 10, -20}, {180, -180, 0}, {181, 0, -179}, {-181, 0, 179}, {900, 0, 180}, {0, 0, 0}};
  for (const Caso& c : casos) EXPECT_EQ(Diferencia_Grados(c.a, c.b), c.d) << c.a << " " << c.b;
  // A full turn is returned unchanged, not folded to 0, so the upper end belongs to the range.
  EXPECT_EQ(Normaliza_Angulo_Positivo(2 * M_PI), 2 * M_PI);
  EXPECT_NEAR(Normaliza_Angulo_Positivo(-0.1), 2 * M_PI - 0.1, 1e-12);
  EXPECT_NEAR(Normaliza_Angulo_Positivo(1e9), std::fmod(1e9, 2 * M_PI), 1e-6);
  // Infinity has to come straight back, since taking off whole turns one by one would not end.
  EXPECT_TRUE(std::isinf(Normaliza_Angulo_Positivo(INFINITY)));
  EXPECT_EQ(Complemento_Angulo(0.5), M_PI / 2 - 0.5);
}

TEST(RectIG, Operaciones) {
  TRectIG salida(-1, -1, -1, -1);
  // A shared corner counts as an intersection, and the result is a rectangle of zero size at 10,
  // 10.
  EXPECT_TRUE(TRectIG(0, 0, 10, 10).Interseccion(TRectIG(10, 10, 20, 20), salida));
  EXPECT_EQ(salida, TRectIG(10, 10, 10, 10));
  TRectIG s2(-1, -1, -1, -1);
  EXPECT_FALSE(TRectIG(0, 0, 10, 10).Interseccion(TRectIG(11, 0, 20, 20), s2));
  EXPECT_EQ(s2.top, -1);  // the y fields are not written once x fails
  TRectIG r(0, 0, 100, 10);
  // The short side grows around the centre to match the target's shape. Height 10 becomes 100
  // about y = 5, giving -45 to 55.
  r.Ajusta_Aspecto(TRectIG(0, 0, 100, 100));
  EXPECT_EQ(r, TRectIG(0, -45, 100, 55));
  TRectIG alto(0, 0, 10, 100);
  alto.Ajusta_Aspecto(TRectIG(0, 0, 100, 100));
  EXPECT_EQ(alto, TRectIG(-45, 0, 55, 100));
  // A zero width yields a large finite ratio.
  EXPECT_EQ(TRectIG(5, 0, 5, 7).Aspecto(), 10000.0);
  // Halving rounds towards zero, so -3 / 2 gives -1.
  EXPECT_EQ(TRectIG(-3, -3, 0, 0).Centro(), TPuntoIG(-1, -1));
  // The side is the shorter dimension, 4, centred on x = 5.
  EXPECT_EQ(TRectIG(0, 0, 10, 4).Cuadrado_Inscrito(), TRectIG(3, 0, 7, 4));
  EXPECT_TRUE(TRectIG(0, 0, 10, 10).Toca(TRectIG(10, 10, 20, 20)));
  EXPECT_FALSE(TRectIG(0, 0, 10, 10).Toca(TRectIG(11, 0, 20, 20)));
  EXPECT_EQ(TRectIG(TPuntoIG(5, 9), TPuntoIG(1, 2)), TRectIG(1, 2, 5, 9));
  TRectIG v(0, 10, 5, 30);
  // Each y becomes 100 - y and the two swap places, so top remains the smaller: 30 gives 70 and 10
  // gives 90.
  v.Invierte_Vertical(100);
  EXPECT_EQ(v, TRectIG(0, 70, 5, 90));
  TRectIG n(10, 10, 0, 0);
  n.Normaliza();
  EXPECT_TRUE(n.Contiene(TPuntoIG(10, 0)));
  // The test reads the opposite way to its name: it is true when the object lies within the
  // argument. That is why the wider 0 to 3 rectangle gives false against 0 to 2.
  EXPECT_TRUE(TRectIG(1, 1, 2, 2).Contiene_Rect(TRectIG(0, 0, 2, 2)));
  EXPECT_FALSE(TRectIG(0, 0, 3, 2).Contiene_Rect(TRectIG(0, 0, 2, 2)));
  // Bounds of reals round to the nearer integer, ties down.
  TRectReal real;
  real.x_min = 2.5;
  real.x_max = -2.5;
  real.y_max = 7.6;
  real.y_min = 1.4;
  // Here top comes from y_max and bottom from y_min, with 2.5 going to 2 and -2.5 to -3.
  EXPECT_EQ(TRectIG(real), TRectIG(2, 8, -3, 1));
  // This conversion takes top from y_min and sends ties up, so 2.5 gives 3 and -2.5 gives -2.
  EXPECT_EQ(TRectIG::Desde_Real_Truncado(real), TRectIG(3, 1, -2, 8));
}

TEST(PuntoIG, Operaciones) {
  // Reals are cut towards zero, in scaling too: 4.5 becomes 4 and -7.5 becomes -7.
  EXPECT_EQ(TPuntoIG(vector2D(-1.7, 2.9)), TPuntoIG(-1, 2));
  TPuntoIG p(3, -5);
  p *= 1.5;
  EXPECT_EQ(p, TPuntoIG(4, -7));
  EXPECT_EQ(TPuntoIG(3, 4).Modulo(), 5);
  EXPECT_TRUE(TPuntoIG(32000, -32000).Cabe_En_GDI());
  EXPECT_FALSE(TPuntoIG(32001, 0).Cabe_En_GDI());
  EXPECT_EQ(Distancia2(TPuntoIG(0, 0), TPuntoIG(3, 4)), 25);
  EXPECT_EQ(Distancia2_Floats(0, 0, 3, 4), 25);
}

TEST(RectReal, Operaciones) {
  TRectReal r(vector2D(5, 1), vector2D(1, 4));
  EXPECT_EQ(r.x_min, 1);
  EXPECT_EQ(r.y_max, 4);
  r.Anyade_Punto(7, 0);
  EXPECT_EQ(r.x_max, 7);
  EXPECT_EQ(r.y_min, 0);
  EXPECT_TRUE(r.Contiene(vector2D(7, 4)));
  EXPECT_FALSE(r.Contiene_Estricto(7, 2));
  TRectReal s(vector2D(8, 0), vector2D(9, 1)), o;
  // These values must survive the failed call: x does not overlap, so the y fields are not
  // written, as with the integer rectangle.
  o.y_min = o.y_max = -5;
  EXPECT_FALSE(r.Interseccion(s, o));
  EXPECT_EQ(o.y_min, -5);
  EXPECT_FALSE(r.Toca(s));
  EXPECT_TRUE(r.Interseccion(TRectReal(vector2D(7, 4), vector2D(9, 9)), o));
  EXPECT_EQ(o.x_min, 7);
  // The flag selects which y is meant: true gives y_min and false y_max.
  EXPECT_EQ(r.Esquina_Izquierda(true).y, 0);
  EXPECT_EQ(r.Esquina_Izquierda(false).y, 4);
  // With 1 as argument, y grows downwards, so the upper corner takes y_min and the lower one
  // y_max.
  EXPECT_EQ(r.Esquina_Superior_Derecha(1).y, 0);
  EXPECT_EQ(r.Esquina_Inferior_Izquierda(1).y, 4);
  TRectReal d;
  d.x_min = 3;
  d.x_max = 1;
  d.Ordena();
  EXPECT_EQ(d.x_min, 1);
  // The amounts are added on each side, x first and then y: 1 to 3 becomes 0 to 4, and y goes down
  // from 0 to -2.
  d.Infla(1, 2);
  EXPECT_EQ(d.x_max, 4);
  EXPECT_EQ(d.y_min, -2);
}

}  // namespace
