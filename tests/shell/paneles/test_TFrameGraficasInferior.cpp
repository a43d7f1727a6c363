/*
 * Paints the track graph and the route graph into memory canvases and checks what they plot, how
 * zoom moves and when the graph is built again. The fixtures fill a document with a track or a
 * route of evenly spaced points, and each test hands that document to a frame before painting.
 * Construcciones, read before and after a Pinta, tells a rebuild from a copy of the kept graph.
 * The route tests also set the followed element and the distance travelled on the object that
 * Movil() returns, which decide the route shown and the part of it in view.
 */
#include <gtest/gtest.h>

#include "paneles_prueba.h"
#include "shell/paneles/TFrameGraficasInferior.h"
#include "tracks/TRuta.h"

namespace {

class FrameGraficas : public EntornoPaneles {
 protected:
  // A document track of n points, one a second along the north line.
  TVolGPS* Track(int n) {
    TVolGPS* t = doc.Busca_o_Crea_Track(DString(entorno.documentos.sistema("perfil.trk").c_str()));
    for (int i = 0; i < n; ++i) Punto(*t);
    return t;
  }
  // The index is read before the point is added, so calls made after Track() carry the series on.
  // With three points present, the new one gets i = 3: 30 along the line, altitude 103, second 3.
  void Punto(TVolGPS& t) {
    auto* p = new TPuntVol;
    const int i = t.Num_Puntos();
    p->Posicion = Punto_En(10.0 * i, 0, static_cast<float>(100 + i));
    p->Hora = Fix_En(0, 0, i).Tiempo;
    t.Anyade_Punto(p, 0, 1);
  }
};

TEST_F(FrameGraficas, WithoutTrackOrRecordingObjectOnlyTheBackground) {
  TFrameGraficasInferior_Track track;
  TFrameGraficasInferior_Ruta ruta;
  // The casts give both list entries one type; the braced list could not be deduced from two
  // different pointer types.
  for (TFrameGraficasInferior* f : {static_cast<TFrameGraficasInferior*>(&track), static_cast<TFrameGraficasInferior*>(&ruta)}) {
    f->Pon_Propietario(&doc);
    Lienzo l(200, 70);
    // The area starts at y = 5 on a canvas 70 high, so 200 x 60 pixels must be background while
    // the five rows above stay untouched.
    f->Pinta(l.idc, TRectIG(0, 5, 200, 65), 1);
    EXPECT_EQ(l.cuenta(f->Fondo, 0, 5, 200, 65), 200 * 60);
    EXPECT_EQ(l.cuenta(f->Fondo, 0, 0, 200, 5), 0);
    EXPECT_EQ(f->Construcciones, 0);
  }
  EXPECT_EQ(track.Fondo.Valor(), 0x00FFFFu);
  EXPECT_EQ(ruta.Fondo.Valor(), 0xFFFFFFu);
}

TEST_F(FrameGraficas, ZoomSteps) {
  TFrameGraficasInferior_Track f;
  struct Paso {
    bool mas;
    bool cambia;
    // The zoom expected after the call. It doubles up to 16 and halves down to 1; at either limit
    // the call returns false and leaves the value alone.
    double zoom;
  } pasos[] = {{true, true, 2}, {true, true, 4}, {true, true, 8}, {true, true, 16}, {true, false, 16},
               {false, true, 8}, {false, true, 4}, {false, true, 2}, {false, true, 1.0}, {false, false, 1.0}};
  for (const Paso& p : pasos) {
    EXPECT_EQ(p.mas ? f.Incrementa() : f.Decrementa(), p.cambia) << p.zoom;
    EXPECT_DOUBLE_EQ(f.Zoom, p.zoom);
  }
  TVectorComandas lista;
  f.Menu_Contextual(TPuntoIG(), lista);
  ASSERT_EQ(lista.Numero(), 1);
  EXPECT_EQ(lista[0].Comando, 236);
  EXPECT_TRUE(f.Disponible());
  EXPECT_EQ(f.Altura_Preferida(), 60);
}

TEST_F(FrameGraficas, ATrackIsPlottedAndCopiedUntilItChanges) {
  TVolGPS* t = Track(20);
  TFrameGraficasInferior_Track f;
  f.Pon_Propietario(&doc);
  Lienzo l(200, 60);
  f.Pinta(l.idc, TRectIG(0, 0, 200, 60), 1);
  EXPECT_EQ(f.Elemento(), t);
  EXPECT_EQ(f.Construcciones, 1);
  EXPECT_GT(l.cuenta(0x00FFFF, 0, 0, 200, 60), 0);
  EXPECT_LT(l.cuenta(0x00FFFF, 0, 0, 200, 60), 200 * 60);  // the graph over the background
  f.Pinta(l.idc, TRectIG(0, 0, 200, 60), 1);
  EXPECT_EQ(f.Construcciones, 1);
  // A change of height always rebuilds.
  Lienzo alto(200, 80);
  f.Pinta(alto.idc, TRectIG(0, 0, 200, 80), 1);
  EXPECT_EQ(f.Construcciones, 2);
}

TEST_F(FrameGraficas, AGrowingTrackIsRebuiltOnlyAfterNineSecondsAndFiveBuildDurations) {
  for (uint32_t duracion : {0u, 3000u}) {
    SCOPED_TRACE(duracion);
    TVolGPS* t = Track(5);
    TFrameGraficasInferior_Track f;
    f.Pon_Propietario(&doc);
    Lienzo l(200, 60);
    std::vector<int> construidas;  // the seconds at which a build happened
    for (int s = 0; s <= 25; ++s) {
      // The paint at second 0 sees the five points of Track(); each later paint finds one point
      // more than the last, so there is always a change waiting to be drawn.
      if (s > 0) Punto(*t);
      const int antes = f.Construcciones;
      f.Pinta(l.idc, TRectIG(0, 0, 200, 60), 1);
      if (f.Construcciones != antes) {
        construidas.push_back(s);
        // A slow build: the next rebuild waits five of its durations.
        if (duracion) f.Duracion = duracion, f.Tick_Fin = plat::clock().tick_ms();
      }
      reloj.advance_ms(1000);
    }
    if (duracion == 0)
      EXPECT_EQ(construidas, (std::vector<int>{0, 10, 20}));
    else
      EXPECT_EQ(construidas, (std::vector<int>{0, 20}));  // the request at 10 s came before 15 s
    // Both rounds ask for the track by the same file name, so the flights are emptied for the
    // second round to start again from five points.
    doc.Vuelos.Vacia();
  }
}

TEST_F(FrameGraficas, AFailedCopyDrawsTheRedDiagonal) {
  Track(10);
  TFrameGraficasInferior_Track f;
  f.Pon_Propietario(&doc);
  Lienzo l(100, 60);
  f.Pinta(l.idc, TRectIG(0, 0, 100, 60), 1);
  // Size and track are unchanged, so the next Pinta would only copy the kept graph; releasing its
  // buffer is what makes that copy fail.
  f.Buffer().Libera();
  // Wiping the canvas to white first makes sure the pixels checked below come from the second
  // paint and not from the graph of the first.
  l.idc.Asigna_Brocha(TColorIG::Blanco());
  l.idc.Asigna_Lapiz(TColorIG::Blanco());
  l.idc.Pinta_Rectangulo(TRectIG(0, 0, 100, 60));
  f.Pinta(l.idc, TRectIG(0, 0, 100, 60), 1);
  EXPECT_EQ(l.pixel(0, 0), En565(0x0000FF));
  EXPECT_EQ(l.pixel(50, 30), En565(0x0000FF));
  // The diagonal falls 60 rows in 100 columns, so x = 98 gives 58.8, drawn on row 59. The point
  // (50, 10) is off the line and stays white.
  EXPECT_EQ(l.pixel(98, 59), En565(0x0000FF));
  EXPECT_EQ(l.pixel(50, 10), En565(0xFFFFFF));
}

class FrameRuta : public FrameGraficas {
 protected:
  void SetUp() override {
    FrameGraficas::SetUp();
    for (int i = 0; i <= 10; ++i) Punto_Ruta(ruta, 1000.0 * i, ("P" + std::to_string(i)).c_str());
  }
  TRuta ruta;
};

TEST_F(FrameRuta, AtZoomFourNearTheStartTheWindowIsClippedLeftAndAMarkThereRebuildsNothing) {
  TDatosMovilMovingMap& m = Movil();
  {
    // Both fields are written under the navigation lock, and the block releases it before the
    // frame is called.
    TBloqueo b(m.Cerrojo_Navegacion);
    m.Elemento_Seguido = &ruta;
    m.Distancia_Recorrida = 100;
  }
  TFrameGraficasInferior_Ruta f;
  f.Pon_Propietario(&doc);
  Lienzo l(200, 60);
  f.Pinta(l.idc, TRectIG(0, 0, 200, 60), 1);
  ASSERT_EQ(f.Elemento(), static_cast<TTrackRutaBase*>(&ruta));
  EXPECT_NEAR(f.Distancia_Total, 10000, 50);
  f.Incrementa();
  f.Incrementa();
  ASSERT_DOUBLE_EQ(f.Zoom, 4);
  // A window of 10000 / 4 = 2500 m centred on 100 m would begin before the start of the route. At
  // 9950 m, further down, it would run past the end instead.
  EXPECT_EQ(f.Recorte_Izquierdo, 1);
  EXPECT_EQ(f.Recorte_Derecho, 0);
  EXPECT_DOUBLE_EQ(f.Posicion, 100);
  // Read after the two zoom steps, so a build they caused is not counted against the paint that
  // follows.
  const int antes = f.Construcciones;
  f.Pinta(l.idc, TRectIG(0, 0, 200, 60), 1);
  EXPECT_EQ(f.Construcciones, antes);
  // The red position line is drawn over the copied graph in the left quarter.
  int rojas = 0;
  // A column counts as the position line when at least 50 of its 60 rows are red, so stray red
  // pixels do not add to the total.
  for (int x = 0; x < 50; ++x) rojas += l.cuenta(0x0000FF, x, 0, x + 1, 60) >= 50;
  EXPECT_EQ(rojas, 1);
  // Near the end the right flag is set instead.
  {
    TBloqueo b(m.Cerrojo_Navegacion);
    m.Distancia_Recorrida = 9950;
  }
  f.Ajusta_Ejes();
  EXPECT_EQ(f.Recorte_Izquierdo, 0);
  EXPECT_EQ(f.Recorte_Derecho, 1);
  // Zoom 1: both flags, the whole route.
  f.Decrementa();
  f.Decrementa();
  EXPECT_EQ(f.Recorte_Izquierdo, 1);
  EXPECT_EQ(f.Recorte_Derecho, 1);
  // The route is a member of this fixture and is destroyed before the base part, so the object
  // must not be left pointing at it.
  m.Elemento_Seguido = nullptr;
}

TEST_F(FrameRuta, ThePlottedRouteFollowsTheObjectOrIsTheDocumentsFirst) {
  auto* primera = new TRuta;
  Punto_Ruta(*primera, 0, "A");
  Punto_Ruta(*primera, 500, "B");
  doc.Rutas.Anyade(primera);
  TFrameGraficasInferior_Ruta f;
  f.Pon_Propietario(&doc);
  EXPECT_TRUE(f.Actualiza_Elemento());
  EXPECT_EQ(f.Elemento(), static_cast<TTrackRutaBase*>(primera));
  EXPECT_FALSE(f.Actualiza_Elemento());
  // A point more counts as a new element.
  Punto_Ruta(*primera, 900, "C");
  // The pointer is the same as before; the extra point alone makes the call return true.
  EXPECT_TRUE(f.Actualiza_Elemento());
  // With a current object that follows nothing there is no element.
  TDatosMovilMovingMap& m = Movil();
  // The element goes from the first route to none, yet the answer is false: true announces an
  // element to plot, not the loss of one.
  EXPECT_FALSE(f.Actualiza_Elemento());
  EXPECT_EQ(f.Elemento(), nullptr);
  EXPECT_EQ(f.Panel(), nullptr);
  EXPECT_DOUBLE_EQ(f.Distancia_Total, 0);
  m.Elemento_Seguido = &ruta;
  f.Actualiza();
  EXPECT_EQ(f.Elemento(), static_cast<TTrackRutaBase*>(&ruta));
  EXPECT_TRUE(m.Colision_Pedida.load());
  m.Elemento_Seguido = nullptr;
  doc.Rutas.Rutas.Vacia(true);
}

}  // namespace
