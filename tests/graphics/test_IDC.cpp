// The device layer: what it asks of the drawing services (recorded) where
// the exact pixels are left to the services, and pixels where it draws
// through the rasteriser or copies bitmaps.
#include <gtest/gtest.h>

#include <cstring>

#include "base/core/DString.h"
#include "base/geometria/TMatriz3.h"
#include "gdi_grabadora.h"
#include "graphics/IDC.h"
#include "graphics/TBufferIG.h"
#include "graphics/TDibIG.h"
#include "graphics/TRasterizadorIG.h"
#include "idc_memoria.h"

namespace {

constexpr uint32_t kP = 0x0000F8;  // pen colour
constexpr uint32_t kF = 0x00FC00;  // fill colour

struct Pasada {
  int ancho;
  uint32_t color;
};

std::vector<Pasada> Pasadas(const GdiGrabadora& g) {
  std::vector<Pasada> r;
  for (const auto& l : g.de("polyline")) r.push_back({l.a, l.color});
  return r;
}

TEST(IDCPens, EqualPensAreMadeOnceAndRailPensEveryTime) {
  IDCMemoria idc(20, 20);
  GdiGrabadora g;
  idc.Asigna_Lapiz(kP, 2, 0);
  idc.Asigna_Lapiz(kP, 2, 0);
  EXPECT_EQ(g.cuenta("pen"), 1);
  idc.Asigna_Lapiz(kP, 3, 0);
  EXPECT_EQ(g.cuenta("pen"), 2);
  g.olvida();
  // Style 9 is drawn with a solid platform pen, so the cached style never matches.
  idc.Asigna_Lapiz(kP, 12, 9);
  idc.Asigna_Lapiz(kP, 12, 9);
  EXPECT_EQ(g.cuenta("pen"), 2);
  EXPECT_EQ(g.de("pen")[0].a, 0);
  EXPECT_EQ(idc.Retorna_Estilo_Especial(), 9);
  // A pushed context starts without our pen: the same pen is made again there.
  g.olvida();
  idc.Empuja_DC(idc.ventana.dc());
  idc.Asigna_Lapiz(kP, 3, 0);
  EXPECT_EQ(g.cuenta("pen"), 1);
  idc.Recupera_DC();
}

TEST(IDCPens, LineStylesDrawTheirPasses) {
  struct Caso {
    int estilo, ancho;
    std::vector<Pasada> pasadas;
  };
  const Caso casos[] = {
      {6, 10, {{10, kP}, {7, kF}}},  // double: outer in the pen colour, inner max(w / 2, w - 3)
      {6, 2, {{2, kP}}},             // too thin for two passes
      {7, 12, {{12, kP}, {3, kF}}},  // double fat: inner w / 4
      {1234, 6, {{3, kF}}},          // max(w / 2, w - 4) in the fill colour
      {1234, 10, {{6, kF}}},
      {0, 5, {{5, kP}}},
  };
  for (const Caso& c : casos) {
    IDCMemoria idc(50, 50);
    idc.Asigna_Brocha(kF);
    idc.Asigna_Lapiz(kP, c.ancho, c.estilo);
    GdiGrabadora g;
    const TPuntoIG p[2] = {TPuntoIG(5, 5), TPuntoIG(15, 5)};  // too short for any decoration
    idc.Pinta_Polilinea_Estilo(p, 2, nullptr, c.ancho);
    const auto r = Pasadas(g);
    ASSERT_EQ(r.size(), c.pasadas.size()) << c.estilo << "/" << c.ancho;
    for (size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].ancho, c.pasadas[i].ancho) << c.estilo << "/" << c.ancho << " pass " << i;
      EXPECT_EQ(r[i].color, c.pasadas[i].color) << c.estilo << "/" << c.ancho << " pass " << i;
    }
    EXPECT_EQ(idc.Retorna_Estilo_Especial(), c.estilo >= 6 ? c.estilo : 0);
  }
}

TEST(IDCPens, RailHasCrossTiesEveryTwentyPixels) {
  IDCMemoria idc(200, 100);
  idc.Asigna_Lapiz(kP, 12, 9);
  GdiGrabadora g;
  const TPuntoIG p[2] = {TPuntoIG(10, 50), TPuntoIG(110, 50)};
  idc.Pinta_Polilinea_Estilo(p, 2, nullptr, 12);
  const auto lineas = g.de("polyline");
  ASSERT_EQ(lineas.size(), 6u);
  EXPECT_EQ(lineas[0].a, 4);  // the rail itself, w / 3
  EXPECT_EQ(lineas[0].color, kP);
  for (int i = 1; i <= 5; ++i) {
    const auto& t = lineas[static_cast<size_t>(i)];
    EXPECT_EQ(t.a, 3);  // ties w / 4 wide
    ASSERT_EQ(t.puntos.size(), 2u);
    EXPECT_EQ(t.puntos[0].x, 10 + 20 * (i - 1));
    EXPECT_EQ(t.puntos[1].x, t.puntos[0].x);
    EXPECT_EQ(std::abs(t.puntos[1].y - t.puntos[0].y), 24);
  }
  // 19 pixels in both directions: no tie.
  g.olvida();
  const TPuntoIG corto[2] = {TPuntoIG(10, 10), TPuntoIG(29, 29)};
  idc.Pinta_Polilinea_Estilo(corto, 2, nullptr, 12);
  EXPECT_EQ(g.cuenta("polyline"), 1);
}

TEST(IDCShapes, CirclesArrowsAndPolygonSets) {
  IDCMemoria idc(100, 100);
  idc.Asigna_Lapiz(kP, 1, 0);
  GdiGrabadora g;
  for (auto [radio, puntos] : {std::pair{15.9, 17}, std::pair{16.0, 33}, std::pair{300.0, 33}, std::pair{301.0, 129}}) {
    g.olvida();
    idc.Pinta_Circulo(TPuntoIG(50, 50), radio);
    ASSERT_EQ(g.cuenta("polyline"), 1);
    const auto l = g.de("polyline")[0];
    EXPECT_EQ(static_cast<int>(l.puntos.size()), puntos) << radio;
    EXPECT_EQ(l.puntos.front().x, l.puntos.back().x);
    EXPECT_EQ(l.puntos.front().y, l.puntos.back().y);
  }
  // An arrow with equal ends: the shaft of length 0 and no head.
  g.olvida();
  idc.Pinta_Flecha(TPuntoIG(30, 30), TPuntoIG(30, 30), 8, true);
  ASSERT_EQ(g.cuenta("polyline"), 1);
  EXPECT_EQ(g.cuenta("polygon"), 0);
  // A filled arrow: shaft, then the head as a triangle with its tip at the end.
  g.olvida();
  idc.Pinta_Flecha(TPuntoIG(10, 10), TPuntoIG(60, 10), 8, true);
  ASSERT_EQ(g.cuenta("polygon"), 1);
  EXPECT_EQ(g.de("polygon")[0].puntos[0].x, 60);
  // The second of two polygons is filled white.
  idc.Asigna_Brocha(kF);
  g.olvida();
  const TPuntoIG dos[6] = {TPuntoIG(0, 0), TPuntoIG(5, 0), TPuntoIG(0, 5), TPuntoIG(10, 10), TPuntoIG(15, 10),
                           TPuntoIG(10, 15)};
  const int numeros[2] = {3, 3};
  idc.Pinta_Poligonos(dos, numeros, 2);
  const auto p = g.de("polygon");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(static_cast<uint32_t>(p[0].b), kF);
  EXPECT_EQ(static_cast<uint32_t>(p[1].b), 0xFFFFFFu);
}

TEST(IDCShapes, WideningSegmentIsThreeStrokes) {
  IDCMemoria idc(40, 40);
  idc.Asigna_Lapiz(kP, 2, 0);
  GdiGrabadora g;
  idc.Pinta_Segmento_Ancho(TPuntoIG(0, 10), 2, TPuntoIG(20, 10), 6);
  const auto l = g.de("polyline");
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].puntos[1].y, 10);
  EXPECT_EQ(l[1].puntos[1].x, 20);
  EXPECT_EQ(l[1].puntos[1].y, 12);  // toward p2, half the width difference to each side
  EXPECT_EQ(l[2].puntos[1].y, 8);
  for (const auto& t : l) EXPECT_EQ(t.puntos[0].x, 0);
}

TEST(IDCShapes, XorDrawingSetsAndRestoresTheRasterOperation) {
  IDCMemoria idc(20, 20);
  GdiGrabadora g;
  THandleDC h(idc.ventana.dc(), nullptr);
  idc.Empieza_Xor(h);
  idc.Asigna_Lapiz(kP, 1, 0);
  idc.Pinta_Linea(TPuntoIG(0, 5), TPuntoIG(10, 5));
  idc.Pinta_Linea(TPuntoIG(0, 5), TPuntoIG(10, 5));
  idc.Termina_Xor();
  ASSERT_EQ(g.cuenta("rop2"), 2);
  EXPECT_EQ(g.de("rop2")[0].a, plat::kR2NotXorPen);
  EXPECT_EQ(g.de("rop2")[1].a, plat::kR2CopyPen);
  EXPECT_EQ(idc.ventana.cuenta(0), 400);  // drawn twice: back as it was
  EXPECT_FALSE(idc.Hay_DC_Apilado());
}

// ---- Through the rasteriser

// A device with a 16-bit buffer pushed: what it draws lands in the buffer.
struct ConBuffer {
  ConBuffer(int ancho, int alto) : idc(ancho, alto) {
    buffer.Crea(ancho, -alto, 16);
    idc.Empuja_Buffer(buffer);
  }
  // The buffer's context leaves the device before the buffer goes.
  ~ConBuffer() { idc.Recupera_DC(); }
  uint16_t pixel(int x, int y) const {
    return static_cast<const uint16_t*>(buffer.Retorna_Buffer().Bits)[y * buffer.Retorna_Rasterizador()->Retorna_Paso() + x];
  }
  IDCMemoria idc;
  TBufferIG buffer;
};

TEST(IDCRasteriser, TranslucentPolygonBlendsInsideOnly) {
  ConBuffer b(20, 20);
  ASSERT_TRUE(b.idc.Usa_Rasterizador());
  b.idc.Borra(TColorIG::Negro());
  b.idc.Asigna_Brocha(TColorIG::Blanco());
  const TPuntoIG cuadro[4] = {TPuntoIG(2, 2), TPuntoIG(12, 2), TPuntoIG(12, 12), TPuntoIG(2, 12)};
  b.idc.Pinta_Poligono_Transparente(cuadro, 4, 0.5);
  const uint16_t medio = 15 << 11 | 31 << 5 | 15;
  EXPECT_EQ(b.pixel(2, 2), medio);
  EXPECT_EQ(b.pixel(11, 12), medio);  // the polygon's last row is filled too
  EXPECT_EQ(b.pixel(12, 5), 0);
  EXPECT_EQ(b.pixel(1, 5), 0);
  EXPECT_EQ(b.pixel(5, 13), 0);
  // A bow tie keeps its even-odd holes, and the clip rectangle holds.
  b.idc.Borra(TColorIG::Negro());
  b.idc.Recorta_A_Rect(TRectIG(0, 0, 20, 8));
  const TPuntoIG lazo[4] = {TPuntoIG(0, 0), TPuntoIG(16, 16), TPuntoIG(16, 0), TPuntoIG(0, 16)};
  b.idc.Pinta_Poligono_Transparente(lazo, 4, 0.5);
  EXPECT_EQ(b.pixel(2, 7), medio);
  EXPECT_EQ(b.pixel(8, 2), 0);
  EXPECT_EQ(b.pixel(2, 9), 0);
}

TEST(IDCRasteriser, SpecialStyleSurvivesOnlyRasteriserOnlyCalls) {
  ConBuffer b(10, 10);
  b.idc.Asigna_Lapiz(kP, 12, 9, 1);
  EXPECT_EQ(b.idc.Retorna_Estilo_Especial(), 9);
  EXPECT_EQ(b.idc.Retorna_Rasterizador()->Retorna_Estilo_Lapiz(), 0);
  b.idc.Asigna_Lapiz(kP, 12, 9, 0);
  EXPECT_EQ(b.idc.Retorna_Estilo_Especial(), 0);
  b.idc.Asigna_Lapiz(kP, 6, 1234, 0);  // beyond 999: handed on as it is
  EXPECT_EQ(b.idc.Retorna_Rasterizador()->Retorna_Estilo_Lapiz(), 1234);
}

TEST(IDCRasteriser, BrushStylesMapToFillPatterns) {
  const int esperado[9] = {1, 0, 5, 6, 3, 2, 7, 4, 1};
  for (int estilo = 0; estilo < 9; ++estilo) EXPECT_EQ(Tipo_Brocha_Rasterizador(estilo), esperado[estilo]) << estilo;
  ConBuffer b(10, 10);
  TBrochaIG brocha;
  brocha.Color = kF;
  brocha.Estilo = 2;
  brocha.Crea();
  b.idc.Asigna_Brocha_Objeto(brocha);
  EXPECT_EQ(b.idc.Retorna_Rasterizador()->Retorna_Tipo_Brocha(), 5);
}

TEST(IDCRasteriser, AlphaBitmapBlendsThroughItsMask) {
  ConBuffer b(4, 4);
  b.idc.Borra(TColorIG(0, 0, 0xF8));  // blue
  TDibIG dib;
  ASSERT_EQ(dib.Crea(2, -1, 32), 1);
  uint8_t* p = dib.Retorna_Bits();
  const uint8_t pixeles[8] = {0, 0, 0xF8, 255, 0, 0xFC, 0, 0};  // opaque red, transparent green
  std::memcpy(p, pixeles, 8);
  ASSERT_EQ(b.idc.Pinta_Dib_Transparente(TRectIG(0, 0, 2, 1), TRectIG(0, 0, 2, 1), dib), 1);
  EXPECT_EQ(b.pixel(0, 0), 0xF800);
  EXPECT_EQ(b.pixel(1, 0), 0x001F);
  EXPECT_EQ(dib.Retorna_Bits_Pixel(), 16);
}

TEST(IDCRasteriser, BitmapZoneThroughATransformIsMadeSixteenBitsFirst) {
  ConBuffer b(8, 8);
  b.idc.Borra(TColorIG::Negro());
  TDibIG dib;
  ASSERT_EQ(dib.Crea(2, -2, 24), 1);
  dib.Rellena(TColorIG(0xF8, 0, 0));
  TMatriz3 doble;  // source to destination: twice the size, moved by (2, 2)
  doble[0][0] = doble[1][1] = 2;
  doble[0][2] = doble[1][2] = 2;
  TParamPintaDibIG opciones;
  opciones.Modo = 32;
  opciones.Transformacion = &doble;
  ASSERT_EQ(b.idc.Pinta_Dib_Zona(TRectIG(2, 2, 6, 6), TRectIG(0, 0, 2, 2), dib, &opciones), 1);
  EXPECT_EQ(dib.Retorna_Bits_Pixel(), 16);
  EXPECT_EQ(b.pixel(3, 3), 0xF800);
  EXPECT_EQ(b.pixel(5, 5), 0xF800);
  EXPECT_EQ(b.pixel(1, 1), 0);
  EXPECT_EQ(b.pixel(7, 7), 0);
}

// ---- Bitmaps through the drawing services

TEST(IDCBitmaps, BottomUpBitmapIsCopiedUprightAndKeyColourSkipped) {
  IDCMemoria idc(4, 4);
  TDibIG dib;
  ASSERT_EQ(dib.Crea(2, 2, 24), 1);  // bottom-up: stored row 0 is the bottom row
  dib.Pon_Color_Pixel(0, 0, TColorIG(0xF8, 0, 0));
  dib.Pon_Color_Pixel(1, 0, TColorIG(0xF8, 0, 0xF8));
  dib.Pon_Color_Pixel(0, 1, TColorIG(0, 0xFC, 0));
  dib.Pon_Color_Pixel(1, 1, TColorIG(0, 0xFC, 0));
  ASSERT_EQ(idc.Pinta_Dib(TRectIG(0, 0, 2, 2), TRectIG(0, 0, 2, 2), dib), 1);
  EXPECT_EQ(idc.ventana.pixel(0, 0), 0x00FC00u);
  EXPECT_EQ(idc.ventana.pixel(0, 1), 0x0000F8u);
  // Stored row 0 alone, stretched over two rows.
  ASSERT_EQ(idc.Pinta_Dib(TRectIG(2, 0, 4, 2), TRectIG(0, 0, 2, 1), dib), 1);
  EXPECT_EQ(idc.ventana.cuenta(0x0000F8u, 2, 0, 3, 2), 2);
  // Magenta is the key: the pixel under it stays.
  ASSERT_EQ(idc.Pinta_Dib_Transparente(TRectIG(0, 2, 2, 4), TRectIG(0, 0, 2, 1), dib, TColorIG(0xF8, 0, 0xF8)), 1);
  EXPECT_EQ(idc.ventana.pixel(0, 3), 0x0000F8u);
  EXPECT_EQ(idc.ventana.pixel(1, 3), 0u);
}

TEST(IDCBitmaps, BuffersAndNamesOfStyles) {
  IDCMemoria idc(4, 4);
  TPuntoIG* p = idc.Retorna_Buffer_Puntos(5);
  EXPECT_EQ(idc.Capacidad_Buffer_Puntos(), 15);
  EXPECT_EQ(idc.Retorna_Buffer_Puntos(15), p);  // reused while large enough
  idc.Retorna_Buffer_Puntos(16);
  EXPECT_EQ(idc.Capacidad_Buffer_Puntos(), 26);
  Vector<DString> nombres;
  Nombres_Estilos_Linea(nombres);
  ASSERT_EQ(nombres.Numero(), 13);
  EXPECT_STREQ(nombres[9].Cadena(), "RAIL");
  EXPECT_STREQ(nombres[12].Cadena(), "DOBLE BRIDGE");
  EXPECT_FALSE(idc.Es_Impresora());
}

}  // namespace

// A buffer's rasteriser belongs to the buffer: it leaves with it, and a plain
// context pushed over it draws without it.
TEST(IDCRasteriser, TheRasteriserIsStackedWithItsContext) {
  IDCMemoria idc(20, 20);
  TBufferIG buffer;
  buffer.Crea(20, -20, 16);
  idc.Empuja_Buffer(buffer);
  EXPECT_TRUE(idc.Usa_Rasterizador());
  TBufferIG otro;
  otro.Crea(20, -20, 16);
  idc.Empuja_DC(otro.Retorna_DC());
  EXPECT_FALSE(idc.Usa_Rasterizador());
  idc.Recupera_DC();
  EXPECT_EQ(idc.Retorna_Rasterizador(), buffer.Retorna_Rasterizador());
  idc.Recupera_DC();
  EXPECT_FALSE(idc.Usa_Rasterizador());
}
