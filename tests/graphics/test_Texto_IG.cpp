// Fonts and text of the device layer: the standard fonts at two
// multipliers, the face forced by code page 932, labels that collide,
// measuring only, and text that lands in 16-bit memory.
#include <gtest/gtest.h>

#include <string>

#include "base/core/DString.h"
#include "gdi_grabadora.h"
#include "graphics/IDC.h"
#include "graphics/Texto_IG.h"
#include "idc_memoria.h"

namespace {

// Uses just the five high bits of one channel, which a 565 surface keeps, so the ink reads back
// unchanged and can be counted by exact value.
constexpr uint32_t kTinta = 0x0000F8;

TEST(IDCFonts, StandardFontHeightsFollowTheMultiplier) {
  struct Caso {
    int n, multiplicador, alto;
  };
  // The heights don't all grow in proportion: at multiplier 2, font 1 stays at 11, font 2 goes
  // from 11 to 16 and font 3 doubles to 28. The repeated last case comes after font 3 was made at
  // 28, so the shared font has to go back to 14.
  for (const Caso& c : {Caso{1, 1, 11}, Caso{2, 1, 11}, Caso{3, 1, 14}, Caso{1, 2, 11}, Caso{2, 2, 16},
                        Caso{3, 2, 28}, Caso{3, 1, 14}}) {
    IDCMemoria idc(10, 10);
    idc.Multiplicador = c.multiplicador;
    GdiGrabadora g;
    idc.Asigna_Font_Estandar(c.n);
    EXPECT_EQ(Font_Estandar(c.n)->Altura_Creada(), c.alto) << c.n << " x" << c.multiplicador;
    // The registered height stays at its base value whatever the multiplier; Altura_Creada is the
    // one that follows the device.
    EXPECT_EQ(Font_Estandar(c.n)->Registro().lfHeight, c.n == 3 ? 14 : 11);
    // Checks the creations that were recorded, so a case that records none passes here too.
    for (const auto& f : g.de("font")) EXPECT_EQ(f.a, c.alto);
    EXPECT_EQ(idc.Retorna_Tamanyo_Texto("x").cy, c.alto);
  }
  IDCMemoria idc(10, 10);
  GdiGrabadora g;
  idc.Asigna_Font_Estandar(4);
  // A number outside the standard fonts makes no device call and has no font object.
  EXPECT_EQ(g.llamadas.size(), 0u);
  EXPECT_EQ(Font_Estandar(4), nullptr);
}

TEST(IDCFonts, SharedFontRemadeForAnotherDeviceStaysUsableWhereSelected) {
  IDCMemoria a(40, 20), b(40, 20);
  b.Multiplicador = 2;
  a.Asigna_Font_Estandar(3);
  b.Asigna_Font_Estandar(3);  // remakes the shared font while a still holds the old one
  a.Asigna_Color_Texto(kTinta);
  EXPECT_TRUE(a.Pinta_Texto_XY(0, 0, "ab"));
  // Each context keeps measuring with the font it selected: 14 for a, although the shared one now
  // stands at 28.
  EXPECT_EQ(a.Retorna_Tamanyo_Texto("ab").cy, 14);
  EXPECT_EQ(b.Retorna_Tamanyo_Texto("ab").cy, 28);
  // Selecting again remakes the shared font at 14, this time while b still holds the one of 28,
  // and b has to go on drawing.
  a.Asigna_Font_Estandar(3);
  EXPECT_EQ(a.Retorna_Tamanyo_Texto("ab").cy, 14);
  EXPECT_TRUE(b.Pinta_Texto_XY(0, 0, "ab"));
}

TEST(IDCFonts, CodePage932ForcesItsFace) {
  IDCMemoria idc(10, 10);
  GdiGrabadora g;
  // The code page is a global, so it is put back straight after the first font is made. That also
  // lets the second font show the face under the usual page.
  const int32_t antes = Pagina_Codigos_Actual;
  Pagina_Codigos_Actual = 932;
  idc.Crea_Font("Arial", 12, 700);
  Pagina_Codigos_Actual = antes;
  idc.Crea_Font("Arial", 12, 700);
  const auto f = g.de("font");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].texto, u"MS Shell Dlg");
  EXPECT_EQ(f[1].texto, u"Arial");
  EXPECT_EQ(f[1].a, 12);  // the multiplier does not apply
  EXPECT_EQ(f[1].b, 700);
}

TEST(IDCLabels, TouchingLabelIsDroppedUntilAPush) {
  IDCMemoria idc(200, 60);
  idc.Asigna_Font_Estandar(1);
  GdiGrabadora g;
  const TTamanyoIG t = idc.Retorna_Tamanyo_Texto("Pico");
  ASSERT_GT(t.cx, 0);
  EXPECT_TRUE(idc.Pinta_Texto_XY(10, 10, "Pico"));
  // Rectangles that merely share an edge count as colliding, so the next free column is one pixel
  // further, at 11 + t.cx.
  EXPECT_FALSE(idc.Pinta_Texto_XY(10 + t.cx, 10, "Pico"));       // shares the right edge
  EXPECT_FALSE(idc.Pinta_Texto(TPuntoIG(5, 10 + t.cy), "Pico"));  // shares the bottom edge
  EXPECT_TRUE(idc.Pinta_Texto_XY(11 + t.cx, 10, "Pico"));
  // The two refused labels neither reach the device nor leave a rectangle in the list.
  EXPECT_EQ(g.cuenta("text"), 2);
  EXPECT_EQ(idc.Retorna_Rects_Texto().Numero(), 2);
  // A new context starts with an empty list.
  idc.Empuja_DC(idc.ventana.dc());
  idc.Asigna_Font_Estandar(1);
  EXPECT_TRUE(idc.Pinta_Texto_XY(10 + t.cx, 10, "Pico"));
  idc.Recupera_DC();
  // Going back to the earlier context doesn't bring its two rectangles back: the list is empty
  // again.
  EXPECT_EQ(idc.Retorna_Rects_Texto().Numero(), 0);
  EXPECT_EQ(g.cuenta("text"), 3);
}

TEST(IDCText, MeasuringFlagDrawsNothingAndReturnsTheRectangle) {
  IDCMemoria idc(100, 40);
  idc.Asigna_Font_Estandar(3);
  idc.Asigna_Color_Texto(kTinta);
  const TTamanyoIG t = idc.Retorna_Tamanyo_Texto("Norte");
  TRectIG r(5, 5, 6, 6);
  // With 0x400 the rectangle keeps its top-left corner and takes its right and bottom from the
  // text, whatever they held before. The return value is the height of the text.
  EXPECT_EQ(idc.Pinta_Texto_Rect("Norte", r, 0x400), t.cy);
  EXPECT_EQ(r, TRectIG(5, 5, 5 + t.cx, 5 + t.cy));
  EXPECT_EQ(idc.ventana.cuenta(0), 100 * 40);
  // Only the first characters when a length is given.
  TRectIG parte(0, 0, 0, 0);
  idc.Pinta_Texto_Rect("Norte", 2, parte, 0x400);
  EXPECT_EQ(parte.right, idc.Retorna_Tamanyo_Texto("No").cx);
  EXPECT_EQ(idc.Retorna_Tamanyo_Texto("Norte", 2).cx, parte.right);
  // Drawn, with word breaks, inside the rectangle.
  TRectIG caja(0, 0, t.cx + 4, 40);
  idc.Asigna_Modo_Fondo(1);
  EXPECT_EQ(idc.Pinta_Texto_Rect("Norte Sur", caja, 0x10), 2 * t.cy);
  EXPECT_GT(idc.ventana.cuenta(kTinta, 0, t.cy, t.cx + 4, 2 * t.cy), 0);
}

TEST(IDCText, TextAppearsInside565SurfaceAndThroughThePaintBuffer) {
  for (bool con_buffer : {false, true}) {
    IDCMemoria idc(120, 40);
    if (con_buffer) idc.Empieza_Pintado(idc.ventana.dc());
    idc.Borra(TColorIG::Negro());
    idc.Asigna_Font_Estandar(3);
    idc.Asigna_Color_Texto(kTinta);
    idc.Asigna_Modo_Fondo(1);
    const TTamanyoIG t = idc.Retorna_Tamanyo_Texto("Mapa");
    ASSERT_TRUE(idc.Pinta_Texto(TPuntoIG(20, 10), "Mapa"));
    // The buffer has to be closed before counting, since the pixels are read from the window
    // bitmap.
    if (con_buffer) idc.Termina_Buffer_Propio();
    const int dentro = idc.ventana.cuenta(kTinta, 20, 10, 20 + t.cx, 10 + t.cy);
    EXPECT_GT(dentro, 30) << con_buffer;
    // All the ink lies inside the measured rectangle, and the next check finds black in the
    // remaining pixels, so no blended shades appear at the edges of the letters.
    EXPECT_EQ(idc.ventana.cuenta(kTinta), dentro) << con_buffer;
    EXPECT_EQ(idc.ventana.cuenta(0), 120 * 40 - dentro) << con_buffer;
  }
}

TEST(IDCText, EstimateFromTheCachedWidthsMatchesAtTheirHeights) {
  IDCMemoria idc(10, 10);
  idc.Crea_Font("arial", 14, 0);
  const TTamanyoIG medido = idc.Retorna_Tamanyo_Texto("Wx1");
  const TTamanyoIG estimado = idc.Estima_Tamanyo_Texto("Wx1", 14);
  EXPECT_EQ(estimado.cx, medido.cx);
  EXPECT_EQ(estimado.cy, medido.cy);
  idc.Crea_Font("arial", 28, 0);
  const TTamanyoIG doble = idc.Retorna_Tamanyo_Texto("Wx1");
  // 21 lies halfway between the heights 14 and 28, so the estimate must fall near the mean of the
  // two measured widths, with one pixel for rounding.
  const TTamanyoIG medio = idc.Estima_Tamanyo_Texto("Wx1", 21);
  EXPECT_NEAR(medio.cx, (medido.cx + doble.cx) / 2.0, 1.0);
}

}  // namespace
