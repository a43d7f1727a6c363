// The grid itself: samples, altitudes by mode, covering, profiles, maximum
// and minimum, and the field answers.
#include <gtest/gtest.h>

#include <cmath>

#include "entorno_dem.h"
#include "terrain/Tdem.h"

namespace {

using prueba_dem::Rejilla;
using prueba_dem::S;

class Grid : public prueba_dem::EntornoDem {};

// Plane point of a fractional cell of a grid built by Rejilla.
vector2D P(const Tdem& d, double c, double r) { return d.Celda_a_Plano(c, r); }

TEST_F(Grid, AltitudesNearAndBeyondTheEdges) {
  // 3 x 3, sample = 10 c + 100 r, 90 m cells.
  Tdem d;
  Rejilla(d, 3, 3, 90, {0, 10, 20, 100, 110, 120, 200, 210, 220});
  const double kDef = -7777;
  struct {
    double c, r;
    int modo;
    double esperado;
  } casos[] = {
      {2, 2, 0, 220},       // the last cell: its clamped neighbours are itself
      {2, 1.5, 0, 170},     // last column, between two rows
      {2.5, 0, 0, 20},      // half a cell beyond the last column: clamped
      {3.0, 3.0, 0, 220},   // a whole cell beyond: still answers
      {-1.0, 0, 0, 0},      // a whole cell before the first
      {-0.5, 1, 0, 100},
      {0.5, 0.5, 0, 55},    // inside: bilinear
      {-1.01, 0, 0, kDef},  // beyond one cell: the default
      {3.01, 0, 0, kDef},
      {0, 3.5, 0, kDef},
      {0, -1.2, 0, kDef},
      {1.9, 1.9, 4, 110},   // mode 4: the cell's own sample
      {-0.5, 0, 4, 0},
      {3.0, 2, 4, 220},
      {0.5, 0.5, 9, 55},    // an unknown mode answers the bilinear value
  };
  for (const auto& c : casos)
    EXPECT_NEAR(d.Altura_Plano(P(d, c.c, c.r), c.modo, kDef), c.esperado, 1e-9)
        << c.c << "," << c.r << " mode " << c.modo;
}

TEST_F(Grid, NodataCornersNeverEnterTheInterpolation) {
  const double kDef = -5000;
  struct {
    std::vector<int16_t> v;  // p0 p1 / p3 p2
    double esperado;
  } casos[] = {
      {{-9999, -9999, -9999, -9999}, kDef},  // all four: the default
      {{-9999, -9999, 10, 30}, 20},          // upper two: the lower interpolation
      {{10, 30, -9999, -9999}, 20},          // lower two: the upper one
      {{-9999, 30, 10, 30}, 25},             // one upper corner: the other one stands for the row
      {{-12000, 30, 10, 30}, 25},            // below nodata counts as nodata
  };
  for (const auto& c : casos) {
    Tdem d;
    Rejilla(d, 2, 2, 90, c.v);
    EXPECT_DOUBLE_EQ(d.Altura_Plano(P(d, 0.5, 0.5), 0, kDef), c.esperado);
  }
}

TEST_F(Grid, TriangleModesOnOneTiltedCell) {
  // p0 (0,0) = 0, p1 (1,0) = 10, p2 (1,1) = 40, p3 (0,1) = 20: not a plane.
  Tdem d;
  Rejilla(d, 2, 2, 30, {0, 10, 20, 40});
  const double p0 = 0, p1 = 10, p2 = 40, p3 = 20;
  // The planes of the triangles, written from their corners.
  auto diagonal_02 = [&](double x, double y) {
    return y > x ? p0 + (p2 - p3) * x + (p3 - p0) * y : p0 + (p1 - p0) * x + (p2 - p1) * y;
  };
  auto diagonal_13 = [&](double x, double y) {
    return y < 1 - x ? p0 + (p1 - p0) * x + (p3 - p0) * y : p2 + (p2 - p3) * (x - 1) + (p2 - p1) * (y - 1);
  };
  for (auto [x, y] : {std::pair{0.25, 0.75}, {0.75, 0.25}, {0.5, 0.1}, {0.1, 0.5}, {0.8, 0.9}, {0.3, 0.3}}) {
    const double m1 = diagonal_02(x, y), m2 = diagonal_13(x, y);
    EXPECT_NEAR(d.Altura_Plano(P(d, x, y), 1, -9999), m1, 1e-9) << x << "," << y;
    EXPECT_NEAR(d.Altura_Plano(P(d, x, y), 2, -9999), m2, 1e-9) << x << "," << y;
    EXPECT_NEAR(d.Altura_Plano(P(d, x, y), 3, -9999), std::max(m1, m2), 1e-9) << x << "," << y;
  }
  // On a planar cell every mode gives the plane.
  Tdem plano;
  Rejilla(plano, 2, 2, 30, {0, 10, 20, 30});
  for (int modo = 0; modo <= 3; ++modo) EXPECT_NEAR(plano.Altura_Plano(P(plano, 0.3, 0.6), modo, -9999), 15, 1e-9);
}

TEST_F(Grid, StepsOfTwoCellsOrMoreReadSingleCells) {
  Tdem d;
  Rejilla(d, 3, 3, 90, {0, 10, 20, 100, 110, 120, 200, 210, 220});
  EXPECT_DOUBLE_EQ(d.Altura_Plano(P(d, 0.5, 0.5), 0, -9999, 1), 55);
  EXPECT_DOUBLE_EQ(d.Altura_Plano(P(d, 0.5, 0.5), 0, -9999, 2), 0);
  EXPECT_DOUBLE_EQ(d.Altura_Plano(P(d, 1.7, 1.2), 0, -9999, 3), 110);

  // A profile whose step spans three cells samples single cells.
  VectorP<TPuntoCoord> puntos;
  TOpcionesPerfil o;
  o.convierte = false;
  o.paso = 270;
  const vector2D a = P(d, 0.5, 0.5), b = P(d, 0.5, 2.5);
  d.Perfil_Plano(vector3D(a.x, a.y, 0), vector3D(b.x, b.y, 0), puntos, o);
  ASSERT_EQ(puntos.Numero(), 2);
  EXPECT_FLOAT_EQ(puntos[0].altitud, 0);
  EXPECT_FLOAT_EQ(puntos[1].altitud, 100);
}

TEST_F(Grid, AShortProfileStillTakesTwoSamples) {
  Tdem d;
  Rejilla(d, 3, 3, 90, {0, 10, 20, 100, 110, 120, 200, 210, 220});
  VectorP<TPuntoCoord> puntos;
  TOpcionesPerfil o;
  o.convierte = false;
  o.paso = 10;
  const vector2D a = P(d, 0.5, 0.5);
  d.Perfil_Plano(vector3D(a.x, a.y, 0), vector3D(a.x + 10, a.y, 0), puntos, o);
  ASSERT_EQ(puntos.Numero(), 2);
  EXPECT_DOUBLE_EQ(puntos[0].x, a.x);
  EXPECT_DOUBLE_EQ(puntos[1].x, a.x + 5);
  EXPECT_DOUBLE_EQ(puntos[0].y, a.y);
  EXPECT_NEAR(puntos[1].altitud, d.Altura_Plano(vector2D(a.x + 5, a.y), 0, -9999), 1e-4);

  // Nothing for a zero-length profile; the ceiling lifts samples to the line.
  VectorP<TPuntoCoord> nada;
  d.Perfil_Plano(vector3D(a.x, a.y, 0), vector3D(a.x, a.y, 0), nada, o);
  EXPECT_EQ(nada.Numero(), 0);
  VectorP<TPuntoCoord> techo;
  o.techo = true;
  d.Perfil_Plano(vector3D(a.x, a.y, 1000), vector3D(a.x + 10, a.y, 2000), techo, o);
  ASSERT_EQ(techo.Numero(), 2);
  EXPECT_FLOAT_EQ(techo[0].altitud, 1000);
  EXPECT_FLOAT_EQ(techo[1].altitud, 1500);
}

TEST_F(Grid, ByteOrderOfSamples) {
  struct {
    uint8_t little;
    int bytes;
    std::vector<uint8_t> datos;
    double esperado;
  } casos[] = {
      {0, 2, {0x01, 0x00}, 256},
      {1, 2, {0x01, 0x00}, 1},
      {1, 2, {0xFF, 0xFF}, -1},
      {0, 2, {0xFC, 0x18}, -1000},
      {1, 4, {0x00, 0x00, 0xDD, 0x42}, 110.5},  // floats follow the byte order too
      {0, 4, {0x42, 0xDD, 0x00, 0x00}, 110.5},
      {1, 3, {1, 2, 3}, -1},                    // another width: -1
  };
  for (const auto& c : casos) {
    Tdem d;
    d.Columnas = d.Filas = 1;
    d.Bytes_Muestra = c.bytes;
    d.Bytes_Fila = c.bytes;
    d.Little_Endian = c.little;
    auto* b = static_cast<uint8_t*>(std::malloc(c.datos.size()));
    std::memcpy(b, c.datos.data(), c.datos.size());
    d.Pon_Datos(b, static_cast<int32_t>(c.datos.size()), std::free);
    EXPECT_DOUBLE_EQ(d.Valor_Celda(0, 0), c.esperado) << int(c.little) << " " << c.bytes;
  }
}

TEST_F(Grid, SampleIndexesStayInsideTheBuffer) {
  // A header whose rows x bytes per row wraps in 32 bits, over a short buffer.
  Tdem d;
  Rejilla(d, 2, 2, 30, {1, 2, 3, 4});
  d.Columnas = 65536;
  d.Filas = 32768;
  d.Bytes_Fila = 131072;
  EXPECT_EQ(d.Tamanyo_Datos(), int64_t{1} << 32);
  EXPECT_DOUBLE_EQ(d.Valor_Celda(1, 0), 2);
  EXPECT_DOUBLE_EQ(d.Valor_Celda(65535, 32767), -1);
  EXPECT_DOUBLE_EQ(d.Valor_Celda(0, 1), -1);
  // Negative sample widths and offsets never index before the buffer.
  d.Bytes_Muestra = -2;
  EXPECT_DOUBLE_EQ(d.Valor_Celda(1, 0), -1);
  d.Bytes_Muestra = 2;
  d.Columnas = d.Filas = 2;
  d.Bytes_Fila = 4;
  d.Offset_Columna = -5;
  d.Offset_Fila = -2000000000;
  EXPECT_DOUBLE_EQ(d.Valor_Celda(-2000000000, 1), 1);
  d.Offset_Columna = 2000000000;
  EXPECT_DOUBLE_EQ(d.Valor_Celda(2000000000, 0), 2);
}

TEST_F(Grid, CoveringAPlanePoint) {
  Tdem d;
  Rejilla(d, 3, 3, 90, {0, 10, 20, 100, -9999, 120, 200, 210, 220});
  d.Nodata = -9999;
  EXPECT_TRUE(d.Cubre_Plano(P(d, 0, 0), false, false));  // borders belong to it
  EXPECT_TRUE(d.Cubre_Plano(P(d, 2, 2), false, true));
  EXPECT_FALSE(d.Cubre_Plano(P(d, 2.5, 1), false, false));
  EXPECT_TRUE(d.Cubre_Plano(P(d, 2.5, 1), true, false));  // widened by a cell
  EXPECT_FALSE(d.Cubre_Plano(P(d, 3.5, 1), true, false));
  EXPECT_TRUE(d.Cubre_Plano(P(d, 1.2, 1.3), false, false));
  EXPECT_FALSE(d.Cubre_Plano(P(d, 1.2, 1.3), false, true));  // nodata cell
}

// A float grid marks cells without data with NaN, and a hostile one holds
// samples beyond 32 bits: NaN reads as nodata everywhere (covering,
// interpolation, single cells, maximum and minimum), a huge sample is data.
TEST_F(Grid, NanSamplesOfAFloatGridAreNodata) {
  const float kNan = std::nanf(""), kEnorme = 3e38f;
  Tdem d;
  Rejilla(d, 2, 2, 90, {0, 0, 0, 0});
  d.Bytes_Muestra = 4;
  d.Bytes_Fila = 8;
  const float muestras[] = {kNan, kEnorme, 100, 300};  // p0 p1 / p3 p2
  auto* b = static_cast<uint8_t*>(std::malloc(sizeof muestras));
  std::memcpy(b, muestras, sizeof muestras);  // little-endian, as the grid says
  d.Pon_Datos(b, static_cast<int32_t>(sizeof muestras), std::free);
  EXPECT_EQ(d.Valor_Celda(0, 0), d.Nodata);
  EXPECT_FALSE(d.Cubre_Plano(P(d, 0, 0), false, true));
  EXPECT_TRUE(d.Cubre_Plano(P(d, 1, 0), false, true));
  EXPECT_TRUE(d.Cubre_Plano(P(d, 0, 1), false, true));
  EXPECT_EQ(d.Altura_Plano(P(d, 0, 0), 4, -5000), d.Nodata);
  EXPECT_DOUBLE_EQ(d.Altura_Plano(P(d, 0.5, 1), 0, -5000), 200);
  EXPECT_DOUBLE_EQ(d.Altura_Plano(P(d, 0.2, 0), 0, -5000), kEnorme);  // the one valid upper corner
  d.Calcula_Max_Min();
  EXPECT_EQ(d.Altura_Max, 300);
  EXPECT_EQ(d.Altura_Min, 100);
}

TEST_F(Grid, MaximumAndMinimumSkipImplausibleSamples) {
  Tdem d;
  Rejilla(d, 3, 2, 90, {-500, -499, 0, 9999, 10000, 500});
  d.Calcula_Max_Min();
  EXPECT_EQ(d.Altura_Max, 9999);
  EXPECT_EQ(d.Altura_Min, -499);

  Tdem hecho;
  Rejilla(hecho, 1, 1, 90, {300});
  hecho.Altura_Max = 5;
  hecho.Altura_Min = 2;
  hecho.Calcula_Max_Min();
  EXPECT_EQ(hecho.Altura_Max, 5);  // not rescanned
  EXPECT_EQ(hecho.Altura_Min, 2);

  Tdem negativo;
  Rejilla(negativo, 1, 1, 90, {-20});
  negativo.Calcula_Max_Min();
  EXPECT_EQ(negativo.Altura_Max, -20);
  negativo.Calcula_Max_Min();  // a maximum at or below 0 is scanned again
  EXPECT_EQ(negativo.Altura_Min, -20);

  Tdem vacio;
  vacio.Calcula_Max_Min();
  EXPECT_EQ(vacio.Altura_Max, Tdem::kSinCalcular);
}

TEST_F(Grid, FieldAnswers) {
  Tdem d;
  Rejilla(d, 1000, 600, 90, std::vector<int16_t>(600000, 7));
  struct {
    int32_t campo;
    const char* texto;
  } casos[] = {{807, "1.20 Mb"}, {813, "1000 x 600"}, {815, ""}, {1603, "600"}, {1604, "1000"}, {816, "WGS 84"}};
  for (const auto& c : casos) {
    TValCampo v;
    ASSERT_TRUE(d.Retorna_Val_Campo_Global(c.campo, v, 0, 0)) << c.campo;
    EXPECT_EQ(S(v.texto), c.texto) << c.campo;
  }
  TValCampo v;
  ASSERT_TRUE(d.Retorna_Val_Campo_Global(807, v, 0, 0));
  EXPECT_NEAR(v.valor, 1.2, 1e-12);
  ASSERT_TRUE(d.Retorna_Val_Campo_Global(1604, v, 0, 0));
  EXPECT_DOUBLE_EQ(v.valor, 1000);
  EXPECT_FALSE(d.Retorna_Val_Campo_Global(808, v, 0, 0));
  d.Libera_Datos();
  ASSERT_TRUE(d.Retorna_Val_Campo_Global(807, v, 0, 0));
  EXPECT_EQ(S(v.texto), "0.00 Mb");
  EXPECT_DOUBLE_EQ(v.valor, 0);
  EXPECT_FALSE(d.Datos_En_Memoria());
}

TEST_F(Grid, NamesForTheMapIndex) {
  Tdem a, b;
  a.Ruta = "\\maps\\a.hdr";
  b.Ruta = "\\maps\\b.hdr";
  EXPECT_TRUE(a.Compara_Nombre(b));
  EXPECT_FALSE(b.Compara_Nombre(a));
  EXPECT_FALSE(a.Compara_Nombre(a));
  EXPECT_TRUE(a.Nombre_Es("\\maps\\a.hdr"));
  EXPECT_FALSE(a.Nombre_Es("\\maps\\A.hdr"));
}

TEST_F(Grid, APictureMapIsFreedOnlyWhenTheGridMadeIt) {
  // The map a DEM shown as a map hands over outlives the grid.
  auto* dado = new TElementoGPS(ELEMENTO_MAPA);
  { Tdem d(nullptr, dado); }
  EXPECT_EQ(dado->Tipo, ELEMENTO_MAPA);
  delete dado;
  // One the grid made for itself goes with it (the leak checker sees otherwise).
  Tdem d;
  d.Pon_Mapa_Propio(new TElementoGPS(ELEMENTO_MAPA));
  d.Pon_Mapa_Propio(new TElementoGPS(ELEMENTO_MAPA));
  EXPECT_NE(d.Mapa_Imagen(), nullptr);
}

}  // namespace
