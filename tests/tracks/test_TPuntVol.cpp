// Track points: the text line, the altitude choice, fix validity, GPX items,
// the plug-in record and the IGC extension columns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/texto/TItemXML.h"
#include "elements/Campos_Registrados.h"
#include "elements/TFitxCont.h"
#include "geodesy/TPuntoGrados.h"
#include "plugins/include/lurma_plugin.h"
#include "tracks/TCampoPuntVol.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TPuntVol.h"
#include "tracks/entorno_tracks.h"

namespace {

// Copies the text into a std::string, so that EXPECT_EQ compares characters rather than pointers
// and a failure prints the text.
std::string S(const DString& t) { return t.Cadena(); }

class PuntVolTest : public EntornoTracks {};

// The two altitudes differ on purpose: which one Altitud() returns depends on the configuration,
// so tests that write this point compare against p.Altitud() instead of 512 or 500.
TPuntVol Punto_Ejemplo() {
  TPuntVol p;
  p.Posicion = TPuntoCoord(2.25, 41.5, 0);
  p.Hora = TTemps(2007, 1, 5, 13, 4, 9);
  p.Altitud_GPS = 512;
  p.Altitud_Presion = 500;
  return p;
}

// The line items after the "T", split at blanks.
std::vector<std::string> Items(const DString& linea) {
  // Runs of blanks count as one separator, so "T  31T" gives "T" and "31T", and the indices used
  // by the tests do not depend on padding. Other white space stays inside an item.
  std::vector<std::string> r;
  std::string s = linea.Cadena(), item;
  for (char c : s) {
    if (c == ' ') {
      if (!item.empty()) r.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  // The last item usually has no blank after it, so the loop alone would lose it.
  if (!item.empty()) r.push_back(item);
  return r;
}

TEST_F(PuntVolTest, TextLines) {
  // A fresh point: working altitude -1 is what it has.
  {
    TPuntVol p;
    p.Posicion = TPuntoCoord(2.25, 41.5, -1);
    DString t;
    p.Escribe_Linea(t, 1);
    const auto it = Items(t);
    // Has to be an ASSERT: the checks below index up to it[15], which a shorter line would not
    // have.
    ASSERT_GE(it.size(), 17u) << S(t);
    EXPECT_EQ(it[0], "T");
    EXPECT_EQ(it[6], "s");
    EXPECT_EQ(std::stod(it[7]), -1.0) << S(t);
    EXPECT_EQ(it[15], "-1");  // the fixed item
    EXPECT_EQ(S(t).find('\n'), std::string::npos);
  }
  // All three altitudes unknown.
  {
    TPuntVol p = Punto_Ejemplo();
    // -5000 counts as unknown and is written as -9999, unlike the -1 of the fresh point above,
    // which is written as it stands. With Unido at 0, item 6 changes from "s" to "N".
    p.Pon_Altitud(-5000);
    p.Unido = 0;
    DString t;
    p.Escribe_Linea(t, 1);
    const auto it = Items(t);
    EXPECT_EQ(it[6], "N");
    EXPECT_EQ(it[7], "-9999");
  }
  // The written line reads back with its values.
  {
    TPuntVol p = Punto_Ejemplo();
    p.Velocidad = 12.5;
    p.Direccion_Viento = 270;
    p.Satelites = 7;
    p.Rumbo = 90;
    DString t;
    p.Escribe_Linea(t, 0);
    TPuntVol q;
    ASSERT_TRUE(q.Lee_Linea(t, 0)) << S(t);
    EXPECT_NEAR(q.Posicion.x, 2.25, 1e-5);
    EXPECT_NEAR(q.Posicion.y, 41.5, 1e-5);
    EXPECT_TRUE(q.Hora == p.Hora);
    // The reader puts the line's altitude into Altitud_GPS, so the value to expect is the altitude
    // chosen for writing, not necessarily p.Altitud_GPS.
    EXPECT_NEAR(q.Altitud_GPS, p.Altitud(), 0.1);
    EXPECT_NEAR(q.Velocidad, 12.5, 0.1);
    EXPECT_EQ(q.Direccion_Viento, 270);
    EXPECT_EQ(q.Satelites, 7);
    EXPECT_NEAR(q.Rumbo, 90, 0.1);
    EXPECT_EQ(q.Validez & 1u, 1u);
  }
  // Six items (UTM zone, easting, northing, date, time): accepted, values kept.
  {
    // Values other than the expected defaults are set first: Unido must change from 0 to 1, while
    // the speed and altitude, which this short line does not carry, must survive the read.
    TPuntVol q;
    q.Unido = 0;
    q.Velocidad = 3;
    q.Altitud_GPS = 77;
    ASSERT_TRUE(q.Lee_Linea(DString("T  31T 431000.0 4595000.0 05-JAN-07 13:04:09"), 0));
    EXPECT_EQ(q.Unido, 1);
    EXPECT_EQ(q.Velocidad, 3);
    EXPECT_EQ(q.Altitud_GPS, 77);
    EXPECT_TRUE(q.Es_Valida());
  }
  // The items after "s" are altitude and speed. A speed of -5 is read as -1, while -0.5 is kept. A
  // line without the time item is refused, and the speed of a refused row is not checked.
  struct Caso {
    const char* linea;
    bool aceptada;
    float velocidad;
  } casos[] = {
      {"T  31T 431000.0 4595000.0 05-JAN-07 13:04:09 s 100 -5", true, -1.0f},
      {"T  31T 431000.0 4595000.0 05-JAN-07 13:04:09 s 100 -0.5", true, -0.5f},
      {"T  31T 431000.0 4595000.0 05-JAN-07", false, 0},
      {"T", false, 0},
      {"", false, 0},
  };
  for (const Caso& c : casos) {
    TPuntVol q;
    EXPECT_EQ(q.Lee_Linea(DString(c.linea), 0), c.aceptada) << c.linea;
    if (c.aceptada) {
      EXPECT_FLOAT_EQ(q.Velocidad, c.velocidad) << c.linea;
    }
  }
}

// Times of point lines: read whole, or no time at all; a point without
// time reads back without time.
TEST_F(PuntVolTest, TimesOfTextLines) {
  struct Caso {
    const char* fecha;
    const char* hora;
    bool con_hora;
  } casos[] = {
      {"05-JAN-07", "13:04:09", true},   {"05-JAN-07", "25:00:00", false}, {"05-JAN-07", "13:61:00", false},
      {"05-JAN-07", "13:04:4002505310", false}, {"05-JAN-07", "-1:04:09", false},
      {"05-JAN-07", "13:-4:09", false},  {"05-JAN-07", "13:04:-4e9", false}, {"05-XYZ-07", "13:04:09", false},
      {"05-JAN-07", "13:04", false},
  };
  for (const Caso& c : casos) {
    TPuntVol p;
    const std::string linea = std::string("T  31T 431000.0 4595000.0 ") + c.fecha + " " + c.hora;
    // A bad date or time does not refuse the line: the read succeeds and just leaves Hora null.
    // For example, hour 25 or minute 61 drops the whole time instead of being carried over into
    // the next unit.
    ASSERT_TRUE(p.Lee_Linea(DString(linea.c_str()), 0)) << linea;
    EXPECT_EQ(!p.Hora.Es_Nulo(), c.con_hora) << c.fecha << " " << c.hora;
    DString t;
    p.Escribe_Linea(t, 0);  // whatever was read can be written
    TPuntVol q;
    ASSERT_TRUE(q.Lee_Linea(t, 0)) << S(t);
    EXPECT_TRUE(q.Hora == p.Hora) << S(t);
  }
}

TEST_F(PuntVolTest, SegmentLines) {
  TPuntVol p = Punto_Ejemplo();
  p.Crea_Datos_Tramo();  // only default values: nothing to write
  DString t;
  p.Escribe_Linea(t, 1);
  EXPECT_EQ(S(t).find("\r\nt "), std::string::npos) << S(t);

  TDatosTramoTrack& d = p.Crea_Datos_Tramo();
  // '|' separates the fields of a "t" line and a line break would end it, so neither may be
  // written as part of a name. '|' becomes '/', and CR and LF become one blank each, hence the two
  // blanks in "Up/hill  north".
  d.Nombre = "Up|hill\r\nnorth";
  d.Color = 255;
  d.Ancho = 3;
  d.Estilo = 2;
  d.Ancho_Metros = 1.5f;
  d.Ficheros = new TListaFitxCont(nullptr);
  d.Ficheros->Anyade(DString("photo.jpg"), DString("view"), FITX_IMAGEN);
  // Empties the text so that nothing from the first write can satisfy the searches below.
  t.Vacia();
  p.Escribe_Linea(t, 1);
  const std::string s = S(t);
  const size_t tl = s.find("\r\nt ");
  ASSERT_NE(tl, std::string::npos) << s;
  // tl points at the CR LF before the "t" line, so +2 skips it, and the cut ends at the next CR
  // LF. The fields are colour, name, width, style and width in metres: width comes before style.
  const std::string linea_t = s.substr(tl + 2, s.find("\r\n", tl + 2) - tl - 2);
  EXPECT_EQ(linea_t.rfind("t 255|Up/hill  north|3|2|1.5", 0), 0u) << linea_t;
  EXPECT_NE(s.find("\r\nA "), std::string::npos) << s;
  EXPECT_NE(s.back(), '\n');  // the caller ends the line

  TPuntVol q;
  q.Lee_Linea_Tramo(DString(linea_t.c_str()));
  ASSERT_NE(q.Datos_Tramo, nullptr);
  EXPECT_EQ(S(q.Datos_Tramo->Nombre), "Up/hill  north");
  EXPECT_EQ(q.Datos_Tramo->Estilo, 2);

  // A missing field and an empty one differ: "t 65280" leaves width, style and metres at -1, while
  // "t 16711680||||" reads them as 0.
  struct Caso {
    const char* linea;
    uint32_t color;
    const char* nombre;
    int ancho, estilo;
    float metros;
  } casos[] = {
      {"t 255|Climb|3|-1|0.0", 255, "Climb", 3, -1, 0.0f},
      {"t 65280", 65280, "", -1, -1, -1.0f},
      {"t 16711680||||", 16711680, "", 0, 0, 0.0f},
  };
  for (const Caso& c : casos) {
    TPuntVol r;
    r.Lee_Linea_Tramo(DString(c.linea));
    ASSERT_NE(r.Datos_Tramo, nullptr) << c.linea;
    EXPECT_EQ(r.Datos_Tramo->Color, c.color) << c.linea;
    EXPECT_EQ(S(r.Datos_Tramo->Nombre), c.nombre) << c.linea;
    EXPECT_EQ(r.Datos_Tramo->Ancho, c.ancho) << c.linea;
    EXPECT_EQ(r.Datos_Tramo->Estilo, c.estilo) << c.linea;
    EXPECT_FLOAT_EQ(r.Datos_Tramo->Ancho_Metros, c.metros) << c.linea;
  }
  // "t 255|Climb..." has no style of its own and no width in metres.
  TPuntVol r;
  r.Lee_Linea_Tramo(DString("t 255|Climb|3|-1|0.0"));
  EXPECT_FALSE(r.Datos_Tramo->Es_Defecto());
}

TEST_F(PuntVolTest, CopiesAttachments) {
  TPuntVol a = Punto_Ejemplo();
  a.Crea_Datos_Tramo().Nombre = "A";
  a.Ficheros = new TListaFitxCont(nullptr);
  a.Ficheros->Anyade(DString("x.wav"), DString(""), FITX_SONIDO);
  TPuntVol b;
  b.Copia(a);
  ASSERT_NE(b.Datos_Tramo, nullptr);
  ASSERT_NE(b.Ficheros, nullptr);
  // The copy must have segment data of its own, so that the two points do not share one object.
  EXPECT_NE(b.Datos_Tramo, a.Datos_Tramo);
  EXPECT_EQ(S(b.Datos_Tramo->Nombre), "A");
  EXPECT_EQ(b.Ficheros->Numero(), 1);
  EXPECT_TRUE(b.Tiene_Adjuntos());
  TPuntVol vacio;
  // Copying from a point without attachments must also remove those the target already had, not
  // just skip them.
  b.Copia(vacio);
  EXPECT_EQ(b.Datos_Tramo, nullptr);
  EXPECT_EQ(b.Ficheros, nullptr);
  EXPECT_FALSE(b.Tiene_Adjuntos());
}

TEST_F(PuntVolTest, AltitudeChoiceAndValidity) {
  TPuntVol p;
  EXPECT_EQ(p.Altitud(), -1.0f);
  p.Altitud_GPS = 500;
  EXPECT_EQ(p.Altitud(), 500);
  // -9000 counts as unknown, so the pressure altitude is used whatever the mode. Once both are
  // known the setting decides: 0 gives the pressure altitude (480), 1 the GPS one (500).
  p.Altitud_GPS = -9000;
  p.Altitud_Presion = 480;
  EXPECT_EQ(p.Altitud(), 480);
  p.Altitud_GPS = 500;
  config.Tracks_Altitude_Mode_Baro_GPS.Asigna(0);
  EXPECT_EQ(p.Altitud(), 480);
  config.Tracks_Altitude_Mode_Baro_GPS.Asigna(1);
  EXPECT_EQ(p.Altitud(), 500);

  TPuntVol v;
  EXPECT_EQ(v.Letra_Validez(100), 'A');  // fresh flags 255, altitude given
  v.Validez = 0x19;                      // no altitude bits
  // With bits 1 and 2 clear, the altitude passed in decides: -200 gives 'V' and 0 gives 'A'.
  EXPECT_EQ(v.Letra_Validez(-200), 'V');
  EXPECT_EQ(v.Letra_Validez(0), 'A');
  // 'V' clears bits 0 to 2 and leaves bits 3 and 4, so 0x19 becomes 0x18. 'A' further down sets
  // all five, giving 0x1F.
  v.Pon_Letra_Validez('V');
  EXPECT_EQ(v.Letra_Validez(100), 'V');
  EXPECT_EQ(v.Validez & 0x1Fu, 0x18u);
  // Setting the stored letter to 0 leaves the flags to decide, so the next check tests bit 0 and
  // not the letter just stored.
  v.Letra = 0;
  EXPECT_EQ(v.Letra_Validez(100), 'V');  // bit 0 cleared
  v.Pon_Letra_Validez('A');
  EXPECT_EQ(v.Validez & 0x1Fu, 0x1Fu);
  // The letter is cleared again: now the altitude bits are set, and even -500 gives 'A', where
  // -200 gave 'V' without them.
  v.Letra = 0;
  EXPECT_EQ(v.Letra_Validez(-500), 'A');

  // One record serves all three calls. The second leaves valor at -1000, so the final 0 shows that
  // field 11 sets the number as well as the text.
  TValCampo val;
  TPuntVol f;
  f.Retorna_Val_Campo(13, val);
  EXPECT_EQ(S(val.texto), "-");
  f.Retorna_Val_Campo(43, val);
  EXPECT_EQ(val.valor, -1000);
  f.Retorna_Val_Campo(11, val);
  EXPECT_EQ(S(val.texto), "-");
  EXPECT_EQ(val.valor, 0);
}

TEST_F(PuntVolTest, GPX) {
  TItemXML raiz("trkseg");
  TPuntVol vacio;
  vacio.Posicion = TPuntoCoord(2.1234567, 41.5, -1);
  // With no known altitude and no time, "ele" and "time" must be left out altogether rather than
  // written with a placeholder value.
  vacio.Pon_Altitud(-9000);
  vacio.Escribe_GPX(raiz);
  Punto_Ejemplo().Escribe_GPX(raiz);
  ASSERT_EQ(raiz.Num_Hijos(), 2);
  TItemXML& a = raiz.Hijo(0);
  EXPECT_EQ(S(a.Valor_Hijo("lon")), "2.123457");
  EXPECT_EQ(S(a.Valor_Hijo("lat")), "41.500000");
  EXPECT_EQ(a.Busca("ele"), nullptr);
  EXPECT_EQ(a.Busca("time"), nullptr);
  TItemXML& b = raiz.Hijo(1);
  // Stops the test before Hijo(2) and Hijo(3) are used. Their order matters too, as GPX requires
  // "ele" before "time".
  ASSERT_EQ(b.Num_Hijos(), 4);
  EXPECT_EQ(S(b.Hijo(2).nombre), "ele");
  EXPECT_EQ(S(b.Hijo(3).nombre), "time");
  EXPECT_EQ(S(b.Hijo(3).valor), "2007-01-05T13:04:09Z");

  TPuntVol q;
  // The counter adds up over the calls. Five items are passed in, "extensions" among them, and it
  // ends at 3, so not every item read is counted.
  int encontrados = 0;
  for (int i = 0; i < b.Num_Hijos(); ++i) q.Lee_Atributo_GPX(b.Hijo(i).nombre.Cadena(), b.Hijo(i).valor, encontrados);
  q.Lee_Atributo_GPX("extensions", DString("x"), encontrados);
  EXPECT_EQ(encontrados, 3);
  EXPECT_NEAR(q.Posicion.y, 41.5, 1e-6);
  EXPECT_TRUE(q.Hora == Punto_Ejemplo().Hora);
  EXPECT_NEAR(q.Altitud_GPS, Punto_Ejemplo().Altitud(), 0.5);

  TTempsUTC h;
  // The offset is taken off to get UTC: 14:04:09.5 at +01:00 is hour 13. A month of 13 is refused.
  EXPECT_TRUE(Lee_Hora_GPX(DString("2007-01-05T14:04:09.5+01:00"), h));
  EXPECT_EQ(h.hora, 13);
  EXPECT_FALSE(Lee_Hora_GPX(DString("yesterday"), h));
  EXPECT_FALSE(Lee_Hora_GPX(DString("2007-13-05T14:04:09Z"), h));
}

// GPX positions are written on datum 0 whatever the configured datum is.
TEST_F(PuntVolTest, GPXOnDatumZero) {
  const int ed50 = Lista_Datums.Busca_Datum("European 1950");
  // The index must not be 0, or source and target datum would be the same and the test would prove
  // nothing.
  ASSERT_GT(ed50, 0);
  // The configured datum is shared state, so it is kept here and put back once the expected
  // position has been worked out.
  const int32_t antes = Indice_Datum_Configurado();
  Pon_Indice_Datum_Configurado(ed50);
  TPuntVol p = Punto_Ejemplo();
  TItemXML raiz("trkseg");
  p.Escribe_GPX(raiz);
  TPuntoGrados g(p.Posicion.x, p.Posicion.y, 0);
  DString error;
  ASSERT_TRUE(Transforma_Grados_Datum(g, ed50, 0, error));
  Pon_Indice_Datum_Configurado(antes);
  DString lat, lon;
  // Uses the six decimals of the GPX writer, so that the texts can be compared exactly.
  lat.Formatea("%.6f", g.y);
  lon.Formatea("%.6f", g.x);
  EXPECT_EQ(S(raiz.Hijo(0).Valor_Hijo("lat")), S(lat));
  EXPECT_EQ(S(raiz.Hijo(0).Valor_Hijo("lon")), S(lon));
  EXPECT_GT(std::fabs(g.x - 2.25) + std::fabs(g.y - 41.5), 1e-4);  // the datums differ here
}

TEST_F(PuntVolTest, PlugInRecord) {
  TPuntoPlugIn r{};
  r.longitud = 2.5;
  r.latitud = 41.5;
  r.altitud = 600;
  r.altitud_presion = -9000;
  // Seconds since 1 January 1970: one day plus 3661 s (1 h, 1 min, 1 s) gives 2 January 1970,
  // 01:01:01.
  r.tiempo = 86400.0 + 3661.0;
  TPuntVol p;
  ASSERT_TRUE(p.Desde_Registro_PlugIn(r));
  EXPECT_NEAR(p.Posicion.x, 2.5, 1e-9);
  EXPECT_EQ(p.Posicion.altitud, 600);
  EXPECT_EQ(p.Hora.anyo, 1970);
  EXPECT_EQ(p.Hora.dia, 2);
  EXPECT_EQ(p.Hora.hora, 1);
  EXPECT_EQ(p.Hora.minuto, 1);
  TPuntoPlugIn s{};
  p.A_Registro_PlugIn(s);
  EXPECT_NEAR(s.latitud, 41.5, 1e-9);
  EXPECT_NEAR(s.tiempo, r.tiempo, 1e-3);

  // A refused record must leave the point as it was, so position and time are compared with this
  // copy after each bad latitude.
  TPuntVol antes = p;
  for (double malo : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    TPuntoPlugIn m = r;
    m.latitud = malo;
    EXPECT_FALSE(p.Desde_Registro_PlugIn(m));
    EXPECT_EQ(p.Posicion.y, antes.Posicion.y);
    EXPECT_TRUE(p.Hora == antes.Hora);
  }
}

TEST_F(PuntVolTest, IGCColumns) {
  TCampoPuntVol c;
  EXPECT_EQ(c.Campo, -1);
  // A definition is two digits for the first column, two for the last and a three-letter code. An
  // unknown code leaves Campo at -1, but the columns are still stored.
  c.Lee_Definicion(DString("3638XYZ"));
  EXPECT_EQ(c.Campo, -1);
  EXPECT_EQ(c.Primera, 36);
  EXPECT_EQ(c.Ultima, 38);
  c.Lee_Definicion(DString("3639VAR"));
  EXPECT_EQ(c.Campo, 10);
  DString def;
  c.Escribe_Definicion(def, DString(""));
  EXPECT_EQ(S(def), "3639VAR");
  TCampoPuntVol x;
  x.Primera = 1;
  x.Ultima = 3;
  def.Vacia();
  // With Campo at -1 there is no known code to write, so the one passed in is used. Column numbers
  // are padded to two digits.
  x.Escribe_Definicion(def, DString("ABC"));
  EXPECT_EQ(S(def), "0103ABC");

  // Values are cut, not rounded, and limited to what the columns hold. VAR is written in tenths
  // with a sign: 1.27 gives 12.7, then "+012", and 500 gives "+999". GSP turns m/s into km/h: 10
  // becomes "036". DST 42.9 becomes "042".
  struct Caso {
    const char* definicion;
    double valor;
    const char* escrito;  // the columns
  } casos[] = {
      {"0104VAR", 1.27, "+012"},  {"0104VAR", -0.5, "-005"}, {"0104VAR", 500, "+999"},
      {"0104VAR", -500, "-999"},  {"0103DST", 1234, "999"},  {"0103DST", 42.9, "042"},
      {"0103GSP", 10.0, "036"},   {"0103SIU", 7, "007"},     {"0103GSP", 1000, "999"},
  };
  for (const Caso& k : casos) {
    TCampoPuntVol f;
    f.Lee_Definicion(DString(k.definicion));
    DString linea("");
    f.Escribe_Valor(k.valor, linea);
    EXPECT_EQ(S(linea), k.escrito) << k.definicion << " " << k.valor;
  }
  // Reading: columns within a longer line, km/h to m/s, DST as stored.
  TCampoPuntVol g;
  g.Lee_Definicion(DString("0406GSP"));
  // Columns count from 1, so 4 to 6 hold "036": 36 km/h, or 10 m/s. A line that ends before column
  // 4 reads as 0.
  EXPECT_NEAR(g.Lee_Valor(DString("B..036xx")), 10.0, 1e-9);
  EXPECT_EQ(g.Lee_Valor(DString("B..")), 0);
  TCampoPuntVol d;
  d.Lee_Definicion(DString("0103DST"));
  EXPECT_NEAR(d.Lee_Valor(DString("042")), 42, 1e-9);
  TCampoPuntVol v;
  v.Lee_Definicion(DString("0104VAR"));
  EXPECT_NEAR(v.Lee_Valor(DString("+012")), 1.2, 1e-9);
  // A column cut short by the line's end, and one wider than any number.
  EXPECT_NEAR(d.Lee_Valor(DString("04")), 4, 1e-9);
  TCampoPuntVol ancho;
  ancho.Campo = 14;
  ancho.Primera = 2;
  ancho.Ultima = 121;
  EXPECT_NEAR(ancho.Lee_Valor(DString(("B  1234.5" + std::string(200, ' ')).c_str())), 1234.5, 1e-9);
  // The 77 stands in columns 102 and 103, so the field must be read far beyond the usual length of
  // a number, past all the leading blanks.
  EXPECT_NEAR(ancho.Lee_Valor(DString(("B" + std::string(100, ' ') + "77").c_str())), 77, 1e-9);
  DString l("B1234567890");
  // Writing cuts the line just before the field's first column and then appends, so anything from
  // there on is lost. This field starts at column 1 and nothing remains; the one below starts at 3
  // and keeps "B1". Fields of one line therefore have to be written in ascending column order.
  v.Escribe_Valor(1.27, l);
  EXPECT_EQ(S(l), "+012");
  TCampoPuntVol z;
  z.Lee_Definicion(DString("0305TMP"));
  DString l2("B1234567890");
  z.Escribe_Valor(21.0, l2);
  EXPECT_EQ(S(l2), "B1021");
}

// Field declarations in order: registered fields, and -1 for a record that
// declares none, so that later records keep their places.
TEST_F(PuntVolTest, FieldDeclarationRecords) {
  VectorP<TDatosCampo> campos(4, 4, true);
  // The second record lacks the part after the comma and gets -1. The fourth differs from the
  // first only in its description, which does not make it a new field.
  const char* lineas[] = {"LXLG FIELD:TrkPnt:Pulse,Pulse,0", "LXLG FIELD:TrkPnt:Flap", "LXLG FIELD:TrkPnt:G,G,3",
                          "LXLG FIELD:TrkPnt:Pulse,Pulse again,0"};
  for (const char* l : lineas) TCampoPuntVol::Anyade_Campo_Registro_L(DString(l), campos);
  ASSERT_EQ(campos.Numero(), 4);
  EXPECT_GE(campos[0].id, 10000);
  EXPECT_EQ(campos[1].id, -1);
  EXPECT_GE(campos[2].id, 10000);
  EXPECT_NE(campos[2].id, campos[0].id);
  EXPECT_EQ(campos[3].id, campos[0].id);  // the same name, the same field
  DString texto;
  Texto_Campo_Registrado(campos[2].id, texto);
  EXPECT_STREQ(texto.Cadena(), "LXLG FIELD:TrkPnt:G,G,3");
}

}  // namespace
