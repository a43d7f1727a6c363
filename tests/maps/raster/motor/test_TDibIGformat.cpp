// The picture loader: RMAP pictures read whole or delegated, zones drawn
// through the delegate, BMP files found in the zip beside their folder,
// CBMP files, refused names, and pictures downloaded from a loopback server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/entorno_config.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "escritor_rmap.h"
#include "maps/raster/motor/TDibIGformat.h"
#include "maps/raster/motor/TParamsZona.h"
#include "maps/raster/motor/TVisorLurmaGPSFormat.h"
#include "maps/raster/motor/TVisorLurmaGPSFormat_Cache.h"
#include "platform/carpeta_temporal.h"
#include "platform/loopback_server.h"

namespace {

namespace fs = std::filesystem;
using rmap::Bytes;

// A w x h RMAP of one layer whose cells all share one 128-pixel record.
Bytes RMAP_Grande(int32_t w, int32_t h) {
  // Only the first entry holds bytes; the resize below adds the rest as empty records, so a 5000 x
  // 5000 picture of 40 x 40 cells still costs one compressed cell. Columns and rows round up: 900
  // gives (900 + 127) / 128 = 8.
  rmap::Fichero f;
  f.ancho = w;
  f.alto = h;
  rmap::Capa c;
  c.ancho = w;
  c.alto = h;
  c.columnas = (w + 127) / 128;
  c.filas = (h + 127) / 128;
  Bytes filas(static_cast<size_t>(256 * 128));
  for (size_t i = 0; i < filas.size(); ++i) filas[i] = static_cast<uint8_t>(i * 7);
  c.celdas.push_back(rmap::Celda_Zlib(2, 128, 128, filas));
  c.celdas.resize(static_cast<size_t>(c.columnas * c.filas));
  f.capas.push_back(c);
  return rmap::Escribe(f);
}

// Builds a CBMP in memory: a 42-byte header, a block of 16-bit pixels and, with mascara, a second
// block for the mask. A negative h is written as it is, while the data is sized by its absolute
// value.
Bytes CBMP(int32_t w, int32_t h, bool mascara) {
  Bytes b(reinterpret_cast<const uint8_t*>("LurmaGPS Bitmap file"), reinterpret_cast<const uint8_t*>("LurmaGPS Bitmap file") + 20);
  // These two zeros bring the 20-byte signature to 22, so the width lies at offset 22, the one
  // CompressedBitmaps overwrites.
  b.push_back(0), b.push_back(0);
  rmap::I32(b, w);
  rmap::I32(b, h);
  rmap::I32(b, 0);
  rmap::I32(b, mascara);
  b.push_back(0), b.push_back(0), b.push_back(1), b.push_back(0);
  auto bloque = [&b](const Bytes& datos) {
    // n goes in as the room available, the data plus 64 bytes of slack, and is used afterwards as
    // the compressed length, so only that part of z is appended.
    unsigned long n = datos.size() + 64;
    Bytes z(n);
    Zlib_Compress(z.data(), &n, datos.data(), datos.size());
    rmap::I32(b, static_cast<int32_t>(datos.size()));
    rmap::I32(b, static_cast<int32_t>(n));
    b.insert(b.end(), z.begin(), z.begin() + static_cast<std::ptrdiff_t>(n));
  };
  const int32_t ah = std::abs(h);
  Bytes pix(static_cast<size_t>(rmap::Bytes_Fila(w, 16) * ah));
  // Setting only the even bytes makes each little-endian pixel 0x001F, with its five blue bits
  // full.
  for (size_t i = 0; i < pix.size(); i += 2) pix[i] = 0x1F;  // blue
  bloque(pix);
  if (mascara) bloque(Bytes(static_cast<size_t>(rmap::Bytes_Fila(w, 16) / 2 * ah), 1));
  return b;
}

class Picture : public ::testing::Test {
 protected:
  EntornoConfig entorno;
  CarpetaTemporal carpeta;
  DString Guarda(const Bytes& b, const std::string& nombre) {
    EXPECT_TRUE(rmap::Guarda(carpeta.en(nombre), b));
    return DString(carpeta.en(nombre).c_str());
  }
};

// 900 pixels each way stay under the 1100 at which a picture stops being read whole; 5000 pass it.
TEST_F(Picture, SmallRMAPIsReadWholeLargeOneIsDelegatedOverACacheViewer) {
  TDibIGformat chico;
  DString error;
  ASSERT_TRUE(chico.Lee_Fichero(Guarda(RMAP_Grande(900, 900), "p.rmap"), error)) << error.Cadena();
  EXPECT_FALSE(chico.Es_Delegado());
  EXPECT_EQ(chico.Retorna_Ancho(), 900);
  EXPECT_EQ(chico.Retorna_Cabecera()->biXPelsPerMeter, 7874);
  EXPECT_EQ(chico.Retorna_Cabecera()->biYPelsPerMeter, 7874);

  TDibIGformat grande;
  ASSERT_TRUE(grande.Lee_Fichero(Guarda(RMAP_Grande(5000, 5000), "g.rmap"), error)) << error.Cadena();
  ASSERT_TRUE(grande.Es_Delegado());
  EXPECT_EQ(grande.Retorna_Ancho(), 5000);
  // Two viewers are stacked: the delegate is the cache viewer, and its source is the viewer that
  // reads the RMAP file. A cast gives null if either layer changes type.
  auto* cache = dynamic_cast<TVisorLurmaGPSFormat_Cache*>(grande.Delegado());
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->Ancho_Celda(), 128);
  EXPECT_EQ(cache->Sesgo_Nivel(), 0.75);
  EXPECT_TRUE(cache->Segundo_Plano());
  EXPECT_EQ(cache->Concurrentes(), 0);
  auto* rmap = dynamic_cast<TVisorLurmaGPSFormat*>(cache->Fuente().get());
  ASSERT_NE(rmap, nullptr);
  EXPECT_FALSE(rmap->Dibujo_Cache());

  // Enlarged, the source stays the source's size; reduced, it becomes the destination's.
  struct Caso {
    TRectIG origen, destino, resultado;
  } casos[] = {{TRectIG(0, 0, 100, 100), TRectIG(0, 0, 300, 300), TRectIG(0, 0, 100, 100)},
               {TRectIG(200, 200, 500, 500), TRectIG(0, 0, 100, 100), TRectIG(0, 0, 100, 100)}};
  for (Caso& c : casos) {
    TDibIGformat destino;
    TParamsZona params;
    params.dib = &destino;
    // The bitmap is checked right after the call, so loading must not be left to the background.
    params.multithread = false;
    // Pinta_Zona rewrites its source rectangle, so it gets a copy. The 300-pixel square at (200,
    // 200) comes back as (0, 0, 100, 100), position included.
    TRectIG origen = c.origen;
    ASSERT_EQ(grande.Pinta_Zona(origen, c.destino, params), 1);
    EXPECT_EQ(origen, c.resultado);
    EXPECT_FALSE(destino.Esta_Vacio());
  }
  // A picture read whole draws nothing through a delegate.
  TParamsZona params;
  TRectIG origen(0, 0, 10, 10);
  EXPECT_EQ(chico.Pinta_Zona(origen, TRectIG(0, 0, 10, 10), params), 0);
  grande.Libera();
  EXPECT_FALSE(grande.Es_Delegado());
}

TEST_F(Picture, MissingBmpIsTakenFromTheZipBesideItsFolder) {
  // The folder fotos is never created: only fotos.zip exists, so fotos/a.bmp can come from nowhere
  // but the archive.
  fs::copy_file(fs::path(LURMA_TEST_DATA) / "maps/raster/fotos.zip", carpeta.en("fotos.zip"));
  fs::create_directory(entorno.programa.en("temp"));
  TDibIGformat dib;
  DString error;
  ASSERT_TRUE(dib.Lee_Fichero(Ruta_De_Plataforma(carpeta.en("fotos/a.bmp")), error)) << error.Cadena();
  EXPECT_EQ(dib.Retorna_Ancho(), 4);
  EXPECT_EQ(dib.Retorna_Alto(), 3);
  EXPECT_FALSE(dib.Lee_Fichero(Ruta_De_Plataforma(carpeta.en("fotos/b.bmp")), error));
}

TEST_F(Picture, CompressedBitmaps) {
  for (bool mascara : {false, true}) {
    TDibIGformat dib;
    DString error;
    ASSERT_TRUE(dib.Lee_Fichero(Guarda(CBMP(5, -3, mascara), "c.cbmp"), error)) << error.Cadena();
    EXPECT_EQ(dib.Retorna_Bits_Pixel(), 16);
    EXPECT_EQ(dib.Retorna_Alto(), -3);
    // Five full blue bits widen to 31 x 8 = 248, or 0xF8, with the low three bits left at zero.
    EXPECT_EQ(dib.Retorna_Color(2, 1).Retorna_Azul(), 0xF8);
    EXPECT_EQ(dib.Retorna_Mascara() != nullptr, mascara);
    if (mascara) {
      EXPECT_EQ(dib.Retorna_Mascara()[0], 1);
    }
  }
  TDibIGformat dib;
  DString error;
  EXPECT_FALSE(dib.Lee_Fichero(DString(carpeta.en("none.cbmp").c_str()), error));
  EXPECT_EQ(std::string(error.Cadena()), "Error: " + carpeta.en("none.cbmp") + " File not found");
  // Damaged: sizes beyond what the file can hold, truncation.
  Bytes b = CBMP(5, 3, true);
  // The cuts fall inside the signature (10), right after width and height (30), after the first
  // block's two lengths but before its bytes (50), and three bytes short of the end of the mask
  // block.
  for (size_t n : {size_t{10}, size_t{30}, size_t{50}, b.size() - 3}) {
    EXPECT_FALSE(dib.Lee_Fichero(Guarda(Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)), "t.cbmp"), error));
    EXPECT_TRUE(dib.Esta_Vacio());
  }
  Bytes enorme = CBMP(5, 3, false);
  rmap::Pon_I32(enorme, 22, INT32_MAX);
  EXPECT_FALSE(dib.Lee_Fichero(Guarda(enorme, "e.cbmp"), error));
}

TEST_F(Picture, RefusedNames) {
  // The second name ends in .jpg but is refused for its rmap: prefix, which the message then gives
  // in place of an extension.
  struct Caso {
    const char* nombre;
    const char* error;
  } casos[] = {{"/x/map.xyz", "LurmaGPS Pocket cannot open files with this extension: xyz"},
               {"rmap:123,4.jpg", "LurmaGPS Pocket cannot open files with this extension: rmap:"}};
  for (const Caso& c : casos) {
    TDibIGformat dib;
    DString error;
    EXPECT_FALSE(dib.Lee_Fichero(DString(c.nombre), error));
    EXPECT_STREQ(error.Cadena(), c.error);
  }
}

// Downloads go to a file of our own in the temporary folder, gone afterwards.
TEST_F(Picture, HttpPicturesLeaveNoFile) {
  CarpetaTemporal tmp;
  const char* antes = std::getenv("TMPDIR");
  // The value is copied because setenv may invalidate the pointer from getenv; afterwards antes
  // serves only to tell unset from empty.
  const std::string guardado = antes ? antes : "";
  setenv("TMPDIR", tmp.ruta().c_str(), 1);
  const Bytes cuerpo = CBMP(6, 2, false);
  // The handler captures cuerpo by reference, so cuerpo is declared first and outlives the server.
  testnet::LoopbackServer servidor([&](int fd) {
    const std::string pedido = testnet::read_request(fd);
    if (pedido.find("GET /ok/") == 0)
      testnet::send_text(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(cuerpo.size()) + "\r\n\r\n" +
                                 std::string(cuerpo.begin(), cuerpo.end()));
    else if (pedido.find("GET /bad/") == 0)
      testnet::send_text(fd, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
    else
      testnet::send_text(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
  });
  // A query after the name must not hide the cbmp extension, and a 200 reply whose body is not a
  // picture fails just like a 404.
  struct Caso {
    std::string ruta;
    bool ok;
  } casos[] = {{"/ok/gps.cbmp?x=1", true}, {"/bad/pic.cbmp", false}, {"/none/pic.cbmp", false}};
  for (const Caso& c : casos) {
    TDibIGformat dib;
    DString error;
    EXPECT_EQ(dib.Lee_Fichero(DString(servidor.url(c.ruta).c_str()), error), c.ok) << c.ruta << error.Cadena();
    if (c.ok) {
      EXPECT_EQ(dib.Retorna_Ancho(), 6);
    }
    // Checked while dib is still alive: the downloaded file must be gone when Lee_Fichero returns,
    // on success and on failure.
    EXPECT_TRUE(fs::is_empty(tmp.ruta())) << c.ruta;
    EXPECT_TRUE(fs::is_empty(entorno.programa.ruta()) || !fs::exists(entorno.programa.en("gps.cbmp")));
  }
  // The loop uses only EXPECT, so this restore also runs after a failed check. An ASSERT there
  // would return early and leave TMPDIR pointing at this test's folder.
  if (antes) setenv("TMPDIR", guardado.c_str(), 1);
  else unsetenv("TMPDIR");
}

}  // namespace
