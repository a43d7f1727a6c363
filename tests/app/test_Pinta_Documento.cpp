// The document's drawing order and its hit tests on a memory map view at
// one pixel a metre, north up: DEM grid and maps, tracks' drawn index, map
// frames of the frame folder, and the waypoint, leg and frame under a tap.
#include <gtest/gtest.h>

#include <vector>

#include "../graphics/vista_memoria.h"
#include "../maps/raster/catalogo/mapas_prueba.h"
#include "base/TConfig.h"
#include "elements/TBalizas.h"
#include "maps/raster/catalogo/TIndiceMapas.h"
#include "movil_prueba.h"
#include "tracks/TRuta.h"

namespace {

// Draws a document into an in-memory view and checks the pixels, the records that drawing leaves
// behind and the searches for what lies under a tap. The view is centred on kEste, kNorte at one
// metre a pixel, so an offset from the centre is the same number in metres and in pixels. En turns
// such an offset into a position and Pixel into a screen point. The searches answer through their
// reference parameters, where -1 means nothing found. Visibility flags and config settings decide
// what is drawn or found, so tests change them between calls.
constexpr int kLado = 200;
constexpr double kEste = 500000, kNorte = 5000000;  // the centre of the view

class PintaDocumentoTest : public EntornoMovil {
 protected:
  void SetUp() override {
    EntornoMovil::SetUp();
    vista.Centra(Punto_UTM(kEste, kNorte), 1.0);
    // The map tests insert into this index through the pointer, so it must exist before they run.
    doc.Indice_Mapas = std::make_unique<TIndiceMapas>();
  }
  // The position at a pixel offset from the centre (x right, y down).
  TPuntoCoord En(int dx, int dy) { return Punto_UTM(kEste + dx, kNorte - dy); }
  TPuntoIG Pixel(int dx, int dy) {
    TPuntoIG p;
    vista.Coord_a_Pixel(En(dx, dy), p);
    return p;
  }
  // Adds the route to doc.Rutas, so the order of the calls gives the index that the searches
  // report. The visible flag is set or cleared outright, which keeps the result independent of the
  // flag's starting value.
  TRuta* Ruta(std::vector<std::pair<int, int>> puntos, bool mostrada = true) {
    auto* r = new TRuta(&doc.Rutas);
    for (auto [x, y] : puntos) r->Anyade_Punto(En(x, y), "p");
    if (mostrada)
      r->Flags |= FLAG_ELEM_VISIBLE;
    else
      r->Flags &= ~FLAG_ELEM_VISIBLE;
    doc.Rutas.Anyade(r);
    return r;
  }
  VistaMemoria vista{kLado, kLado, kZonaPrueba};
};

// ---------------------------------------------------------------- drawing

std::vector<TElementoGPS*> pintados;

// Replaces the DEM painter: notes the order of the calls and leaves a red line at y = 10 that the
// test samples at (30, 10).
void Pinta_Rojo(TElementoGPS* relieve, IDC_LurmaGPS* vista, int numero) {
  pintados.push_back(relieve);
  EXPECT_EQ(numero, 2);
  vista->Asigna_Lapiz(TColorIG::Rojo(), 9);
  vista->Pinta_Linea_XY(10, 10, 60, 10);
}

TEST_F(PintaDocumentoTest, TheDemGridFirstThenTheMapsWithoutClearing) {
  Pon_Creador_Relieves(Crea_Relieve_Prueba);
  TRelieve* a = Crea_Relieve_Prueba(&doc.Relieves);
  TRelieve* b = Crea_Relieve_Prueba(&doc.Relieves);
  ASSERT_TRUE(doc.Relieves.Anyade_Relieve(a));
  ASSERT_TRUE(doc.Relieves.Anyade_Relieve(b));
  const TPintaRelieve antes = Pon_Pintor_Relieves(Pinta_Rojo);
  config.Colores_Color_Fondo_Mapa.Asigna(0x00FF00);
  // The view keeps fewer bits per colour than asked for: red 0xFF reads back as 0xF8 and green
  // 0xFF as 0xFC. Red is the lowest byte.
  const plat::ColorRef rojo = 0x0000F8, verde = 0x00FC00;
  struct Caso {
    bool rejilla;
    plat::ColorRef en_linea;
    size_t relieves;
  } casos[] = {{true, rojo, 2}, {false, verde, 0}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.rejilla);
    config.DEM_Pintar_Grid_Todo__DEM.Asigna(k.rejilla);
    pintados.clear();
    vista.Borra(TColorIG::Blanco());
    doc.Pinta_Documento(&vista, true);
    EXPECT_EQ(pintados.size(), k.relieves);
    // With the grid on, the red line must survive the drawing of the maps. With it off, the
    // painter is not called and the same pixel shows the background.
    EXPECT_EQ(vista.ventana.pixel(30, 10), k.en_linea);
    EXPECT_EQ(vista.ventana.pixel(150, 150), verde);  // the background: the grid's clear, or the maps' fill
    if (k.rejilla) {
      EXPECT_EQ(pintados, (std::vector<TElementoGPS*>{b, a}));  // from the last to the first
    }
  }
  // Painter and creator are set outside the fixture, so they have to be undone here for the tests
  // that follow.
  Pon_Pintor_Relieves(antes);
  Pon_Creador_Relieves(nullptr);
}

TEST_F(PintaDocumentoTest, TracksRememberTheirLastDrawnPoint) {
  std::vector<TVolGPS*> tracks;
  for (int n : {5, 3, 0}) {
    auto* t = new TVolGPS(&doc.Vuelos);
    for (int i = 0; i < n; ++i) {
      auto* p = new TPuntVol;
      p->Posicion = En(i * 10, 0);
      t->Puntos.Anyade(p);
    }
    doc.Vuelos.Anyade(t);
    tracks.push_back(t);
  }
  doc.Pinta_Documento(&vista, true);
  // The index is that of the last point, one less than the count: 5 points give 4, and an empty
  // track gives -1.
  EXPECT_EQ(tracks[0]->Indice_Pintado, 4);
  EXPECT_EQ(tracks[1]->Indice_Pintado, 2);
  EXPECT_EQ(tracks[2]->Indice_Pintado, -1);
}

TEST_F(PintaDocumentoTest, MapFramesOnlyOfTheFrameFolder) {
  doc.Indice_Mapas->Inserta_Mapa(Mapa_UTM<TChartIndex>("\\mapas\\marcos\\a.imp", kEste - 80, kNorte + 80, 40, 1));
  doc.Indice_Mapas->Inserta_Mapa(Mapa_UTM<TChartIndex>("\\otros\\b.imp", kEste + 20, kNorte + 80, 40, 1));
  auto hay_marco = [&](int dx) {
    const TPuntoIG p = Pixel(dx, -60);  // the middle of a map's left edge
    // Counts white in the 3 x 3 pixels around the point; fewer than 9 means that something was
    // drawn there. The block tolerates an edge that falls one pixel off.
    return vista.ventana.cuenta(0xF8FCF8, p.x - 1, p.y - 1, p.x + 2, p.y + 2) < 9;
  };
  struct Caso {
    const char* carpeta;
    bool a, b;
  } casos[] = {{"", true, true}, {"\\mapas\\marcos", true, false}, {"\\nada", false, false}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.carpeta);
    // An empty folder name means no restriction, so both frames are drawn; a folder holding
    // neither map gives none.
    config.Directorios_Dir_Mapas_Marcos.Asigna(k.carpeta);
    vista.Borra(TColorIG::Blanco());
    doc.Pinta_Marcos_Mapas(&vista);
    EXPECT_EQ(hay_marco(-80), k.a);
    EXPECT_EQ(hay_marco(20), k.b);
  }
}

// ---------------------------------------------------------------- hit tests

TEST_F(PintaDocumentoTest, AWaypointWithinTheTolerance) {
  auto* fichero = new TBalizas(&doc.Ficheros_Balizas);
  auto* w = new TBaliza(fichero);
  w->Posicion_Baliza = En(0, 0);
  fichero->Anyade(w);
  fichero->Flags |= FLAG_ELEM_VISIBLE;
  doc.Ficheros_Balizas.Ficheros.Anyade(fichero);
  struct Caso {
    int dx, dy;
    bool encontrada;
  } casos[] = {{12, 0, false}, {6, 6, false}, {9, 0, true}, {4, 5, true}, {0, 0, true}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(testing::Message() << k.dx << "," << k.dy);
    double mejor = 0;
    TBaliza* b = doc.Busca_Baliza_Cercana(En(k.dx, k.dy), mejor, Pixel(k.dx, k.dy), &vista);
    EXPECT_EQ(b == w, k.encontrada);
    // The distance is the sum of both offsets, not the straight line: (6, 6) counts as 12 and is
    // missed, (4, 5) counts as 9 and is found. It is reported even when no waypoint is returned.
    EXPECT_NEAR(mejor, k.dx + k.dy, 1);
  }
  fichero->Flags &= ~FLAG_ELEM_VISIBLE;
  double mejor;
  EXPECT_EQ(doc.Busca_Baliza_Cercana(En(0, 0), mejor, Pixel(0, 0), &vista), nullptr);
}

TEST_F(PintaDocumentoTest, TheFirstRouteWithAHitWins) {
  // This route's waypoint is 5 pixels away and the next route's only 3, so the result shows that
  // the first route within tolerance ends the waypoint search.
  TRuta* primera = Ruta({{5, 0}, {5, 80}});
  Ruta({{3, 0}, {3, -80}});
  double mejor;
  EXPECT_EQ(doc.Busca_Baliza_Cercana(En(0, 0), mejor, Pixel(0, 0), &vista), primera->Baliza(0));
  EXPECT_NEAR(mejor, 5, 1);
  // Leg search: the nearer waypoint of any shown route is recorded.
  double d;
  int r, t, b;
  doc.Busca_Tramo_Cercano(En(0, 0), d, r, t, b, &vista);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(b, 0);
  // A waypoint was hit, not a leg, so the leg stays at -1.
  EXPECT_EQ(t, -1);
}

TEST_F(PintaDocumentoTest, LegsOfShownRoutes) {
  double d;
  int r, t, b;
  Ruta({{-50, -50}, {50, -50}, {50, 50}}, false);
  doc.Busca_Tramo_Cercano(En(50, 0), d, r, t, b, &vista);
  EXPECT_EQ(d, -1);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(t, -1);
  EXPECT_EQ(b, -1);
  Ruta({{-90, 30}, {90, 30}});
  // Shows the route that was hidden for the first search; it was added first and so has index 0.
  doc.Rutas.Rutas[0].Flags |= FLAG_ELEM_VISIBLE;
  struct Caso {
    int x, y, ruta, tramo;
    double distancia;
  } casos[] = {{45, 0, 0, 1, 5}, {0, -45, 0, 0, 5}, {0, 24, 1, 0, 6}, {-20, 0, 1, 0, 30}};
  // At (45, 0) the vertical leg at x = 50 is 5 away. At (-20, 0) the line at y = 30 is nearest,
  // and a distance of 30 is still reported, so this search reaches further than the waypoint one.
  for (const Caso& k : casos) {
    SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
    doc.Busca_Tramo_Cercano(En(k.x, k.y), d, r, t, b, &vista);
    EXPECT_EQ(r, k.ruta);
    EXPECT_EQ(t, k.tramo);
    EXPECT_EQ(b, -1);
    EXPECT_NEAR(d, k.distancia, 0.5);
  }
}

TEST_F(PintaDocumentoTest, NearestMapFrame) {
  // Map 0 spans pixels (-80, -80) .. (-40, -40) from the centre; map 1
  // (20, -80) .. (60, -40) without a border polyline.
  doc.Indice_Mapas->Inserta_Mapa(Mapa_UTM<TChartIndex>("\\m\\a.imp", kEste - 80, kNorte + 80, 40, 1));
  TChartIndex* sin_borde = Mapa_UTM<TChartIndex>("\\m\\b.imp", kEste + 20, kNorte + 80, 40, 1);
  // With no border points left, the distance has to come from the map's own rectangle.
  sin_borde->Poligono_Coords.Puntos.Vacia();
  doc.Indice_Mapas->Inserta_Mapa(sin_borde);
  const int con_borde = doc.Indice_Mapas->Mapa(0)->Poligono_Coords.Num_Puntos() > 0 ? 0 : -1;
  double d;
  int mapa;
  // On map 0's border polyline: distance 0.
  if (con_borde == 0) {
    doc.Busca_Marco_Cercano(Pixel(-60, -40), d, mapa, &vista);
    EXPECT_EQ(mapa, 0);
    EXPECT_EQ(d, 0);
  }
  // 10 pixels right of map 1's top-right corner: the edge's 10, not the corner's 11.
  doc.Busca_Marco_Cercano(Pixel(70, -80), d, mapa, &vista);
  EXPECT_EQ(mapa, 1);
  EXPECT_NEAR(d, 10, 0.5);
  // Inside map 1, 5 pixels below its top edge.
  doc.Busca_Marco_Cercano(Pixel(40, -75), d, mapa, &vista);
  EXPECT_EQ(mapa, 1);
  // The top edge at -80 is 5 away from -75, while the left and right edges at 20 and 60 are both
  // 20 away.
  EXPECT_NEAR(d, 5, 0.5);
  // Frames that are not drawn cannot be hit: the same point that found map 1 now finds nothing.
  config.Mapa_Pintar_RecuadrosMapas.Asigna(false);
  doc.Busca_Marco_Cercano(Pixel(40, -75), d, mapa, &vista);
  EXPECT_EQ(mapa, -1);
  EXPECT_EQ(d, -1);
}

}  // namespace
