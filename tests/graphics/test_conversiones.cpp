/*
 * Checks how TDibIG changes between pixel depths and how it copies zones, scaled or not. The tests
 * build small bitmaps with known pixels, run one operation and read the result as stored values
 * through Retorna_Indice_Pixel or as colours through Retorna_Color. Convierte_Bits works on the
 * bitmap itself, while Convierte_Gris and Copia_Convertida fill a second one. For the copies,
 * Marca_Todo gives the source colours made from the pixel position, which shows where a copied
 * pixel came from. At 16 bits the low bits of a channel are lost, so those tests take the expected
 * colour from the source bitmap.
 */
#include <gtest/gtest.h>

#include "base/utiles/TMonitorProc.h"
#include "graphics/TDibIG.h"
#include "graphics/values/TRectIG.h"

namespace {

// A colour that tells its pixel: red = x, green = y.
TColorIG Marca(int x, int y) { return TColorIG(x, y, 77); }

void Marca_Todo(TDibIG& dib) {
  // The height is negative in some bitmaps and the sign isn't part of the size, so the rows are
  // counted from its absolute value.
  const int filas = dib.Retorna_Alto() < 0 ? -dib.Retorna_Alto() : dib.Retorna_Alto();
  for (int y = 0; y < filas; ++y)
    for (int x = 0; x < dib.Retorna_Ancho(); ++x) dib.Pon_Color_Pixel(x, y, Marca(x, y));
}

TEST(DepthConversion, PaletteTo16GivesTheTableColours) {
  // Table entries hold red in the high byte, the reverse of TColorIG::Valor, which holds it in the
  // low byte.
  const uint32_t paleta[3] = {0xFF0000 /* red */, 0x00FF00, 0x0000FF};
  TDibIG dib;
  ASSERT_EQ(dib.Crea(3, -2, 8, 3, paleta), 1);
  for (int x = 0; x < 3; ++x) dib.Pon_Indice_Pixel(x, 1, static_cast<uint32_t>(x));
  dib.Convierte_Bits(16);
  EXPECT_EQ(dib.Retorna_Bits_Pixel(), 16);
  EXPECT_EQ(dib.Formato_16(), 565);
  // The sign of the height survives the conversion.
  EXPECT_EQ(dib.Retorna_Alto(), -2);
  EXPECT_EQ(dib.Retorna_Indice_Pixel(0, 1), 0xF800u);
  EXPECT_EQ(dib.Retorna_Indice_Pixel(1, 1), 0x07E0u);
  EXPECT_EQ(dib.Retorna_Indice_Pixel(2, 1), 0x001Fu);
}

TEST(DepthConversion, Pairs) {
  // 32 -> 24 drops the fourth byte; 24 -> 32 adds it as 0.
  TDibIG dib;
  ASSERT_EQ(dib.Crea(2, 1, 32), 1);
  dib.Rellena(TColorIG(0xAA102030u));
  dib.Convierte_Bits(24);
  ASSERT_EQ(dib.Retorna_Bits_Pixel(), 24);
  EXPECT_EQ(dib.Retorna_Color(1, 0).Valor(), 0x102030u);
  dib.Convierte_Bits(32);
  ASSERT_EQ(dib.Retorna_Bits_Pixel(), 32);
  // Byte 7 is the fourth byte of the second pixel, at 4 bytes a pixel.
  EXPECT_EQ(dib.Retorna_Bits()[7], 0);
  EXPECT_EQ(dib.Retorna_Color(1, 0).Valor(), 0x102030u);

  // 24 -> 16 -> 24 keeps the high bits of each channel.
  dib.Convierte_Bits(16);
  EXPECT_EQ(dib.Retorna_Indice_Pixel(0, 0), Color_a_565(TColorIG(0x102030u)));
  dib.Convierte_Bits(24);
  // 0x30, 0x20 and 0x10 are multiples of 8, so they fit in the bits that 565 keeps and come back
  // exact.
  EXPECT_EQ(dib.Retorna_Color(0, 0).Valor(), TColorIG(0x30, 0x20, 0x10).Valor());

  // 32 -> 16 straight.
  TDibIG t;
  ASSERT_EQ(t.Crea(1, 1, 32), 1);
  t.Rellena(TColorIG::Rojo());
  t.Convierte_Bits(16);
  EXPECT_EQ(t.Retorna_Indice_Pixel(0, 0), 0xF800u);

  // Pairs without a conversion change nothing.
  TDibIG o;
  ASSERT_EQ(o.Crea(1, 1, 8), 1);
  // The buffer address is kept to show that neither call replaces the pixels.
  const uint8_t* bits = o.Retorna_Bits();
  o.Convierte_Bits(32);
  o.Convierte_Bits(8);
  EXPECT_EQ(o.Retorna_Bits_Pixel(), 8);
  EXPECT_EQ(o.Retorna_Bits(), bits);
}

TEST(DepthConversion, Rgb555BothWays) {
  TDibIG dib;
  ASSERT_EQ(dib.Crea(2, 1, 24), 1);
  dib.Pon_Color_Pixel(0, 0, TColorIG(0xFF, 0, 0));
  dib.Pon_Color_Pixel(1, 0, TColorIG(0, 0xFF, 0x80));
  dib.Convierte_24_a_16(555);
  EXPECT_EQ(dib.Formato_16(), 555);
  EXPECT_EQ(dib.Retorna_Mascaras_Color(), nullptr);
  // Five bits a channel: 0xFF becomes 31, which is 0x7C00 as red and 0x03E0 as green, and the blue
  // 0x80 becomes 16, or 0x10, giving 0x03F0.
  EXPECT_EQ(dib.Retorna_Indice_Pixel(0, 0), 0x7C00u);
  EXPECT_EQ(dib.Retorna_Indice_Pixel(1, 0), 0x03F0u);
  // The general conversion reads the layout the bitmap has.
  dib.Convierte_Bits(24);
  // The lost low bits come back as zeros, so 0xFF reads 0xF8, while 0x80 loses nothing.
  EXPECT_EQ(dib.Retorna_Color(0, 0).Valor(), TColorIG(0xF8, 0, 0).Valor());
  EXPECT_EQ(dib.Retorna_Color(1, 0).Valor(), TColorIG(0, 0xF8, 0x80).Valor());
}

TEST(DepthConversion, GreyCopies) {
  TDibIG rgb;
  ASSERT_EQ(rgb.Crea(2, 1, 24), 1);
  rgb.Pon_Color_Pixel(1, 0, TColorIG(30, 60, 90));
  TDibIG gris;
  // The grey copy takes its depth from the source: 8 bits from 24, 32 from 32 and 16 from 16. The
  // same gris serves for the three, so each call has to replace what the last one left.
  rgb.Convierte_Gris(gris);
  ASSERT_EQ(gris.Retorna_Bits_Pixel(), 8);
  // The mean of the channels: (30 + 60 + 90) / 3 = 60.
  EXPECT_EQ(gris.Retorna_Indice_Pixel(1, 0), 60u);
  EXPECT_EQ(gris.Retorna_Color(1, 0).Valor(), TColorIG(60, 60, 60).Valor());

  TDibIG alfa;
  ASSERT_EQ(alfa.Crea(1, 1, 32), 1);
  // The high byte, 0x40, is the fourth byte of the pixel. The grey copy must carry it over as it
  // is, not average it with the colours.
  alfa.Rellena(TColorIG(0x40000000u | TColorIG(30, 60, 90).Valor()));
  alfa.Convierte_Gris(gris);
  ASSERT_EQ(gris.Retorna_Bits_Pixel(), 32);
  EXPECT_EQ(gris.Retorna_Bits()[0], 60);
  EXPECT_EQ(gris.Retorna_Bits()[3], 0x40);

  TDibIG con_mascara;
  ASSERT_EQ(con_mascara.Crea(2, 1, 16), 1);
  con_mascara.Crea_Mascara();
  // The last argument goes to the mask entry of the pixel, which the grey copy takes along.
  con_mascara.Pon_Color_Pixel(1, 0, TColorIG::Blanco(), 99);
  con_mascara.Convierte_Gris(gris);
  ASSERT_EQ(gris.Retorna_Bits_Pixel(), 16);
  ASSERT_NE(gris.Retorna_Mascara(), nullptr);
  EXPECT_EQ(gris.Retorna_Mascara()[1], 99);

  TDibIG copia;
  rgb.Copia_Convertida(16, copia);
  EXPECT_EQ(copia.Retorna_Bits_Pixel(), 16);
  EXPECT_EQ(rgb.Retorna_Bits_Pixel(), 24);
}

TEST(ZoneCopy, HalfTakesEverySecondPixelAndDoubleRepeatsEach) {
  TDibIG fuente;
  ASSERT_EQ(fuente.Crea(100, 100, 24), 1);
  Marca_Todo(fuente);

  TDibIG mitad;
  ASSERT_EQ(mitad.Crea(50, 50, 24), 1);
  // A destination pixel reads the source at its own position x 100 / 50, without averaging, so (7,
  // 3) takes (14, 6). In the doubled copy below the division rounds down, and columns 6 and 7 both
  // take column 3.
  ASSERT_EQ(mitad.Copia_Zona_Escalada(TRectIG(0, 0, 50, 50), TRectIG(0, 0, 100, 100), fuente), 1);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x)
      ASSERT_EQ(mitad.Retorna_Color(x, y).Valor(), Marca(2 * x, 2 * y).Valor()) << x << "," << y;

  TDibIG doble;
  ASSERT_EQ(doble.Crea(200, 200, 24), 1);
  ASSERT_EQ(doble.Copia_Zona_Escalada(TRectIG(0, 0, 200, 200), TRectIG(0, 0, 100, 100), fuente), 1);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      ASSERT_EQ(doble.Retorna_Color(x, y).Valor(), Marca(x / 2, y / 2).Valor()) << x << "," << y;
}

TEST(ZoneCopy, DestinationPastItsEdgesWritesOnlyInside) {
  TDibIG fuente;
  ASSERT_EQ(fuente.Crea(10, 10, 16), 1);
  Marca_Todo(fuente);
  TDibIG destino;
  ASSERT_EQ(destino.Crea(8, 8, 16), 1);
  destino.Rellena(TColorIG::Blanco());
  // Both rectangles are 10 x 10, so the scale is 1 and the part outside is skipped without
  // shifting the rest. Column 0 is 2 pixels into the destination rectangle and takes source column
  // 2; row 7 is 2 rows into it and takes source row 2.
  ASSERT_EQ(destino.Copia_Zona_Escalada(TRectIG(-2, 5, 8, 15), TRectIG(0, 0, 10, 10), fuente), 1);
  EXPECT_EQ(destino.Retorna_Color(0, 5).Valor(), fuente.Retorna_Color(2, 0).Valor());
  EXPECT_EQ(destino.Retorna_Color(7, 7).Valor(), fuente.Retorna_Color(9, 2).Valor());
  // The row above the rectangle is still white, read as 0xF8FCF8 because 565 keeps 5, 6 and 5
  // bits.
  EXPECT_EQ(destino.Retorna_Color(0, 4).Valor(), 0xF8FCF8u);
}

// The source rectangle must have an area and lie wholly inside its bitmap. The destination one may
// stick out, as the test above shows, but can't be empty. One rectangle of each pair is good, so
// the refusal can come just from the other.
TEST(ZoneCopy, BadRectanglesAreRefused) {
  TDibIG fuente, destino;
  ASSERT_EQ(fuente.Crea(10, 10, 24), 1);
  ASSERT_EQ(destino.Crea(10, 10, 24), 1);
  destino.Rellena(TColorIG::Blanco());
  const TRectIG bien(0, 0, 10, 10);
  struct Caso {
    TRectIG destino, origen;
  } casos[] = {
      {bien, TRectIG(-1, 0, 5, 5)},   // left below 0
      {bien, TRectIG(0, -1, 5, 5)},   // top below 0
      {bien, TRectIG(0, 0, 11, 5)},   // right past the width
      {bien, TRectIG(0, 0, 5, 11)},   // bottom past the height
      {bien, TRectIG(5, 0, 5, 5)},    // empty
      {bien, TRectIG(0, 5, 5, 2)},    // upside down
      {bien, TRectIG(10, 0, 12, 5)},  // starts at the right edge
      {TRectIG(5, 0, 5, 5), bien},    // empty destination
      {TRectIG(0, 3, 5, 3), bien},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(destino.Copia_Zona_Escalada(c.destino, c.origen, fuente), 0)
        << c.origen.left << " " << c.origen.top << " " << c.origen.right << " " << c.origen.bottom;
  }
  // A refused copy leaves the destination as it was.
  EXPECT_EQ(destino.Retorna_Color(0, 0).Valor(), 0xFFFFFFu);
  // A bitmap without Crea is refused on either side of the copy.
  TDibIG vacio;
  EXPECT_EQ(vacio.Copia_Zona_Escalada(bien, bien, fuente), 0);
  EXPECT_EQ(destino.Copia_Zona_Escalada(bien, bien, vacio), 0);
}

TEST(ZoneCopy, MixedDepthsTablesAndMasks) {
  // Different depths go through colours.
  TDibIG fuente;
  ASSERT_EQ(fuente.Crea(4, 4, 24), 1);
  Marca_Todo(fuente);
  TDibIG destino;
  ASSERT_EQ(destino.Crea(4, 4, 32), 1);
  ASSERT_EQ(destino.Copia_Zona_Escalada(TRectIG(0, 0, 4, 4), TRectIG(0, 0, 4, 4), fuente), 1);
  EXPECT_EQ(destino.Retorna_Color(3, 2).Valor(), Marca(3, 2).Valor());

  // Equal table depths copy indexes, and the table with them.
  const uint32_t tabla[2] = {0x123456, 0x654321};
  TDibIG uno, otro;
  ASSERT_EQ(uno.Crea(8, 1, 1, 2, tabla), 1);
  uno.Pon_Indice_Pixel(6, 0, 1);
  ASSERT_EQ(otro.Crea(4, 1, 1), 1);
  // Half scale: destination column 3 reads source column 6, where the index is 1, and column 2
  // reads column 4, where it is 0. The destination was made without a table and receives the
  // source's.
  ASSERT_EQ(otro.Copia_Zona_Escalada(TRectIG(0, 0, 4, 1), TRectIG(0, 0, 8, 1), uno), 1);
  EXPECT_EQ(otro.Retorna_Indice_Pixel(3, 0), 1u);
  EXPECT_EQ(otro.Retorna_Indice_Pixel(2, 0), 0u);
  EXPECT_EQ(otro.Retorna_Tabla_Colores()[1], 0x654321u);

  // A 16-bit source's mask goes with its pixels.
  TDibIG con_mascara;
  ASSERT_EQ(con_mascara.Crea(2, 2, 16), 1);
  con_mascara.Crea_Mascara();
  con_mascara.Pon_Color_Pixel(1, 1, TColorIG::Blanco(), 255);
  TDibIG grande;
  ASSERT_EQ(grande.Crea(4, 4, 16), 1);
  // At double size the marked source pixel (1, 1) covers destination columns and rows 2 to 3. The
  // destination had no mask and gets one from the copy.
  ASSERT_EQ(grande.Copia_Zona_Escalada(TRectIG(0, 0, 4, 4), TRectIG(0, 0, 2, 2), con_mascara), 1);
  ASSERT_NE(grande.Retorna_Mascara(), nullptr);
  // The mask has one entry for each 16-bit pixel of a row, padding included, so its stride is the
  // bytes of a row divided by two.
  const int linea = grande.Retorna_Bytes_Linea() / 2;
  EXPECT_EQ(grande.Retorna_Mascara()[3 * linea + 3], 255);
  EXPECT_EQ(grande.Retorna_Mascara()[2 * linea + 2], 255);
  EXPECT_EQ(grande.Retorna_Mascara()[1 * linea + 1], 0);

  // Into a destination that has a mask, a source without one is opaque.
  TDibIG sin_mascara;
  ASSERT_EQ(sin_mascara.Crea(2, 2, 16), 1);
  ASSERT_EQ(grande.Copia_Zona_Escalada(TRectIG(0, 0, 4, 4), TRectIG(0, 0, 2, 2), sin_mascara), 1);
  // The previous copy left 255 here, so the 0 proves that the mask was rewritten and that 0 is the
  // opaque value.
  EXPECT_EQ(grande.Retorna_Mascara()[3 * linea + 3], 0);
}

TEST(ZoneCopy, PlainFittedAndDirectCopies) {
  TDibIG fuente;
  ASSERT_EQ(fuente.Crea(6, -4, 16), 1);
  Marca_Todo(fuente);

  TDibIG zona;
  ASSERT_EQ(fuente.Copia_Zona(zona, TRectIG(1, 1, 4, 3)), 1);
  // The zone comes out at 24 bits although the source has 16, and keeps the negative sign of the
  // height.
  EXPECT_EQ(zona.Retorna_Bits_Pixel(), 24);
  EXPECT_EQ(zona.Retorna_Ancho(), 3);
  EXPECT_EQ(zona.Retorna_Alto(), -2);
  // Zone pixel (2, 1) is source pixel (1 + 2, 1 + 1).
  EXPECT_EQ(zona.Retorna_Color(2, 1).Valor(), fuente.Retorna_Color(3, 2).Valor());
  EXPECT_EQ(fuente.Copia_Zona(zona, TRectIG(4, 0, 7, 2)), 0);

  TDibIG ajustada;
  TMonitorProc monitor;
  ASSERT_EQ(fuente.Copia_Zona_Ajustada(TRectIG(0, 0, 6, 4), TRectIG(0, 0, 3, 2), ajustada, &monitor), 1);
  EXPECT_EQ(ajustada.Retorna_Ancho(), 3);
  EXPECT_EQ(ajustada.Retorna_Alto(), -2);
  EXPECT_EQ(ajustada.Retorna_Color(2, 1).Valor(), fuente.Retorna_Color(4, 2).Valor());
  // The monitor's total is the number of destination rows, 2, not the 4 of the source.
  EXPECT_EQ(monitor.Total(), 2);
  // A cancelled operation stops at its first row.
  TMonitorProc padre;
  padre.Cancela();
  // The copy gets just the child monitor, so the cancellation has to reach it from the parent.
  TMonitorProcHijo hijo(&padre, 10);
  EXPECT_EQ(fuente.Copia_Zona_Ajustada(TRectIG(0, 0, 6, 4), TRectIG(0, 0, 3, 2), ajustada, &hijo), 0);

  TDibIG directa;
  ASSERT_EQ(directa.Crea(4, 4, 16), 1);
  // The point is the source pixel that lands on the top-left corner of the rectangle, without
  // scaling: (1, 1) takes (4, 2) and (2, 2) takes (5, 3). Starting at column 5, two columns would
  // need column 6, which a width of 6 doesn't have.
  ASSERT_EQ(directa.Copia_Zona_Directa(TRectIG(1, 1, 3, 3), TPuntoIG(4, 2), fuente), 1);
  EXPECT_EQ(directa.Retorna_Color(1, 1).Valor(), fuente.Retorna_Color(4, 2).Valor());
  EXPECT_EQ(directa.Retorna_Color(2, 2).Valor(), fuente.Retorna_Color(5, 3).Valor());
  EXPECT_EQ(directa.Retorna_Color(0, 0).Valor(), 0u);
  EXPECT_EQ(directa.Copia_Zona_Directa(TRectIG(1, 1, 3, 3), TPuntoIG(5, 2), fuente), 0);  // past the source
}

}  // namespace
