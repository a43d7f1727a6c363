// The PNG raster plug-in: every PNG fixture, opened as a picture through the
// plug-in, gives exactly the pixels of its BMP twin read by the bitmap
// reader; damaged and hostile PNGs give the plug-in's "PNG: " error text
// (the decoder alone and through the host), never a crash.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Nombres_Fichero.h"
#include "base/entorno_config.h"
#include "graphics/TDibIG.h"
#include "maps/raster/TDibIGformat.h"
#include "platform/carpeta_temporal.h"
#include "plugins/host/TListaMapasPlugIn.h"
#include "plugins/png/lector_png.h"

namespace {

const std::string kDatos = std::string(LURMA_TEST_DATA) + "/plugins/png/";

std::string Lee(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

uint32_t Crc(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFF;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

void Pon_BE(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// The fixture with its IHDR fields changed and the chunk's CRC made right.
std::string Con_Cabecera(std::string png, uint32_t ancho, uint32_t alto, int bits = -1) {
  Pon_BE(png, 16, ancho);
  Pon_BE(png, 20, alto);
  if (bits >= 0) png[24] = static_cast<char>(bits);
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
  return png.substr(0, at) + trozo + png.substr(at + 12 + largo);
}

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
  crc[png.find("IDAT") + 10] ^= 0x40;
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

TEST(LectorPNG, DamagedAndHostileFilesGiveAnErrorText) {
  for (const auto& [caso, bytes] : Hostiles()) {
    SCOPED_TRACE(caso);
    ImagenPNG imagen{7, 7, nullptr};
    char error[200];
    EXPECT_EQ(Lee_PNG_Memoria(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &imagen, error,
                              sizeof error),
              0);
    EXPECT_EQ(std::string(error).rfind("PNG: ", 0), 0u) << error;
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
    Libera_PNG(&imagen);
    int aceptados = 0;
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

}  // namespace
