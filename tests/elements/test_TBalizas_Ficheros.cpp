// Waypoint files by extension: own text, OziExplorer, LOC, GPX; the real
// files of other programs compared with another reader's answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/texto/TLectorXML.h"
#include "elements/Intercambio_GPX_KML.h"
#include "elements/TBalizas.h"
#include "geodesy/TListaDatums.h"
#include "platform/disco_prueba.h"
#include "support/nombres_escrituras.h"
#include "support/unicsv.h"
#include "support/xmllint.h"
#include "tracks/entorno_tracks.h"

namespace {

// The element environment with the datum table loaded.
class BalizasFicherosTest : public EntornoTracks {
 protected:
  // Binary mode keeps the \r\n of the contents as given. The temporary stream closes at the end of
  // its statement, so the file is complete before its path is returned. That path is in the form
  // the program uses, while the stream needs the host's.
  DString Escribe(const std::string& nombre, const std::string& contenido) {
    std::ofstream(entorno.programa.en(nombre), std::ios::binary) << contenido;
    return DString(entorno.programa.sistema(nombre).c_str());
  }
  // A file that cannot be opened gives an empty string, so a missing file shows up as a failed
  // comparison. Binary mode lets the tests compare line endings too.
  std::string Contenido(const std::string& nombre) {
    std::ifstream f(entorno.programa.en(nombre), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // The list holds the waypoint, and the reference is good while it stays there. The final 1 marks
  // the list as changed.
  TBaliza& Nueva(TBalizas& f, const char* nombre, double lon, double lat) {
    auto* b = new TBaliza(&f);
    b->Nombre_Baliza = nombre;
    b->Posicion_Baliza = TPuntoCoord(lon, lat, 10);
    f.Anyade(b, -1, 1);
    return *b;
  }
};

const std::string kFixtures = std::string(LURMA_SHARED_FIXTURES) + "/gpsbabel/";

// A waypoint file saved onto a full or a read-only disk: the save fails,
// the old file stays, and the message names the file, the step that failed
// and the system's reason (not a bare "Error creating file" when the file
// was created and the write failed).
TEST_F(BalizasFicherosTest, AFailedSaveSaysWhichFileWhichStepAndWhy) {
  // The disk is made anew for each kind of failure, so one case cannot affect the next. Where such
  // a disk cannot be set up, the whole test is skipped with the reason.
  for (const DiscoQueFalla& d : kDiscosQueFallan) {
    DiscoPrueba disco(entorno.programa.en("disco"));
    if (!disco.Motivo().empty()) GTEST_SKIP() << disco.Motivo();
    TBalizas f;
    Nueva(f, "ONE", 2.25, 41.5);
    DString error;
    // These saves must succeed: they leave the old files whose survival is checked after the
    // failure.
    for (const char* nombre : {"disco/a.wpt", "disco/a.gpx"})
      ASSERT_EQ(f.Guarda_Como(DString(entorno.programa.sistema(nombre).c_str()), error, nullptr), 1) << nombre;
    ASSERT_TRUE(disco.Falla(d));
    // Makes the new contents differ from the old, so that a file partly or wholly rewritten would
    // be noticed.
    Nueva(f, "TWO", 2.5, 41.75);
    for (const char* nombre : {"disco/a.wpt", "disco/a.gpx"}) {
      SCOPED_TRACE(std::string(nombre) + d.por_que);
      // Read just before the save, as the reference for the comparison after it.
      const std::string antes = Contenido(nombre);
      DString fallo;
      EXPECT_EQ(f.Guarda_Como(DString(entorno.programa.sistema(nombre).c_str()), fallo, nullptr), 0);
      // The program is given the path in its own form, but the message must show the host's. The
      // expected text for the step and the reason comes with each kind of failure.
      EXPECT_EQ(std::string(fallo.Cadena()), "Cannot save " + entorno.programa.en(nombre) + d.por_que);
      EXPECT_EQ(Contenido(nombre), antes);
    }
  }
}

TEST_F(BalizasFicherosTest, OziExplorerFilesAreReadButNotWrittenBack) {
  const DString ruta = Escribe("o.wpt",
                               "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n"
                               "1,ONE,35.5,-87.25,,0,1,3,0,65535,first,0,0,0,0,6,0,17\r\n\r\n"
                               "2,TWO,-36.5,86.75,,0,1,3,0,65535,second,0,0,0,0,6,0,17\r\n");
  TBalizas f;
  DString error;
  ASSERT_EQ(f.Lee(ruta, error, nullptr), 1) << "[" << error.Cadena() << "]";
  ASSERT_EQ(f.Numero(), 2);
  EXPECT_STREQ(f.Baliza(1)->Nombre_Baliza.Cadena(), "TWO");
  // Latitude comes before longitude in these lines, and y holds the latitude. Southern values
  // carry a minus sign.
  EXPECT_NEAR(f.Baliza(1)->Posicion_Baliza.y, -36.5, 1e-9);
  // Reading adds waypoints, yet a file just read must not count as changed.
  EXPECT_EQ(f.Modificado(), 0);

  // Saving over the path it was read from is refused, which keeps the original file from being
  // replaced by another format.
  EXPECT_EQ(f.Guarda_Como(ruta, error, nullptr), 0);
  EXPECT_STREQ(error.Cadena(),
               "LurmaGPS cannot save waypoints in the OZI original format. To save in LurmaGPS format, select "
               "'Save Waypoints As'");
  error.Vacia();
  // Under another name it is written in our format, and is ours from then on.
  const DString propia(entorno.programa.sistema("own.wpt").c_str());
  EXPECT_EQ(f.Guarda_Como(propia, error, nullptr), 1) << error.Cadena();
  // Once written in our format the mark of origin is gone, so later saves are no longer refused.
  EXPECT_EQ(f.Origen_Ozi, 0);
  const DString gpx(entorno.programa.sistema("o.gpx").c_str());
  EXPECT_EQ(f.Guarda_Como(gpx, error, nullptr), 1) << error.Cadena();
  // A successful save under another name also moves the list to that name.
  EXPECT_STREQ(f.Ruta.Cadena(), gpx.Cadena());

  // The version in the first line decides: 1.1 was read above, 2.0 is rejected before any waypoint
  // is looked for.
  const DString otra = Escribe("v2.wpt", "OziExplorer Waypoint File Version 2.0\r\nWGS 84\r\n");
  TBalizas g;
  EXPECT_EQ(g.Lee(otra, error, nullptr), 0);
  EXPECT_STREQ(error.Cadena(), "Unknown OziExplorer waypoint format");
}

// OziExplorer files are in the Western code page: their names read as the
// same characters in the program's UTF-8.
TEST_F(BalizasFicherosTest, OziExplorerTextsAreReadFromTheirCodePage) {
  // The literal is cut after \xF1 because a hexadecimal escape takes all the hex digits that
  // follow, and the a would be one of them. The z after \xE9 is not a digit, so no cut is needed
  // there.
  const DString ruta = Escribe("o.wpt",
                               "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n"
                               "1,Pe\xF1" "a \x80,35.5,-87.25,,0,1,3,0,65535,V\xE9zelay,0,0,0,0,6,0,17\r\n");
  TBalizas f;
  DString error;
  ASSERT_EQ(f.Lee(ruta, error, nullptr), 1) << error.Cadena();
  ASSERT_EQ(f.Numero(), 1);
  // One byte becomes two or three: F1 turns into C3 B1, and 80, the euro sign in that code page,
  // into E2 82 AC.
  EXPECT_STREQ(f.Baliza(0)->Nombre_Baliza.Cadena(), "Pe\xC3\xB1" "a \xE2\x82\xAC");
  EXPECT_STREQ(f.Baliza(0)->Comentario.Cadena(), "V\xC3\xA9zelay");
}

// The names and comments of a waypoint file (KML through the reader of
// whole documents, which takes no comment); empty when it cannot be read.
std::vector<std::pair<std::string, std::string>> Textos_Balizas(const DString& ruta) {
  std::vector<std::pair<std::string, std::string>> textos;
  // Keeps the documents read from KML alive until the texts have been copied; balizas may point
  // into it.
  VectorP<TElementoGPS> documentos(10, 10, true);
  TBalizas propio;
  DString error;
  const TBalizas* balizas = &propio;
  if (Extension_Es(ruta, "kml")) {
    TParamLecturaXML opciones;
    // The cast below relies on there being exactly one document, a list of waypoints. Anything
    // else is answered as a file that cannot be read.
    if (Lee_GPX_KML(opciones, ruta, documentos, error) != 1 || documentos.Numero() != 1) return textos;
    balizas = static_cast<const TBalizas*>(documentos.Puntero(0));
  } else if (propio.Lee(ruta, error, nullptr) != 1) {
    return textos;
  }
  for (int i = 0; i < balizas->Numero(); ++i)
    textos.emplace_back(balizas->Baliza(i)->Nombre_Baliza.Cadena(), balizas->Baliza(i)->Comentario.Cadena());
  return textos;
}

// Names and comments in any script read from GPX, KML and LOC come back byte
// for byte from every format the program writes (into a folder named in
// Greek and Japanese), and another reader finds the same names in the GPX
// and KML written.
TEST_F(BalizasFicherosTest, NamesInEveryScriptSurviveEveryWriter) {
  const std::string carpeta = std::string(prueba::kGriego) + "_" + prueba::kJapones;
  // The folder has to exist before the program writes into it, and is created through the host's
  // path.
  std::filesystem::create_directories(entorno.programa.en(carpeta));
  const std::string datos = std::string(LURMA_TEST_DATA) + "/elements/";
  for (const char* entrada : {"escrituras.gpx", "escrituras.kml", "escrituras.loc"}) {
    SCOPED_TRACE(entrada);
    const auto textos = Textos_Balizas(DString((datos + entrada).c_str()));
    // Stops here if an input was not read, as the loop below indexes the first five entries.
    ASSERT_EQ(textos.size(), 6u);
    // The sixth entry has no fixed name to compare with; it is checked by the round trips below.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(textos[i].first, prueba::kNombres[i]);
    if (!Extension_Es(DString(entrada), "kml")) EXPECT_EQ(textos[0].second, "Dworzec \xC5\x82\xC3\xB3" "dzki");
    // The waypoints as a list of the program, written in each format.
    TBalizas lista;
    for (const auto& [nombre, comentario] : textos) {
      // One position serves for all, since the texts alone are compared.
      TBaliza& b = Nueva(lista, nombre.c_str(), 2.0, 41.0);
      b.Comentario = comentario.c_str();
    }
    for (const char* salida : {"copia.gpx", "copia.kml", "copia.wpt"}) {
      SCOPED_TRACE(salida);
      const std::string relativa = carpeta + "/" + salida;
      const DString ruta(entorno.programa.sistema(relativa).c_str());
      DString error;
      if (Extension_Es(ruta, "kml")) {
        // The false keeps the vector from deleting lista, a local variable that is used again for
        // the next format.
        VectorP<TElementoGPS> documentos(1, 1, false);
        documentos.Anyade(&lista);
        TParamLecturaXML opciones;
        ASSERT_EQ(Exporta_KML(opciones, ruta, documentos, error), 1) << error.Cadena();
      } else {
        ASSERT_EQ(lista.Guarda_Como(ruta, error, nullptr), 1) << error.Cadena();
      }
      auto leidos = Textos_Balizas(ruta);
      // The KML reader returns no comments, so the expected ones are put in their place and the
      // comparison rests on the names. The double bound lets a wrong count reach the comparison
      // instead of reading past the end.
      if (Extension_Es(ruta, "kml"))
        for (size_t i = 0; i < leidos.size() && i < textos.size(); ++i) leidos[i].second = textos[i].second;
      EXPECT_EQ(leidos, textos);
      // The other program is not asked about our own text format, and without it the round trip
      // above is the whole test.
      if (!Hay_Gpsbabel() || Extension_Es(ruta, "wpt")) continue;
      // Dropping the six characters of "copia." leaves the extension, which is also the name of
      // the format: gpx or kml.
      const auto suyos = Lee_Unicsv(std::string(salida).substr(6), entorno.programa.en(relativa));
      ASSERT_EQ(suyos.size(), textos.size());
      for (size_t i = 0; i < suyos.size(); ++i) EXPECT_EQ(suyos[i].nombre, textos[i].first);
    }
  }
}

TEST_F(BalizasFicherosTest, OwnTextFileDefaultsHeaderAndEmptyFile) {
  // A "w" line before the first "W" gives its attributes to every waypoint.
  const DString ruta = Escribe("d.wpt",
                               "G  WGS 84\r\nU  1\r\nz  1.000000,2.000000,3.000000,4.000000\r\n"
                               "w Flag,3,2.5,1193046,65280,0,5,,12.2,\r\n"
                               "W  AAA A 41.5N 2.25E 27-MAR-62 00:00:00 10.0 first\r\n"
                               "W  BBB A 41.6N 2.35E 27-MAR-62 00:00:00 10.0 second\r\n\r\n");
  TBalizas f;
  DString error;
  ASSERT_EQ(f.Lee(ruta, error, nullptr), 1) << error.Cadena();
  ASSERT_EQ(f.Numero(), 2);
  EXPECT_STREQ(f.Baliza(0)->Nombre_Simbolo.Cadena(), "Flag");
  // The second waypoint matters here: the attributes must last beyond the first W line.
  EXPECT_STREQ(f.Baliza(1)->Nombre_Simbolo.Cadena(), "Flag");

  TBalizas cabecera;
  // Reads the header alone: no waypoints, but a rectangle taken from the z line. Its corners, 1,2
  // and 3,4, are far from the waypoints at latitude 41, so a rectangle computed from them would
  // fail the checks.
  ASSERT_EQ(cabecera.Lee_Opciones(ruta, error, nullptr, 1, nullptr), 1);
  EXPECT_EQ(cabecera.Numero(), 0);
  EXPECT_TRUE(cabecera.Rectangulo.valido);
  double x1, y1, x2, y2;
  cabecera.Rectangulo.Retorna_Esquinas(x1, y1, x2, y2);
  EXPECT_NEAR(x1, 1, 1e-6);
  EXPECT_NEAR(y2, 4, 1e-6);

  TBalizas vacio;
  const DString nuevo(entorno.programa.sistema("vacio.wpt").c_str());
  ASSERT_EQ(vacio.Guarda_Como(nuevo, error, nullptr), 1) << error.Cadena();
  // An empty list has no valid rectangle, and the header then carries four zeros rather than
  // leaving the line out.
  EXPECT_NE(Contenido("vacio.wpt").find("z  0.000000,0.000000,0.000000,0.000000\r\n"), std::string::npos);

  // Round trip of the own format.
  Nueva(f, "CCC", -3.5, -40.25);
  const DString copia(entorno.programa.sistema("copia.wpt").c_str());
  ASSERT_EQ(f.Guarda_Como(copia, error, nullptr), 1);
  TBalizas leido;
  ASSERT_EQ(leido.Lee(copia, error, nullptr), 1) << error.Cadena();
  ASSERT_EQ(leido.Numero(), 3);
  EXPECT_NEAR(leido.Baliza(2)->Posicion_Baliza.x, -3.5, 1e-6);
  EXPECT_NEAR(leido.Baliza(2)->Posicion_Baliza.y, -40.25, 1e-6);
}

// A file that cannot be opened is named as the user's system writes it.
TEST_F(BalizasFicherosTest, AMissingFileIsNamedInTheUsersForm) {
  TBalizas f;
  DString error;
  EXPECT_EQ(f.Lee(DString(entorno.programa.sistema("none.wpt").c_str()), error, nullptr), 0);
  // The path goes in with the program's form and must come out in the host's, as in the message of
  // a failed save.
  EXPECT_EQ(std::string(error.Cadena()), "Cannot open file " + entorno.programa.en("none.wpt"));
}

TEST_F(BalizasFicherosTest, ExtensionsAndFailures) {
  // The answer and the count are separate: k.kmz, plain XML under that extension, is accepted but
  // leaves this list empty. In l.loc the second waypoint has no position and is left out, so one
  // remains.
  struct Caso {
    const char* nombre;
    const char* contenido;
    int respuesta;
    const char* error;  // prefix; null: any
    int balizas;
  } casos[] = {
      {"x.txt", "", 0, "Unknown file format: ", 0},
      {"k.kmz", "<kml><Document><Placemark><name>a</name><Point><coordinates>1,2</coordinates></Point>"
                "</Placemark></Document></kml>",
       1, nullptr, 0},
      {"b.kmz", "PK\x03\x04binary", 0, nullptr, 0},
      {"m.mrk", "U  1\r\nW  AAA A 41.5N 2.25E 27-MAR-62 00:00:00 10.0 first\r\n", 1, nullptr, 1},
      {"l.loc",
       "<loc><waypoint><name id=\"GC1\"><![CDATA[The cache]]></name><coord lat=\"1.5\" lon=\"2.5\"/>"
       "<link>http://x</link></waypoint><waypoint><name>no position</name></waypoint></loc>",
       1, nullptr, 1},
  };
  for (const Caso& c : casos) {
    TBalizas f;
    DString error;
    EXPECT_EQ(f.Lee(Escribe(c.nombre, c.contenido), error, nullptr), c.respuesta) << c.nombre << ": " << error.Cadena();
    if (c.error) {
      // Searching backwards from position 0 can match at the start alone, which makes this a test
      // for a prefix.
      EXPECT_EQ(std::string(error.Cadena()).rfind(c.error, 0), 0u) << c.nombre << ": " << error.Cadena();
    }
    EXPECT_EQ(f.Numero(), c.balizas) << c.nombre;
  }
  TBalizas loc;
  DString error;
  // Index 4 is the LOC entry of the table above; a case inserted before it would change what is
  // read here.
  ASSERT_EQ(loc.Lee(Escribe("l2.loc", casos[4].contenido), error, nullptr), 1);
  // The id attribute becomes the name and the text inside the element becomes the comment, not the
  // other way round.
  EXPECT_STREQ(loc.Baliza(0)->Nombre_Baliza.Cadena(), "GC1");
  EXPECT_STREQ(loc.Baliza(0)->Comentario.Cadena(), "The cache");
  EXPECT_STREQ(loc.Baliza(0)->Enlace.Cadena(), "http://x");
}

// A waypoint file saved as GPX holds, byte for byte, the document that the
// list's item tree gives through the XML writer (the time of writing aside):
// texts to escape, no altitude, a link, the antimeridian, an empty file.
TEST_F(BalizasFicherosTest, GpxIsTheDocumentOfTheItemTree) {
  // The two documents are written at different moments, so each time element is reduced to an
  // empty one before comparing.
  auto sin_hora = [](const std::string& t) {
    return std::regex_replace(t, std::regex("<time>[^<]*</time>"), "<time/>");
  };
  // The reference path: header and waypoints go into a tree of items, and the general XML writer
  // saves it. Guarda_Como must give the same bytes for the same list.
  auto como_arbol = [&](TBalizas& f, const std::string& nombre) {
    TItemXML raiz("gpx");
    Cabecera_Documento_GPX(raiz, f);
    DString error;
    EXPECT_EQ(f.Escribe_GPX(raiz, "wpt", error), 1);
    TLectorXML escritor;
    TParamLecturaXML opciones;
    EXPECT_TRUE(escritor.Guarda_Fichero(opciones, DString(entorno.programa.sistema(nombre).c_str()), raiz, error));
    return sin_hora(Contenido(nombre));
  };
  TBalizas vacio;
  TBalizas f;
  Nueva(f, "A & <B> \"C\" 'd'", 2.25, 41.5).Comentario = "x > y & z";
  // The reference stays valid through the later additions, since the list holds pointers and does
  // not move its waypoints.
  TBaliza& sin_altitud = Nueva(f, "sin altitud", -3.5, -40.25);
  // This value stands for no altitude.
  sin_altitud.Posicion_Baliza.altitud = -9999.0f;
  sin_altitud.Enlace = "http://x.example/?a=1&b=2";
  sin_altitud.Nombre_Simbolo = "Flag, Blue";
  // Rounded to six decimals this longitude would read 180.000000, which GPX does not admit: its
  // range ends just short of 180.
  Nueva(f, "antimeridiano", 179.9999999, 0.0).Nombre_Simbolo = "";
  Nueva(f, "\xC3\xA1rbol", -179.5, -89.9);
  for (TBalizas* b : {&vacio, &f}) {
    DString error;
    const std::string nombre = b == &f ? "arbol.gpx" : "vacio.gpx";
    // The prefix s keeps the saved file apart from the one written from the tree, so both exist
    // when they are compared.
    ASSERT_EQ(b->Guarda_Como(DString(entorno.programa.sistema("s" + nombre).c_str()), error, nullptr), 1)
        << error.Cadena();
    EXPECT_EQ(sin_hora(Contenido("s" + nombre)), como_arbol(*b, nombre)) << nombre;
  }
}

TEST_F(BalizasFicherosTest, GpxBesideAPictureTakesItAsSymbol) {
  TBalizas f;
  Nueva(f, "A", 2.25, 41.5);
  Nueva(f, "B", 2.5, 41.75);
  DString error;
  const DString ruta(entorno.programa.sistema("pic.gpx").c_str());
  ASSERT_EQ(f.Guarda_Como(ruta, error, nullptr), 1) << error.Cadena();
  const std::string esquema = std::string(LURMA_SHARED_FIXTURES) + "/schemas/gpx11.xsd";
  // Validation is an extra that depends on the tool and the schema being present; the rest of the
  // test does not need it.
  if (Hay_Xmllint(esquema)) {
    EXPECT_TRUE(Valida_Con_Esquema(entorno.programa.en("pic.gpx"), esquema));
  }

  // The control: with no picture beside the file the symbol must not be pic, which proves that the
  // later answer comes from the picture and not from the GPX.
  TBalizas sin;
  ASSERT_EQ(sin.Lee(ruta, error, nullptr), 1);
  ASSERT_EQ(sin.Numero(), 2);
  EXPECT_STRNE(sin.Baliza(0)->Nombre_Simbolo.Cadena(), "pic");
  // The picture takes the base name of the GPX file, and that match is what links them. The GPX
  // itself is not touched between the two readings.
  std::filesystem::copy_file(std::string(LURMA_TEST_DATA) + "/elements/suelto.bmp", entorno.programa.en("pic.bmp"));
  TBalizas con;
  ASSERT_EQ(con.Lee(ruta, error, nullptr), 1);
  EXPECT_STREQ(con.Baliza(0)->Nombre_Simbolo.Cadena(), "pic");
  // The picture serves for the whole file, not just for its first waypoint.
  EXPECT_STREQ(con.Baliza(1)->Nombre_Simbolo.Cadena(), "pic");
  EXPECT_NEAR(con.Baliza(1)->Posicion_Baliza.y, 41.75, 1e-6);
}

// Real files of other programs read to the names and positions another reader finds.
TEST_F(BalizasFicherosTest, RealFilesAgreeWithAnotherReader) {
  struct Caso {
    const char* fichero;
    const char* formato;
  } casos[] = {{"gpxpassthrough11.gpx", "gpx"}, {"basecamp.gpx", "gpx"}, {"geocaching.loc", "geo"},
               {"gl.loc", "geo"},               {"ozi.wpt", "ozi"}};
  if (!Hay_Gpsbabel()) GTEST_SKIP() << "no gpsbabel";
  for (const Caso& c : casos) {
    const std::string ruta = kFixtures + c.fichero;
    // A fixture that is not there is passed over, so the test covers those present.
    if (!std::filesystem::exists(ruta)) continue;
    const auto verdad = Lee_Unicsv(c.formato, ruta);
    TBalizas f;
    DString error;
    ASSERT_EQ(f.Lee(DString(ruta.c_str()), error, nullptr), 1) << c.fichero << ": " << error.Cadena();
    // Has to stop the test on a mismatch, because the loop uses the same index in both lists. The
    // order of the waypoints must therefore agree as well.
    ASSERT_EQ(f.Numero(), static_cast<int>(verdad.size())) << c.fichero;
    for (int i = 0; i < f.Numero(); ++i) {
      EXPECT_STREQ(f.Baliza(i)->Nombre_Baliza.Cadena(), verdad[i].nombre.c_str()) << c.fichero;
      // A millionth of a degree of latitude is about 11 cm on the ground.
      EXPECT_NEAR(f.Baliza(i)->Posicion_Baliza.y, verdad[i].lat, 1e-6) << c.fichero;
      EXPECT_NEAR(f.Baliza(i)->Posicion_Baliza.x, verdad[i].lon, 1e-6) << c.fichero;
    }
  }
  // Their symbols and comments: tests/golden/shared/waypoints.
}

}  // namespace

namespace {

// Files another program wrote (tools/gen-gpsbabel-fixtures) read to the truth it gives.
TEST_F(BalizasFicherosTest, FilesWrittenByAnotherProgramReadToItsTruth) {
  const std::string carpeta = std::string(LURMA_TEST_DATA) + "/elements/gpsbabel/";
  for (const char* nombre : {"gpx10.gpx", "gpx11.gpx", "puntos.kml", "puntos.loc", "puntos.wpt"}) {
    // The truth is stored beside each file as text, so this test runs without the other program
    // installed.
    std::ifstream f(carpeta + nombre + ".csv");
    const auto verdad = Lee_Texto_Unicsv(std::string(std::istreambuf_iterator<char>(f), {}));
    // A missing or unreadable CSV would give no rows; the fixed count of 12 turns that into a
    // failure instead of an empty comparison.
    ASSERT_EQ(verdad.size(), 12u) << nombre;
    // Declared outside the branches, like propio, because balizas points into one of the two until
    // the end of the loop.
    VectorP<TElementoGPS> documentos(10, 10, true);
    const DString ruta((carpeta + nombre).c_str());
    DString error;
    TBalizas* balizas = nullptr;
    TBalizas propio;
    if (Extension_Es(ruta, "kml")) {
      TParamLecturaXML opciones;
      // KML goes through the reader of whole documents and must give a single one, which is then
      // taken as a list of waypoints; the other formats are read by the list itself.
      ASSERT_EQ(Lee_GPX_KML(opciones, ruta, documentos, error), 1) << error.Cadena();
      ASSERT_EQ(documentos.Numero(), 1) << nombre;
      balizas = static_cast<TBalizas*>(documentos.Puntero(0));
    } else {
      ASSERT_EQ(propio.Lee(ruta, error, nullptr), 1) << nombre << ": " << error.Cadena();
      balizas = &propio;
    }
    ASSERT_EQ(balizas->Numero(), 12) << nombre;
    for (int i = 0; i < 12; ++i) {
      EXPECT_STREQ(balizas->Baliza(i)->Nombre_Baliza.Cadena(), verdad[i].nombre.c_str()) << nombre;
      EXPECT_NEAR(balizas->Baliza(i)->Posicion_Baliza.y, verdad[i].lat, 1e-6) << nombre;
      EXPECT_NEAR(balizas->Baliza(i)->Posicion_Baliza.x, verdad[i].lon, 1e-6) << nombre;
    }
  }
}

}  // namespace
