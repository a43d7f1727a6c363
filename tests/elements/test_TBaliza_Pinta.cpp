#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../graphics/lienzo.h"
#include "../graphics/vista_memoria.h"
#include "elements/TBaliza.h"
#include "elements/TBibliotecaSimbolos.h"
#include "elements/TFitxCont.h"
#include "entorno_elementos.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TPuntoUTM.h"
#include "graphics/IDC_LurmaGPS.h"

void PrintTo(const TRectIG& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

namespace fs = std::filesystem;

const TZonaUTM kZona(31, 'T');
constexpr int kAncho = 160, kAlto = 120;
constexpr plat::ColorRef kFondo = 0xF8FCF8;  // white through 565

// A map view of 160 x 120 pixels on UTM zone 31, north up, drawing into a
// memory window.
class VistaPrueba : public VistaMemoria {
 public:
  VistaPrueba() : VistaMemoria(kAncho, kAlto, kZona) {}
};

TPuntoCoord Punto(double este, double norte) {
  TPuntoCoord c;
  c.Asigna_UTM(TPuntoUTM(este, norte, kZona, 0));
  return c;
}

// The bounding box of the pixels of one colour (or of every pixel that is not
// the background when `color` is negative); empty when none.
TRectIG Caja(const VentanaMemoria& v, int64_t color = -1) {
  TRectIG r(kAncho, kAlto, -1, -1);
  for (int y = 0; y < kAlto; ++y)
    for (int x = 0; x < kAncho; ++x) {
      const plat::ColorRef p = v.pixel(x, y);
      if (color < 0 ? p == kFondo : p != static_cast<plat::ColorRef>(color)) continue;
      r.left = std::min(r.left, x);
      r.top = std::min(r.top, y);
      r.right = std::max(r.right, x + 1);
      r.bottom = std::max(r.bottom, y + 1);
    }
  if (r.right < 0) return TRectIG();
  return r;
}

class PintaBalizaTest : public EntornoElementos {
 protected:
  void SetUp() override {
    EntornoElementos::SetUp();
    Lista_Datums.Vacia();
    DString error;
    const std::string datums = std::string(LURMA_TEST_DATA) + "/../../geodesy/data/datumsb.dat";
    ASSERT_TRUE(Lista_Datums.Lee_Fichero(datums.c_str(), error)) << error.Cadena();
    fs::copy(fs::path(LURMA_TEST_DATA) / "elements" / "symbols", entorno.programa.en("symbols"));
    anterior_ = Cambia_Biblioteca_Simbolos(&biblioteca);
    centro = Punto(500000, 4500000);
    v.Calcula_Transformacion();
    Centra(1.0);
    b.Posicion_Baliza = centro;
    b.Presentacion = PRESENTA_SIMBOLO;
    b.Nombre_Simbolo = "Pin";
  }
  void TearDown() override {
    Cambia_Biblioteca_Simbolos(anterior_);
    EntornoElementos::TearDown();
  }
  void Centra(double escala, int d = 1) {
    v.Multiplicador = d;
    v.Centra_En_Coord(centro, escala);
    v.Centra_En_Coord(centro, escala);
    v.Borra(TColorIG::Blanco());
  }

  TBibliotecaSimbolos biblioteca;
  TBibliotecaSimbolos* anterior_ = nullptr;
  VistaPrueba v;
  TPuntoCoord centro;
  TBaliza b;
};

TEST_F(PintaBalizaTest, TheMaximumScaleHidesAWaypointZoomedOut) {
  b.Escala_Maxima = 100;
  EXPECT_EQ(b.Visible_En_Escala(1.0), 1);
  EXPECT_EQ(b.Visible_En_Escala(0.5), 0);
  EXPECT_EQ(b.Visible_En_Escala(1e-8), 1);
  Centra(0.5);
  b.Pinta(&v, 1, 1, 0, 1);
  EXPECT_LE(Caja(v.ventana).Ancho(), 0);
  config.Ignora_Escalas = true;
  EXPECT_EQ(b.Visible_En_Escala(0.5), 1);
  config.Ignora_Escalas = false;
  Centra(1.0);
  b.Pinta(&v, 1, 1, 0, 1);
  EXPECT_GT(Caja(v.ventana).Ancho(), 0);
  b.Escala_Maxima = 0;
  EXPECT_EQ(b.Visible_En_Escala(0.001), 1);
}

TEST_F(PintaBalizaTest, OutsideTheViewOnlyARadiusReachingInDraws) {
  // 100 m beyond the right edge at 1 pixel per metre.
  b.Posicion_Baliza = Punto(500000 + kAncho / 2 + 100, 4500000);
  b.Pinta(&v, 1, 1, 0, 1);
  EXPECT_LE(Caja(v.ventana).Ancho(), 0);
  b.Presentacion = PRESENTA_SIMBOLO | PRESENTA_RADIO;
  b.Radio = 150;
  b.Pinta(&v, 1, 1, 0, 1);
  const TRectIG circulo = Caja(v.ventana);
  ASSERT_GT(circulo.Ancho(), 0);
  EXPECT_LE(circulo.left, kAncho - 45);  // the part of the circle inside the view
  // On a screen of three times the density everything is drawn.
  b.Radio = 0;
  Centra(1.0, 3);
  b.Posicion_Baliza = Punto(500000, 4500000 + 40);  // near the top: symbol partly in
  b.Pinta(&v, 1, 1, 0, 1);
  EXPECT_GT(Caja(v.ventana).Ancho(), 0);
}

TEST_F(PintaBalizaTest, SymbolSizes) {
  b.Nombre_Simbolo = "Waypoint";  // 32 x 32
  const plat::ColorRef verde = 0x00A000;
  struct Caso {
    int d;
    int32_t numero;
    int lado;
  } casos[] = {{1, 18, 16}, {2, 18, 32}, {1, 0, 32}, {2, 0, 64}};
  for (const Caso& c : casos) {
    Centra(1.0, c.d);
    b.Numero_Simbolo = c.numero;
    TPuntoIG p;
    ASSERT_TRUE(v.Coord_a_Pixel(centro, p));
    EXPECT_EQ(b.Pinta_Simbolo(&v, p), 1);
    const TRectIG caja = Caja(v.ventana, verde);
    EXPECT_EQ(caja.Ancho(), c.lado) << c.d << " " << c.numero;
    EXPECT_EQ(caja.Alto(), c.lado) << c.d << " " << c.numero;
    EXPECT_EQ(caja.left, p.x - c.lado / 2);
  }
  config.Balizas_Wpt_Icon_Scale.Asigna(1.5);
  Centra(1.0, 1);
  b.Numero_Simbolo = 18;
  TPuntoIG p;
  v.Coord_a_Pixel(centro, p);
  b.Pinta_Simbolo(&v, p);
  EXPECT_EQ(Caja(v.ventana, verde).Ancho(), 24);
}

TEST_F(PintaBalizaTest, WithoutPictureOrIconACrossKeepsTheLabelPlace) {
  b.Nombre_Simbolo = "Missing";
  b.Color_Texto = TColorIG(0, 0, 255);
  const plat::ColorRef azul = 0xF80000;
  TPuntoIG p;
  ASSERT_TRUE(v.Coord_a_Pixel(centro, p));
  b.Pinta_Baliza(&v, p, 0, 0, 0, 0, 1);
  const TRectIG cruz = Caja(v.ventana, azul);
  // Half-length 3; the device's lines leave out their last pixel.
  EXPECT_EQ(cruz, TRectIG(p.x - 3, p.y - 3, p.x + 3, p.y + 3));

  // The label stays above the point.
  b.Presentacion = PRESENTA_SIMBOLO | PRESENTA_NOMBRE;
  b.Nombre_Baliza = "Wp";
  b.Posicion_Texto = 1;
  v.Borra(TColorIG::Blanco());
  b.Pinta_Baliza(&v, p, 0, 1, 1, 0, 1);
  const TRectIG todo = Caja(v.ventana, azul);
  EXPECT_LT(todo.top, p.y - 9);
  EXPECT_EQ(todo.bottom, cruz.bottom);  // below the point only the cross

  // An icon file without pictures is no icon: still the cross.
  entorno.programa.escribe("iconGarmin18.ico", "not read");
  TIconIG icono;
  EXPECT_EQ(b.Carga_Icono_Garmin(icono), 1);
  v.Borra(TColorIG::Blanco());
  b.Pinta_Baliza(&v, p, 0, 0, 0, 0, 1);
  EXPECT_EQ(Caja(v.ventana, azul), cruz);
  // A folder of its own, relative to the program folder.
  config.Directorios_IconsPlay.Asigna("iconos");
  EXPECT_EQ(b.Carga_Icono_Garmin(icono), 0);
  entorno.programa.escribe("iconos/iconGarmin18.ico", "x");
  EXPECT_EQ(b.Carga_Icono_Garmin(icono), 1);
}

// The fallback icon's answer follows the folder at every question, however
// often the same missing file was asked for before.
TEST_F(PintaBalizaTest, FallbackIconAnswersFollowTheFolder) {
  struct Paso {
    const char* accion;  // "+name" writes the file, "-name" removes it, "=folder" sets the folder
    int numero, respuesta;
  } pasos[] = {
      {"", 18, 0},
      {"", 18, 0},
      {"+iconGarmin18.ico", 18, 1},
      {"", 19, 0},
      {"-iconGarmin18.ico", 18, 0},
      {"+iconGarmin19.ico", 19, 1},
      {"=otra", 19, 0},
      {"+otra/iconGarmin19.ico", 19, 1},
      {"=.", 19, 1},
      {"-iconGarmin19.ico", 19, 0},
  };
  TIconIG icono;
  for (const Paso& p : pasos) {
    const std::string a = p.accion;
    if (!a.empty() && a[0] == '+') entorno.programa.escribe(a.substr(1), "x");
    if (!a.empty() && a[0] == '-') fs::remove(entorno.programa.en(a.substr(1)));
    if (!a.empty() && a[0] == '=') config.Directorios_IconsPlay.Asigna(DString(a.substr(1).c_str()));
    b.Numero_Simbolo = p.numero;
    for (int vez = 0; vez < 2; ++vez) EXPECT_EQ(b.Carga_Icono_Garmin(icono), p.respuesta) << a << " " << p.numero;
  }
}

// A frame's drawing looks at the folder once: a file added while it lasts,
// or another folder set, is found by the next frame.
TEST_F(PintaBalizaTest, WithinAFrameTheIconFolderIsLookedAtOnce) {
  TIconIG icono;
  b.Numero_Simbolo = 21;
  {
    const TBaliza::Lote_Iconos lote;
    EXPECT_EQ(b.Carga_Icono_Garmin(icono), 0);
    EXPECT_EQ(b.Carga_Icono_Garmin(icono), 0);
    entorno.programa.escribe("iconGarmin21.ico", "x");
    EXPECT_EQ(b.Carga_Icono_Garmin(icono), 0);
  }
  EXPECT_EQ(b.Carga_Icono_Garmin(icono), 1);
  // The folder setting is read again by the next frame.
  b.Numero_Simbolo = 22;
  entorno.programa.escribe("otra/iconGarmin22.ico", "x");
  {
    const TBaliza::Lote_Iconos lote;
    for (int vez = 0; vez < 2; ++vez) EXPECT_EQ(b.Carga_Icono_Garmin(icono), 0);
  }
  config.Directorios_IconsPlay.Asigna("otra");
  {
    const TBaliza::Lote_Iconos lote;
    EXPECT_EQ(b.Carga_Icono_Garmin(icono), 1);
  }
}

TEST_F(PintaBalizaTest, WithoutTheSymbolBitTheLabelIsCentred) {
  TPuntoIG p;
  ASSERT_TRUE(v.Coord_a_Pixel(centro, p));
  b.Presentacion = 0;
  b.Nombre_Baliza = "Wp";
  b.Pinta_Baliza(&v, p, 0, 1, 1, 0, 1);
  EXPECT_LE(Caja(v.ventana).Ancho(), 0);  // no symbol, no cross, an empty label

  b.Presentacion = PRESENTA_NOMBRE;
  b.Posicion_Texto = 4;
  b.Pinta_Baliza(&v, p, 0, 1, 1, 0, 1);
  const TRectIG texto = Caja(v.ventana);
  ASSERT_GT(texto.Ancho(), 0);
  EXPECT_LT(texto.left, p.x);
  EXPECT_GT(texto.right, p.x);
  EXPECT_LE(std::abs((texto.left + texto.right) / 2 - p.x), 3);

  // The detail flag off: one black pixel.
  v.Borra(TColorIG::Blanco());
  b.Pinta_Baliza(&v, p, 0, 1, 1, 0, 0);
  EXPECT_EQ(Caja(v.ventana), TRectIG(p.x, p.y, p.x + 1, p.y + 1));
}

TEST_F(PintaBalizaTest, RadiusCircles) {
  b.Presentacion = PRESENTA_RADIO;
  b.Radio = 0.5f;
  EXPECT_DOUBLE_EQ(b.Radio_Pintado(), 0.5);
  b.Crea_Lista_Fitx();
  EXPECT_DOUBLE_EQ(b.Radio_Pintado(), 0.5);
  b.Radio = 0;
  EXPECT_DOUBLE_EQ(b.Radio_Pintado(), 400.0);
  b.Presentacion = 0;
  EXPECT_DOUBLE_EQ(b.Radio_Pintado(), 0.0);

  // 0.5 m: the circle uses the default radius of route points, 400 m.
  b.Presentacion = PRESENTA_RADIO;
  b.Radio = 0.5f;
  Centra(0.1);
  b.Pinta_Radio(&v);
  const TRectIG circulo = Caja(v.ventana, 0xF80000);  // Balizas/Circle_Color, blue
  EXPECT_NEAR(circulo.Ancho(), 81, 2);
  EXPECT_NEAR(circulo.Alto(), 81, 2);

  // 30 m at 0.1 pixel per metre: 3 pixels, not drawn.
  b.Ficheros.reset();
  b.Radio = 30;
  v.Borra(TColorIG::Blanco());
  b.Pinta_Radio(&v);
  EXPECT_LE(Caja(v.ventana).Ancho(), 0);
  struct Caso {
    double pixeles;
    int segmentos;
  } casos[] = {{5, 8}, {17, 8}, {100, 50}, {5000, 2500}, {10000, 2500}, {1e9, 2500}};
  for (const Caso& c : casos) EXPECT_EQ(TBaliza::Segmentos_Radio(c.pixeles), c.segmentos) << c.pixeles;
}

TEST_F(PintaBalizaTest, RingsOfASelectedWaypointGrowWithTheDensity) {
  Centra(1.0, 2);
  v.Borra(TColorIG(0x808080u));
  TPuntoIG p;
  ASSERT_TRUE(v.Coord_a_Pixel(centro, p));
  b.Presentacion = 0;
  b.Pinta_Baliza(&v, p, 0, 0, 0, MARCA_SELECCIONADA, 1);
  struct Caso {
    int radio;
    plat::ColorRef color;
  } casos[] = {{20, 0x000000}, {24, kFondo}, {28, 0x000000}, {32, kFondo}};
  for (const Caso& c : casos) {
    EXPECT_EQ(v.ventana.pixel(p.x + c.radio, p.y), c.color) << c.radio;
    EXPECT_EQ(v.ventana.pixel(p.x, p.y - c.radio), c.color) << c.radio;
  }
  EXPECT_EQ(v.ventana.pixel(p.x + 22, p.y), 0x808080u);
  EXPECT_EQ(v.ventana.pixel(p.x + 36, p.y), 0x808080u);
  // Highlighted: a red dot of radius 5 under everything.
  b.Pinta_Baliza(&v, p, 0, 0, 0, MARCA_RESALTADA, 1);
  EXPECT_EQ(v.ventana.pixel(p.x + 3, p.y), 0x0000F8u);
}

TEST_F(PintaBalizaTest, LabelPlacements) {
  config.Balizas_TextPos.Asigna(2);
  const TPuntoIG p(100, 50);
  const TTamanyoIG t(30, 11);
  struct Caso {
    int codigo, d;
    TRectIG esperado;
  } casos[] = {
      {1, 1, TRectIG(85, 30, 115, 41)},   {2, 1, TRectIG(85, 59, 115, 70)}, {3, 1, TRectIG(61, 45, 91, 56)},
      {5, 1, TRectIG(85, 45, 115, 56)},   {4, 1, TRectIG(109, 45, 139, 56)}, {9, 1, TRectIG(109, 45, 139, 56)},
      {0, 1, TRectIG(85, 59, 115, 70)},   {4, 2, TRectIG(118, 45, 148, 56)}, {1, 2, TRectIG(85, 21, 115, 32)},
  };
  for (const Caso& c : casos) {
    TRectIG r;
    TBaliza::Rect_Etiqueta(c.codigo, p, t, 9 * c.d, r);
    EXPECT_EQ(r, c.esperado) << c.codigo << " d=" << c.d;
  }
}

// A labelled waypoint with its symbol and radius circle, against the image
// in tests/data/elements/baliza_etiquetada.txt ('.' background, 'R' red,
// 'B' blue, 'x' any other colour). LURMA_ESCRIBE_IMAGENES=1 rewrites it.
TEST_F(PintaBalizaTest, GoldenImage) {
  Centra(0.25);
  b.Presentacion = PRESENTA_SIMBOLO | PRESENTA_NOMBRE | PRESENTA_RADIO;
  b.Nombre_Baliza = "Cima";
  b.Radio = 160;
  b.Color_Texto = TColorIG(0, 0, 255);
  b.Pinta(&v, 1, 1, 0, 1);
  std::ostringstream arte;
  for (int y = 0; y < kAlto; ++y) {
    for (int x = 0; x < kAncho; ++x) {
      const plat::ColorRef c = v.ventana.pixel(x, y);
      arte << (c == kFondo ? '.' : c == 0x0000F8 ? 'R' : c == 0xF80000 ? 'B' : 'x');
    }
    arte << '\n';
  }
  const std::string ruta = std::string(LURMA_TEST_DATA) + "/elements/baliza_etiquetada.txt";
  if (const char* e = std::getenv("LURMA_ESCRIBE_IMAGENES"); e && std::string(e) == "1")
    std::ofstream(ruta) << arte.str();
  std::ifstream f(ruta);
  ASSERT_TRUE(f) << ruta;
  const std::string esperado((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(arte.str(), esperado) << arte.str();
  if (arte.str() != esperado) {
    std::vector<uint16_t> pixeles;
    for (int y = 0; y < kAlto; ++y)
      for (int x = 0; x < kAncho; ++x) pixeles.push_back(v.ventana.bruto(x, y));
    fs::create_directories("fallos_graficos");
    Escribe_PNG("fallos_graficos/baliza_etiquetada.png", kAncho, kAlto, pixeles);
  }
}

// Through the rasteriser the symbol keeps its transparent pixel (the
// top-right one of the picture) and the radius circle is drawn the same.
TEST_F(PintaBalizaTest, ThroughTheRasteriser) {
  Lienzo lienzo(kAncho, kAlto, kBlanco);
  Centra(0.25);
  v.Asocia_Rasterizador(&lienzo.r);
  b.Presentacion = PRESENTA_SIMBOLO | PRESENTA_RADIO;
  b.Radio = 160;
  TPuntoIG p;
  ASSERT_TRUE(v.Coord_a_Pixel(centro, p));
  b.Pinta(&v, 1, 1, 0, 1);
  v.Asocia_Rasterizador(nullptr);
  const uint16_t pin = Rgb565(200, 0, 0);
  EXPECT_EQ(lienzo.En(p.x - 4, p.y - 4), pin);
  EXPECT_EQ(lienzo.En(p.x + 3, p.y - 4), kBlanco);  // transparent
  EXPECT_EQ(lienzo.En(p.x + 3, p.y + 3), pin);
  // 160 m at 0.25 pixel per metre: a row halfway up crosses the circle twice.
  EXPECT_EQ(lienzo.Pintados_Fila(p.y - 20, kBlanco), 2);
  EXPECT_EQ(lienzo.Pintados_Fila(p.y - 45, kBlanco), 0);
}

}  // namespace
