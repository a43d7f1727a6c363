// Painting the map view, probed pixel by pixel on the headless screen.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/movil/TControlFlota.h"
#include "app/movil/TDatosMovilMovingMap.h"
#include "entorno_pocket.h"
#include "maps/raster/catalogo/mapas_prueba.h"

namespace {

constexpr uint32_t kGrisMapa = 0x808080, kFondoNombre = 0x8CFFFF, kFondoZoom = 0x555500, kCabecera = 0xFFCC99;

// A track whose drawing takes time on the fake clock, or throws.
class TrackLento : public TVolGPS {
 public:
  TrackLento(TElementoGPS* padre, plat::FakeClock& reloj) : TVolGPS(padre), reloj_(reloj) {}
  void Pinta(IDC_LurmaGPS*, int, int64_t) override {
    ++pintados;
    if (lanza) throw std::runtime_error("drawing failed");
    reloj_.advance_ms(ms);
  }
  int ms = 0, pintados = 0;
  bool lanza = false;

 private:
  plat::FakeClock& reloj_;
};

class PintaVista : public EntornoPocket {
 protected:
  plat::ScreenSettings Pantalla() const override { return plat::ScreenSettings{480, 640, 96}; }

  // A grey map of the 20 km square around the view's centre.
  TMapa* Mapa(const char* ruta) {
    TMapa* m = Mapa_UTM(ruta, 490000, 4990000, 20000, 10, TColorIG(kGrisMapa));
    EXPECT_TRUE(doc.Cjto_Mapas.Anyade_Mapa(m));
    return m;
  }
  // The own moving object at the view's centre, so that the fleet is active.
  TDatosMovilMovingMap& Movil() {
    TDatosGPSActual f = Fix_En(0, 0, 1);
    f.Posicion = Punto_UTM(500000, 4980000);
    doc.Flota.Pon_Dato_Actual(f);
    doc.Flota.Nuevo_Punto_Canal(0, f);
    TDatosMovilMovingMap* m = doc.Flota.Movil_Propio();
    EXPECT_NE(m, nullptr);
    m->Activa_Posicion();
    return *m;
  }
  // Rows from the top that hold some of the zoom box's colour.
  int Filas_Caja_Zoom() {
    int n = 0;
    while (n < 40 && Cuenta(kFondoZoom, 480 - 65, n, 480 - 33, n + 1) > 0) ++n;
    return n;
  }
  bool Caja_Nombre() { return Cuenta(kFondoNombre, 150, 0, 480, 20) > 0; }
  bool Caja_Zoom() { return Cuenta(kFondoZoom, 480 - 65, 0, 480 - 33, 16) > 0; }
};

TEST_F(PintaVista, TheNameBoxNeedsANamedTopMapTheZoomBoxDoesNot) {
  struct Caso {
    const char* mapa;  // null: no map (the fleet makes the view non-empty)
    bool nombre;
  };
  for (const Caso& c : {Caso{nullptr, false}, Caso{"", false}, Caso{"Mapas:143", false}, Caso{"a.imp", true}}) {
    SCOPED_TRACE(c.mapa ? c.mapa : "no map");
    doc.Cjto_Mapas.Vacia();
    if (c.mapa)
      Mapa(c.mapa);
    else
      Movil();
    ASSERT_FALSE(visor->Vista_Vacia());
    Pinta();
    EXPECT_EQ(Caja_Nombre(), c.nombre);
    EXPECT_TRUE(Caja_Zoom());
  }
}

TEST_F(PintaVista, BothBoxesNeedRecentActivity) {
  Mapa("a.imp");
  visor->Actividad_Reciente = false;
  Pinta();
  EXPECT_FALSE(Caja_Nombre());
  EXPECT_FALSE(Caja_Zoom());
}

TEST_F(PintaVista, TheZoomBoxGrowsBoldOnlyOnTheFirstPaintAfterAChange) {
  Mapa("a.imp");
  Pinta();
  EXPECT_EQ(Filas_Caja_Zoom(), 11);  // nothing drawn before
  Pinta();
  EXPECT_EQ(Filas_Caja_Zoom(), 11);
  Centra(500000, 4980000, 0.05);  // 10 times farther out
  Pinta();
  EXPECT_EQ(Filas_Caja_Zoom(), 16);
  Pinta();
  EXPECT_EQ(Filas_Caja_Zoom(), 11);
}

// A value of five characters ("3013%") is read whole: in the box's rows the
// white text has the box's colour left and right of it, and the box keeps
// its right edge.
TEST_F(PintaVista, TheZoomBoxShowsLongValuesWhole) {
  Mapa("a.imp");
  for (double metros_pixel : {10.0, 301.3}) {  // 100% and 3013%
    SCOPED_TRACE(metros_pixel);
    Centra(500000, 4980000, 1.0 / metros_pixel);
    Pinta();
    Pinta();  // the plain box, as the value was drawn before
    const plat::ColorRef caja = En_Pantalla(kFondoZoom), blanco = En_Pantalla(0xFFFFFF);
    int caja_izq = 480, caja_der = -1, texto_izq = 480, texto_der = -1;
    for (int x = 300; x < 480; ++x)
      for (int y = 0; y < 11; ++y)
        if (Pixel(x, y) == caja) caja_izq = std::min(caja_izq, x), caja_der = std::max(caja_der, x);
    for (int x = caja_izq; x <= caja_der; ++x)
      for (int y = 0; y < 11; ++y)
        if (Pixel(x, y) == blanco) texto_izq = std::min(texto_izq, x), texto_der = std::max(texto_der, x);
    EXPECT_EQ(caja_der, 480 - 33 - 1);
    EXPECT_GT(texto_izq, caja_izq);  // the box's colour before the first letter
    EXPECT_LT(texto_der, caja_der);  // and after the last
  }
}

TEST_F(PintaVista, MarkModeHidesTheMovingObjects) {
  Mapa("a.imp");
  Movil();
  TPuntoIG centro;
  ASSERT_TRUE(visor->Vista.Coord_a_Pixel(Punto_UTM(500000, 4980000), centro));
  const plat::Rect r{centro.x - 20, centro.y - 20, centro.x + 20, centro.y + 20};
  auto dibujado = [&] { return 41 * 41 - Cuenta(kGrisMapa, r.left, r.top, r.right + 1, r.bottom + 1); };
  Pinta();
  EXPECT_GT(dibujado(), 20);
  visor->Modo_Lapiz = LAPIZ_MARCA;
  Pinta();
  EXPECT_EQ(dibujado(), 0);
}

TEST_F(PintaVista, ALongLabelWrapsInsideItsSquare) {
  Mapa("a.imp");
  std::string largo;
  for (int i = 0; i < 400; ++i) largo += "word ";  // more lines than 300 px hold
  visor->Texto_Etiqueta = largo.c_str();
  visor->Pos_Etiqueta = Punto_UTM(500000 - 400, 4980000 + 400);  // 200 px left and up of the centre
  TPuntoIG p;
  ASSERT_TRUE(visor->Vista.Coord_a_Pixel(visor->Pos_Etiqueta, p));
  Pinta();
  // The box is blended yellow over the grey map; it holds several lines,
  // and nothing of it passes the 300 x 300 square (plus its 2 px margin).
  const plat::ColorRef gris = En_Pantalla(kGrisMapa);
  int ancho = 0, alto = 0;
  for (int x = p.x; x < p.x + 320; ++x)
    if (Pixel(x, p.y + 2) != gris) ancho = x - p.x + 1;
  for (int y = p.y; y < p.y + 320; ++y)
    if (Pixel(p.x + 2, y) != gris) alto = y - p.y + 1;
  EXPECT_GT(ancho, 200);
  EXPECT_LE(ancho, 302);
  EXPECT_GT(alto, 250);  // wrapped into many lines, cut at the square
  EXPECT_LE(alto, 301);
}

TEST_F(PintaVista, TheHeaderBandAndItsFade) {
  Mapa("a.imp");
  struct Caso {
    int multiplicador, lineas;
  };
  for (const Caso& c : {Caso{1, 15}, Caso{2, 31}}) {
    SCOPED_TRACE(c.multiplicador);
    visor->Vista.Multiplicador = c.multiplicador;
    visor->Vista.perspectiva = 1;
    visor->Vista.alto_horizonte = 100;
    Pinta();
    const plat::ColorRef fondo = Pixel(20, 500);
    EXPECT_EQ(Pixel(20, 0), En_Pantalla(kCabecera));
    EXPECT_EQ(Pixel(20, 99), En_Pantalla(kCabecera));
    EXPECT_NE(Pixel(20, 100), En_Pantalla(kCabecera));  // the fade starts below
    EXPECT_NE(Pixel(20, 100 + 14), fondo);
    EXPECT_EQ(Pixel(20, 100 + 16) != fondo, c.lineas == 31);
    EXPECT_EQ(Pixel(20, 100 + c.lineas + 1), fondo);
  }
  // A flat view (or perspective mode 2) has no band.
  visor->Vista.perspectiva = 2;
  Pinta();
  EXPECT_NE(Pixel(20, 0), En_Pantalla(kCabecera));
}

TEST_F(PintaVista, ASlowPaintIsMarkedSlow) {
  Mapa("a.imp");
  auto* t = new TrackLento(&doc.Vuelos, reloj);
  doc.Vuelos.Anyade(t);
  struct Caso {
    int ms;
    bool rapido, lento, vista_lenta;
  };
  for (const Caso& c : {Caso{900, false, true, true}, Caso{600, false, false, true}, Caso{100, false, false, false},
                        Caso{900, true, false, false}}) {
    SCOPED_TRACE(c.ms);
    visor->Pintado_Lento = visor->Vista_Lenta = false;
    visor->Vista.dibujo_rapido = c.rapido;  // quick drawing leaves the flags alone
    t->ms = c.ms;
    Pinta();
    EXPECT_NEAR(visor->Tiempo_Pintado, c.ms / 1000.0, 1e-3);
    EXPECT_EQ(visor->Pintado_Lento, c.lento);
    EXPECT_EQ(visor->Vista_Lenta, c.vista_lenta);
  }
  visor->Vista.dibujo_rapido = false;
}

TEST_F(PintaVista, AnExceptionWhilePaintingEndsThePaintQuietly) {
  Mapa("a.imp");
  RegistroPrueba registro;
  auto* t = new TrackLento(&doc.Vuelos, reloj);
  t->lanza = true;
  doc.Vuelos.Anyade(t);
  visor->Vista.perspectiva = 1;
  visor->Vista.alto_horizonte = 10;
  Pinta();
  Pinta();
  EXPECT_EQ(t->pintados, 2);
  EXPECT_TRUE(visor->Vista_Pintada);
  EXPECT_EQ(Pixel(20, 5), En_Pantalla(kCabecera));  // the rest of the paint still ran
  EXPECT_EQ(registro.Con("Exception in TVisor_LurmaGPSPocket").size(), 1u);  // logged once
}

TEST_F(PintaVista, TheStylusModeText) {
  Mapa("a.imp");
  struct Caso {
    int modo;
    bool texto;
  };
  for (const Caso& c : {Caso{LAPIZ_NORMAL, false}, Caso{LAPIZ_CREA_BALIZAS, true}, Caso{LAPIZ_MUEVE, true},
                        Caso{LAPIZ_EDITA, true}, Caso{LAPIZ_COORDENADAS, false}}) {
    visor->Modo_Lapiz = c.modo;
    Pinta();
    EXPECT_EQ(Cuenta(TColorIG::Verde_Oscuro().Valor(), 0, 0, 150, 20) > 0, c.texto) << c.modo;
  }
}

TEST_F(PintaVista, TheOverviewPictureIsRenderedOnceAndPlaced) {
  Mapa("a.imp");
  config.Vistas_Ver_Mapa_Miniatura.Asigna(true);
  std::vector<TRectIG> movida;
  visor->Ganchos.Existe_Miniatura = [] { return true; };
  visor->Ganchos.Area_Miniatura = [](TRectIG& r) { r = TRectIG(0, 0, 120, 90); };
  visor->Ganchos.Mueve_Miniatura = [&](const TRectIG& r) { movida.push_back(r); };
  TVistaIDCgps antes, despues;
  visor->Vista.Guarda_Vista_En(antes);
  visor->Rehacer_Miniatura = true;
  Pinta();
  EXPECT_FALSE(visor->Rehacer_Miniatura);
  EXPECT_TRUE(visor->Buffer_Miniatura.Tiene_DC());
  EXPECT_GT(visor->Rect_Miniatura.Ancho(), 0);
  EXPECT_LE(visor->Rect_Miniatura.Ancho(), 120);
  EXPECT_LE(visor->Rect_Miniatura.Alto(), 90);
  ASSERT_FALSE(movida.empty());
  EXPECT_EQ(movida.back().Ancho(), visor->Rect_Miniatura.Ancho());
  // The view is as it was.
  visor->Vista.Guarda_Vista_En(despues);
  EXPECT_DOUBLE_EQ(antes.escala, despues.escala);
  EXPECT_DOUBLE_EQ(antes.origen.x, despues.origen.x);
  EXPECT_FALSE(visor->Vista.rect_fijo_activo);
  // Not again until the overview is out of date.
  movida.clear();
  Pinta();
  EXPECT_TRUE(movida.empty());
}

}  // namespace
