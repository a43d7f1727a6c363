/*
 * Checks how the document turns a route into a track and a track into a route. A fixture installs
 * two plain functions as hooks through which the conversion reaches a route's leg paths and its
 * overall path, and clears them on the way out. The first three tests fill the route with
 * waypoints and paths, convert it and look at the points, times and labels that come out. The last
 * one goes the other way and installs a converter and a route creator step by step, to see what
 * happens while one is lacking.
 */
#include <gtest/gtest.h>

#include "app/documento_prueba.h"
#include "app/entorno_app.h"
#include "elements/TBaliza.h"
#include "geodesy/TPuntoUTM.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TPolilineaCoords.h"
#include "tracks/TTrackRutaBase.h"
#include "tracks/TVolGPS.h"

namespace {

const TZonaUTM kZona(31, 'T');

TPuntoCoord Punto(double este, double norte) {
  TPuntoCoord c;
  c.Asigna_UTM(TPuntoUTM(este, norte, kZona, 0));
  return c;
}

// A route as the document sees it: waypoints, a colour, leg paths and a path.
class RutaPrueba : public TTrackRutaBase {
 public:
  RutaPrueba() : TTrackRutaBase(nullptr, ELEMENTO_RUTA) {}
  TTempsUTC Hora_Inicio() override { return TTempsUTC(); }
  TTempsUTC Hora_Final() override { return TTempsUTC(); }
  double Distancia_Entre(int32_t, int32_t) override { return 0; }
  bool Info_Tramo(int32_t, const TPuntoCoord&, TInfoTramo&) override { return false; }
  void Punto(const TPuntoCoord& p, const char* nombre) {
    TBaliza* b = new TBaliza();
    b->Posicion_Baliza = p;
    b->Nombre_Baliza = nombre;
    Balizas.Anyade(b);
  }
  TPolilineaCoords tramos[4];
  TPolilineaCoords camino;
};

// The cast holds because the tests here hand over no route but a RutaPrueba. A leg past the
// fourth, or one without points, gives nullptr, which stands for no path.
const TPolilineaCoords* Tramo_De(TTrackRutaBase& r, int i) {
  auto& ruta = static_cast<RutaPrueba&>(r);
  return i < 4 && ruta.tramos[i].Num_Puntos() ? &ruta.tramos[i] : nullptr;
}
const TPolilineaCoords* Camino_De(TTrackRutaBase& r) {
  auto& ruta = static_cast<RutaPrueba&>(r);
  return ruta.camino.Num_Puntos() ? &ruta.camino : nullptr;
}

class RutaATrackTest : public EntornoApp {
 protected:
  void SetUp() override {
    EntornoApp::SetUp();
    Pon_Caminos_Ruta({Tramo_De, Camino_De});
    ruta.Ruta = "\\rutas\\vuelta.rte";
    ruta.Palabras[0] = 0x00FF00;
  }
  void TearDown() override {
    Pon_Caminos_Ruta({});
    EntornoApp::TearDown();
  }
  double Segundos(int i) { return track.Puntos[i].Hora.Segundos_Desde_1970(); }
  DString Nombre(int i) {
    return track.Puntos[i].Datos_Tramo ? track.Puntos[i].Datos_Tramo->Nombre : DString("<none>");
  }
  DocumentoPrueba doc;
  RutaPrueba ruta;
  TVolGPS track;
};

TEST_F(RutaATrackTest, WaypointsAtTenMetresASecondAndCloseOnesOnlyLabel) {
  ruta.Punto(Punto(500000, 4500000), "A");
  ruta.Punto(Punto(501000, 4500000), "B");
  ruta.Punto(Punto(501000.5, 4500000), "C");  // 0.5 m on: labels B's point
  track.Puntos.Anyade(new TPuntVol());      // emptied first
  doc.Ruta_a_Track(ruta, track);
  ASSERT_EQ(track.Puntos.Numero(), 2);
  // A and B lie 1000 m apart, which at 10 m/s makes 100 s; the margin leaves room for a small
  // difference between grid and ground distance.
  EXPECT_NEAR(Segundos(1) - Segundos(0), 100.0, 0.2);
  EXPECT_STREQ(Nombre(0).Cadena(), "A");
  EXPECT_STREQ(Nombre(1).Cadena(), "C");
  EXPECT_EQ(track.Color.Valor(), 0x00FF00u);
  // The track had no path of its own, so it takes the route's with the extension changed.
  EXPECT_STREQ(track.Ruta.Cadena(), "\\rutas\\vuelta.trk");
}

TEST_F(RutaATrackTest, LegPathsAddTheirPointsUnderTheSameRules) {
  ruta.Punto(Punto(500000, 4500000), "A");
  ruta.Punto(Punto(500000, 4502000), "B");
  ruta.tramos[0].Anyade_Punto(Punto(500000, 4500000.5));  // too close: dropped
  ruta.tramos[0].Anyade_Punto(Punto(500000, 4501000));
  ruta.camino.Anyade_Punto(Punto(0, 0));  // a path with leg paths: not used
  track.Ruta = "\\mine.trk";
  doc.Ruta_a_Track(ruta, track);
  // Four positions go in and three come out: A, the leg point 1000 m on and B at 2000 m, so both
  // steps take 100 s.
  ASSERT_EQ(track.Puntos.Numero(), 3);
  EXPECT_NEAR(Segundos(1) - Segundos(0), 100.0, 0.2);
  EXPECT_NEAR(Segundos(2) - Segundos(1), 100.0, 0.2);
  EXPECT_STREQ(Nombre(1).Cadena(), "<none>");
  EXPECT_STREQ(Nombre(2).Cadena(), "B");
  // A path that the track already has is kept.
  EXPECT_STREQ(track.Ruta.Cadena(), "\\mine.trk");
}

TEST_F(RutaATrackTest, APathWithoutLegPathsGivesItsPointsAtOneFixedTime) {
  ruta.Punto(Punto(500000, 4500000), "A");
  for (int k = 0; k < 3; ++k) ruta.camino.Anyade_Punto(Punto(500000 + k * 0.1, 4500000));
  doc.Ruta_a_Track(ruta, track);
  ASSERT_EQ(track.Puntos.Numero(), 3);  // no 0.9 m rule on a path
  const TTempsUTC fija = TTemps(1962, 3, 23, 23, 11, 23);
  // The points lie 0.1 m apart and still share one time, so no speed is applied to a bare path.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Segundos(k), fija.Segundos_Desde_1970());
}

// Fails on an empty track, which lets the test below choose between failure and success by adding
// a point.
bool Conversor(TVolGPS& track, TElementoGPS& ruta, TMonitorProc* monitor) {
  if (track.Puntos.Numero() == 0 || !monitor) return false;
  ruta.Ruta = "\\converted.rte";
  return true;
}
TElementoGPS* Crea_Ruta_Simple(TVecRutas* lista) { return new ElementoPrueba(ELEMENTO_RUTA, lista); }

TEST_F(RutaATrackTest, TrackToRouteNeedsTheConversionAndARouteClass) {
  EXPECT_EQ(doc.Track_a_Ruta(track), nullptr);
  Pon_Conversor_Track_Ruta(Conversor);
  EXPECT_EQ(doc.Track_a_Ruta(track), nullptr);  // no route class
  Pon_Creador_Rutas(Crea_Ruta_Simple);
  EXPECT_EQ(doc.Track_a_Ruta(track), nullptr);  // the conversion fails: nothing added
  // The route class had been installed by then, so a route made for a failed conversion must not
  // stay in the document.
  EXPECT_EQ(doc.Rutas.Rutas.Numero(), 0);
  track.Puntos.Anyade(new TPuntVol());
  TElementoGPS* r = doc.Track_a_Ruta(track);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->Modificado());
  EXPECT_EQ(doc.Busca_Ruta(r), r);
  // The fixture's TearDown clears the path hooks but not these two, so they are put back here.
  Pon_Creador_Rutas(nullptr);
  Pon_Conversor_Track_Ruta(nullptr);
}

}  // namespace
