// The satellite status: the list from GSV/GSA texts of any talker and from
// the binary-protocol text, the status text and the panel drawing.
#include <gtest/gtest.h>

#include <string>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "gps/TDatosGPSActual.h"
#include "gps/TEstadoSatelites.h"
#include "graphics/bmp_prueba.h"
#include "graphics/idc_memoria.h"
#include "platform/carpeta_temporal.h"

namespace {

std::string S(const DString& t) { return t.Cadena(); }

struct CasoSenyal {
  const char* snr;
  double senyal;
};

TEST(InfoSatelite, SenyalEsElDobleHasta100) {
  const CasoSenyal casos[] = {{"55", 100}, {"30", 60}, {"50", 100}, {"", 0}, {"0", 0}, {"49.5", 99}};
  for (const CasoSenyal& c : casos) {
    TInfoSatelite s;
    s.Asigna("07", "45", "270", c.snr);
    EXPECT_EQ(s.PRN, 7);
    EXPECT_EQ(s.Elevacion, 45);
    EXPECT_EQ(s.Azimut, 270);
    EXPECT_DOUBLE_EQ(s.Senyal, c.senyal) << c.snr;
    EXPECT_EQ(s.Usado, 0);
  }
}

TEST(Actualiza, GSVYGSA) {
  TEstadoSatelites e;
  const DString texto(
      "$GPGSV,3,1,10,01,40,083,46,02,17,308,,12,07,344,39,14,22,228,45*75\r\n"
      "$GPGSV,3,3,10,29,14,048,44,31,08,336,38*78\r\n"
      "$GPGSA,A,3,01,,14,31,,,,,,,,,1.6,0.9,1.3*34\r\n");
  e.Actualiza(texto, true, true, 0);
  ASSERT_EQ(e.Satelites.Numero(), 6);
  EXPECT_EQ(e.Satelites[1].PRN, 2);
  EXPECT_EQ(e.Satelites[1].Senyal, 0);  // empty SNR
  // Two blocks in the last sentence give two satellites.
  EXPECT_EQ(e.Satelites[4].PRN, 29);
  EXPECT_EQ(e.Satelites[5].PRN, 31);
  EXPECT_EQ(e.Satelites[5].Elevacion, 8);
  EXPECT_EQ(e.Satelites[5].Azimut, 336);
  EXPECT_EQ(e.Satelites[5].Senyal, 76);
  const int usados[] = {1, 0, 0, 1, 0, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(e.Satelites[i].Usado, usados[i]) << i;
  EXPECT_EQ(e.Fix, 1);
  EXPECT_EQ(e.Tres_D, 1);
  EXPECT_DOUBLE_EQ(e.PDOP, 1.6);
  EXPECT_DOUBLE_EQ(e.HDOP, 0.9);
  EXPECT_DOUBLE_EQ(e.VDOP, 1.3);
}

TEST(Actualiza, BloqueVacioNoEsSatelite) {
  TEstadoSatelites e;
  e.Actualiza(DString("$GPGSV,3,3,11,25,20,108,00,27,08,281,00,28,17,339,39,,,,*4C"), false, true, 0);
  ASSERT_EQ(e.Satelites.Numero(), 3);
  EXPECT_EQ(e.Satelites[2].PRN, 28);
}

TEST(Actualiza, CualquierTalkerCuenta) {
  TEstadoSatelites e;
  const DString texto(
      "$GPGSV,1,1,01,03,27,059,14*7C$GLGSV,1,1,02,88,24,068,23,87,19,015,17*6C"
      "$GNGSA,A,2,88,03,,,,,,,,,,,2.75,2.56,1.00*10");
  e.Actualiza(texto, false, true, 0);
  ASSERT_EQ(e.Satelites.Numero(), 3);
  EXPECT_EQ(e.Satelites[1].PRN, 88);
  EXPECT_EQ(e.Satelites[0].Usado, 1);
  EXPECT_EQ(e.Satelites[1].Usado, 1);
  EXPECT_EQ(e.Satelites[2].Usado, 0);
  EXPECT_EQ(e.Fix, 1);
  EXPECT_EQ(e.Tres_D, 0);
  // Addresses that only begin like a GSV are not satellites.
  e.Actualiza(DString("$GPGSVX,1,1,01,03,27,059,14$GSV,1,1,01,03,27,059,14"), false, true, 0);
  EXPECT_EQ(e.Satelites.Numero(), 0);
}

// The constellation of a used satellite: the GSA's system identifier
// (NMEA 4.10), else its talker, else (GN, or GLONASS numbers in a GP
// sentence) the PRN range.
TEST(Actualiza, UsadoPorConstelacionYNumero) {
  const DString vistos(
      "$GPGSV,1,1,02,21,40,083,46,70,17,308,30*00\r\n"
      "$GLGSV,1,1,01,70,20,100,35*00\r\n"
      "$GBGSV,1,1,01,21,30,200,40*00\r\n");
  struct Caso {
    const char* gsa;
    int gps21, glonass70, beidou21;
  } casos[] = {
      {"$GNGSA,A,3,21,,,,,,,,,,,,1.6,0.9,1.3,4*00", 0, 0, 1},
      {"$GNGSA,A,3,21,70,,,,,,,,,,,1.6,0.9,1.3*00", 1, 1, 0},
      {"$BDGSA,A,3,21,,,,,,,,,,,,1.6,0.9,1.3*00", 0, 0, 1},
      {"$GPGSA,A,3,21,,,,,,,,,,,,1.6,0.9,1.3*00$GLGSA,A,3,70,,,,,,,,,,,,1.6,0.9,1.3*00", 1, 1, 0},
  };
  for (const Caso& c : casos) {
    TEstadoSatelites e;
    DString texto = vistos;
    texto += c.gsa;
    e.Actualiza(texto, true, true, 0);
    ASSERT_EQ(e.Satelites.Numero(), 3) << c.gsa;  // the GLONASS 70 of the GPGSV is the GLGSV's
    EXPECT_EQ(e.Busca(Constelacion_GPS, 21)->Usado, c.gps21) << c.gsa;
    EXPECT_EQ(e.Busca(Constelacion_GLONASS, 70)->Usado, c.glonass70) << c.gsa;
    EXPECT_EQ(e.Busca(Constelacion_BeiDou, 21)->Usado, c.beidou21) << c.gsa;
  }
}

TEST(Actualiza, GSACortaYTipo1) {
  TEstadoSatelites e;
  e.Actualiza(DString("$GPGSA,A,3,01,,,,,,,,,,,,2.0,1.0,1.5"), true, true, 0);
  EXPECT_EQ(e.Tres_D, 1);
  // Fewer than 18 fields: fix summary and dilutions stay.
  e.Actualiza(DString("$GPGSA,A,1,01,,,,,,,,,,,,9.0,9.0"), true, true, 0);
  EXPECT_EQ(e.Fix, 1);
  EXPECT_EQ(e.Tres_D, 1);
  EXPECT_DOUBLE_EQ(e.PDOP, 2.0);
  // Fix type 1 is no fix even when the caller had a position.
  e.Actualiza(DString("$GPGSA,A,1,,,,,,,,,,,,,9.9,9.9,9.9"), true, true, 0);
  EXPECT_EQ(e.Fix, 0);
  EXPECT_EQ(e.Tres_D, 0);
}

TEST(Actualiza, TextoBinario) {
  TDatosGPSActual fix;
  fix.Sentencia_Estado_Satelites = "$GPGSA,A,3,99,,,,,,,,,,,,1,1,1";
  fix.Empieza_Texto_Satelites();
  EXPECT_TRUE(fix.Sentencia_Estado_Satelites.Es_Vacia());
  fix.Anyade_Satelite(5, 30, 120, 42, true);
  fix.Anyade_Satelite(0, 10, 10, 10, true);  // PRN 0: an empty row
  fix.Anyade_Satelite(17, 80.5f, 359, 0, false);
  EXPECT_EQ(S(fix.Sentencias_Satelites), "$JVQSIRFGSV,0,12,5,30.000,120.000,42.000,1,0,10.000,10.000,10.000,1,"
                                         "17,80.500,359.000,0.000,0,");
  TEstadoSatelites e;
  e.Actualiza(fix.Sentencias_Satelites, true, true, 1.25f);
  // Twelve announced, three complete groups: two satellites with a PRN.
  ASSERT_EQ(e.Satelites.Numero(), 2);
  EXPECT_EQ(e.Satelites[0].PRN, 5);
  EXPECT_EQ(e.Satelites[0].Senyal, 42);  // as given, not doubled
  EXPECT_EQ(e.Satelites[0].Usado, 1);
  EXPECT_EQ(e.Satelites[1].Elevacion, 80.5);
  EXPECT_EQ(e.Satelites[1].Usado, 0);
  EXPECT_EQ(e.PDOP, 1.25);
  EXPECT_EQ(e.HDOP, 1.25);

  // An incomplete group at the end is left out; a count below the groups wins.
  e.Actualiza(DString("$JVQSIRFGSV,0,12,5,30,120,42,1,6,30\r\n$JVQSIRFGSV,0,12,7,1,1,1,1"), true, true, 0);
  EXPECT_EQ(e.Satelites.Numero(), 1);
  e.Actualiza(DString("$JVQSIRFGSV,0,1,5,30,120,42,1,6,30,120,42,1"), true, true, 0);
  EXPECT_EQ(e.Satelites.Numero(), 1);
  e.Actualiza(DString("$JVQSIRFGSV,0"), true, true, 0);
  EXPECT_EQ(e.Satelites.Numero(), 0);
}

// Gives the section "MovingMap" its texts 60 to 62 for a test.
class ConTextos : public ::testing::Test {
 protected:
  void SetUp() override {
    antes_ = Idioma_Movingmap.Numero_Lineas();
    while (Idioma_Movingmap.Numero_Lineas() < 63) new TIdiomaLinea("", &Idioma_Movingmap);
    Idioma_Movingmap.Pon_Texto(60, "No GPS");
    Idioma_Movingmap.Pon_Texto(61, "Receiving");
    Idioma_Movingmap.Pon_Texto(62, "Fix");
  }
  void TearDown() override {
    if (antes_ == 0) Idioma_Movingmap.Lineas.Vacia();
  }
  int antes_ = 0;
};

TEST_F(ConTextos, TextoDeEstado) {
  TEstadoSatelites e;
  e.Actualiza(DString(""), false, false, 0);
  EXPECT_EQ(S(e.Texto_Estado()), "No GPS\r\nPDOP=0");
  e.Actualiza(DString("$GPGSA,A,1,,,,,,,,,,,,,9.9,9.9,9.9"), true, true, 0);
  EXPECT_EQ(S(e.Texto_Estado()), "Receiving\r\nPDOP=9");
  e.Actualiza(DString("$GPGSA,A,2,,,,,,,,,,,,,2.5,1,1"), false, true, 0);
  EXPECT_EQ(S(e.Texto_Estado()), "Fix 2D\r\nPDOP=2");
  e.Actualiza(DString("$GPGSA,A,3,,,,,,,,,,,,,2.5,1,1"), false, true, 0);
  EXPECT_EQ(S(e.Texto_Estado()), "Fix 3D\r\nPDOP=2");
}

// ---- drawing

constexpr uint32_t kVerde = 0x00C800, kAzul = 0xA00000;

// Satellites: PRN 5 full signal used, PRN 7 half signal not used, PRN 9 at
// azimuth 90 and elevation 0 with signal.
void Tres_Satelites(TEstadoSatelites& e) {
  e.Actualiza(DString("$GPGSV,1,1,03,05,90,000,50,07,45,180,25,09,00,090,20\r\n"
                      "$GPGSA,A,3,05,,,,,,,,,,,,1,1,1\r\n"),
              true, true, 0);
}

// Carries the program folder to a temporary one for the picture lookup.
class PanelSatelites : public ConTextos {
 protected:
  void SetUp() override {
    ConTextos::SetUp();
    anterior_ = Directorio_Programa();
    Fija_Directorio_Programa(DString(carpeta_.sistema().c_str()));
  }
  void TearDown() override {
    Fija_Directorio_Programa(anterior_);
    ConTextos::TearDown();
  }
  // A 2 x 2 red 24-bit picture as the sky plot's background.
  void Escribe_Fondo() {
    carpeta_.escribe("symbols/internal/satelites.bmp", Bmp24(2, 2, [](int, int) { return 0x0000FFu; }));
  }
  CarpetaTemporal carpeta_;
  DString anterior_;
};

// Pixels of a colour in a box around a point.
int Cuenta(const IDCMemoria& dc, uint32_t color, int x, int y, int radio) {
  return dc.ventana.cuenta(color, x - radio, y - radio, x + radio + 1, y + radio + 1);
}

TEST_F(PanelSatelites, AltoBarrasYCielo) {
  TEstadoSatelites e;
  Tres_Satelites(e);
  IDCMemoria dc(120, 240);
  dc.Borra(TColorIG::Blanco());
  e.Pinta(dc, TRectIG(0, 0, 120, 240));
  // Bars: rectangle (0, 150, 120, 240), cells of 20 x 45; cell 0 is
  // (2, 152, 18, 181) and its bar (3, 152 .. 17, 181).
  EXPECT_EQ(dc.ventana.pixel(10, 153), kVerde);
  EXPECT_EQ(dc.ventana.pixel(10, 180), kVerde);
  EXPECT_EQ(dc.ventana.cuenta(kVerde, 0, 150, 20, 195), 14 * 29);
  // Cell 1: half height, not used.
  EXPECT_EQ(dc.ventana.pixel(30, 178), kAzul);
  EXPECT_NE(dc.ventana.pixel(30, 160), kAzul);
  const int azul_celda_1 = dc.ventana.cuenta(kAzul, 20, 150, 40, 185);
  EXPECT_GE(azul_celda_1, 14 * 14);
  EXPECT_LE(azul_celda_1, 14 * 15);
  // Cells without a satellite have no bar.
  EXPECT_EQ(dc.ventana.cuenta(kVerde, 60, 150, 120, 240) + dc.ventana.cuenta(kAzul, 60, 150, 120, 240), 0);
  // Sky plot in (0, 0, 120, 120): centre (60, 60), radius 55 - 7 = 48.
  int cx, cy, r;
  TEstadoSatelites::Geometria_Cielo(TRectIG(0, 0, 120, 120), cx, cy, r);
  EXPECT_EQ(cx, 60);
  EXPECT_EQ(cy, 60);
  EXPECT_EQ(r, 48);
  // PRN 9 at the east edge, on its opaque background.
  EXPECT_GT(Cuenta(dc, kAzul, cx + r + 3, cy + 3, 4), 10);
  // PRN 5 at the zenith.
  EXPECT_GT(Cuenta(dc, kAzul, cx + 3, cy + 3, 4), 10);
  // The circle of radius R is drawn (black) on the north axis.
  EXPECT_EQ(dc.ventana.pixel(cx, cy - r), 0u);
}

// Without satellites the twelve cells are drawn empty: an outline of the
// cell colour, white inside, so that none looks like a full bar.
TEST_F(PanelSatelites, CeldasSinSateliteVacias) {
  TEstadoSatelites e;
  IDCMemoria dc(120, 240);
  dc.Borra(TColorIG::Blanco());
  e.Pinta(dc, TRectIG(0, 0, 120, 240));
  // Cell 0 is (2, 152, 18, 181) in the bars' rectangle (0, 150, 120, 240).
  EXPECT_EQ(dc.ventana.pixel(10, 165), dc.ventana.pixel(1, 1));
  EXPECT_NE(dc.ventana.pixel(2, 165), dc.ventana.pixel(1, 1));
  Tres_Satelites(e);
  dc.Borra(TColorIG::Blanco());
  e.Pinta(dc, TRectIG(0, 0, 120, 240));
  // A cell with a satellite keeps its face behind the bar (cell 1: half height).
  EXPECT_NE(dc.ventana.pixel(30, 160), dc.ventana.pixel(1, 1));
  EXPECT_EQ(dc.ventana.pixel(90, 165), dc.ventana.pixel(1, 1));
}

TEST_F(PanelSatelites, AnchoYFondoUnaVez) {
  TEstadoSatelites e;
  Tres_Satelites(e);
  IDCMemoria dc(300, 100);
  dc.Borra(TColorIG::Blanco());
  e.Pinta(dc, TRectIG(0, 0, 300, 100));
  // The picture is missing: remembered, and not looked for again.
  EXPECT_EQ(e.Fallo_Fondo, 1);
  Escribe_Fondo();
  // Bars in (0, 30, 149, 100): cells of 24 x 35; cell 0 (2, 32, 22, 51).
  EXPECT_EQ(dc.ventana.pixel(10, 40), kVerde);
  EXPECT_EQ(dc.ventana.cuenta(kVerde, 149, 0, 300, 100), 0);
  // Sky plot in (149, 0, 300, 100): centre (224, 50), radius 38.
  int cx, cy, r;
  TEstadoSatelites::Geometria_Cielo(TRectIG(149, 0, 300, 100), cx, cy, r);
  EXPECT_EQ(cx, 224);
  EXPECT_EQ(r, 38);
  EXPECT_GT(Cuenta(dc, kAzul, cx + r + 3, cy + 3, 4), 10);
  e.Pinta(dc, TRectIG(0, 0, 300, 100));
  EXPECT_EQ(dc.ventana.cuenta(0x0000FF, 0, 0, 300, 100), 0);

  // A new status object finds the picture and stretches it over the plot.
  TEstadoSatelites otro;
  Tres_Satelites(otro);
  otro.Pinta(dc, TRectIG(0, 0, 300, 100));
  EXPECT_EQ(otro.Fallo_Fondo, 0);
  EXPECT_EQ(dc.ventana.pixel(cx - r / 2 - 5, cy - r / 2 + 3), 0x0000F8u);
  EXPECT_GT(dc.ventana.cuenta(0x0000F8, cx - r, cy - r, cx + r, cy + r), r * r * 2);
  EXPECT_EQ(dc.ventana.cuenta(0x0000F8, 0, 0, cx - r - 1, 100), 0);
}

}  // namespace
