// Coordinate texts: every geographic notation with its carries, UTM zone
// and easting/northing texts, the display text in every kind of system,
// the position form of the program's files, the IGC position and the
// parsers of typed coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "entorno_proyecciones.h"
#include "geodesy/TListaProyecciones.h"
#include "geodesy/TPuntoCoord.h"
#include "geodesy/TPuntoGrados.h"
#include "geodesy/TPuntoUTM.h"
#include "geodesy/Textos_Coordenadas.h"

namespace {

// Copies the text into a std::string so that EXPECT_EQ compares characters and prints both sides
// on failure; two char pointers would be compared by address.
std::string S(const DString& t) { return t.Cadena(); }

// The degree sign of coordinate texts, for readable expectations.
std::string G(const std::string& antes, const std::string& despues) { return antes + "\xC2\xBA" + despues; }
// The same in the file form, whose degree sign is one byte.
std::string GF(const std::string& antes, const std::string& despues) { return antes + "\xBA" + despues; }

// The text functions under test take the degree notation, the display precision and the coordinate
// system from program-wide settings. The fixture saves the three in SetUp and writes them back in
// TearDown, so a test may change them freely without affecting the next one.
class TextosCoordenadas : public ::testing::Test {
 protected:
  void SetUp() override {
    prueba_proy::Asegura_Datums();
    // Selected before anything else and released last in TearDown, so WGS 84 stays configured for
    // the whole body of each test.
    datum_ = std::make_unique<prueba_proy::DatumConfigurado>("WGS 84");
    modo_ = Modo_Grados_Configurado();
    precision_ = Precision_Display_Configurada();
    sistema_ = Sistema_Configurado();
  }
  void TearDown() override {
    Pon_Modo_Grados_Configurado(modo_);
    Pon_Precision_Display_Configurada(precision_);
    Pon_Sistema_Configurado(sistema_);
    datum_.reset();
  }

 private:
  std::unique_ptr<prueba_proy::DatumConfigurado> datum_;
  // Starting values matter because googletest runs TearDown even when SetUp fails, and TearDown
  // writes these three back whatever they hold.
  int32_t modo_ = 1, precision_ = 0, sistema_ = 1;
};

// ---- geographic notations

struct CasoNotacion {
  double lat, lon;
  int modo;
  std::string latitud, longitud;
};

// Each notation gets one positive and one negative value, so a lost sign or a wrong letter shows.
// Notations 1 and 2 pad longitude degrees to three digits and latitude degrees to two; notation 0
// pads neither. In grads, latitude 41.5 is 41.5 / 0.9 = 46.1111111, while longitude 41.5 first
// loses the 2.3372292 degrees of Paris: 39.1627708 / 0.9 = 43.5141898.
TEST_F(TextosCoordenadas, EveryNotationOfPlusAndMinus41_5) {
  const CasoNotacion casos[] = {
      {41.5, 41.5, 0, G("41.5000000", "N"), G("41.5000000", "E")},
      {-41.5, -41.5, 0, G("41.5000000", "S"), G("41.5000000", "W")},
      {41.5, 41.5, 1, G("41", "30.000'N"), G("041", "30.000'E")},
      {-41.5, -41.5, 1, G("41", "30.000'S"), G("041", "30.000'W")},
      {41.5, 41.5, 2, G("41", "30'00.0\"N"), G("041", "30'00.0\"E")},
      {-41.5, -41.5, 2, G("41", "30'00.0\"S"), G("041", "30'00.0\"W")},
      // Grads: longitudes are counted from the Paris meridian with their sign.
      {41.5, 41.5, 3, "46.1111111gr N", "43.5141898gr E"},
      {-41.5, -41.5, 3, "46.1111111gr S", "48.7080324gr W"},
      {41.5, 41.5, 4, "41.5000000", "41.5000000"},
      {-41.5, -41.5, 4, "-41.5000000", "-41.5000000"},
  };
  for (const CasoNotacion& c : casos) {
    // The point takes longitude first and latitude second, the reverse of the order in the table.
    TPuntoCoord p(c.lon, c.lat);
    DString lat, lon;
    Texto_Latitud(p, lat, c.modo);
    Texto_Longitud(p, lon, c.modo);
    EXPECT_EQ(S(lat), c.latitud) << "notation " << c.modo << " value " << c.lat;
    EXPECT_EQ(S(lon), c.longitud) << "notation " << c.modo << " value " << c.lon;
  }
}

// Texto_Lat_Lon has no notation argument and follows the configured one, so the same point changes
// its text when the setting changes. Its last argument chooses a tab instead of a blank between
// the two values.
TEST_F(TextosCoordenadas, ConfiguredNotationAndLatLonSeparator) {
  Pon_Modo_Grados_Configurado(0);
  TPuntoCoord p(-2.25, 41.5);
  DString t;
  Texto_Lat_Lon(p, t, false);
  EXPECT_EQ(S(t), G("41.5000000", "N ") + G("2.2500000", "W"));
  Texto_Lat_Lon(p, t, true);
  EXPECT_EQ(S(t), G("41.5000000", "N\t") + G("2.2500000", "W"));
  Pon_Modo_Grados_Configurado(1);
  Texto_Lat_Lon(p, t, false);
  EXPECT_EQ(S(t), G("41", "30.000'N ") + G("002", "15.000'W"));
  // An unknown notation writes nothing.
  Texto_Latitud(p, t, 9);
  // The text held the previous result before the call, so an empty string proves that the old
  // content was cleared and not just left alone.
  EXPECT_EQ(S(t), "");
}

// The sign is decided after subtracting the Paris meridian, not before. Longitude 1 gives (1 -
// 2.3372292) / 0.9 = -1.4858102, hence W, and longitude -1 gives -3.3372292 / 0.9 = -3.7080324.
// Zero counts as E.
TEST_F(TextosCoordenadas, GradsOfLongitudesAroundParis) {
  struct {
    double lon;
    std::string texto;
  } casos[] = {
      {2.337229166666667, "0.0000000gr E"},
      // One degree east of Greenwich lies west of Paris; one degree west
      // lies further west and must not read as its mirror.
      {1, "1.4858102gr W"},
      {-1, "3.7080324gr W"},
      {10, "8.5141898gr E"},
  };
  for (const auto& c : casos) {
    DString t;
    Texto_Longitud(TPuntoCoord(c.lon, 0), t, 3);
    EXPECT_EQ(S(t), c.texto) << c.lon;
  }
}

// Rounding happens on the last part shown and must travel upwards, or texts such as 60.000 minutes
// would appear. For 2.99999 in notation 2 the minutes are 59.9994, the seconds 59.964 round to
// 60.0, the minutes then reach 60 and the degrees become 3. The same carry takes -179.99999999 to
// 180 W without changing its letter.
TEST_F(TextosCoordenadas, MinutesAndSecondsCarry) {
  struct {
    double lon;
    int modo;
    std::string texto;
  } casos[] = {
      {2.9999999, 1, G("003", "00.000'E")},
      {2.0004999, 1, G("002", "00.030'E")},
      // Seconds rounding to 60.0 give one more minute ...
      {2 + 10 / 60.0 + 59.96 / 3600, 2, G("002", "11'00.0\"E")},
      // ... and minutes passing 60 one more degree.
      {2.99999, 2, G("003", "00'00.0\"E")},
      {-179.99999999, 1, G("180", "00.000'W")},
  };
  for (const auto& c : casos) {
    DString t;
    Texto_Longitud(TPuntoCoord(c.lon, 0), t, c.modo);
    EXPECT_EQ(S(t), c.texto) << c.lon << " notation " << c.modo;
  }
}

// The value is rounded first and only then compared with the wrap limit: 59.9996 becomes 60.000,
// which wraps to 00.000 with a carry at limit 60 but stays 60.000 at limit 100. The whole part has
// at least two digits. 5.25 is exact in binary, so 05.3 fixes that a half rounds up.
TEST_F(TextosCoordenadas, RoundedFixedPointText) {
  struct {
    double valor;
    int decimales, envoltura;
    std::string texto;
    bool acarreo;
  } casos[] = {
      {5.25, 1, 60, "05.3", false},       {59.9996, 3, 60, "00.000", true},
      {59.9996, 3, 100, "60.000", false}, {7.0, 2, 60, "07.00", false},
      {12.3456, 3, 60, "12.346", false},
  };
  for (const auto& c : casos) {
    DString t;
    // Starts as the opposite of the expected flag, so a function that forgot to write it would
    // fail in the rows without a carry as well.
    bool acarreo = !c.acarreo;
    Redondea_Texto(t, c.valor, c.decimales, c.envoltura, acarreo);
    EXPECT_EQ(S(t), c.texto) << c.valor;
    EXPECT_EQ(acarreo, c.acarreo) << c.valor;
  }
}

TEST_F(TextosCoordenadas, PartsOfACoordinate) {
  DString g, m, s;
  Partes_Coordenada(true, -41.5, g, m, s, 1);
  EXPECT_EQ(S(g), "41");
  EXPECT_EQ(S(m), "30.000");
  EXPECT_EQ(S(s), "");
  Partes_Coordenada(false, 2.5125, g, m, s, 2);
  EXPECT_EQ(S(g) + "|" + S(m) + "|" + S(s), "002|30|45.0");
  Partes_Coordenada(false, -1, g, m, s, 3);
  EXPECT_EQ(S(g), "-3.7080324");
  // The minutes still held 30 from the call before, so this checks that parts a notation does not
  // use are emptied.
  EXPECT_EQ(S(m), "");
  Partes_Coordenada(false, -2.25, g, m, s, 4);
  EXPECT_EQ(S(g), "-2.2500000");
}

// Degrees and minutes come from the absolute value and the letter alone tells the side: -2.5 is 2
// degrees 30 minutes W. Rounding down the signed value would give 3 degrees instead. Latitude zero
// counts as north.
TEST_F(TextosCoordenadas, DegreeHelpersOfAGeographicPoint) {
  TPuntoGrados p(-2.5, 41.75);
  EXPECT_EQ(Letra_Latitud(p), 'N');
  EXPECT_EQ(Letra_Longitud(p), 'W');
  EXPECT_EQ(Grados_Latitud(p), 41);
  EXPECT_EQ(Grados_Longitud(p), 2);
  EXPECT_NEAR(Minutos_Latitud(p), 45, 1e-9);
  EXPECT_NEAR(Minutos_Longitud(p), 30, 1e-9);
  EXPECT_EQ(Letra_Latitud(TPuntoGrados(0, 0)), 'N');
}

// ---- IGC

TEST_F(TextosCoordenadas, IgcPositionBothWays) {
  // The form has fixed widths and no decimal point: minutes 23.456 are written 23456 after two
  // latitude digits or three longitude digits. The inputs are whole thousandths of a minute, which
  // is why reading back can agree within 1e-9; other values would lose up to half a thousandth.
  struct {
    double lat, lon;
    std::string texto;
  } casos[] = {
      {41 + 23.456 / 60, 2 + 10.5 / 60, "4123456N00210500E"},
      {-(33 + 52.123 / 60), -(70 + 12.345 / 60), "3352123S07012345W"},
      {0, 0, "0000000N00000000E"},
  };
  for (const auto& c : casos) {
    DString t;
    Texto_IGC(TPuntoCoord(c.lon, c.lat), t);
    EXPECT_EQ(S(t), c.texto);
    TPuntoCoord leido;
    ASSERT_TRUE(Lee_IGC(leido, DString(c.texto.c_str())));
    EXPECT_NEAR(leido.y, c.lat, 1e-9) << c.texto;
    EXPECT_NEAR(leido.x, c.lon, 1e-9) << c.texto;
  }
}

// Minutes are rounded, not cut, to thousandths. Latitude minutes 59.9999995 round to 60.000 and
// carry into 42 degrees, where cutting would write 4159999; longitude minutes 23.9999995 become
// 24000.
TEST_F(TextosCoordenadas, IgcMinutesJustBelowAWholeMinuteKeepIt) {
  DString t;
  Texto_IGC(TPuntoCoord(2 + 23.9999995 / 60, 41 + 59.9999995 / 60), t);
  EXPECT_EQ(S(t), "4200000N00224000E");
}

TEST_F(TextosCoordenadas, IgcTextShorterThanItsFormIsRefused) {
  // The values 5 and 6 serve as markers: after the three refusals they must still be there, so a
  // failed read leaves the caller's point untouched.
  TPuntoCoord p(5, 6);
  EXPECT_FALSE(Lee_IGC(p, DString("4123456N0021050")));
  EXPECT_FALSE(Lee_IGC(p, DString("4123456N00210500")));  // one short: no longitude letter
  EXPECT_FALSE(Lee_IGC(p, DString("")));
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 6);
  // A letter other than N or E makes the value negative.
  ASSERT_TRUE(Lee_IGC(p, DString("4100000x00200000?")));
  EXPECT_EQ(p.y, -41);
  EXPECT_EQ(p.x, -2);
}

// ---- UTM texts

TEST_F(TextosCoordenadas, UtmZoneTexts) {
  // Zone number 0 stands for no zone and gives an empty text here, although Texto_UTM writes 00T
  // for the same zone.
  DString t;
  Zona_UTM_a_Texto(TZonaUTM(5, 'N'), t);
  EXPECT_EQ(S(t), "05N");
  Zona_UTM_a_Texto(TZonaUTM(31, 'T'), t);
  EXPECT_EQ(S(t), "31T");
  Zona_UTM_a_Texto(TZonaUTM(0, 0), t);
  EXPECT_EQ(S(t), "");

  struct {
    const char* texto;
    int numero;
    char letra;
  } lecturas[] = {
      {"31", 31, 'T'}, {"31t", 31, 'T'}, {"311", 31, '1'}, {"05N", 5, 'N'}, {"7", 9, 'X'}, {nullptr, 9, 'X'},
  };
  for (const auto& c : lecturas) {
    // The reader starts from 9X to tell a zone that was written from one left alone: null and the
    // one-character text keep 9X. Two digits alone take the letter T, a small letter is raised,
    // and a third character is taken as the letter even when it is a digit.
    TZonaUTM z(9, 'X');
    Lee_Zona_UTM(z, c.texto);
    EXPECT_EQ(z.numero, c.numero) << (c.texto ? c.texto : "null");
    EXPECT_EQ(z.letra, c.letra) << (c.texto ? c.texto : "null");
  }
}

// Precision is the number of decimals and is read at each call, so the same point gives 430124 and
// then 430123.50. Texto_UTM follows the same setting and puts the given character between zone,
// easting and northing.
TEST_F(TextosCoordenadas, EastingAndNorthingByDisplayPrecision) {
  TPuntoUTM u(430123.5, 4581234.25, TZonaUTM(31, 'T'));
  DString x, y, t;
  Pon_Precision_Display_Configurada(0);
  Texto_X_Coord(u, x);
  Texto_Y_Coord(u, y);
  EXPECT_EQ(S(x), "430124");
  EXPECT_EQ(S(y), "4581234");
  Texto_UTM(u, t, ';');
  EXPECT_EQ(S(t), "31T;430124;4581234");
  Pon_Precision_Display_Configurada(2);
  Texto_X_Coord(u, x);
  Texto_Y_Coord(u, y);
  EXPECT_EQ(S(x), "430123.50");
  EXPECT_EQ(S(y), "4581234.25");
  Pon_Precision_Display_Configurada(0);
  Texto_UTM(TPuntoUTM(1, 2, TZonaUTM(0, 0)), t, ' ');
  EXPECT_EQ(S(t), "00T 1 2");
}

// Rows sit on both sides of each limit: zones 00 and 61 fail while 01 and 60 pass, and easting
// 950000 passes while 950000.5 fails. The letter is checked in refused rows too, because the zone
// is stored in the point even when the function returns false.
TEST_F(TextosCoordenadas, UtmEntryChecks) {
  const std::string zona = "Error in the UTM zome. It must be a value between 1 and 60";
  const std::string este = "Error in the X Coordinate: In UTM, the x value must be between 50 000 and 950 000";
  struct {
    const char *x, *y, *zona;
    bool ok;
    std::string error;
    char letra;
  } casos[] = {
      {"430000", "4580000", "31", true, "", 'T'},
      {"430000", "4580000", "31t", true, "", 'T'},
      {"430000", "4580000", "311", false, zona, '1'},
      {"430000", "4580000", "61T", false, zona, 'T'},
      {"430000", "4580000", "00T", false, zona, 'T'},
      {"430000", "4580000", "60T", true, "", 'T'},
      {"430000", "4580000", "01C", true, "", 'C'},
      {"430000", "9886786", "31T", false, "Error in the Y Coordinate(9886786.0)", 'T'},
      {"430000", "-9886785", "31G", true, "", 'G'},
      {"49999", "4580000", "31T", false, este, 'T'},
      {"950000", "4580000", "31T", true, "", 'T'},
      {"950000.5", "4580000", "31T", false, este, 'T'},
  };
  for (const auto& c : casos) {
    TPuntoUTM u;
    DString error;
    EXPECT_EQ(Lee_Campos(u, DString(c.x), DString(c.y), DString(c.zona), error), c.ok) << c.zona << " " << c.x;
    EXPECT_EQ(S(error), c.error) << c.zona << " " << c.x << " " << c.y;
    EXPECT_EQ(u.zona.letra, c.letra) << c.zona;
  }
  // Fractions of a metre must survive the parsing; the rows above hold whole metres in the
  // accepted cases and would not notice their loss.
  TPuntoUTM u;
  DString error;
  ASSERT_TRUE(Lee_Campos(u, DString("430000.5"), DString("4580000.25"), DString("31T"), error));
  EXPECT_DOUBLE_EQ(u.x, 430000.5);
  EXPECT_DOUBLE_EQ(u.y, 4580000.25);
  EXPECT_EQ(u.zona.numero, 31);
}

// The letter chosen stands for the hemisphere only, not for the true latitude band: a northing of
// 100 m lies next to the equator, yet north gives T. South gives G, and the character may be
// small.
TEST_F(TextosCoordenadas, HemisphereCharacterChoosesTheBand) {
  TPuntoUTM u;
  EXPECT_TRUE(Asigna_Hemisferio(u, DString("500000"), DString("100"), 30, 'n'));
  EXPECT_EQ(u.zona.numero, 30);
  EXPECT_EQ(u.zona.letra, 'T');
  EXPECT_DOUBLE_EQ(u.y, 100);
  EXPECT_TRUE(Asigna_Hemisferio(u, DString("500000"), DString("100"), 30, 'S'));
  EXPECT_EQ(u.zona.letra, 'G');
}

// ---- display texts

TEST_F(TextosCoordenadas, DisplayTextInUtmAndGeographic) {
  // The number after the point is the kind of system: 0 is UTM and 1 is geographic, which needs a
  // fixed notation for its text to be predictable. Longitudes 3 and -3 are the central meridians
  // of zones 31 and 30, so the eastings are exactly 500000.
  Pon_Modo_Grados_Configurado(0);
  TPuntoCoord p(3, 0);
  DString t;
  // Latitude 0 lies in the southern band M, with its false northing.
  Texto(p, 0, t, false);
  EXPECT_EQ(S(t), "31M  x=500000  y=10000000");
  Texto(p, 0, t, true);
  EXPECT_EQ(S(t), "31M\t500000\t10000000");
  Texto(p, 1, t, false);
  EXPECT_EQ(S(t), G("0.0000000", "N ") + G("3.0000000", "E"));
  Pon_Sistema_Configurado(0);
  // This call has no kind argument and takes the system set just above, here UTM.
  Texto_Configurado(TPuntoCoord(-3, 45), t, false);
  EXPECT_EQ(S(t), "30T  x=500000  y=4982950");
  // Without a position there is nothing to show.
  Texto(TPuntoCoord(), 0, t, false);
  EXPECT_EQ(S(t), "");
  Texto(TPuntoCoord(), 1, t, false);
  EXPECT_EQ(S(t), "");
}

// Kinds above 1 are projections. A projection that cannot give a result shows three dashes, unlike
// a point without position, which shows an empty text. For the lettered grid only the start of the
// text is compared, so the coordinates themselves are not fixed here.
TEST_F(TextosCoordenadas, DisplayTextInProjectedSystems) {
  prueba_proy::CarpetaPrograma carpeta;
  // Done before the first text is asked for, because the projected kinds used below depend on the
  // program folder's projections.
  carpeta.Carga();
  DString t;
  // A grid with zone letters: the letters, two blanks, then x= and y=.
  Texto(TPuntoCoord(-0.1276, 51.5072), 6, t, false);
  EXPECT_EQ(S(t).substr(0, 6), "TQ  x=") << S(t);
  EXPECT_NE(S(t).find("  y="), std::string::npos) << S(t);
  Texto(TPuntoCoord(-0.1276, 51.5072), 6, t, true);
  EXPECT_EQ(S(t).substr(0, 3), "TQ\t") << S(t);
  // A projection without zone text: x and y alone.
  Texto(TPuntoCoord(0, 0), 2, t, false);
  EXPECT_EQ(S(t), "x=0  y=0");
  // A projection that refuses the point, and a kind that names none.
  Texto(TPuntoCoord(0, -90), 2, t, false);
  EXPECT_EQ(S(t), "---");
  Texto(TPuntoCoord(1, 1), 13, t, false);
  EXPECT_EQ(S(t), "---");
}

// Column X holds the longitude or the easting and column Y the latitude or the northing, following
// the configured system. In UTM the first column shows the zone number without its letter, and the
// northing is padded to seven digits, as in 0055265.
TEST_F(TextosCoordenadas, ListColumns) {
  Pon_Modo_Grados_Configurado(1);
  TPuntoCoord p(3, 0.5);
  DString x, y;
  Pon_Sistema_Configurado(1);
  Texto_Columna_X(p, x);
  Texto_Columna_Y(p, y);
  EXPECT_EQ(S(x), G("003", "00.000'E"));
  EXPECT_EQ(S(y), G("00", "30.000'N"));
  Pon_Sistema_Configurado(0);
  Texto_Columna_X(p, x);
  Texto_Columna_Y(p, y);
  EXPECT_EQ(S(x), "31  500000");
  EXPECT_EQ(S(y), "0055265");
  // The system is still UTM here, and a point without position must leave the cell empty, not show
  // a zone of zero.
  Texto_Columna_X(TPuntoCoord(), x);
  EXPECT_EQ(S(x), "");
}

// ---- the position form of the program's files

TEST_F(TextosCoordenadas, GeographicFileFormBothWays) {
  TPuntoCoord p(-2.25, 41.5, 100);
  // The writer appends to the text it is given, so the prefix has to survive; the reader below
  // skips these two characters.
  DString t("P ");
  Escribe_Texto(p, t, ",", 1);
  EXPECT_EQ(S(t), "P A," + GF("41.50000000", "N,") + GF("2.25000000", "W"));

  TPuntoCoord leido;
  ASSERT_TRUE(Lee_Texto(leido, DString(t.Cadena() + 2), ",", 1));
  EXPECT_NEAR(leido.y, 41.5, 1e-9);
  EXPECT_NEAR(leido.x, -2.25, 1e-9);
  // The altitude of 100 is not part of the file form, so it cannot come back. The geographic form
  // reads it as 0, while the UTM form further down leaves -9999.
  EXPECT_EQ(leido.altitud, 0);
  // Longitude first reads the same.
  ASSERT_TRUE(Lee_Texto(leido, DString(("A " + G("2.25", "W ") + G("41.5", "S")).c_str()), " ", 1));
  EXPECT_NEAR(leido.y, -41.5, 1e-9);
  EXPECT_NEAR(leido.x, -2.25, 1e-9);
}

// Writer and reader must agree on the extra 10 000 000 of southern zones: 6000000 is stored as
// 16000000 and must return as 6000000. Changing only one side would shift stored southern points
// by that amount.
TEST_F(TextosCoordenadas, SouthernUtmFileValueRoundTrips) {
  TPuntoCoord p;
  p.Asigna_UTM(TPuntoUTM(500000, 6000000, TZonaUTM(31, 'H')));
  ASSERT_TRUE(p.Tiene_Posicion());
  DString t;
  Escribe_Texto(p, t, " ", 0);
  Vector<DString> campos(4, 4, true);
  ASSERT_EQ(t.Separa(" ", campos), 3) << S(t);
  EXPECT_EQ(S(campos[0]), "31H");
  EXPECT_NEAR(campos[1].A_Real(), 500000, 0.11) << S(t);
  // Stored files carry the southern northing with 10 000 000 more.
  EXPECT_NEAR(campos[2].A_Real(), 16000000, 0.11) << S(t);

  TPuntoCoord leido;
  ASSERT_TRUE(Lee_Campos(leido, campos, 0, 0));
  EXPECT_EQ(leido.altitud, -9999);
  TPuntoUTM u;
  leido.A_UTM(u, -1);
  EXPECT_NEAR(u.y, 6000000, 0.2);
  EXPECT_NEAR(u.x, 500000, 0.2);
}

// The third argument is the index of the first field to use and the fourth the kind, where 0
// expects zone, easting and northing. Index 1 skips the leading x and finds all three.
TEST_F(TextosCoordenadas, FileFormFieldsThatDoNotFormAPosition) {
  Vector<DString> campos(6, 6, true);
  DString("x 31T 430000 4580000").Separa(" ", campos);
  TPuntoCoord p;
  EXPECT_TRUE(Lee_Campos(p, campos, 1, 0));
  EXPECT_FALSE(Lee_Campos(p, campos, 2, 0));   // two fields from there
  EXPECT_FALSE(Lee_Campos(p, campos, -1, 0));
  EXPECT_FALSE(Lee_Campos(p, campos, 1, 5));   // a projected kind is not a file form
  DString("- 430000 4580000").Separa(" ", campos);
  EXPECT_FALSE(Lee_Campos(p, campos, 0, 0));   // no zone
  // The geographic form needs both values; a latitude alone is refused.
  EXPECT_FALSE(Lee_Texto(p, DString("A 41.5N"), " ", 1));
}

// A final S or W makes the number negative, with or without a degree sign or a blank before it,
// and a leading minus also counts. A text without a number gives 0, not an error.
TEST_F(TextosCoordenadas, ValueWithItsHemisphereSign) {
  struct {
    const char* texto;
    double valor;
  } casos[] = {{"41.5\xBAS", -41.5}, {"2.0W", -2.0}, {"12.5", 12.5}, {"41.5 S", -41.5}, {"-2.5", -2.5}, {"41.5N", 41.5}, {"", 0}};
  for (const auto& c : casos) EXPECT_DOUBLE_EQ(Valor_Con_Signo(DString(c.texto)), c.valor) << c.texto;
}

// ---- parsers

TEST_F(TextosCoordenadas, TypedCoordinates) {
  // Minutes and seconds are recognised by their marks: 41 23' 30 N is 41 + 23/60 + 30/3600, but
  // without the apostrophe only 41 counts. When adding rows, do not put E straight after an
  // escaped byte such as \xBA, since C++ would read it as one more hexadecimal digit; the blank in
  // these texts prevents that.
  struct {
    const char* texto;
    bool latitud;
    double valor;
  } casos[] = {
      {"41 23' 30 N", true, 41.391666666666666},
      {"41 23 30 N", true, 41},  // without an apostrophe only the first number
      {"2.5W", false, -2.5},
      {"2.5w", false, -2.5},
      {"41.5\xBAN", true, 41.5},
      {"12 30'S", true, -12.5},
      {"  3\xBA 15' 36\" E  ", false, 3.26},
      {"41\xB0 23'N", true, 41.383333333333333},
      // The signs in UTF-8, as the program writes them now.
      {"41.5\xC2\xBAN", true, 41.5},
      {"  3\xC2\xBA 15' 36\" E  ", false, 3.26},
      {"41\xC2\xB0 23'N", true, 41.383333333333333},
  };
  for (const auto& c : casos) {
    // Both outputs start with wrong values, so a call that returned true without filling them
    // would fail.
    bool latitud = !c.latitud;
    double valor = 1e9;
    DString error;
    ASSERT_TRUE(Lee_Coordenada_Texto(DString(c.texto), latitud, valor, error)) << c.texto;
    EXPECT_EQ(latitud, c.latitud) << c.texto;
    EXPECT_NEAR(valor, c.valor, 1e-9) << c.texto;
  }
  bool latitud = false;
  double valor = 7;
  DString error;
  EXPECT_FALSE(Lee_Coordenada_Texto(DString("41 23 30"), latitud, valor, error));
  EXPECT_EQ(S(error), "Error in format lat/lon NO quadrant leter found: (N,S,E,W)");
  // Without a quadrant letter the value stays at 7, so a caller keeps its previous number after
  // the error.
  EXPECT_EQ(valor, 7);
}

// Each text needs its letter, since the letters place the values: the first pair arrives longitude
// first and still ends in the right axes. When one letter is missing the pair is refused with an
// error text.
TEST_F(TextosCoordenadas, TwoTypedCoordinatesInEitherOrder) {
  TPuntoCoord p;
  DString error;
  ASSERT_TRUE(Lee_Lat_Lon_Textos(p, DString("2.5W"), DString("41 30' N"), error));
  EXPECT_DOUBLE_EQ(p.x, -2.5);
  EXPECT_DOUBLE_EQ(p.y, 41.5);
  EXPECT_FALSE(Lee_Lat_Lon_Textos(p, DString("41.5N"), DString("2.5"), error));
  EXPECT_FALSE(error.Es_Vacia());
}

// Each value must have three dotted parts and there must be exactly two values, one for each axis.
// 2.10.30 is 2 + 10/60 + 30/3600 = 2.175. Missing seconds, two longitudes, a single value and
// three values are refused.
TEST_F(TextosCoordenadas, DottedDegreesMinutesSecondsPairs) {
  struct {
    const char* texto;
    bool ok;
    double lon, lat;
  } casos[] = {
      {"2.10.30E,41.23.15N", true, 2.175, 41.3875},
      {"41.23.15N,2.10.30E", true, 2.175, 41.3875},
      {"2.10.30W,41.23.15S", true, -2.175, -41.3875},
      {"41.23N,2.10.30E", false, 0, 0},
      {"2.10.30E,41.23.15E", false, 0, 0},
      {"2.10.30E", false, 0, 0},
      {"1.1.1E,2.2.2N,3.3.3E", false, 0, 0},
  };
  for (const auto& c : casos) {
    TPuntoCoord p;
    EXPECT_EQ(Lee_GMS_Puntos(p, DString(c.texto)), c.ok) << c.texto;
    if (!c.ok) continue;
    EXPECT_NEAR(p.x, c.lon, 1e-12) << c.texto;
    EXPECT_NEAR(p.y, c.lat, 1e-12) << c.texto;
  }
}

// Minutes of exactly 60 are accepted and simply added, so 2 and 60 with sign -1 give -3; 61
// minutes or 60.5 seconds are refused. A comma is a decimal mark only when the flag asks for it,
// otherwise 41,5 stops at 41. In notation 4 the text carries its own sign, so -2.25 with sign -1
// stays -2.25.
TEST_F(TextosCoordenadas, PartsReadInTheConfiguredNotation) {
  const std::string minutos = "Minutes and seconds must be between 0 and 60";
  struct {
    int modo;
    bool latitud;
    const char *g, *m, *s;
    int signo;
    bool coma, ok;
    double valor;
  } casos[] = {
      {0, true, "41.5", "", "", 1, false, true, 41.5},
      {0, true, "41,5", "", "", -1, true, true, -41.5},
      {0, true, "41,5", "", "", 1, false, true, 41},
      {1, true, "41", "30.6", "", 1, false, true, 41.51},
      {1, false, "2", "61", "", 1, false, false, 0},
      {1, false, "2", "60", "", -1, false, true, -3},
      {2, true, "41", "30", "36", -1, false, true, -41.51},
      {2, true, "41", "30", "60.5", 1, false, false, 0},
      {2, true, "41", "61", "0", 1, false, false, 0},
      {3, true, "50", "", "", -1, false, true, -45},
      // Grads of a longitude are signed from Paris: the sign argument does not apply.
      {3, false, "-3.7080324", "", "", -1, false, true, -1.0000000},
      {3, false, "0", "", "", -1, false, true, 2.337229166666667},
      {4, false, "-2.25", "", "", -1, false, true, -2.25},
  };
  for (const auto& c : casos) {
    // Lee_Parte takes the notation from the setting, not from an argument, so it must be set
    // before each call.
    Pon_Modo_Grados_Configurado(c.modo);
    double valor = 99;
    DString error;
    EXPECT_EQ(Lee_Parte(c.latitud, valor, DString(c.g), DString(c.m), DString(c.s), c.signo, error, c.coma), c.ok)
        << c.modo << " " << c.g << " " << c.m << " " << c.s;
    if (c.ok) {
      EXPECT_NEAR(valor, c.valor, 1e-6) << c.modo << " " << c.g;
    } else {
      EXPECT_EQ(S(error), minutos);
      // A refused part leaves the caller's value as it was.
      EXPECT_EQ(valor, 99);
    }
  }
}

TEST_F(TextosCoordenadas, PartsRoundTripInEveryNotation) {
  // These values are exact to a tenth of a second, such as 41.5125 = 41 30' 45.0\". A finer value
  // could lose up to 0.05 seconds, about 1.4e-5 degrees, and break the tolerance of 2e-6.
  const double valores[] = {-41.5125, 41.5125, -1.0, 5.75, 0.25};
  for (int modo = 0; modo <= 4; ++modo) {
    Pon_Modo_Grados_Configurado(modo);
    for (double v : valores) {
      for (bool latitud : {true, false}) {
        DString g, m, s, error;
        Partes_Coordenada(latitud, v, g, m, s, modo);
        double leido = 0;
        // The sign goes in separately because the parts may have lost it, and the configured
        // notation must equal the one used to split the value.
        ASSERT_TRUE(Lee_Parte(latitud, leido, g, m, s, v < 0 ? -1 : 1, error, false));
        EXPECT_NEAR(leido, v, 2e-6) << "notation " << modo << " value " << v << " latitude " << latitud;
      }
    }
  }
}

TEST_F(TextosCoordenadas, CoordinatesFromSixParts) {
  Pon_Modo_Grados_Configurado(1);
  TPuntoCoord p(7, 8);
  DString error;
  // The three longitude parts come first, then the three latitude parts, then the signs in the
  // same order.
  ASSERT_TRUE(Lee_Coordenadas_Partes(p, DString("2"), DString("15"), DString(""), DString("41"), DString("30"),
                                     DString(""), -1, 1, error));
  EXPECT_NEAR(p.x, -2.25, 1e-12);
  EXPECT_NEAR(p.y, 41.5, 1e-12);
  // A bad latitude leaves the point as it was.
  EXPECT_FALSE(Lee_Coordenadas_Partes(p, DString("3"), DString("0"), DString(""), DString("41"), DString("75"),
                                      DString(""), 1, 1, error));
  EXPECT_NEAR(p.x, -2.25, 1e-12);
}

}  // namespace
