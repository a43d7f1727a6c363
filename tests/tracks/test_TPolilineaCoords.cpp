// Polylines: nearest point against a brute-force search, distances along,
// parts of areas, names, visibility and the binary form.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "base/ficheros/TFicheroJVQdatos.h"
#include "base/utiles/TEnumUnidades.h"
#include "elements/TBaliza.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TProyeccionVirtual.h"
#include "graphics/values/vector2D.h"
#include "tracks/TInfoTramo.h"
#include "tracks/TPolilineaCoords.h"
#include "tracks/TVolGPS.h"
#include "tracks/entorno_tracks.h"

namespace {

class PolilineaTest : public EntornoTracks {};

// A random walk of short steps, so neighbouring points lie close together and many segments
// compete for a query. The caller's generator carries on from here, and its fixed seed keeps the
// run repeatable.
void Llena_Aleatoria(TPolilineaCoords& p, int n, std::mt19937& g) {
  std::uniform_real_distribution<double> paso(-0.0005, 0.0005);
  double x = 2.0, y = 41.0;
  for (int i = 0; i < n; ++i) {
    x += paso(g);
    y += paso(g);
    p.Anyade_Punto(TPuntoCoord(x, y, 0));
  }
}

// Both indices stay at -1 when nothing lies within the limit. When a segment wins, punto goes back
// to -1, so at most one of them is set.
struct Resultado {
  int punto = -1, segmento = -1;
  double d = 1e300;
};

// The same search by plain loops, over points or segments.
Resultado Fuerza_Bruta(const std::vector<vector2D>& pts, const vector2D& q, double limite, bool segmentos) {
  Resultado r;
  double mejor = limite;
  for (size_t i = 0; i < pts.size(); ++i) {
    const double d = std::hypot(pts[i].x - q.x, pts[i].y - q.y);
    // The comparison is strict: a point exactly at the limit is not found, and of two equally near
    // points the first is kept.
    if (d < mejor) {
      mejor = d;
      r.punto = static_cast<int>(i);
    }
  }
  // The best point distance carries over as the limit, so a segment must be strictly nearer. A
  // query whose nearest place is a vertex therefore stays with the point.
  if (segmentos)
    for (size_t i = 1; i < pts.size(); ++i) {
      const double d = Distancia_Punto_Segmento(q, pts[i - 1], pts[i]);
      // A clearly negative result is not a distance, and without the lower bound it would beat
      // every real one.
      if (d > -0.0001 && d < mejor) {
        mejor = d;
        // A segment goes by the index of its first point.
        r.segmento = static_cast<int>(i - 1);
        r.punto = -1;
      }
    }
  r.d = mejor;
  return r;
}

TEST_F(PolilineaTest, NearestPointMatchesBruteForce) {
  std::mt19937 g(7);
  TPolilineaCoords p;
  Llena_Aleatoria(p, 300, g);
  TProyeccion utm;
  ASSERT_TRUE(utm.Crea_Proyeccion(PROY_UTM));
  utm.Asigna_Zona_De_Coord(p.Puntos[0]);
  // Null makes the search work directly in degrees, the other in projected metres. Both must agree
  // with the plain loops.
  const TProyeccion* const proyecciones[] = {nullptr, &utm};
  for (const TProyeccion* proyeccion : proyecciones) {
    std::vector<vector2D> pts;
    for (int i = 0; i < p.Num_Puntos(); ++i) {
      vector2D v(p.Puntos[i].x, p.Puntos[i].y);
      if (proyeccion) {
        ASSERT_TRUE(proyeccion->Coord_a_XY(p.Puntos[i], v, -1));
      }
      pts.push_back(v);
    }
    std::uniform_real_distribution<double> dx(1.9, 2.1), dy(40.9, 41.1);
    for (int k = 0; k < 1000; ++k) {
      // Every hundredth query lies far away with a limit wide enough to reach.
      const bool lejos = k % 100 == 0;
      const TPuntoCoord q = lejos ? TPuntoCoord(dx(g) + 1.5, dy(g) - 1.2) : TPuntoCoord(dx(g), dy(g));
      // Segments are asked for on odd k. The far queries fall on multiples of 100, so they look
      // for points alone.
      const bool segmentos = k % 2 == 1;
      TInfoTramo c;
      c.Proyeccion = proyeccion;
      c.Limite = lejos ? 400000 : 3000;
      c.Peticion = INFO_TRAMO_PUNTO | (segmentos ? static_cast<uint32_t>(INFO_TRAMO_SEGMENTO) : 0u) | INFO_TRAMO_POSICION;
      const bool hallado = p.Punto_Mas_Cercano(q, c);
      vector2D qv(q.x, q.y);
      if (proyeccion) proyeccion->Coord_a_XY(q, qv, -1);
      const double metros = lejos ? 400000 : 3000;
      // Limits are given in metres, and without a projection they are turned into degrees: 3000 m
      // becomes about 0.0264.
      const double limite = proyeccion ? metros : metros * 8.814735309704973e-06;
      const Resultado r = Fuerza_Bruta(pts, qv, limite, segmentos);
      ASSERT_EQ(hallado, r.punto >= 0 || r.segmento >= 0) << k;
      if (!hallado) continue;
      EXPECT_EQ(c.Indices[4], r.segmento) << k;
      EXPECT_EQ(c.Indices[3], r.segmento >= 0 ? -1 : r.punto) << k;
      // Despite its name, the field is compared with the plain distance, not its square. The
      // tolerance is 1e-5 m when projected and 1e-9 degrees otherwise.
      EXPECT_NEAR(c.Limite_Cuadrado, r.d, 1e-9 * (proyeccion ? 1e4 : 1)) << k;
    }
  }
}

TEST_F(PolilineaTest, LimitsOfTheQuery) {
  TPolilineaCoords p;
  p.Anyade_Punto(TPuntoCoord(2.0, 41.0));
  p.Anyade_Punto(TPuntoCoord(2.001, 41.0));
  // Within 10 m (in degrees without a projection) for a limit of -1.
  TInfoTramo c;
  c.Peticion = INFO_TRAMO_PUNTO;
  EXPECT_TRUE(p.Punto_Mas_Cercano(TPuntoCoord(2.0, 41.0 + 5 * 8.8147e-06), c));
  EXPECT_NEAR(c.Limite_Grados, 10 * 8.814735309704973e-06, 1e-15);
  EXPECT_EQ(c.Indices[2], -1);  // point 0
  EXPECT_EQ(c.Indices[3], 0);
  // A new request, because the search writes its converted limit and its results into the one it
  // is given.
  TInfoTramo d;
  d.Peticion = INFO_TRAMO_PUNTO;
  EXPECT_FALSE(p.Punto_Mas_Cercano(TPuntoCoord(2.0, 41.0 + 20 * 8.8147e-06), d));
  // Segments only when no point was found, with the distance along.
  TInfoTramo e;
  e.Peticion = INFO_TRAMO_PUNTO | INFO_TRAMO_SEGMENTO_SI_NO | INFO_TRAMO_DISTANCIA;
  // Halfway along, each end is some 57 m away by the degree scale, beyond the 10 m default, while
  // the line is about 1 m away. So no point is found and the segments are searched.
  ASSERT_TRUE(p.Punto_Mas_Cercano(TPuntoCoord(2.0005, 41.00001), e));
  EXPECT_EQ(e.Indices[4], 0);
  EXPECT_NEAR(e.Posicion.x, 2.0005, 1e-9);
  EXPECT_NEAR(e.Distancia, p.Puntos[0].Distancia(p.Puntos[1], 1) / 2, 0.5);
  // The search clears this flag in the caller's request, so it must be set again before the
  // request is reused.
  EXPECT_EQ(e.Peticion & INFO_TRAMO_SEGMENTO_SI_NO, 0u);
}

TEST_F(PolilineaTest, PositionAtDistance) {
  TPolilineaCoords p;
  p.Anyade_Punto(TPuntoCoord(2.0, 41.0));
  p.Anyade_Punto(TPuntoCoord(2.0, 41.001));
  p.Anyade_Punto(TPuntoCoord(2.0, 41.0010000001));  // a segment under 0.1 m
  p.Anyade_Punto(TPuntoCoord(2.001, 41.0010000001));
  // Fills in the distances along the line after the last point is added and before they are
  // queried.
  p.Calcula_Distancias(nullptr);
  const double d1 = p.Distancia_Entre(0, 1);
  EXPECT_GT(d1, 100);
  TPuntoCoord pos;
  double rumbo = -1;
  ASSERT_TRUE(p.Punto_A_Distancia(0, pos, rumbo));
  EXPECT_EQ(pos.y, 41.0);
  EXPECT_NEAR(std::cos(rumbo), 1, 1e-9);  // north
  ASSERT_TRUE(p.Punto_A_Distancia(d1 / 2, pos, rumbo));
  EXPECT_NEAR(pos.y, 41.0005, 1e-7);
  ASSERT_TRUE(p.Punto_A_Distancia(d1, pos, rumbo));
  EXPECT_NEAR(pos.y, 41.001, 1e-9);
  const double d2 = p.Distancia_Entre(0, 2);
  // The segment from 1 to 2 is about 0.01 mm long. This distance lies just past it, so the search
  // has to step over a segment with almost no length to divide by.
  ASSERT_TRUE(p.Punto_A_Distancia(d2 + 1e-4, pos, rumbo));
  const double total = p.Distancia_Entre(0, 3);
  ASSERT_TRUE(p.Punto_A_Distancia(total, pos, rumbo));
  EXPECT_NEAR(pos.x, 2.001, 1e-9);
  // Courses are in radians clockwise from north, so east is pi / 2.
  EXPECT_NEAR(rumbo, M_PI / 2, 0.01);
  EXPECT_FALSE(p.Punto_A_Distancia(total + 1, pos, rumbo));
  EXPECT_FALSE(p.Punto_A_Distancia(-1, pos, rumbo));
  // An index past the last point gives 0.
  EXPECT_EQ(p.Distancia_Entre(0, 9), 0);
}

TEST_F(PolilineaTest, PartsNameAndVisibility) {
  TPolilineaCoords a;
  a.Tipo_Polilinea = 3;
  a.Partes = new TPartesPolilinea();
  // A part ends when a point repeats the first point of its ring. The fifth point closes the
  // square, and the three left over form a second part although they are not closed, giving counts
  // of 5 and 3.
  const double anillo[][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {0.2, 0.2}, {0.4, 0.2}, {0.2, 0.4}};
  for (const auto& q : anillo) a.Anyade_Punto(TPuntoCoord(2 + q[0], 41 + q[1]));
  // The parts are worked out here, so this call has to come after the points are added.
  a.Marca_Modificado();
  ASSERT_EQ(a.Partes->Cuentas.Numero(), 2);
  EXPECT_EQ(a.Partes->Cuentas[0], 5);
  EXPECT_EQ(a.Partes->Cuentas[1], 3);

  TPolilineaCoords c;
  EXPECT_EQ(c.Tipo_Polilinea, 0);
  c.Ruta = "Name";
  c.Anyade_Punto(TPuntoCoord(2, 41, 1250));
  // The height in the name follows the user's unit, so it is fixed for the text to be predictable.
  TUnidades::Pon_Unidad_Usuario(MAGNITUD_ALTURA, UNIDAD_M);
  DString n;
  c.Nombre(n);
  EXPECT_STREQ(n.Cadena(), "Name  1250 m");
  c.Tipo_Polilinea = 1;  // not a contour: the style's value, -9999
  c.Crea_Estilo();
  c.Nombre(n);
  EXPECT_STREQ(n.Cadena(), "Name");

  c.Estilo->Limite_Visible = 50;
  // The limit is in metres per pixel and the scale in pixels per metre: 1/100 means 100 m per
  // pixel, over the limit of 50, while 1/40 means 40 and is shown.
  EXPECT_FALSE(c.Visible_A_Escala(1.0 / 100));
  EXPECT_TRUE(c.Visible_A_Escala(1.0 / 40));
  EXPECT_FALSE(c.Visible_A_Escala(0));
}

TEST_F(PolilineaTest, FromTheRoutePoints) {
  TVolGPS ruta;  // any track or route: its point owner's waypoints
  for (int i = 0; i < 3; ++i) {
    auto* b = new TBaliza();
    b->Posicion_Baliza = TPuntoCoord(2 + i * 0.01, 41, 10.0f * i);
    ruta.Anyade(b);
  }
  TPolilineaCoords p;
  // A stray point that must be gone afterwards: Desde_Ruta replaces the points rather than adding
  // to them, and an empty route leaves none.
  p.Anyade_Punto(TPuntoCoord(9, 9));
  p.Desde_Ruta(ruta);
  ASSERT_EQ(p.Num_Puntos(), 3);
  EXPECT_EQ(p.Puntos[2].x, 2.02);
  EXPECT_EQ(p.Puntos[2].altitud, 20.0f);
  EXPECT_NEAR(p.Longitud, 2 * TPuntoCoord(2, 41).Distancia(TPuntoCoord(2.01, 41), 1), 0.01);
  TVolGPS vacia;
  p.Desde_Ruta(vacia);
  EXPECT_EQ(p.Num_Puntos(), 0);
}

TEST_F(PolilineaTest, BinaryForm) {
  for (int version : {20, 21}) {
    TPolilineaCoords p;
    p.Tipo_Coordenadas = 2;
    p.Tipo_Polilinea = 6;
    for (int i = 0; i < 3; ++i) {
      p.Anyade_Punto(TPuntoCoord(2 + i * 0.01, 41, 100.0f + i));
      p.Puntos[i].reserva = 1.5f * i;
    }
    TFicheroJVQdatos w(FJVQ_ESCRITURA | FJVQ_BINARIO, 0);
    w.Pon_Version(version);
    p.Escribe_Binario(w);
    int32_t n = 0;
    char* datos = w.Quita_Buffer(n);
    // Eight bytes hold the type and the count, then each point takes 24, or 28 from version 21 on,
    // which adds reserva: 80 bytes against 92.
    EXPECT_EQ(n, 8 + 3 * (24 + (version >= 21 ? 4 : 0)));
    TFicheroJVQdatos r(FJVQ_LECTURA | FJVQ_BINARIO, datos, n);
    r.Pon_Version(version);
    TPolilineaCoords q;
    // Set by hand, as the header does not carry it.
    q.Tipo_Coordenadas = 2;
    ASSERT_TRUE(q.Lee_Binario(r));
    ASSERT_EQ(q.Num_Puntos(), 3);
    EXPECT_EQ(q.Tipo_Polilinea, 6);
    EXPECT_NEAR(q.Puntos[2].x, 2.02, 1e-12);
    EXPECT_EQ(q.Puntos[2].altitud, 102.0f);
    // Version 20 has no reserva in the file, so it reads as 0 instead of the 1.5 * 2 that was set.
    EXPECT_EQ(q.Puntos[2].reserva, version >= 21 ? 3.0f : 0.0f);
    // The length is not stored, so reading has to work it out again. 0.02 degrees of longitude at
    // this latitude is roughly 1.7 km.
    EXPECT_GT(q.Longitud, 1000);
    // Quita_Buffer hands the buffer over to the test. The reader just borrows it, so it is freed
    // here.
    delete[] datos;
  }
  // A count larger than the bytes left is refused before anything is reserved.
  for (int32_t cuenta : {2, -1, 0x7FFFFFFF}) {
    TFicheroJVQdatos w(FJVQ_ESCRITURA | FJVQ_BINARIO, 0);
    // A hand-made header followed by one point. A count of 2 is one point short, -1 is negative,
    // and 0x7FFFFFFF times the size of a point would not fit in 32 bits.
    w << static_cast<int32_t>(0) << cuenta;
    TPuntoCoord(2, 41).Guarda(w, true);
    int32_t n = 0;
    char* datos = w.Quita_Buffer(n);
    TFicheroJVQdatos r(FJVQ_LECTURA | FJVQ_BINARIO, datos, n);
    TPolilineaCoords q;
    EXPECT_FALSE(q.Lee_Binario(r)) << cuenta;
    EXPECT_EQ(q.Num_Puntos(), 0);
    delete[] datos;
  }
}

}  // namespace
