// Route drawing in a map view over a memory window (one pixel a metre):
// what is drawn at all, arrows or lines, widths of the pass, leg paths
// outside the view, the FAI mode, the edit-mode marker and a golden image.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../graphics/imagen_dorada.h"
#include "../graphics/vista_memoria.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TProyeccion.h"
#include "tracks/rutas_prueba.h"

namespace {

constexpr int kAncho = 120, kAlto = 80;
constexpr plat::ColorRef kFondo = 0xF8FCF8;  // white through 565
constexpr plat::ColorRef kAzul = 0xF80000;   // the route's default colour 0xFF0000
constexpr plat::ColorRef kRojo = 0x0000F8;

class PintaRutaTest : public EntornoRutas {
 protected:
  void SetUp() override {
    EntornoRutas::SetUp();
    v = std::make_unique<VistaMemoria>(kAncho, kAlto, kZonaRutas);
    v->Centra(Punto_Ruta(0, 0), 1.0);
    ASSERT_TRUE(v->Coord_a_Pixel(Punto_Ruta(0, 0), centro));
  }
  template <class F>
  std::vector<plat::ColorRef> Dibuja(F pinta) {
    v->Empieza_Pintado(v->ventana.dc());
    v->Borra(TColorIG::Blanco());
    pinta();
    v->Termina_Buffer_Propio();
    std::vector<plat::ColorRef> r;
    for (int y = 0; y < kAlto; ++y)
      for (int x = 0; x < kAncho; ++x) r.push_back(v->ventana.pixel(x, y));
    return r;
  }
  std::vector<plat::ColorRef> Dibuja(TRuta& r, int pasada = 0) {
    return Dibuja([&] { r.Pinta(v.get(), pasada); });
  }
  static int Cuenta(const std::vector<plat::ColorRef>& px, plat::ColorRef c) {
    return static_cast<int>(std::count(px.begin(), px.end(), c));
  }
  static int Pintados(const std::vector<plat::ColorRef>& px) { return kAncho * kAlto - Cuenta(px, kFondo); }
  static plat::ColorRef En(const std::vector<plat::ColorRef>& px, int x, int y) {
    return px[static_cast<size_t>(y) * kAncho + x];
  }
  // Pixels of colour c in column x.
  static int Columna(const std::vector<plat::ColorRef>& px, int x, plat::ColorRef c) {
    int n = 0;
    for (int y = 0; y < kAlto; ++y) n += En(px, x, y) == c;
    return n;
  }
  // The largest distance from row y0 of a pixel of colour c in columns [x0, x1).
  static int Alcance(const std::vector<plat::ColorRef>& px, int x0, int x1, int y0, plat::ColorRef c) {
    int m = -1;
    for (int y = 0; y < kAlto; ++y)
      for (int x = x0; x < x1; ++x)
        if (En(px, x, y) == c) m = std::max(m, std::abs(y - y0));
    return m;
  }
  // A route whose first leg is on screen (from `desde` to `hasta` metres
  // east on the centre row) and whose other points go far north, off the
  // screen, in a column of their own.
  static void Ruta_Un_Tramo(TRuta& r, int puntos, double desde, double hasta) {
    Llena_Ruta(r, {{desde, 0}, {hasta, 0}});
    for (int i = 2; i < puntos; ++i) Llena_Ruta(r, {{hasta, 5000.0 + i * 100}});
  }

  // Four labelled points A to D around the centre.
  static void Cuatro_Puntos(TRuta& r) {
    r.Anyade_Punto(Punto_Ruta(-50, -30), "A");
    r.Anyade_Punto(Punto_Ruta(-10, 25), "B");
    r.Anyade_Punto(Punto_Ruta(30, 20), "C");
    r.Anyade_Punto(Punto_Ruta(45, -30), "D");
  }

  std::unique_ptr<VistaMemoria> v;
  TPuntoIG centro;
};

TEST_F(PintaRutaTest, NothingToDraw) {
  TRuta vacia;
  EXPECT_EQ(Pintados(Dibuja(vacia)), 0);
  TRuta oculta;
  Llena_Ruta(oculta, {{-40, 0}, {40, 10}});
  EXPECT_GT(Pintados(Dibuja(oculta)), 40);
  oculta.Flags &= ~FLAG_ELEM_VISIBLE;
  EXPECT_EQ(Pintados(Dibuja(oculta)), 0);
  oculta.Pinta(nullptr, 0);  // no view: nothing happens
}

TEST_F(PintaRutaTest, ArrowsUpToTwentyPoints) {
  // Rows reached beside the leg over the arrow head's length: the head's
  // half-angle is 0.25 rad, its length 20 or 10 pixels times the factor.
  const struct {
    int puntos, factor;
    double desde, hasta;
    int minimo, maximo;
  } casos[] = {
      {20, 1, -40, 30, 5, 6},    // 70 pixels: head 20
      {20, 1, -5, 10, 3, 4},     // under 20 pixels: head 10
      {21, 1, -40, 30, 0, 1},    // 21 points: a plain line
      {20, 2, -40, 30, 11, 12},  // factor 2, 70 pixels: head 40
      {20, 2, -5, 30, 6, 7},     // factor 2, under 40 pixels: head 20
  };
  for (const auto& c : casos) {
    v->Multiplicador = c.factor;
    TRuta r;
    Ruta_Un_Tramo(r, c.puntos, c.desde, c.hasta);
    const auto px = Dibuja(r);
    const int punta = centro.x + static_cast<int>(c.hasta);
    const int a = Alcance(px, punta - 45, punta - 2, centro.y, kAzul);
    EXPECT_GE(a, c.minimo) << c.puntos << " " << c.factor << " " << c.desde;
    EXPECT_LE(a, c.maximo) << c.puntos << " " << c.factor << " " << c.desde;
  }
}

TEST_F(PintaRutaTest, PassWidensLegsAndPaths) {
  // Leg 0 along the centre row; point 2 owns a path along the row 20 m
  // north; the other points far off the screen (22 points: no arrows).
  auto filas = [&](const std::vector<plat::ColorRef>& px, int x, int y0, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) n += En(px, x, y) == kAzul;
    return n;
  };
  for (int factor : {1, 2}) {
    v->Multiplicador = factor;
    TRuta r;
    Llena_Ruta(r, {{-50, 0}, {0, 0}, {-50, 20}});
    for (int i = 3; i < 22; ++i) Llena_Ruta(r, {{0, 5000.0 + i * 100}});
    r.Pon_Tramo(Camino_Ruta({{-50, 20}, {50, 20}, {50, 5000}}), 2);
    const int x = centro.x - 25;
    const auto normal = Dibuja(r, 0);
    const auto pasada = Dibuja(r, 1);
    ASSERT_TRUE(r.Tramo(2)->Estilo);
    EXPECT_EQ(r.Tramo(2)->Estilo->Ancho, 3 * factor) << "the path keeps the pen width";
    const int tramo = filas(normal, x, centro.y - 5, centro.y + 5);
    const int camino = filas(normal, x, centro.y - 26, centro.y - 15);
    if (factor == 1) {
      EXPECT_EQ(tramo, 1);
      EXPECT_EQ(camino, 1);
    }
    // The leg 2 pixels (times the factor) wider, the path 2 more.
    EXPECT_EQ(filas(pasada, x, centro.y - 5, centro.y + 5) - tramo, 2 * factor) << factor;
    EXPECT_EQ(filas(pasada, x, centro.y - 26, centro.y - 15) - camino, 2 * factor + 2) << factor;
  }
}

TEST_F(PintaRutaTest, PathOutsideTheViewIsNotDrawn) {
  for (double norte : {200.0, 20.0}) {
    TRuta r;
    Llena_Ruta(r, {{-500, 0}, {500, 0}});
    r.Baliza(0)->Tramo.reset(Camino_Ruta({{-500, norte}, {500, norte}}));
    const auto px = Dibuja(r);
    if (norte > 100)
      EXPECT_EQ(Pintados(px), 0) << "the straight line crosses the view, the path does not";
    else
      EXPECT_GT(Cuenta(px, 0), 100) << "a path inside the view draws (black: no style of its own)";
  }
}

TEST_F(PintaRutaTest, FaiDistanceHidesStraightLegs) {
  TRuta r;
  Llena_Ruta(r, {{-40, -20}, {40, -20}, {0, 30}, {-40, -20}});
  const int todos = Pintados(Dibuja(r));
  ASSERT_GT(todos, 150);
  r.Modo_FAI = 1;  // radii 0: the FAI distance is the whole length
  EXPECT_EQ(Pintados(Dibuja(r)), 0);
  const double cuarto = r.Distancia_Total() / 4;
  for (int i = 1; i < 3; ++i) r.Baliza(i)->Radio = static_cast<float>(cuarto);
  EXPECT_LT(r.Distancia_Sin_Radios(), 2.0);
  EXPECT_EQ(Pintados(Dibuja(r)), todos);
  // Over 2 m again: legs with paths and labelled points still draw.
  r.Baliza(1)->Radio = 0;
  r.Pon_Tramo(Camino_Ruta({{40, -20}, {20, 10}, {0, 30}}), 1);
  r.Baliza(2)->Nombre_Baliza = "T2";
  const auto px = Dibuja(r);
  EXPECT_GT(Cuenta(px, kAzul), 40) << "the path";
  EXPECT_GT(Pintados(px), Cuenta(px, kAzul) + 10) << "the label";
  EXPECT_EQ(En(px, centro.x, centro.y + 20), kFondo) << "the straight first leg is hidden";
}

TEST_F(PintaRutaTest, EditMarker) {
  TRuta r;
  Llena_Ruta(r, {{-40, 0}, {0, 0}, {0, 35}, {30, 35}});
  auto marca = [&](int i) { return Dibuja([&] { r.Pinta_Seleccion(v.get(), i); }); };
  const auto px = marca(1);
  for (int radio : {3, 6, 9}) {
    EXPECT_EQ(En(px, centro.x + radio, centro.y), kRojo) << radio;
    EXPECT_EQ(En(px, centro.x - radio, centro.y), kRojo) << radio;
  }
  EXPECT_EQ(En(px, centro.x + 4, centro.y), kFondo);
  EXPECT_EQ(En(px, centro.x + 12, centro.y), kFondo);
  // The leg to the next point in the route's colour, 3 pixels wide.
  int ancho = 0;
  for (int x = centro.x - 5; x <= centro.x + 5; ++x) ancho += En(px, x, centro.y - 20) == kAzul;
  EXPECT_EQ(ancho, 3);
  // The first and the last point and a point with a path: rings only.
  for (int i : {0, 3}) EXPECT_EQ(Cuenta(marca(i), kAzul), 0) << i;
  r.Pon_Tramo(Camino_Ruta({{0, 0}, {10, 20}, {0, 35}}), 1);
  EXPECT_EQ(Cuenta(marca(1), kAzul), 0);
  EXPECT_GE(Cuenta(marca(1), kRojo), Cuenta(px, kRojo));
  EXPECT_EQ(Pintados(marca(9)), 0) << "no such point";
}

// A route keeps its points in the view's plane between frames: after a
// point moves, the view's projection changes or the configured datum
// changes, it draws what a route drawn for the first time draws (and each
// change does change the picture).
TEST_F(PintaRutaTest, KeptPointsFollowWhatChanges) {
  TRuta kept;
  Cuatro_Puntos(kept);
  auto antes = Dibuja(kept);
  auto compara = [&](const char* cambio) {
    TRuta fresca;
    for (int i = 0; i < kept.Numero(); ++i)
      fresca.Anyade_Punto(kept.Baliza(i)->Posicion_Baliza, kept.Baliza(i)->Nombre_Baliza.Cadena());
    const auto esperado = Dibuja(fresca);
    EXPECT_NE(esperado, antes) << cambio << " changes nothing";
    EXPECT_EQ(Dibuja(kept), esperado) << cambio;
    antes = esperado;
  };
  kept.Baliza(1)->Posicion_Baliza = Punto_Ruta(-20, 5);
  compara("a moved point");

  TProyeccion otra;
  otra.Crea_Proyeccion(0);
  otra.Asigna_Zona(TZonaUTM(33, 'T'));
  v->Asigna_Proyeccion(otra);
  v->Centra(Punto_Ruta(0, 0), 1.0);
  compara("another projection");

  const int32_t configurado = Indice_Datum_Configurado();
  Pon_Indice_Datum_Configurado(configurado == 1 ? 2 : 1);
  compara("another configured datum");
  Pon_Indice_Datum_Configurado(configurado);
}

// A 4-point route with one leg path and labelled points against the image
// in tests/data/tracks/ruta.txt ('.' white, 'B' the route's blue, 'k'
// black, 'x' any other colour). LURMA_ESCRIBE_IMAGENES=1 rewrites it.
TEST_F(PintaRutaTest, GoldenImage) {
  TRuta r;
  Cuatro_Puntos(r);
  r.Pon_Tramo(Camino_Ruta({{-10, 25}, {5, 35}, {20, 10}, {30, 20}}), 1);
  const auto px = Dibuja(r);
  std::ostringstream arte;
  for (int y = 0; y < kAlto; ++y) {
    for (int x = 0; x < kAncho; ++x) {
      const plat::ColorRef c = En(px, x, y);
      arte << (c == kFondo ? '.' : c == kAzul ? 'B' : c == 0 ? 'k' : 'x');
    }
    arte << '\n';
  }
  EXPECT_TRUE(Coincide_Imagen_Dorada(arte.str(), std::string(LURMA_TEST_DATA "/tracks/ruta.txt"), v->ventana, "ruta"));
}

}  // namespace
