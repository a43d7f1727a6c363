/*
 * Reads GIF fixtures through Lee_GIF and compares the bitmap it fills with values computed here,
 * so no expected picture is stored. Pixel and Ruido give the palette index each pixel should hold
 * and Entrada_Paleta the colour of each entry; they have to stay in step with the fixtures. Lee
 * turns a bare file name into a path, and Indice turns picture rows into bitmap rows. Where a read
 * should succeed, its result is asserted first, so a failed read ends the test before the bitmap
 * is looked at.
 */
#include "graphics/Lee_GIF.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/core/DString.h"
#include "graphics/TDibIG.h"

namespace {

// The recipes of tools/make-graphics-fixtures.
int Pixel(int x, int y, int colores) { return (x * 3 + y * 7) % colores; }
// The squared and crossed terms make the steps between neighbours uneven: row 0 starts 0, 7, 28,
// 63.
int Ruido(int x, int y) { return (x * x * 7 + y * 13 + x * y * 5) % 256; }
// Red goes in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: entry 1 is 7, 63, 254, or
// 0x073FFE. The index must stay within 0 to 255, or blue would wrap below zero.
uint32_t Entrada_Paleta(int i) {
  uint32_t r = static_cast<uint32_t>((i * 7) % 256), g = static_cast<uint32_t>((i * 13 + 50) % 256),
           b = static_cast<uint32_t>(255 - i);
  return b | g << 8 | r << 16;
}

// LURMA_TEST_DATA has to be a string literal, as it is joined to the folder text at compile time.
std::string Ruta(const char* nombre) { return std::string(LURMA_TEST_DATA "/graphics/gif/") + nombre; }

int Lee(const char* nombre, TDibIG& dib, DString& error) { return Lee_GIF(DString(Ruta(nombre).c_str()), dib, error); }

// Picture row r (from the top) of a bottom-up bitmap.
uint32_t Indice(const TDibIG& dib, int x, int r) { return dib.Retorna_Indice_Pixel(x, dib.Retorna_Alto() - 1 - r); }

// Depth is listed apart from the colour count because the two don't match one to one: 8 colours
// need a 4-bit bitmap and 32 an 8-bit one.
struct CasoProfundidad {
  const char* fichero;
  int ancho, alto, colores, bits;
};

class ProfundidadGIF : public testing::TestWithParam<CasoProfundidad> {};

TEST_P(ProfundidadGIF, ColoursGiveTheDepthPaletteAndPixels) {
  const CasoProfundidad& c = GetParam();
  TDibIG dib;
  DString error;
  ASSERT_EQ(Lee(c.fichero, dib, error), 1) << error.Cadena();
  EXPECT_EQ(dib.Retorna_Ancho(), c.ancho);
  EXPECT_EQ(dib.Retorna_Alto(), c.alto);  // positive: bottom-up
  EXPECT_EQ(dib.Retorna_Bits_Pixel(), c.bits);
  // Asserted, not just expected, because the loop below indexes the table up to this count.
  ASSERT_EQ(dib.Retorna_Numero_Colores(), c.colores);
  const uint32_t* tabla = dib.Retorna_Tabla_Colores();
  for (int i = 0; i < c.colores; ++i) ASSERT_EQ(tabla[i], Entrada_Paleta(i)) << "entry " << i;
  for (int r = 0; r < c.alto; ++r)
    for (int x = 0; x < c.ancho; ++x) {
      uint32_t esperado = c.colores == 256 ? Ruido(x, r) : Pixel(x, r, c.colores);
      ASSERT_EQ(Indice(dib, x, r), esperado) << "x " << x << " row " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Colores, ProfundidadGIF,
                         testing::Values(CasoProfundidad{"c2.gif", 21, 5, 2, 1},
                                         CasoProfundidad{"c8.gif", 13, 7, 8, 4},
                                         CasoProfundidad{"c16.gif", 16, 9, 16, 4},
                                         CasoProfundidad{"c32.gif", 10, 6, 32, 8},
                                         // 8000 noisy pixels: the table fills, clears and restarts
                                         CasoProfundidad{"c256.gif", 100, 80, 256, 8},
                                         // a local table of 32 replaces the global one of 2
                                         CasoProfundidad{"local.gif", 10, 6, 32, 8}));

TEST(LeeGIF, InterlacedEqualsItsTwin) {
  for (const char* sufijo : {"", "3"}) {
    TDibIG plano, entrelazado;
    DString error;
    ASSERT_EQ(Lee((std::string("plano") + sufijo + ".gif").c_str(), plano, error), 1);
    ASSERT_EQ(Lee((std::string("entrelazado") + sufijo + ".gif").c_str(), entrelazado, error), 1);
    // The loop takes its rows from the plain picture, and Indice flips each bitmap by its own
    // height, so unequal heights would compare the wrong rows.
    ASSERT_EQ(plano.Retorna_Alto(), entrelazado.Retorna_Alto());
    for (int r = 0; r < plano.Retorna_Alto(); ++r)
      for (int x = 0; x < plano.Retorna_Ancho(); ++x) {
        // The plain picture is held to the recipe first; otherwise two pictures wrong in the same
        // way would pass as equal.
        ASSERT_EQ(Indice(plano, x, r), static_cast<uint32_t>(Pixel(x, r, 16)));
        ASSERT_EQ(Indice(entrelazado, x, r), Indice(plano, x, r)) << sufijo << " row " << r;
      }
  }
}

TEST(LeeGIF, TransparencyCompletesThePaletteWithWhite) {
  TDibIG dib;
  DString error;
  // 16 colours and transparent index 5: a 4-bit bitmap with 256 entries, 16-255 white.
  ASSERT_EQ(Lee("transparente16.gif", dib, error), 1);
  EXPECT_EQ(dib.Retorna_Bits_Pixel(), 4);
  ASSERT_EQ(dib.Retorna_Numero_Colores(), 256);
  const uint32_t* tabla = dib.Retorna_Tabla_Colores();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(tabla[i], Entrada_Paleta(i));
  for (int i = 16; i < 256; ++i) ASSERT_EQ(tabla[i], 0xFFFFFFu) << i;
  EXPECT_EQ(Indice(dib, 1, 2), static_cast<uint32_t>(Pixel(1, 2, 16)));

  // A full table without white: entry 255 becomes white, the rest stays.
  TDibIG lleno;
  ASSERT_EQ(Lee("transparente256.gif", lleno, error), 1);
  ASSERT_EQ(lleno.Retorna_Numero_Colores(), 256);
  tabla = lleno.Retorna_Tabla_Colores();
  // By the recipe entry 254 is 0xF21801 and entry 255 would be 0xF92500, so white in the last one
  // can only come from the transparency step.
  EXPECT_EQ(tabla[254], Entrada_Paleta(254));
  EXPECT_EQ(tabla[255], 0xFFFFFFu);
}

TEST(LeeGIF, OnlyTheFirstImageIsRead) {
  TDibIG dib;
  DString error;
  ASSERT_EQ(Lee("dos_imagenes.gif", dib, error), 1);  // extensions before it are skipped
  EXPECT_EQ(dib.Retorna_Ancho(), 6);
  EXPECT_EQ(dib.Retorna_Alto(), 4);
  for (int r = 0; r < 4; ++r)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(Indice(dib, x, r), static_cast<uint32_t>(Pixel(x, r, 16)));
}

TEST(LeeGIF, WithoutColourTableTheBitmapKeepsItsRamp) {
  TDibIG dib;
  DString error;
  ASSERT_EQ(Lee("sin_tabla.gif", dib, error), 1);
  EXPECT_EQ(dib.Retorna_Bits_Pixel(), 4);  // the screen descriptor still says 16 colours
  ASSERT_EQ(dib.Retorna_Numero_Colores(), 16);
  // Entry 3 tells the ramp from a palette of the recipe, which would hold 0x1559FC there.
  EXPECT_EQ(dib.Retorna_Tabla_Colores()[3], 0x030303u);
  EXPECT_EQ(Indice(dib, 2, 1), static_cast<uint32_t>(Pixel(2, 1, 16)));
}

TEST(LeeGIF, DamagedDataStillGivesAPicture) {
  TDibIG dib;
  DString error;
  // Code size 10: the bitmap is made but nothing is decoded.
  ASSERT_EQ(Lee("codigo10.gif", dib, error), 1);
  EXPECT_EQ(dib.Retorna_Ancho(), 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dib.Retorna_Indice_Pixel(x, y), 0u);

  // A code beyond the next free slot decodes the previous code again.
  TDibIG malo;
  ASSERT_EQ(Lee("codigo_malo.gif", malo, error), 1);
  const uint32_t fila[] = {1, 1, 1, 2, 3};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(Indice(malo, x, 0), fila[x]) << x;

  // Entries chained into a loop: the decode stack is bounded.
  TDibIG bucle;
  ASSERT_EQ(Lee("bucle.gif", bucle, error), 1);
  EXPECT_EQ(bucle.Retorna_Ancho(), 64);

  // A file cut in the middle of its data: the rows before the cut are there.
  TDibIG cortado;
  ASSERT_EQ(Lee("cortado.gif", cortado, error), 1);
  for (int x = 0; x < 100; ++x) ASSERT_EQ(Indice(cortado, x, 0), static_cast<uint32_t>(Ruido(x, 0)));
  // The recipe is not zero along this row (149 at x 1), so zeros show that the last row was never
  // decoded.
  for (int x = 0; x < 100; ++x) ASSERT_EQ(Indice(cortado, x, 79), 0u);
}

TEST(LeeGIF, RefusedFilesGiveTheirTexts) {
  struct Caso {
    const char* fichero;
    const char* texto;
  } casos[] = {
      {"no_gif.gif", "Error 2 opening gif"},
      {"ancho_cero.gif", "Error 2 opening gif"},
      {"alto_cero.gif", "Error 2 opening gif"},
      {"enorme.gif", "Error 2 opening gif"},  // 65535 x 65535: no bitmap is made
      {"sin_imagen.gif", "Error 2 opening gif"},
      {"no_existe.gif", "Error opening gif:"},
  };
  for (const Caso& c : casos) {
    TDibIG dib;
    // The bitmap starts with a known shape and a marked pixel, so that a refused read which
    // touched it would show.
    ASSERT_EQ(dib.Crea(3, 2, 8), 1);
    dib.Pon_Indice_Pixel(1, 1, 77);
    DString error;
    EXPECT_EQ(Lee(c.fichero, dib, error), 0) << c.fichero;
    // The path follows the text with nothing between them, and it is the full path built by Ruta,
    // not the bare file name.
    EXPECT_EQ(std::string(error.Cadena()), c.texto + Ruta(c.fichero)) << c.fichero;
    if (std::string(c.fichero) == "no_gif.gif") {
      // Not a GIF: the bitmap is left as it was.
      EXPECT_EQ(dib.Retorna_Ancho(), 3);
      EXPECT_EQ(dib.Retorna_Indice_Pixel(1, 1), 77u);
    }
  }
}

TEST(LeeGIF, ABitmapOfTheSameShapeGetsTheNewPalette) {
  TDibIG dib;
  DString error;
  ASSERT_EQ(Lee("plano.gif", dib, error), 1);
  // Entry 0 and the pixels are spoiled between two reads of one file. The second read must bring
  // back 0x0032FF and index 0, so neither palette nor pixels may be kept just because the size and
  // depth already fit.
  dib.Pon_Color_Paleta(0, TColorIG(1, 2, 3));
  dib.Rellena_Indice(9);
  ASSERT_EQ(Lee("plano.gif", dib, error), 1);
  EXPECT_EQ(dib.Retorna_Tabla_Colores()[0], Entrada_Paleta(0));
  EXPECT_EQ(Indice(dib, 0, 0), 0u);
}

}  // namespace
