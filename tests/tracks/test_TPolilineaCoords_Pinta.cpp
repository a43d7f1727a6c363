// Polyline drawing in a map view over a memory window: visibility by scale
// and mode, style fallbacks, one-point marks and a golden image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../graphics/lienzo.h"
#include "../graphics/vista_memoria.h"
#include "tracks/TPolilineaCoords.h"
#include "tracks/entorno_tracks.h"

namespace {

namespace fs = std::filesystem;

const TZonaUTM kZona(31, 'T');
constexpr int kAncho = 120, kAlto = 80;
constexpr plat::ColorRef kFondo = 0xF8FCF8;  // white through 565

// A position `este` and `norte` metres from the view's centre.
TPuntoCoord Punto(double este, double norte) {
  TPuntoCoord c;
  c.Asigna_UTM(TPuntoUTM(500000 + este, 4500000 + norte, kZona, 0));
  return c;
}

// Red at about half opacity over white: full red, green and blue near half.
bool Medio_Rojo(plat::ColorRef c) {
  const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return r >= 0xE8 && g > 0x70 && g < 0x90 && b > 0x70 && b < 0x90;
}

class PintaPolilineaTest : public EntornoTracks {
 protected:
  void SetUp() override {
    EntornoTracks::SetUp();
    Centra(1.0);
  }
  // Centres on (0, 0) at `escala` pixels per metre over a white window.
  void Centra(double escala) {
    v.Centra(Punto(0, 0), escala);
    v.Borra(TColorIG::Blanco());
  }
  // The window's pixels after drawing through a buffer with a rasteriser,
  // as the map view paints.
  std::vector<plat::ColorRef> Dibuja(const std::vector<TPolilineaCoords*>& lista, int modo) {
    v.Empieza_Pintado(v.ventana.dc());
    v.Borra(TColorIG::Blanco());
    for (TPolilineaCoords* p : lista) p->Pinta_Modo(&v, modo, nullptr, true);
    v.Termina_Buffer_Propio();
    std::vector<plat::ColorRef> r;
    for (int y = 0; y < kAlto; ++y)
      for (int x = 0; x < kAncho; ++x) r.push_back(v.ventana.pixel(x, y));
    return r;
  }
  static int Cuenta(const std::vector<plat::ColorRef>& px, plat::ColorRef c) {
    int n = 0;
    for (plat::ColorRef p : px) n += p == c;
    return n;
  }
  static int Pintados(const std::vector<plat::ColorRef>& px) { return kAncho * kAlto - Cuenta(px, kFondo); }

  VistaMemoria v{kAncho, kAlto, kZona};
};

TPolilineaCoords* Linea(std::vector<std::pair<double, double>> puntos, uint32_t color, int ancho, int estilo = -1) {
  auto* p = new TPolilineaCoords();
  for (auto [e, n] : puntos) p->Anyade_Punto(Punto(e, n));
  p->Calcula_Rectangulo();
  p->Calcula_Longitud();
  TEstiloPolilinea& s = p->Crea_Estilo();
  s.Color = color;
  s.Ancho = ancho;
  s.Estilo = static_cast<int16_t>(estilo);
  return p;
}

TEST_F(PintaPolilineaTest, ScaleModeAndStyles) {
  // A visibility limit of 50 m per pixel at 100 m per pixel: left out in
  // mode 0 only.
  Centra(0.01);
  std::unique_ptr<TPolilineaCoords> lejos(Linea({{-3000, 0}, {3000, 0}}, 0xFF0000, 2));
  lejos->Estilo->Limite_Visible = 50;
  EXPECT_EQ(Pintados(Dibuja({lejos.get()}, PINTA_POLILINEA_NORMAL)), 0);
  EXPECT_GT(Pintados(Dibuja({lejos.get()}, PINTA_POLILINEA_SELECCIONADA)), 0);
  lejos->Estilo->Limite_Visible = 200;
  EXPECT_GT(Pintados(Dibuja({lejos.get()}, PINTA_POLILINEA_NORMAL)), 0);
  // Hidden elements and polylines without points draw nothing.
  lejos->Flags &= ~FLAG_ELEM_VISIBLE;
  EXPECT_EQ(Pintados(Dibuja({lejos.get()}, PINTA_POLILINEA_SELECCIONADA)), 0);

  // Width 2 with a patterned style (8) is a plain line; a double line (6)
  // takes its fill colour when that is not white.
  Centra(1.0);
  std::unique_ptr<TPolilineaCoords> simple(Linea({{-40, -20}, {40, 20}}, 0xFF0000, 2, 0));
  std::unique_ptr<TPolilineaCoords> rayas(Linea({{-40, -20}, {40, 20}}, 0xFF0000, 2, 8));
  const auto plano = Dibuja({simple.get()}, 0);
  EXPECT_GT(Cuenta(plano, 0xF80000), 80);
  EXPECT_EQ(Dibuja({rayas.get()}, 0), plano);
  std::unique_ptr<TPolilineaCoords> doble(Linea({{-40, -20}, {40, 20}}, 0xFF0000, 2, 6));
  doble->Estilo->Color_Relleno = 0x0000FF;
  const auto rojo = Dibuja({doble.get()}, 0);
  EXPECT_EQ(Cuenta(rojo, 0x0000F8), Cuenta(plano, 0xF80000));
  // Selected: two pixels wider.
  EXPECT_GT(Cuenta(Dibuja({simple.get()}, PINTA_POLILINEA_SELECCIONADA), 0xF80000), Cuenta(plano, 0xF80000));
  // Without a style: a black line one pixel wide.
  std::unique_ptr<TPolilineaCoords> sin(Linea({{-40, 0}, {40, 0}}, 0, 0));
  delete sin->Estilo;
  sin->Estilo = nullptr;
  const auto negro = Dibuja({sin.get()}, 0);
  EXPECT_GE(Cuenta(negro, 0), 80);
  EXPECT_EQ(Pintados(negro), Cuenta(negro, 0));
}

TEST_F(PintaPolilineaTest, ViewContents) {
  std::unique_ptr<TPolilineaCoords> p(Linea({{-10, 5}, {30, -20}}, 0, 1));
  v.extension_mapa.Vacia();
  v.rect_contenido = TRectIG(60, 45, 61, 46);  // inside the points
  EXPECT_EQ(p->Anyade_a_Rectangulo_Vista(&v, 0), 1);
  EXPECT_TRUE(v.extension_mapa.valido);
  TPuntoIG a, b;
  ASSERT_TRUE(v.Coord_a_Pixel(Punto(-10, 5), a));
  ASSERT_TRUE(v.Coord_a_Pixel(Punto(30, -20), b));
  EXPECT_EQ(v.rect_contenido.left, a.x);
  EXPECT_EQ(v.rect_contenido.right, b.x);
  EXPECT_EQ(v.rect_contenido.top, a.y);
  EXPECT_EQ(v.rect_contenido.bottom, b.y);
}

TEST_F(PintaPolilineaTest, OnePoint) {
  Pon_Estilo_De_Capa([](TElementoGPS*, TEstiloCapaPolilinea& e) {
    e.Etiquetas = false;
    return true;
  });
  TPolilineaCoords capa;  // any element stands for the layer
  TPolilineaCoords p;
  p.Ruta = "Peak";
  p.Anyade_Punto(Punto(0, 0));
  TPuntoIG centro;
  ASSERT_TRUE(v.Coord_a_Pixel(Punto(0, 0), centro));
  // In a layer whose labels are off: a cross with a small black square.
  p.Capa = &capa;
  const auto cruz = Dibuja({&p}, 0);
  EXPECT_EQ(v.ventana.pixel(centro.x + 1, centro.y + 1), 0u);
  EXPECT_EQ(v.ventana.pixel(centro.x + 8, centro.y), 0u);
  EXPECT_EQ(v.ventana.pixel(centro.x + 14, centro.y), kFondo);
  EXPECT_EQ(v.ventana.pixel(centro.x + 4, centro.y + 4), kFondo);
  // Selected, the layer's switch does not count: the label and a red circle.
  const auto seleccion = Dibuja({&p}, PINTA_POLILINEA_SELECCIONADA);
  EXPECT_GT(Cuenta(seleccion, 0x0000F8), 10);
  EXPECT_GT(Cuenta(seleccion, 0x00FCF8), 10);  // the yellow background of the label
  EXPECT_NE(seleccion, cruz);
  // Labels on: the name, no cross.
  Pon_Estilo_De_Capa(nullptr);
  const auto nombre = Dibuja({&p}, 0);
  EXPECT_EQ(v.ventana.pixel(centro.x, centro.y + 5), kFondo);
  EXPECT_GT(Pintados(nombre), 10);
  EXPECT_NE(nombre, cruz);
  // A font below 8 pixels at the view's scale: no label, so the cross.
  p.Fuente = new TFuentePolilinea();
  p.Fuente->Nombre = "Arial";
  p.Fuente->Tamanyo = 4;
  EXPECT_EQ(Dibuja({&p}, 0), cruz);
}

// Under perspective a width in metres is drawn per vertex, never narrower
// than the width at the view's scale (8 pixels here), also far away.
TEST_F(PintaPolilineaTest, WidthInMetresUnderPerspective) {
  std::unique_ptr<TPolilineaCoords> p(Linea({{0, -150}, {0, 38}}, 0xFF0000, 1));
  p->Estilo->Ancho_Metros = 8;
  auto ancho_fila = [&](const std::vector<plat::ColorRef>& px, int y) {
    int n = 0;
    for (int x = 0; x < kAncho; ++x) n += px[static_cast<size_t>(y) * kAncho + x] == 0xF80000;
    return n;
  };
  const auto plano = Dibuja({p.get()}, 0);
  EXPECT_EQ(ancho_fila(plano, 20), 8);
  EXPECT_EQ(ancho_fila(plano, 70), 8);
  v.perspectiva = 1;
  Centra(1.0);
  const auto inclinada = Dibuja({p.get()}, 0);
  v.perspectiva = 0;
  int arriba = -1, abajo = -1;
  for (int y = 0; y < kAlto; ++y)
    if (ancho_fila(inclinada, y) > 0) {
      if (arriba < 0) arriba = y;
      abajo = y;
    }
  ASSERT_GE(arriba, 0);
  EXPECT_NE(inclinada, plano);
  EXPECT_EQ(abajo, kAlto - 1);  // the near end runs off the bottom
  for (int y = arriba + 2; y <= abajo; ++y) EXPECT_GE(ancho_fila(inclinada, y), 8) << y;
}

// Kilometre marks below 10 m per pixel: a red dot at each marked point.
TEST_F(PintaPolilineaTest, KilometreMarks) {
  std::unique_ptr<TPolilineaCoords> p(Linea({{-40, 0}, {0, 0}, {40, 0}}, 0xFF0000, 1));
  p->Tipo_Coordenadas = 2;
  p->Puntos[0].reserva = 0;
  p->Puntos[1].reserva = -1;  // no mark
  p->Puntos[2].reserva = 1.95f;
  TPuntoIG a, b, c;
  ASSERT_TRUE(v.Coord_a_Pixel(Punto(-40, 0), a));
  ASSERT_TRUE(v.Coord_a_Pixel(Punto(0, 0), b));
  ASSERT_TRUE(v.Coord_a_Pixel(Punto(40, 0), c));
  Dibuja({p.get()}, 0);
  EXPECT_EQ(v.ventana.pixel(a.x, a.y - 2), 0x0000F8u);
  EXPECT_EQ(v.ventana.pixel(b.x, b.y - 2), kFondo);
  EXPECT_EQ(v.ventana.pixel(c.x, c.y - 2), 0x0000F8u);
  Centra(0.05);  // 20 m per pixel: none
  const auto lejos = Dibuja({p.get()}, 0);
  EXPECT_EQ(Cuenta(lejos, 0x0000F8), 0);
  EXPECT_GT(Cuenta(lejos, 0xF80000), 0);
}

// An area of two parts: the hole stays open when the fill is translucent
// and is painted white over an opaque fill.
TEST_F(PintaPolilineaTest, AreaWithAHole) {
  std::unique_ptr<TPolilineaCoords> a(Linea({{-30, -30}, {30, -30}, {30, 30}, {-30, 30}, {-30, -30},
                                             {-10, -10}, {10, -10}, {10, 10}, {-10, 10}},
                                            0x000000, 1));
  a->Tipo_Polilinea = 3;
  a->Partes = new TPartesPolilinea();
  a->Marca_Modificado();
  ASSERT_EQ(a->Partes->Cuentas.Numero(), 2);
  a->Estilo->Color_Relleno = 0x0000FF;
  TPuntoIG centro, relleno;
  ASSERT_TRUE(v.Coord_a_Pixel(Punto(0, 0), centro));
  ASSERT_TRUE(v.Coord_a_Pixel(Punto(20, 0), relleno));
  Dibuja({a.get()}, 0);
  EXPECT_EQ(v.ventana.pixel(relleno.x, relleno.y), 0x0000F8u);
  EXPECT_EQ(v.ventana.pixel(centro.x, centro.y), kFondo);
  a->Estilo->Opacidad = 0.5f;
  Dibuja({a.get()}, 0);
  EXPECT_TRUE(Medio_Rojo(v.ventana.pixel(relleno.x, relleno.y)));
  EXPECT_EQ(v.ventana.pixel(centro.x, centro.y), kFondo);
  // Outline only: no fill, the rings drawn in mode 0 as lines.
  a->Estilo->Modo_Relleno = 1;
  const auto contorno = Dibuja({a.get()}, 0);
  EXPECT_EQ(Cuenta(contorno, 0x0000F8), 0);
  EXPECT_GT(Cuenta(contorno, 0), 100);
}

// A line, a translucent area and a labelled one-point polyline, against the
// image in tests/data/tracks/polilineas.txt ('.' white, 'B' blue, 'r' the
// area's red over white, 'R' red, 'k' black, 'x' any other colour).
// LURMA_ESCRIBE_IMAGENES=1 rewrites it.
TEST_F(PintaPolilineaTest, GoldenImage) {
  std::unique_ptr<TPolilineaCoords> linea(Linea({{-55, 30}, {-20, 10}, {10, 32}, {55, 25}}, 0xFF0000, 2));
  std::unique_ptr<TPolilineaCoords> area(Linea({{-45, -5}, {5, -5}, {5, -35}, {-45, -35}}, 0x000000, 1));
  area->Tipo_Polilinea = 5;
  area->Estilo->Color_Relleno = 0x0000FF;
  area->Estilo->Opacidad = 0.5f;
  std::unique_ptr<TPolilineaCoords> cima(Linea({{25, -20}}, 0x0000FF, 1));
  cima->Ruta = "P1";
  const auto px = Dibuja({linea.get(), area.get(), cima.get()}, 0);
  std::ostringstream arte;
  for (int y = 0; y < kAlto; ++y) {
    for (int x = 0; x < kAncho; ++x) {
      const plat::ColorRef c = px[static_cast<size_t>(y) * kAncho + x];
      arte << (c == kFondo       ? '.'
               : c == 0xF80000   ? 'B'
               : c == 0x0000F8   ? 'R'
               : c == 0          ? 'k'
               : Medio_Rojo(c) ? 'r'
                                 : 'x');
    }
    arte << '\n';
  }
  const std::string ruta = std::string(LURMA_TEST_DATA) + "/tracks/polilineas.txt";
  if (const char* e = std::getenv("LURMA_ESCRIBE_IMAGENES"); e && std::string(e) == "1") {
    fs::create_directories(fs::path(ruta).parent_path());
    std::ofstream(ruta) << arte.str();
  }
  std::ifstream f(ruta);
  ASSERT_TRUE(f) << ruta;
  const std::string esperado((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(arte.str(), esperado) << arte.str();
  if (arte.str() != esperado || std::getenv("LURMA_ESCRIBE_IMAGENES")) {
    std::vector<uint16_t> pixeles;
    for (int y = 0; y < kAlto; ++y)
      for (int x = 0; x < kAncho; ++x) pixeles.push_back(v.ventana.bruto(x, y));
    fs::create_directories("fallos_graficos");
    Escribe_PNG("fallos_graficos/polilineas.png", kAncho, kAlto, pixeles);
  }
  // The area is blended, not opaque: no pure red inside it.
  EXPECT_EQ(Cuenta(px, 0x0000F8), Cuenta(Dibuja({cima.get()}, 0), 0x0000F8));
}

}  // namespace
