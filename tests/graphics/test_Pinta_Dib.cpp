// Blits of one rasteriser's pixels into another: stretched, transformed,
// per-row perspective, smoothed, and through a transparency mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "base/geometria/TMatriz3.h"
#include "graphics/TPiramideIG.h"
#include "graphics/TRasterizadorIG.h"
#include "lienzo.h"

namespace {

// A pixel value that tells its column and row apart (both below 32).
uint16_t Codigo(int x, int y) { return static_cast<uint16_t>(x << 11 | y << 5 | 1); }

void Rellena_Codigos(Lienzo& l) {
  for (int y = 0; y < l.Alto(); ++y)
    for (int x = 0; x < l.Ancho(); ++x) l.Pon(x, y, Codigo(x, y));
}

}  // namespace

TEST(PintaDibRect, DuplicaColumnasYFilas) {
  Lienzo fuente(10, 10);
  Rellena_Codigos(fuente);
  Lienzo destino(20, 20);
  EXPECT_EQ(destino.r.Pinta_Dib_Rect(TRectIG(0, 0, 20, 20), TRectIG(0, 0, 10, 10), fuente.r, nullptr), 1);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(destino.En(x, y), Codigo(x / 2, y / 2)) << x << "," << y;
}

TEST(PintaDibRect, ColumnaVeinteSegunElAnchoDeLaFuente) {
  // The core takes the destination's right and bottom as inclusive: column
  // and row 20 take source column and row 10 only when the source has a
  // pixel beyond the rectangle and one more.
  struct Caso {
    int lado_fuente;
    bool pintada;
  } casos[] = {{10, false}, {11, false}, {12, true}, {16, true}};
  for (const auto& c : casos) {
    Lienzo fuente(c.lado_fuente, c.lado_fuente);
    Rellena_Codigos(fuente);
    Lienzo destino(24, 24);
    destino.r.Pinta_Dib_Rect(TRectIG(0, 0, 20, 20), TRectIG(0, 0, 10, 10), fuente.r, nullptr);
    EXPECT_EQ(destino.En(19, 19), Codigo(9, 9));
    EXPECT_EQ(destino.En(20, 5), c.pintada ? Codigo(10, 2) : kNegro) << c.lado_fuente;
    EXPECT_EQ(destino.En(5, 20), c.pintada ? Codigo(2, 10) : kNegro) << c.lado_fuente;
    EXPECT_EQ(destino.En(21, 5), kNegro);
  }
}

TEST(PintaDibRect, OrigenDesplazadoPorAjuste) {
  Lienzo fuente(10, 10);
  Rellena_Codigos(fuente);
  Lienzo destino(20, 20);
  EXPECT_EQ(destino.r.Pinta_Dib_Rect(TRectIG(0, 0, 8, 8), TRectIG(2, 2, 6, 6), fuente.r, nullptr), 1);
  EXPECT_EQ(destino.En(0, 0), Codigo(2, 2));
  EXPECT_EQ(destino.En(8, 8), Codigo(5, 5));
  EXPECT_EQ(destino.En(3, 0), Codigo(3, 2));
}

TEST(PintaDibRect, RectangulosVaciosNoPintan) {
  Lienzo fuente(10, 10, kRojo);
  Lienzo destino(20, 20);
  EXPECT_EQ(destino.r.Pinta_Dib_Rect(TRectIG(0, 0, 20, 20), TRectIG(0, 0, 0, 10), fuente.r, nullptr), 0);
  EXPECT_EQ(destino.r.Pinta_Dib_Rect(TRectIG(0, 0, 20, 0), TRectIG(0, 0, 10, 10), fuente.r, nullptr), 0);
  EXPECT_EQ(destino.r.Pinta_Dib_Rect(TRectIG(30, 30, 40, 40), TRectIG(0, 0, 10, 10), fuente.r, nullptr), 0);
  EXPECT_EQ(destino.Pintados(), 0);
}

TEST(PintaDibMascara, OpacaTransparenteYMedia) {
  // Premultiplied source pixels: destination = source + destination * t / 256.
  struct Caso {
    uint8_t t;
    uint16_t fuente, destino, resultado;
  } casos[] = {
      {255, kRojo, kAzul, kAzul},
      {0, kRojo, kAzul, kRojo},
      {128, 8 << 11, kAzul, 8 << 11 | 15},
      {128, 8 << 11 | 16 << 5, 20 << 11 | 40 << 5 | 10, 18 << 11 | 36 << 5 | 5},
  };
  for (const auto& c : casos) {
    Lienzo fuente(4, 4, c.fuente);
    std::vector<uint8_t> mascara(static_cast<size_t>(fuente.Paso()) * 4, c.t);
    Lienzo destino(4, 4, c.destino);
    EXPECT_EQ(destino.r.Pinta_Dib_Rect(TRectIG(0, 0, 4, 4), TRectIG(0, 0, 4, 4), fuente.r, mascara.data()), 1);
    EXPECT_EQ(destino.En(1, 2), c.resultado) << int{c.t};
  }
}

TEST(PintaDibTransformado, PerspectivaQueDependeDeXNoPinta) {
  Lienzo fuente(8, 8, kRojo);
  Lienzo destino(16, 16);
  TMatriz3 m;
  m[2][0] = 0.01;  // its inverse has m20 != 0
  EXPECT_EQ(destino.r.Pinta_Dib_Transformado(TRectIG(0, 0, 16, 16), TRectIG(0, 0, 8, 8), fuente.r, m, nullptr), 1);
  EXPECT_EQ(destino.Pintados(), 0);
  const double inversa[9] = {1, 0, 0, 0, 1, 0, 0.5, 0, 1};
  EXPECT_EQ(destino.r.Pinta_Dib_Matriz(TRectIG(0, 0, 15, 15), TRectIG(0, 0, 8, 8), fuente.r, inversa, nullptr), 1);
  EXPECT_EQ(destino.Pintados(), 0);

  TMatriz3 singular;
  singular[0][0] = singular[1][1] = 0;
  EXPECT_EQ(destino.r.Pinta_Dib_Transformado(TRectIG(0, 0, 16, 16), TRectIG(0, 0, 8, 8), fuente.r, singular,
                                             nullptr),
            0);
}

TEST(PintaDibTransformado, GiroDeUnCuartoDeVuelta) {
  // x' = 10 - y, y' = x: destination (x', y') shows source (y', 10 - x').
  Lienzo fuente(4, 4);
  Rellena_Codigos(fuente);
  Lienzo destino(16, 16);
  TMatriz3 m;
  m[0][0] = 0, m[0][1] = -1, m[0][2] = 10;
  m[1][0] = 1, m[1][1] = 0, m[1][2] = 0;
  EXPECT_EQ(destino.r.Pinta_Dib_Transformado(TRectIG(), TRectIG(0, 0, 4, 4), fuente.r, m, nullptr), 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 7; x <= 10; ++x) EXPECT_EQ(destino.En(x, y), Codigo(y, 10 - x)) << x << "," << y;
  EXPECT_EQ(destino.En(6, 0), kNegro);
  EXPECT_EQ(destino.En(7, 4), kNegro);
}

TEST(PintaDibMatriz, PesoPorFila) {
  // A weight of 2 on every row halves the six coefficients: a magnification
  // by two, without the rounding nudge of plain rows.
  Lienzo fuente(8, 8);
  Rellena_Codigos(fuente);
  Lienzo destino(16, 16);
  const double inversa[9] = {1, 0, 0, 0, 1, 0, 0, 0, 2};
  EXPECT_EQ(destino.r.Pinta_Dib_Matriz(TRectIG(0, 0, 15, 15), TRectIG(0, 0, 8, 8), fuente.r, inversa, nullptr), 1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(destino.En(x, y), Codigo(x / 2, y / 2)) << x << "," << y;

  // Rows whose weight is not positive are skipped: w = 1 - y / 4.
  Lienzo mitad(8, 8);
  const double horizonte[9] = {1, 0, 0, 0, 1, 0, 0, -0.25, 1};
  mitad.r.Pinta_Dib_Matriz(TRectIG(0, 0, 7, 7), TRectIG(0, 0, 8, 8), fuente.r, horizonte, nullptr);
  for (int y = 4; y < 8; ++y) EXPECT_EQ(mitad.Pintados_Fila(y), 0) << y;
  EXPECT_EQ(mitad.En(0, 0), Codigo(0, 0));
}

TEST(PintaDibMatriz, SuavizadoBilineal) {
  // A 16-pixel stride (a power of two) and a magnification of 4: the
  // destination mixes neighbouring source pixels.
  Lienzo fuente(16, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) fuente.Pon(x, y, x % 2 ? kRojo : kNegro);
  const double inversa[9] = {0.25, 0, 0, 0, 0.25, 0, 0, 0, 1};

  Lienzo suave(16, 16);
  suave.r.Pon_Suavizado(true);
  suave.r.Pinta_Dib_Matriz(TRectIG(0, 0, 15, 15), TRectIG(0, 0, 16, 4), fuente.r, inversa, nullptr);
  EXPECT_EQ(suave.En(0, 0), kNegro);
  EXPECT_EQ(suave.En(2, 0), 15 << 11);  // half way between black and red
  EXPECT_EQ(suave.En(4, 0), kRojo);

  // A mask or a smoothing flag left clear takes the nearest pixel.
  Lienzo cercano(16, 16);
  cercano.r.Pinta_Dib_Matriz(TRectIG(0, 0, 15, 15), TRectIG(0, 0, 16, 4), fuente.r, inversa, nullptr);
  EXPECT_EQ(cercano.En(2, 0), kNegro);
  EXPECT_EQ(cercano.En(4, 0), kRojo);
  Lienzo con_mascara(16, 16);
  con_mascara.r.Pon_Suavizado(true);
  std::vector<uint8_t> mascara(64, 0);
  con_mascara.r.Pinta_Dib_Matriz(TRectIG(0, 0, 15, 15), TRectIG(0, 0, 16, 4), fuente.r, inversa, mascara.data());
  EXPECT_EQ(con_mascara.En(2, 0), kNegro);
}

TEST(PintaDibMatriz, PosicionesMasAllaDe32BitsNoDanLaVuelta) {
  // A strip wider than 32768 pixels: its 16.16 source positions pass 2^31.
  const int ancho = 40000;
  Lienzo fuente(ancho, 2);
  for (int x = 0; x < ancho; ++x) fuente.Pon(x, 0, static_cast<uint16_t>(x * 7));
  Lienzo destino(ancho, 1);
  const double identidad[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(destino.r.Pinta_Dib_Matriz(TRectIG(0, 0, ancho - 1, 0), TRectIG(0, 0, ancho, 1), fuente.r, identidad,
                                       nullptr),
            0);  // one row only: bottom <= top
  EXPECT_EQ(destino.r.Pinta_Dib_Rect(TRectIG(0, 0, ancho, 1), TRectIG(0, 0, ancho, 1), fuente.r, nullptr), 0);
  Lienzo dos(ancho, 2);
  EXPECT_EQ(dos.r.Pinta_Dib_Rect(TRectIG(0, 0, ancho, 2), TRectIG(0, 0, ancho, 2), fuente.r, nullptr), 1);
  for (const int x : {0, 32767, 32768, 39999}) EXPECT_EQ(dos.En(x, 0), static_cast<uint16_t>(x * 7)) << x;

  // Coefficients that 64-bit sums could not hold refuse the blit.
  const double enorme[9] = {1e12, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(dos.r.Pinta_Dib_Matriz(TRectIG(0, 0, 10, 1), TRectIG(0, 0, 10, 1), fuente.r, enorme, nullptr), 0);
}

// Over random turns, mirrors, scales and shifts, onto destination boxes that
// leave the bitmap, from whole and inner source rectangles of power-of-two
// and other widths, a blit draws exactly the pixels whose nearest sample
// (16.16 steps, half a pixel in) lies in the source rectangle grown by a
// pixel, each with that sample, and leaves the others.
TEST(PintaDibMatriz, CadaPixelTomaSuMuestraDentroDeLaFuente) {
  std::mt19937 azar(96);
  std::uniform_real_distribution<double> real(0.0, 1.0);
  for (int caso = 0; caso < 400; ++caso) {
    const int fw = caso % 2 ? 16 : 13, fh = 11 + caso % 7;
    Lienzo fuente(fw, fh);
    Rellena_Codigos(fuente);
    const uint16_t fondo = 0x0841;
    Lienzo destino(40, 30, fondo);
    const bool interior = caso % 3 == 0;
    const TRectIG origen = interior ? TRectIG(2, 3, fw - 2, fh - 3) : TRectIG(0, 0, fw, fh);
    // Turned a quarter of the time by a whole quarter, else by any angle
    // or not at all; scaled 0.6 to 2.5 and mirrored now and then.
    const double angulo = caso % 4 == 0 ? 0.0 : caso % 4 == 1 ? M_PI / 2 : real(azar) * 2 * M_PI;
    const double escala = 0.6 + 1.9 * real(azar), espejo = caso % 5 == 0 ? -1.0 : 1.0;
    const double c = std::cos(angulo) / escala, sn = std::sin(angulo) / escala;
    const double inversa[9] = {c * espejo, -sn, real(azar) * 20 - 5, sn * espejo, c, real(azar) * 16 - 4, 0, 0, 1};
    const TRectIG caja(static_cast<int>(real(azar) * 20) - 10, static_cast<int>(real(azar) * 16) - 8,
                       static_cast<int>(real(azar) * 30) + 15, static_cast<int>(real(azar) * 24) + 10);
    ASSERT_EQ(destino.r.Pinta_Dib_Matriz(caja, origen, fuente.r, inversa, nullptr), 1) << caso;
    int64_t m[6];
    for (int i = 0; i < 6; ++i) m[i] = static_cast<int64_t>(std::trunc(inversa[i] * 65536.0));
    const int64_t sl = std::max(origen.left - 1, 0), st = std::max(origen.top - 1, 0);
    const int64_t sr = std::min(origen.right + 1, fw), sb = std::min(origen.bottom + 1, fh);
    for (int y = 0; y < destino.Alto(); ++y)
      for (int x = 0; x < destino.Ancho(); ++x) {
        const int64_t u = m[0] * x + m[1] * y + m[2] + 127, v = m[3] * x + m[4] * y + m[5] + 127;
        const bool en_caja = x >= caja.left && x <= caja.right && y >= caja.top && y <= caja.bottom;
        const bool dentro = u >= (sl << 16) && u < (sr << 16) && v >= (st << 16) && v < (sb << 16);
        const uint16_t esperado = en_caja && dentro ? Codigo(static_cast<int>(u >> 16), static_cast<int>(v >> 16)) : fondo;
        ASSERT_EQ(destino.En(x, y), esperado) << "case " << caso << " at " << x << "," << y;
      }
  }
}

namespace {

// A white picture with black 1-pixel columns every `paso` pixels.
void Rejilla(Lienzo& l, int paso) {
  for (int y = 0; y < l.Alto(); ++y)
    for (int x = 0; x < l.Ancho(); ++x) l.Pon(x, y, x % paso == 0 ? kNegro : kBlanco);
}

// How many of the source's lines (columns 0, 8, 16, ... shrunk by 2.5) show
// in the middle row: a pixel at or next to where the line falls is darker
// than white.
int Lineas_Vistas(const Lienzo& l, int lineas) {
  int vistas = 0;
  for (int k = 0; k < lineas; ++k) {
    const int x = static_cast<int>(std::lround(8 * k / 2.5));
    int rojo = 31;
    for (int dx = -1; dx <= 1; ++dx)
      if (x + dx >= 0 && x + dx < l.Ancho()) rojo = std::min(rojo, l.En(x + dx, l.Alto() / 2) >> 11);
    vistas += rojo < 29;
  }
  return vistas;
}

}  // namespace

// Each reduced copy is half the one before (rounded up), each pixel the mean
// of the 2 x 2 under it; a changed picture is taken anew.
TEST(PiramideIG, CopiasALaMitadConLaMedia) {
  Lienzo fuente(9, 8, kBlanco);
  fuente.Pon(0, 0, kNegro);
  TPiramideIG p;
  p.Prepara(fuente.r);
  const TRasterizadorIG* uno = p.Nivel(1);
  ASSERT_NE(uno, nullptr);
  EXPECT_EQ(uno->Retorna_Ancho(), 5);
  EXPECT_EQ(uno->Retorna_Alto(), 4);
  const uint16_t media = uno->Retorna_Bits()[0];  // one black of four
  EXPECT_EQ(media >> 11, 23);
  EXPECT_EQ(uno->Retorna_Bits()[1], kBlanco);
  EXPECT_EQ(p.Nivel(2)->Retorna_Ancho(), 3);
  EXPECT_EQ(p.Nivel(9), p.Nivel(2));  // nothing smaller than 2 pixels is made
  EXPECT_EQ(p.Nivel(0), nullptr);
  Rejilla(fuente, 2);
  p.Prepara(fuente.r);
  EXPECT_EQ(p.Niveles_Hechos(), 0);
}

// Shrunk 2.5 times, 1-pixel lines every 8 pixels all show with the
// reduced copies; picked at the nearest pixels some lines are lost.
TEST(PiramideIG, LaRejillaReducidaConservaTodasSusLineas) {
  Lienzo fuente(200, 200);
  Rejilla(fuente, 8);
  const double inversa[9] = {2.5, 0, 0, 0, 2.5, 0, 0, 0, 1};
  Lienzo vecino(80, 80, kBlanco), filtrado(80, 80, kBlanco);
  ASSERT_EQ(vecino.r.Pinta_Dib_Matriz(TRectIG(0, 0, 79, 79), TRectIG(0, 0, 200, 200), fuente.r, inversa, nullptr), 1);
  TPiramideIG p;
  ASSERT_EQ(filtrado.r.Pinta_Dib_Matriz(TRectIG(0, 0, 79, 79), TRectIG(0, 0, 200, 200), fuente.r, inversa, nullptr, &p),
            1);
  EXPECT_LT(Lineas_Vistas(vecino, 25), 20);
  EXPECT_EQ(Lineas_Vistas(filtrado, 25), 25);
  // Turned and shrunk alike: every line crosses the middle row.
  const double c = 2.5 * std::cos(0.1), s = 2.5 * std::sin(0.1);
  const double girada[9] = {c, -s, 4, s, c, -4, 0, 0, 1};
  Lienzo girado(80, 80, kBlanco), girado_vecino(80, 80, kBlanco);
  ASSERT_EQ(girado.r.Pinta_Dib_Matriz(TRectIG(0, 0, 79, 79), TRectIG(0, 0, 200, 200), fuente.r, girada, nullptr, &p), 1);
  ASSERT_EQ(girado_vecino.r.Pinta_Dib_Matriz(TRectIG(0, 0, 79, 79), TRectIG(0, 0, 200, 200), fuente.r, girada, nullptr), 1);
  auto cruces = [](const Lienzo& l) {
    int n = 0;
    for (int x = 1; x < l.Ancho(); ++x) n += l.En(x, 40) != kBlanco && l.En(x - 1, 40) == kBlanco;
    return n;
  };
  EXPECT_GT(cruces(girado), cruces(girado_vecino));
  EXPECT_GE(cruces(girado), 22);
}
