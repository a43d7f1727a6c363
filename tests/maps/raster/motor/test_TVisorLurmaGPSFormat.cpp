// RMAP files: opening and its errors, layers, every cell type against its
// encoder, the cell-size refusals, layer choice, the extra block, the
// cache's eviction, and a hostile corpus of broken sizes; JPEG cells against
// another decoder's reading of the same bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "escritor_rmap.h"
#include "maps/raster/motor/Decodifica_Celda_RMAP.h"
#include "maps/raster/motor/TCacheCeldas.h"
#include "maps/raster/motor/TVisorLurmaGPSFormat.h"
#include "platform/carpeta_temporal.h"

namespace {

using rmap::Bytes;

// A procedural 16-bit sample.
int16_t Muestra(int32_t x, int32_t y, int semilla) {
  // The remainder lies in 0 to 4000 for the non-negative arguments used here, so a sample runs
  // from -2000 to 4100 and fits 16 bits. For example (5, 3, 1) gives 185 + 273 + 1013 = 1471, less
  // 2000 is -529, plus 6 x 300 is 1271.
  return static_cast<int16_t>((x * 37 + y * 91 + semilla * 1013) % 4001 - 2000 + ((x ^ y) & 7) * 300);
}

Bytes Filas_16(int32_t w, int32_t h, int semilla) {
  const int32_t paso = rmap::Bytes_Fila(w, 16);
  Bytes b(static_cast<size_t>(paso * h), 0);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint16_t v = static_cast<uint16_t>(Muestra(x, y, semilla));
      b[static_cast<size_t>(y * paso + 2 * x)] = static_cast<uint8_t>(v);
      b[static_cast<size_t>(y * paso + 2 * x + 1)] = static_cast<uint8_t>(v >> 8);
    }
  return b;
}

// The same samples without padding, indexed [y][x], as Flujo_Predictivo takes them.
std::vector<std::vector<int16_t>> Muestras(int32_t w, int32_t h, int semilla) {
  std::vector<std::vector<int16_t>> s(static_cast<size_t>(h), std::vector<int16_t>(static_cast<size_t>(w)));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) s[y][x] = Muestra(x, y, semilla);
  return s;
}

// The row counts from the start of memory, not from the top of the picture, so tests can compare
// stream order without regard to the sign of the height. memcpy reads the two bytes whatever their
// alignment.
int16_t Lee_Muestra(const TDibIG& dib, int32_t x, int32_t memoria_fila) {
  int16_t v;
  std::memcpy(&v, dib.Retorna_Bits() + memoria_fila * dib.Retorna_Bytes_Linea() + 2 * x, 2);
  return v;
}

// One layer of w x h in cells of c pixels, each cell from `celda`.
rmap::Fichero Fichero_Simple(int32_t w, int32_t h, int32_t c, const std::function<Bytes(int32_t, int32_t, int32_t, int32_t)>& celda) {
  rmap::Fichero f;
  f.ancho = w;
  f.alto = h;
  f.ancho_celda = f.alto_celda = c;
  rmap::Capa capa;
  capa.ancho = w;
  capa.alto = h;
  // Rounded up so that partial cells count: 40 x 24 in cells of 16 gives 55 / 16 = 3 columns and
  // 39 / 16 = 2 rows.
  capa.columnas = (w + c - 1) / c;
  capa.filas = (h + c - 1) / c;
  // Cells are stored row by row. The callback gets column, row and the clipped size; in that
  // example the last column is 40 - 32 = 8 wide and the last row 24 - 16 = 8 high.
  for (int32_t k = 0; k < capa.filas; ++k)
    for (int32_t i = 0; i < capa.columnas; ++i)
      capa.celdas.push_back(celda(i, k, std::min(c, w - i * c), std::min(c, h - k * c)));
  f.capas.push_back(capa);
  return f;
}

// The cache is a fixture member, so it outlives the viewers each test builds on it. Guarda reuses
// a.rmap unless given another name, so a later call replaces the earlier file.
class RMAP : public ::testing::Test {
 protected:
  CarpetaTemporal carpeta;
  TCacheCeldas cache;

  DString Guarda(const Bytes& b, const std::string& nombre = "a.rmap") {
    EXPECT_TRUE(rmap::Guarda(carpeta.en(nombre), b));
    return DString(carpeta.en(nombre).c_str());
  }
};

TEST_F(RMAP, OpeningErrors) {
  rmap::Fichero f = Fichero_Simple(10, 10, 16, [](int32_t, int32_t, int32_t w, int32_t h) {
    return rmap::Celda_Zlib(2, w, h, Filas_16(w, h, 0));
  });
  // A null error stands for the translated text 49, which version 10 gets; versions 4, 5 and 9
  // open in these tests.
  struct Caso {
    int32_t version;
    const char* error;
  } casos[] = {{3, "Old mmap version! 3"}, {10, nullptr}, {-1, "Old mmap version! -1"}};
  for (const Caso& c : casos) {
    f.version = c.version;
    TVisorLurmaGPSFormat v(&cache);
    DString error;
    EXPECT_FALSE(v.Abre(Guarda(rmap::Escribe(f)), error, true)) << c.version;
    if (c.error) EXPECT_STREQ(error.Cadena(), c.error);
    else EXPECT_STREQ(error.Cadena(), Idioma_GPS.Texto(49).Cadena());
    // The file stays open until Cierra.
    EXPECT_FALSE(v.Abre(Guarda(rmap::Escribe(f)), error, true));
    EXPECT_STREQ(error.Cadena(), "File already opened!");
    v.Cierra();
  }
  TVisorLurmaGPSFormat v(&cache);
  DString error;
  EXPECT_FALSE(v.Abre(DString(carpeta.en("none.rmap").c_str()), error, false));
  EXPECT_EQ(std::string(error.Cadena()), "File Not Found: " + carpeta.en("none.rmap"));
  Bytes b = rmap::Escribe(f);
  // Changing the fourth byte turns LurmaGPS into LurXaGPS, and the message quotes the header as
  // read.
  b[3] = 'X';
  EXPECT_FALSE(v.Abre(Guarda(b), error, true));
  EXPECT_STREQ(error.Cadena(), "Wrong File Header LurXaGPSRasterImage");
  // Needed even after a failed Abre, because the file was opened before its header was refused.
  // The missing file above left nothing open, so the next Abre could follow it directly.
  v.Cierra();
  f.version = 9;
  EXPECT_TRUE(v.Abre(Guarda(rmap::Escribe(f)), error, false));
  // Asked for writing, still read-only.
  EXPECT_TRUE(v.Solo_Lectura());
}

TEST_F(RMAP, ElevationFilesOfVersion4RunTopDown) {
  for (int32_t version : {4, 5}) {
    rmap::Fichero f = Fichero_Simple(16, 16, 16, [](int32_t, int32_t, int32_t w, int32_t h) {
      return rmap::Celda_Bruta(9, w, h, rmap::Flujo_Predictivo(Muestras(w, h, 1), 1));
    });
    f.version = version;
    TVisorLurmaGPSFormat v(&cache);
    DString error;
    ASSERT_TRUE(v.Abre(Guarda(rmap::Escribe(f), "e.LDEM"), error, true)) << error.Cadena();
    EXPECT_TRUE(v.Elevaciones());
    // 16 x 16 is far below the 1100-pixel limit, yet this elevation file is not reported as small
    // enough to read whole.
    EXPECT_FALSE(v.Tamanyo_Manejable());
    EXPECT_EQ(v.Alto(), version == 4 ? -16 : 16);
    TDibIGformat dib;
    ASSERT_TRUE(v.Lee_Celda(*v.Capa(0), 0, 0, dib));
    EXPECT_EQ(dib.Retorna_Alto() < 0, version == 4);
    // Samples go in stream order whatever the orientation.
    EXPECT_EQ(Lee_Muestra(dib, 5, 3), Muestra(5, 3, 1));
    EXPECT_EQ(v.Valor_Pixel(5, 3, 1.0), dib.Retorna_Indice_Pixel(5, 3));
  }
}

TEST_F(RMAP, EveryCellTypeDecodesToWhatWasEncoded) {
  // 40 x 24 in 16-pixel cells: edge cells narrower and lower.
  for (int32_t tipo : {2, 4, 9}) {
    // The seed i + 3 * k differs for each of the 3 x 2 cells, so reading the wrong cell shows up
    // as wrong samples.
    rmap::Fichero f = Fichero_Simple(40, 24, 16, [tipo](int32_t i, int32_t k, int32_t w, int32_t h) {
      if (tipo == 9) return rmap::Celda_Bruta(9, w, h, rmap::Flujo_Predictivo(Muestras(w, h, i + 3 * k), 1));
      return rmap::Celda_Zlib(tipo, w, h, Filas_16(w, h, i + 3 * k));
    });
    TVisorLurmaGPSFormat v(&cache);
    DString error;
    ASSERT_TRUE(v.Abre(Guarda(rmap::Escribe(f)), error, true));
    for (int32_t k = 0; k < 2; ++k)
      for (int32_t i = 0; i < 3; ++i) {
        TDibIGformat dib;
        ASSERT_TRUE(v.Lee_Celda(*v.Capa(0), i, k, dib)) << tipo << " " << i << " " << k;
        const int32_t w = std::min(16, 40 - 16 * i), h = std::min(16, 24 - 16 * k);
        ASSERT_EQ(dib.Retorna_Ancho(), w);
        ASSERT_EQ(dib.Retorna_Alto(), h);
        for (int32_t y = 0; y < h; ++y)
          for (int32_t x = 0; x < w; ++x)
            ASSERT_EQ(Lee_Muestra(dib, x, y), Muestra(x, y, i + 3 * k)) << tipo << " " << x << "," << y;
      }
  }
}

TEST_F(RMAP, PredictiveModesAndCodes) {
  const auto s = Muestras(16, 16, 5);
  struct Caso {
    const char* nombre;
    Bytes flujo;
    int32_t w, h;
    bool ok;
  };
  // A hand-made stream: mode 1 in 2 bits, 16 in 5 bits, segment code 4 in 3 bits, then 1234 as the
  // first sample. The code is refused only after that sample is stored, which the end of this test
  // relies on.
  Bytes codigo4;
  {
    TEscritorBits e;
    e.Escribe_Bits(1, 2);
    e.Escribe_Bits(16, 5);
    e.Escribe_Bits(4, 3);
    e.Escribe_Bits(1234, 16);
    codigo4 = e.Bytes();
  }
  // Here the segment code is 0, which is accepted, so decoding gets past the first sample to the
  // predictor field and fails on its 5.
  Bytes predictor5;
  {
    TEscritorBits e;
    e.Escribe_Bits(1, 2);
    e.Escribe_Bits(16, 5);
    e.Escribe_Bits(0, 3);
    e.Escribe_Bits(7, 16);
    e.Escribe_Bits(5, 3);
    predictor5 = e.Bytes();
  }
  // The 16 x 8 entry carries a mode 1 stream and decodes; mode 2 on that shape is refused further
  // down. An empty stream counts as success.
  Caso casos[] = {
      {"mode 0", rmap::Flujo_Predictivo(s, 0), 16, 16, true},
      {"mode 2", rmap::Flujo_Predictivo(s, 2), 16, 16, true},
      {"mode 2 not square", rmap::Flujo_Predictivo(Muestras(16, 8, 5), 1), 16, 8, true},
      {"segment code 4", codigo4, 16, 16, false},
      {"predictor 5", predictor5, 16, 16, false},
      {"empty stream", {}, 16, 16, true},
  };
  for (Caso& c : casos) {
    TDibIGformat dib;
    ASSERT_TRUE(dib.Crea(c.w, c.h, 16));
    EXPECT_EQ(Decodifica_Celda_Predictiva(c.flujo.data(), c.flujo.size(), dib), c.ok) << c.nombre;
  }
  TDibIGformat dib;
  dib.Crea(16, 16, 16);
  Bytes cero = rmap::Flujo_Predictivo(s, 0);
  // White first, so that a zero read back was written by the decoder. Mode 0 drops the samples:
  // s[9][7] is 1942, yet the cell holds 0.
  dib.Rellena(TColorIG(255, 255, 255));
  ASSERT_TRUE(Decodifica_Celda_Predictiva(cero.data(), cero.size(), dib));
  EXPECT_EQ(Lee_Muestra(dib, 7, 9), 0);
  Bytes dos = rmap::Flujo_Predictivo(s, 2);
  ASSERT_TRUE(Decodifica_Celda_Predictiva(dos.data(), dos.size(), dib));
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(Lee_Muestra(dib, x, y), s[y][x]);
  // Mode 2 on a cell that is not square fails.
  Bytes dos_rect = rmap::Flujo_Predictivo(s, 2);
  TDibIGformat rect;
  rect.Crea(16, 8, 16);
  EXPECT_FALSE(Decodifica_Celda_Predictiva(dos_rect.data(), dos_rect.size(), rect));
  // The first sample of a row is stored before a bad segment code fails it.
  TDibIGformat uno;
  uno.Crea(16, 16, 16);
  EXPECT_FALSE(Decodifica_Celda_Predictiva(codigo4.data(), codigo4.size(), uno));
  EXPECT_EQ(Lee_Muestra(uno, 0, 0), 1234);
}

TEST_F(RMAP, SixteenBitSegmentsStoreRawValuesWhateverThePredictor) {
  for (uint32_t predictor : {0u, 1u, 2u, 3u}) {
    TEscritorBits e;
    e.Escribe_Bits(1, 2);
    e.Escribe_Bits(16, 5);
    e.Escribe_Bits(0, 3);
    // A first sample other than zero exposes a predictor being applied: adding this 100 to the
    // -300 that follows would give -200.
    e.Escribe_Bits(100, 16);
    e.Escribe_Bits(predictor, 3);
    e.Escribe_Bits(15, 4);
    // The cast keeps the two's complement bits: -300 is written as 65236.
    for (int x = 1; x < 4; ++x) e.Escribe_Bits(static_cast<uint16_t>(-300 * x), 16);
    const Bytes b = e.Bytes();
    TDibIGformat dib;
    dib.Crea(4, 1, 16);
    ASSERT_TRUE(Decodifica_Celda_Predictiva(b.data(), b.size(), dib));
    for (int x = 1; x < 4; ++x) EXPECT_EQ(Lee_Muestra(dib, x, 0), -300 * x) << predictor;
  }
}

// The largest difference of one channel between the bitmap and RGB bytes of
// its size (rows top-first).
int Peor_Canal(const TDibIG& dib, const Bytes& rgb) {
  const int32_t w = dib.Retorna_Ancho(), h = std::abs(dib.Retorna_Alto());
  int peor = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // Bitmap rows in DIB order: bottom-up for a positive height.
      const TColorIG c = dib.Retorna_Color(x, dib.Retorna_Alto() > 0 ? h - 1 - y : y);
      const uint8_t* p = &rgb[static_cast<size_t>((y * w + x) * 3)];
      peor = std::max({peor, std::abs(c.Retorna_Rojo() - p[0]), std::abs(c.Retorna_Verde() - p[1]),
                       std::abs(c.Retorna_Azul() - p[2])});
    }
  return peor;
}

TEST_F(RMAP, JpegCellsDecodeInProcess) {
  const int32_t w = 32, h = 24;
  Bytes rgb(static_cast<size_t>(w * h * 3));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // The ramps stay below 256 (31 x 8 = 248, 23 x 10 = 230), so no channel wraps round and
      // makes a sharp edge that lossy coding could blur past the tolerance of 8.
      uint8_t* p = &rgb[static_cast<size_t>((y * w + x) * 3)];
      p[0] = static_cast<uint8_t>(x * 8);
      p[1] = static_cast<uint8_t>(y * 10);
      p[2] = 128;
    }
  const Bytes jpeg = rmap::JPEG(w, h, rgb);
  rmap::Fichero f = Fichero_Simple(w, h, 32, [&](int32_t, int32_t, int32_t, int32_t) { return rmap::Celda_JPEG(jpeg); });
  f.bits = 24;
  TVisorLurmaGPSFormat v(&cache);
  DString error;
  ASSERT_TRUE(v.Abre(Guarda(rmap::Escribe(f)), error, true));
  TDibIGformat dib;
  ASSERT_TRUE(v.Lee_Celda(*v.Capa(0), 0, 0, dib));
  ASSERT_EQ(dib.Retorna_Ancho(), w);
  EXPECT_LE(Peor_Canal(dib, rgb), 8);
  // A JPEG larger than the cell size, and damaged bytes, fail the cell.
  Bytes corto(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 3));
  TDibIGformat otro;
  // The same bytes decoded above are refused here because 32 x 24 exceeds the 16 x 16 limit.
  EXPECT_FALSE(Decodifica_Celda_JPEG(jpeg.data(), jpeg.size(), 16, 16, true, otro));
  // The result is not checked, since a JPEG decoder may fill in the rest of a cut picture; the
  // call only has to return.
  Decodifica_Celda_JPEG(corto.data(), corto.size(), 64, 64, true, otro);
  Bytes basura(200, 0x55);
  EXPECT_FALSE(Decodifica_Celda_JPEG(basura.data(), basura.size(), 64, 64, true, otro));
}

// The fixture's JPEG bytes (written by GDAL, tools/make-rmap-jpeg) decode to
// GDAL's own decoding of them, within 1 per channel.
TEST_F(RMAP, JpegCellsMatchAnotherDecoderOfTheSameBytes) {
  const std::string datos = std::string(LURMA_TEST_DATA) + "/maps/raster/";
  std::ifstream f(datos + "jpeg.ppm", std::ios::binary);
  std::string magia;
  int32_t w = 0, h = 0, maximo = 0;
  f >> magia >> w >> h >> maximo;
  // Extraction stops right after the maximum value; this takes the one whitespace byte that ends a
  // PPM header. Without it the pixels would be shifted by a byte.
  f.get();
  ASSERT_EQ(magia, "P6");
  Bytes rgb(static_cast<size_t>(w * h * 3));
  ASSERT_TRUE(f.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size())));
  TVisorLurmaGPSFormat v(&cache);
  DString error;
  ASSERT_TRUE(v.Abre(DString((datos + "jpeg.rmap").c_str()), error, true)) << error.Cadena();
  ASSERT_TRUE(v.Carga_Cabecera(*v.Capa(0)));
  TDibIGformat dib;
  ASSERT_TRUE(v.Lee_Celda(*v.Capa(0), 0, 0, dib));
  ASSERT_EQ(dib.Retorna_Ancho(), w);
  ASSERT_EQ(std::abs(dib.Retorna_Alto()), h);
  // Decoders may round the inverse transform and the colour conversion differently, so a
  // difference of 1 is allowed.
  EXPECT_LE(Peor_Canal(dib, rgb), 1);
}

TEST_F(RMAP, CellSizesAreCheckedBeforeUse) {
  // n is the byte count written in the cell header and presentes the zero bytes that really
  // follow. The first case has all its 301 bytes, so only the 1 x 1 x 300 limit refuses it. 17
  // exceeds the 16-pixel cell, as does the absolute value of -17, and INT32_MIN has no positive
  // counterpart in 32 bits.
  struct Caso {
    const char* nombre;
    int32_t tipo, w, h, n, presentes;
    bool ok;
  } casos[] = {
      {"zlib over |h| x w x 300", 2, 1, 1, 301, 301, false},
      {"width 0", 2, 0, 4, 10, 10, false},
      {"width over the cell", 2, 17, 4, 10, 10, false},
      {"height over the cell", 2, 4, -17, 10, 10, false},
      {"height INT32_MIN", 2, 4, INT32_MIN, 10, 10, false},
      {"negative count", 9, 4, 4, -1, 0, false},
      {"count past the end", 9, 4, 4, 100, 10, false},
      {"type 8", 8, 4, 4, 0, 0, false},
      {"unknown type", 77, 4, 4, 0, 0, false},
      {"predictive on 16 bits", 9, 4, 4, 4, 4, true},
  };
  for (const Caso& c : casos) {
    Bytes celda;
    rmap::I32(celda, c.tipo);
    rmap::I32(celda, c.w);
    rmap::I32(celda, c.h);
    rmap::I32(celda, c.n);
    celda.resize(celda.size() + static_cast<size_t>(c.presentes), 0);
    rmap::Fichero f = Fichero_Simple(16, 16, 16, [&](int32_t, int32_t, int32_t, int32_t) { return celda; });
    TVisorLurmaGPSFormat v(&cache);
    DString error;
    // Abre must accept each of these files; the refusal comes from Lee_Celda, when the cell is
    // read.
    ASSERT_TRUE(v.Abre(Guarda(rmap::Escribe(f)), error, true));
    TDibIGformat dib;
    EXPECT_EQ(v.Lee_Celda(*v.Capa(0), 0, 0, dib), c.ok) << c.nombre;
  }
}

TEST_F(RMAP, LayersAbsentLayersAndTheChoiceOfLayer) {
  // The argument is image pixels per destination pixel, and an enlargement such as 0.1 stays on
  // index 0.
  EXPECT_EQ(TVisorLurmaGPSFormat::Indice_Capa(3.01), 1);
  EXPECT_EQ(TVisorLurmaGPSFormat::Indice_Capa(1.0), 0);
  EXPECT_EQ(TVisorLurmaGPSFormat::Indice_Capa(0.1), 0);
  rmap::Fichero f;
  f.ancho = 512;
  f.alto = 512;
  // Layers of 512, 256 and 128 pixels with 4 x 4, 2 x 2 and 1 x 1 cells; the 256-pixel one is
  // marked absent.
  for (int32_t i = 0; i < 3; ++i) {
    rmap::Capa c;
    c.ancho = c.alto = 512 >> i;
    c.columnas = c.filas = std::max(1, 4 >> i);
    for (int32_t k = 0; k < c.columnas * c.filas; ++k) {
      const int32_t lado = std::min(128, c.ancho);
      c.celdas.push_back(k == 0 ? rmap::Celda_Zlib(2, lado, lado, Filas_16(lado, lado, 10 + i)) : Bytes());
    }
    c.ausente = i == 1;
    f.capas.push_back(c);
  }
  TVisorLurmaGPSFormat v(&cache);
  DString error;
  ASSERT_TRUE(v.Abre(Guarda(rmap::Escribe(f)), error, true));
  ASSERT_EQ(v.Num_Capas_Lista(), 2);
  // The list skips the absent layer, so index 1 is the 128-pixel one; it keeps its own level, and
  // its factor is 512 / 128 = 4.
  EXPECT_EQ(v.Capa(1)->nivel, 2.0);
  EXPECT_EQ(v.Capa(1)->factor, 4.0);
  // 300 image pixels into 100: the second entry, of level 2 (the first is absent).
  TDibIGformat destino;
  TParamsZona params;
  params.dib = &destino;
  params.multithread = false;
  EXPECT_TRUE(v.Lee_Zona(TRectIG(0, 0, 300, 300), TRectIG(0, 0, 100, 100), params));
  // Layer headers are read on demand: the layer drawn has its width, while the one not used still
  // holds -1.
  EXPECT_TRUE(v.Capa(1)->ancho == 128);
  EXPECT_EQ(v.Capa(0)->ancho, -1);
  EXPECT_GE(cache.Num_Celdas(), 1);
  // The cache outlives the viewer, so Cierra has to remove the viewer's cells from it.
  v.Cierra();
  EXPECT_EQ(cache.Num_Celdas(), 0);
}

TEST_F(RMAP, TheExtraBlock) {
  rmap::Fichero f = Fichero_Simple(16, 16, 16, [](int32_t, int32_t, int32_t w, int32_t h) {
    return rmap::Celda_Zlib(2, w, h, Filas_16(w, h, 0));
  });
  struct Caso {
    bool con;
    int32_t tipo;
    bool ok;
    const char* texto;
  } casos[] = {{false, 1, false, "This image has no exta data section"},
               {true, 2, false, "Error in the extra data section"},
               {true, 1, true, "IMP calibration\r\nPoint1=..."}};
  for (const Caso& c : casos) {
    f.con_extra = c.con;
    f.tipo_extra = c.tipo;
    f.extra = "IMP calibration\r\nPoint1=...";
    TVisorLurmaGPSFormat v(&cache);
    DString error, texto;
    ASSERT_TRUE(v.Abre(Guarda(rmap::Escribe(f)), error, true));
    EXPECT_EQ(v.Lee_Datos_Extra(texto, error), c.ok);
    EXPECT_STREQ(c.ok ? texto.Cadena() : error.Cadena(), c.texto);
  }
  // A length past the end is refused.
  f.con_extra = true;
  f.tipo_extra = 1;
  Bytes b = rmap::Escribe(f);
  // The block ends the file, with its length in the four bytes before the text, so this replaces
  // 27 by 1000.
  rmap::Pon_I32(b, b.size() - f.extra.size() - 4, 1000);
  TVisorLurmaGPSFormat v(&cache);
  DString error, texto;
  ASSERT_TRUE(v.Abre(Guarda(b), error, true));
  EXPECT_FALSE(v.Lee_Datos_Extra(texto, error));
}

class RMAPConfig : public RMAP {
 protected:
  EntornoConfig entorno;
  TConfig config;
};

TEST_F(RMAPConfig, EvictionByHalfTheSettingAnd200Cells) {
  // 32 x 32 cells of 128 x 128 at 16 bits, 32 KiB each: with 4 MiB, 97 cells
  // (96 of them past 3 MiB) are held before each insertion evicts one.
  rmap::Fichero f = Fichero_Simple(4096, 4096, 128, [](int32_t i, int32_t k, int32_t, int32_t) {
    return i + k == 0 ? rmap::Celda_Zlib(2, 128, 128, Filas_16(128, 128, 0)) : Bytes();
  });
  const DString nombre = Guarda(rmap::Escribe(f));
  // 300 cells take under 10 MiB, so with 1000 the memory limit is out of reach and the count
  // decides: 200 plus the one just inserted makes 201.
  struct Caso {
    int32_t megas;
    int32_t maximo;
  } casos[] = {{4, 97}, {1000, 201}};
  for (const Caso& c : casos) {
    config.Mapa_Maximum_MegaRAM_Cache_Maps_v25.Asigna(c.megas);
    TVisorLurmaGPSFormat v(&cache);
    DString error;
    ASSERT_TRUE(v.Abre(nombre, error, true));
    ASSERT_TRUE(v.Carga_Cabecera(*v.Capa(0)));
    TParamsZona params;
    // 300 insertions pass both limits. n walks the 32 x 32 grid, so the last cell is at 299 / 32 =
    // 9 and 299 % 32 = 11.
    for (int32_t n = 0; n < 300; ++n) {
      TBlockerCelda guarda;
      ASSERT_NE(cache.Busca_o_Crea(v.Capa(0), n / 32, n % 32, params, guarda), nullptr);
    }
    EXPECT_EQ(cache.Num_Celdas(), c.maximo) << c.megas;
    // The oldest went first.
    TBlockerCelda guarda;
    EXPECT_EQ(cache.Busca(v.Capa(0), 0, 0, guarda), nullptr);
    EXPECT_NE(cache.Busca(v.Capa(0), 299 / 32, 299 % 32, guarda), nullptr);
    // Empties the cache, so the next case counts from zero.
    v.Cierra();
  }
}

// Every size field set to hostile values, and every truncation: only
// refusals, never a fault.
TEST_F(RMAP, HostileCorpusIsRefused) {
  rmap::Fichero f = Fichero_Simple(40, 24, 16, [](int32_t i, int32_t k, int32_t w, int32_t h) {
    if ((i + k) % 2) return rmap::Celda_Bruta(9, w, h, rmap::Flujo_Predictivo(Muestras(w, h, i), 1));
    return rmap::Celda_Zlib(4, w, h, Filas_16(w, h, k));
  });
  f.con_extra = true;
  f.extra = "x";
  rmap::Posiciones pos;
  const Bytes base = rmap::Escribe(f, &pos);
  std::vector<size_t> campos = {pos.version, pos.ancho, pos.alto, pos.bits, pos.ancho_celda, pos.alto_celda,
                                pos.colores, pos.num_capas};
  for (size_t t : pos.cabeceras_capa)
    for (size_t d = 0; d < 16; d += 4) campos.push_back(t + d);
  for (size_t c : pos.celdas)
    for (size_t d = 0; d < 16; d += 4) campos.push_back(c + d);
  // These fields are 8 bytes wide, so they are kept apart and written with Pon_I64; of each table
  // the first two entries are damaged.
  std::vector<size_t> campos64 = {pos.extra};
  for (size_t c : pos.capas) campos64.push_back(c);
  for (size_t t : pos.tablas) campos64.push_back(t), campos64.push_back(t + 8);
  // For 32-bit fields the cast keeps the low half, so INT64_MIN becomes 0 there. The file size
  // plus one aims just past the end.
  const int64_t valores[] = {0, -1, INT32_MIN, INT32_MAX, static_cast<int64_t>(base.size()) + 1, INT64_MIN};
  // Opens the bytes and, unless they are refused, reads the extra block, the layer headers and
  // some cells, then draws a zone. Nothing is asserted on the results; the test passes by reaching
  // its end.
  auto prueba = [&](const Bytes& b) {
    TVisorLurmaGPSFormat v(&cache);
    DString error, texto;
    if (!v.Abre(Guarda(b), error, true)) return;
    v.Lee_Datos_Extra(texto, error);
    for (int32_t i = 0; i < v.Num_Capas_Lista(); ++i) {
      TCapaRaster_BASE& capa = *v.Capa(i);
      if (!v.Carga_Cabecera(capa)) continue;
      // Columns and rows may be damaged values near INT32_MAX, so at most 4 x 4 cells are tried
      // per layer.
      for (int32_t k = 0; k < std::min(capa.filas, 4); ++k)
        for (int32_t c = 0; c < std::min(capa.columnas, 4); ++c) {
          TDibIGformat dib;
          v.Lee_Celda(capa, c, k, dib);
        }
    }
    TDibIGformat destino;
    TParamsZona params;
    params.dib = &destino;
    params.multithread = false;
    v.Lee_Zona(TRectIG(0, 0, 40, 24), TRectIG(0, 0, 40, 24), params);
  };
  for (size_t campo : campos)
    for (int64_t valor : valores) {
      Bytes b = base;
      rmap::Pon_I32(b, campo, static_cast<int32_t>(valor));
      prueba(b);
    }
  for (size_t campo : campos64)
    for (int64_t valor : valores) {
      Bytes b = base;
      rmap::Pon_I64(b, campo, valor);
      prueba(b);
    }
  // Columns x rows x 8 beyond 64 bits.
  {
    // Offsets 8 and 12 of a layer header hold its columns and rows. INT32_MAX squared times 8 is
    // about 2^65. Abre still succeeds, because it is Carga_Cabecera that meets these values and
    // must refuse them.
    Bytes b = base;
    rmap::Pon_I32(b, pos.cabeceras_capa[0] + 8, INT32_MAX);
    rmap::Pon_I32(b, pos.cabeceras_capa[0] + 12, INT32_MAX);
    TVisorLurmaGPSFormat v(&cache);
    DString error;
    ASSERT_TRUE(v.Abre(Guarda(b), error, true));
    EXPECT_FALSE(v.Carga_Cabecera(*v.Capa(0)));
  }
  for (size_t n = 0; n < base.size(); n += 7) prueba(Bytes(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(n)));
}

// Files written by tools/make-rmap: every cell of every layer holds the
// procedural image of its seed (column + 3 x row + 10 x layer).
TEST_F(RMAP, FilesFromTheGenerator) {
  for (const char* nombre : {"zlib.rmap", "swap.rmap", "pred.ldem"}) {
    TVisorLurmaGPSFormat v(&cache);
    DString error;
    ASSERT_TRUE(v.Abre(DString((std::string(LURMA_TEST_DATA) + "/maps/raster/" + nombre).c_str()), error, true))
        << error.Cadena();
    for (int32_t i = 0; i < v.Num_Capas_Lista(); ++i) {
      TCapaRaster_BASE& capa = *v.Capa(i);
      ASSERT_TRUE(v.Carga_Cabecera(capa));
      for (int32_t k = 0; k < capa.filas; ++k)
        for (int32_t c = 0; c < capa.columnas; ++c) {
          TDibIGformat dib;
          ASSERT_TRUE(v.Lee_Celda(capa, c, k, dib)) << nombre << " " << i << " " << c << "," << k;
          // The height may be negative; rows are compared in memory order, so only its size
          // matters.
          const int32_t h = std::abs(dib.Retorna_Alto());
          for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < dib.Retorna_Ancho(); ++x)
              ASSERT_EQ(Lee_Muestra(dib, x, y), Muestra(x, y, c + 3 * k + 10 * i)) << nombre << " " << x << "," << y;
        }
    }
    TDibIGformat dib;
    DString texto;
    // Of the three files only zlib.rmap carries an extra block that can be read.
    EXPECT_EQ(v.Lee_Datos_Extra(texto, error), std::string(nombre) == "zlib.rmap");
  }
}

}  // namespace
