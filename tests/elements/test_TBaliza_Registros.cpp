/*
 * Checks how waypoint records are turned into text lines and XML items and read back. The fixture
 * gives each test a waypoint with a known position; the tests write it through TRegistrosBaliza,
 * compare the exact text, then parse that text or hand-written lines into a fresh waypoint and
 * compare the fields. Datums must be loaded before a position is used, which the fixture's SetUp
 * does. One test goes through a real file, because the file class treats some characters
 * specially. Two others compare with outside programs, gpsbabel and xmllint, and skip that part
 * when the tool or its data is absent.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/ficheros/TFicheroJVQ.h"
#include "base/texto/TItemXML.h"
#include "base/texto/TLectorXML.h"
#include "elements/TBaliza.h"
#include "elements/TBaliza_Registros.h"
#include "elements/TBalizas.h"
#include "elements/TFitxCont.h"
#include "entorno_elementos.h"
#include "geodesy/TListaDatums.h"
#include "graphics/values/TFontIG.h"
#include "support/xmllint.h"

namespace {

namespace fs = std::filesystem;
using R = TRegistrosBaliza;

// Passed alike to the writers and the readers, so a position is parsed in the same form in which
// it was written.
constexpr int kGeo = 1;

class RegistrosTest : public EntornoElementos {
 protected:
  void SetUp() override {
    EntornoElementos::SetUp();
    Lista_Datums.Vacia();
    DString error;
    const std::string datums = std::string(LURMA_TEST_DATA) + "/../../geodesy/data/datumsb.dat";
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // datums.
    ASSERT_TRUE(Lista_Datums.Lee_Fichero(datums.c_str(), error)) << error.Cadena();
    // x is the longitude, y the latitude: the checks below expect 2.25 in x and 41.5 in y.
    b.Posicion_Baliza = TPuntoCoord(2.25, 41.5, 120);
  }
  // The lines of a waypoint written with the extended flag.
  std::vector<std::string> Lineas(const TBaliza& w, bool extendido = true) {
    DString texto;
    R::Escribe_Lineas(w, texto, kGeo, -1, extendido);
    std::vector<std::string> lineas;
    std::string t = texto.Cadena(), l;
    // Characters gather in l until a line feed closes the line; carriage returns are dropped.
    // Whatever is left in l after the loop is text whose last line was never closed, which the
    // check below reports.
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == '\n') {
        lineas.push_back(l);
        l.clear();
      } else if (t[i] != '\r') {
        l += t[i];
      }
    }
    EXPECT_TRUE(l.empty()) << "every line ends in CR LF";
    return lineas;
  }
  // Returns the reader's own result, 1 for an accepted line. The error text is dropped, so tests
  // that check it call the reader directly.
  int Lee_W(TBaliza& w, const std::string& linea) {
    DString error;
    return R::Lee_Linea_W(w, DString(linea.c_str()), -1, error, kGeo);
  }
  TBaliza b;
};

// Blanks in a name become underscores and names shorter than six characters are filled up with
// them, since a blank would split the field. "a b" becomes "a_b", then "a_b___"; reading drops the
// tail and restores the blank. Longer names are not cut.
TEST_F(RegistrosTest, NamesArePaddedWithUnderscoresAndReadBack) {
  struct Caso {
    const char* nombre;
    const char* escrito;
    const char* leido;
  } casos[] = {
      {"a b", "a_b___", "a b"},
      {"", "______", ""},
      {"abcdef", "abcdef", "abcdef"},
      {"Long name here", "Long_name_here", "Long name here"},
      {"VOID", "VOID__", "VOID"},  // padded, so it is no empty marker
  };
  for (const Caso& c : casos) {
    b.Nombre_Baliza = c.nombre;
    b.Comentario = "note";
    const std::string w = Lineas(b, false).at(0);
    // The prefix compared is "W", two blanks, the name and one more blank. For "a_b___" that is 3
    // + 6 + 1 = 10 characters; the closing blank proves that no further padding follows.
    EXPECT_EQ(w.substr(0, 3 + std::string(c.escrito).size() + 1), std::string("W  ") + c.escrito + " ") << c.nombre;
    TBaliza r;
    ASSERT_EQ(Lee_W(r, w), 1) << w;
    EXPECT_STREQ(r.Nombre_Baliza.Cadena(), c.leido);
    EXPECT_STREQ(r.Comentario.Cadena(), "note");
    EXPECT_NEAR(r.Posicion_Baliza.x, 2.25, 1e-7);
    EXPECT_NEAR(r.Posicion_Baliza.y, 41.5, 1e-7);
    EXPECT_FLOAT_EQ(r.Posicion_Baliza.altitud, 120.0f);
  }
}

// -1000 already counts as unknown and becomes -9999, as does -5000, while -999.5 is still a real
// altitude and is written as it stands.
TEST_F(RegistrosTest, UnknownAltitudeIsWrittenAsMinus9999) {
  for (float alt : {-1000.0f, -5000.0f}) {
    b.Posicion_Baliza.altitud = alt;
    const std::string w = Lineas(b, false).at(0);
    EXPECT_NE(w.find(" 27-MAR-62 00:00:00 -9999.000000 "), std::string::npos) << w;
  }
  b.Posicion_Baliza.altitud = -999.5f;
  EXPECT_NE(Lineas(b, false).at(0).find(" -999.500000 "), std::string::npos);
}

TEST_F(RegistrosTest, TheAttributeLineIsWrittenOnlyWhenSomethingDiffers) {
  // Default symbol name "Waypoint": a "w" line.
  ASSERT_EQ(Lineas(b).size(), 2u);
  EXPECT_EQ(Lineas(b).at(1).rfind("w Waypoint,", 0), 0u);
  // An empty symbol name, not the "Waypoint" of a new object, is the value that needs no attribute
  // line.
  b.Pon_Simbolo(DString());
  b.Radio = 0;
  EXPECT_EQ(Lineas(b).size(), 1u) << "every attribute at its default";
  b.Radio = 10;
  EXPECT_EQ(Lineas(b).size(), 2u);
  // Back to the default, so that the link alone must bring the line back.
  b.Radio = 0;
  b.Enlace = "http://x";
  EXPECT_EQ(Lineas(b).size(), 2u);
  EXPECT_EQ(Lineas(b, false).size(), 1u) << "never without the extended flag";
}

TEST_F(RegistrosTest, AttributeLineRoundTrip) {
  b.Pon_Simbolo(DString("Flag, Red"));
  // The second call replaces the first name, so only "Flag" may reach the line.
  b.Pon_Simbolo(DString("Flag"));
  b.Posicion_Texto = 3;
  b.Escala_Maxima = 2.5f;
  b.Color_Fondo = TColorIG(0x123456u);
  b.Color_Texto = TColorIG(0x00FF00u);
  b.Texto_Transparente = false;
  b.Presentacion = 5;
  b.Enlace = "http://example.org/a";
  b.Radio = 12.25f;
  const std::string w = Lineas(b).at(1);
  // Colours are written in decimal: 0x123456 is 1193046 and 0x00FF00 is 65280. The radius keeps
  // one decimal, so 12.25 becomes 12.2, and that is also the value read back. The scale is written
  // as 2.5 but loses its fraction on reading.
  EXPECT_EQ(w, "w Flag,3,2.5,1193046,65280,0,5,http://example.org/a,12.2,");
  TBaliza r;
  R::Lee_Linea_Extra(r, DString(w.c_str()));
  EXPECT_STREQ(r.Nombre_Simbolo.Cadena(), "Flag");
  EXPECT_EQ(r.Posicion_Texto, 3);
  EXPECT_FLOAT_EQ(r.Escala_Maxima, 2.0f) << "the scale keeps its integer part";
  EXPECT_EQ(r.Color_Fondo.Valor(), 0x123456u);
  EXPECT_EQ(r.Color_Texto.Valor(), 0x00FF00u);
  EXPECT_FALSE(r.Texto_Transparente);
  EXPECT_EQ(r.Presentacion, 5);
  EXPECT_STREQ(r.Enlace.Cadena(), "http://example.org/a");
  EXPECT_NEAR(r.Radio, 12.2f, 1e-5);
}

TEST_F(RegistrosTest, AttributeLinesReadOnlyTheFieldsPresent) {
  TBaliza r;
  // Colour and radius get values that differ from the defaults, because the short line below ends
  // before their fields and must leave them alone. The blank and the tab around "Flag" are
  // trimmed.
  r.Color_Fondo = TColorIG(7u);
  r.Radio = 9;
  R::Lee_Linea_Extra(r, DString("w  Flag \t,1,3"));
  EXPECT_STREQ(r.Nombre_Simbolo.Cadena(), "Flag");
  EXPECT_EQ(r.Posicion_Texto, 1);
  EXPECT_FLOAT_EQ(r.Escala_Maxima, 3.0f);
  EXPECT_EQ(r.Color_Fondo.Valor(), 7u);
  EXPECT_FLOAT_EQ(r.Radio, 9.0f);

  // A presentation of 0 is the default presentation.
  R::Lee_Linea_Extra(r, DString("w a,0,0,0,0,0,0,,0,"));
  EXPECT_EQ(r.Presentacion, TBaliza::Presentacion_Defecto());

  // A "t" line changes nothing.
  TBaliza t;
  t.Posicion_Texto = 4;
  R::Lee_Linea_Extra(t, DString("t \"Arial\",16,0,0,0, 700"));
  EXPECT_EQ(t.Posicion_Texto, 4);
  EXPECT_STREQ(t.Nombre_Simbolo.Cadena(), "Waypoint");
  EXPECT_FALSE(t.Fuente);
}

TEST_F(RegistrosTest, TheFontLineFollowsTheAttributes) {
  b.Fuente = std::make_unique<TFontIG>();
  b.Fuente->Define("Tahoma", 14, 1, true);
  const auto l = Lineas(b);
  // The new waypoint still has its "Waypoint" symbol, so the attribute line is present and the
  // font line comes third.
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[2].rfind("t \"Tahoma\",", 0), 0u) << l[2];
  EXPECT_NE(l[2].find(", 700"), std::string::npos) << l[2];
}

TEST_F(RegistrosTest, RecordLinesOfUnusualShapes) {
  // Cuts the position, from the "A" up to the blank before the date, out of a line written by the
  // code itself, so the hand-made lines below don't depend on how many digits are written.
  const std::string pos = [&] {
    const std::string w = Lineas(b, false).at(0);
    const size_t i = w.find(" A ") + 1;
    return w.substr(i, w.find(" 27-MAR") - i);
  }();
  // Seven fields: every field one further, no altitude and no comment.
  TBaliza r;
  // The seven-field line has no altitude, so 55 must survive, while the old comment must be
  // cleared.
  r.Posicion_Baliza.altitud = 55;
  r.Comentario = "old";
  ASSERT_EQ(Lee_W(r, "W  X NAME_1 " + pos + " 27-MAR-62"), 1);
  EXPECT_STREQ(r.Nombre_Baliza.Cadena(), "NAME 1");
  EXPECT_NEAR(r.Posicion_Baliza.y, 41.5, 1e-7);
  EXPECT_FLOAT_EQ(r.Posicion_Baliza.altitud, 55.0f);
  EXPECT_STREQ(r.Comentario.Cadena(), "");

  // Runs of blanks in a comment read as one blank.
  ASSERT_EQ(Lee_W(r, "W  N " + pos + " 27-MAR-62 00:00:00 3.5 one   two \t three"), 1);
  EXPECT_STREQ(r.Comentario.Cadena(), "one two three");
  EXPECT_FLOAT_EQ(r.Posicion_Baliza.altitud, 3.5f);

  DString error;
  // This line has only six fields. A refusal returns 0 and fills in the error text.
  EXPECT_EQ(R::Lee_Linea_W(r, DString("W  a A 41N 2E x"), -1, error, kGeo), 0);
  EXPECT_STREQ(error.Cadena(), "Error in WPT file");

  // The comma-separated form.
  TBaliza m;
  const std::string campos_pos = [&] {
    std::string p = pos;
    for (char& c : p)
      if (c == ' ') c = ',';
    return p;
  }();
  // In this form the name is not padded, so VOID does stand for an empty name. The altitude
  // follows the position, then come symbol, text position, scale, background colour, text colour,
  // transparency and presentation. The blanks around "Flag" are trimmed, and the presentation may
  // be written in hexadecimal.
  ASSERT_EQ(R::Lee_Linea_M(m, DString(("m,VOID,a comment," + campos_pos + ",12.5, Flag ,2,50,255,65280,0,0x105")
                                          .c_str()),
                           -1, error, kGeo),
            1);
  EXPECT_STREQ(m.Nombre_Baliza.Cadena(), "");
  EXPECT_STREQ(m.Comentario.Cadena(), "a comment");
  EXPECT_FLOAT_EQ(m.Posicion_Baliza.altitud, 12.5f);
  EXPECT_STREQ(m.Nombre_Simbolo.Cadena(), "Flag");
  EXPECT_EQ(m.Posicion_Texto, 2);
  EXPECT_FLOAT_EQ(m.Escala_Maxima, 50.0f);
  EXPECT_EQ(m.Color_Fondo.Valor(), 255u);
  EXPECT_FALSE(m.Texto_Transparente);
  EXPECT_EQ(m.Presentacion, 5) << "low 8 bits of 0x105";
  EXPECT_EQ(R::Lee_Linea_M(m, DString("m,a,b,c"), -1, error, kGeo), 0);
}

// The file class cuts lines at ";": a name or comment holding one must
// still come back whole from a real file.
TEST_F(RegistrosTest, SemicolonsAndLineEndsSurviveAFile) {
  // The semicolons come back as commas, and the line end inside the comment as a single blank, so
  // the record still takes one line.
  b.Nombre_Baliza = "a;b";
  b.Comentario = "first;second\r\nthird";
  // The file list doesn't exist until it is created, so this must come before the entry is added.
  b.Crea_Lista_Fitx();
  b.Ficheros->Anyade(DString("\\photos\\p.jpg"), DString(), 0);
  const DString ruta((entorno.programa.sistema("w.wpt")).c_str());
  {
    TFicheroJVQ f(ruta, FJVQ_ESCRITURA | FJVQ_TEXTO);
    // Only the writer clears its separator. The reader below keeps its own, so a semicolon left in
    // the text would cut the line there.
    f.Pon_Separador(0);
    R::Guarda_Registro(b, f, kGeo, -1, true);
    // Closed before the same path is opened for reading, so that all the lines are in the file by
    // then.
    f.Cierra();
  }
  TFicheroJVQ f(ruta, FJVQ_LECTURA | FJVQ_TEXTO);
  DString linea;
  f.get_linea_texto(linea);
  TBaliza r;
  ASSERT_EQ(Lee_W(r, linea.Cadena()), 1) << linea.Cadena();
  EXPECT_STREQ(r.Nombre_Baliza.Cadena(), "a,b");
  EXPECT_STREQ(r.Comentario.Cadena(), "first,second third");
  f.get_linea_texto(linea);
  EXPECT_EQ(linea.Caracter(0), 'w');
  f.get_linea_texto(linea);
  // The third line carries the attached file; reading it creates the list in a waypoint that had
  // none.
  ASSERT_EQ(R::Lee_Linea_Fichero(r, linea), 1) << linea.Cadena();
  ASSERT_TRUE(r.Ficheros);
  EXPECT_EQ(r.Ficheros->Numero(), 1);
  // A refused line leaves no empty list behind.
  TBaliza s;
  EXPECT_EQ(R::Lee_Linea_Fichero(s, DString("a ")), 0);
  EXPECT_FALSE(s.Ficheros);
}

TEST_F(RegistrosTest, OziExplorerLines) {
  // The lines differ in the text direction (after "d"), the altitude, the font size and the bold
  // flag. Directions 0, 1, 2 and 3 give text positions 2, 1, 3 and 4. Altitudes are in feet, so
  // 100 gives 30.48 m, and -777 means unknown, stored as -9999. Size 6 makes no font; other sizes
  // are doubled, 8 giving a height of 16, and flag 1 gives weight 700.
  struct Caso {
    const char* linea;
    float altitud;
    int altura_fuente;  // 0: no label font of its own
    int peso;
    int posicion_texto;
  } casos[] = {
      {"1,P,41.5,2.25,,0,1,3,0,65535,d,0,0,0,-777,6,0,17", -9999.0f, 0, 0, 2},
      {"1,P,41.5,2.25,,0,1,3,0,65535,d,1,0,0,100,6,0,17", 30.48f, 0, 0, 1},
      {"1,P,41.5,2.25,,0,1,3,0,65535,d,2,0,0,0,8,1,17", 0.0f, 16, 700, 3},
      {"1,P,41.5,2.25,,0,1,3,0,65535,d,3,0,0,0,7,0,17", 0.0f, 14, 0, 4},
      {"1,P,41.5,2.25,,0,1,3,0,65535,d,7,0,0,0,6,0,17", 0.0f, 0, 0, 9},
  };
  for (const Caso& c : casos) {
    TBaliza r;
    // A value none of the known directions gives, so the last case shows that direction 7 leaves
    // the position as it was.
    r.Posicion_Texto = 9;
    DString error;
    ASSERT_EQ(R::Lee_Linea_Ozi(r, DString(c.linea), -1, error), 1) << c.linea;
    EXPECT_STREQ(r.Nombre_Baliza.Cadena(), "P");
    EXPECT_STREQ(r.Comentario.Cadena(), "d");
    EXPECT_NEAR(r.Posicion_Baliza.y, 41.5, 1e-9);
    EXPECT_NEAR(r.Posicion_Baliza.x, 2.25, 1e-9);
    EXPECT_NEAR(r.Posicion_Baliza.altitud, c.altitud, 1e-3) << c.linea;
    EXPECT_EQ(r.Posicion_Texto, c.posicion_texto) << c.linea;
    EXPECT_EQ(r.Color_Texto.Valor(), 0u);
    EXPECT_EQ(r.Color_Fondo.Valor(), 65535u);
    EXPECT_FALSE(r.Texto_Transparente);
    EXPECT_EQ(r.Presentacion, PRESENTA_NOMBRE) << "display format 3";
    if (c.altura_fuente == 0) {
      EXPECT_FALSE(r.Fuente) << c.linea;
    } else {
      ASSERT_TRUE(r.Fuente) << c.linea;
      EXPECT_EQ(r.Fuente->Registro().lfHeight, c.altura_fuente);
      EXPECT_EQ(r.Fuente->Registro().lfWeight, c.peso);
    }
  }
  // 4 to 10 fields: name and position; comment and colours as they were.
  for (const char* l : {"1,Short,41.5,2.25", "1 , Short , 41.5 , 2.25 ,,,,,"}) {
    TBaliza r;
    r.Comentario = "kept";
    r.Color_Texto = TColorIG(5u);
    DString error;
    ASSERT_EQ(R::Lee_Linea_Ozi(r, DString(l), -1, error), 1) << l;
    EXPECT_STREQ(r.Nombre_Baliza.Cadena(), "Short");
    EXPECT_NEAR(r.Posicion_Baliza.y, 41.5, 1e-9);
    EXPECT_STREQ(r.Comentario.Cadena(), "kept");
    EXPECT_EQ(r.Color_Texto.Valor(), 5u);
    EXPECT_FLOAT_EQ(r.Posicion_Baliza.altitud, -9999.0f);
  }
  TBaliza r;
  DString error;
  // Three fields, one fewer than the shortest form accepted above.
  EXPECT_EQ(R::Lee_Linea_Ozi(r, DString("1,a,2"), -1, error), 0);
  EXPECT_STREQ(error.Cadena(), "Error in OziExplorer waypoint format");
  // Display formats.
  for (auto [formato, presentacion] : {std::pair{4, 5}, {5, 4}, {6, 6}, {0, 1}, {9, 1}}) {
    // The same waypoint serves all the codes, so each call must replace the previous value. Codes
    // 0 and 9 both give 1.
    R::Presentacion_Ozi(r, formato);
    EXPECT_EQ(r.Presentacion, presentacion) << formato;
  }
}

// The data lines of a file written by another program read to the names and
// positions that a second program gives for the same file.
TEST_F(RegistrosTest, OziExplorerFileAgreesWithAnotherReader) {
  const std::string fichero = std::string(LURMA_SHARED_FIXTURES) + "/gpsbabel/ozi.wpt";
  if (!fs::exists(fichero)) GTEST_SKIP() << "no shared fixture";
  if (std::system("command -v gpsbabel >/dev/null 2>&1") != 0) GTEST_SKIP() << "no gpsbabel";
  FILE* p = popen(("gpsbabel -i ozi -f '" + fichero + "' -o unicsv -F - 2>/dev/null").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::vector<std::string> esperadas;
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) esperadas.emplace_back(buf);
  pclose(p);
  // The first line is the column header, so at least two are needed for there to be a waypoint to
  // compare.
  ASSERT_GT(esperadas.size(), 1u);

  std::ifstream in(fichero);
  std::string linea;
  // Skips the four header lines of the OziExplorer file; k starts at 1 to skip the single header
  // line of the other output.
  for (int i = 0; i < 4; ++i) std::getline(in, linea);
  size_t k = 1;
  while (std::getline(in, linea)) {
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    if (linea.empty()) continue;
    TBaliza r;
    DString error;
    ASSERT_EQ(R::Lee_Linea_Ozi(r, DString(linea.c_str()), 0, error), 1) << linea;
    ASSERT_LT(k, esperadas.size());
    // No,Latitude,Longitude,"Name",...
    std::istringstream campos(esperadas[k++]);
    std::string no, lat, lon, nombre;
    std::getline(campos, no, ',');
    std::getline(campos, lat, ',');
    std::getline(campos, lon, ',');
    std::getline(campos, nombre, ',');
    if (nombre.size() >= 2 && nombre.front() == '"') nombre = nombre.substr(1, nombre.size() - 2);
    EXPECT_EQ(r.Nombre_Baliza.Cadena(), nombre);
    EXPECT_NEAR(r.Posicion_Baliza.y, std::stod(lat), 1e-6);
    EXPECT_NEAR(r.Posicion_Baliza.x, std::stod(lon), 1e-6);
  }
  // k counts the header and each waypoint compared, so equality means that neither program found
  // more waypoints than the other.
  EXPECT_EQ(k, esperadas.size());
}

TEST_F(RegistrosTest, GpxChildrenFillAWaypoint) {
  TBalizas lista;
  auto* w = new TBaliza();
  lista.Anyade(w, -1, 0);
  // Set by hand to see which item clears it: name and position leave it at 1, and a symbol turns
  // it to 0.
  lista.Registros_Cortos = 1;
  R::Comienza_Item_GPX(*w);
  int encontrados = 0, descender = 1;
  auto item = [&](const char* nombre, const char* valor) {
    TItemXML i(nombre);
    i.valor = valor;
    R::Lee_Item_GPX(*w, i, encontrados, descender);
  };
  item("name", "Top");
  item("lat", "41.25");
  item("lon", "-2.5");
  // The items found add up as bits: 1 for the name, and 6 for latitude and longitude together, as
  // the KML point below shows.
  EXPECT_EQ(encontrados, 7);
  EXPECT_FLOAT_EQ(w->Posicion_Baliza.altitud, -9999.0f) << "no ele: no altitude";
  EXPECT_EQ(lista.Registros_Cortos, 1);
  item("Name", "ignored: names are compared exactly");
  EXPECT_STREQ(w->Nombre_Baliza.Cadena(), "Top");
  item("sym", "Diamond, Green");
  // The two parts around the comma change places and the comma goes.
  EXPECT_STREQ(w->Nombre_Simbolo.Cadena(), "Green Diamond");
  EXPECT_EQ(descender, 0);
  EXPECT_EQ(lista.Registros_Cortos, 0);

  TItemXML enlace("link");
  enlace.Anyade_Hijo("href", "http://a", 1);
  enlace.Anyade_Hijo("text", "label", 0);
  // With two addresses in one link, the later one stays.
  enlace.Anyade_Hijo("href", "http://b", 1);
  R::Lee_Item_GPX(*w, enlace, encontrados, descender);
  EXPECT_STREQ(w->Enlace.Cadena(), "http://b");

  // KML points: two numbers keep the altitude, three set it.
  w->Posicion_Baliza.altitud = 77;
  TItemXML punto("Point");
  punto.Anyade_Hijo("coordinates", "3.5,40.25", 0);
  // Cleared so that the 6 expected next comes from the point alone. Its coordinates give the
  // longitude first.
  encontrados = 0;
  R::Lee_Item_GPX(*w, punto, encontrados, descender);
  EXPECT_EQ(encontrados, 6);
  EXPECT_DOUBLE_EQ(w->Posicion_Baliza.x, 3.5);
  EXPECT_DOUBLE_EQ(w->Posicion_Baliza.y, 40.25);
  EXPECT_FLOAT_EQ(w->Posicion_Baliza.altitud, 77.0f);
  punto.Hijo(0).valor = "1,2,300";
  R::Lee_Item_GPX(*w, punto, encontrados, descender);
  EXPECT_FLOAT_EQ(w->Posicion_Baliza.altitud, 300.0f);
}

TEST_F(RegistrosTest, WrittenGpxWaypointsValidate) {
  TItemXML raiz("gpx");
  raiz.Anyade_Hijo("version", "1.1", 1);
  raiz.Anyade_Hijo("creator", "test", 1);
  raiz.Anyade_Hijo("xmlns", "http://www.topografix.com/GPX/1/1", 1);
  DString error;
  // The angle brackets and the ampersand must be escaped on writing, or the file would not be
  // well-formed XML and the validation at the end would fail.
  b.Nombre_Baliza = "With <all> & more";
  b.Comentario = "c";
  b.Enlace = "http://example.org/?a=1&b=2";
  EXPECT_EQ(R::Escribe_GPX(b, raiz, "wpt", error), 1);
  TBaliza sin;
  sin.Posicion_Baliza = TPuntoCoord(-3.123456789, -40.5, -9999);
  R::Escribe_GPX(sin, raiz, "wpt", error);

  // The three attributes of the root are children 0 to 2, so the waypoints start at 3.
  const TItemXML& primero = raiz.Hijo(3);
  EXPECT_STREQ(primero.Valor_Hijo("lat").Cadena(), "41.500000");
  EXPECT_STREQ(primero.Valor_Hijo("ele").Cadena(), "120.0");
  const TItemXML& segundo = raiz.Hijo(4);
  // Rounding would give -3.123457; the digits after the sixth are simply cut.
  EXPECT_STREQ(segundo.Valor_Hijo("lon").Cadena(), "-3.123456") << "truncated";
  EXPECT_EQ(const_cast<TItemXML&>(segundo).Busca("ele"), nullptr);
  EXPECT_EQ(const_cast<TItemXML&>(segundo).Busca("link"), nullptr);

  const std::string esquema = std::string(LURMA_SHARED_FIXTURES) + "/schemas/gpx11.xsd";
  // The checks on the tree have already run by now, so skipping loses only the validation of the
  // written file.
  if (!Hay_Xmllint(esquema)) GTEST_SKIP() << "no schema or no xmllint";
  const std::string ruta = entorno.programa.en("w.gpx");
  TLectorXML lector;
  TParamLecturaXML opciones;
  ASSERT_TRUE(lector.Guarda_Fichero(opciones, DString(entorno.programa.sistema("w.gpx").c_str()), raiz, error))
      << error.Cadena();
  EXPECT_TRUE(Valida_Con_Esquema(ruta, esquema));
}

}  // namespace
