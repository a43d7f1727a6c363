/*
 * Checks BMP reading and writing against fixture files. Good files are loaded and probed at chosen
 * pixels; bad, missing and cut ones must be refused, and where the call gives an error text it is
 * checked too. Reading is driven by path, from an open file with or without its file header, with
 * a progress monitor and through the image loader, while a separate call fetches the dimensions
 * alone. The writing test saves loaded bitmaps to a temporary folder and reads them back, so it
 * depends on reading being right.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/core/DString.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/ficheros/TFicheroJVQdatos.h"
#include "base/utiles/TMonitorProc.h"
#include "graphics/TDibIG.h"
#include "platform/carpeta_temporal.h"

namespace {

namespace fs = std::filesystem;

DString Fixture(const std::string& nombre) {
  return Ruta_De_Plataforma((fs::path(LURMA_TEST_DATA) / "graphics" / nombre).string());
}

// Binary mode and the stream-buffer iterator keep each byte as stored, with no newline translation
// and no skipped whitespace. A file that cannot be opened gives an empty string, not an error.
std::string Bytes(const std::string& nombre) {
  std::ifstream f(fs::path(LURMA_TEST_DATA) / "graphics" / nombre, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

struct Sonda {
  int x, y;
  TColorIG color;
};

// The sign of alto is kept as loaded, negative for top-down rows. In these cases colores is the
// length of the colour table, which may be shorter than the depth allows (3 entries at 8 bits) and
// is 0 above 8 bits.
struct CasoBueno {
  const char* fichero;
  int32_t ancho, alto;
  int bits;
  int32_t colores;
  std::vector<Sonda> sondas;
};

TEST(BmpReading, EachFixtureLoadsToItsPixels) {
  // Some probes reach past the first byte of a row: at 1 bit, x = 8 and 9 are the top two bits of
  // the second byte, and at 4 bits, x = 4 is the high half of the third.
  const CasoBueno casos[] = {
      {"os2_8.bmp", 4, 2, 8, 256, {{3, 0, TColorIG(255, 0, 249)}, {0, 1, TColorIG(10, 245, 70)}}},
      {"bits1.bmp", 10, 2, 1, 2,
       {{0, 0, TColorIG(200, 100, 50)}, {1, 0, TColorIG(10, 20, 30)}, {9, 1, TColorIG(200, 100, 50)},
        {8, 1, TColorIG(10, 20, 30)}}},
      {"bits4.bmp", 5, 3, 4, 16, {{4, 2, TColorIG(224, 112, 31)}, {0, 0, TColorIG(0, 0, 255)}}},
      {"bits8_topdown.bmp", 3, -2, 8, 3,
       {{0, 0, TColorIG::Rojo()}, {2, 0, TColorIG::Azul()}, {0, 1, TColorIG::Azul()}}},
      {"bits16_565.bmp", 3, 2, 16, 0, {{0, 0, TColorIG(0xF8, 0, 0)}, {2, 1, TColorIG(0x80, 0x80, 0x80)}}},
      {"bits24.bmp", 3, 2, 24, 0, {{0, 0, TColorIG::Rojo()}, {2, 1, TColorIG(7, 8, 9)}}},
      {"bits32.bmp", 2, 2, 32, 0, {{0, 0, TColorIG(10, 20, 30)}, {0, 1, TColorIG(70, 80, 90)}}},
      {"bits32_bitfields.bmp", 2, 2, 32, 0, {{1, 0, TColorIG(40, 50, 60)}}},
      {"gap.bmp", 2, 2, 24, 0, {{0, 0, TColorIG(1, 2, 3)}, {1, 1, TColorIG(10, 11, 12)}}},
  };
  for (const CasoBueno& c : casos) {
    SCOPED_TRACE(c.fichero);
    TDibIG dib;
    DString error;
    ASSERT_EQ(dib.Lee_BMP(Fixture(c.fichero), error), 1) << error.Cadena();
    EXPECT_EQ(dib.Retorna_Ancho(), c.ancho);
    EXPECT_EQ(dib.Retorna_Alto(), c.alto);
    EXPECT_EQ(dib.Retorna_Bits_Pixel(), c.bits);
    EXPECT_EQ(dib.Retorna_Numero_Colores(), c.colores);
    for (const Sonda& s : c.sondas)
      EXPECT_EQ(dib.Retorna_Color(s.x, s.y).Valor(), s.color.Valor()) << s.x << "," << s.y;
  }
}

TEST(BmpReading, FormatDetailsSurvive) {
  DString error;
  // Core-header tables widen to 4-byte entries with a zero fourth byte.
  TDibIG os2;
  ASSERT_EQ(os2.Lee_BMP(Fixture("os2_8.bmp"), error), 1);
  EXPECT_EQ(os2.Retorna_Cabecera()->biClrUsed, 256u);
  EXPECT_EQ(os2.Retorna_Tabla_Colores()[255], 249u | 255u << 16);

  TDibIG m565;
  ASSERT_EQ(m565.Lee_BMP(Fixture("bits16_565.bmp"), error), 1);
  EXPECT_EQ(m565.Formato_16(), 565);
  ASSERT_NE(m565.Retorna_Mascaras_Color(), nullptr);
  EXPECT_EQ(m565.Retorna_Mascaras_Color()[1], 0x07E0u);
  // 0x8410 splits into red 16, green 32 and blue 16; shifted up by 3, 2 and 3 bits, each gives
  // 0x80, the grey expected of this pixel in the table of good files.
  EXPECT_EQ(m565.Retorna_Indice_Pixel(2, 1), 0x8410u);

  TDibIG m555;
  ASSERT_EQ(m555.Lee_BMP(Fixture("bits16_555.bmp"), error), 1);
  EXPECT_EQ(m555.Formato_16(), 555);
  EXPECT_EQ(m555.Retorna_Indice_Pixel(0, 0), 0x7C00u);

  TDibIG alfa;
  ASSERT_EQ(alfa.Lee_BMP(Fixture("bits32.bmp"), error), 1);
  EXPECT_EQ(alfa.Retorna_Bits()[3], 128);

  // The bits are read from their offset, not from the end of the table.
  TDibIG hueco;
  ASSERT_EQ(hueco.Lee_BMP(Fixture("gap.bmp"), error), 1);
  EXPECT_EQ(hueco.Retorna_Bits()[0], 3);
}

TEST(BmpReading, RefusedFilesGiveTheirTexts) {
  // Each text is compared whole, so spacing and spelling must match exactly; the ending tells
  // which check refused the file.
  const std::string base = "Error reading the BMP file.";
  const std::string memoria = base + "  Error alocating memory for the bitmap.";
  const struct {
    const char* fichero;
    std::string texto;
  } casos[] = {
      {"not_bm.bmp", base + " 1"},
      {"header108.bmp", base + " 3"},
      {"planes2.bmp", base + "Invalid number of planes in DIB"},
      {"short_header.bmp", base + " Invalid PM 1.x DIB Header"},
      {"short_table.bmp", base + "Could not read DIB color table"},
      {"short_bits.bmp", base + "Could not read DIB bits"},
      {"colors300.bmp", base + "Could not read DIB color table"},
      {"depth7.bmp", base + "Could not read DIB color table"},
      {"depth2.bmp", memoria},
      {"rle8.bmp", memoria},
      {"huge.bmp", memoria},
  };
  for (const auto& c : casos) {
    TDibIG dib;
    DString error;
    EXPECT_EQ(dib.Lee_BMP(Fixture(c.fichero), error), 0) << c.fichero;
    EXPECT_EQ(std::string(error.Cadena()), c.texto) << c.fichero;
  }
  TDibIG dib;
  DString error;
  DString falta = Fixture("missing.bmp");
  EXPECT_EQ(dib.Lee_BMP(falta, error), 0);
  EXPECT_EQ(std::string(error.Cadena()), "Error: File not found: " + std::string(falta.Cadena()));
}

TEST(BmpReading, TruncatedFilesAtEveryLengthFailCleanly) {
  // Cut a good file at every length: each read fails (never crashes), and
  // only the whole file loads.
  for (const char* nombre : {"bits4.bmp", "bits16_565.bmp", "os2_8.bmp", "gap.bmp"}) {
    const std::string todo = Bytes(nombre);
    for (size_t n = 0; n <= todo.size(); ++n) {
      TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_BINARIO, todo.data(), static_cast<int32_t>(n));
      TDibIG dib;
      DString error;
      int r = dib.Lee_BMP_Fichero(f, true, error);
      if (n == todo.size()) {
        EXPECT_EQ(r, 1) << nombre << ": " << error.Cadena();
      } else {
        EXPECT_EQ(r, 0) << nombre << " cut at " << n;
        EXPECT_EQ(std::string(error.Cadena()).rfind("Error reading the BMP file.", 0), 0u);
      }
    }
  }
}

TEST(BmpReading, OpenFileWithoutFileHeaderAndWithProgress) {
  const std::string todo = Bytes("bits24.bmp");
  // Skips the 14-byte file header, and with it the offset of the bits, so they have to follow the
  // headers directly.
  TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_BINARIO, todo.data() + 14, static_cast<int32_t>(todo.size() - 14));
  TDibIG dib;
  DString error;
  ASSERT_EQ(dib.Lee_BMP_Fichero(f, false, error), 1) << error.Cadena();
  EXPECT_EQ(dib.Retorna_Color(2, 1).Valor(), TColorIG(7, 8, 9).Valor());

  // The bits (and only they) are read through the progress monitor.
  TMonitorProc monitor;
  TDibIG otro;
  ASSERT_EQ(otro.Lee_BMP(Fixture("bits24.bmp"), error, &monitor), 1);
  // 3 pixels x 3 bytes = 9, padded to 12 a row, times 2 rows.
  EXPECT_EQ(monitor.Total(), 24);
  EXPECT_EQ(monitor.Hechos(), 24);
}

TEST(BmpReading, HeadersOnly) {
  // huge.bmp passes here though Lee_BMP refuses it: reporting its size needs no pixel memory,
  // while its pixels would take 300000 x 100000 bytes, 30 billion.
  const struct {
    const char* fichero;
    int resultado;
    int32_t ancho, alto;
    int bits;
  } casos[] = {
      {"os2_8.bmp", 1, 4, 2, 8},      {"bits8_topdown.bmp", 1, 3, -2, 8}, {"huge.bmp", 1, 100000, 100000, 24},
      {"not_bm.bmp", 0, 0, 0, 0},     {"header108.bmp", 0, 0, 0, 0},      {"short_header.bmp", 0, 0, 0, 0},
      {"missing.bmp", 0, 0, 0, 0},
  };
  for (const auto& c : casos) {
    int32_t ancho = 0, alto = 0;
    int bits = 0;
    EXPECT_EQ(Lee_Info_BMP(Fixture(c.fichero), ancho, alto, bits), c.resultado) << c.fichero;
    if (c.resultado) {
      EXPECT_EQ(ancho, c.ancho) << c.fichero;
      EXPECT_EQ(alto, c.alto) << c.fichero;
      EXPECT_EQ(bits, c.bits) << c.fichero;
    }
  }
}

TEST(BmpWriting, WrittenFilesReadBackTheSame) {
  CarpetaTemporal carpeta;
  for (const char* nombre : {"bits4.bmp", "bits8_topdown.bmp", "bits16_565.bmp", "bits32.bmp"}) {
    SCOPED_TRACE(nombre);
    TDibIG original;
    DString error;
    ASSERT_EQ(original.Lee_BMP(Fixture(nombre), error), 1);
    DString ruta = Ruta_De_Plataforma(carpeta.en(nombre));
    {
      TFicheroJVQ f;
      ASSERT_TRUE(f.Abre(ruta, FJVQ_ESCRITURA | FJVQ_BINARIO));
      ASSERT_EQ(original.Guarda_BMP(f, true), 1);
      // Closed before the read below opens the same path, so that the written data is complete by
      // then.
      f.Cierra();
    }
    TDibIG leido;
    ASSERT_EQ(leido.Lee_BMP(ruta, error), 1) << error.Cadena();
    EXPECT_EQ(leido.Retorna_Alto(), original.Retorna_Alto());
    EXPECT_EQ(leido.Formato_16(), original.Formato_16());
    EXPECT_EQ(leido.Retorna_Numero_Colores(), original.Retorna_Numero_Colores());
    // Equal sizes are a precondition of the comparison below, which could otherwise read past the
    // shorter buffer.
    ASSERT_EQ(leido.Retorna_Tamanyo_Bits(), original.Retorna_Tamanyo_Bits());
    EXPECT_EQ(0, std::memcmp(leido.Retorna_Bits(), original.Retorna_Bits(),
                             static_cast<size_t>(original.Retorna_Tamanyo_Bits())));
  }
  // The platform's loader stands on the same reader.
  TDibIG dib;
  DString error;
  EXPECT_EQ(dib.loadImageFile(Fixture("bits24.bmp"), error), 1);
  DString mal = Fixture("not_bm.bmp");
  EXPECT_EQ(dib.loadImageFile(mal, error), 0);
  // On failure the loader gives its own text with the path, not the reader's.
  EXPECT_EQ(std::string(error.Cadena()), "error in loadImageFile " + std::string(mal.Cadena()));
}

}  // namespace
