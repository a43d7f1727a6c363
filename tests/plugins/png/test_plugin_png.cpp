// The PNG raster plug-in: every PNG fixture, opened as a picture through the
// plug-in, gives exactly the pixels of its BMP twin read by the bitmap
// reader; damaged and hostile PNGs give the plug-in's "PNG: " error text
// (the decoder alone and through the host), never a crash.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/Nombres_Fichero.h"
#include "base/entorno_config.h"
#include "graphics/TDibIG.h"
#include "maps/raster/TDibIGformat.h"
#include "platform/carpeta_temporal.h"
#include "plugins/host/TListaMapasPlugIn.h"
#include "plugins/png/lector_png.h"
#include "base/TMonitorProc.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "maps/raster/mapa/TMapa.h"
#include "platform/paths.h"

#include <filesystem>

namespace {

// Checks the PNG reader against pictures whose pixels are known and against bytes it must refuse.
// Helpers read a fixture whole and patch it in memory, recomputing chunk CRCs so that a changed
// header or data block reaches the check behind the CRC. The resulting list of broken files is run
// twice, once through Lee_PNG_Memoria alone and once from disk through the plug-in host.
// Lista_PlugIns is shared by the whole process, so tests that load the plug-in unload it again at
// their end.
const std::string kDatos = std::string(LURMA_TEST_DATA) + "/plugins/png/";

std::string Lee(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

uint32_t Crc(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFF;
  for (unsigned char b : bytes) {
    c ^= b;
    // 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in only when a 1 bit is shifted out.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// Writes v over four bytes that must already exist, highest byte first as PNG stores its numbers:
// 37 becomes 00 00 00 25 in hex.
void Pon_BE(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// The fixture with its IHDR fields changed and the chunk's CRC made right.
std::string Con_Cabecera(std::string png, uint32_t ancho, uint32_t alto, int bits = -1) {
  // IHDR comes first in a PNG: 8 bytes of signature, 4 of length and 4 of type put the width at
  // 16, the height at 20 and the bit depth at 24.
  Pon_BE(png, 16, ancho);
  Pon_BE(png, 20, alto);
  if (bits >= 0) png[24] = static_cast<char>(bits);
  // The CRC covers type and data but not the length: 4 + 13 = 17 bytes from 12, which puts the CRC
  // itself at 29.
  Pon_BE(png, 29, Crc(png.substr(12, 17)));
  return png;
}

// The first IDAT chunk's data replaced by `datos` (CRC made right).
std::string Con_IDAT(const std::string& png, const std::string& datos) {
  const size_t at = png.find("IDAT") - 4;
  const uint32_t largo = (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
                         (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
  std::string trozo = std::string(4, '\0') + "IDAT" + datos + std::string(4, '\0');
  Pon_BE(trozo, 0, static_cast<uint32_t>(datos.size()));
  Pon_BE(trozo, 8 + datos.size(), Crc(trozo.substr(4, 4 + datos.size())));
  // 12 + largo skips the old chunk whole: length, type, data and CRC. Chunks after it, further
  // IDATs included, stay as they were.
  return png.substr(0, at) + trozo + png.substr(at + 12 + largo);
}

// Loads the plug-in before each test and unloads it after, while entorno and carpeta still exist.
class PlugInPNG : public ::testing::Test {
 protected:
  void SetUp() override {
    DString error;
    ASSERT_GE(Lista_PlugIns.Anyade_PlugIn(Ruta_De_Plataforma(LURMA_PLUGIN_PNG), error), 0) << error.Cadena();
  }
  void TearDown() override { Lista_PlugIns.Descarga_PlugIns(); }

  EntornoConfig entorno;
  CarpetaTemporal carpeta;
};

TEST_F(PlugInPNG, EveryPictureDrawsThePixelsOfItsBmpTwin) {
  for (const char* nombre : {"rgb8", "rgba8_adam7", "palette4", "gray16_adam7", "gray2", "grayalpha8"}) {
    SCOPED_TRACE(nombre);
    TDibIGformat png;
    DString error;
    ASSERT_TRUE(png.Lee_Fichero(Ruta_De_Plataforma(kDatos + nombre + ".png"), error)) << error.Cadena();
    TDibIG bmp;
    ASSERT_TRUE(bmp.Lee_BMP(Ruta_De_Plataforma(kDatos + nombre + ".bmp"), error)) << error.Cadena();
    ASSERT_EQ(png.Retorna_Ancho(), bmp.Retorna_Ancho());
    // The sign of the height only tells the row order, so sizes are compared without it. With a
    // positive height row 0 is the bottom one: of 23 rows, the top one is then read as 22.
    ASSERT_EQ(std::abs(png.Retorna_Alto()), std::abs(bmp.Retorna_Alto()));
    const int32_t alto = std::abs(bmp.Retorna_Alto());
    int distintos = 0;
    for (int32_t y = 0; y < alto; ++y)
      for (int32_t x = 0; x < bmp.Retorna_Ancho(); ++x) {
        // Both as rows from the top, whatever order each stores them in.
        const TColorIG a = png.Retorna_Color(x, png.Retorna_Alto() > 0 ? alto - 1 - y : y);
        const TColorIG b = bmp.Retorna_Color(x, bmp.Retorna_Alto() > 0 ? alto - 1 - y : y);
        distintos += !(a.Retorna_Rojo() == b.Retorna_Rojo() && a.Retorna_Verde() == b.Retorna_Verde() &&
                       a.Retorna_Azul() == b.Retorna_Azul());
      }
    EXPECT_EQ(distintos, 0);
  }
}

// Damaged and hostile files, each from the RGB fixture.
std::vector<std::pair<std::string, std::string>> Hostiles() {
  const std::string png = Lee(kDatos + "rgb8.png");
  std::string crc = png;
  // Flips one bit inside the chunk's data and leaves the stored CRC alone, so the two no longer
  // agree.
  crc[png.find("IDAT") + 10] ^= 0x40;
  // The names serve as keys for the expected texts in kTextos, so both must change together. The
  // last entry gives its length, 11, because the bytes contain zeros at which a plain literal
  // would end.
  return {
      {"empty", ""},
      {"signature only", png.substr(0, 8)},
      {"cut in IHDR", png.substr(0, 20)},
      {"cut in IDAT", png.substr(0, png.size() / 2)},
      {"no IEND", png.substr(0, png.size() - 12)},
      {"IDAT CRC wrong", crc},
      {"a BMP", Lee(kDatos + "rgb8.bmp")},
      {"100000 x 100000", Con_Cabecera(png, 100000, 100000)},
      {"60000 x 60000 (too many pixels)", Con_Cabecera(png, 60000, 60000)},
      {"zero width", Con_Cabecera(png, 0, 23)},
      {"2^31 height", Con_Cabecera(png, 37, 0x80000000u)},
      {"bit depth 3", Con_Cabecera(png, 37, 23, 3)},
      {"IDAT not zlib", Con_IDAT(png, std::string(300, '\x5a'))},
      {"IDAT one row short", Con_IDAT(png, std::string("\x78\x01\x01\x00\x00\xff\xff\x00\x00\x00\x01", 11))},
  };
}

// A text chunk whose length claims 512 MB in a file of a few hundred bytes is
// refused without a buffer of that size: the process's peak memory stays put.
TEST(LectorPNG, AChunkWhoseLengthLiesGetsNoBufferOfThatLength) {
  const std::string png = Lee(kDatos + "rgb8.png");
  // The length field reads 0x2000001F, which is 512 MB and 31 bytes, though only 12 bytes of text
  // follow the type.
  const std::string texto = std::string("\x20\x00\x00\x1f", 4) + "tEXtComment" + std::string(1, '\0') + "ours";
  // 33 is the end of IHDR: 8 bytes of signature and a 25-byte chunk.
  const std::string bytes = png.substr(0, 33) + texto + png.substr(33);
  rusage antes{}, despues{};
  getrusage(RUSAGE_SELF, &antes);
  ImagenPNG imagen{7, 7, nullptr};
  char error[200];
  EXPECT_EQ(Lee_PNG_Memoria(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &imagen, error,
                            sizeof error),
            0);
  getrusage(RUSAGE_SELF, &despues);
  EXPECT_EQ(std::string(error).rfind("PNG: ", 0), 0u) << error;
  // ru_maxrss is a peak in kB on Linux, so the limit is 64 MB, far under the 512 MB claimed.
  EXPECT_LT(despues.ru_maxrss - antes.ru_maxrss, 64 * 1024) << "kB";
}

TEST(LectorPNG, DamagedAndHostileFilesGiveAnErrorText) {
  const std::map<std::string, const char*> kTextos = {
      {"empty", "PNG: not a PNG file"},
      {"cut in IDAT", "PNG: the file is cut short"},
      {"60000 x 60000 (too many pixels)", "PNG: the picture is too large"},
      {"zero width", "PNG: Invalid IHDR data"},
      {"IDAT not zlib", "PNG: IDAT: incorrect header check"},
      {"IDAT one row short", "PNG: Not enough image data"},
  };
  for (const auto& [caso, bytes] : Hostiles()) {
    SCOPED_TRACE(caso);
    // Starts with sizes of 7 so that the zero width checked below must come from the reader
    // itself.
    ImagenPNG imagen{7, 7, nullptr};
    char error[200];
    EXPECT_EQ(Lee_PNG_Memoria(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &imagen, error,
                              sizeof error),
              0);
    EXPECT_EQ(std::string(error).rfind("PNG: ", 0), 0u) << error;
    // The reader's own text or libpng's, never a stand-in.
    EXPECT_STRNE(error, "PNG: out of memory");
    if (kTextos.count(caso)) {
      EXPECT_STREQ(error, kTextos.at(caso)) << caso;
    }
    EXPECT_EQ(imagen.pixeles, nullptr);
    EXPECT_EQ(imagen.ancho, 0);
  }
}

TEST(LectorPNG, EveryCutOfEveryFixtureFails) {
  for (const char* nombre : {"rgb8", "rgba8_adam7", "palette4", "gray16_adam7", "gray2", "grayalpha8"}) {
    const std::string png = Lee(kDatos + nombre + ".png");
    ImagenPNG imagen;
    char error[200];
    ASSERT_EQ(Lee_PNG_Memoria(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &imagen, error, sizeof error),
              1)
        << nombre << ": " << error;
    // The pixels are freed before the loop reuses imagen, whose pointer to them would otherwise be
    // lost.
    Libera_PNG(&imagen);
    int aceptados = 0;
    // n stops one short of the full size, so even a file lacking only its last byte has to fail.
    for (size_t n = 0; n < png.size(); ++n)
      aceptados += Lee_PNG_Memoria(reinterpret_cast<const uint8_t*>(png.data()), n, &imagen, error, sizeof error);
    EXPECT_EQ(aceptados, 0) << nombre;
  }
}

TEST_F(PlugInPNG, HostileFilesGiveThePlugInsErrorThroughTheHost) {
  int i = 0;
  for (const auto& [caso, bytes] : Hostiles()) {
    SCOPED_TRACE(caso);
    const std::string nombre = "h" + std::to_string(i++) + ".png";
    carpeta.escribe(nombre, bytes);
    TDibIGformat png;
    DString error;
    EXPECT_FALSE(png.Lee_Fichero(Ruta_De_Plataforma(carpeta.en(nombre)), error));
    EXPECT_NE(std::string(error.Cadena()).find("PNG: "), std::string::npos) << error.Cadena();
  }
}

TEST(PlugInPNGInstalado, BesideTheProgramItServesPngAndItsMapsOpen) {
  EntornoConfig entorno;
  DString error;
  // Loading first without the file shows that the later answer comes from the copied plug-in.
  Lista_PlugIns.Carga_PlugIns(error);
  EXPECT_FALSE(Lista_PlugIns.Existe_PlugIn_Raster(DString("a.png")));
  std::filesystem::copy_file(LURMA_PLUGIN_PNG, plat::program_folder() + "/LurmaPlugIn_PNG.so");
  Lista_PlugIns.Carga_PlugIns(error);
  EXPECT_TRUE(error.Es_Vacia()) << error.Cadena();
  // What start-up asks before it refreshes the map index.
  EXPECT_TRUE(Lista_PlugIns.Existe_PlugIn_Raster(DString("a.png")));
  EXPECT_TRUE(Lista_PlugIns.Existe_PlugIn_Raster(DString("B.PNG")));

  // A PNG map calibrated by an IMP file opens and shows the picture.
  if (Lista_Datums.Numero() == 0) {
    const std::string datums = std::string(LURMA_TEST_DATA) + "/../../geodesy/data/datumsb.dat";
    ASSERT_TRUE(Lista_Datums.Lee_Fichero(datums.c_str(), error)) << error.Cadena();
  }
  if (Lista_Proyecciones.Num_Elementos() == 0) Lista_Proyecciones.Carga();
  Pon_Indice_Datum_Configurado(0);
  const std::string carpeta = plat::documents_folder();
  std::filesystem::copy_file(kDatos + "rgb8.png", carpeta + "/rgb8.png");
  // The temporary stream closes at the end of this statement, so the file is complete before mapa
  // reads it. The points span 36 columns over 0.0036 degrees and 22 rows over 0.0022, which is
  // 0.0001 degree per pixel both ways.
  std::ofstream(carpeta + "/rgb8.imp", std::ios::binary)
      << "LurmaGPS MAP File\r\n<Header>\r\nProjection=1,Lat/Long,\r\nCoordinates=1\r\nDatum=WGS 84\r\n</Header>\r\n"
         "<Map>\r\nBitmap=rgb8.png\r\nBitmapWidth=37\r\nBitmapHeight=23\r\n</Map>\r\n<Calibration>\r\n"
         "P0=0,0,A,2.00000000,41.50000000\r\nP1=36,0,A,2.00360000,41.50000000\r\n"
         "P2=36,22,A,2.00360000,41.49780000\r\n</Calibration>\r\n";
  TMapa mapa;
  ASSERT_TRUE(mapa.Lee(Ruta_De_Plataforma(carpeta + "/rgb8.imp"), error, nullptr)) << error.Cadena();
  bool falta = false;
  TMonitorProc monitor;
  ASSERT_TRUE(mapa.Abre_Datos(1, error, falta, 0, &monitor, 0)) << error.Cadena();
  ASSERT_NE(mapa.Imagen, nullptr);
  EXPECT_EQ(mapa.Imagen->Retorna_Ancho(), 37);
  TDibIG bmp;
  ASSERT_TRUE(bmp.Lee_BMP(Ruta_De_Plataforma(kDatos + "rgb8.bmp"), error));
  const TDibIGformat& dib = *mapa.Imagen;
  // First, middle and last of 23 rows and 37 columns; 22 - y turns the row round as in the twin
  // test.
  for (int y : {0, 11, 22})
    for (int x : {0, 18, 36}) {
      const TColorIG a = dib.Retorna_Color(x, dib.Retorna_Alto() > 0 ? 22 - y : y);
      const TColorIG b = bmp.Retorna_Color(x, bmp.Retorna_Alto() > 0 ? 22 - y : y);
      EXPECT_EQ(a.Retorna_Rojo() * 65536 + a.Retorna_Verde() * 256 + a.Retorna_Azul(),
                b.Retorna_Rojo() * 65536 + b.Retorna_Verde() * 256 + b.Retorna_Azul())
          << x << "," << y;
    }
  // The picture came through the plug-in, so it is released before the plug-ins are unloaded.
  mapa.Libera_Imagen();
  Lista_PlugIns.Descarga_PlugIns();
}

}  // namespace
