// The Transverse Mercator and UTM engine against independent references,
// the zone and band rules, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geodesy/TPuntoGrados.h"
#include "geodesy/TPuntoUTM.h"
#include "geodesy/TransversaMercator.h"
#include "tabla_datums.h"

namespace {

// Length of one degree along the equator of WGS 84: 6378137 * pi / 180. Separacion also uses it
// for latitude, which is close enough for errors of millimetres.
constexpr double kMetrosPorGrado = 111319.49;

// Ground distance in metres between two nearby geographic positions.
double Separacion(double lat1, double lon1, double lat2, double lon2) {
  // A flat approximation, valid only for neighbouring points. The longitude difference is not
  // wrapped, so two points on either side of the 180 meridian would seem almost a full turn apart.
  const double dy = (lat1 - lat2) * kMetrosPorGrado;
  const double dx = (lon1 - lon2) * kMetrosPorGrado * std::cos(lat1 * M_PI / 180);
  return std::hypot(dx, dy);
}

// The base fixture supplies the datum table that the conversions index by number: 0 is WGS 84, and
// 1 is the one on the International 1924 ellipsoid.
class UTM : public ConTablaDatums {};

TEST_F(UTM, IdaYVueltaComoLaReferenciaEnCadaBanda) {
  const auto filas = Lee_Tabla("utm_geoconvert.txt");
  // The row count is checked because an empty or cut table would leave the worst errors at zero
  // and let the test pass without testing anything.
  ASSERT_GT(filas.size(), 1000u);
  double peor_ida = 0, peor_vuelta = 0;
  for (const auto& f : filas) {
    const double lat = std::stod(f[0]), lon = std::stod(f[1]);
    const int zona = std::stoi(f[2]);
    const double este = std::stod(f[3]), norte = std::stod(f[4]);
    TPuntoUTM u;
    DString error;
    ASSERT_TRUE(Grados_a_UTM(TPuntoGrados(lon, lat), u, 0, 0, error)) << lat << " " << lon;
    EXPECT_EQ(u.zona.numero, zona) << lat << " " << lon;
    peor_ida = std::max(peor_ida, std::hypot(u.x - este, u.y - norte));
    TPuntoGrados g;
    // The way back starts from the reference easting and northing, not from u, so an error in the
    // forward step cannot cancel itself here. Only the zone comes from u, since its letter decides
    // whether the false northing applies.
    ASSERT_TRUE(TM_a_Grados(TPuntoUTM(este, norte, u.zona), g, 0, 0, error)) << error.Cadena();
    peor_vuelta = std::max(peor_vuelta, Separacion(lat, lon, g.y, g.x));
  }
  EXPECT_LT(peor_ida, 0.001);
  EXPECT_LT(peor_vuelta, 0.001);
  RecordProperty("peor_ida_m", std::to_string(peor_ida));
  RecordProperty("peor_vuelta_m", std::to_string(peor_vuelta));
}

TEST_F(UTM, TransversaMercatorComoLaExacta) {
  const auto filas = Lee_Tabla("tm_exact.txt");
  ASSERT_GT(filas.size(), 200u);
  double peor_directa = 0, peor_inversa = 0;
  for (const auto& f : filas) {
    TParamTM p;
    p.meridiano_central = std::stod(f[1]);
    p.escala = std::stod(f[2]);
    const int datum = f[0] == "wgs84" ? 0 : 1;  // International 1924 is datum 1 of the test table
    const double lat = std::stod(f[3]), lon = std::stod(f[4]);
    const vector2D plano_ref(std::stod(f[5]), std::stod(f[6]));
    vector2D plano(0, 0), geo(0, 0);
    ASSERT_TRUE(TM_Directa(vector2D(lon, lat), plano, datum, p));
    peor_directa = std::max(peor_directa, Distancia(plano, plano_ref));
    // The inverse has its own reference position in columns 7 and 8 and starts from the reference
    // plane point, so the two directions are judged separately.
    ASSERT_TRUE(TM_Inversa(plano_ref, geo, datum, p));
    peor_inversa = std::max(peor_inversa, Separacion(std::stod(f[7]), std::stod(f[8]), geo.y, geo.x));
  }
  EXPECT_LT(peor_directa, 0.001);
  EXPECT_LT(peor_inversa, 0.0015);
  RecordProperty("peor_directa_m", std::to_string(peor_directa));
  RecordProperty("peor_inversa_m", std::to_string(peor_inversa));
}

// Zones are 6 degrees wide and include their western edge: 0 falls in 31 and 6 in 32, while 180
// stays in 60 instead of giving 61. Bands work the other way and exclude their southern edge, so
// latitude 0 is M and 72 is W. Above 84 the letter is Z and below -80 it is A.
TEST_F(UTM, ZonaYLetraPorLongitudYLatitud) {
  struct Caso {
    double lon, lat;
    int zona;
    char letra;
  };
  const Caso casos[] = {
      {3, 45, 31, 'T'},     {-3, 45, 30, 'T'},     {0, 45, 31, 'T'},       {-6, 45, 29, 'T'},
      {6, 45, 32, 'T'},     {180, 10, 60, 'P'},    {-180, 10, 1, 'P'},     {179.99, 10, 60, 'P'},
      {-179.99, 10, 1, 'P'}, {10, 84, 32, 'X'},    {10, 84.0001, 32, 'Z'}, {10, 72.0001, 32, 'X'},
      {10, 72, 32, 'W'},    {10, 0, 32, 'M'},      {10, 0.0001, 32, 'N'},  {10, -80, 32, 'C'},
      {10, -80.0001, 32, 'A'}, {10, -72, 32, 'C'}, {10, -71.999, 32, 'D'},
  };
  for (const Caso& c : casos) {
    TPuntoUTM u;
    DString error;
    ASSERT_TRUE(Grados_a_UTM(TPuntoGrados(c.lon, c.lat), u, 0, 0, error));
    EXPECT_EQ(u.zona.numero, c.zona) << c.lon << " " << c.lat;
    EXPECT_EQ(u.zona.letra, c.letra) << c.lon << " " << c.lat;
  }
}

TEST_F(UTM, MeridianoCentralEcuadorYZonaForzada) {
  TPuntoUTM u;
  DString error;
  ASSERT_TRUE(Grados_a_UTM(TPuntoGrados(3, 41.5), u, 0, 0, error));
  // Compared exactly: on the central meridian the easting must be the false easting with no
  // rounding residue.
  EXPECT_EQ(u.x, 500000.0);
  ASSERT_TRUE(Grados_a_UTM(TPuntoGrados(3, 0.00001), u, 0, 0, error));
  EXPECT_EQ(u.zona.letra, 'N');
  // 0.00001 degrees of latitude are about 1.1 m. Just south of the equator the same distance is
  // subtracted from the false northing of 10 000 000.
  EXPECT_NEAR(u.y, 1.1, 0.1);
  ASSERT_TRUE(Grados_a_UTM(TPuntoGrados(3, -0.00001), u, 0, 0, error));
  EXPECT_EQ(u.zona.letra, 'M');
  EXPECT_NEAR(u.y, 10000000 - 1.1, 0.1);
  // A forced zone keeps its number and letter even far from the point.
  const TZonaUTM z(30, 'T');
  // Longitude 3 lies 6 degrees from the central meridian of zone 30, which is -3, so the easting
  // goes far beyond the usual width of a zone.
  ASSERT_TRUE(Grados_a_UTM(TPuntoGrados(3, 41.5), u, 0, 0, error, &z));
  EXPECT_EQ(u.zona.numero, 30);
  EXPECT_GT(u.x, 740000);
}

// The limit of 9886785 is itself accepted and corresponds to about 89 degrees; half a metre more
// is refused, and so is the negative side beyond it.
TEST_F(UTM, NorteFueraDeRangoRechazado) {
  TPuntoGrados g;
  DString error;
  EXPECT_FALSE(TM_a_Grados(TPuntoUTM(500000, 9886785.5, TZonaUTM(31, 'X')), g, 0, 0, error));
  EXPECT_STREQ(error.Cadena(), "utm.y superior a 9886785");
  error = "";
  EXPECT_FALSE(TM_a_Grados(TPuntoUTM(500000, -9886786, TZonaUTM(31, 'T')), g, 0, 0, error));
  EXPECT_TRUE(TM_a_Grados(TPuntoUTM(500000, 9886785, TZonaUTM(31, 'X')), g, 0, 0, error));
  EXPECT_NEAR(g.y, 89.0, 0.01);
  // The limit counts from the band's false northing: a point just south of
  // the equator, northing close to 10 000 000, converts back.
  ASSERT_TRUE(TM_a_Grados(TPuntoUTM(500000, 9944734.962857, TZonaUTM(31, 'M')), g, 0, 0, error));
  EXPECT_NEAR(g.y, -0.5, 1e-8);
  EXPECT_NEAR(g.x, 3.0, 1e-9);
}

TEST_F(UTM, IdaYVueltaEnOtroDatum) {
  // Geographic on WGS 84 to UTM on European 1950 and back.
  const TPuntoGrados p(2.17, 41.39, 120);
  TPuntoUTM u;
  DString error;
  // The two numbers are the datum of the input and the datum of the result, so the return call
  // below passes them in reverse. The altitude passes through both conversions as 120.
  ASSERT_TRUE(Grados_a_UTM(p, u, 0, 1, error));
  EXPECT_FLOAT_EQ(u.altitud, 120);
  TPuntoGrados g;
  ASSERT_TRUE(TM_a_Grados(u, g, 1, 0, error));
  // The shift there and the shift back cancel to a few millimetres (the
  // first-order method is not its own exact inverse).
  EXPECT_LT(Separacion(p.y, p.x, g.y, g.x), 0.01);
  EXPECT_DOUBLE_EQ(g.altitud, 120);
}

// Cambia_Zona compares zone numbers only, which is why a request for 31C leaves 31T as it is.
// Longitude 5.9 lies west of zone 32's central meridian at 9, hence an easting below 500000 after
// the move.
TEST_F(UTM, CambioDeZona) {
  TPuntoUTM u;
  DString error;
  ASSERT_TRUE(Grados_a_UTM(TPuntoGrados(5.9, 45), u, 0, 0, error));
  const TPuntoUTM original = u;
  // Same number, another letter: nothing changes, not even the letter.
  ASSERT_TRUE(u.Cambia_Zona(TZonaUTM(31, 'C'), error));
  EXPECT_TRUE(TPuntoUTM::Igual(u, original));
  EXPECT_EQ(u.zona.letra, 'T');
  // Into the next zone and back within a millimetre.
  ASSERT_TRUE(u.Cambia_Zona(TZonaUTM(32, 'T'), error));
  EXPECT_EQ(u.zona.numero, 32);
  EXPECT_LT(u.x, 500000);
  ASSERT_TRUE(u.Cambia_Zona(TZonaUTM(31, 'T'), error));
  EXPECT_LT(Distancia(u, original), 0.001);
  // A point whose northing is out of range cannot move.
  TPuntoUTM lejos(500000, 9900000, TZonaUTM(31, 'X'));
  EXPECT_FALSE(lejos.Cambia_Zona(TZonaUTM(32, 'X'), error));
}

// The point is only 0.001 degrees inside zone 32, about 79 m at this latitude, so a datum shift
// that went the wrong way could push it over the edge at 6 degrees.
TEST_F(UTM, CambioDeDatumSigueLaLongitud) {
  TPuntoUTM u;
  DString error;
  // The same ground point on European 1950, still in zone 32.
  ASSERT_TRUE(Grados_a_UTM(TPuntoGrados(6.001, 45), u, 0, 0, error));
  ASSERT_EQ(u.zona.numero, 32);
  ASSERT_TRUE(u.Cambia_Datum(0, 1, error));
  EXPECT_EQ(u.zona.numero, 32);
  TPuntoGrados g;
  ASSERT_TRUE(TM_a_Grados(u, g, 1, 0, error));
  EXPECT_LT(Separacion(45, 6.001, g.y, g.x), 0.01);
}

TEST(LetraPorNorte, LimitesDeLasBandas) {
  struct Caso {
    double y;
    bool norte;
    char esperada;
  } casos[] = {
      {884308, true, 'N'},  {884309, true, 'P'},   {7989151, true, 'W'}, {7989152, true, 'X'},
      {9328381, true, 'X'}, {9328382, true, 'Z'},  {0, true, '?'},       {-5, false, 'T'},
      {10000000, false, 'M'}, {10000000 - 884308, false, 'L'}, {10000000 - 8881849, false, '?'},
      {10000000 - 8881850, false, 'A'}, {10000000 - 7989151, false, 'C'}, {10000001, false, '?'},
  };
  for (const auto& c : casos) {
    // The question mark shows when no band was found: northing 0 in the north and 10000001 in the
    // south leave the letter as it was. Southern limits are measured back from 10 000 000, so
    // 9115692 is 884308 m from the equator and gives L.
    TZonaUTM z(31, '?');
    Letra_Por_Norte(z, c.y, c.norte);
    EXPECT_EQ(z.letra, c.esperada) << c.y << " " << c.norte;
  }
}

// Zone 31 runs from (31 - 1) * 6 - 180 = 0 to 6 degrees, and zone 30 has its centre at -3.
// Zones_Iguales ignores the letter, while the letter alone decides the hemisphere and with it the
// false northing of 10 000 000.
TEST(ZonaUTM, Ayudas) {
  const TZonaUTM sur(30, 'G'), norte(31, 'N'), nada;
  EXPECT_TRUE(Zona_Sur(sur));
  EXPECT_FALSE(Zona_Sur(norte));
  EXPECT_FALSE(Zona_Valida(nada));
  EXPECT_EQ(Letra_Hemisferio(sur), 'S');
  EXPECT_EQ(Letra_Hemisferio(norte), 'N');
  EXPECT_EQ(Letra_Este_Oeste(sur), 'W');
  EXPECT_EQ(Letra_Este_Oeste(norte), 'E');
  EXPECT_EQ(Meridiano_Oeste(norte), 0);
  EXPECT_EQ(Meridiano_Este(norte), 6);
  EXPECT_TRUE(Zonas_Iguales(TZonaUTM(31, 'C'), norte));
  TZonaUTM z;
  Pon_Hemisferio(z, 'n');
  EXPECT_EQ(z.letra, 'T');
  // A character that is not north gives the southern letter G; it is not refused.
  Pon_Hemisferio(z, 'x');
  EXPECT_EQ(z.letra, 'G');
  TParamTM p;
  Parametros_Zona_UTM(p, sur);
  EXPECT_EQ(p.meridiano_central, -3);
  EXPECT_EQ(p.falso_norte, 10000000);
  EXPECT_EQ(p.falso_este, 500000);
  EXPECT_EQ(p.escala, 0.9996);
}

}  // namespace
