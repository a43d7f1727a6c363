// The stylus on the map: drags, the taps of each stylus mode, the tap
// selection and the order of the hit test.
#include <gtest/gtest.h>

#include "app/movil_prueba.h"
#include "geodesy/Textos_Coordenadas.h"
#include "lapiz_prueba.h"
#include "maps/raster/catalogo/TIndiceMapas.h"
#include "maps/vector/TMapaVectorialFast.h"
#include "platform/dialogs/ui_script.h"
#include "platform/system/codepage.h"
#include "terrain/TRelieve.h"
#include "terrain/Tdem.h"
#include "terrain/rejilla_geografica.h"

namespace {

// Puts stylus downs, moves and ups into the view and checks the state they leave in it: selected
// and edited element, point index, marked point, label and document contents. The Lapiz tests set
// a stylus mode and then tap or drag. The Acierto tests call the view's pixel search directly and
// compare the element and index it gives back. Places are given as view pixels and turned into
// coordinates, so most positions are compared with a tolerance of 1 through Lejos.
class Lapiz : public EntornoLapiz {};

TEST_F(Lapiz, AWaypointDraggedTooLittleStaysPut) {
  visor->Modo_Lapiz = LAPIZ_MUEVE;
  // The limit works on each axis alone: the waypoint moves once dx or dy exceeds 10. So (10, 10)
  // stays although its diagonal is about 14 pixels, while (11, 0) moves.
  const struct {
    int dx, dy;
    bool mueve;
  } casos[] = {{10, 10, false}, {-10, -10, false}, {10, -10, false}, {11, 0, true}, {0, 11, true}, {-11, 10, true}, {30, 30, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    TBaliza* b = Baliza(100, 100);
    const TPuntoCoord antes = b->Posicion_Baliza;
    Arrastra(TPuntoIG(100, 100), TPuntoIG(100 + c.dx, 100 + c.dy));
    // Both drag fields must be back at rest whether or not the waypoint moved, or the next stylus
    // down would start with a stale element.
    EXPECT_EQ(visor->Elemento_Arrastrado, nullptr);
    EXPECT_EQ(visor->Indice_Punto_Arrastrado, -1);
    if (c.mueve) {
      EXPECT_LE(Lejos(b->Posicion_Baliza, 100 + c.dx, 100 + c.dy), 1);
    } else {
      // Compared exactly, without the pixel tolerance: a short drag must not rewrite the position
      // even with a rounded copy of itself.
      EXPECT_TRUE(b->Posicion_Baliza.Es_Igual(antes));
    }
    // The next case starts from a clean spot.
    doc.Retorna_Balizas_Activas()->Vacia();
  }
}

TEST_F(Lapiz, ShowingCoordinatesOnATapButNotOnADrag) {
  Mapa();
  visor->Modo_Marca(LAPIZ_COORDENADAS);
  // Boxes opened without a scripted answer are collected here, so the size of the list counts the
  // boxes shown since this line.
  ui::Script script;
  Toca(60, 80);
  ASSERT_EQ(script.unscripted().size(), 1u);
  const auto& caja = script.unscripted()[0];
  EXPECT_TRUE(caja.message_box);
  EXPECT_EQ(caja.caption, u"!!!");
  // The expected text comes from the same formatter, applied to the coordinates under the tapped
  // pixel, so the test holds for whatever coordinate format is configured.
  DString esperado;
  TPuntoCoord c = Bajo(60, 80);
  Texto_Configurado(c, esperado, false);
  EXPECT_EQ(caja.text, plat::to_utf16(esperado.Cadena(), 0));
  EXPECT_EQ(caja.style, 0u);
  // The map panned under the stylus: no box.
  Arrastra(TPuntoIG(60, 80), TPuntoIG(120, 140));
  // The count is cumulative: still 1 means the drag added no box to the one from the tap.
  EXPECT_EQ(script.unscripted().size(), 1u);
}

TEST_F(Lapiz, CreatingWaypointsNeedsAMap) {
  visor->Modo_Lapiz = LAPIZ_CREA_BALIZAS;
  // The same tap is made before and after loading the map, so the map is the only difference
  // between 0 and 1 waypoints.
  Toca(50, 50);
  EXPECT_EQ(Numero_Balizas(), 0);
  Mapa();
  Toca(50, 50);
  ASSERT_EQ(Numero_Balizas(), 1);
  const TBaliza* b = doc.Retorna_Balizas_Activas()->Baliza(0);
  EXPECT_LE(Lejos(b->Posicion_Baliza, 50, 50), 1);
  // A drag moves the map and creates nothing.
  Arrastra(TPuntoIG(150, 150), TPuntoIG(60, 150));
  EXPECT_EQ(Numero_Balizas(), 1);
}

TEST_F(Lapiz, InsertingBeforeTheFirstPointOfTheEditedTrack) {
  RegistroPrueba registro;
  Mapa();
  TVolGPS* t = Track({TPuntoIG(20, 20), TPuntoIG(40, 20), TPuntoIG(60, 20)});
  visor->Modo_Lapiz = LAPIZ_EDITA;
  // The edit state is set by hand, with no earlier tap to choose the track. Insertion needs all of
  // it: the edited element, the index, the active flag and a mode other than 0.
  visor->Elemento_Editado = t;
  visor->Indice_Edicion = 1;
  visor->Insercion_Activa = 1;
  visor->Modo_Insercion = 2;
  Toca(150, 200);
  ASSERT_EQ(t->Puntos.Numero(), 4);
  // Mode 2 puts the point in front of the whole track, not next to the edited one: with index 1
  // the new point becomes number 0 and the old three move up by one.
  EXPECT_LE(Lejos(t->Puntos[0].Posicion, 150, 200), 1);
  EXPECT_EQ(visor->Indice_Edicion, 0);
  EXPECT_EQ(visor->Elemento_Editado, t);
  // The edit message is counted only after the queue has been emptied, since it reaches the window
  // through the message loop.
  ws->pump_until_idle();
  EXPECT_EQ(De(ventana_vista, MSG_EDICION_PUNTO).size(), 1u);
  EXPECT_EQ(registro.Con("edit4").size(), 1u);
  // With insertion on but no insertion mode a tap inserts nothing.
  visor->Modo_Insercion = 0;
  // A different pixel from the first tap, so the point inserted before is not under the stylus.
  // The log count staying at 1 shows that no edit was recorded either.
  Toca(150, 100);
  EXPECT_EQ(t->Puntos.Numero(), 4);
  EXPECT_EQ(registro.Con("edit4").size(), 1u);
}

TEST_F(Lapiz, InsertionIndexByInsertionMode) {
  Mapa();
  const struct {
    int modo;
    int64_t edicion;
    int en;  // where the new point lands
  } casos[] = {{1, 0, 0}, {1, 1, 2}, {2, 2, 0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.modo << " " << c.edicion);
    TVolGPS* t = Track({TPuntoIG(20, 20), TPuntoIG(40, 20), TPuntoIG(60, 20)});
    visor->Modo_Lapiz = LAPIZ_EDITA;
    visor->Elemento_Editado = t;
    visor->Indice_Edicion = c.edicion;
    visor->Insercion_Activa = 1;
    visor->Modo_Insercion = c.modo;
    Toca(150, 200);
    ASSERT_EQ(t->Puntos.Numero(), 4);
    EXPECT_LE(Lejos(t->Puntos[c.en].Posicion, 150, 200), 1);
    EXPECT_EQ(visor->Indice_Edicion, c.en);
    // The next case lays its track over the same pixels. Hiding this one leaves a single visible
    // track there.
    t->Flags &= ~FLAG_ELEM_VISIBLE;
  }
}

TEST_F(Lapiz, TheMarkedPointStaysUntilTheModeChanges) {
  Mapa();
  visor->Modo_Marca(LAPIZ_MARCA);
  EXPECT_FALSE(visor->Punto_Marcado.Tiene_Posicion());
  Toca(70, 90);
  ASSERT_TRUE(visor->Punto_Marcado.Tiene_Posicion());
  EXPECT_LE(Lejos(visor->Punto_Marcado, 70, 90), 1);
  // The cast compares the marked direction as a plain point, so only its position has to match.
  EXPECT_TRUE(static_cast<const TPuntoCoord&>(visor->Direccion_Marcada).Es_Igual(visor->Punto_Marcado));
  // Moving the stylus and lifting it elsewhere keeps the mark where it went down.
  const TPuntoCoord marcado = visor->Punto_Marcado;
  visor->Lapiz_Mueve(TPuntoIG(75, 95), true);
  EXPECT_TRUE(visor->Punto_Marcado.Es_Igual(marcado));
  // Leaving the mode (commands 1903 and 1904) clears it.
  for (int modo : {LAPIZ_NORMAL, LAPIZ_CREA_BALIZAS}) {
    // Each round marks the point again because the mode change of the round before has cleared it.
    visor->Modo_Marca(LAPIZ_MARCA);
    Toca(70, 90);
    ASSERT_TRUE(visor->Punto_Marcado.Tiene_Posicion());
    visor->Modo_Marca(modo);
    EXPECT_FALSE(visor->Punto_Marcado.Tiene_Posicion()) << modo;
  }
}

TEST_F(Lapiz, ATapOnEmptyMapClearsTheSelectionAndKeepsTheLabel) {
  TBaliza* b = Baliza(30, 30);
  Toca(30, 30);
  EXPECT_EQ(visor->Elemento_Seleccionado, b);
  EXPECT_EQ(visor->Elemento_Editado, b);
  EXPECT_TRUE(visor->Punto_Toque == TPuntoIG(30, 30));
  // Planted by hand, so that a tap which rewrote or emptied the label would show.
  visor->Texto_Etiqueta = "label";
  Toca(200, 250);
  EXPECT_EQ(visor->Elemento_Seleccionado, nullptr);
  EXPECT_EQ(visor->Elemento_Editado, nullptr);
  EXPECT_STREQ(visor->Texto_Etiqueta.Cadena(), "label");
}

TEST_F(Lapiz, AStylusUpWithoutItsDownDoesNothing) {
  // With the map loaded and the mode set, a complete tap here would create a waypoint. The count
  // of 0 is therefore due to the missing or unheld down alone.
  Mapa();
  visor->Modo_Lapiz = LAPIZ_CREA_BALIZAS;
  visor->Lapiz_Arriba(TPuntoIG(50, 50), true);
  EXPECT_EQ(Numero_Balizas(), 0);
  // Nor does a down that was not held.
  visor->Lapiz_Abajo(TPuntoIG(50, 50), false);
  visor->Lapiz_Arriba(TPuntoIG(50, 50), true);
  EXPECT_EQ(Numero_Balizas(), 0);
}

TEST_F(Lapiz, EditingARouteDragsItsWaypoint) {
  TRuta* ruta = Ruta({TPuntoIG(50, 50), TPuntoIG(150, 50), TPuntoIG(150, 150)});
  visor->Modo_Lapiz = LAPIZ_EDITA;
  visor->Elemento_Editado = ruta;
  // Starts on another point than the one dragged, so the change to 1 shows that the stylus down
  // picked the route point under it.
  visor->Indice_Edicion = 0;
  Arrastra(TPuntoIG(150, 50), TPuntoIG(180, 60));
  EXPECT_EQ(visor->Indice_Edicion, 1);
  EXPECT_LE(Lejos(ruta->Baliza(1)->Posicion_Baliza, 180, 60), 1);
  EXPECT_EQ(visor->Elemento_Arrastrado, nullptr);
}

// ---------------------------------------------------------------- the hit order

class Acierto : public EntornoLapiz {
 protected:
  TElementoGPS* En(int x, int y, int64_t& indice, bool solo_mapas = false) {
    // A value no search here returns: if the search left the index untouched, the checks for -1
    // would see 12345 and fail.
    indice = 12345;
    return visor->Busca_Elemento_En_Pixel(TPuntoIG(x, y), indice, solo_mapas);
  }
};

TEST_F(Acierto, NothingUnderAnEmptyView) {
  int64_t i;
  EXPECT_EQ(En(100, 100, i), nullptr);
  EXPECT_EQ(i, -1);
  EXPECT_GE(visor->Tiempo_Lapiz, 0.0);
}

TEST_F(Acierto, AWaypointWinsOverWhatLiesBelowIt) {
  TMapa* mapa = Mapa();
  TBaliza* b = Baliza(100, 100);
  int64_t i;
  // The distance is |dx| + |dy|, here 3 + 4 = 7, which is below the limit of 10.
  EXPECT_EQ(En(103, 104, i), b);
  EXPECT_EQ(i, -1);
  // Maps only: the waypoint is not looked at.
  EXPECT_EQ(En(103, 104, i, true), mapa);
  // 10 pixels away (Manhattan) is out of reach.
  EXPECT_EQ(En(105, 105, i), mapa);
}

TEST_F(Acierto, AMovingObjectWithinTenPixels) {
  TDatosGPSActual f = Fix_En(0, 0, 0, 100, "GPGGA,");
  f.Posicion = Bajo(120, 160);
  doc.Flota.Pon_Dato_Actual(f);
  doc.Flota.Nuevo_Punto_Canal(0, f);
  ASSERT_GT(doc.Flota.Numero_Moviles(), 0);
  // The pixel is worked out from the object's stored position instead of reusing (120, 160), so a
  // rounding step in the conversion cannot shift the 9 and 10 pixel cases below.
  const TPuntoIG en = Pixel(doc.Flota.Movil(0)->Posicion_Actual());
  int64_t i;
  // 4 + 5 = 9 hits, and 4 + 6 = 10 on the next line misses: the limit itself is outside.
  EXPECT_EQ(En(en.x + 4, en.y + 5, i), doc.Flota.Movil(0));
  EXPECT_EQ(En(en.x - 4, en.y + 6, i), nullptr);
}

// Leg n, counted from 0, is reported as -(n + 1), which keeps legs apart from point indexes. (70,
// 53) lies 3 pixels from the first leg and gives -1; (124, 120) lies 4 from the second and gives
// -2; (70, 62) is 12 away and misses.
TEST_F(Acierto, ARouteLegIsANegativeIndex) {
  TRuta* ruta = Ruta({TPuntoIG(20, 50), TPuntoIG(120, 50), TPuntoIG(120, 200)});
  const struct {
    int x, y;
    bool acierta;
    int64_t indice;
  } casos[] = {{70, 53, true, -1}, {124, 120, true, -2}, {70, 62, false, 0}, {120, 50, true, -1}};
  for (const auto& c : casos) {
    int64_t i;
    TElementoGPS* e = En(c.x, c.y, i);
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    if (!c.acierta) {
      EXPECT_NE(e, ruta);
      continue;
    }
    // Picks out the last row only: the first also has -1 but another x. Its index column is not
    // compared.
    if (c.indice == -1 && c.x == 120) {
      // On the route's waypoint itself: the waypoint is the hit.
      EXPECT_EQ(e, ruta->Baliza(1));
      continue;
    }
    EXPECT_EQ(e, ruta);
    EXPECT_EQ(i, c.indice);
  }
}

TEST_F(Acierto, ADemUnderThePointWhenNoMapIs) {
  auto* r = new TRelieve(&doc.Relieves);
  r->Dem = new Tdem(r, r);
  prueba_dem::Rejilla_Geografica(*r->Dem, 2.5, 45.5, 0.1, 0.1, 11, 11, {500}, 90);
  ASSERT_TRUE(doc.Relieves.Anyade_Relieve(r));
  int64_t i;
  EXPECT_EQ(En(120, 160, i), r);
  EXPECT_EQ(i, -1);
  // Unlike waypoints and tracks, the relief is still found when only maps are asked for.
  EXPECT_EQ(En(120, 160, i, true), r);
  TMapa* mapa = Mapa();
  EXPECT_EQ(En(120, 160, i), mapa);
}

TEST_F(Acierto, ATrackPointUnderTenPixelsWithItsIndex) {
  // Points are 10 pixels apart, so the reaches overlap and the nearest must win: (62, 53) is 5
  // from point 1 and 11 from point 2. (75, 55) and (60, 60) are exactly 10 from their nearest
  // point and miss.
  TVolGPS* t = Track({TPuntoIG(50, 50), TPuntoIG(60, 50), TPuntoIG(70, 50)});
  const struct {
    int x, y;
    bool acierta;
    int64_t indice;
  } casos[] = {{62, 53, true, 1}, {49, 45, true, 0}, {75, 55, false, -1}, {60, 60, false, -1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    int64_t i;
    EXPECT_EQ(En(c.x, c.y, i), c.acierta ? t : nullptr);
    EXPECT_EQ(i, c.indice);
  }
  // A waypoint on a track point wins.
  TBaliza* b = Baliza(60, 50);
  int64_t i;
  EXPECT_EQ(En(60, 50, i), b);
  EXPECT_EQ(En(60, 50, i, true), nullptr);
}

TEST_F(Acierto, AnIndexMapOutlineUnderFourPixels) {
  // Pixels (140, 80) .. (180, 120) of the view; no outline of its own, so
  // its frame is its edges.
  doc.Indice_Mapas = std::make_unique<TIndiceMapas>();
  TChartIndex* marco = Mapa_UTM<TChartIndex>("\\m\\b.imp", 500040, 4980160, 80, 2);
  marco->Poligono_Coords.Puntos.Vacia();
  doc.Indice_Mapas->Inserta_Mapa(marco);
  // Distance counts from the edge on both sides: 182 is 2 pixels outside the right edge at 180 and
  // 177 is 3 inside, while 184 is 4 away and misses. The centre (160, 100) misses too, so the
  // inside is not a hit.
  const struct {
    int x, y;
    bool acierta;
  } casos[] = {{182, 100, true}, {177, 100, true}, {184, 100, false}, {160, 100, false}};
  for (const auto& c : casos) {
    int64_t i;
    EXPECT_EQ(En(c.x, c.y, i), c.acierta ? marco : nullptr) << c.x << "," << c.y;
    EXPECT_EQ(i, -1);
  }
}

// A stand-in vector map that finds one object everywhere and names it.
struct VectorialConObjeto : VectorialPrueba {
  VectorialConObjeto() : VectorialPrueba(2) {}
  // Keeps the two numbers it was called with, so the test can check what reach and scale the view
  // passes.
  bool Busca_Objeto(const TPuntoCoord&, TObjetoMapaVect& r, double v, double q) override {
    valor = v;
    escala = q;
    r.Celda = Referencia_Celda_Vect(3, 2);
    r.Objeto = 5 << 8;
    return true;
  }
  // Gives the name only for the exact index, so the label proves that the index from the search
  // came back unchanged.
  void Nombre(DString& texto, int64_t indice) override { texto = indice == Referencia() ? "Main street" : ""; }
  // Must be built from the same cell and object as Busca_Objeto fills in.
  static int64_t Referencia() { return Referencia_Objeto_Vect(5 << 8, Referencia_Celda_Vect(3, 2)); }
  double valor = 0, escala = 0;
};

TEST_F(Acierto, AVectorMapGivesItsNearestFeature) {
  TMapa* mapa = Mapa();
  auto* vectorial = new VectorialConObjeto();
  mapa->Vectorial = vectorial;
  int64_t i;
  EXPECT_EQ(En(100, 100, i, true), mapa);
  EXPECT_EQ(i, VectorialConObjeto::Referencia());
  const double inversa = visor->Vista.Retorna_Inversa_Escala();
  EXPECT_DOUBLE_EQ(vectorial->escala, inversa);
  // The reach handed to the vector map is ten times the inverse scale, so it follows the zoom of
  // the view.
  EXPECT_DOUBLE_EQ(vectorial->valor, 10 * inversa);
  // A tap in mode 0 labels the feature at the tapped point.
  Toca(100, 100);
  EXPECT_STREQ(visor->Texto_Etiqueta.Cadena(), "Main street");
  EXPECT_LE(Lejos(visor->Pos_Etiqueta, 100, 100), 1);
}

}  // namespace
