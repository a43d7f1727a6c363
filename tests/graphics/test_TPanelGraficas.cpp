/*
 * Checks the graph panel from its small helpers up to complete paintings. The first tests call the
 * time and step helpers, then series ranges and the x axis, directly on synthetic tracks. The
 * panel tests share a fixture that holds the settings and a recorder, gdi, of the lines, polygons
 * and texts drawn. They follow one order: settings are changed, a panel is built from them, a
 * canvas is assigned to its interface, Pinta runs, and the recorded shapes are examined. Since gdi
 * accumulates, tests that paint repeatedly clear it with olvida in between.
 */
#include "graphics/TPanelGraficas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "base/utiles/TEnumUnidades.h"
#include "graficas_prueba.h"
#include "graphics/IDCgraficas.h"
#include "graphics/TColorVariableParams.h"
#include "graphics/TVisualizacionY.h"

namespace {

// Both ends are included, so Rampa(61, 1200, 1500) rises by 5 per element. A single element gets
// desde, which avoids dividing by n - 1 = 0, and n = 0 gives an empty vector.
std::vector<double> Rampa(int n, double desde, double hasta) {
  std::vector<double> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = n > 1 ? desde + (hasta - desde) * i / (n - 1) : desde;
  return v;
}

// All times share one date, so differences between them depend on the clock time alone.
TTempsUTC Hora(int h, int m, int s) { return TTempsUTC(TTemps(2020, 6, 15, h, m, s)); }

// The device row of the x axis under the first strip.
int Fila_Eje_X(TPanelGraficas& panel) {
  // Needs at least one series, and its base must already be laid out, so callers paint first. The
  // base is truncated before the conversion to land on the row where the axis is drawn.
  TPuntoIG p;
  panel.interfaz->Vector_a_Pixel(vector2D(0, std::trunc(panel.series[0].base)), p);
  return p.y;
}

// ---- time steps and tick helpers

TEST(GraficasTiempo, StepsAndRounding) {
  // Paso_Tiempo takes the wanted spacing in seconds and overwrites it with the next step it
  // offers: 720 s becomes 1800 s with a label period of 86400 s.
  struct {
    double s, paso, periodo;
  } pasos[] = {{0.5, 1, 60},     {3, 5, 60},          {59, 60, 3600},      {299, 300, 3600},
               {720, 1800, 86400}, {3000, 3600, 86400}, {45000, 86400, 0}, {100000, 2592000, 0},
               {4e7, 31536000, -7}};
  for (const auto& c : pasos) {
    // Both arguments are passed in and out. The period starts at an impossible value, so an
    // untouched one can be told from one set to 0.
    double paso = c.s, periodo = -7;
    Paso_Tiempo(paso, periodo);
    EXPECT_EQ(paso, c.paso) << c.s;
    EXPECT_EQ(periodo, c.periodo) << c.s;  // -7: left as it was
  }

  // Times are cut down, not rounded to the nearest: 13:47:38 with a step of 300 s gives 13:45:00.
  // A step of 10 s gives second 35, not 30. Three days (259200 s) go back to the first of the
  // month, and 31536000 s to the first of January.
  struct {
    double paso;
    int mes, dia, h, m, s;
  } redondeos[] = {
      {300, 6, 15, 13, 45, 0},  {10, 6, 15, 13, 47, 35}, {2, 6, 15, 13, 47, 38}, {60, 6, 15, 13, 47, 0},
      {3600, 6, 15, 13, 0, 0},  {86400, 6, 15, 0, 0, 0}, {259200, 6, 1, 0, 0, 0}, {31536000, 1, 1, 0, 0, 0},
  };
  for (const auto& c : redondeos) {
    TTemps t(2020, 6, 15, 13, 47, 38);
    // The extra 0.6 s shows that the fraction is dropped: rounding to the nearest second would
    // give 39 where the step of 2 expects 38.
    t.segundos += 0.6f;
    Redondea_Tiempo(t, c.paso);
    EXPECT_EQ(t.mes, c.mes) << c.paso;
    EXPECT_EQ(t.dia, c.dia) << c.paso;
    EXPECT_EQ(t.hora, c.h) << c.paso;
    EXPECT_EQ(t.minuto, c.m) << c.paso;
    EXPECT_EQ(t.segundos, c.s) << c.paso;
  }

  // Only a time just short of a full hour is taken up to it: 7199.6 s gives 2, while 5400 s, an
  // hour and a half, stays at 1. Negative values mirror the positive ones.
  struct {
    double s;
    int32_t h;
  } horas[] = {{3600, 1}, {5399, 1}, {5400, 1}, {7199.6, 2}, {0, 0}, {-3600, -1}, {-7199.6, -2}};
  for (const auto& c : horas) EXPECT_EQ(Horas_Enteras(c.s), c.h) << c.s;
}

TEST(GraficasTiempo, RoundStepsAndTickLabels) {
  // The step goes up to the next 1, 2 or 5 times a power of ten, so 23 gives 50 and 615 gives
  // 1000. A tiny excess is tolerated, as 2.0005 stays at 2, and 0.3 is raised to 1.
  struct {
    double paso, redondo;
  } redondos[] = {{0.3, 1}, {1, 1}, {1.5, 2}, {2.0005, 2}, {23, 50}, {615, 1000}, {4000, 5000}, {7, 10}};
  for (const auto& c : redondos) EXPECT_EQ(Paso_Redondo(c.paso), c.redondo) << c.paso;

  TTemps t(2021, 3, 7, 14, 30, 15);
  // The period selects which part of the time is written, from the year down to the seconds. The
  // flag adds the letter to hours and minutes; seconds get none even when it is set.
  struct {
    double periodo;
    bool unidad;
    const char* texto;
  } etiquetas[] = {{6000000, true, "2021"}, {200000, true, "3-2021"}, {10000, true, "07-03-21"},
                   {3600, true, "14h"},     {1800, false, "14"},      {60, true, "30m"},
                   {60, false, "30"},       {5, true, "15"}};
  for (const auto& c : etiquetas) {
    // Starts with text in it, so a helper that appended instead of replacing would fail.
    DString texto("old");
    Texto_Marca_Tiempo(t, texto, c.periodo, c.unidad);
    EXPECT_STREQ(texto.Cadena(), c.texto) << c.periodo;
  }

  // A mark is major when the time falls on a multiple of the period: 14:30 counts for 1800 s but
  // not for 3600 s. Midnight is expected not to count for 3600 s.
  struct {
    int h, m, s;
    double periodo;
    bool principal;
  } marcas[] = {{14, 0, 0, 3600, true},  {14, 30, 0, 3600, false}, {14, 30, 0, 1800, true},
                {0, 0, 0, 3600, false},  {14, 0, 0, 86400, false}, {0, 1, 0, 60, true}};
  for (const auto& c : marcas)
    EXPECT_EQ(Es_Marca_Principal(TTemps(2021, 3, 7, c.h, c.m, c.s), c.periodo), c.principal)
        << c.h << ":" << c.m << " " << c.periodo;
}

// ---- series ranges and the x axis

TEST(VisualizacionY, DefaultsAndRanges) {
  // The arguments are the number of points, the time of the first one, the seconds between points
  // and the metres between points.
  TTrackPrueba track(2, Hora(10, 0, 0), 1, 1);
  TConjuntoElementos conjunto(&track);
  int32_t tipo = 1, campo = 35;
  TEjeX eje(tipo, campo, conjunto);

  struct {
    int32_t campo;
    double factor, paso;
  } defectos[] = {{3, 20, 1}, {9, 15, 15}, {10, 40, 1}, {11, 70, 10}, {29, 70, 1},
                  {78, 30, 10}, {60, 40, 1}, {6, 1, 100}};
  for (const auto& c : defectos) {
    TVisualizacionY s(c.campo, conjunto, eje);
    EXPECT_EQ(s.factor, c.factor) << c.campo;
    EXPECT_EQ(s.paso, c.paso) << c.campo;
  }

  // The range is widened outwards to multiples of the field's step. With a step of 100, 12 to 480
  // becomes 0 to 500. A maximum already on a multiple still gains a step, so 200 becomes 300; a
  // negative minimum does too, so -30 with a step of 10 becomes -40, but a positive minimum of 100
  // stays.
  struct {
    int32_t campo;
    double a, b, minimo, maximo;
  } rangos[] = {{6, 12, 480, 0, 500},   {11, -30, 40, -40, 50}, {6, 100, 200, 100, 300},
                {6, -250, 80, -300, 100}, {3, 0.2, 0.7, 0, 1}};
  for (const auto& c : rangos) {
    track.valores[c.campo] = {c.a, c.b};
    TVisualizacionY s(c.campo, conjunto, eje);
    s.Calcula_Rango();
    EXPECT_EQ(s.minimo, c.minimo) << c.a;
    EXPECT_EQ(s.maximo, c.maximo) << c.b;
    EXPECT_EQ(s.rango, c.maximo - c.minimo);
  }

  // No values: 0 to one step. Two elements: the union.
  TVisualizacionY vacia(99, conjunto, eje);
  vacia.Calcula_Rango();
  EXPECT_EQ(vacia.minimo, 0);
  EXPECT_EQ(vacia.maximo, 100);

  // The element without points goes first in the list, so the range cannot simply start from the
  // first element. The other two span -250 to 120 together, which widens to -300 and 200.
  TTrackPrueba otro(2, Hora(10, 0, 0), 1, 1), sin_valores(0, Hora(10, 0, 0), 1, 1);
  track.valores[6] = {50, 120};
  otro.valores[6] = {-250, 80};
  // The elements are locals of the test, so the list must not delete them.
  VectorP<TElementoGrafica> lista(3, 3, false);
  lista.Anyade(&sin_valores);
  lista.Anyade(&track);
  lista.Anyade(&otro);
  TConjuntoElementos varios(&lista);
  TEjeX eje_varios(tipo, campo, varios);
  TVisualizacionY s(6, varios, eje_varios);
  s.Calcula_Rango();
  EXPECT_EQ(s.minimo, -300);
  EXPECT_EQ(s.maximo, 200);
}

TEST(EjeX, KindsOfAxis) {
  TTrackPrueba a(61, Hora(10, 0, 0), 60, 100);  // 10:00 to 11:00, 6 km
  TTrackPrueba b(31, Hora(9, 30, 0), 60, 50);   // 9:30 to 10:00
  // Its hours would run from 1:00 over several days. If an element flagged as having no times were
  // counted, the start would not be 9:30.
  TTrackPrueba sin_horas(100, Hora(1, 0, 0), 3600, 1);
  sin_horas.sin_horas = true;
  VectorP<TElementoGrafica> lista(3, 3, false);
  lista.Anyade(&a);
  lista.Anyade(&b);
  lista.Anyade(&sin_horas);
  TConjuntoElementos conjunto(&lista);
  int32_t tipo = 0, campo = 35;
  // The axis keeps referring to these two variables: assigning them below and calling Calcula
  // again is enough to change the kind of axis.
  TEjeX eje(tipo, campo, conjunto);

  ASSERT_EQ(eje.Calcula(nullptr), 1);
  EXPECT_TRUE(eje.inicio == Hora(9, 30, 0));
  EXPECT_TRUE(eje.fin == Hora(11, 0, 0));
  EXPECT_EQ(eje.Extension(), 5400);
  EXPECT_TRUE(eje.corto);
  EXPECT_EQ(eje.X_Punto(0, 10), 2400);  // 10:10 is 40 minutes after 9:30
  EXPECT_TRUE(eje.Tiempo_En(1800) == Hora(10, 0, 0));

  // Distance: the first element; a crop interval moves the origin.
  tipo = 1;
  ASSERT_EQ(eje.Calcula(nullptr), 1);
  EXPECT_EQ(eje.Extension(), 6000);
  EXPECT_EQ(eje.origen, 0);
  // Points are a minute and 100 m apart, so the crop keeps points 10 to 40. The origin is
  // therefore 1000 m, the length 3000 m, and point 25 lies at 2500 - 1000 = 1500.
  TIntervaloTemps recorte{Hora(10, 10, 0), Hora(10, 40, 0)};
  ASSERT_EQ(eje.Calcula(&recorte), 1);
  EXPECT_EQ(eje.origen, 1000);
  EXPECT_EQ(eje.Extension(), 3000);
  EXPECT_EQ(eje.X_Punto(0, 25), 1500);

  // A field: the axis runs from its smallest value.
  tipo = 2;
  campo = 6;
  // X positions are relative to the origin, so the last point, with value 1500, lies at 300.
  a.valores[6] = Rampa(61, 1200, 1500);
  ASSERT_EQ(eje.Calcula(nullptr), 1);
  EXPECT_EQ(eje.origen, 1200);
  EXPECT_EQ(eje.Extension(), 300);
  EXPECT_EQ(eje.X_Punto(0, 60), 300);

  // Twelve hours are not short; an empty list has nothing to draw.
  tipo = 0;
  TTrackPrueba largo(13, Hora(0, 0, 0), 3600, 1);
  TConjuntoElementos uno(&largo);
  TEjeX eje_largo(tipo, campo, uno);
  ASSERT_EQ(eje_largo.Calcula(nullptr), 1);
  EXPECT_FALSE(eje_largo.corto);
  VectorP<TElementoGrafica> vacia(1, 1, false);
  TConjuntoElementos ninguno(&vacia);
  TEjeX eje_vacio(tipo, campo, ninguno);
  EXPECT_EQ(eje_vacio.Calcula(nullptr), 0);
}

// ---- the panel

class PanelGraficas : public testing::Test {
 protected:
  void SetUp() override {
    config.Inicializa();
    // The zone offset is a global that outlives the test. It is saved and set to zero so that tick
    // labels show the hours given to Hora, and TearDown puts it back for the tests that follow.
    zona_ = Segundos_Zona_Horaria;
    Segundos_Zona_Horaria = 0;
  }
  void TearDown() override { Segundos_Zona_Horaria = zona_; }

  // Long horizontal lines: their distinct rows.
  static std::set<int> Filas_Horizontales(const GdiGraficas& gdi, int largo_minimo) {
    // Being a set, it counts several lines on one row once. The minimum length keeps out short
    // marks, and only polylines of exactly two points are considered.
    std::set<int> filas;
    for (const auto& l : gdi.lineas)
      if (l.puntos.size() == 2 && l.puntos[0].y == l.puntos[1].y &&
          std::abs(l.puntos[1].x - l.puntos[0].x) >= largo_minimo)
        filas.insert(l.puntos[0].y);
    return filas;
  }

  // Members are built in this order and destroyed in reverse, so entorno exists during the whole
  // life of config. Panels are locals of the tests and are gone before any of these.
  EntornoConfig entorno;
  TConfig config;
  TCatalogoPrueba catalogo;
  GdiGraficas gdi;

 private:
  double zona_ = 0;
};

TEST_F(PanelGraficas, InitialisationFromTheSettings) {
  TTrackPrueba track(10, Hora(10, 0, 0), 60, 100);
  {
    // A stored -1 becomes 1 and is written back: the track runs over distance.
    TPanelGraficas panel(&track, nullptr, false);
    EXPECT_EQ(panel.tipo_x, 1);
    EXPECT_EQ(panel.campo_x, 35);
    EXPECT_EQ(entorno.registro("Graficas", "ParamX_Graficas"), "1");
    ASSERT_EQ(panel.series.Numero(), 1);  // Campos/Graficas "6,"
    EXPECT_EQ(panel.series[0].campo, 6);
    EXPECT_FALSE(panel.eje_compartido);
  }
  // Settings are read when a panel is built, so each block below makes a new one to see the
  // change. The entry "3:2" yields field 3.
  config.Graficas_ParamX_Graficas.Asigna(0);
  config.Campos_Graficas.Asigna("6,3:2,");
  {
    TPanelGraficas panel(&track, nullptr, false);
    EXPECT_EQ(panel.tipo_x, 0);
    ASSERT_EQ(panel.series.Numero(), 2);
    EXPECT_EQ(panel.series[0].campo, 6);
    EXPECT_EQ(panel.series[1].campo, 3);
  }
  {
    // A route always measures distance.
    track.tipo = 1;
    // The stored axis kind is still 0 from the block before, so the 1 expected here can only come
    // from the element's type.
    TPanelGraficas panel(&track, nullptr, false);
    EXPECT_EQ(panel.tipo_x, 1);
    track.tipo = 0;
  }
  {
    // Compact: one series of field 6 in a strip of its own, fitted.
    config.Graficas_Autosize.Asigna(false);
    // The settings now say no fitting and list two fields, so the fitted single series shows that
    // compact mode overrides both.
    TPanelGraficas panel(&track, nullptr, true);
    EXPECT_TRUE(panel.autoajuste);
    EXPECT_TRUE(panel.eje_compartido);
    ASSERT_EQ(panel.series.Numero(), 1);
    EXPECT_EQ(panel.series[0].campo, 6);
    EXPECT_EQ(panel.series[0].color.Valor(), 0u);
  }
  {
    // An x field makes a field axis.
    TPanelGraficas panel(&track, nullptr, false);
    const int32_t x = 3;
    // Calling Inicializa again on a built panel replaces its axis. The fitting is off here because
    // the setting was turned off above.
    panel.Inicializa(false, false, nullptr, &x);
    EXPECT_EQ(panel.tipo_x, 2);
    EXPECT_EQ(panel.campo_x, 3);
    EXPECT_FALSE(panel.autoajuste);
  }
}

TEST_F(PanelGraficas, TwoFieldsInEqualStripsFirstOnTop) {
  TTrackPrueba track(50, Hora(10, 0, 0), 60, 100);
  track.valores[6] = Rampa(50, 100, 900);
  track.valores[3] = Rampa(50, 5, 45);
  config.Campos_Graficas.Asigna("6,3,");
  LienzoGrafica lienzo(320, 400);
  TPanelGraficas panel(&track, nullptr, false);
  lienzo.Asigna(*panel.interfaz);
  panel.Pinta();

  ASSERT_EQ(panel.series.Numero(), 2);
  const TVisualizacionY& arriba = panel.series[0];
  const TVisualizacionY& abajo = panel.series[1];
  // The factor times the range is the height of a strip, so equal products mean equal strips
  // although the two ranges differ.
  EXPECT_NEAR(arriba.factor * arriba.rango, abajo.factor * abajo.rango, 1e-9);
  EXPECT_LT(arriba.base, abajo.base);

  // Each curve lies in its own strip: altitude above, speed below.
  std::vector<const GdiGraficas::Trazo*> curvas;
  // Curves are recognised by having one vertex per track point, which holds for a track as short
  // as this one. The pointers lead into gdi.lineas, so nothing may be painted or cleared while
  // they are in use.
  for (const auto& l : gdi.lineas)
    if (l.puntos.size() == 50) curvas.push_back(&l);
  ASSERT_EQ(curvas.size(), 2u);
  // Screen rows grow downwards, so the smallest y is the top of a curve. The pair is top row, then
  // bottom row, and bajo0 < alto1 means the first curve ends above the start of the second.
  auto filas = [](const GdiGraficas::Trazo& t) {
    auto par = std::minmax_element(t.puntos.begin(), t.puntos.end(),
                                   [](const plat::Point& a, const plat::Point& b) { return a.y < b.y; });
    return std::make_pair(par.first->y, par.second->y);
  };
  auto [alto0, bajo0] = filas(*curvas[0]);
  auto [alto1, bajo1] = filas(*curvas[1]);
  EXPECT_LT(bajo0, alto1);
  EXPECT_LE(bajo1, 400);
  EXPECT_GE(alto0, 0);
  // The altitude rises to the right: its last point is higher on the screen.
  EXPECT_LT(curvas[0]->puntos.back().y, curvas[0]->puntos.front().y);
  EXPECT_GT(curvas[0]->puntos.back().x, curvas[0]->puntos.front().x);
}

TEST_F(PanelGraficas, TwoHoursOver320PixelsTickEvery1800Seconds) {
  TTrackPrueba track(121, Hora(13, 7, 0), 60, 10);  // 13:07 to 15:07
  track.valores[6] = Rampa(121, 100, 300);
  config.Graficas_ParamX_Graficas.Asigna(0);
  LienzoGrafica lienzo(380, 200);
  TPanelGraficas panel(&track, nullptr, false);
  lienzo.Asigna(*panel.interfaz);
  panel.Pinta();
  ASSERT_EQ(panel.tipo_x, 0);

  // The ticks below the axis at 13:30, 14:00, 14:30 and 15:00, labelled by
  // the hour (a step of 1800 s has a label period of a day: no major ticks).
  const double escala = panel.interfaz->escala_x;
  // A tick is a vertical line that starts exactly on the axis row and goes down, which leaves out
  // vertical grid lines above the axis.
  std::vector<int> ticks;
  const int eje = Fila_Eje_X(panel);
  for (const auto& l : gdi.lineas)
    if (l.puntos.size() == 2 && l.puntos[0].x == l.puntos[1].x && l.puntos[0].y == eje && l.puntos[1].y > eje)
      ticks.push_back(l.puntos[0].x);
  ASSERT_EQ(ticks.size(), 4u);
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i] - ticks[i - 1], 1800 * escala, 1.0);
  // From 13:07 to 13:30 there are 23 minutes, or 1380 s. The panel offset is in axis units, so it
  // is scaled to pixels before it is subtracted; one pixel is allowed for rounding.
  EXPECT_NEAR(ticks[0] - panel.desplazamiento_x * escala, 23 * 60 * escala, 1.0);
  for (const char* h : {"13", "14", "15"}) EXPECT_TRUE(gdi.Hay_Texto(h)) << h;
  // The grid lines are solid, not dashed.
  for (const auto& l : gdi.lineas) EXPECT_NE(l.estilo, plat::kPsDash);
}

TEST_F(PanelGraficas, GridOnlyAtMultiplesOf500) {
  TTrackPrueba track(40, Hora(10, 0, 0), 60, 100);
  track.valores[6] = Rampa(40, 12, 1480);  // 0 to 1500
  track.valores[12] = Rampa(40, 5, 700);
  LienzoGrafica lienzo(300, 400);
  {
    TPanelGraficas panel(&track, nullptr, false);
    lienzo.Asigna(*panel.interfaz);
    panel.Pinta();
    // Rows of 0, 500, 1000 and 1500 (the axis itself lies on 0).
    std::set<int> filas = Filas_Horizontales(gdi, 100);
    ASSERT_EQ(filas.size(), 4u);
    const TVisualizacionY& s = panel.series[0];
    // Valor_a_Pixel_Y gives a fractional position, and the line is expected on its whole part.
    for (double w : {0.0, 500.0, 1000.0, 1500.0})
      EXPECT_EQ(filas.count(static_cast<int>(s.Valor_a_Pixel_Y(w, *panel.interfaz))), 1u) << w;
  }
  // Without this the four grid rows of the first panel would still be counted for the second.
  gdi.olvida();
  {
    // Two series overlaid in one strip: only the x axis is a long line.
    TPanelGraficas panel(&track, nullptr, false);
    lienzo.Asigna(*panel.interfaz);
    TListaCampos campos;
    campos.Anyade(new TDatosCampo(6));
    campos.Anyade(new TDatosCampo(12));
    panel.Asigna_Campos(campos);
    // Set after the fields are assigned and before Pinta, which is when the strips are laid out.
    panel.eje_compartido = true;
    panel.Pinta();
    EXPECT_EQ(Filas_Horizontales(gdi, 100).size(), 1u);
    // The same unit kind: one common range.
    EXPECT_EQ(panel.series[0].minimo, panel.series[1].minimo);
    EXPECT_EQ(panel.series[0].maximo, panel.series[1].maximo);
  }
}

TEST_F(PanelGraficas, CompactModeDrawsNoTitles) {
  TTrackPrueba track(30, Hora(10, 0, 0), 60, 100);
  track.valores[6] = Rampa(30, 200, 260);
  LienzoGrafica lienzo(240, 120);
  const std::string titulo_y = "Field 6 [m]";
  const std::string unidad_x = " [" + std::string(TUnidades::Nombre_Unidad_Usuario(MAGNITUD_DISTANCIA).Cadena()) + "]";
  // The title is found by its ending alone, since the unit depends on the user's settings. Some
  // text must come before the unit, so a bare unit label does not count.
  auto hay_titulo_x = [&]() {
    for (const auto& t : gdi.textos)
      if (t.texto.size() > unidad_x.size() && t.texto.compare(t.texto.size() - unidad_x.size(), unidad_x.size(), unidad_x) == 0)
        return true;
    return false;
  };
  {
    TPanelGraficas panel(&track, nullptr, true);
    lienzo.Asigna(*panel.interfaz);
    panel.Pinta();
    EXPECT_FALSE(gdi.Hay_Texto(titulo_y));
    EXPECT_FALSE(hay_titulo_x());
    // The single series has the strip alone, fitted into the area.
    ASSERT_EQ(panel.series.Numero(), 1);
    EXPECT_NE(gdi.Curva(), nullptr);
  }
  gdi.olvida();
  {
    // The normal panel is the counterpart of the compact one: it proves that both searches do find
    // the titles when they are drawn.
    TPanelGraficas panel(&track, nullptr, false);
    lienzo.Asigna(*panel.interfaz);
    panel.Pinta();
    EXPECT_TRUE(gdi.Hay_Texto(titulo_y));
    EXPECT_TRUE(hay_titulo_x());
  }
}

TEST_F(PanelGraficas, AThousandPointsDrawEveryThird) {
  // The last index, 999, is a multiple of 3, so a stride of three reaches the end by itself and
  // 999 / 3 + 1 gives the 334 points.
  TTrackPrueba track(1000, Hora(10, 0, 0), 1, 10);
  track.valores[6] = Rampa(1000, 0, 999);
  LienzoGrafica lienzo(400, 200);
  TPanelGraficas panel(&track, nullptr, false);
  lienzo.Asigna(*panel.interfaz);
  panel.Pinta();
  const GdiGraficas::Trazo* curva = gdi.Curva();
  ASSERT_NE(curva, nullptr);
  EXPECT_EQ(curva->puntos.size(), 334u);  // points 0, 3, ... 999
  EXPECT_EQ(curva->color, 0u);            // one element, not compact: black
  // Every repaint lays out and draws again.
  gdi.olvida();
  // The count must stay at 334: vertices left over from the first painting would make the curve
  // longer.
  panel.Pinta();
  ASSERT_NE(gdi.Curva(), nullptr);
  EXPECT_EQ(gdi.Curva()->puntos.size(), 334u);
}

TEST_F(PanelGraficas, PointNamesDoNotOverlap) {
  TTrackPrueba track(100, Hora(10, 0, 0), 60, 100);
  track.valores[6] = Rampa(100, 100, 300);
  track.nombres[0] = "Start";
  // On a canvas 400 pixels wide, 99 intervals leave at most about 4 pixels between neighbouring
  // points, far less than the width of a name.
  track.nombres[1] = "Close";  // a few pixels right of "Start": left of its end
  track.nombres[60] = "Summit";
  track.nombres[80] = "";      // an empty name counts as none
  LienzoGrafica lienzo(400, 200);
  TPanelGraficas panel(&track, nullptr, false);
  lienzo.Asigna(*panel.interfaz);
  panel.Pinta();
  EXPECT_TRUE(gdi.Hay_Texto("Start"));
  EXPECT_FALSE(gdi.Hay_Texto("Close"));
  EXPECT_TRUE(gdi.Hay_Texto("Summit"));
  // Reads as an implication: texts other than "Summit" pass, and that name must be on row 1.
  for (const auto& t : gdi.textos) EXPECT_TRUE(t.texto != "Summit" || t.y == 1);
}

TEST_F(PanelGraficas, DistanceAxisInWholeUnits) {
  TTrackPrueba track(124, Hora(10, 0, 0), 60, 100);  // 12.3 km
  track.valores[6] = Rampa(124, 100, 300);
  LienzoGrafica lienzo(320, 200);
  TPanelGraficas panel(&track, nullptr, false);
  lienzo.Asigna(*panel.interfaz);
  panel.Pinta();
  ASSERT_EQ(panel.tipo_x, 1);
  // The labels under the axis: whole user units in a rounded step.
  const int eje = Fila_Eje_X(panel);
  std::vector<int> valores;
  // Only texts made wholly of digits below the axis are taken, which leaves out the title and its
  // unit.
  for (const auto& t : gdi.textos)
    if (t.y > eje && !t.texto.empty() && std::all_of(t.texto.begin(), t.texto.end(), ::isdigit))
      valores.push_back(std::stoi(t.texto));
  ASSERT_GE(valores.size(), 3u);
  // User units per metre, so the bounds hold for whichever unit is set. In kilometres it would be
  // 0.001 and the last label at most 12.
  const double c = TUnidades::A_Unidad_Usuario(1, MAGNITUD_DISTANCIA);
  EXPECT_EQ(valores.front(), 0);
  EXPECT_LE(valores.back(), static_cast<int>(12300 * c));
  const int paso = valores[1] - valores[0];
  EXPECT_GE(paso, 1);
  // Compares each label with the first one, so labels may be missing but none may fall off the
  // step.
  for (size_t i = 1; i < valores.size(); ++i) EXPECT_EQ((valores[i] - valores[0]) % paso, 0);
}

TEST_F(PanelGraficas, ScreenPositionsBackToTimesAndDistances) {
  TTrackPrueba track(61, Hora(10, 0, 0), 60, 100);
  track.valores[6] = Rampa(61, 100, 700);
  config.Graficas_ParamX_Graficas.Asigna(0);
  LienzoGrafica lienzo(400, 200);
  TPanelGraficas panel(&track, nullptr, false);
  lienzo.Asigna(*panel.interfaz);
  panel.Pinta();
  int32_t x = panel.Tiempo_a_Pixel(Hora(10, 30, 0));
  TTemps t;
  panel.Pixel_a_Tiempo(x, t);
  // The tolerance comes to 1 / escala_x + 1, that is, the seconds covered by one pixel plus one
  // more. If the hour filled all 400 pixels, a pixel would be 9 s and the tolerance 10 s.
  EXPECT_NEAR((t - Hora(10, 30, 0)).segundos, 0, 60 / panel.interfaz->escala_x / 60 + 1);
  EXPECT_EQ(panel.Elemento_Mas_Cercano(Hora(10, 30, 0), 0), 0);
  EXPECT_EQ(panel.Elemento_Mas_Cercano(Hora(12, 0, 0), 0), -1);  // after the track
  EXPECT_NEAR(panel.Valor_a_Pixel_Y(400), panel.series[0].Valor_a_Pixel_Y(400, *panel.interfaz), 1e-9);
}

}  // namespace

namespace {

// A track coloured by a scale from blue at 0 to red at 100 of field 6.
class TTrackColoreado : public TTrackPrueba {
 public:
  using TTrackPrueba::TTrackPrueba;
  TColorVariableParams escala;
  // Answers for field 169 only, and only once color_propio is set. Otherwise it returns 0 and
  // leaves v alone, so one class serves for tracks with and without a colour of their own.
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& v, int, int) override {
    if (campo != 169 || !color_propio) return 0;
    v.valor = 0x00AA00;
    return 1;
  }
  TColorVariableParams* Colores_Por_Valor() override { return &escala; }
  bool color_propio = false;
};

TEST_F(PanelGraficas, PensFillsAndPointColours) {
  TTrackColoreado a(20, Hora(10, 0, 0), 60, 100), b(20, Hora(10, 0, 0), 60, 100);
  a.valores[6] = Rampa(20, 0, 100);
  b.valores[6] = Rampa(20, 50, 60);
  a.valores[12] = b.valores[12] = Rampa(20, 10, 20);
  b.color_propio = true;
  // Emptied first so that the two colours added below are the only ones. Their values, 0 and 100,
  // match the ends of the ramp of field 6.
  a.escala.Vacia_Colores();
  a.escala.Anyade_Color(TColorDeg(TColorIG::Azul(), true, 0));
  a.escala.Anyade_Color(TColorDeg(TColorIG::Rojo(), true, 100));
  LienzoGrafica lienzo(300, 200);
  auto colores_curvas = [&](size_t puntos) {
    std::vector<plat::ColorRef> c;
    for (const auto& l : gdi.lineas)
      if (l.puntos.size() == puntos) c.push_back(l.color);
    return c;
  };

  // Two elements: each in its own line colour (or field 169), the
  // highlighted one wider.
  VectorP<TElementoGrafica> lista(2, 2, false);
  lista.Anyade(&a);
  lista.Anyade(&b);
  {
    TPanelGraficas panel(&lista, nullptr, false);
    lienzo.Asigna(*panel.interfaz);
    // Must be set before Pinta, since the pen widths are chosen while painting.
    panel.elemento_resaltado = &b;
    panel.Pinta();
    std::vector<const GdiGraficas::Trazo*> curvas;
    for (const auto& l : gdi.lineas)
      if (l.puntos.size() == 20) curvas.push_back(&l);
    ASSERT_EQ(curvas.size(), 2u);
    EXPECT_EQ(curvas[0]->color, 0x123456u);
    EXPECT_EQ(curvas[0]->ancho, 1);
    EXPECT_EQ(curvas[1]->color, 0x00AA00u);
    EXPECT_EQ(curvas[1]->ancho, 2);
  }

  // Coloured by value: one segment per point, in the colour of the value at
  // the point before it.
  gdi.olvida();
  config.Campos_Colorear.Asigna(6);
  {
    TPanelGraficas panel(&a, nullptr, false);
    lienzo.Asigna(*panel.interfaz);
    panel.Pinta();
    // The curve comes before the axes: its 19 segments are the first lines.
    ASSERT_GE(gdi.lineas.size(), 19u);
    // Segment i - 1 joins points i - 1 and i and takes the colour of the earlier one. The last
    // segment therefore uses the value of point 18, about 94.7, and the full red of 100 is not
    // reached.
    for (size_t i = 1; i < 20; ++i) {
      const GdiGraficas::Trazo& segmento = gdi.lineas[i - 1];
      ASSERT_EQ(segmento.puntos.size(), 2u);
      EXPECT_EQ(segmento.color, a.escala.Retorna_Color(a.valores[6][i - 1]).Valor()) << i;
    }
    // Colour values keep blue in the high byte, so 0xFF0000 is the blue that the scale has at 0.
    EXPECT_EQ(gdi.lineas[0].color, 0xFF0000u);
  }
  // Colouring by value is turned off again so that the panels below draw each curve as one
  // polyline, which colores_curvas finds by its number of points.
  config.Campos_Colorear.Asigna(-1);

  // Compact ground altitude: brown line over a filled area.
  gdi.olvida();
  {
    TPanelGraficas panel(&a, nullptr, true);
    lienzo.Asigna(*panel.interfaz);
    TListaCampos campos;
    campos.Anyade(new TDatosCampo(12));
    panel.Asigna_Campos(campos);
    panel.Pinta();
    ASSERT_EQ(gdi.poligonos.size(), 1u);
    EXPECT_EQ(gdi.poligonos[0].relleno, 0x39628Cu);
    EXPECT_EQ(gdi.poligonos[0].puntos.size(), 22u);  // the curve closed along its base
    EXPECT_EQ(colores_curvas(20), std::vector<plat::ColorRef>{TColorIG::Marron().Valor()});
  }

  // A highlighted interval is drawn again, filled blue with a wide pen.
  gdi.olvida();
  {
    // Declared before the panel that receives its address, so it outlives it.
    TIntervaloTemps intervalo{Hora(10, 5, 0), Hora(10, 10, 0)};
    TPanelGraficas panel(&a, &intervalo, false);
    lienzo.Asigna(*panel.interfaz);
    panel.Pinta();
    ASSERT_EQ(gdi.poligonos.size(), 1u);
    EXPECT_EQ(gdi.poligonos[0].relleno, 0xFF0000u);
    EXPECT_EQ(gdi.poligonos[0].ancho, 2);
    EXPECT_EQ(gdi.poligonos[0].puntos.size(), 6u + 2u);  // points 5 to 10 and the base
  }
}

}  // namespace
