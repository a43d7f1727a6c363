// The grids of tests/data/terrain/oracle against GDAL's committed answers
// (tools/make-dem-fixtures): the sample at every cell centre and the
// statistics' minimum and maximum.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "entorno_dem.h"
#include "terrain/Tdem.h"

namespace {

using prueba_dem::S;

// Runs once for each grid name. Every .chk file gives the minimum and maximum, then one line per
// cell with column, row, plane position and value.
class DemOracle : public prueba_dem::EntornoDem, public ::testing::WithParamInterface<const char*> {};

TEST_P(DemOracle, CellCentresAndExtremesMatchGdal) {
  const std::string base = std::string(LURMA_TEST_DATA "/terrain/oracle/") + GetParam();
  std::ifstream chk(base + ".chk");
  ASSERT_TRUE(chk) << base;
  std::string linea;
  std::getline(chk, linea);  // the comment
  double minimo = 0, maximo = 0;
  chk >> minimo >> maximo;

  Tdem d;
  DString error;
  ASSERT_TRUE(d.Lee2(DString((base + ".hdr").c_str()), error, true, false, nullptr)) << S(error);
  int celdas = 0, con_datos = 0;
  int32_t c, r;
  double x, y, valor;
  while (chk >> c >> r >> x >> y >> valor) {
    ++celdas;
    // Cells without data count towards the total but have no height to compare.
    if (valor == d.Nodata) continue;
    ++con_datos;
    const vector2D p(x, y);
    EXPECT_DOUBLE_EQ(d.Celda_a_Plano(c, r).x, x);
    EXPECT_DOUBLE_EQ(d.Celda_a_Plano(c, r).y, y);
    EXPECT_NEAR(d.Valor_Celda(c, r), valor, 1e-4) << c << "," << r;
    EXPECT_NEAR(d.Altura_Plano(p, 0, -9999), valor, 1e-4) << c << "," << r;
    // At a cell centre both modes, 0 and 4, must give back the sample itself.
    EXPECT_NEAR(d.Altura_Plano(p, 4, -9999), valor, 1e-4) << c << "," << r;
  }
  // The loop ends at the first line it cannot read, so a cut or damaged .chk shows up as a wrong
  // count.
  EXPECT_EQ(celdas, d.Filas * d.Columnas);
  // Guards against a run that passes because nearly everything was skipped as Nodata.
  EXPECT_GT(con_datos, celdas / 2);
  d.Calcula_Max_Min();
  // Float extremes are kept as integers, truncated.
  EXPECT_EQ(d.Altura_Min, static_cast<int32_t>(std::trunc(minimo)));
  EXPECT_EQ(d.Altura_Max, static_cast<int32_t>(std::trunc(maximo)));
}

INSTANTIATE_TEST_SUITE_P(Grids, DemOracle, ::testing::Values("gdal_i16", "gdal_f32", "own_m16", "own_mf32"));

}  // namespace
