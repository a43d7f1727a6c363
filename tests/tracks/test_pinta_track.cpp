// Drawing a track into a map view over a memory window, with the device
// calls recorded: batches, clipping, thinning, live-track limits, segment
// pens, the selection highlight and the drag feedback.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../graphics/gdi_grabadora.h"
#include "../graphics/vista_memoria.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "elements/TFitxCont.h"
#include "platform/system/clock.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/entorno_tracks.h"
#include "tracks/fabrica_tracks.h"

namespace {

const TZonaUTM kZona(31, 'T');
constexpr int kAncho = 800, kAlto = 480;

// A moving object as far as the drawing asks it: shown or not.
class MovilPrueba : public TElementoGPS {
 public:
  MovilPrueba() : TElementoGPS(ELEMENTO_AUXILIAR) {}
};

class PintaTrackTest : public EntornoTracks {
 protected:
  void SetUp() override {
    EntornoTracks::SetUp();
    v.Centra(v.Punto_UTM(500000, 4500000), 1.0);
  }
  // Pixel (x, y) of the view at 1 pixel per metre as a position.
  TPuntoCoord En_Pixel(double x, double y) { return v.Punto_UTM(500000 + x - kAncho / 2, 4500000 - (y - kAlto / 2)); }
  void Anyade(TVolGPS& t, double x, double y, double segundos = 0) {
    TPuntVol* p = new TPuntVol();
    p->Posicion = En_Pixel(x, y);
    TTempsUTC h(Inicio_Prueba());
    h += segundos;
    p->Hora = h;
    t.Anyade_Punto(p);
  }
  std::vector<GdiGrabadora::Llamada> Lineas(TVolGPS& t) {
    g.olvida();
    t.Pinta_Linea(0, &v, -1, -1, nullptr, true);
    return g.de("polyline");
  }
  TPuntoIG Pixel(TVolGPS& t, int i) {
    TPuntoIG p;
    v.Coord_a_Pixel(t.Puntos[i].Posicion, p);
    return p;
  }

  GdiGrabadora g;
  VistaMemoria v{kAncho, kAlto, kZona};
};

TEST_F(PintaTrackTest, BatchesOfAThousandPointsJoin) {
  TVolGPS t;
  // Far apart in turn, so that no point is thinned away.
  for (int i = 0; i < 2500; ++i) Anyade(t, i % 2 ? 700 : 100, 40 + (i % 400));
  const auto l = Lineas(t);
  ASSERT_EQ(l.size(), 3u);
  const int desde[] = {0, 1000, 2000}, hasta[] = {1000, 2000, 2499};
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(static_cast<int>(l[k].puntos.size()), hasta[k] - desde[k] + 1) << k;
    EXPECT_EQ(l[k].puntos.front().x, Pixel(t, desde[k]).x) << k;
    EXPECT_NEAR(l[k].puntos.back().y, Pixel(t, hasta[k]).y, 1) << k;  // cached plane against a direct conversion
  }
  // Every drawn point keeps its pixel.
  EXPECT_EQ(t.Puntos[1234].Marca_X, Pixel(t, 1234).x);
}

TEST_F(PintaTrackTest, ClippingAndThinning) {
  {
    SCOPED_TRACE("both ends outside, the line crosses the view");
    TVolGPS t;
    Anyade(t, -500, 200);
    Anyade(t, 1500, 250);
    const auto l = Lineas(t);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].puntos.size(), 2u);
  }
  {
    SCOPED_TRACE("5 pixels apart: dropped mid-track, kept among the last 20");
    TVolGPS t;
    double x = 20;
    for (int i = 0; i < 50; ++i) {
      Anyade(t, x, 200);
      x += (i == 10 || i == 40) ? 5 : 15;
    }
    const auto l = Lineas(t);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].puntos.size(), 49u);
    EXPECT_EQ(l[0].puntos[10].x, Pixel(t, 10).x);
    EXPECT_EQ(l[0].puntos[11].x, Pixel(t, 12).x);
  }
  {
    SCOPED_TRACE("a track of 10000 points is drawn");
    TVolGPS t;
    for (int i = 0; i < 10000; ++i) Anyade(t, i % 2 ? 700 : 100, 100);
    g.olvida();
    t.Pinta(&v, 4, -1);
    EXPECT_EQ(g.cuenta("polyline"), 10);
  }
}

TEST_F(PintaTrackTest, HiddenAndLiveTracks) {
  TVolGPS t;
  for (int i = 0; i <= 18; ++i) Anyade(t, 20 + 40 * i, 200, i * 600.0);  // three hours
  t.Flags &= ~FLAG_ELEM_VISIBLE;
  EXPECT_TRUE(Lineas(t).empty());
  t.Flags |= FLAG_ELEM_VISIBLE;
  MovilPrueba movil;
  movil.Flags &= ~FLAG_ELEM_VISIBLE;
  t.En_Vivo[0] = 1;
  t.Movil = &movil;
  EXPECT_TRUE(Lineas(t).empty());
  movil.Flags |= FLAG_ELEM_VISIBLE;
  config.TiempoReal_Modo_Pintar_Track_MovingMap.Asigna(3);
  EXPECT_TRUE(Lineas(t).empty());
  // Mode 1 with the clock three hours after the start: the last two hours.
  plat::FakeClock reloj(plat::CivilTime{2021, 6, 12, 13, 0, 0, 0});
  plat::ScopedClock con_reloj(reloj);
  config.TiempoReal_Modo_Pintar_Track_MovingMap.Asigna(1);
  const auto l = Lineas(t);
  ASSERT_EQ(l.size(), 1u);
  ASSERT_EQ(l[0].puntos.size(), 13u);
  EXPECT_EQ(l[0].puntos.front().x, Pixel(t, 6).x);
  config.TiempoReal_Modo_Pintar_Track_MovingMap.Asigna(0);
  EXPECT_EQ(Lineas(t)[0].puntos.size(), 19u);
}

TEST_F(PintaTrackTest, SegmentPens) {
  TVolGPS t;
  t.Color = TColorIG(0, 0, 255);
  t.Ancho_Linea = 2;
  for (int i = 0; i < 6; ++i) Anyade(t, 100 + 50 * i, 200);
  t.Puntos[3].Crea_Datos_Tramo().Ancho = 5;  // its colour stays unset
  v.Multiplicador = 2;
  const auto l = Lineas(t);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].a, 4);
  EXPECT_EQ(l[1].a, 10);
  EXPECT_EQ(l[0].color, l[1].color);
  EXPECT_EQ(l[1].color, static_cast<plat::ColorRef>(TColorIG(0, 0, 255).Valor()));
  // The second segment starts at its own first point.
  EXPECT_EQ(l[1].puntos.front().x, Pixel(t, 3).x);
  EXPECT_EQ(l[0].puntos.back().x, Pixel(t, 2).x);
}

TEST_F(PintaTrackTest, SelectionAndDragging) {
  TVolGPS t;
  for (int i = 0; i < 4; ++i) Anyade(t, 100 + 100 * i, 200);
  g.olvida();
  t.Pinta(&v, 6, 99);  // no such point: only the line
  EXPECT_EQ(g.cuenta("polyline"), 1);
  EXPECT_EQ(g.cuenta("polygon"), 0);
  g.olvida();
  t.Pinta(&v, 6, 1);
  EXPECT_EQ(g.cuenta("polygon"), 2);  // the highlight and the dot over the line

  struct Caso {
    int indice, lineas;
  } casos[] = {{0, 1}, {3, 1}, {1, 2}, {9, 0}};
  for (const Caso& c : casos) {
    g.olvida();
    EXPECT_EQ(t.Pinta_Marca(&v, TPuntoIG(400, 400), c.indice), c.lineas ? 1 : 0);
    EXPECT_EQ(g.cuenta("polyline"), c.lineas) << c.indice;
  }
  g.olvida();
  t.Pinta_Marca(&v, TPuntoIG(400, 400), 0);
  ASSERT_EQ(g.cuenta("polyline"), 1);
  EXPECT_EQ(g.de("polyline")[0].puntos.back().x, Pixel(t, 1).x);
}

}  // namespace

namespace {

// The picture of a track of three segments (the track's blue, a red and a
// green one of width 3) with point marks and the icon of a linked file.
class ImagenTrackTest : public EntornoTracks {
 protected:
  static constexpr int kW = 120, kH = 80;
  VistaMemoria v{kW, kH, kZona};
};

TEST_F(ImagenTrackTest, GoldenImage) {
  namespace fs = std::filesystem;
  v.Centra(v.Punto_UTM(500000, 4500000), 1.0);
  config.Tracks_Modo_Pintar_Puntos_Track.Asigna(1);
  TVolGPS t;
  t.Color = TColorIG(0, 0, 255);
  t.Ancho_Linea = 1;
  const int xy[][2] = {{10, 70}, {30, 50}, {50, 60}, {70, 30}, {90, 40}, {110, 10}};
  for (int i = 0; i < 6; ++i) {
    TPuntVol* p = new TPuntVol();
    p->Posicion = v.Punto_UTM(500000 + xy[i][0] - kW / 2, 4500000 - (xy[i][1] - kH / 2));
    TTempsUTC h(Inicio_Prueba());
    h += i * 10.0;
    p->Hora = h;
    t.Anyade_Punto(p);
  }
  t.Puntos[2].Crea_Datos_Tramo().Color = TColorIG(255, 0, 0).Valor();
  TDatosTramoTrack& verde = t.Puntos[4].Crea_Datos_Tramo();
  verde.Color = TColorIG(0, 255, 0).Valor();
  verde.Ancho = 3;
  t.Puntos[1].Ficheros = new TListaFitxCont(&t);
  const std::string icono = fs::absolute(fs::path(LURMA_TEST_DATA) / "elements" / "suelto.bmp").string();
  t.Puntos[1].Ficheros->Anyade(Ruta_De_Plataforma(icono), DString(""), 3);
  t.Recalculate();
  v.Empieza_Pintado(v.ventana.dc());
  v.Borra(TColorIG::Blanco());
  t.Pinta(&v, 4, -1);
  v.Termina_Buffer_Propio();
  std::ostringstream arte;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const plat::ColorRef c = v.ventana.pixel(x, y);
      arte << (c == 0xF8FCF8 ? '.' : c == 0xF80000 ? 'B' : c == 0x0000F8 ? 'R' : c == 0x00FC00 ? 'G' : c == 0 ? 'k' : 'x');
    }
    arte << '\n';
  }
  const std::string ruta = std::string(LURMA_TEST_DATA) + "/tracks/pinta_track.txt";
  if (const char* e = std::getenv("LURMA_ESCRIBE_IMAGENES"); e && std::string(e) == "1") std::ofstream(ruta) << arte.str();
  std::ifstream f(ruta);
  ASSERT_TRUE(f) << ruta;
  const std::string esperado((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(arte.str(), esperado) << arte.str();
}

}  // namespace

namespace {

// A long track drawn through its drawing index (passing over blocks of
// points outside the view or thinned away, marks owed until read) gives the
// picture and the marks of the drawing that walks every point: whole track in
// view, zoomed in, a partial view, out of view, with point marks, and while it
// grows point by point as when recorded.
class IndiceDibujoTest : public EntornoTracks {
 protected:
  static constexpr int kW = 200, kH = 150;
  // A wandering walk of `n` points of 2 to 9 m steps, with two segment starts.
  void Camina(TVolGPS& t, int n) {
    for (int i = 0; i < n; ++i) {
      semilla = semilla * 1103515245u + 12345u;
      rumbo += ((semilla >> 16) % 200 - 100) * 0.002;
      const double paso = 2 + (semilla >> 8) % 8;
      x += paso * std::cos(rumbo);
      y += paso * std::sin(rumbo);
      posiciones.emplace_back(x, y);
      TPuntVol* p = new TPuntVol();
      p->Posicion = nueva.Punto_UTM(x, y);
      TTempsUTC h(Inicio_Prueba());
      h += static_cast<double>(t.Puntos.Numero());
      p->Hora = h;
      t.Anyade_Punto(p);
    }
  }
  // Draws with and without the index and compares pictures and marks.
  void Compara(TVolGPS& t, const char* caso) {
    std::vector<int32_t> marcas[2];
    for (int k = 0; k < 2; ++k) {
      VistaMemoria& v = k ? antigua : nueva;
      t.Indice_Dibujo.Activo = k == 0;
      v.Empieza_Pintado(v.ventana.dc());
      v.Borra(TColorIG::Blanco());
      t.Pinta(&v, 4, -1);
      v.Termina_Buffer_Propio();
      t.Pon_Marcas_Dibujo();
      for (int32_t i = 0; i < t.Puntos.Numero(); ++i) {
        marcas[k].push_back(t.Puntos[i].Marca_X);
        marcas[k].push_back(t.Puntos[i].Marca_Y);
      }
      for (int32_t i = 0; i < t.Puntos.Numero(); ++i) t.Puntos[i].Marca_X = t.Puntos[i].Marca_Y = 12345;
    }
    t.Indice_Dibujo.Activo = true;
    int distintos = 0, trazados = 0;
    for (int py = 0; py < kH; ++py)
      for (int px = 0; px < kW; ++px) {
        distintos += nueva.ventana.pixel(px, py) != antigua.ventana.pixel(px, py);
        trazados += antigua.ventana.pixel(px, py) != 0xF8FCF8;
      }
    EXPECT_EQ(distintos, 0) << caso;
    EXPECT_TRUE(marcas[0] == marcas[1]) << caso;
    vistos += trazados > 0;
  }
  void Centra(double este, double norte, double escala) {
    for (VistaMemoria* v : {&nueva, &antigua}) v->Centra(v->Punto_UTM(este, norte), escala);
  }

  VistaMemoria nueva{kW, kH, kZona}, antigua{kW, kH, kZona};
  uint32_t semilla = 7;
  double x = 500000, y = 4500000, rumbo = 0.3;
  std::vector<std::pair<double, double>> posiciones;  // easting, northing of each point
  int vistos = 0;
};

TEST_F(IndiceDibujoTest, SamePictureAndMarksAsWalkingEveryPoint) {
  TVolGPS t;
  t.Ancho_Linea = 1;
  Camina(t, 70000);
  t.Puntos[20000].Crea_Datos_Tramo().Color = TColorIG(255, 0, 0).Valor();
  t.Puntos[45000].Crea_Datos_Tramo().Ancho = 3;
  t.Marca_Modificado();
  t.Recalculate();
  for (VistaMemoria* v : {&nueva, &antigua}) {
    v->Calcula_Transformacion();
    v->Ajusta_A_Rect(t.Area, true);
  }
  Compara(t, "whole track");
  const auto [este, norte] = posiciones[30000];
  struct Caso {
    double escala;
    const char* que;
  } casos[] = {{0.05, "zoomed out"}, {0.2, "zoomed in"}, {1.0, "partial view"}, {4.0, "close"}};
  for (const Caso& k : casos) {
    Centra(este, norte, k.escala);
    Compara(t, k.que);
  }
  config.Tracks_Modo_Pintar_Puntos_Track.Asigna(2);
  Compara(t, "with point marks");
  config.Tracks_Modo_Pintar_Puntos_Track.Asigna(0);
  Centra(este + 200000, norte, 1.0);
  Compara(t, "out of view");
  EXPECT_GE(vistos, 5);
  Centra(x, y, 0.1);
  for (int paso = 0; paso < 6; ++paso) {
    Camina(t, 700);
    Compara(t, "recording");
  }
}

}  // namespace
