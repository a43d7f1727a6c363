// The relief filter: quantising, the shading shift, brightness, RGB565
// packing and the pixels the contour test reaches with and without
// neighbour tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "entorno_dem.h"
#include "graphics/TColorVariableParams.h"
#include "graphics/TDibIG.h"
#include "terrain/TFiltroDibDem.h"
#include "tests/base/entorno_config.h"

namespace {

// 16-bit samples as a top-down bitmap, little-endian.
void Muestras(TDibIG& dib, int w, int h, const std::vector<int16_t>& v) {
  ASSERT_TRUE(dib.Crea(w, -h, 16));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = dib.Retorna_Bits() + y * dib.Retorna_Bytes_Linea() + 2 * x;
      const uint16_t u = static_cast<uint16_t>(v[y * w + x]);
      p[0] = u & 0xFF;
      p[1] = u >> 8;
    }
}

uint16_t Pixel(const TDibIG& dib, int x, int y) {
  const uint8_t* p = dib.Retorna_Bits() + y * dib.Retorna_Bytes_Linea() + 2 * x;
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// A grey of `c` lit by brightness f, packed as the filter packs it.
uint16_t Gris(int c, int f) {
  int v = (c * f) >> 8;
  if (v > 255) v = 255;
  return static_cast<uint16_t>(((v & 0xF8) << 8) | ((v & 0xFC) << 3) | (v >> 3));
}

class FiltroDemTest : public prueba_dem::EntornoDem {
 protected:
  void SetUp() override {
    EntornoDem::SetUp();
    config.Inicializa();
    Colores_Hipsometricos.Numero_Colores();  // the first load, before the stops are replaced
    Pon_Gris(128);
  }
  void TearDown() override {
    Colores_Hipsometricos.Pon_Defecto();
    EntornoDem::TearDown();
  }
  // One colour for every altitude (a span of 2^14 m keeps the fast path exact).
  static void Pon_Gris(int c) {
    Colores_Hipsometricos.Vacia_Colores();
    Colores_Hipsometricos.Anyade_Color(TColorDeg(TColorIG(c, c, c), true, -8192));
    Colores_Hipsometricos.Anyade_Color(TColorDeg(TColorIG(c, c, c), true, 8192));
  }
  EntornoConfig entorno;
  TConfig config;
  TFiltroDibDem filtro{1, 180, -9999};  // 90 m cells: shift 0
};

TEST(FiltroDem, Quantising) {
  struct Caso {
    int32_t v;
    int16_t paso;
    int16_t esperado;
  };
  const Caso casos[] = {{1, 0, 2},     {1, 1, 2},     {7, 0, 7},      {-9999, 1, -1},  {1, 100, 2},
                        {99, 100, 2},  {100, 100, 100}, {250, 100, 200}, {-50, 100, 0}, {-9999, 100, 0},
                        {-150, 100, -100}, {2, 100, 2}};
  for (const Caso& c : casos) EXPECT_EQ(TFiltroDibDem::Cuantiza(c.v, c.paso, -9999), c.esperado) << c.v << "/" << c.paso;
}

TEST(FiltroDem, ShadingShift) {
  struct Caso {
    double celda;
    int esperado;
  };
  for (const Caso& c : {Caso{90, 0}, Caso{25, -2}, Caso{92.6, 0}, Caso{0, -8}, Caso{200, 1}})
    EXPECT_EQ(TFiltroDibDem::Desplazamiento(static_cast<int32_t>(2 * c.celda), 1.0), c.esperado) << c.celda;
  EXPECT_EQ(TFiltroDibDem::Desplazamiento(180, 0.25), -2);  // the layer's factor scales the cell
}

TEST_F(FiltroDemTest, BrightnessOfFlatAndSlopes) {
  struct Caso {
    const char* que;
    bool sombreado;
    int gris;
    int paso_fila;  // sample change per row going south
    int f;          // brightness of every row
  };
  const Caso casos[] = {
      {"flat, shading", true, 128, 0, 232},
      {"flat, no shading", false, 128, 0, 230},
      {"rising to the north: darker", true, 128, -10, 212},
      {"rising to the south: brighter", true, 128, 10, 252},
      {"steeply south: channels capped", true, 255, 40, 312},
      {"steep cliff north: at least 10", true, 128, -400, 10},
  };
  for (const Caso& c : casos) {
    config.DEM_Sombreado_Todo_DEM.Asigna(c.sombreado);
    Pon_Gris(c.gris);
    const int w = 3, h = 5;
    std::vector<int16_t> v;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) v.push_back(static_cast<int16_t>(1000 + c.paso_fila * y));
    TDibIG origen, destino;
    Muestras(origen, w, h, v);
    ASSERT_TRUE(filtro.Aplica(origen, destino, 0, 1.0, 0)) << c.que;
    EXPECT_EQ(destino.Retorna_Alto(), -h);
    EXPECT_EQ(destino.Formato_16(), 565);
    // The edge rows compare with themselves at half the shift: the same on a plane.
    for (int y = 0; y < h; ++y) EXPECT_EQ(Pixel(destino, 1, y), Gris(c.gris, c.f)) << c.que << " row " << y;
  }
}

TEST_F(FiltroDemTest, BigEndianSamplesAndNodata) {
  TFiltroDibDem grande(0, 180, -9999);
  config.DEM_Sombreado_Todo_DEM.Asigna(true);
  TDibIG origen, destino;
  // Bytes 00 0A: 10 read big-endian, 2560 little-endian; flat either way.
  ASSERT_TRUE(origen.Crea(1, -3, 16));
  for (int y = 0; y < 3; ++y) {
    uint8_t* p = origen.Retorna_Bits() + y * origen.Retorna_Bytes_Linea();
    p[0] = 0x00, p[1] = 0x0A;
  }
  ASSERT_TRUE(grande.Aplica(origen, destino, 0, 1.0, 0));
  EXPECT_EQ(Pixel(destino, 0, 1), Gris(128, 232 - (10 - 10)));
  // Read little-endian the same bytes are 2560 per row: still flat.
  ASSERT_TRUE(filtro.Aplica(origen, destino, 0, 1.0, 0));
  EXPECT_EQ(Pixel(destino, 0, 1), Gris(128, 232));
}

TEST_F(FiltroDemTest, AcceptsAndDeclaresContours) {
  TDibIG dib;
  EXPECT_EQ(filtro.Acepta(dib), 16);
  struct Caso {
    bool curvas;
    double paso;
    int esperado;
  };
  for (const Caso& c : {Caso{false, 100, 0}, Caso{true, 5.9, 0}, Caso{true, 6, 1}, Caso{true, 65542, 1}}) {
    config.DEM_Pintar_Curvas_Nivel_DEM.Asigna(c.curvas);
    config.DEM_Salto_Color_Todo_DEM.Asigna(c.paso);
    EXPECT_EQ(filtro.Curvas_Nivel(), c.esperado) << c.paso;
  }
}

// The pixels the contour test reaches: a checkerboard of two bands and its
// inverse are rendered, and every pixel blackened in one of them was tested.
TEST_F(FiltroDemTest, ContourPixelsTested) {
  config.DEM_Sombreado_Todo_DEM.Asigna(false);
  config.DEM_Pintar_Curvas_Nivel_DEM.Asigna(true);
  config.DEM_Salto_Color_Todo_DEM.Asigna(100.0);
  using Conjunto = std::set<std::pair<int, int>>;
  auto probados = [&](int w, int h, const bool vecinas_usadas[4], int ancho_vecinas) {
    TDibIG vecinas_dib[4];
    TDibIG* vecinas[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int i = 0; i < 4; ++i)
      if (vecinas_usadas[i]) {
        Muestras(vecinas_dib[i], ancho_vecinas, h, std::vector<int16_t>(ancho_vecinas * h, 0));
        vecinas[i] = &vecinas_dib[i];
      }
    Conjunto negros;
    for (int fase = 0; fase < 2; ++fase) {
      std::vector<int16_t> v;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) v.push_back((x + y + fase) % 2 ? 250 : 150);
      TDibIG origen, destino;
      Muestras(origen, w, h, v);
      EXPECT_TRUE(filtro.Aplica_Celda(origen, destino, vecinas, 1.0, nullptr));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (Pixel(destino, x, y) == 0) negros.insert({x, y});
    }
    return negros;
  };
  auto rectangulo = [](int x0, int x1, int y0, int y1, const Conjunto& fuera) {
    Conjunto r;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (!fuera.count({x, y})) r.insert({x, y});
    return r;
  };
  const bool ninguna[4] = {false, false, false, false};
  const bool todas[4] = {true, true, true, true};
  const bool arriba[4] = {true, false, false, false};
  EXPECT_TRUE(probados(2, 2, ninguna, 2).empty());
  // Without neighbours: the inside of the ring but (w - 2, h - 2).
  EXPECT_EQ(probados(6, 5, ninguna, 6), rectangulo(1, 4, 1, 3, {{4, 3}}));
  // Four neighbours of the tile's size: the ring too, but its corners.
  EXPECT_EQ(probados(6, 5, todas, 6), rectangulo(0, 5, 0, 4, {{0, 0}, {5, 0}, {0, 4}, {5, 4}}));
  // Neighbours of another size are not used.
  EXPECT_EQ(probados(6, 5, todas, 7), rectangulo(1, 4, 1, 3, {{4, 3}}));
  // Only the tile above: row 0 joins, its last tested column stays out.
  EXPECT_EQ(probados(6, 5, arriba, 6), rectangulo(1, 4, 0, 3, {{4, 0}, {4, 3}}));
  // Contours need a step of 6 m.
  config.DEM_Salto_Color_Todo_DEM.Asigna(5.0);
  EXPECT_TRUE(probados(6, 5, todas, 6).empty());
}

// A picture of more than a million pixels is rendered in bands of rows on
// several threads: every row is the one the same samples give when rendered
// alone, as a strip small enough for one thread (with one row of samples
// above and below it), with the real palette, shading and contours.
class FiltroDemRace : public FiltroDemTest {};

TEST_F(FiltroDemRace, ABigPictureInBandsOfRowsIsTheOneOfItsStrips) {
  Colores_Hipsometricos.Pon_Defecto();
  config.DEM_Sombreado_Todo_DEM.Asigna(true);
  config.DEM_Pintar_Curvas_Nivel_DEM.Asigna(true);
  config.DEM_Salto_Color_Todo_DEM.Asigna(50.0);
  constexpr int w = 1200, h = 1000, tira = 250;
  auto altura = [](int x, int y) {
    return static_cast<int16_t>(900 + 700 * std::sin(x * 0.011) * std::cos(y * 0.007) + 0.3 * y);
  };
  std::vector<int16_t> v(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) v[static_cast<size_t>(y) * w + x] = altura(x, y);
  TDibIG todo, entero;
  Muestras(todo, w, h, v);
  ASSERT_TRUE(filtro.Pinta_Relieve(todo, entero, nullptr, 1.0));
  for (int a = 1; a < h - 1; a += tira) {
    const int b = std::min(a + tira, h - 1);  // rows a .. b-1, with a-1 and b around them
    std::vector<int16_t> parte(v.begin() + static_cast<ptrdiff_t>(a - 1) * w, v.begin() + static_cast<ptrdiff_t>(b + 1) * w);
    TDibIG origen, tira_pintada;
    Muestras(origen, w, b - a + 2, parte);
    ASSERT_TRUE(filtro.Pinta_Relieve(origen, tira_pintada, nullptr, 1.0));
    for (int y = a; y < b; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(Pixel(entero, x, y), Pixel(tira_pintada, x, y - a + 1)) << x << "," << y;
  }
}

}  // namespace
