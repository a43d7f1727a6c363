// Memory devices, the double-buffered window paint, saved screen areas,
// clip regions and the moving of points behind the viewer.
#include <gtest/gtest.h>

#include "gdi_grabadora.h"
#include "graphics/IDC.h"
#include "graphics/TBufferIG.h"
#include "graphics/TRasterizadorIG.h"
#include "graphics/TRegionIG.h"
#include "idc_memoria.h"

namespace {

// Both 16 and 0 as requested depth give a 16-bit 565 surface. A bitmap is remade when its size
// changes, not when another depth is asked for.
TEST(TBufferDC, DibSectionsAreTopDown565AndKeptWhileTheSizeStays) {
  GdiGrabadora g;
  for (int bits : {16, 0}) {
    TBufferDC b;
    ASSERT_EQ(b.Crea_DIB(100, -50, bits), 1);
    ASSERT_NE(b.Bitmap, nullptr);
    EXPECT_EQ(b.Bitmap->bits_per_pixel(), 16);
    EXPECT_TRUE(b.Bitmap->top_down());
    // 100 pixels of 2 bytes make rows of 200 bytes, already a multiple of 4, and 50 rows make
    // 10000.
    EXPECT_EQ(b.Bitmap->header().biSizeImage, 10000u);
    EXPECT_EQ(b.Bitmap->header().biCompression, plat::kBiBitfields);
    EXPECT_EQ(b.Bitmap->masks()[0], 0xF800u);
    EXPECT_NE(b.Bits, nullptr);
  }
  TBufferDC b;
  ASSERT_EQ(b.Crea_DIB(10, -10, 16), 1);
  // The recorder is emptied so that the counts below cover just the calls of Crea_Si_Cambia.
  g.olvida();
  EXPECT_EQ(b.Crea_Si_Cambia(10, -10, 24), 1);  // another depth does not count
  EXPECT_EQ(g.cuenta("dib"), 0);
  EXPECT_EQ(b.Crea_Si_Cambia(11, -10, 16), 1);
  EXPECT_EQ(g.cuenta("dib"), 1);
  b.Libera();
  EXPECT_EQ(b.DC, nullptr);
  EXPECT_EQ(b.Bitmap, nullptr);
  // Releasing twice must do no harm: the handles are already null.
  b.Libera();
  // A refused size leaves no handles.
  EXPECT_EQ(b.Crea_DIB(0, 10, 16), 0);
  EXPECT_EQ(b.DC, nullptr);
  EXPECT_EQ(b.Bitmap, nullptr);
}

TEST(TBufferIG, SixteenBitBufferCarriesARasteriserOnItsBits) {
  TBufferIG b;
  ASSERT_EQ(b.Crea(7, -3, 16), 1);
  ASSERT_NE(b.Retorna_Rasterizador(), nullptr);
  EXPECT_EQ(b.Retorna_Rasterizador()->Retorna_Ancho(), 7);
  // The rasteriser reports a positive height although the buffer was made with -3 for top-down
  // rows.
  EXPECT_EQ(b.Retorna_Rasterizador()->Retorna_Alto(), 3);
  // Both work on the same memory, so what the rasteriser draws is in the bitmap without a copy.
  EXPECT_EQ(static_cast<void*>(b.Retorna_Rasterizador()->Retorna_Bits()), b.Retorna_Buffer().Bits);
  TBufferIG c;
  ASSERT_EQ(c.Crea(7, -3, 24), 1);
  // Asking for 24 bits gives a buffer without a rasteriser.
  EXPECT_EQ(c.Retorna_Rasterizador(), nullptr);
}

TEST(IDCPaint, EveryPaintIsOneCopyOfOneSixteenBitBuffer) {
  IDCMemoria idc(40, 30);
  GdiGrabadora g;
  // The first round creates the buffer and the second must reuse it, so a creation is expected in
  // round 0 alone.
  for (int pintado = 0; pintado < 2; ++pintado) {
    g.olvida();
    idc.Empieza_Pintado(idc.ventana.dc());
    ASSERT_TRUE(idc.Usa_Rasterizador());
    // F8 and FC are values that 565 holds exactly, so the window can be searched for the very same
    // colours later.
    idc.Borra(TColorIG(0xF8, 0, 0));
    idc.Asigna_Brocha(TColorIG(0, 0xFC, 0));
    idc.Pinta_Rectangulo(TRectIG(10, 10, 20, 20));
    if (pintado == 0) {
      EXPECT_EQ(idc.ventana.cuenta(0), 1200);  // nothing on the window yet
    }
    idc.Termina_Buffer_Propio();
    EXPECT_EQ(g.cuenta("blt"), 1);
    const auto dibs = g.de("dib");
    ASSERT_EQ(dibs.size(), pintado == 0 ? 1u : 0u);  // made at the first paint only
    if (!dibs.empty()) {
      EXPECT_EQ(dibs[0].a, 16);
      EXPECT_EQ(dibs[0].b, -30);
    }
    EXPECT_EQ(idc.ventana.cuenta(0x0000F8), 1200 - 100);
    // Right and bottom edges are excluded: 10 to 20 each way paints 10 * 10 = 100 pixels.
    EXPECT_EQ(idc.ventana.cuenta(0x00FC00, 10, 10, 20, 20), 100);
    EXPECT_FALSE(idc.Hay_DC_Apilado());
  }
  // A paint to another place of the window.
  idc.Empieza_Pintado(idc.ventana.dc());
  idc.Borra(TColorIG(0, 0, 0xF8));
  const TRectIG destino(30, 20, 70, 50);
  idc.Termina_Buffer_Propio(&destino);
  // The target reaches from (30, 20) to (70, 50), but the 40 x 30 window cuts it to 10 x 10
  // pixels.
  EXPECT_EQ(idc.ventana.cuenta(0xF80000), 10 * 10);
}

TEST(IDCPaint, SavedAreaComesBackAndFailedCopiesAreCounted) {
  IDCMemoria idc(30, 30);
  idc.Borra(TColorIG(0xF8, 0, 0));
  TBufferIG zona;
  // The rectangle is stored with its corners sorted, so (15, 15, 5, 5) becomes (5, 5, 15, 15).
  zona.Guarda_Zona(idc, TRectIG(15, 15, 5, 5));  // corners in any order
  EXPECT_TRUE(Exito_Guarda_Zona);
  EXPECT_EQ(zona.Retorna_Rect(), TRectIG(5, 5, 15, 15));
  idc.Borra(TColorIG(0, 0, 0xF8));
  ASSERT_EQ(idc.Pinta_Buffer_En_Su_Rect(zona), 1);
  EXPECT_EQ(idc.ventana.cuenta(0x0000F8), 100);
  // The same count of 100 in the whole window and inside the rectangle proves that nothing was
  // restored outside it.
  EXPECT_EQ(idc.ventana.cuenta(0x0000F8, 5, 5, 15, 15), 100);
  // The failure counter is global and may already hold earlier failures, so the difference is what
  // counts.
  const int antes = Fallos_Pinta_Buffer;
  TBufferIG vacio;
  EXPECT_EQ(idc.Pinta_Buffer(vacio, TRectIG(0, 0, 5, 5)), 0);
  EXPECT_EQ(Fallos_Pinta_Buffer, antes + 1);
}

TEST(TRegionIG, BoundingRegionLimitsItsPointsInPlace) {
  TPuntoIG p[2] = {TPuntoIG(9000, 5), TPuntoIG(-9500, 7)};
  // The constructor writes into the caller's array: coordinates beyond 8000 either way are limited
  // to it.
  TRegionIG r(p, 2);
  EXPECT_EQ(p[0].x, 8000);
  EXPECT_EQ(p[1].x, -8000);
  TRectIG caja;
  EXPECT_EQ(r.Caja(caja), plat::kSimpleRegion);
  EXPECT_EQ(caja, TRectIG(-8000, 5, 8000, 7));
  TPuntoIG uno[1] = {TPuntoIG(3, 4)};
  TRegionIG s(uno, 1);
  // A single point encloses no area, so the region is empty.
  EXPECT_EQ(s.Caja(caja), plat::kNullRegion);
  // Combination, then the source handed over to another holder.
  TRegionIG a(TRectIG(0, 0, 10, 10)), b(TRectIG(5, 0, 20, 10)), c;
  // The rectangles overlap from 5 to 10 over the same rows, so their union is again one rectangle,
  // 0 to 20.
  EXPECT_EQ(TRegionIG::Combina(c, a, b, plat::kRgnOr), plat::kSimpleRegion);
  TRegionIG d;
  // Toma moves the region into d and leaves c empty.
  TRegionIG::Toma(d, c);
  EXPECT_EQ(d.Caja(caja), plat::kSimpleRegion);
  EXPECT_EQ(caja, TRectIG(0, 0, 20, 10));
  EXPECT_EQ(c.Caja(caja), plat::kNullRegion);
}

TEST(IDCClip, RegionsClipTheContextAndRectanglesTheRasteriserToo) {
  IDCMemoria idc(20, 20);
  TRegionIG region(TRectIG(0, 0, 5, 20));
  idc.Asigna_Region_Clip(region);
  idc.Borra(TColorIG(0xF8, 0, 0));
  // The region covers 5 of the 20 columns, so 5 * 20 = 100 pixels are erased.
  EXPECT_EQ(idc.ventana.cuenta(0x0000F8), 100);
  idc.Quita_Clip();
  // With the rasteriser of a pushed buffer.
  TBufferIG buffer;
  buffer.Crea(20, -20, 16);
  idc.Empuja_Buffer(buffer);
  // The limit must reach the rasteriser of the pushed buffer, because it draws into the bits
  // directly.
  idc.Recorta_A_Rect(TRectIG(0, 0, 10, 10));
  idc.Asigna_Brocha(TColorIG::Blanco());
  idc.Pinta_Rectangulo(TRectIG(0, 0, 20, 20));
  const auto* bits = static_cast<const uint16_t*>(buffer.Retorna_Buffer().Bits);
  int blancos = 0;
  // Rows of 20 pixels take 40 bytes and need no padding, so the 400 pixels can be walked as one
  // run.
  for (int i = 0; i < 400; ++i) blancos += bits[i] == 0xFFFF;
  EXPECT_EQ(blancos, 100);
  idc.Quita_Clip();
  EXPECT_EQ(idc.Retorna_Rasterizador()->Retorna_Recorte(), TRectIG(0, 0, 20, 20));
  // Takes the pushed buffer off again before the buffer is destroyed.
  idc.Recupera_DC();
}

// The point slides along the line towards q until it meets row 5: from (10, 0) towards (20, 10), x
// is 10 + 10 * 5 / 10 = 15. A horizontal line never meets the row, so its point stays as it is.
TEST(PointsBehindTheViewer, MovedOntoTheRow) {
  struct Caso {
    TPuntoIG p, q;
    TPuntoIG esperado;
  };
  for (const Caso& c : {Caso{TPuntoIG(10, 0), TPuntoIG(20, 10), TPuntoIG(15, 5)},
                        Caso{TPuntoIG(20, 0), TPuntoIG(20, 50), TPuntoIG(20, 5)},
                        Caso{TPuntoIG(0, 7), TPuntoIG(30, 7), TPuntoIG(0, 7)}}) {
    TPuntoIG p = c.p;
    Mueve_A_Horizontal(p, c.q, 5);
    EXPECT_EQ(p, c.esperado);
  }
}

TEST(PointsBehindTheViewer, OpenAndClosedPolylines) {
  IDCMemoria idc(10, 10);
  // Open, flags 1 0 0 1: each hidden point goes toward its visible neighbour.
  {
    // Points and flags live in buffers of the context. They are filled here and then changed in
    // place by the call.
    TPuntoIG* p = idc.Retorna_Buffer_Puntos(4);
    uint8_t* f = idc.Retorna_Buffer_Bytes(4);
    const TPuntoIG puntos[4] = {TPuntoIG(0, 0), TPuntoIG(10, 10), TPuntoIG(20, 10), TPuntoIG(30, 0)};
    const uint8_t flags[4] = {1, 0, 0, 1};
    std::copy(puntos, puntos + 4, p);
    std::copy(flags, flags + 4, f);
    int n = 4;
    idc.Pinta_Polilinea_Recortada(n, 5, false);
    EXPECT_EQ(n, 4);
    // Flag 0 marks a hidden point. From (10, 10) towards (0, 0) row 5 is met at x = 5, and from
    // (20, 10) towards (30, 0) at x = 25.
    EXPECT_EQ(p[1], TPuntoIG(5, 5));
    EXPECT_EQ(p[2], TPuntoIG(25, 5));
    EXPECT_EQ(p[0], TPuntoIG(0, 0));
  }
  // Closed, flags 0 1 1 with room: the hidden point splits in two.
  {
    TPuntoIG* p = idc.Retorna_Buffer_Puntos(3);
    uint8_t* f = idc.Retorna_Buffer_Bytes(3);
    p[0] = TPuntoIG(10, 20), p[1] = TPuntoIG(0, 0), p[2] = TPuntoIG(20, 0);
    f[0] = 0, f[1] = 1, f[2] = 1;
    int n = 3;
    idc.Pinta_Polilinea_Recortada(n, 10, true);
    // n is both input and output. The count grows by one and the later points move up, together
    // with their flags.
    ASSERT_EQ(n, 4);
    EXPECT_EQ(p[0], TPuntoIG(15, 10));  // toward the last point
    EXPECT_EQ(p[1], TPuntoIG(5, 10));   // toward point 1
    EXPECT_EQ(p[2], TPuntoIG(0, 0));
    EXPECT_EQ(p[3], TPuntoIG(20, 0));
    EXPECT_EQ(f[1], 0);
    EXPECT_EQ(f[2], 1);
  }
  // Closed without room: the point takes the middle of the two.
  {
    // Using the full capacity leaves no place for a second point.
    const int n0 = idc.Capacidad_Buffer_Puntos();
    TPuntoIG* p = idc.Retorna_Buffer_Puntos(n0);
    uint8_t* f = idc.Retorna_Buffer_Bytes(n0);
    for (int i = 0; i < n0; ++i) p[i] = TPuntoIG(20, 0), f[i] = 1;
    p[0] = TPuntoIG(10, 20), p[1] = TPuntoIG(0, 0), f[0] = 0;
    int n = n0;
    idc.Pinta_Polilinea_Recortada(n, 10, true);
    EXPECT_EQ(n, n0);
    // The two crossings at row 10 are (15, 10) towards the last point and (5, 10) towards point 1.
    // Their middle is (10, 10).
    EXPECT_EQ(p[0], TPuntoIG(10, 10));
  }
}

}  // namespace
