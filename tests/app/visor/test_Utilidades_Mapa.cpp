#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../graphics/idc_memoria.h"
#include "app/entorno_app.h"
#include "app/visor/Utilidades_Mapa.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TPuntoUTM.h"
#include "graphics/IDC_LurmaGPS.h"
#include "platform/dialogs/ui.h"
#include "platform/system/clock.h"
#include "platform/system/shell_services.h"

namespace {

namespace fs = std::filesystem;

class RelojPrueba : public plat::Clock {
 public:
  plat::CivilTime local_now() override { return {}; }
  plat::CivilTime utc_now() override { return {}; }
  uint32_t tick_ms() override { return tick; }
  plat::TimeZoneInfo time_zone() override { return {}; }
  bool set_local(const plat::CivilTime&) override { return false; }
  bool set_utc(const plat::CivilTime&) override { return false; }
  uint32_t tick = 100000;
};

const TZonaUTM kZona(31, 'T');

// A 240 x 320 map view on UTM zone 31, north up, into a memory window.
class VistaMapa : public IDC_LurmaGPS {
 public:
  VistaMapa() : ventana(240, 320) {
    Asigna_DC(ventana.dc());
    rect_fijo = TRectIG(0, 0, 240, 320);
    matriz_base[1][1] = -1;
    TProyeccion utm;
    utm.Crea_Proyeccion(0);
    utm.Asigna_Zona(kZona);
    Asigna_Proyeccion(utm);
  }
  ~VistaMapa() override { Libera(); }
  void Centra(double escala, int k) {
    TPuntoCoord c;
    c.Asigna_UTM(TPuntoUTM(500000, 4500000, kZona, 0));
    Multiplicador = k;
    Calcula_Transformacion();
    Centra_En_Coord(c, escala);
    Centra_En_Coord(c, escala);
    Borra(TColorIG::Blanco());
  }
  VentanaMemoria ventana;
};

class MapaTest : public EntornoApp {
 protected:
  void SetUp() override {
    EntornoApp::SetUp();
    plat::install_clock(&reloj);
  }
  void TearDown() override {
    plat::install_clock(nullptr);
    Pon_Lector_Potencia(nullptr);
    Pon_Abridor_Documentos(nullptr);
    EntornoApp::TearDown();
  }
  RelojPrueba reloj;
};

TEST_F(MapaTest, ArrowKeysMoveTheCursorFivePixels) {
  VistaMapa v;
  v.Centra(1.0, 1);
  TCursorMapa cursor;
  EXPECT_FALSE(cursor.Activo);
  ASSERT_TRUE(cursor.Centra(&v));
  EXPECT_EQ(cursor.x, 120);
  EXPECT_EQ(cursor.y, 160);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(cursor.Tecla(&v, 37));
  EXPECT_EQ(cursor.x, 100);
  struct Caso {
    int tecla, dx, dy;
    bool flecha;
  } casos[] = {{38, 0, -5, true}, {39, 5, 0, true}, {40, 0, 5, true}, {13, 0, 0, false}, {36, 0, 0, false}};
  for (const Caso& c : casos) {
    const int x = cursor.x, y = cursor.y;
    EXPECT_EQ(cursor.Tecla(&v, c.tecla), c.flecha) << c.tecla;
    EXPECT_EQ(cursor.x, x + c.dx);
    EXPECT_EQ(cursor.y, y + c.dy);
  }
  // The position follows the pixel: 20 pixels at 1 pixel a metre, west.
  TPuntoCoord centro;
  v.Pixel_a_Coord(TPuntoIG(120, 160), centro);
  EXPECT_NEAR(cursor.Posicion.Distancia(centro, 0), 15.0, 0.1);
  // Drawn: the grey lines across the view, the black square at the pixel.
  cursor.Pinta(&v);
  EXPECT_EQ(v.ventana.pixel(cursor.x, cursor.y), 0u);
  EXPECT_EQ(v.ventana.pixel(cursor.x + 1, cursor.y + 1), 0u);
  EXPECT_NE(v.ventana.pixel(0, cursor.y), v.ventana.pixel(0, cursor.y + 10));
  EXPECT_NE(v.ventana.pixel(cursor.x, 0), v.ventana.pixel(cursor.x + 10, 0));
}

int llamadas = 0;
bool respuesta = true;
bool Potencia_Prueba(plat::PowerStatus& s, bool) {
  ++llamadas;
  s.ac_line_status = 1;
  s.battery_life_percent = 80;
  return respuesta;
}

TEST_F(MapaTest, TheBatteryIsAskedAtMostOnceInTwoSecondsSuccessOrFailure) {
  Pon_Lector_Potencia(Potencia_Prueba);
  struct Caso {
    bool responde;
    uint32_t avance;
    int llamadas;
    bool conocido, en_red;
    int32_t porcentaje;
  } casos[] = {
      {true, 0, 1, true, true, 80},      // first query
      {false, 1000, 1, true, true, 80},  // 1 s later: cached
      {false, 1000, 2, false, false, 0}, // 2 s: asked again, fails
      {true, 1999, 2, false, false, 0},  // the failure is cached too
      {true, 1, 3, true, true, 80},
  };
  TEstadoBateria cache;
  llamadas = 0;
  for (const Caso& c : casos) {
    respuesta = c.responde;
    reloj.tick += c.avance;
    bool en_red = !c.en_red;
    int32_t porcentaje = -1;
    EXPECT_EQ(Estado_Bateria(cache, en_red, porcentaje), c.conocido);
    EXPECT_EQ(llamadas, c.llamadas);
    EXPECT_EQ(en_red, c.en_red);
    EXPECT_EQ(porcentaje, c.porcentaje);
  }
}

TEST_F(MapaTest, TheBatteryFromFakePowerSupplyFiles) {
  CarpetaTemporal sys;
  sys.escribe("AC/type", "Mains\n");
  sys.escribe("AC/online", "1\n");
  sys.escribe("BAT0/type", "Battery\n");
  sys.escribe("BAT0/present", "1\n");
  sys.escribe("BAT0/capacity", "57\n");
  sys.escribe("BAT0/status", "Charging\n");
  plat::set_power_supply_root(sys.ruta());
  TEstadoBateria cache;
  bool en_red = false;
  int32_t porcentaje = 0;
  EXPECT_TRUE(Estado_Bateria(cache, en_red, porcentaje));
  EXPECT_TRUE(en_red);
  EXPECT_EQ(porcentaje, 57);
  plat::set_power_supply_root("/sys/class/power_supply");
}

// The black pixels of a rectangle.
int Negros(const VistaMapa& v, int l, int t, int r, int b) { return v.ventana.cuenta(0, l, t, r, b); }

TEST_F(MapaTest, ScaleBarAtSizeFactorsOneAndTwo) {
  for (int k : {1, 2}) {
    for (bool ancla : {true, false}) {
      VistaMapa v;
      v.Centra(1.0, k);  // 1 pixel a metre: 50k metres under the bar, 50k pixels long
      TRectIG zona;
      Pinta_Escala(&v, ancla, &zona);
      const int y = 320 - 14 * k;
      const int x0 = ancla ? 10 * k : 240 - 60 * k;
      SCOPED_TRACE(k);
      SCOPED_TRACE(ancla);
      // The label's square lies above the bar, 64k wide.
      EXPECT_EQ(zona.right - zona.left, 64 * k);
      EXPECT_EQ(zona.bottom, y - 20 * k);
      // The first segment of the top row is black, the second white; the
      // bottom row the other way round.
      EXPECT_EQ(v.ventana.pixel(x0 + 2 * k, y + 2 * k), 0u);
      EXPECT_NE(v.ventana.pixel(x0 + 50 * k / 4 + 2 * k, y + 2 * k), 0u);
      EXPECT_NE(v.ventana.pixel(x0 + 2 * k, y + 6 * k), 0u);
      // The end ticks reach 5k above the bar.
      EXPECT_EQ(v.ventana.pixel(x0, y - 5 * k + 1), 0u);
      // Nothing black beside the bar's corner region at the other side.
      if (ancla)
        EXPECT_EQ(Negros(v, x0 + 50 * k + 1, y - 5 * k, 240, 320), 0);
      else
        EXPECT_EQ(Negros(v, 0, y - 5 * k, 10 * k, 320), 0);
    }
  }
}

// At 0.77 pixels a metre the 50 pixels measure 64.9 m: the bar shrinks or
// grows to a round distance, its two end ticks that far apart.
TEST_F(MapaTest, TheScaleBarTakesARoundLength) {
  VistaMapa v;
  v.Centra(0.77, 1);
  Pinta_Escala(&v, true);
  const int y = 320 - 14 - 4;  // the row of the ticks above the bar
  std::vector<int> ticks;
  for (int x = 0; x < 240; ++x)
    if (v.ventana.pixel(x, y) == 0) ticks.push_back(x);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[0], 10);
  const double metros = (ticks[1] - ticks[0]) / 0.77;
  EXPECT_NE(ticks[1], 60);
  EXPECT_TRUE(std::fabs(metros - 50) < 1.5 || std::fabs(metros - 75) < 1.5) << metros;
}

TEST_F(MapaTest, NoScaleBarWhenBothEndsHaveOneCoordinateOrTheSettingIsOff) {
  // 10^9 pixels a metre: both ends of the bar are one point of the map.
  VistaMapa v;
  v.matriz_base[0][0] = 1e9;
  v.matriz_base[1][1] = -1e9;
  v.Centra(1.0, 1);
  Pinta_Escala(&v, true);
  EXPECT_EQ(Negros(v, 0, 0, 240, 320), 0);

  VistaMapa w;
  w.Centra(1.0, 1);
  entorno.pon_registro("Vistas", "Map_Scale_Roler", "0");
  Pinta_Escala(&w, true);
  EXPECT_EQ(Negros(w, 0, 0, 240, 320), 0);
}

std::vector<std::string> abiertos;
bool Abridor_Prueba(const DString& ruta) {
  abiertos.emplace_back(ruta.Cadena());
  return true;
}
int idioma = 2;
int Idioma_Prueba() { return idioma; }

TEST_F(MapaTest, HelpPageByLanguageWithTheEnglishOneInstead) {
  Pon_Abridor_Documentos(Abridor_Prueba);
  Pon_Lector_Num_Idioma(Idioma_Prueba);
  struct Caso {
    int idioma;
    std::vector<std::string> paginas;
    const char* abierta;  // nullptr: the message box instead
  } casos[] = {
      {2, {"lurma_air_fr.htm", "lurma_air_en.htm"}, "lurma_air_fr.htm"},
      {2, {"lurma_air_en.htm"}, "lurma_air_en.htm"},
      {2, {}, nullptr},
      {8, {"lurma_air_es.htm"}, "lurma_air_es.htm"},
      {1, {"lurma_air_en.htm"}, nullptr},  // Spanish never falls back
  };
  for (const Caso& c : casos) {
    fs::remove_all(entorno.programa.en("help"));
    for (const std::string& p : c.paginas) entorno.programa.escribe("help/" + p, "<html/>");
    idioma = c.idioma;
    abiertos.clear();
    plat::headless_ui().clear();
    Abre_Ayuda();
    const auto cajas = plat::headless_ui().message_boxes();
    if (c.abierta) {
      ASSERT_EQ(abiertos.size(), 1u) << c.idioma;
      EXPECT_EQ(abiertos[0], entorno.programa.sistema(std::string("help\\") + c.abierta));
      EXPECT_TRUE(cajas.empty());
    } else {
      EXPECT_TRUE(abiertos.empty());
      ASSERT_EQ(cajas.size(), 1u);
      EXPECT_EQ(cajas[0].text, u"ZarazERI:233");
    }
  }
  Pon_Lector_Num_Idioma(nullptr);
}

}  // namespace
