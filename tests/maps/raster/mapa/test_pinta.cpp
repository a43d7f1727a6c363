// Map drawing into a map view over a memory window: outlines, the zoom
// range, hyper maps, rotation caching, the picture's pixels at the view's
// scale, transparency, synchronous reads and the rasteriser's transform;
// the end-of-drawing notice from loader threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>
#include <thread>
#include <vector>

#include "../../../graphics/lienzo.h"
#include "../../../graphics/vista_memoria.h"
#include "base/utiles/TMonitorProc.h"
#include "entorno_mapas.h"
#include "graphics/TRasterizadorIG.h"
#include "maps/raster/motor/TDibIGformat.h"
#include "maps/raster/motor/TParamsZona.h"
#include "maps/raster/motor/TVisorGrandesBitmaps.h"
#include "maps/raster/motor/escritor_rmap.h"

namespace {

const TZonaUTM kZona(31, 'T');
constexpr int kAncho = 120, kAlto = 80;
constexpr plat::ColorRef kRojo = 0x0000F8, kAzul = 0xF80000, kGris = 0x505050, kBlanco = 0xF8FCF8;

// The picture's colour at a pixel: distinct per 8 x 8 block, never white.
TColorIG Color_De(int x, int y) {
  return TColorIG(8 * (x / 8) + 16, 8 * (y / 8) + 16, 0x40);
}

// A viewer that records the requests it is asked and draws nothing.
class VisorPrueba : public TVisorGrandesBitmaps {
 public:
  VisorPrueba(int w, int h) {
    ancho_ = w;
    alto_ = -h;
    Pon_Delegado(true);
  }
  void Cierra() override {}
  bool Abre(const DString&, DString&, bool) override { return true; }
  int Retorna_Bits_Pixel() override { return 16; }
  bool Lee_Zona(const TRectIG&, const TRectIG&, TParamsZona& p) override {
    multithread = p.multithread;
    p.resultado = 0;
    return false;
  }
  bool multithread = true;
};

class PintaMapa : public EntornoMapas {
 protected:
  void SetUp() override {
    EntornoMapas::SetUp();
    v = std::make_unique<VistaMemoria>(kAncho, kAlto, kZona);
    v->Centra(v->Punto_UTM(500050, 4500050), 1.0);
    // A 100 x 100 picture at one metre a pixel.
    mapa.Proyeccion.Crea_Proyeccion(0);
    mapa.Proyeccion.Asigna_Zona(kZona);
    mapa.Ancho = mapa.Alto = 100;
    mapa.Nombre_Imagen = "a.bmp";
    for (int i = 0; i < 2; ++i) {
      TPuntoUnion& p = mapa.Puntos.Punto(i);
      p.Pixel = vector2D(100 * i, 100 * i);
      p.Coordenada.Asigna_UTM(TPuntoUTM(500000 + 100 * i, 4500100 - 100 * i, kZona, 0));
    }
    DString error;
    ASSERT_TRUE(mapa.Proyecta_Calibracion(error)) << error.Cadena();
    ASSERT_TRUE(mapa.Calcula_Transformacion());
    auto* dib = new TDibIGformat;
    dib->Crea(100, -100, 24);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) dib->Pon_Color_Pixel(x, y, Color_De(x, y));
    mapa.Imagen = mapa.Imagen_Rotada = dib;
  }
  void Borra() { v->Borra(TColorIG::Blanco()); }
  // Screen pixel of a map pixel.
  vector2D Pantalla(double x, double y) {
    TPuntoCoord c;
    vector2D s;
    EXPECT_TRUE(mapa.Pixel_a_Coord(vector2D(x, y), c));
    EXPECT_TRUE(v->Coord_a_Pantalla(c, s));
    return s;
  }
  int Cuenta(plat::ColorRef c) { return v->ventana.cuenta(c); }
  // Window pixels showing the picture's own colour at that place.
  int Pixeles_Imagen() {
    int n = 0;
    for (int y = 0; y < kAlto; ++y)
      for (int x = 0; x < kAncho; ++x) n += v->ventana.pixel(x, y) != kBlanco && v->ventana.pixel(x, y) != kGris;
    return n;
  }
  std::unique_ptr<VistaMemoria> v;
  TMapa mapa;
};

TEST_F(PintaMapa, OutlineColours) {
  struct Caso {
    int pasada;
    plat::ColorRef color;
  } casos[] = {{1, kRojo}, {2, kAzul}, {3, kRojo}, {8, kGris}};
  for (const Caso& c : casos) {
    Borra();
    mapa.Pinta_Marco(v.get(), c.pasada);
    EXPECT_GT(Cuenta(c.color), 100) << c.pasada;
    // The left side of the outline lies at the picture's left edge.
    const vector2D izq = Pantalla(0, 50);
    bool cerca = false;
    for (int dx = -1; dx <= 1; ++dx)
      cerca |= v->ventana.pixel(static_cast<int>(izq.x) + dx, static_cast<int>(izq.y)) == c.color;
    EXPECT_TRUE(cerca) << c.pasada << " at " << izq.x << "," << izq.y;
  }
  // Without a coordinate outline (a map named for a vector map keeps none):
  // the screen quadrilateral of the image corners.
  TMapa sin;
  sin.Proyeccion = mapa.Proyeccion;
  sin.Ancho = sin.Alto = 100;
  sin.Puntos.Vacia();
  for (int i = 0; i < 2; ++i) sin.Puntos.Punto(i) = *mapa.Puntos.Puntero(i);
  sin.Nombre_Vectorial = "x.mpvf";
  DString error;
  ASSERT_TRUE(sin.Proyecta_Calibracion(error));
  ASSERT_TRUE(sin.Calcula_Transformacion());
  Borra();
  sin.Pinta_Marco(v.get(), 1);
  EXPECT_EQ(sin.Poligono_Coords.Num_Puntos(), 0);
  EXPECT_GT(Cuenta(kRojo), 100);
}

TEST_F(PintaMapa, PictureAtTheViewsScale) {
  Borra();
  mapa.Pinta_Mapa(v.get(), 4, -1, -1, nullptr);
  // Every window pixel inside the picture shows the picture's pixel there.
  int comparados = 0;
  for (int y = 2; y < kAlto - 2; y += 3)
    for (int x = 12; x < 108; x += 3) {
      TPuntoCoord c;
      vector2D px;
      ASSERT_TRUE(v->Pantalla_a_Coord(vector2D(x + 0.5, y + 0.5), c));
      ASSERT_TRUE(mapa.Coord_a_Pixel(c, px));
      if (px.x < 1 || px.y < 1 || px.x > 99 || px.y > 99) continue;
      TColorIG esperado = Color_De(static_cast<int>(px.x), static_cast<int>(px.y));
      const plat::ColorRef leido = v->ventana.pixel(x, y);
      EXPECT_NEAR(leido & 0xFF, esperado.Retorna_Rojo() & 0xF8, 8) << x << "," << y;
      EXPECT_NEAR((leido >> 8) & 0xFF, esperado.Retorna_Verde() & 0xFC, 8) << x << "," << y;
      ++comparados;
    }
  EXPECT_GT(comparados, 500);
}

TEST_F(PintaMapa, RmapPictureAtTheViewsScale) {
  // A 128 x 128 16-bit RMAP picture (one whole cell) in stripes 16 pixels
  // wide, over the same 100 m.
  rmap::Fichero f;
  f.ancho = f.alto = 128;
  rmap::Capa capa;
  capa.ancho = capa.alto = 128;
  capa.columnas = capa.filas = 1;
  const int32_t paso = rmap::Bytes_Fila(128, 16);
  rmap::Bytes filas(static_cast<size_t>(paso * 128), 0);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const uint16_t v = static_cast<uint16_t>((3 * (x / 16) + 2) << 11 | 0x20 << 5);
      filas[static_cast<size_t>(y * paso + 2 * x)] = static_cast<uint8_t>(v);
      filas[static_cast<size_t>(y * paso + 2 * x + 1)] = static_cast<uint8_t>(v >> 8);
    }
  capa.celdas.push_back(rmap::Celda_Zlib(2, 128, 128, filas));
  f.capas.push_back(capa);
  ASSERT_TRUE(rmap::Guarda(carpeta.en("r.rmap"), rmap::Escribe(f)));
  mapa.Libera_Imagen();
  mapa.Ancho = mapa.Alto = 128;
  mapa.Puntos.Punto(1).Pixel = vector2D(128, 128);
  DString e;
  ASSERT_TRUE(mapa.Proyecta_Calibracion(e));
  ASSERT_TRUE(mapa.Calcula_Transformacion());
  mapa.Ruta = Ruta("r.imp");
  mapa.Nombre_Imagen = "r.rmap";
  DString error;
  bool falta = false;
  TMonitorProc monitor;
  ASSERT_TRUE(mapa.Abre_Datos(1, error, falta, 0, &monitor, 0)) << error.Cadena();
  Borra();
  mapa.Pinta_Mapa(v.get(), 4, -1, -1, nullptr);
  int comparados = 0;
  for (int y = 2; y < kAlto - 2; y += 3)
    for (int x = 12; x < 108; x += 3) {
      TPuntoCoord c;
      vector2D px;
      ASSERT_TRUE(v->Pantalla_a_Coord(vector2D(x + 0.5, y + 0.5), c));
      ASSERT_TRUE(mapa.Coord_a_Pixel(c, px));
      const double dentro = px.x - 16 * std::floor(px.x / 16);
      if (px.x < 1 || px.y < 1 || px.x > 127 || px.y > 127 || dentro < 1.5 || dentro > 14.5) continue;
      const int rojo = ((3 * (static_cast<int>(px.x) / 16) + 2) << 3);
      EXPECT_EQ(static_cast<int>(v->ventana.pixel(x, y) & 0xFF), rojo) << x << "," << y;
      EXPECT_EQ(static_cast<int>((v->ventana.pixel(x, y) >> 8) & 0xFF), 0x20 << 2) << x << "," << y;
      ++comparados;
    }
  EXPECT_GT(comparados, 300);
}

// A picture read cell by cell is drawn through the rasteriser turned with
// the view: every screen pixel over the picture's inside shows it, with no
// gap along the cells' edges, at any angle.
TEST_F(PintaMapa, CellPictureTurnedWithTheViewWithoutSeams) {
  // 128 x 128 in four cells of 64 x 64, one colour.
  rmap::Fichero f;
  f.ancho = f.alto = 128;
  f.ancho_celda = f.alto_celda = 64;
  rmap::Capa capa;
  capa.ancho = capa.alto = 128;
  capa.columnas = capa.filas = 2;
  const int32_t paso = rmap::Bytes_Fila(64, 16);
  const uint16_t color = 0x07E0;
  rmap::Bytes filas(static_cast<size_t>(paso * 64), 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      filas[static_cast<size_t>(y * paso + 2 * x)] = static_cast<uint8_t>(color);
      filas[static_cast<size_t>(y * paso + 2 * x + 1)] = static_cast<uint8_t>(color >> 8);
    }
  for (int i = 0; i < 4; ++i) capa.celdas.push_back(rmap::Celda_Zlib(2, 64, 64, filas));
  f.capas.push_back(capa);
  ASSERT_TRUE(rmap::Guarda(carpeta.en("c.rmap"), rmap::Escribe(f)));
  mapa.Libera_Imagen();
  mapa.Ancho = mapa.Alto = 128;
  mapa.Puntos.Punto(1).Pixel = vector2D(128, 128);
  DString error;
  ASSERT_TRUE(mapa.Proyecta_Calibracion(error));
  ASSERT_TRUE(mapa.Calcula_Transformacion());
  mapa.Ruta = Ruta("c.imp");
  mapa.Nombre_Imagen = "c.rmap";
  bool falta = false;
  TMonitorProc monitor;
  ASSERT_TRUE(mapa.Abre_Datos(1, error, falta, 0, &monitor, 0)) << error.Cadena();
  for (double rotacion : {0.0, 0.3, -1.2, 2.5}) {
    Lienzo lienzo(kAncho, kAlto, 0xFFFF);
    v->Asocia_Rasterizador(&lienzo.r);
    v->rotacion = rotacion;
    v->Centra(v->Punto_UTM(500050, 4500050), 0.6);
    TParamsZona p;
    p.multithread = false;
    mapa.Pinta_Mapa(v.get(), 4, -1, -1, &p);
    int dentro = 0, huecos = 0, otros = 0;
    for (int y = 0; y < kAlto; ++y)
      for (int x = 0; x < kAncho; ++x) {
        TPuntoCoord c;
        vector2D px;
        ASSERT_TRUE(v->Pantalla_a_Coord(vector2D(x + 0.5, y + 0.5), c));
        ASSERT_TRUE(mapa.Coord_a_Pixel(c, px));
        if (px.x < 3 || px.y < 3 || px.x > 125 || px.y > 125) continue;
        ++dentro;
        if (lienzo.En(x, y) == 0xFFFF) ++huecos;
        else if (lienzo.En(x, y) != color) ++otros;
      }
    EXPECT_GT(dentro, 2000) << rotacion;
    EXPECT_EQ(huecos, 0) << "rotation " << rotacion;
    EXPECT_EQ(otros, 0) << "rotation " << rotacion;
    v->Asocia_Rasterizador(nullptr);
  }
}

TEST_F(PintaMapa, ZoomRangeAndHyperMaps) {
  Borra();
  mapa.Zoom_Maximo = 0.5f;  // the view shows 1 m a pixel
  mapa.Pinta_Mapa(v.get(), 5, -1, -1, nullptr);
  EXPECT_EQ(Pixeles_Imagen() - Cuenta(kRojo), 0);
  EXPECT_GT(Cuenta(kRojo), 100);
  mapa.Zoom_Maximo = -1;

  mapa.Capas = new TCapasHipermapa;
  mapa.Capas->Mapas.Anyade(new TMapa(&mapa));
  DString error;
  Borra();
  EXPECT_FALSE(mapa.Pinta_Imagen(v.get(), error, nullptr, true, -1, -1, nullptr));
  EXPECT_EQ(Pixeles_Imagen(), 0);
}

TEST_F(PintaMapa, RotationCache) {
  EXPECT_TRUE(mapa.Cache_Giro(0.0004));
  EXPECT_EQ(mapa.Imagen_Rotada, mapa.Imagen);
  EXPECT_FALSE(mapa.Cache_Giro(0.1));
  EXPECT_EQ(mapa.Imagen_Rotada, nullptr);
  auto* girada = new TDibIGformat;
  girada->Crea(10, 10, 24);
  mapa.Imagen_Rotada = girada;
  mapa.Angulo_Rotada = 0.1;
  struct Caso {
    double angulo;
    bool sirve;
  } casos[] = {{0.1009, true}, {0.0991, true}, {0.1011, false}, {0.1 + 2 * 3.14159265358979, true}};
  for (const Caso& c : casos) EXPECT_EQ(mapa.Cache_Giro(c.angulo), c.sirve) << c.angulo;
  mapa.Angulo_Rotada = 3.14159265358979 - 0.0002;
  EXPECT_TRUE(mapa.Cache_Giro(-3.14159265358979 + 0.0002));
  EXPECT_EQ(mapa.Imagen_Rotada, girada);
}

TEST_F(PintaMapa, RotatedViews) {
  DString error;
  // Rotated by 0.0004 rad: drawn without rotation.
  v->rotacion = 0.0004;
  v->Centra(v->Punto_UTM(500050, 4500050), 1.0);
  Borra();
  EXPECT_TRUE(mapa.Pinta_Raster(v.get(), error, nullptr, true, -1, -1, nullptr));
  EXPECT_EQ(mapa.Imagen_Rotada, mapa.Imagen);
  EXPECT_GT(Pixeles_Imagen(), 5000);
  // Rotated by 0.3 rad: without a rotated copy nothing is drawn (false);
  // with a copy for another angle the rotation is pending (true, nothing
  // drawn).
  v->rotacion = 0.3;
  v->Centra(v->Punto_UTM(500050, 4500050), 1.0);
  Borra();
  EXPECT_FALSE(mapa.Pinta_Raster(v.get(), error, nullptr, true, -1, -1, nullptr));
  auto* otra = new TDibIGformat;
  otra->Crea(100, -100, 24);
  mapa.Imagen_Rotada = otra;
  mapa.Angulo_Rotada = 0.1;
  EXPECT_TRUE(mapa.Pinta_Raster(v.get(), error, nullptr, true, -1, -1, nullptr));
  EXPECT_EQ(Pixeles_Imagen(), 0);
  EXPECT_EQ(mapa.Imagen_Rotada, otra);
}

TEST_F(PintaMapa, TransparentColourStaysUndrawn) {
  // The left half of the picture in one colour, made transparent.
  const TColorIG clave(0x10, 0x20, 0x30);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 50; ++x) mapa.Imagen->Pon_Color_Pixel(x, y, clave);
  TParamsZona p;
  p.color_transparente = &clave;
  Borra();
  mapa.Pinta_Mapa(v.get(), 4, -1, -1, &p);
  const vector2D izq = Pantalla(25, 50), der = Pantalla(75, 50);
  EXPECT_EQ(v->ventana.pixel(static_cast<int>(izq.x), static_cast<int>(izq.y)), kBlanco);
  EXPECT_NE(v->ventana.pixel(static_cast<int>(der.x), static_cast<int>(der.y)), kBlanco);
}

TEST_F(PintaMapa, LargeSizeFactorsReadSynchronously) {
  for (int factor : {1, 2, 3}) {
    auto* dib = new TDibIGformat;
    auto visor = std::make_unique<VisorPrueba>(100, 100);
    VisorPrueba* visto = visor.get();
    dib->Pon_Delegado(std::move(visor));
    mapa.Libera_Imagen();
    mapa.Imagen = mapa.Imagen_Rotada = dib;
    v->factor_tamanyo = factor;
    DString error;
    mapa.Pinta_Raster(v.get(), error, nullptr, true, -1, -1, nullptr);
    EXPECT_EQ(visto->multithread, factor < 3) << factor;
  }
}

TEST_F(PintaMapa, RasteriserTransformMatchesTheCornerConversion) {
  Lienzo r(kAncho, kAlto, 0xFFFF);
  v->Asocia_Rasterizador(&r.r);
  v->rotacion = 0.3;
  v->Centra(v->Punto_UTM(500050, 4500050), 1.0);
  DString error;
  EXPECT_TRUE(mapa.Pinta_Raster(v.get(), error, nullptr, true, -1, -1, nullptr));
  // The drawn picture's corner pixels sit where the corners convert to.
  int pintados = 0;
  for (int y = 0; y < kAlto; ++y)
    for (int x = 0; x < kAncho; ++x) pintados += r.En(x, y) != 0xFFFF;
  EXPECT_GT(pintados, 3000);
  for (const vector2D& e : {vector2D(8, 8), vector2D(92, 8), vector2D(92, 92), vector2D(8, 92)}) {
    const vector2D s = Pantalla(e.x, e.y);
    if (s.x < 1 || s.y < 1 || s.x > kAncho - 2 || s.y > kAlto - 2) continue;
    bool cerca = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        cerca |= r.En(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy) != 0xFFFF;
    EXPECT_TRUE(cerca) << e.x << "," << e.y;
  }
  v->Asocia_Rasterizador(nullptr);
}

// A picture stored bottom-up (an ordinary BMP file: top half red with a
// green top-left quarter, bottom half blue) shows its top at the top and its
// left at the left, drawn straight on the device or through the rasteriser
// at any angle.
TEST_F(PintaMapa, BottomUpPictureRightWayUpOnEveryPath) {
  auto* dib = new TDibIGformat;
  DString error;
  ASSERT_TRUE(dib->Lee_Fichero(DString((std::string(LURMA_TEST_DATA) + "/graphics/asymmetric24.bmp").c_str()), error))
      << error.Cadena();
  ASSERT_GT(dib->Retorna_Alto(), 0);  // stored bottom-up
  mapa.Libera_Imagen();
  mapa.Imagen = mapa.Imagen_Rotada = dib;
  mapa.Ancho = mapa.Alto = 32;
  mapa.Puntos.Punto(1).Pixel = vector2D(32, 32);
  ASSERT_TRUE(mapa.Proyecta_Calibracion(error)) << error.Cadena();
  ASSERT_TRUE(mapa.Calcula_Transformacion());
  enum Color { ROJO, VERDE, AZUL, OTRO };
  auto de_565 = [](uint16_t c) {
    const int r = c >> 11, g = (c >> 5) & 0x3F, b = c & 0x1F;
    return r > 24 && g < 8 && b < 8 ? ROJO : g > 48 && r < 8 && b < 8 ? VERDE : b > 24 && r < 8 && g < 8 ? AZUL : OTRO;
  };
  auto de_ref = [](plat::ColorRef c) {
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return r > 200 && g < 60 && b < 60 ? ROJO : g > 200 && r < 60 && b < 60 ? VERDE : b > 200 && r < 60 && g < 60 ? AZUL : OTRO;
  };
  const struct {
    bool rasterizador;
    double rotacion;
  } casos[] = {{false, 0}, {true, 0}, {true, 0.3}, {true, -2.0}};
  const struct {
    double x, y;
    Color color;
  } muestras[] = {{6, 5, VERDE}, {26, 5, ROJO}, {6, 27, AZUL}, {26, 27, AZUL}};
  for (const auto& c : casos) {
    Lienzo lienzo(kAncho, kAlto, 0xFFFF);
    if (c.rasterizador) v->Asocia_Rasterizador(&lienzo.r);
    v->rotacion = c.rotacion;
    v->Centra(v->Punto_UTM(500050, 4500050), 0.6);
    Borra();
    EXPECT_TRUE(mapa.Pinta_Raster(v.get(), error, nullptr, false, -1, -1, nullptr)) << c.rotacion;
    for (const auto& m : muestras) {
      const vector2D s = Pantalla(m.x, m.y);
      const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
      ASSERT_TRUE(x >= 0 && y >= 0 && x < kAncho && y < kAlto);
      const Color visto = c.rasterizador ? de_565(lienzo.En(x, y)) : de_ref(v->ventana.pixel(x, y));
      EXPECT_EQ(visto, m.color) << "rasteriser " << c.rasterizador << " rotation " << c.rotacion << " at picture "
                                << m.x << "," << m.y;
    }
    v->Asocia_Rasterizador(nullptr);
  }
}

// Posts a repaint request to a queue that the interface thread pumps, as
// the view's observer does.
class ObservadorCola : public TObservadorMapa {
 public:
  void Notifica(TMapa* mapa, int codigo) override {
    std::lock_guard<std::mutex> l(m);
    cola.push_back({mapa, codigo});
  }
  // Takes the queued requests; how many were repaints.
  int Bombea() {
    std::vector<std::pair<TMapa*, int>> tomadas;
    {
      std::lock_guard<std::mutex> l(m);
      tomadas.swap(cola);
    }
    int n = 0;
    for (auto& t : tomadas) n += t.second == 4;
    return n;
  }
  std::mutex m;
  std::vector<std::pair<TMapa*, int>> cola;
};

TEST(FinPintadoRace, TenLoaderThreadsWhileTheInterfaceReads) {
  TMapa mapa;
  ObservadorCola o;
  mapa.Observador = &o;
  std::atomic<int> vivos{10};
  std::vector<std::thread> hilos;
  for (int h = 0; h < 10; ++h)
    hilos.emplace_back([&mapa, &vivos, h] {
      for (int i = 0; i < 200; ++i) TMapa::Fin_Pintado_Contexto(&mapa, i % 2 ? -1.0f : 0.1f * h);
      vivos.fetch_sub(1);
    });
  // The interface thread: reads the progress and pumps the queue.
  int repintados = 0;
  double minimo = 1.0;
  while (vivos.load() > 0) {
    minimo = std::min(minimo, mapa.Progreso_Pintado.load());
    repintados += o.Bombea();
  }
  for (std::thread& t : hilos) t.join();
  repintados += o.Bombea();
  EXPECT_EQ(repintados, 2000);
  EXPECT_GE(minimo, 0.0);
  const double final = mapa.Progreso_Pintado.load();
  EXPECT_GE(final, 0.0);
  EXPECT_LE(final, 0.91);
}

}  // namespace
