// The projection holder: factory, text form, units and offsets, altitude
// scale, comparison, shared ownership and the corner fit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "base/utiles/TEnumUnidades.h"
#include "entorno_proyecciones.h"
#include "geodesy/TCoordenada.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TProyeccionTransversalMercator.h"
#include "geodesy/TProyeccionUTM.h"
#include "geodesy/TPuntoCoord.h"
#include "geodesy/TRectCoord.h"
#include "graphics/values/TRectIG.h"

using namespace prueba_proy;

namespace {

class Holder : public ::testing::Test {
 protected:
  void SetUp() override {
    Asegura_Datums();
    datum_ = std::make_unique<DatumConfigurado>("WGS 84");
    carpeta_.Carga();
  }
  CarpetaPrograma carpeta_;
  std::unique_ptr<DatumConfigurado> datum_;
};

std::string Texto(const TProyeccion& p) {
  DString t;
  p.Retorna_Texto(t);
  return t.Cadena();
}

}  // namespace

// The examples of the text form read and written back unchanged.
TEST_F(Holder, TextFormExamplesRoundTrip) {
  struct Caso {
    const char* texto;
    int tipo;
  };
  const Caso casos[] = {
      {"0,UTM,31,N,", 0},
      {"0,UTM,30,S,", 0},
      {"3,Transversal Mercator,3.00000000,0.00000000,0.00000000,500000.00000000,0.99960000,", 3},
      {"19,Automatic,0,N,", 19},
      {"0,UTM,31,N,|m,m,1.00000000,250.00000000,-100.00000000", 0},
      {"4,Lambert 2SP,44.00000000,49.00000000,46.50000000,3.00000000,700000.00000000,6600000.00000000,", 4},
      {"5,Lambert 1SP,18.00000000,-77.00000000,250000.00000000,150000.00000000,1.00000000,", 5},
      {"18,Polyconic,-54.00000000,", 18},
      {"25,Albers,29.50000000,45.50000000,23.00000000,-96.00000000,0.00000000,0.00000000,", 25},
      {"6,BGN (British National Grid),", 6},
      {"9,France Lambert II,", 9},
      // Not in the name search: the type id tells the two kinds apart.
      {"23,ECEF,", 23},
      {"24,ECEF,", 24},
  };
  for (const Caso& c : casos) {
    TProyeccion p;
    DString error;
    ASSERT_TRUE(p.Lee_Texto(c.texto, error)) << c.texto << ": " << error.Cadena();
    EXPECT_EQ(p.Retorna_Tipo(), c.tipo) << c.texto;
    EXPECT_EQ(Texto(p), c.texto);
  }
}

// Whatever projection the holder makes, the text it writes reads back to it.
TEST_F(Holder, EveryWrittenTextReadsBack) {
  for (int tipo = 0; tipo <= 30; ++tipo) {
    TProyeccion p;
    if (!p.Crea_Proyeccion(tipo)) continue;
    const std::string texto = Texto(p);
    TProyeccion leido;
    DString error;
    ASSERT_TRUE(leido.Lee_Texto(texto.c_str(), error)) << texto << ": " << error.Cadena();
    EXPECT_EQ(leido.Retorna_Tipo(), p.Retorna_Tipo()) << texto;
    EXPECT_EQ(Texto(leido), texto);
  }
}

TEST_F(Holder, TextFormReadingRules) {
  struct Caso {
    const char* texto;
    bool bien;
    int tipo;  // -1: the holder is empty afterwards
    const char* error;
  };
  const Caso casos[] = {
      {"19", true, 19, ""},
      {"19,Automatic,0", true, 19, ""},
      {"5", true, 5, ""},
      {"0x13", true, 19, ""},
      {"lambert 2sp,10,20,15,0,0,0", true, 4, ""},
      {"5,Lambert 1SP,", false, 5, "Error reading IMP file: Lambert 1SP"},
      {"", false, -1, "Projection not found"},
      {"|m,m,1,250,-100", false, -1, "Error reading IMP file, projection not accepted: |m"},
      {"7,No such projection,1,", false, -1, "Error reading IMP file, projection not accepted: No such projection"},
      {"13", false, -1, ""},
      {"7,ECEF,", false, -1, "Error reading IMP file, projection not accepted: ECEF"},
      // A Lambert whose constants cannot be formed is reported, not kept silently.
      {"4,Lambert 2SP,10.0,20.0,-90.0,0,0,0,", false, 4, "Error reading IMP file: Lambert 2SP"},
  };
  for (const Caso& c : casos) {
    TProyeccion p;
    DString error;
    EXPECT_EQ(p.Lee_Texto(c.texto, error), c.bien) << c.texto;
    EXPECT_EQ(p.Retorna_Tipo(), c.tipo) << c.texto;
    EXPECT_STREQ(error.Cadena(), c.error) << c.texto;
  }
}

// The tail carries units, altitude scale and offset; all of them come back,
// so a calibration in feet stays in feet.
TEST_F(Holder, TailWithUnitsAndAltitudeScaleSurvivesWriteAndRead) {
  TProyeccion p;
  ASSERT_TRUE(p.Crea_Proyeccion(6));
  p.unidad_x = UNIDAD_PIE;
  p.unidad_y = UNIDAD_PIE;
  p.escala_altitud = 3.28083989;
  p.desplazamiento = vector3D(1250.5, -300.25, 0);
  const std::string texto = Texto(p);
  EXPECT_EQ(texto, "6,BGN (British National Grid),|ft,ft,3.28083989,1250.50000000,-300.25000000");

  TProyeccion leido;
  DString error;
  ASSERT_TRUE(leido.Lee_Texto(texto.c_str(), error)) << error.Cadena();
  EXPECT_EQ(leido.unidad_x, UNIDAD_PIE);
  EXPECT_EQ(leido.unidad_y, UNIDAD_PIE);
  EXPECT_NEAR(leido.escala_altitud, 3.28083989, 1e-9);
  EXPECT_DOUBLE_EQ(leido.desplazamiento.x, 1250.5);
  EXPECT_DOUBLE_EQ(leido.desplazamiento.y, -300.25);
  EXPECT_EQ(Texto(leido), texto);

  // Kilometres are written with the stored name, whatever the screen shows.
  TProyeccion km;
  ASSERT_TRUE(km.Crea_Proyeccion(6));
  km.unidad_x = UNIDAD_KM;
  km.unidad_y = UNIDAD_KM;
  EXPECT_NE(Texto(km).find("|Km,Km,"), std::string::npos) << Texto(km);

  // A tail of four fields changes nothing; an offset within 0.001 writes no tail.
  TProyeccion corto;
  ASSERT_TRUE(corto.Lee_Texto("0,UTM,31,N,|ft,ft,2,100", error));
  EXPECT_EQ(corto.unidad_x, UNIDAD_M);
  EXPECT_EQ(corto.escala_altitud, 1.0);
  EXPECT_EQ(corto.desplazamiento.x, 0.0);
  corto.desplazamiento.x = 0.0005;
  EXPECT_EQ(Texto(corto), "0,UTM,31,N,");

  // An altitude scale too small for the text's eight decimals is none: read
  // as it would be written again ("0.00000000"), it stays 1.
  TProyeccion diminuto;
  ASSERT_TRUE(diminuto.Lee_Texto("0,UTM,31,N,|m,m,1e-12,0,0", error));
  EXPECT_EQ(diminuto.escala_altitud, 1.0);
  EXPECT_EQ(Texto(diminuto), "0,UTM,31,N,");
}

TEST_F(Holder, FactoryKeepsAProjectionOfTheSameIdAndClonesFromTheList) {
  TProyeccion p;
  ASSERT_TRUE(p.Crea_Proyeccion(3));
  auto* tm = static_cast<TProyeccionTransversalMercator*>(p.Proyeccion());
  tm->parametros.meridiano_central = -9;
  ASSERT_TRUE(p.Crea_Proyeccion(3));
  EXPECT_EQ(p.Proyeccion(), tm);
  EXPECT_EQ(tm->parametros.meridiano_central, -9);

  // 17 makes a Lat/Long object that reports id 1; asking for 1 keeps it.
  ASSERT_TRUE(p.Crea_Proyeccion(17));
  EXPECT_EQ(p.Retorna_Tipo(), 1);
  TProyeccionVirtual* latlon = p.Proyeccion();
  ASSERT_TRUE(p.Crea_Proyeccion(1));
  EXPECT_EQ(p.Proyeccion(), latlon);

  // Ids the factory does not build come from the list.
  for (int tipo : {21, 25}) {
    ASSERT_TRUE(p.Crea_Proyeccion(tipo));
    EXPECT_EQ(p.Retorna_Tipo(), tipo);
    EXPECT_NE(p.Proyeccion(), Lista_Proyecciones.Busca_Tipo(tipo));
  }
  for (int tipo : {13, 15, 16, 20, 22, 26, -4, 100}) {
    EXPECT_FALSE(p.Crea_Proyeccion(tipo)) << tipo;
    EXPECT_TRUE(p.Esta_Vacia());
  }
}

TEST_F(Holder, UnitsOffsetsAndAltitudeScaleApplyToEveryConversion) {
  TProyeccion p;
  ASSERT_TRUE(p.Crea_Proyeccion(3));
  const TPuntoCoord punto(3.5, 41.25, 100);
  vector3D metros(0, 0, 0);
  ASSERT_TRUE(p.Coord_a_Plano(punto, metros, -1));
  EXPECT_NEAR(metros.z, 100, 1e-9);

  TProyeccion pies;
  pies = p;
  pies.unidad_x = UNIDAD_PIE;
  pies.unidad_y = UNIDAD_PIE;
  pies.desplazamiento = vector3D(1000, -2000, 0);
  pies.escala_altitud = 2;
  vector3D plano(0, 0, 0);
  ASSERT_TRUE(pies.Coord_a_Plano(punto, plano, -1));
  EXPECT_NEAR(plano.x, metros.x / 0.3048 - 1000, 1e-6);
  EXPECT_NEAR(plano.y, metros.y / 0.3048 + 2000, 1e-6);
  EXPECT_NEAR(plano.z, 200, 1e-9);

  TPuntoCoord vuelta;
  ASSERT_TRUE(pies.Plano_a_Coord(plano, vuelta, -1));
  EXPECT_NEAR(vuelta.x, 3.5, 1e-9);
  EXPECT_NEAR(vuelta.y, 41.25, 1e-9);
  EXPECT_NEAR(vuelta.altitud, 100, 1e-4);

  TCoordenada coordenada;
  ASSERT_TRUE(pies.Plano_a_Coordenada(plano, coordenada, -1));
  EXPECT_EQ(coordenada.tipo, TCoordenada::kGeografica);
  EXPECT_NEAR(coordenada.altitud, 100, 1e-4);

  vector3D desde_coordenada(0, 0, 0);
  ASSERT_TRUE(pies.Coordenada_a_Plano(TCoordenada(punto), desde_coordenada, -1));
  EXPECT_NEAR(desde_coordenada.x, plano.x, 1e-6);
  EXPECT_NEAR(desde_coordenada.z, 200, 1e-4);

  TProyeccion vacia;
  EXPECT_FALSE(vacia.Coord_a_Plano(punto, plano, -1));
  EXPECT_FALSE(vacia.Plano_a_Coord(plano, vuelta, -1));
}

// Assignment clones the projection, copies units and offset and keeps the
// target's altitude scale.
TEST_F(Holder, AssignmentClonesAndKeepsTheAltitudeScale) {
  TProyeccion a, b;
  DString error;
  ASSERT_TRUE(a.Lee_Texto("0,UTM,31,S,|ft,m,5.00000000,10.00000000,20.00000000", error));
  b.escala_altitud = 3;
  b = a;
  EXPECT_NE(b.Proyeccion(), a.Proyeccion());
  EXPECT_EQ(Texto(b), "0,UTM,31,S,|ft,m,3.00000000,10.00000000,20.00000000");
  EXPECT_TRUE(b.Es_Igual(a));
  b.Asigna(nullptr);
  EXPECT_TRUE(b.Esta_Vacia());
}

TEST_F(Holder, EqualityComparesTypeAndDescriptors) {
  struct Caso {
    const char* a;
    const char* b;
    bool igual;
  };
  const Caso casos[] = {
      {"0,UTM,31,N,", "0,UTM,31,N,", true},
      {"0,UTM,31,N,", "0,UTM,30,N,", false},
      {"0,UTM,31,N,", "0,UTM,31,S,", false},
      {"0,UTM,31,N,", "19,Automatic,31,N,", false},
      {"18,Polyconic,-54.0000001,", "18,Polyconic,-54.00000000,", true},
      {"18,Polyconic,-54.00001,", "18,Polyconic,-54.00000000,", false},
      // Classes without descriptors compare by their type id alone.
      {"3,Transversal Mercator,3,0,0,500000,0.9996,", "3,Transversal Mercator,-9,0,0,500000,0.9996,", true},
      {"1", "1", true},
  };
  for (const Caso& c : casos) {
    TProyeccion a, b;
    DString error;
    ASSERT_TRUE(a.Lee_Texto(c.a, error)) << c.a;
    ASSERT_TRUE(b.Lee_Texto(c.b, error)) << c.b;
    EXPECT_EQ(a.Es_Igual(b), c.igual) << c.a << " / " << c.b;
  }
  TProyeccion latlon_metros, latlon;
  latlon_metros.Crea_Proyeccion(1);
  latlon.Crea_Proyeccion(1);
  latlon_metros.Asigna_Metros_LatLon(true);
  EXPECT_FALSE(latlon_metros.Es_Igual(latlon));
  EXPECT_FALSE(latlon.Es_Metros());
  TProyeccion vacia1, vacia2;
  EXPECT_TRUE(vacia1.Es_Igual(vacia2));
  EXPECT_FALSE(vacia1.Es_Igual(latlon));
}

// A projection replaced in a holder stays alive for whoever still uses it.
TEST_F(Holder, AReplacedProjectionLivesWhileSharedUsersHoldIt) {
  TProyeccion p;
  ASSERT_TRUE(p.Crea_Proyeccion(6));
  std::shared_ptr<TProyeccionVirtual> usada = p.Proyeccion_Compartida();
  ASSERT_TRUE(p.Crea_Proyeccion(7));
  p.Borra();
  ASSERT_TRUE(usada);
  vector3D plano(0, 0, 0);
  EXPECT_TRUE(usada->Grados_a_Plano(vector3D(-1.5, 52, 0), plano, -1));
  EXPECT_EQ(usada->Tipo(), 6);
}

TEST_F(Holder, CornerFitMapsTheFirstThreeCornersExactly) {
  TProyeccion utm, grados;
  DString error;
  ASSERT_TRUE(utm.Lee_Texto("0,UTM,31,N,", error));
  ASSERT_TRUE(grados.Crea_Proyeccion(1));
  TRectReal rect;
  rect.x_min = 400000;
  rect.x_max = 420000;
  rect.y_min = 4500000;
  rect.y_max = 4520000;
  TMatriz3 m;
  ASSERT_TRUE(Calcula_Calibracion_Esquinas(rect, utm, -1, grados, -1, m));
  const vector2D esquinas[] = {{400000, 4520000}, {420000, 4520000}, {400000, 4500000}, {420000, 4500000}};
  for (int i = 0; i < 4; ++i) {
    TPuntoCoord geo;
    ASSERT_TRUE(utm.XY_a_Coord(esquinas[i], geo, -1));
    const double x = m.m[0][0] * esquinas[i].x + m.m[0][1] * esquinas[i].y + m.m[0][2];
    const double y = m.m[1][0] * esquinas[i].x + m.m[1][1] * esquinas[i].y + m.m[1][2];
    // The fourth corner is not fitted: over 20 km the degrees per metre
    // change with latitude by about 0.3 %, which no plane transform follows.
    const double tolerancia = i < 3 ? 1e-9 : 1e-3;
    EXPECT_NEAR(x, geo.x, tolerancia) << i;
    EXPECT_NEAR(y, geo.y, tolerancia) << i;
  }
}

TEST_F(Holder, NamesZonesAndTheSmallerOperations) {
  TProyeccion p;
  DString nombre;
  EXPECT_STREQ(p.Retorna_Nombre(nombre).Cadena(), "");
  TZonaUTM zona(5, 'X');
  p.Retorna_Zona(zona);
  EXPECT_EQ(zona.numero, 0);
  EXPECT_EQ(zona.letra, 0);
  double kx = 0, ky = 0;
  p.Retorna_Factores_Escala(TPuntoCoord(0, 60), kx, ky);
  EXPECT_EQ(kx, 1.0);
  EXPECT_TRUE(p.Es_Metros());

  ASSERT_TRUE(p.Crea_Proyeccion(0));
  p.Asigna_Zona(TZonaUTM(33, 'H'));
  p.Retorna_Zona(zona);
  EXPECT_EQ(zona.numero, 33);
  EXPECT_EQ(zona.letra, 'H');
  EXPECT_EQ(Texto(p), "0,UTM,33,S,");
  ASSERT_TRUE(p.Nombre_ECW(nombre));
  EXPECT_STREQ(nombre.Cadena(), "NUTM33");

  p.Crea_TM_Meridiano(-71);
  EXPECT_EQ(Texto(p), "3,Transversal Mercator,-71.00000000,0.00000000,0.00000000,500000.00000000,0.99960000,");
  EXPECT_FALSE(p.Nombre_ECW(nombre));
  ASSERT_TRUE(p.Crea_Proyeccion(6));
  EXPECT_EQ(p.Datum_Preferido(), Datum("Ord Srvy Grt Britn"));

  TPuntoProyZona rejilla;
  ASSERT_TRUE(p.Coord_a_PuntoZona(TPuntoCoord(-0.1276, 51.5072), rejilla, Datum("Ord Srvy Grt Britn")));
  EXPECT_STREQ(rejilla.zona.Cadena(), "TQ");
  TPuntoCoord vuelta;
  ASSERT_TRUE(p.Plano_Zona_a_Coord(rejilla, vuelta, Datum("Ord Srvy Grt Britn")));
  EXPECT_NEAR(vuelta.x, -0.1276, 1e-8);
  EXPECT_NEAR(vuelta.y, 51.5072, 1e-8);
}

// Every projection the factory builds, given non-default parameters where it
// has any: its text form reads back to the same projection, its clone
// converts exactly as it does, and its valid area holds a point it converts.
TEST_F(Holder, EveryProjectionRoundTripsItsTextAndClonesItsParameters) {
  struct Caso {
    const char* texto;
    double lon, lat;
  };
  const Caso casos[] = {
      {"19,Automatic,0,N,", 9.5, 47.2},
      {"0,UTM,30,S,", -4.5, -33.2},
      {"1", 2.5, 41.5},
      {"2", -20.5, 35.25},
      {"3,Transversal Mercator,-9.00000000,38.00000000,120.00000000,200000.00000000,0.99990000,", -8.1, 39.7},
      {"4,Lambert 2SP,-28.00000000,-36.00000000,-32.00000000,135.00000000,1000000.00000000,2000000.00000000,",
       137.5, -30.2},
      {"5,Lambert 1SP,18.00000000,-77.00000000,250000.00000000,150000.00000000,0.99980000,", -76.8, 18.1},
      {"6", -1.5, 52.5},
      {"7", -7.5, 53.3},
      {"8", 2.3, 49.5},
      {"9", 2.3, 46.8},
      {"10", 5.2, 44.1},
      {"11", 9.1, 42.2},
      {"12", 1.1, 47.7},
      {"14", 7.44, 46.95},
      {"18,Polyconic,-54.00000000,", -50.5, -12.3},
      {"21,Lambert ALPS,", 6.2, 45.1},
      {"23", 12.5, 55.5},
      {"24", -100.25, 40.5},
      {"25,Albers,29.50000000,45.50000000,23.00000000,-96.00000000,400000.00000000,100000.00000000,", -90.5,
       38.2},
  };
  for (const Caso& c : casos) {
    TProyeccion p;
    DString error;
    ASSERT_TRUE(p.Lee_Texto(c.texto, error)) << c.texto << ": " << error.Cadena();
    const std::string escrito = Texto(p);
    // The earth-centred projections are in neither the list nor the name
    // table: their text is read back by the bare type id only.
    const int tipo = p.Retorna_Tipo();
    if (tipo != PROY_ECEF && tipo != PROY_ECEF_ESFERA) {
      TProyeccion leido;
      ASSERT_TRUE(leido.Lee_Texto(escrito.c_str(), error)) << escrito << ": " << error.Cadena();
      EXPECT_EQ(leido.Retorna_Tipo(), tipo) << escrito;
      EXPECT_EQ(Texto(leido), escrito);
      EXPECT_TRUE(leido.Es_Igual(p)) << escrito;
    }

    // The Automatic projection takes its zone from the point, as its callers do.
    p.Asigna_Zona_De_Coord(TPuntoCoord(c.lon, c.lat));
    const TProyeccionVirtual& original = *p.Proyeccion();
    const std::unique_ptr<TProyeccionVirtual> copia(original.Clona());
    ASSERT_NE(copia, nullptr) << escrito;
    EXPECT_EQ(copia->Tipo(), original.Tipo()) << escrito;
    EXPECT_STREQ(copia->Retorna_Nombre_Corto(), original.Retorna_Nombre_Corto()) << escrito;
    EXPECT_STRNE(original.Retorna_Nombre_Corto(), "") << escrito;
    DString parametros_original, parametros_copia;
    original.Escribe_Parametros(parametros_original);
    copia->Escribe_Parametros(parametros_copia);
    EXPECT_STREQ(parametros_copia.Cadena(), parametros_original.Cadena()) << escrito;

    vector3D plano(0, 0, 0), plano_copia(0, 0, 0), geo(0, 0, 0);
    ASSERT_TRUE(original.Grados_a_Plano(vector3D(c.lon, c.lat, 0), plano, -1)) << escrito;
    ASSERT_TRUE(copia->Grados_a_Plano(vector3D(c.lon, c.lat, 0), plano_copia, -1)) << escrito;
    EXPECT_EQ(plano_copia.x, plano.x) << escrito;
    EXPECT_EQ(plano_copia.y, plano.y) << escrito;
    ASSERT_TRUE(copia->Plano_a_Grados(plano, geo, -1)) << escrito;
    EXPECT_NEAR(geo.x, c.lon, 1e-5) << escrito;
    EXPECT_NEAR(geo.y, c.lat, 1e-5) << escrito;

    TRectCoord area(TPuntoCoord(-180, -90), TPuntoCoord(180, 90));
    original.Retorna_Area_Valida(area);
    EXPECT_TRUE(area.Contiene(TPuntoCoord(c.lon, c.lat))) << escrito;
  }
}
