// Behaviour of the projection classes beyond their formulas: grid letters,
// UTM zones, the Lambert family's edges, the smaller projections' limits,
// the parameter descriptors and the reaction to a change of the configured
// datum.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "entorno_proyecciones.h"
#include "geodesy/TCoordenada.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TProyeccionAlbers.h"
#include "geodesy/TProyeccionECEF.h"
#include "geodesy/TProyeccionLambert.h"
#include "geodesy/TProyeccionLatLon.h"
#include "geodesy/TProyeccionMercator.h"
#include "geodesy/TProyeccionPolyconic.h"
#include "geodesy/TProyeccionSuiza.h"
#include "geodesy/TProyeccionTransversalMercator.h"
#include "geodesy/TProyeccionUTM.h"
#include "geodesy/TPuntoCoord.h"
#include "geodesy/TPuntoGrados.h"
#include "geodesy/TRectCoord.h"

using namespace prueba_proy;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Each test starts with WGS 84 configured, the datum a projection falls back on when a call passes
// datum -1. SetUp loads the datum table first because DatumConfigurado is given its datum by name.
// datum_ is a pointer for the same reason: a plain member would be built before SetUp runs. A test
// that needs another datum builds its own DatumConfigurado for the length of a block.
class Familias : public ::testing::Test {
 protected:
  void SetUp() override {
    Asegura_Datums();
    datum_ = std::make_unique<DatumConfigurado>("WGS 84");
    carpeta_.Carga();
  }
  CarpetaPrograma carpeta_;
  std::unique_ptr<DatumConfigurado> datum_;
};

// Field 0 is the projection's name or the line's keyword, so the values start at field 1. With
// con_vacias the empty fields keep their places, which MAP lines rely on: in "Projection
// Setup,40,-96,,100,200,30,60" the empty scale is field 3 and the false easting stays field 4.
Vector<DString> Campos(const char* texto, bool con_vacias = false) {
  Vector<DString> campos(10, 10);
  DString(texto).Separa(",", campos, -1, con_vacias);
  return campos;
}

// The latitude band left of a whole-world rectangle.
void Banda(const TProyeccionVirtual& p, double& lon_min, double& lon_max, double& lat_min, double& lat_max) {
  // The projection narrows the rectangle it is handed, so starting from the whole world leaves
  // exactly its own limits.
  TRectCoord r(TPuntoCoord(-180, -90), TPuntoCoord(180, 90));
  p.Retorna_Area_Valida(r);
  // The rectangle gives the maximum latitude before the minimum, the reverse of this function's
  // own parameters. All four are double references, so the compiler would not notice a swap.
  r.Retorna_Rect_Grados(lon_min, lon_max, lat_max, lat_min);
}

}  // namespace

TEST_F(Familias, BritishAndIrishGridLetters) {
  struct Caso {
    bool britanica;
    double e, n;
    const char* zona;
    double x, y;
  };
  // Squares are 100 km wide and the offsets are what is left inside them. Easting 651409 and
  // northing 313177 are column 6, row 3, square TG, with 51409 and 13177 left over. The Irish grid
  // uses one letter: 315000, 234000 is column 3, row 2, square O. A point off the lettered squares
  // gets "--" and keeps its whole coordinates; the Irish grid already ends before column 4, while
  // the British one still has letters at column 11.
  const Caso casos[] = {
      {true, 651409, 313177, "TG", 51409, 13177},
      {true, 1600000, 100000, "--", 1600000, 100000},
      {true, 1100000, 100000, "UR", 0, 0},
      {true, 0, 0, "SV", 0, 0},
      {true, 499999, 1299999, "HP", 99999, 99999},
      {true, -1, 100, "--", -1, 100},
      {true, 100, 2000000, "--", 100, 2000000},
      {false, 315000, 234000, "O", 15000, 34000},
      {false, 450000, 234000, "--", 450000, 234000},
      {false, 0, 499999, "A", 0, 99999},
      {false, 15000, -5, "--", 15000, -5},
  };
  TProyeccion_TM_BNG bng;
  TProyeccion_TM_Irish irish;
  for (const Caso& c : casos) {
    // The cast gives both branches the same base type, so the conditional yields a reference to
    // bng or irish and copies neither.
    const TProyeccionVirtual& p = c.britanica ? static_cast<const TProyeccionVirtual&>(bng) : irish;
    TPuntoProyZona punto;
    // Cleared so that the 1 expected below can only come from the call.
    punto.norte = 0;
    ASSERT_TRUE(p.Plano_a_PuntoZona(vector3D(c.e, c.n, 7), punto));
    EXPECT_STREQ(punto.zona.Cadena(), c.zona) << c.e << " " << c.n;
    EXPECT_EQ(punto.x, c.x);
    EXPECT_EQ(punto.y, c.y);
    EXPECT_EQ(punto.norte, 1);
    // With "--" there is no square whose origin could be added back, so the way back is checked
    // for lettered points only.
    if (c.zona[0] == '-') continue;
    vector3D vuelta(0, 0, 0);
    ASSERT_TRUE(p.PuntoZona_a_Plano(punto, vuelta));
    EXPECT_EQ(vuelta.x, c.e) << c.zona;
    EXPECT_EQ(vuelta.y, c.n) << c.zona;
  }
  // A letter outside the table adds nothing.
  TPuntoProyZona raro;
  raro.x = 5;
  raro.y = 6;
  raro.zona = "I";
  vector3D plano(0, 0, 0);
  bng.PuntoZona_a_Plano(raro, plano);
  EXPECT_EQ(plano.x, 5);
  irish.PuntoZona_a_Plano(raro, plano);
  EXPECT_EQ(plano.y, 6);
}

TEST_F(Familias, UtmZonesTextsAndHemisphere) {
  TProyeccionUTM utm(31, true);
  // Zone 0 is accepted by the reader but changes nothing: the S after it is dropped too, and the
  // projection stays 31 north.
  EXPECT_TRUE(utm.Lee_Parametros(Campos("UTM,0,S")));
  EXPECT_EQ(utm.Numero_Zona(), 31);
  EXPECT_TRUE(utm.Es_Norte());

  TProyeccion p;
  DString error;
  // A lower-case s also means south. The text carries no band, so the zone comes out with the
  // letter G, while zone 75 is refused because UTM has only 60 zones.
  ASSERT_TRUE(p.Lee_Texto("0,UTM,30,s", error));
  TZonaUTM zona;
  p.Retorna_Zona(zona);
  EXPECT_EQ(zona.numero, 30);
  EXPECT_EQ(zona.letra, 'G');
  EXPECT_FALSE(p.Lee_Texto("0,UTM,75,N,", error));

  TProyeccionUTM sur(12, false);
  // A southern projection reports band D straight after construction and G once Inicializa has
  // run, so the letter tells the hemisphere and not a real latitude band.
  sur.Retorna_Zona(zona);
  EXPECT_EQ(zona.letra, 'D');
  sur.Inicializa();
  sur.Retorna_Zona(zona);
  EXPECT_EQ(zona.letra, 'G');
  EXPECT_TRUE(sur.Asigna_Zona(TZonaUTM(12, 'M')));
  // The result does not say whether the zone was taken. Bands C to M are southern and N to X
  // northern; this call returns false and still turns the projection northern.
  EXPECT_FALSE(sur.Asigna_Zona(TZonaUTM(12, 'N')));
  EXPECT_TRUE(sur.Es_Norte());

  double lon_min, lon_max, lat_min, lat_max;
  // The band reaches 90.5 degrees either side of the central meridian. Zone 31 has its meridian at
  // 31 * 6 - 183 = 3, which gives -87.5 and 93.5.
  Banda(utm, lon_min, lon_max, lat_min, lat_max);
  EXPECT_DOUBLE_EQ(lon_min, -87.5);
  EXPECT_DOUBLE_EQ(lon_max, 93.5);

  // A UTM coordinate of the projection's own zone passes unchanged; one of
  // a neighbouring zone is moved into it; zone 0 refuses.
  TCoordenada c;
  c.Asigna_UTM(TPuntoUTM(431000.25, 4581000.5, TZonaUTM(31, 'T'), 12));
  vector3D plano(0, 0, 0);
  ASSERT_TRUE(utm.Coordenada_a_Plano(c, plano, -1));
  EXPECT_EQ(plano.x, 431000.25);
  EXPECT_EQ(plano.y, 4581000.5);
  TProyeccionUTM utm30(30, true);
  ASSERT_TRUE(utm30.Coordenada_a_Plano(c, plano, -1));
  // The expected value goes the long way, from the zone 31 coordinate to degrees and from there
  // into zone 30. Moving a coordinate between zones must agree with that path.
  vector3D directo(0, 0, 0);
  TPuntoGrados g;
  ASSERT_TRUE(c.A_Grados(g, -1));
  ASSERT_TRUE(utm30.Grados_a_Plano(g.A_Vector3D(), directo, -1));
  EXPECT_NEAR(plano.x, directo.x, 1e-6);
  TProyeccionUTM sin_zona;
  EXPECT_FALSE(sin_zona.Coordenada_a_Plano(c, plano, -1));

  // The plane back to a coordinate is a UTM one with the band of its northing.
  TCoordenada vuelta;
  ASSERT_TRUE(utm.Plano_a_Coordenada(vector3D(431000, 4581000, 33), vuelta, -1));
  EXPECT_EQ(vuelta.tipo, TCoordenada::kUTM);
  EXPECT_EQ(vuelta.zona.numero, 31);
  // A northing of 4581000 lies a little over 41 degrees north, inside band T, which runs from 40
  // to 48.
  EXPECT_EQ(vuelta.zona.letra, 'T');
  EXPECT_EQ(vuelta.altitud, 33);

  // Zone points: the zone text, and a point of another zone moved into this one.
  TPuntoProyZona zp;
  ASSERT_TRUE(utm.Plano_a_PuntoZona(vector3D(431000, 4581000, 0), zp));
  EXPECT_STREQ(zp.zona.Cadena(), "31T");
  vector3D en31(0, 0, 0);
  ASSERT_TRUE(utm.PuntoZona_a_Plano(zp, en31));
  EXPECT_EQ(en31.x, 431000);
  TPuntoProyZona de30;
  ASSERT_TRUE(utm30.Plano_a_PuntoZona(directo, de30));
  ASSERT_TRUE(utm.PuntoZona_a_Plano(de30, en31));
  // (Through the series 5 degrees from zone 30's meridian and back.)
  EXPECT_NEAR(en31.x, 431000.25, 0.05);
  EXPECT_NEAR(en31.y, 4581000.5, 0.05);

  // The Automatic projection takes its zone from a point; reading ignores it.
  TProyeccionDefault automatica;
  // Here too false is no failure, since the zone is set: (-3.7 + 180) / 6 is 29.4, so the point
  // lies in the 30th zone. For the southern point (151.2 + 180) / 6 is 55.2, zone 56, and the call
  // returns true.
  EXPECT_FALSE(automatica.Asigna_Zona_De_Coord(TPuntoCoord(-3.7, 40.4)));
  EXPECT_EQ(automatica.Numero_Zona(), 30);
  EXPECT_TRUE(automatica.Asigna_Zona_De_Coord(TPuntoCoord(151.2, -33.9)));
  EXPECT_EQ(automatica.Numero_Zona(), 56);
  EXPECT_TRUE(automatica.Lee_Parametros(Campos("Automatic,12,N")));
  EXPECT_EQ(automatica.Numero_Zona(), 56);
  std::unique_ptr<TProyeccionVirtual> copia(automatica.Clona());
  EXPECT_EQ(copia->Tipo(), 19);
  copia->Retorna_Zona(zona);
  EXPECT_EQ(zona.numero, 56);

  TProyeccionUTM texto_zona;
  // The zone is picked out of free text: the number after the underscore, then the hemisphere
  // letter in either case.
  texto_zona.Lee_Texto_Zona("Zone_33 s");
  EXPECT_EQ(texto_zona.Numero_Zona(), 33);
  EXPECT_FALSE(texto_zona.Es_Norte());
}

TEST_F(Familias, TransverseMercatorReadsMapFields) {
  TProyeccionTransversalMercator tm;
  // The values run latitude, meridian, scale, false easting, false northing. This line stops after
  // the easting and is refused; the next one adds the northing, and its trailing empty fields do
  // no harm.
  EXPECT_FALSE(tm.Lee_Parametros_MAP(Campos("Projection Setup,0,-75,0.9996,500000", true)));
  ASSERT_TRUE(tm.Lee_Parametros_MAP(Campos("Projection Setup,0,-75,0.9996,500000,0,,,,,", true)));
  EXPECT_EQ(tm.parametros.meridiano_central, -75);
  EXPECT_EQ(tm.parametros.latitud_origen, 0);
  EXPECT_EQ(tm.parametros.falso_norte, 0);
  EXPECT_EQ(tm.parametros.falso_este, 500000);
  EXPECT_EQ(tm.parametros.escala, 0.9996);
  double lon_min, lon_max, lat_min, lat_max;
  Banda(tm, lon_min, lon_max, lat_min, lat_max);
  EXPECT_DOUBLE_EQ(lon_min, -165.5);
  EXPECT_DOUBLE_EQ(lon_max, 15.5);

  // The fixed grids accept and ignore parameters, in both forms.
  TProyeccion_TM_BNG bng;
  EXPECT_TRUE(bng.Lee_Parametros(Campos("x,1,2,3,4,5")));
  EXPECT_TRUE(bng.Lee_Parametros_MAP(Campos("x,1,2,3,4,5")));
  EXPECT_EQ(bng.parametros.escala, 0.9996013);
  DString texto;
  bng.Escribe_Parametros(texto);
  EXPECT_TRUE(texto.Es_Vacia());
}

TEST_F(Familias, LambertEdges) {
  DatumConfigurado ntf("NTF France");
  // The origin of Lambert II lands on its false origin on any configured datum.
  for (const char* datum : {"NTF France", "WGS 84", "Ord Srvy Grt Britn"}) {
    DatumConfigurado d(datum);
    TProyeccionLambert_II ii;
    vector3D plano(0, 0, 0);
    // 46.8 degrees is 52 grads and 2.337229166666667 is the Paris meridian counted from Greenwich.
    // The projection is built anew after each datum is configured, so its constants belong to that
    // datum.
    ASSERT_TRUE(ii.Grados_a_Plano(vector3D(2.337229166666667, 46.8, 0), plano, 0));
    EXPECT_NEAR(plano.x, 600000, 1e-3) << datum;
    EXPECT_NEAR(plano.y, 2200000, 1e-3) << datum;
  }

  // Equal parallels make a tangent cone: the same as a 1SP of scale 1 there.
  TProyeccion dos, uno;
  DString error;
  // The usual cone constant for two parallels is a quotient of differences, 0/0 when both are 45,
  // so this case needs the limit sin(45) instead. Without it the results would not be finite.
  ASSERT_TRUE(dos.Lee_Texto("4,Lambert 2SP,45,45,44,3,700000,6600000,", error)) << error.Cadena();
  ASSERT_TRUE(uno.Lee_Texto("5,Lambert 1SP,45,3,700000,0,1,", error)) << error.Cadena();
  vector3D a(0, 0, 0), b(0, 0, 0), origen(0, 0, 0);
  ASSERT_TRUE(dos.Proyeccion()->Grados_a_Plano(vector3D(5.5, 47.25, 0), a, -1));
  ASSERT_TRUE(uno.Proyeccion()->Grados_a_Plano(vector3D(5.5, 47.25, 0), b, -1));
  ASSERT_TRUE(uno.Proyeccion()->Grados_a_Plano(vector3D(3, 44, 0), origen, -1));
  EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.y));
  EXPECT_NEAR(a.x, b.x, 1e-6);
  // The two northings start at different latitudes, 45 for the 1SP and 44 for the 2SP. Subtracting
  // the 1SP northing of latitude 44 moves its zero to the 2SP origin, where the false northing of
  // 6600000 applies.
  EXPECT_NEAR(a.y, b.y - origen.y + 6600000, 1e-6);
  vector3D g(0, 0, 0);
  ASSERT_TRUE(dos.Proyeccion()->Plano_a_Grados(a, g, -1));
  EXPECT_NEAR(g.x, 5.5, 1e-7);
  EXPECT_NEAR(g.y, 47.25, 1e-7);

  // The poles: -90 fails, +90 gives the apex.
  TProyeccionLambert_II ii;
  vector3D plano(0, 0, 0);
  EXPECT_FALSE(ii.Grados_a_Plano(vector3D(2, -90, 0), plano, -1));
  // At the apex the radius is 0, so the longitude no longer matters: 2 degrees is off the central
  // meridian and the easting is still 600000. The northing is the false northing plus rhoF, the
  // radius at the origin.
  ASSERT_TRUE(ii.Grados_a_Plano(vector3D(2, 90, 0), plano, -1));
  EXPECT_NEAR(plano.x, 600000, 1e-6);
  EXPECT_NEAR(plano.y, 2200000 + ii.rhoF, 1e-6);

  // The MAP line: the latitude of false origin is the parallels' mean.
  TProyeccionLambert_2SP mapa;
  // The 40 in the line is not used: (30 + 60) / 2 = 45 becomes the latitude of the false origin. A
  // line without the second parallel is refused below.
  ASSERT_TRUE(mapa.Lee_Parametros_MAP(Campos("Projection Setup,40,-96,,100,200,30,60", true)));
  EXPECT_EQ(mapa.latitud_falso_origen, 45);
  EXPECT_EQ(mapa.longitud_origen, -96);
  EXPECT_EQ(mapa.falso_este, 100);
  EXPECT_EQ(mapa.falso_norte, 200);
  EXPECT_FALSE(mapa.Lee_Parametros_MAP(Campos("Projection Setup,40,-96,,100,200,30")));
  TProyeccionLambert_2SP barras;
  // In the bar form the longitude comes before the latitude, the opposite of the comma form
  // "45,45,44,3". A hemisphere or unit after a slash is optional, but all six values are needed.
  ASSERT_TRUE(barras.Lee_Parametros_Barras("44/N|49/N|3/E|46.5|700000/m|6600000"));
  EXPECT_EQ(barras.paralelo_2, 49);
  EXPECT_EQ(barras.longitud_origen, 3);
  EXPECT_EQ(barras.latitud_falso_origen, 46.5);
  EXPECT_EQ(barras.falso_este, 700000);
  EXPECT_FALSE(barras.Lee_Parametros_Barras("44|49|3|46.5|700000"));

  // The valid latitude band.
  struct Caso {
    double p1, p2, minimo, maximo;
  };
  // The band is the mean of the parallels plus and minus 45 degrees, cut at the poles. For 10 and
  // 20 the mean is 15, which gives -30 to 60; for 60 and 80 it is 70, which gives 25 to 115, cut
  // to 90.
  for (const Caso& c : {Caso{-60, -40, -90, -5}, Caso{60, 80, 25, 90}, Caso{10, 20, -30, 60}}) {
    TProyeccionLambert_2SP l;
    l.paralelo_1 = c.p1;
    l.paralelo_2 = c.p2;
    double lon_min, lon_max, lat_min, lat_max;
    Banda(l, lon_min, lon_max, lat_min, lat_max);
    EXPECT_DOUBLE_EQ(lat_min, c.minimo) << c.p1;
    EXPECT_DOUBLE_EQ(lat_max, c.maximo) << c.p1;
    EXPECT_DOUBLE_EQ(lon_min, -180);
  }

  // Clones of a fixed zone keep its class, id and parameters.
  TProyeccionLambert_II_etendu etendu;
  std::unique_ptr<TProyeccionVirtual> copia(etendu.Clona());
  EXPECT_EQ(copia->Tipo(), 12);
  // A matching id could also come from a plain Lambert that copied it; the cast proves the clone
  // has the derived class.
  EXPECT_NE(dynamic_cast<TProyeccionLambert_II_etendu*>(copia.get()), nullptr);
  EXPECT_EQ(copia->Datum_Preferido(), Datum("NTF France"));
}

// Projections that keep constants per datum follow a change of the
// configured datum.
TEST_F(Familias, ConfiguredDatumChangeIsHonoured) {
  const vector3D punto(-4.5, 52.5, 0);
  struct Proyeccion {
    const char* texto;
  };
  for (const char* texto : {"25", "9", "4,Lambert 2SP,50,55,52,-3,0,0,",
                            "5,Lambert 1SP,52,-3,400000,0,0.9999,"}) {
    vector3D en_wgs(0, 0, 0), en_airy(0, 0, 0), nueva_airy(0, 0, 0), otra_vez(0, 0, 0);
    // Declared outside the blocks because one object must live through WGS 84, the British datum
    // and WGS 84 again. An object made anew in each block would never have to refresh its
    // constants.
    std::unique_ptr<TProyeccion> p;
    {
      DatumConfigurado wgs("WGS 84");
      // The list is rebuilt while WGS 84 is configured, so each text starts from entries made
      // under that datum.
      Lista_Proyecciones.Vacia();
      Lista_Proyecciones.Carga();
      p = std::make_unique<TProyeccion>();
      DString error;
      ASSERT_TRUE(p->Lee_Texto(texto, error)) << texto;
      ASSERT_TRUE(p->Proyeccion()->Grados_a_Plano(punto, en_wgs, -1));
    }
    {
      DatumConfigurado airy("Ord Srvy Grt Britn");
      ASSERT_TRUE(p->Proyeccion()->Grados_a_Plano(punto, en_airy, -1));
      // Built from the start under the British datum, this one gives the values that the older
      // object must reach after the change.
      TProyeccion nueva;
      DString error;
      ASSERT_TRUE(nueva.Lee_Texto(texto, error));
      ASSERT_TRUE(nueva.Proyeccion()->Grados_a_Plano(punto, nueva_airy, -1));
      vector3D g(0, 0, 0);
      ASSERT_TRUE(p->Proyeccion()->Plano_a_Grados(en_airy, g, -1));
      EXPECT_NEAR(g.x, punto.x, 1e-7) << texto;
      EXPECT_NEAR(g.y, punto.y, 1e-7) << texto;
    }
    {
      DatumConfigurado wgs("WGS 84");
      ASSERT_TRUE(p->Proyeccion()->Grados_a_Plano(punto, otra_vez, -1));
    }
    // The datums must differ by more than a metre here, or the comparisons after it would hold
    // even if the change were ignored. Going back to WGS 84 has to give the very same bits, hence
    // the exact comparison.
    EXPECT_GT(std::hypot(en_wgs.x - en_airy.x, en_wgs.y - en_airy.y), 1) << texto;
    EXPECT_NEAR(en_airy.x, nueva_airy.x, 1e-6) << texto;
    EXPECT_NEAR(en_airy.y, nueva_airy.y, 1e-6) << texto;
    EXPECT_EQ(otra_vez.x, en_wgs.x) << texto;
    EXPECT_EQ(otra_vez.y, en_wgs.y) << texto;
  }
  Lista_Proyecciones.Vacia();
}

TEST_F(Familias, SmallerProjectionsAtTheirLimits) {
  const int wgs = Datum("WGS 84");
  const double a = 6378137;
  vector3D plano(0, 0, 0), geo(0, 0, 0);

  TProyeccionMercator mercator;
  EXPECT_FALSE(mercator.Grados_a_Plano(vector3D(10, -90, 0), plano, wgs));
  ASSERT_TRUE(mercator.Grados_a_Plano(vector3D(1, 0, 5), plano, wgs));
  EXPECT_NEAR(plano.x, 111319.49079327357, 1e-8);
  EXPECT_NEAR(plano.y, 0, 1e-9);
  EXPECT_EQ(plano.z, 5);
  // The inverse stops at a northing of about 500 times the equatorial radius, so one value is
  // taken just past the limit and one just inside it.
  EXPECT_FALSE(mercator.Plano_a_Grados(vector3D(0, 500.0001 * a, 0), geo, wgs));
  EXPECT_TRUE(mercator.Plano_a_Grados(vector3D(0, 499.9999 * a, 0), geo, wgs));

  TProyeccionPolyconic poly;
  poly.longitud_origen = -54;
  plano.z = 9;
  ASSERT_TRUE(poly.Grados_a_Plano(vector3D(-53, 0, 9), plano, wgs));
  EXPECT_NEAR(plano.x, a * 0.017453292519943295, 1e-8);
  // On the equator the northing is pi times the radius and not 0, so the inverse below is also
  // given its point relative to that offset.
  EXPECT_NEAR(plano.y, a * kPi, 1e-8);
  EXPECT_EQ(plano.z, 9);  // left as the caller set it
  EXPECT_FALSE(poly.Plano_a_Grados(vector3D(3 * a, a * kPi + 1e6, 0), geo, wgs));

  TProyeccionSuiza suiza;
  // The Swiss formulas count angles in units of 10000 arc seconds, and 0.36 of these make one
  // degree. 16.902866 / 0.36 is 46.9524 degrees and 2.67825 / 0.36 is 7.4396, the point that lands
  // on 600000, 200000.
  ASSERT_TRUE(suiza.Grados_a_Plano(vector3D(2.67825 / 0.36, 16.902866 / 0.36, 0), plano, -1));
  EXPECT_NEAR(plano.x, 600000, 1e-9);
  EXPECT_NEAR(plano.y, 200000, 1e-9);
  ASSERT_TRUE(suiza.Plano_a_Grados(vector3D(600000, 200000, 0), geo, -1));
  EXPECT_NEAR(geo.x, 7.439583333333333, 1e-12);
  EXPECT_NEAR(geo.y, 46.952405555555556, 1e-12);
  double lon_min, lon_max, lat_min, lat_max;
  Banda(suiza, lon_min, lon_max, lat_min, lat_max);
  EXPECT_EQ(lon_min, -38);
  EXPECT_EQ(lon_max, 53);
  EXPECT_EQ(lat_min, 35);
  EXPECT_EQ(lat_max, 90);

  TProyeccionECEF esfera(PROY_ECEF_ESFERA), elipsoide(PROY_ECEF);
  ASSERT_TRUE(esfera.Grados_a_Plano(vector3D(0, 0, 0), plano, -1));
  EXPECT_NEAR(plano.x, a, 1e-6);
  // The pole tells the sphere from the ellipsoid: the sphere has the full equatorial radius there,
  // while the WGS 84 ellipsoid would give about 21 km less.
  ASSERT_TRUE(esfera.Grados_a_Plano(vector3D(0, 90, 0), plano, -1));
  EXPECT_NEAR(plano.x, 0, 1e-6);
  EXPECT_NEAR(plano.z, a, 1e-6);
  // The height comes back at the poles too.
  for (double lat : {90.0, -90.0, 89.9999999}) {
    // Taking the height from the distance to the axis divides by the cosine of the latitude, which
    // vanishes at the poles. The longitude is not checked, since it has no meaning there.
    ASSERT_TRUE(elipsoide.Grados_a_Plano(vector3D(25, lat, 500), plano, -1));
    ASSERT_TRUE(elipsoide.Plano_a_Grados(plano, geo, -1));
    EXPECT_NEAR(geo.z, 500, 1e-6) << lat;
    EXPECT_NEAR(geo.y, lat, 1e-9) << lat;
  }
  std::unique_ptr<TProyeccionVirtual> copia(esfera.Clona());
  EXPECT_EQ(copia->Tipo(), 24);
  EXPECT_TRUE(static_cast<TProyeccionECEF*>(copia.get())->Es_Esfera());

  // Lat/Long: the plane is the input, or metres of the datum's equator.
  TProyeccionLatLon latlon;
  ASSERT_TRUE(latlon.Grados_a_Plano(vector3D(2, 41, 3), plano, wgs));
  EXPECT_EQ(plano.x, 2);
  EXPECT_EQ(plano.z, 3);
  double kx, ky;
  // In degrees the factors are metres per degree, and at latitude 60 the one for x is half the
  // other because cos(60) is 0.5. In metres, further down, the same ratio appears as 0.5 and 1.
  latlon.Retorna_Factores_Escala(TPuntoCoord(0, 60), kx, ky);
  EXPECT_NEAR(kx, 55661.93578484803, 1e-8);
  EXPECT_NEAR(ky, 111323.87156969607, 1e-8);
  DString nombre;
  EXPECT_TRUE(std::string(latlon.Retorna_Nombre_Unidades(nombre).Cadena()).ends_with(" degrees"));
  latlon.Asigna_Metros(true);
  ASSERT_TRUE(latlon.Grados_a_Plano(vector3D(2, 41, 3), plano, wgs));
  EXPECT_NEAR(plano.x, 2 * a * 0.017453292519943295, 1e-8);
  latlon.Retorna_Factores_Escala(TPuntoCoord(0, 60), kx, ky);
  EXPECT_NEAR(kx, 0.5, 1e-12);
  EXPECT_EQ(ky, 1.0);
  EXPECT_TRUE(std::string(mercator.Retorna_Nombre_Unidades(nombre).Cadena()).ends_with(" meters"));
  mercator.Retorna_Factores_Escala(TPuntoCoord(0, 60), kx, ky);
  EXPECT_NEAR(kx, 0.5, 1e-12);
  suiza.Retorna_Factores_Escala(TPuntoCoord(0, 60), kx, ky);
  EXPECT_EQ(kx, 1.0);
  EXPECT_EQ(ky, 1.0);

  // An unset plane point is refused by the generic inverse; 1e18 is not unset.
  TCoordenada c;
  EXPECT_FALSE(latlon.Plano_a_Coordenada(vector3D(1e19, 0, 0), c, wgs));
  EXPECT_FALSE(latlon.Plano_a_Coordenada(vector3D(0, -1e19, 0), c, wgs));
  EXPECT_TRUE(latlon.Plano_a_Coordenada(vector3D(1e18, 0, 0), c, wgs));

  // The Albers clone and its parameters.
  TProyeccionAlbers albers;
  ASSERT_TRUE(albers.Lee_Parametros(Campos("Albers,20,60,40,-96,1000,2000")));
  EXPECT_FALSE(albers.Lee_Parametros(Campos("Albers,20,60,40,-96,1000")));
  std::unique_ptr<TProyeccionVirtual> albers2(albers.Clona());
  DString t1, t2;
  // The number of decimals belongs to the string that is written to, so both need the same setting
  // before their texts can be compared.
  t1.Pon_Decimales(8);
  t2.Pon_Decimales(8);
  albers.Escribe_Parametros(t1);
  albers2->Escribe_Parametros(t2);
  EXPECT_STREQ(t1.Cadena(), "20.00000000,60.00000000,40.00000000,-96.00000000,1000.00000000,2000.00000000,");
  EXPECT_STREQ(t1.Cadena(), t2.Cadena());
  TProyeccionAlbers igual;
  igual.paralelo_1 = igual.paralelo_2 = 40;
  // The parallels were set directly, so the constants must be derived here. With both at 40 the
  // quotient for n is 0/0 and its limit, sin(40), is expected.
  ASSERT_TRUE(igual.Inicializa());
  EXPECT_NEAR(igual.Constantes().n, std::sin(40 * 0.017453292519943295), 1e-15);
}

TEST_F(Familias, ParameterDescriptors) {
  // The descriptors keep the addresses of these variables, so the variables must outlive the list.
  // The steps of 1e-6 and 1.1e-6 lie on either side of the tolerance for real values.
  double a = 1.0, b = 1.0 + 1e-6, c = 1.0 + 1.1e-6;
  int32_t i1 = 4, i2 = 4;
  uint8_t l1 = 1, l2 = 0;
  int8_t s1 = -3, s2 = -3;
  VectorP<TParamProy> lista(5, 5, true);
  // Adding returns the index of the new descriptor, so the first call gives 0 and the eleventh
  // gives 10. The list grows past its initial size of 5.
  EXPECT_EQ(Anyade_Param_Real(lista, &a, "a"), 0);
  Anyade_Param_Real(lista, &b, "b");
  Anyade_Param_Real(lista, &c, "c");
  Anyade_Param_Real_Opcion(lista, &a, "a1", 1);
  Anyade_Param_Real_Opcion(lista, &a, "a2", 2);
  Anyade_Param_Entero(lista, &i1, "i1", 0, 9);
  Anyade_Param_Entero(lista, &i2, "i2", 0, 9);
  Anyade_Param_Logico(lista, &l1, "l1");
  Anyade_Param_Logico(lista, &l2, "l2");
  Anyade_Param_Byte(lista, &s1, "s1", -5, 5);
  EXPECT_EQ(Anyade_Param_Byte(lista, &s2, "s2", -5, 5), 10);
  EXPECT_EQ(lista[5].minimo, 0);
  EXPECT_EQ(lista[5].maximo, 9);
  EXPECT_EQ(lista[1].minimo, -9999);
  EXPECT_STREQ(lista[3].nombre.Cadena(), "a1");

  // Kind and value decide, not the name: "a" and "b" count as equal here.
  EXPECT_TRUE(Compara_Param(lista[0], lista[1]));   // 1e-6 apart
  EXPECT_FALSE(Compara_Param(lista[0], lista[2]));  // 1.1e-6 apart
  EXPECT_FALSE(Compara_Param(lista[0], lista[3]));  // kind 2 against kind 1
  EXPECT_FALSE(Compara_Param(lista[3], lista[4]));  // option bytes differ
  EXPECT_TRUE(Compara_Param(lista[3], lista[3]));
  EXPECT_TRUE(Compara_Param(lista[5], lista[6]));
  EXPECT_FALSE(Compara_Param(lista[7], lista[8]));
  EXPECT_TRUE(Compara_Param(lista[9], lista[10]));
  // A real descriptor without a value address compares as different instead of being read, and one
  // whose kind was never set is not even equal to itself.
  TParamProy nulo;
  nulo.tipo = PARAM_REAL;
  EXPECT_FALSE(Compara_Param(nulo, lista[0]));
  TParamProy cero;
  EXPECT_FALSE(Compara_Param(cero, cero));

  // What the classes publish.
  struct Caso {
    int tipo;
    int flag;
    int numero;
  };
  // The flag hides the parameters that a class publishes otherwise: types 19 and 1 go from 2 and 1
  // to none. A 0 in the last column with flag 0 means the class publishes nothing at all.
  for (const Caso& k : {Caso{0, 0, 2}, Caso{19, 0, 2}, Caso{19, 1, 0}, Caso{1, 0, 1}, Caso{1, 1, 0},
                        Caso{18, 0, 1}, Caso{3, 0, 0}, Caso{6, 0, 0}, Caso{4, 0, 0}}) {
    TProyeccion p;
    ASSERT_TRUE(p.Crea_Proyeccion(k.tipo));
    VectorP<TParamProy> publicados(5, 5, true);
    p.Proyeccion()->Anyade_Parametros(publicados, k.flag);
    EXPECT_EQ(publicados.Numero(), k.numero) << k.tipo << " " << k.flag;
  }
  TProyeccionUTM utm(31, false);
  VectorP<TParamProy> zona(5, 5, true);
  utm.Anyade_Parametros(zona, 0);
  EXPECT_EQ(zona[0].tipo, PARAM_BYTE);
  // The descriptor points into the projection itself, so utm has to outlive the list.
  EXPECT_EQ(*zona[0].valor_byte, 31);
  EXPECT_EQ(zona[0].maximo, 60);
  EXPECT_EQ(zona[1].tipo, PARAM_LOGICO);
  EXPECT_EQ(*zona[1].valor_logico, 0);
}
