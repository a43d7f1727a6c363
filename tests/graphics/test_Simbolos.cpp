/*
 * Checks turning bitmaps by an angle, changing alpha or a key colour into masks, and loading
 * symbols that rely on both. The rotation tests fill a source TDibIG, let Rota build the turned
 * picture in a second one and inspect its size and single pixels. The transparency tests convert a
 * picture in place or derive a mask from it. The symbol tests go through TSimboloIG: a picture is
 * read first, then Rota may add a turned copy, and Retorna_Dib hands out that copy while it
 * exists. Inputs come from the fixture folder or from temporary folders the tests fill.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/core/DString.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/utiles/TMonitorProc.h"
#include "graphics/Simbolos.h"
#include "graphics/TDibIG.h"
#include "platform/carpeta_temporal.h"

namespace {

namespace fs = std::filesystem;

const double kPi = std::acos(-1.0);

DString Fixture(const std::string& nombre) {
  return Ruta_De_Plataforma((fs::path(LURMA_TEST_DATA) / "graphics" / nombre).string());
}

// The height carries the row order in its sign, so the row count used for indexing is its absolute
// value.
int Filas(const TDibIG& dib) { return std::abs(dib.Retorna_Alto()); }

// At 45 degrees a 10 x 20 picture needs (10 + 20) * 0.7071 = 21.2 pixels each way, which rounds up
// to 22.
TEST(Rotation, TurnedSizes) {
  const struct {
    double angulo;
    int32_t ancho, alto;
  } casos[] = {
      {0.0, 10, 20},
      {kPi / 4, 22, 22},
      // cos of the double nearest pi/2 is about 6e-17, which lifts the
      // greatest y just above 10.
      {kPi / 2, 20, 11},
      {-kPi / 4, 22, 22},
  };
  TDibIG fuente;
  ASSERT_EQ(fuente.Crea(10, 20, 24), 1);
  for (const auto& c : casos) {
    TDibIG girado;
    ASSERT_EQ(girado.Rota(fuente, c.angulo, TColorIG::Negro(), false, TColorIG::Negro(), nullptr), 1);
    EXPECT_EQ(girado.Retorna_Ancho(), c.ancho) << c.angulo;
    EXPECT_EQ(girado.Retorna_Alto(), c.alto) << c.angulo;
    // The predicted size counts three bytes per pixel without row padding: 22 * 22 * 3 = 1452,
    // although a stored row of 66 bytes would be padded to 68.
    EXPECT_EQ(fuente.Tamanyo_Rotado(c.angulo), int64_t{c.ancho} * c.alto * 3) << c.angulo;
  }
  TDibIG vacio;
  // An empty bitmap answers -1 as its size, and turning it fails with 0.
  EXPECT_EQ(vacio.Tamanyo_Rotado(1.0), -1);
  TDibIG destino;
  EXPECT_EQ(destino.Rota(vacio, 1.0, TColorIG(), false, TColorIG(), nullptr), 0);
}

TEST(Rotation, TurnsCounterclockwiseOnTheScreenForBothRowOrders) {
  // Left half red, right half blue; turned a quarter counterclockwise, the
  // right half is on top of the picture.
  for (int signo : {1, -1}) {
    TDibIG fuente;
    ASSERT_EQ(fuente.Crea(20, 10 * signo, 24), 1);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) fuente.Pon_Color_Pixel(x, y, x < 10 ? TColorIG::Rojo() : TColorIG::Azul());
    TDibIG girado;
    ASSERT_EQ(girado.Rota(fuente, kPi / 2, TColorIG::Negro(), false, TColorIG::Negro(), nullptr), 1);
    // The turned picture keeps the row order of its source, so the sign of the height survives.
    ASSERT_EQ(girado.Retorna_Alto(), 20 * signo);
    // Stored row of a picture row counted from the top.
    auto fila = [signo](int desde_arriba) { return signo > 0 ? 19 - desde_arriba : desde_arriba; };
    // Rows 4 and 15 from the top lie well inside the two halves, which meet at row 10, so rounding
    // at the border cannot change the result. Bottom-up, row 4 from the top is stored row 15;
    // top-down it is stored row 4.
    EXPECT_EQ(girado.Retorna_Color(5, fila(4)).Valor(), TColorIG::Azul().Valor()) << signo;
    EXPECT_EQ(girado.Retorna_Color(5, fila(15)).Valor(), TColorIG::Rojo().Valor()) << signo;
  }
}

TEST(Rotation, OutsidePixels) {
  // 16 bits with a mask: the corners outside the source become fully transparent.
  TDibIG dieciseis;
  ASSERT_EQ(dieciseis.Crea(10, 10, 16), 1);
  dieciseis.Crea_Mascara();
  dieciseis.Rellena(TColorIG::Blanco());
  TDibIG girado;
  ASSERT_EQ(girado.Rota(dieciseis, kPi / 4, TColorIG::Magenta(), true, TColorIG::Negro(), nullptr), 1);
  ASSERT_NE(girado.Retorna_Mascara(), nullptr);
  // The mask has one byte for each 16-bit pixel and follows the padded rows, so its row step is
  // half the row length in bytes and can be larger than the width.
  const int w = girado.Retorna_Ancho(), h = Filas(girado), linea = girado.Retorna_Bytes_Linea() / 2;
  // The four corners of the enclosing box lie outside a square turned by 45 degrees, while its
  // centre is covered by the source.
  for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
    // In the mask 255 means fully transparent and 0 opaque.
    EXPECT_EQ(girado.Retorna_Mascara()[y * linea + x], 255) << x << "," << y;
    EXPECT_EQ(girado.Retorna_Indice_Pixel(x, y), Color_a_565(TColorIG::Magenta())) << x << "," << y;
  }
  EXPECT_EQ(girado.Retorna_Mascara()[(h / 2) * linea + w / 2], 0);
  // White comes back as F8, FC, F8 because 565 keeps five, six and five bits per channel and the
  // lost low bits read as zero.
  EXPECT_EQ(girado.Retorna_Color(w / 2, h / 2).Valor(), 0xF8FCF8u);

  // 8 bits: an outside colour outside the table paints index 0, one in the table its index.
  const uint32_t tabla[4] = {0x000000, 0x111111, 0x222222, 0x333333};
  TDibIG ocho;
  ASSERT_EQ(ocho.Crea(6, 6, 8, 4, tabla), 1);
  ocho.Rellena_Indice(1);
  const struct {
    TColorIG fuera;
    uint32_t indice;
  } casos[] = {{TColorIG::Magenta(), 0}, {Entrada_a_Color(0x333333), 3}};
  for (const auto& c : casos) {
    TDibIG g;
    // The fill colour has index 2 here. The corners must show index 0 or 3 instead, which proves
    // that the outside colour is painted over the fill.
    ASSERT_EQ(g.Rota(ocho, kPi / 4, c.fuera, true, Entrada_a_Color(0x222222), nullptr), 1);
    EXPECT_EQ(g.Retorna_Indice_Pixel(0, 0), c.indice);
    EXPECT_EQ(g.Retorna_Indice_Pixel(g.Retorna_Ancho() / 2, Filas(g) / 2), 1u);
  }
  // Without painting the outside, the fill colour stays there.
  TDibIG relleno;
  ASSERT_EQ(relleno.Rota(ocho, kPi / 4, TColorIG::Magenta(), false, Entrada_a_Color(0x222222), nullptr), 1);
  EXPECT_EQ(relleno.Retorna_Indice_Pixel(0, 0), 2u);
}

TEST(Rotation, ProgressAndCancel) {
  TDibIG fuente;
  ASSERT_EQ(fuente.Crea(10, 20, 8), 1);
  TMonitorProc monitor;
  TDibIG girado;
  ASSERT_EQ(girado.Rota(fuente, kPi / 4, TColorIG(), false, TColorIG(), &monitor), 1);
  // The total is the number of turned rows, 22 for this angle, and the done count stands at 21
  // after a completed turn.
  EXPECT_EQ(monitor.Total(), 22);
  EXPECT_EQ(monitor.Hechos(), 21);

  TMonitorProc padre;
  padre.Cancela();
  // The cancellation is set on the parent before the child exists. Rota sees just the child, so
  // its 0 shows that the child passes on the parent's state.
  TMonitorProcHijo hijo(&padre, 1);
  EXPECT_EQ(girado.Rota(fuente, kPi / 4, TColorIG(), false, TColorIG(), &hijo), 0);
}

TEST(Transparency, AlphaBecomesPremultipliedColoursAndAMask) {
  TDibIG dib;
  ASSERT_EQ(dib.Crea(3, 1, 32), 1);
  // The bytes lie in memory as blue, green, red, alpha, which is why the second pixel is expected
  // as TColorIG(30, 20, 10).
  const uint8_t pixeles[3][4] = {{200, 200, 200, 128}, {10, 20, 30, 255}, {90, 90, 90, 0}};
  for (int x = 0; x < 3; ++x)
    for (int i = 0; i < 4; ++i) dib.Retorna_Bits()[4 * x + i] = pixeles[x][i];
  dib.Convierte_32_a_16_Mascara();
  ASSERT_EQ(dib.Retorna_Bits_Pixel(), 16);
  ASSERT_NE(dib.Retorna_Mascara(), nullptr);
  // Colours are scaled by alpha: 200 * 128 / 255 is about 100. The mask holds the opposite of
  // alpha, 255 - 128 = 127.
  EXPECT_EQ(dib.Retorna_Indice_Pixel(0, 0), Color_a_565(TColorIG(100, 100, 100)));
  EXPECT_EQ(dib.Retorna_Mascara()[0], 127);
  EXPECT_EQ(dib.Retorna_Indice_Pixel(1, 0), Color_a_565(TColorIG(30, 20, 10)));
  EXPECT_EQ(dib.Retorna_Mascara()[1], 0);
  // With alpha 0 nothing of the colour is left, so the pixel is zero and the mask is 255.
  EXPECT_EQ(dib.Retorna_Indice_Pixel(2, 0), 0u);
  EXPECT_EQ(dib.Retorna_Mascara()[2], 255);

  TDibIG ocho;
  ASSERT_EQ(ocho.Crea(2, 2, 8), 1);
  // An 8-bit picture is refused with 0 and must keep its depth.
  EXPECT_EQ(ocho.Pon_Transparente(TColorIG::Negro(), 255), 0);
  EXPECT_EQ(ocho.Retorna_Bits_Pixel(), 8);
}

TEST(Transparency, ColourMaskOfAPalettePicture) {
  // Table entries hold red in the high byte, whereas TColorIG::Valor has it in the low one.
  const uint32_t tabla[2] = {0xFFFFFF, 0xFF0000 /* red */};
  TDibIG fuente;
  ASSERT_EQ(fuente.Crea(3, 1, 4, 2, tabla), 1);
  fuente.Pon_Indice_Pixel(1, 0, 1);
  TDibIG mascara;
  // The call also changes the source: matching pixels are painted black there and set to 1 in the
  // mask. The source table has no black, so it grows from 2 to 3 entries.
  ASSERT_EQ(mascara.Crea_Mascara_Color(fuente, TColorIG::Rojo()), 1);
  EXPECT_EQ(mascara.Retorna_Bits_Pixel(), 1);
  EXPECT_EQ(mascara.Retorna_Indice_Pixel(1, 0), 1u);
  EXPECT_EQ(mascara.Retorna_Indice_Pixel(0, 0), 0u);
  EXPECT_EQ(mascara.Retorna_Tabla_Colores()[1], 0xFFFFFFu);
  EXPECT_EQ(fuente.Retorna_Color(1, 0).Valor(), 0u);  // painted black, black added to the table
  EXPECT_EQ(fuente.Retorna_Numero_Colores(), 3);
  EXPECT_EQ(fuente.Retorna_Color(0, 0).Valor(), 0xFFFFFFu);
}

TEST(Symbol, TwentyFourBitsEndsTopDownWithTheKeyColourTransparent) {
  TSimboloIG simbolo;
  DString error;
  ASSERT_EQ(simbolo.Lee(Fixture("symbol24.bmp"), error), 1) << error.Cadena();
  // The key is the last pixel of the last stored row in the file, here (3, 2) of the bottom-up
  // rows.
  EXPECT_EQ(simbolo.Retorna_Transparente().Valor(), TColorIG::Magenta().Valor());
  TDibIG& dib = simbolo.Retorna_Dib();
  ASSERT_EQ(dib.Retorna_Bits_Pixel(), 16);
  EXPECT_EQ(dib.Formato_16(), 565);
  EXPECT_EQ(simbolo.Retorna_Alto_Con_Signo(), -3);
  EXPECT_EQ(simbolo.Retorna_Ancho(), 4);
  EXPECT_EQ(simbolo.Retorna_Alto(), 3);
  ASSERT_NE(dib.Retorna_Mascara(), nullptr);
  // Magenta lies at (1, 0), (2, 1), (3, 2) of the file's bottom-up rows,
  // so at (3, 0), (2, 1), (1, 2) of the top-down rows.
  const bool magenta[3][4] = {{false, false, false, true}, {false, false, true, false}, {false, true, false, false}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      // Four 16-bit pixels fill 8 bytes without padding, so the mask's row step equals the width
      // of 4.
      EXPECT_EQ(dib.Retorna_Mascara()[y * 4 + x], magenta[y][x] ? 255 : 0) << x << "," << y;
      if (magenta[y][x]) {
        // Transparent pixels are also cleared to zero, so no magenta remains in the picture.
        EXPECT_EQ(dib.Retorna_Indice_Pixel(x, y), 0u) << x << "," << y;
      }
    }
  // The expected colour goes through the same 565 round trip, since 190, 200, 210 cannot all be
  // held exactly.
  EXPECT_EQ(dib.Retorna_Color(0, 0).Valor(), Color_De_565(Color_a_565(TColorIG(190, 200, 210))).Valor());
}

TEST(Symbol, OtherDepthsKeepTheirPicture) {
  DString error;
  TSimboloIG ocho;
  ASSERT_EQ(ocho.Lee(Fixture("bits8_topdown.bmp"), error), 1);
  EXPECT_EQ(ocho.Retorna_Dib().Retorna_Bits_Pixel(), 8);
  EXPECT_EQ(ocho.Retorna_Transparente().Valor(), TColorIG::Rojo().Valor());  // last pixel of the last stored row
  // At 8 bits the key is recorded, but the picture gets no mask.
  EXPECT_EQ(ocho.Retorna_Dib().Retorna_Mascara(), nullptr);

  TSimboloIG treinta_y_dos;
  ASSERT_EQ(treinta_y_dos.Lee(Fixture("bits32.bmp"), error), 1);
  EXPECT_EQ(treinta_y_dos.Retorna_Dib().Retorna_Bits_Pixel(), 32);
  EXPECT_EQ(treinta_y_dos.Retorna_Transparente().Valor(), 0u);
}

TEST(Symbol, TurnedCopy) {
  TSimboloIG simbolo;
  DString error;
  ASSERT_EQ(simbolo.Lee(Fixture("symbol24.bmp"), error), 1);
  // A skipped turn still counts as success, so callers must ask Tiene_Rotado to learn whether a
  // copy exists.
  EXPECT_EQ(simbolo.Rota(0.01), 1);  // too small to turn
  EXPECT_FALSE(simbolo.Tiene_Rotado());

  ASSERT_EQ(simbolo.Rota(kPi / 4), 1);
  ASSERT_TRUE(simbolo.Tiene_Rotado());
  // The address is kept to prove below that a nearly equal angle reuses the copy instead of
  // building another.
  TDibIG* copia = &simbolo.Retorna_Dib();
  EXPECT_NE(copia->Retorna_Ancho(), 4);
  // A turned 16-bit symbol marks its outside corners fully transparent.
  ASSERT_NE(copia->Retorna_Mascara(), nullptr);
  EXPECT_EQ(copia->Retorna_Mascara()[0], 255);

  EXPECT_EQ(simbolo.Rota(kPi / 4 + 0.01), 1);  // within 0.02: the same copy
  EXPECT_EQ(&simbolo.Retorna_Dib(), copia);
  EXPECT_EQ(simbolo.Rota(-0.015), 1);  // near 0: the copy goes
  EXPECT_FALSE(simbolo.Tiene_Rotado());
  EXPECT_EQ(simbolo.Retorna_Ancho(), 4);
  // Back to the earlier heading: turned again.
  ASSERT_EQ(simbolo.Rota(kPi / 4), 1);
  EXPECT_TRUE(simbolo.Tiene_Rotado());
  // Libera drops the turned copy together with the picture that was read.
  simbolo.Libera();
  EXPECT_FALSE(simbolo.Tiene_Rotado());
  EXPECT_TRUE(simbolo.Retorna_Dib().Esta_Vacio());
}

TEST(Symbol, FileNamesAndKinds) {
  CarpetaTemporal carpeta;
  // The mixed-case extension checks that the kind is recognised whatever the case of its letters.
  fs::copy_file(fs::path(LURMA_TEST_DATA) / "graphics" / "symbol24.bmp", carpeta.en("SIMBOLO.MbM"));
  carpeta.escribe("icono.ico", std::string(64, '\0'));
  // The content is a valid bitmap, so the refusal can come from the extension alone.
  fs::copy_file(fs::path(LURMA_TEST_DATA) / "graphics" / "symbol24.bmp", carpeta.en("foto.png"));
  const struct {
    std::string nombre;
    int resultado;
  } casos[] = {
      {"SIMBOLO.MbM", 1},
      {"icono.ico", 0},     // icons load no pictures
      {"ausente.ico", 0},
      {"foto.png", 0},      // not a symbol kind
      {"ausente.bmp", 0},
  };
  for (const auto& c : casos) {
    TSimboloIG simbolo;
    DString error;
    DString ruta = Ruta_De_Plataforma(carpeta.en(c.nombre));
    EXPECT_EQ(simbolo.Lee(ruta, error), c.resultado) << c.nombre;
    // The name is kept after a failed read too.
    EXPECT_EQ(std::string(simbolo.Retorna_Nombre().Cadena()), std::string(ruta.Cadena()));
    if (c.resultado == 0) {
      EXPECT_TRUE(simbolo.Retorna_Dib().Esta_Vacio()) << c.nombre;
    }
  }
  TSimboloIG simbolo;
  DString error;
  DString ruta = Ruta_De_Plataforma(carpeta.en("ausente.bmp"));
  simbolo.Lee(ruta, error);
  EXPECT_EQ(std::string(error.Cadena()), "Error: File not found: " + std::string(ruta.Cadena()));

  TIconIG icono(Ruta_De_Plataforma(carpeta.en("icono.ico")));
  // Lee answers whether the file is there: 64 zero bytes are enough, and no image is counted.
  EXPECT_TRUE(icono.Lee(Ruta_De_Plataforma(carpeta.en("icono.ico"))));
  EXPECT_FALSE(icono.Lee(Ruta_De_Plataforma(carpeta.en("ausente.ico"))));
  EXPECT_EQ(icono.Num_Imagenes(), 0);
  TDibIG imagen, mascara;
  ASSERT_EQ(imagen.Crea(2, 2, 24), 1);
  // Copia_A reports 1 yet leaves the destination empty, even though it held a 2 x 2 picture
  // before.
  EXPECT_EQ(icono.Copia_A(imagen, mascara), 1);
  EXPECT_TRUE(imagen.Esta_Vacio());
}

TEST(Symbol, ReadFromTheFilePosition) {
  CarpetaTemporal carpeta;
  std::string bmp;
  {
    std::ifstream f(fs::path(LURMA_TEST_DATA) / "graphics" / "gap.bmp", std::ios::binary);
    bmp.assign(std::istreambuf_iterator<char>(f), {});
  }
  // Seven filler bytes come before the bitmap, so a reader that started at the beginning of the
  // file would not find the header.
  carpeta.escribe("paquete.bin", std::string(7, 'x') + bmp);
  TFicheroJVQ f;
  ASSERT_TRUE(f.Abre(Ruta_De_Plataforma(carpeta.en("paquete.bin")), FJVQ_LECTURA | FJVQ_BINARIO));
  // Lee_Fichero reads from the current position, so the caller must place the file at the bitmap
  // first.
  ASSERT_TRUE(f.Posiciona(7));
  TSimboloIG simbolo;
  ASSERT_EQ(simbolo.Lee_Fichero(f), 1);
  // 24 bits: made top-down 16-bit with the last pixel of the last row as key.
  EXPECT_EQ(simbolo.Retorna_Transparente().Valor(), TColorIG(10, 11, 12).Valor());
  EXPECT_EQ(simbolo.Retorna_Dib().Retorna_Bits_Pixel(), 16);
  EXPECT_EQ(simbolo.Retorna_Alto_Con_Signo(), -2);
}

}  // namespace
