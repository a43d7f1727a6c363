// Fast vector maps drawn through a real map view into a memory bitmap: the
// two-pass road styles, drawing mode 1, labels that overlap, translucent
// polygons, symbols hidden by the settings, marked objects, the transform
// of a map in another datum, and the highlighted object.
#include <map>
#include <set>
#include <thread>

#include "entorno_dibujo_mpvf.h"

namespace {

const uint16_t kBlanco565 = 0xFFFF;

class PintaMPVF : public EntornoDibujoMPVF {
 protected:
  // The colours met down the column x from row y0 to y1, in order, runs of
  // one colour counted once (white skipped).
  std::vector<uint16_t> Perfil(const VistaVect& v, int x, int y0, int y1) {
    std::vector<uint16_t> colores;
    for (int y = y0; y <= y1; ++y) {
      const uint16_t c = v.Pixel(x, y);
      if (c != kBlanco565 && (colores.empty() || colores.back() != c)) colores.push_back(c);
    }
    return colores;
  }
};

// A style-6 road: wide enough, line-colour edges around a fill-colour
// centre; at 2 pixels a single plain line in the fill colour.
TEST_F(PintaMPVF, RoadStyleSixIsDoubleWhenWideAndPlainWhenNarrow) {
  struct Caso {
    float ancho;
    std::vector<uint16_t> perfil;
  } casos[] = {
      {7, {C565(TColorIG::Azul()), C565(TColorIG::Amarillo()), C565(TColorIG::Azul())}},
      {11, {C565(TColorIG::Azul()), C565(TColorIG::Amarillo()), C565(TColorIG::Azul())}},
      {2, {C565(TColorIG::Amarillo())}},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ancho);
    estilos.Vacia();
    Estilo(estilos, 3000, TColorIG::Azul(), TColorIG::Amarillo(), 6, c.ancho);
    TMapaVectorialFast& mapa =
        Mapa_De({Objeto(3000, GEOM_POLILINEA, {{900, 1000}, {1100, 1000}})}, "via" + std::to_string(n++) + ".mpvf");
    VistaVect v;
    v.Prepara(1000, 1000);
    ASSERT_EQ(mapa.Pinta_Capas(&v), 1);
    const TPuntoIG centro = v.En(1000, 1000);
    EXPECT_EQ(Perfil(v, centro.x, centro.y - 12, centro.y + 12), c.perfil);
  }
}

// Without the rasteriser a line is drawn in its visible runs: one leaving
// and re-entering the view shows both of its inside stretches and nothing
// of the part outside.
TEST_F(PintaMPVF, LinesInVisibleRunsThroughTheDeviceContext) {
  Estilo(estilos, 3000, TColorIG::Rojo(), TColorIG::Rojo(), 0, 5);  // a 3-pixel pen
  // Up the view's left part, out over the top, back down its right part.
  std::vector<std::pair<int, int>> puntos;
  for (int y = 800; y <= 1400; y += 20) puntos.push_back({950, y});
  for (int y = 1400; y >= 800; y -= 20) puntos.push_back({1050, y});
  TMapaVectorialFast& mapa = Mapa_De({Objeto(3000, GEOM_POLILINEA, puntos)});
  VistaVect v(false);
  v.Prepara(1000, 1000);
  ASSERT_EQ(mapa.Pinta_Capas(&v), 1);
  const TPuntoIG izquierda = v.En(950, 1000), derecha = v.En(1050, 1000);
  for (int y : {10, 128, 250}) {
    EXPECT_EQ(v.Pixel(izquierda.x, y), C565(TColorIG::Rojo())) << y;
    EXPECT_EQ(v.Pixel(derecha.x, y), C565(TColorIG::Rojo())) << y;
  }
  EXPECT_EQ(v.Cuenta(C565(TColorIG::Rojo())), 2 * 3 * 256);
}

// Drawing modes: 0 everything; 1 polygons only, without lines, points or
// label texts; 2 lines and points, polygons only where their style asks.
TEST_F(PintaMPVF, DrawingModes) {
  Estilo(estilos, 3000, TColorIG::Rojo(), TColorIG::Rojo(), 0, 3);
  Estilo(estilos, 3001, TColorIG::Verde(), TColorIG::Verde());
  Estilo(estilos, 3004, TColorIG::Cian(), TColorIG::Cian())->Poligono = 1;
  TCeldaEscrita celda = Celda_Metros({Objeto(3001, GEOM_POLIGONO, {{950, 950}, {1050, 950}, {1050, 1050}, {950, 1050}}),
                                      Objeto(3004, GEOM_POLIGONO, {{900, 950}, {940, 950}, {940, 990}}),
                                      Objeto(3000, GEOM_POLILINEA, {{900, 1080}, {1100, 1080}}),
                                      Objeto(3000, GEOM_PUNTO, {{1000, 900}}, "Punto")});
  celda.etiquetas = {{1002, 1102, "Etiqueta", 0}};
  struct Caso {
    int modo;
    bool verde, cian, rojo;
    int textos;
  } casos[] = {{0, true, true, true, 2}, {1, true, true, false, 0}, {2, false, true, true, 2}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modo);
    TMapaVectorialFast& mapa = Mapa(Mapa_Metros({celda}, {0}, &estilos), "modo" + std::to_string(c.modo) + ".mpvf");
    VistaVect v;
    v.modo_vectorial = c.modo;
    v.Prepara(1000, 1000);
    mapa.Pinta_Capas(&v);
    const int verdes = v.Cuenta(C565(TColorIG::Verde())), cianes = v.Cuenta(C565(TColorIG::Cian()));
    EXPECT_EQ(verdes > 90 * 90, c.verde);
    EXPECT_EQ(cianes > 500, c.cian);
    EXPECT_EQ(v.Cuenta(C565(TColorIG::Rojo())) > 150, c.rojo);
    EXPECT_EQ(v.Retorna_Rects_Texto().Numero(), c.textos);
    if (c.modo == 1) {
      EXPECT_EQ(verdes + cianes + v.Cuenta(kBlanco565), 256 * 256);
    }
  }
}

// Two labels at one point: the second overlaps the first and is not drawn.
TEST_F(PintaMPVF, OverlappingLabelsDrawOnce) {
  TCeldaEscrita celda = Celda_Metros({});
  celda.etiquetas = {{1002, 1002, "Primera", 0}, {1002, 1002, "Segunda", 0}, {1502, 1502, "Lejos", 0}};
  // A cell without points is not drawn: one far point keeps it.
  celda.objetos.push_back(Objeto(9999, GEOM_PUNTO, {{4000, 4000}}));
  TMapaVectorialFast& mapa = Mapa(Mapa_Metros({celda}, {0}, &estilos));
  VistaVect v;
  v.Prepara(1000, 1000, 0.2);
  mapa.Pinta_Capas(&v);
  EXPECT_EQ(v.Retorna_Rects_Texto().Numero(), 2);
}

// A translucent polygon of 3 points is blended with what lies below; one
// of 2 points with the same style is filled opaquely: without the
// rasteriser, which alone blends, the 2-point one still shows its outline.
TEST_F(PintaMPVF, TranslucentPolygonsBlendFromThreePoints) {
  TCapaPolilineas* e = Estilo(estilos, 3001, TColorIG::Verde(), TColorIG::Rojo());
  e->Opacidad = 0.5f;
  TMapaVectorialFast& mapa = Mapa_De({Objeto(3001, GEOM_POLIGONO, {{900, 900}, {1100, 900}, {1000, 1100}}),
                                      Objeto(3001, GEOM_POLIGONO, {{1200, 900}, {1200, 1100}})});
  for (bool rasterizador : {true, false}) {
    SCOPED_TRACE(rasterizador);
    VistaVect v(rasterizador);
    v.Prepara(1100, 1000);
    mapa.Pinta_Capas(&v);
    const TPuntoIG dentro = v.En(1000, 950);
    const uint16_t mezcla = v.Pixel(dentro.x, dentro.y);
    if (rasterizador) {
      // Red over white at one half: full red, half green and blue.
      EXPECT_NEAR(mezcla >> 11, 31, 1);
      EXPECT_NEAR((mezcla >> 5) & 63, 32, 1);
      EXPECT_NEAR(mezcla & 31, 16, 1);
      EXPECT_NE(mezcla, kBlanco565);
    } else {
      EXPECT_EQ(mezcla, kBlanco565);
      const TPuntoIG linea = v.En(1200, 1000);
      int verdes = 0;
      for (int x = linea.x - 2; x <= linea.x + 2; ++x) verdes += v.Pixel(x, linea.y) == C565(TColorIG::Verde());
      EXPECT_GE(verdes, 1);
    }
  }
}

// A symbol style without its show-name switch draws nothing while
// Mapa/ShowPOIs_on_Map is off; its symbol otherwise.
TEST_F(PintaMPVF, HiddenPointsOfInterest) {
  Estilo(estilos, 3002, TColorIG::Negro(), TColorIG::Blanco());
  for (bool mostrar : {false, true}) {
    SCOPED_TRACE(mostrar);
    config.Mapa_ShowPOIs_on_Map.Asigna(mostrar);
    TMapaVectorialFast& mapa =
        Mapa_De({Objeto(3002, GEOM_PUNTO, {{1000, 1000}}, "Fuente")}, std::string("poi") + (mostrar ? "1" : "0"));
    TCapaPolilineas* estilo = mapa.Capas.Busca_Id(3002);
    ASSERT_NE(estilo, nullptr);
    estilo->Nombre_Simbolo = "Pin";
    estilo->Carga_Simbolo(Conjunto_Garmin());
    ASSERT_NE(estilo->Simbolo, nullptr);
    estilo->Mostrar_Nombre = 0;
    VistaVect v;
    v.Prepara(1000, 1000);
    mapa.Pinta_Capas(&v);
    EXPECT_EQ(v.Cuenta(kBlanco565) == 256 * 256, !mostrar);
    EXPECT_EQ(v.Retorna_Rects_Texto().Numero(), 0);
  }
}

// A point symbol at its natural size, shrunk to the style's size in
// pixels, or a single light-grey pixel when that size is under a tenth of it.
TEST_F(PintaMPVF, SymbolShrinkRule) {
  Estilo(estilos, 3002, TColorIG::Negro(), TColorIG::Blanco());
  TMapaVectorialFast& mapa = Mapa_De({Objeto(3002, GEOM_PUNTO, {{1000, 1000}})});
  TCapaPolilineas* estilo = mapa.Capas.Busca_Id(3002);
  estilo->Nombre_Simbolo = "Waypoint";
  estilo->Carga_Simbolo(Conjunto_Garmin());
  ASSERT_NE(estilo->Simbolo, nullptr);
  const int w = estilo->Simbolo->simbolo.Retorna_Ancho();
  ASSERT_GE(w, 16);
  struct Caso {
    float ancho;  // metres, at one pixel per metre
    int lado_max;
    bool gris;
  } casos[] = {{0, w, false}, {float(w) / 2 + 0.5f, w / 2, false}, {1.5f, 1, true}};
  int natural = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ancho);
    estilo->Ancho = c.ancho;
    VistaVect v;
    v.Prepara(1000, 1000);
    mapa.Pinta_Capas(&v);
    TRectIG caja(256, 256, -1, -1);
    int pintados = 0;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        if (v.Pixel(x, y) == kBlanco565) continue;
        ++pintados;
        caja = TRectIG(std::min(caja.left, x), std::min(caja.top, y), std::max(caja.right, x + 1),
                       std::max(caja.bottom, y + 1));
      }
    const TPuntoIG p = v.En(1000, 1000);
    if (c.gris) {
      EXPECT_EQ(pintados, 1);
      EXPECT_EQ(v.Pixel(p.x, p.y), C565(TColorIG::Gris_Claro()));
      continue;
    }
    ASSERT_GT(pintados, 0);
    EXPECT_LE(caja.Ancho(), c.lado_max);
    EXPECT_NEAR((caja.left + caja.right) / 2.0, p.x, c.lado_max / 4.0 + 1);
    EXPECT_NEAR((caja.top + caja.bottom) / 2.0, p.y, c.lado_max / 4.0 + 1);
    if (c.ancho == 0)
      natural = caja.Ancho();
    else
      EXPECT_LT(caja.Ancho(), natural);
  }
}

// A marked object turns magenta when bit 64 of Rutas/Params_Shortest_Route
// is set.
TEST_F(PintaMPVF, MarkedObjectsInMagenta) {
  Estilo(estilos, 3000, TColorIG::Azul(), TColorIG::Azul(), 0, 3);
  for (int parametros : {23, 23 | 64}) {
    SCOPED_TRACE(parametros);
    config.Rutas_Params_Shortest_Route.Asigna(parametros);
    TObjetoEscrito o = Objeto(3000, GEOM_POLILINEA, {{900, 1000}, {1100, 1000}});
    o.marcado = true;
    TMapaVectorialFast& mapa = Mapa_De({o}, "marcado" + std::to_string(parametros));
    VistaVect v;
    v.Prepara(1000, 1000);
    mapa.Pinta_Capas(&v);
    const bool magenta = parametros & 64;
    EXPECT_EQ(v.Cuenta(C565(TColorIG::Magenta())) > 100, magenta);
    EXPECT_EQ(v.Cuenta(C565(TColorIG::Azul())) > 100, !magenta);
  }
}

// A map in another datum is drawn through a transform to the view's plane,
// kept with the cell; a map in the view's projection and datum through none.
TEST_F(PintaMPVF, AnotherDatumDrawsThroughTheCellTransform) {
  Estilo(estilos, 3000, TColorIG::Rojo(), TColorIG::Rojo(), 0, 12);
  for (const char* datum : {"WGS 84", "European 1950"}) {
    SCOPED_TRACE(datum);
    const bool otro = std::string(datum) != "WGS 84";
    // A cross at offsets (1000, 1000) of the map's own plane.
    TMapaVectorialFast& mapa = Mapa(
        Mapa_Metros({Celda_Metros({Objeto(3000, GEOM_POLILINEA, {{990, 1000}, {1010, 1000}}),
                                   Objeto(3000, GEOM_POLILINEA, {{1000, 990}, {1000, 1010}})})},
                    {0}, &estilos, datum),
        std::string(datum) + ".mpvf");
    VistaVect v;
    v.Prepara(1000, 1000, 0.25);
    ASSERT_EQ(mapa.Pinta_Capas(&v), 1);
    EXPECT_EQ(v.Profundidad_Pila(), 0);
    TBlockerCelda g;
    TCeldaVect* celda = Cache_Celdas_Vect.Busca(mapa.Niveles.Puntero(0), 0, 0, g);
    ASSERT_NE(celda, nullptr);
    EXPECT_EQ(celda->Proyeccion_Vista != nullptr, otro);
    // Where the cross's centre lies on the view's datum.
    TPuntoCoord c;
    mapa.Proyeccion.XY_a_Coord(vector2D(kE0 + 1000, kN0 + 1000), c, mapa.Datum);
    c.Cambia_Datum(mapa.Datum, Indice_Datum_Configurado());
    TPuntoIG p;
    ASSERT_TRUE(v.Coord_a_Pixel(c, p));
    if (otro) {
      EXPECT_GT(std::abs(p.x - 128) + std::abs(p.y - 128), 10);
    }
    EXPECT_EQ(v.Pixel(p.x, p.y), C565(TColorIG::Rojo()));
  }
}

// The highlighted object: red (blue for a red style), drawn from its two
// references when its cell is cached and bit 2 of the flags is set.
TEST_F(PintaMPVF, HighlightedObjectFromItsReferences) {
  Estilo(estilos, 3000, TColorIG::Verde(), TColorIG::Verde(), 0, 1);
  Estilo(estilos, 3001, TColorIG::Rojo(), TColorIG::Rojo(), 0, 1);
  TMapaVectorialFast& mapa = Mapa_De({Objeto(3000, GEOM_POLILINEA, {{900, 1000}, {1100, 1000}}),
                                      Objeto(3001, GEOM_POLILINEA, {{900, 1050}, {1100, 1050}})});
  const int32_t celda = Referencia_Celda_Vect(0, 0);
  struct Caso {
    int objeto, flags;
    bool cargada;
    uint16_t color;
  } casos[] = {
      {0, 2, true, C565(TColorIG::Rojo())},
      {1, 2, true, C565(TColorIG::Azul())},
      {0, 1, true, 0},   // bit 2 clear
      {0, 2, false, 0},  // cell not cached
      {2, 2, true, 0},   // no such object
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.objeto * 10 + c.flags);
    Cache_Celdas_Vect.Vacia_Nivel(mapa.Niveles.Puntero(0));
    TBlockerCelda g;
    if (c.cargada) {
      ASSERT_NE(Cache_Celdas_Vect.Busca_o_Carga(mapa.Fichero, mapa.Niveles.Puntero(0), 0, 0, g), nullptr);
    }
    VistaVect v;
    v.Prepara(1000, 1000);
    mapa.Pinta(&v, c.flags, Referencia_Objeto_Vect(c.objeto << 8, celda));
    EXPECT_EQ(v.Cuenta(kBlanco565) == 256 * 256, c.color == 0);
    if (c.color) {
      EXPECT_GT(v.Cuenta(c.color), 150);
    }
  }
}

// The perspective view: roads across the whole map, some far behind the
// viewer, are clipped and drawn segment by segment, from below the horizon.
TEST_F(PintaMPVF, PerspectiveViewDrawsBelowTheHorizon) {
  Estilo(estilos, 3000, TColorIG::Rojo(), TColorIG::Rojo(), 0, 6);
  std::vector<TObjetoEscrito> vias;
  for (int i = 0; i <= 10; ++i) {
    vias.push_back(Objeto(3000, GEOM_POLILINEA, {{0, 400 * i}, {4000, 400 * i}}));
    // Unstyled lines with a point every 100 m.
    std::vector<std::pair<int, int>> puntos;
    for (int k = 0; k <= 40; ++k) puntos.push_back({400 * i, 100 * k});
    vias.push_back(Objeto(9999, GEOM_POLILINEA, puntos));
  }
  TMapaVectorialFast& mapa = Mapa_De(vias);
  VistaVect v;
  v.perspectiva = 1;
  v.inclinacion = 0.87;
  v.Prepara(2000, 1000, 0.5);
  ASSERT_GT(v.alto_horizonte, 0);
  ASSERT_EQ(mapa.Pinta_Capas(&v), 1);
  EXPECT_EQ(v.Profundidad_Pila(), 0);
  int rojos_bajo = 0, negros_bajo = 0, encima = 0;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const uint16_t c = v.Pixel(x, y);
      if (c == kBlanco565) continue;
      if (y < v.alto_horizonte) ++encima;
      rojos_bajo += c == C565(TColorIG::Rojo());
      negros_bajo += c == C565(TColorIG::Negro());
    }
  EXPECT_GT(rojos_bajo, 100);
  EXPECT_GT(negros_bajo, 100);
  // Only segments that reach below the horizon are drawn: little shows above it.
  EXPECT_LT(20 * encima, rojos_bajo + negros_bajo);
}

// Two views on two threads draw one cached cell of a map in another datum:
// the cell's transform is fitted once and both views get the same picture.
class PintaMPVFRace : public PintaMPVF {};
TEST_F(PintaMPVFRace, TwoViewsDrawOneCell) {
  Estilo(estilos, 3000, TColorIG::Rojo(), TColorIG::Rojo(), 0, 3);
  Estilo(estilos, 3001, TColorIG::Verde(), TColorIG::Verde());
  std::vector<TObjetoEscrito> objetos;
  for (int i = 0; i < 50; ++i) {
    objetos.push_back(Objeto(3000, GEOM_POLILINEA, {{900, 900 + 4 * i}, {1100, 1000 + 2 * i}}));
    objetos.push_back(Objeto(3001, GEOM_POLIGONO, {{950 + i, 1050}, {960 + i, 1050}, {955 + i, 1060}}));
  }
  TMapaVectorialFast& mapa = Mapa(Mapa_Metros({Celda_Metros(objetos)}, {0}, &estilos, "European 1950"));
  for (int vuelta = 0; vuelta < 10; ++vuelta) {
    Cache_Celdas_Vect.Vacia_Nivel(mapa.Niveles.Puntero(0));
    VistaVect vistas[2];
    for (VistaVect& v : vistas) v.Prepara(1000, 1000, 0.5);
    auto pinta = [&](int k) { mapa.Pinta_Capas(&vistas[k]); };
    std::thread a(pinta, 0), b(pinta, 1);
    a.join();
    b.join();
    int distintos = 0;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) distintos += vistas[0].Pixel(x, y) != vistas[1].Pixel(x, y);
    EXPECT_EQ(distintos, 0);
    EXPECT_GT(vistas[0].Cuenta(C565(TColorIG::Rojo())), 1000);
  }
}

}  // namespace
