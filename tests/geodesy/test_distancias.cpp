// Distances and azimuths, and the moves of a point by metres.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geodesy/TPuntoCoord.h"
#include "geodesy/TPuntoGrados.h"
#include "geodesy/TPuntoUTM.h"
#include "geodesy/TransversaMercator.h"
#include "tabla_datums.h"

namespace {

constexpr double kMetrosPorGrado = 111194.92664455874;

class Distancias : public ConTablaDatums {};

TEST_F(Distancias, ElipsoidalYAzimutComoLaReferencia) {
  const auto filas = Lee_Tabla("geodesic_geodsolve.txt");
  ASSERT_GT(filas.size(), 250u);
  // Worst errors up to 100 km and up to 150 km. The short-line series
  // loses accuracy with the cube of the length: a few centimetres at
  // 100 km, about a decimetre at 150 km in high latitudes.
  double peor_distancia[2] = {0, 0}, peor_lateral[2] = {0, 0};
  for (const auto& f : filas) {
    const TPuntoGrados a(std::stod(f[1]), std::stod(f[0])), b(std::stod(f[3]), std::stod(f[2]));
    const double s = std::stod(f[5]);
    ASSERT_LE(s, 150001);
    const int k = s <= 100001 ? 0 : 1;
    peor_distancia[k] = std::max(peor_distancia[k], std::fabs(TPuntoGrados::Distancia(a, b, 3) - s));
    const double az = TPuntoGrados::Azimut(a, b);
    ASSERT_GT(az, 0) << f[0] << " " << f[1] << " " << f[4];
    ASSERT_LE(az, 2 * M_PI);
    double d = std::remainder(az * 180 / M_PI - std::stod(f[4]), 360.0);
    // The direction error, as the sideways miss at the far end.
    peor_lateral[k] = std::max(peor_lateral[k], std::fabs(d * M_PI / 180) * s);
  }
  EXPECT_LT(peor_distancia[0], 0.05);
  EXPECT_LT(peor_lateral[0], 0.05);
  EXPECT_LT(peor_distancia[1], 0.15);
  EXPECT_LT(peor_lateral[1], 0.15);
  RecordProperty("peor_distancia_100km_m", std::to_string(peor_distancia[0]));
  RecordProperty("peor_lateral_100km_m", std::to_string(peor_lateral[0]));
  RecordProperty("peor_distancia_150km_m", std::to_string(peor_distancia[1]));
  RecordProperty("peor_lateral_150km_m", std::to_string(peor_lateral[1]));
}

TEST_F(Distancias, MetodosSencillos) {
  const TPuntoGrados o(0, 0), p(1, 1);
  EXPECT_DOUBLE_EQ(TPuntoGrados::Distancia(o, p, 5), 1.7 * kMetrosPorGrado);
  EXPECT_DOUBLE_EQ(TPuntoGrados::Distancia(o, TPuntoGrados(1, 0), 4), kMetrosPorGrado);
  EXPECT_NEAR(TPuntoGrados::Distancia(TPuntoGrados(1, 60), TPuntoGrados(0, 60), 4), kMetrosPorGrado / 2, 1e-6);
  EXPECT_EQ(TPuntoGrados::Distancia(o, p, 1), TPuntoGrados::Distancia(o, p, 2));
  EXPECT_NEAR(TPuntoGrados::Distancia(o, TPuntoGrados(0, 1), 2), kMetrosPorGrado, 1e-6);
  for (int metodo : {6, -1, 99}) EXPECT_EQ(TPuntoGrados::Distancia(o, p, metodo), 0) << metodo;
  for (int metodo : {1, 2, 3, 4, 5}) EXPECT_EQ(TPuntoGrados::Distancia(p, p, metodo), 0) << metodo;
}

TEST_F(Distancias, PasosCortosEnLaEsfera) {
  // A track of fixes 0.1 m apart: every step counts.
  const double paso = 0.1 / kMetrosPorGrado;
  double total = 0;
  TPuntoGrados anterior(2.0, 41.0);
  for (int i = 1; i <= 1000; ++i) {
    const TPuntoGrados actual(2.0, 41.0 + i * paso);
    total += TPuntoGrados::Distancia(anterior, actual, 2);
    anterior = actual;
  }
  EXPECT_NEAR(total, 100.0, 1e-6);
  EXPECT_NEAR(TPuntoGrados::Distancia(TPuntoGrados(2, 41), TPuntoGrados(2 + 0.001 / kMetrosPorGrado, 41), 2),
              0.001 * std::cos(41 * M_PI / 180), 1e-9);
}

TEST_F(Distancias, Azimutes) {
  const TPuntoGrados a(2, 41);
  EXPECT_DOUBLE_EQ(TPuntoGrados::Azimut(a, TPuntoGrados(2, 41.5)), 2 * M_PI);
  EXPECT_DOUBLE_EQ(TPuntoGrados::Azimut(a, TPuntoGrados(2, 40.5)), M_PI);
  EXPECT_NEAR(TPuntoGrados::Azimut(a, TPuntoGrados(3, 41)) * 180 / M_PI, 89.67, 0.005);
  EXPECT_NEAR(TPuntoGrados::Azimut(a, TPuntoGrados(1, 41)) * 180 / M_PI, 270.33, 0.005);
  EXPECT_NEAR(TPuntoCoord(2, 41).Azimut(TPuntoCoord(2.01, 41.01)) * 180 / M_PI, 37.0, 0.2);
}

// A pair on both sides of the 180th meridian, about 150 km apart: the
// longitude difference is taken the short way round by every method.
TEST_F(Distancias, AmbosLadosDelAntimeridiano) {
  const TPuntoGrados a(179.47, 41.318), b(-179.414, 40.267);
  EXPECT_NEAR(TPuntoGrados::Azimut(a, b) * 180 / M_PI, 140.74, 0.1);
  // Back the other way: the reverse direction plus the meridians' convergence.
  EXPECT_NEAR(TPuntoGrados::Azimut(b, a) * 180 / M_PI, 321.47, 0.1);
  for (int metodo : {2, 3, 4}) {
    EXPECT_NEAR(TPuntoGrados::Distancia(a, b, metodo), 150000, 750) << metodo;
    EXPECT_NEAR(TPuntoGrados::Distancia(b, a, metodo), 150000, 750) << metodo;
  }
  // The rough method stays rough, not a world away.
  EXPECT_LT(TPuntoGrados::Distancia(a, b, 5), 300000);
}

TEST_F(Distancias, DistanciaUTMPorZonas) {
  const TPuntoCoord a(5.5, 45), vecino(6.5, 45.2), lejos(20.0, 45);
  // Neighbouring zones: measured in the first point's zone.
  TPuntoUTM ua, ub;
  a.A_UTM(ua, -1);
  vecino.A_UTM(ub, -1);
  ASSERT_EQ(ub.zona.numero, ua.zona.numero + 1);
  DString error;
  ASSERT_TRUE(ub.Cambia_Zona(ua.zona, error));
  EXPECT_NEAR(a.Distancia(vecino, 0), Distancia(ua, ub), 1e-9);
  // Three zones or more apart: on the sphere.
  EXPECT_NEAR(a.Distancia(lejos, 0), TPuntoGrados::Distancia(a.A_Grados(), lejos.A_Grados(), 2), 0.01);
  // A point that cannot be moved into the other zone.
  const TPuntoUTM bien(500000, 5000000, TZonaUTM(31, 'T')), mal(500000, 9950000, TZonaUTM(32, 'X'));
  EXPECT_EQ(TPuntoUTM::Distancia_UTM(bien, mal), -1);
  vector2D v(5, 5);
  EXPECT_FALSE(TPuntoUTM::Vector_UTM(bien, mal, v));
  EXPECT_EQ(v.x, 0);
  double angulo = 123;
  EXPECT_FALSE(TPuntoUTM::Angulo_UTM(bien, mal, angulo));
  EXPECT_EQ(angulo, 123);
  EXPECT_TRUE(TPuntoUTM::Angulo_UTM(bien, TPuntoUTM(500100, 5000100, TZonaUTM(31, 'T')), angulo));
  EXPECT_NEAR(angulo, 45, 1e-9);
}

TEST_F(Distancias, DesplazamientosEnMetros) {
  const TPuntoCoord p(3.2, 45.1, 100);
  TPuntoCoord q;
  p.Desplaza_Rumbo(q, M_PI / 2, 1000);  // due east in the zone's plane
  EXPECT_NEAR(p.Distancia(q, 0), 1000, 0.001);
  EXPECT_FLOAT_EQ(q.altitud, 100);
  vector2D v(0, 0);
  ASSERT_TRUE(p.Vector_Metros(q, v));
  // The point itself goes through the zone's plane and back (a fraction of a
  // millimetre of series error).
  EXPECT_NEAR(v.x, 1000, 0.001);
  EXPECT_NEAR(v.y, 0, 0.001);
  EXPECT_FALSE(p.Vector_Metros(TPuntoCoord(0, 0), v));

  TPuntoCoord r = p;
  ASSERT_TRUE(r.Desplaza_Vector(vector3D(0, 500, 5)));
  EXPECT_NEAR(p.Distancia(r, 0), 500, 0.001);
  EXPECT_GT(r.y, p.y);
  EXPECT_FLOAT_EQ(r.altitud, 105);

  // A UTM point out of range gives no position rather than a stale one.
  TPuntoCoord s(1, 1);
  s.Asigna_UTM(TPuntoUTM(500000, 9990000, TZonaUTM(31, 'X'), 7));
  EXPECT_FALSE(s.Tiene_Posicion());
}

}  // namespace
