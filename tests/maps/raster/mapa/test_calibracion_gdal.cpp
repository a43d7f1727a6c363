// Calibrations read from IMP text and from .MAP files against GDAL's
// transformer on the same calibrations (tables written by
// tools/make-cal-fixtures).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "entorno_mapas.h"
#include "geodesy/TPuntoCoord.h"

namespace {

// Checks pixel conversions of maps read from IMP and MAP calibrations against reference tables.
// The parameterised test loads one calibration and one table for each case, then converts the
// pixel of each row and compares the result with the tabulated position. Two further tests check
// the centre of a map, there and back, and compare its origin and pixel size with a stored
// geotransform.
struct Fila {
  double px, py, x, y;
};

// The loop stops at the first row that does not parse, so a file that cannot be opened gives an
// empty vector instead of an error. The caller has to check the row count.
std::vector<Fila> Tabla(const std::string& nombre) {
  std::vector<Fila> filas;
  std::ifstream f(kCalibracion + nombre);
  for (Fila r; f >> r.px >> r.py >> r.x >> r.y;) filas.push_back(r);
  return filas;
}

struct Caso {
  const char* fichero;
  const char* tabla;
  bool plano;         // the table holds plane metres, compared with Pixel_a_Plano
  double tolerancia;  // degrees, or metres for plane tables
};

class CalibracionGDAL : public EntornoMapas, public ::testing::WithParamInterface<Caso> {};

TEST_P(CalibracionGDAL, CadaPixelDeLaRejilla) {
  const Caso& c = GetParam();
  TMapa mapa;
  DString error;
  ASSERT_TRUE(mapa.Lee(DString((kCalibracion + c.fichero).c_str()), error, nullptr)) << error.Cadena();
  const std::vector<Fila> filas = Tabla(c.tabla);
  // Without this minimum a missing or cut table would pass, since the loop below would have few
  // rows or none to compare.
  ASSERT_GE(filas.size(), 63u);
  for (const Fila& r : filas) {
    if (c.plano) {
      vector2D plano;
      ASSERT_TRUE(mapa.Pixel_a_Plano(vector2D(r.px, r.py), plano));
      EXPECT_NEAR(plano.x, r.x, c.tolerancia) << r.px << "," << r.py;
      EXPECT_NEAR(plano.y, r.y, c.tolerancia) << r.px << "," << r.py;
    } else {
      TPuntoCoord p;
      ASSERT_TRUE(mapa.Pixel_a_Coord(vector2D(r.px, r.py), p));
      EXPECT_NEAR(p.x, r.x, c.tolerancia) << r.px << "," << r.py;
      EXPECT_NEAR(p.y, r.y, c.tolerancia) << r.px << "," << r.py;
    }
  }
}

// Each calibration is read as IMP and as MAP against the same table, so both readers must give the
// same map. The UTM one is checked in plane metres to 1 mm and in degrees to 1e-8, which is also
// about 1 mm on the ground.
INSTANTIATE_TEST_SUITE_P(Tablas, CalibracionGDAL,
                         ::testing::Values(Caso{"geo4.imp", "geo4.gdal", false, 1e-9},
                                           Caso{"geo4.map", "geo4.gdal", false, 1e-9},
                                           Caso{"geo3.imp", "geo3.gdal", false, 1e-9},
                                           Caso{"geo3.map", "geo3.gdal", false, 1e-9},
                                           Caso{"utm4.imp", "utm4.gdal", true, 1e-3},
                                           Caso{"utm4.map", "utm4.gdal", true, 1e-3},
                                           Caso{"utm4.imp", "utm4.cs2cs", false, 1e-8},
                                           Caso{"utm4.map", "utm4.cs2cs", false, 1e-8}));

TEST_F(EntornoMapas, CentroDelMapaGeograficoDeCuatroPuntos) {
  for (const char* fichero : {"geo4.imp", "geo4.map"}) {
    TMapa mapa;
    DString error;
    ASSERT_TRUE(mapa.Lee(DString((kCalibracion + fichero).c_str()), error, nullptr)) << error.Cadena();
    TPuntoCoord p;
    ASSERT_TRUE(mapa.Pixel_a_Coord(vector2D(200, 150), p));
    EXPECT_NEAR(p.x, 2.05012531, 5e-9) << fichero;
    EXPECT_NEAR(p.y, 41.47491639, 5e-9) << fichero;
    // And back.
    vector2D pixel;
    ASSERT_TRUE(mapa.Coord_a_Pixel(p, pixel));
    EXPECT_NEAR(pixel.x, 200, 1e-6);
    EXPECT_NEAR(pixel.y, 150, 1e-6);
  }
}

// GDAL's geotransform of the geographic maps equals our forward transform
// taken back to pixels: origin and pixel size.
TEST_F(EntornoMapas, GeotransformacionDeGDAL) {
  std::ifstream f(kCalibracion + "geo4.geotransform");
  double gt[6];
  for (double& v : gt) ASSERT_TRUE(f >> v);
  TMapa mapa;
  DString error;
  ASSERT_TRUE(mapa.Lee(DString((kCalibracion + "geo4.map").c_str()), error, nullptr)) << error.Cadena();
  vector2D origen, uno;
  mapa.Pixel_a_Plano(vector2D(0, 0), origen);
  mapa.Pixel_a_Plano(vector2D(1, 1), uno);
  EXPECT_NEAR(origen.x, gt[0], 1e-10);
  EXPECT_NEAR(origen.y, gt[3], 1e-10);
  // One diagonal step gives both pixel sizes because this map has no rotation. In GDAL's
  // convention the x difference is gt[1] + gt[2], which equals gt[1] only when gt[2] is zero.
  EXPECT_NEAR(uno.x - origen.x, gt[1], 1e-12);
  EXPECT_NEAR(uno.y - origen.y, gt[5], 1e-12);
}

}  // namespace
