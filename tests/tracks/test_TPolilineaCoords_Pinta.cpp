// Polyline drawing in a map view over a memory window: visibility by scale
// and mode, style fallbacks, one-point marks and a golden image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../graphics/idc_memoria.h"
#include "../graphics/lienzo.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TPuntoUTM.h"
#include "graphics/IDC_LurmaGPS.h"
#include "tracks/TPolilineaCoords.h"
#include "tracks/entorno_tracks.h"

namespace {

namespace fs = std::filesystem;

const TZonaUTM kZona(31, 'T');
constexpr int kAncho = 120, kAlto = 80;
constexpr plat::ColorRef kFondo = 0xF8FCF8;  // white through 565

class VistaPrueba : public IDC_LurmaGPS {
 public:
  VistaPrueba() : ventana(kAncho, kAlto) {
    Asigna_DC(ventana.dc());
    rect_fijo = TRectIG(0, 0, kAncho, kAlto);
    matriz_base[1][1] = -1;
    TProyeccion utm;
    utm.Crea_Proyeccion(0);
    utm.Asigna_Zona(kZona);
    Asigna_Proyeccion(utm);
  }
  ~VistaPrueba() override { Libera(); }
  VentanaMemoria ventana;
};

// A position `este` and `norte` metres from the view's centre.
TPuntoCoord Punto(double este, double norte) {
  TPuntoCoord c;
  c.Asigna_UTM(TPuntoUTM(500000 + este, 4500000 + norte, kZona, 0));
  return c;
}

class PintaPolilineaTest : public EntornoTracks {
 protected:
  void SetUp() override {
    EntornoTracks::SetUp();
    v.Calcula_Transformacion();
    Centra(1.0);
  }
  // Centres on (0, 0) at `escala` pixels per metre over a white window.
  void Centra(double escala) {
    v.Centra_En_Coord(Punto(0, 0), escala);
    v.Centra_En_Coord(Punto(0, 0), escala);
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

  VistaPrueba v;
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

// Red at about half opacity over white: full red, green and blue near half.
bool Medio_Rojo(plat::ColorRef c) {
  const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return r >= 0xE8 && g > 0x70 && g < 0x90 && b > 0x70 && b < 0x90;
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
