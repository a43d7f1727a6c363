/*
 * Checks the XML reader and writer, TLectorXML, and the TItemXML tree they work on. Most tests
 * write a document into a temporary folder, read it back through Lee_Fichero and examine the tree,
 * the error sentence or the sequence of callbacks. Others save a tree and compare the result with
 * a second reading or with a stored file. The tests of depth, callbacks and exceptions also watch
 * Cuenta_Items_XML: they note it before a reading and expect the same number once the tree is
 * emptied, which shows that no element was left behind.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/core/Lanza_Error.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/texto/TItemXML.h"
#include "base/texto/TLectorXML.h"
#include "base/utiles/TMonitorProc.h"
#include "support/nombres_escrituras.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own, made before it runs and deleted with its contents
// afterwards, so fixed names such as doc.xml do not clash between tests.
class XmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char plantilla[] = "/tmp/lurma_xml_XXXXXX";
    carpeta_ = mkdtemp(plantilla);
  }
  void TearDown() override { fs::remove_all(carpeta_); }

  // The system's path of a file in the test folder.
  DString Ruta(const char* nombre) const { return Ruta_De_Plataforma((carpeta_ / nombre).string()); }
  // The temporary stream is destroyed at the end of its statement, which flushes and closes the
  // file before the path is handed to a reader. Binary mode keeps line ends and NUL bytes as
  // given.
  DString Escribe(const std::string& contenido, const char* nombre = "doc.xml") const {
    std::ofstream(carpeta_ / nombre, std::ios::binary) << contenido;
    return Ruta(nombre);
  }
  std::string Lee(const char* nombre) const {
    std::ifstream f(carpeta_ / nombre, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // The document is saved under the default name, which is why the expected error sentences begin
  // with "doc.xml".
  bool Lee_Xml(const std::string& contenido, TItemXML& raiz, DString& error) {
    TParamLecturaXML opciones;
    TLectorXML lector;
    return lector.Lee_Fichero(opciones, Escribe(contenido), raiz, error);
  }

  fs::path carpeta_;
};

// Copies the text into a std::string, so that comparisons look at the characters and not at
// pointers.
std::string S(const DString& t) { return t.Cadena(); }

// Names, values and structure of two trees are equal.
void Compara_Arboles(const TItemXML& a, const TItemXML& b) {
  // Attributes count as children here, so they are compared by position like elements; whether a
  // child is an attribute is not compared. The ASSERT on the counts leaves this call before
  // Hijo(i) could go past the end of the shorter tree.
  EXPECT_EQ(S(a.nombre), S(b.nombre));
  EXPECT_EQ(S(a.valor), S(b.valor)) << "in " << S(a.nombre);
  ASSERT_EQ(a.Num_Hijos(), b.Num_Hijos()) << "in " << S(a.nombre);
  for (int i = 0; i < a.Num_Hijos(); ++i) Compara_Arboles(a.Hijo(i), b.Hijo(i));
}

TEST_F(XmlTest, DeclarationsAndCommentsBeforeTheRootAreSkipped) {
  TItemXML raiz;
  DString error;
  ASSERT_TRUE(Lee_Xml(
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<!-- made by a -> b, \"quoted -->\r\n"
      "<!DOCTYPE gpx SYSTEM \"http://x/gpx.dtd\">\r\n"
      "<gpx version=\"1.1\">\r\n  <wpt lat=\"1.5\"><name>A</name></wpt>\r\n</gpx>\r\n",
      raiz, error))
      << S(error);
  // The root must be the gpx element and not the <?xml?> declaration before it. The "->" and the
  // lone quote inside the comment must not end it or open a string.
  EXPECT_EQ(S(raiz.nombre), "gpx");
  EXPECT_FALSE(raiz.instruccion);
  EXPECT_EQ(S(raiz.Valor_Hijo("version")), "1.1");
  TItemXML* wpt = raiz.Busca("wpt");
  ASSERT_NE(wpt, nullptr);
  EXPECT_EQ(S(wpt->Valor_Hijo("lat")), "1.5");
  EXPECT_EQ(S(wpt->Valor_Hijo("name")), "A");
  // Attributes are stored as children ahead of the nested elements, so lat is child 0 and name
  // follows it.
  EXPECT_TRUE(wpt->Hijo(0).Es_Atributo());
}

// The expected values are spelled as UTF-8 bytes: &#233; must arrive as C3 A9 and &#x20AC; as E2
// 82 AC.
struct CasoTexto {
  const char* documento;
  const char* valor;  // the root's value, in CP1252
};

// XmlTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class XmlTextoTest : public XmlTest, public ::testing::WithParamInterface<CasoTexto> {};

TEST_P(XmlTextoTest, ElementTextIsDecoded) {
  TItemXML raiz;
  DString error;
  ASSERT_TRUE(Lee_Xml(GetParam().documento, raiz, error)) << S(error);
  EXPECT_EQ(S(raiz.valor), GetParam().valor);
}

// A space that replaces an entity is not merged with the blank beside it: "<3 &copy;" ends in two
// spaces, and so does "tail &amp" without its semicolon. &#0; and &#xD800; are not usable
// characters and give one space each. Blanks at the start of a text vanish, while those at its end
// shrink to one, so "\r\n  two\t\t words\r\n" gives "two words ".
INSTANTIATE_TEST_SUITE_P(
    Casos, XmlTextoTest,
    ::testing::Values(
        // Unknown entities become a space.
        CasoTexto{"<a>A &amp; B &lt;3 &copy;</a>", "A & B <3  "},
        CasoTexto{"<a>&quot;&apos;&gt;&lt;&amp;</a>", "\"'><&"},
        CasoTexto{"<a>&#65;&#x42;&#233;&#x20AC;&#0;&#xD800;</a>", "AB\xC3\xA9\xE2\x82\xAC  "},
        CasoTexto{"<a>tail &amp</a>", "tail  "},
        // UTF-8 text arrives whole in the ANSI code page, UTF-8 too.
        CasoTexto{"<a>Caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD &#x1F3D4;</a>", "Caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x8F\x94"},
        // Runs of blanks in text become one space.
        CasoTexto{"<a>\r\n  two\t\t words\r\n</a>", "two words "},
        // '/', '>', '?' and a lone double quote are ordinary text.
        CasoTexto{"<a>5\" / 3 > 2? /x</a>", "5\" / 3 > 2? /x"},
        // A CDATA section is kept as it stands.
        CasoTexto{"<a><![CDATA[<b>x &amp; y</b>]]></a>", "<b>x &amp; y</b>"},
        // A comment inside an element is skipped.
        CasoTexto{"<a>x<!-- <not> & -> --></a>", "x"}));

// The document is a std::string because the UTF-16 case holds NUL bytes, which would cut a C
// string short.
struct CasoError {
  std::string documento;
  const char* error;
};

class XmlErrorTest : public XmlTest, public ::testing::WithParamInterface<CasoError> {};

// Each failure is a sentence with the file's name and the line reading stopped at.
TEST_P(XmlErrorTest, MalformedDocumentsFailWithASentence) {
  TItemXML raiz;
  DString error;
  EXPECT_FALSE(Lee_Xml(GetParam().documento, raiz, error));
  EXPECT_EQ(S(error), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Casos, XmlErrorTest,
                         ::testing::Values(
                             CasoError{"", "doc.xml is empty: nothing was read"},
                             CasoError{"<a><b>", "doc.xml: line 1: the file ends inside an element"},
                             CasoError{"<a>\r\n <b>\r\n  <c/>\r\n", "doc.xml: line 4: the file ends inside an element"},
                             CasoError{"<a x=\"1", "doc.xml: line 1: the file ends inside an element"},
                             CasoError{"<!-- open", "doc.xml: line 1: the file ends inside an element"},
                             CasoError{"<>", "doc.xml: line 1: a start tag has no valid name"},
                             CasoError{"<\"a\">", "doc.xml: line 1: a start tag has no valid name"},
                             CasoError{"<a/x>", "doc.xml: line 1: a \"/\" in a start tag is not followed by \">\""},
                             CasoError{"<a>\n<b>\n</c></a>",
                                       "doc.xml: line 3: a closing tag does not match the element it closes"},
                             CasoError{"<a></a x>", "doc.xml: line 1: a closing tag is not ended by \">\""},
                             CasoError{"text <a/>", "doc.xml: line 1: text stands where an element was expected"},
                             CasoError{"<a x></a>", "doc.xml: line 1: an attribute has no valid name or no \"=\""},
                             CasoError{"<a x=1></a>", "doc.xml: line 1: an attribute value is not in quotes"},
                             CasoError{"<a x=\"1\"2/>", "doc.xml: line 1: an attribute value is not in quotes"},
                             // A name that could not be written back whole.
                             CasoError{"<n5\" lon=\"2\"></n5\">", "doc.xml: line 1: a start tag has no valid name"},
                             // UTF-16 with and without its byte order mark.
                             CasoError{std::string("\xFF\xFE<\0a\0/\0>\0", 10),
                                       "doc.xml is UTF-16; only UTF-8 and 8-bit files are read"},
                             CasoError{"\xFE\xFF", "doc.xml is UTF-16; only UTF-8 and 8-bit files are read"}));

TEST_F(XmlTest, AFailureKeepsWhatWasReadWhole) {
  TItemXML raiz;
  DString error;
  EXPECT_FALSE(Lee_Xml("<r><ok v=\"1\"/><bad><x></y></bad></r>", raiz, error));
  EXPECT_EQ(S(error), "doc.xml: line 1: a closing tag does not match the element it closes");
  EXPECT_EQ(S(raiz.nombre), "r");
  // The mismatch is inside x, so neither x nor bad, which was still open around it, is attached.
  // The root keeps its name and the child that was complete before the failure.
  ASSERT_EQ(raiz.Num_Hijos(), 1);
  EXPECT_EQ(S(raiz.Hijo(0).nombre), "ok");
}

TEST_F(XmlTest, AttributesMayBeSpreadOverTokens) {
  TItemXML raiz;
  DString error;
  // Blanks and line ends may surround the name, the "=" and the value, and either kind of quote
  // works. Inside quotes "/" and ">" do not end the tag, and the two blanks of "a  b" are kept,
  // unlike in element text.
  ASSERT_TRUE(Lee_Xml("<a x = \"1\" y= '2 / 3 > 1' z =\"a  b\"\r\n w='&lt;&#233;'/>", raiz, error)) << S(error);
  EXPECT_EQ(S(raiz.Valor_Hijo("x")), "1");
  EXPECT_EQ(S(raiz.Valor_Hijo("y")), "2 / 3 > 1");
  EXPECT_EQ(S(raiz.Valor_Hijo("z")), "a  b");
  EXPECT_EQ(S(raiz.Valor_Hijo("w")), "<\xC3\xA9");
}

TEST_F(XmlTest, AWrittenTreeReadsBackUnchanged) {
  TItemXML raiz("gpx");
  // Anyade_Hijo with two arguments adds an attribute; a third argument of 0 adds a child element
  // instead.
  raiz.Anyade_Hijo("creator", "A & B <3> \"q\" 'a' caf\xC3\xA9 \xC3\xB1 \xE2\x82\xAC");
  // Double blanks and a tab survive only as an attribute value here, since reading element text
  // folds such runs into one space.
  raiz.Anyade_Hijo("spaces", "two  blanks\tand a tab");
  TItemXML* wpt = raiz.Nuevo_Hijo("wpt");
  wpt->Anyade_Hijo("lat", "41.5");
  // The literal is split because the "a" after \xA7 would otherwise be read as another hexadecimal
  // digit.
  wpt->Anyade_Hijo("name", "Sant Jaume & <Pla\xC3\xA7" "a>", 0);
  for (const char* nombre : prueba::kNombres) wpt->Anyade_Hijo("desc", nombre, 0);
  TItemXML* ext = wpt->Nuevo_Hijo("extensions");
  ext->Anyade_Hijo("c", "\xC3\x80\xC3\xBF", 0);
  raiz.Anyade_Hijo("empty", "", 0);

  TLectorXML lector;
  TParamLecturaXML opciones;
  DString error;
  ASSERT_TRUE(lector.Guarda_Fichero(opciones, Ruta("round.xml"), raiz, error)) << S(error);
  TItemXML leido;
  ASSERT_TRUE(lector.Lee_Fichero(opciones, Ruta("round.xml"), leido, error)) << S(error);
  // The empty element must come back as a child with an empty value, or the number of children
  // would differ.
  Compara_Arboles(raiz, leido);
  // The special characters really travelled inside an attribute of the root.
  EXPECT_NE(Lee("round.xml").find("<gpx creator=\"A &amp; B &lt;3&gt; "), std::string::npos) << Lee("round.xml");
}

TEST_F(XmlTest, TheWriterMatchesTheGoldenFile) {
  TItemXML raiz("gpx");
  raiz.Anyade_Hijo("version", "1.1");
  raiz.Anyade_Hijo("creator", "Lurma & <co>");
  TItemXML* wpt = raiz.Nuevo_Hijo("wpt");
  wpt->Anyade_Hijo("lat", "41.5");
  wpt->Anyade_Hijo("lon", "2.25");
  wpt->Anyade_Hijo("name", "Caf\xC3\xA9 'A'", 0);
  raiz.Anyade_Hijo("empty", "", 0);
  // An element with both text and a child, next to the empty element above and the attribute-only
  // one below, fixes how the writer lays out each of these shapes.
  TItemXML* desc = raiz.Anyade_Hijo("desc", "x", 0);
  desc->Anyade_Hijo("b", "y", 0);
  TItemXML* trk = raiz.Nuevo_Hijo("trk");
  trk->Anyade_Hijo("a", "1");
  trk->Anyade_Hijo("b", "\"q\"");

  TLectorXML lector;
  TParamLecturaXML opciones;
  DString error;
  ASSERT_TRUE(lector.Guarda_Fichero(opciones, Ruta("out.xml"), raiz, error)) << S(error);
  std::ifstream dorado(LURMA_TEST_DATA "/archives/escrito.xml", std::ios::binary);
  std::string esperado(std::istreambuf_iterator<char>(dorado), {});
  // A stream that failed to open yields an empty string, so this reports a missing or empty golden
  // file before the contents are compared.
  ASSERT_FALSE(esperado.empty());
  EXPECT_EQ(Lee("out.xml"), esperado);
}

TEST_F(XmlTest, FilesThatCannotBeOpenedOrCreatedReportTheirPath) {
  TLectorXML lector;
  TParamLecturaXML opciones;
  TItemXML raiz("a");
  DString error;
  DString falta = Ruta("missing.xml");
  EXPECT_FALSE(lector.Lee_Fichero(opciones, falta, raiz, error));
  // The message must show the user's form of the path, without backslashes, and not the platform
  // form that was passed in.
  EXPECT_NE(S(error).find(S(Ruta_Para_Usuario(falta))), std::string::npos) << S(error);
  EXPECT_EQ(S(error).find('\\'), std::string::npos) << S(error);
  DString sin_carpeta = Ruta("no_such_folder\\out.xml");
  EXPECT_FALSE(lector.Guarda_Fichero(opciones, sin_carpeta, raiz, error));
  EXPECT_NE(S(error).find("out.xml"), std::string::npos) << S(error);
}

TEST_F(XmlTest, ACancelledMonitorStopsTheReading) {
  TMonitorProc monitor;
  TItemXML raiz;
  TLectorXML lector;
  TParamLecturaXML opciones;
  // The user cancels while the second element is being read.
  opciones.contexto = &monitor;
  // A lambda without captures converts to the plain function pointer needed here, so the monitor
  // has to reach it through contexto. Returning 0 gives the element no handle and leaves it in the
  // tree.
  opciones.Comienzo = [](void* c, intptr_t, const char* nombre) -> intptr_t {
    if (std::string(nombre) == "b") static_cast<TMonitorProc*>(c)->Cancela();
    return 0;
  };
  DString error;
  DString ruta = Escribe("<a><b/><c/></a>");
  // The monitor is passed a second time as the reader's own argument; that is where the reader
  // sees the cancellation and reports its progress.
  EXPECT_FALSE(lector.Lee_Fichero(opciones, ruta, raiz, error, &monitor));
  EXPECT_EQ(S(error), "Canceled!");
  // The total is the size of the document in bytes: "<a>" is 3 and "<b/>", "<c/>" and "</a>" are 4
  // each, 15 together.
  EXPECT_EQ(monitor.Total(), 15);
  EXPECT_GT(monitor.Hechos(), 0);
}

TEST_F(XmlTest, NestingIsLimited) {
  auto anidado = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "<e>";
    for (int i = 0; i < n; ++i) s += "</e>";
    return s;
  };
  TItemXML raiz;
  DString error;
  EXPECT_TRUE(Lee_Xml(anidado(Profundidad_Maxima_XML), raiz, error)) << S(error);
  // Starts at 1 for the root and then follows the first child down. The elements have no
  // attributes, so child 0 is the nested element.
  int niveles = 1;
  for (const TItemXML* p = &raiz; p->Num_Hijos() > 0; p = &p->Hijo(0)) ++niveles;
  EXPECT_EQ(niveles, Profundidad_Maxima_XML);
  // The tree is emptied before the count is taken and again after the failed reading, so a
  // difference could only come from elements that the failure did not free.
  raiz.Vacia();
  int vivos = Cuenta_Items_XML.load();
  EXPECT_FALSE(Lee_Xml(anidado(Profundidad_Maxima_XML + 1), raiz, error));
  EXPECT_EQ(S(error), "doc.xml: line 1: nesting deeper than 1000 levels");
  raiz.Vacia();
  EXPECT_EQ(Cuenta_Items_XML.load(), vivos);
}

// Records what the callbacks receive; waypoints get handles, the rest none.
struct Receptor {
  std::vector<std::string> sucesos;
  intptr_t siguiente = 100;

  static intptr_t Comienzo(void* c, intptr_t padre, const char* nombre) {
    auto* r = static_cast<Receptor*>(c);
    r->sucesos.push_back("begin " + std::string(nombre) + " in " + std::to_string(padre));
    // The counter is raised before it is returned, so the first waypoint gets 101. The reader
    // passes that handle back as padre for nested elements, and to Hijo and Fin.
    return std::string(nombre) == "wpt" ? ++r->siguiente : 0;
  }
  static void Hijo(void* c, intptr_t handle, TItemXML& item) {
    static_cast<Receptor*>(c)->sucesos.push_back("child " + std::to_string(handle) + " " + S(item.nombre) + "=" +
                                                 S(item.valor));
  }
  static void Fin(void* c, intptr_t handle) {
    static_cast<Receptor*>(c)->sucesos.push_back("end " + std::to_string(handle));
  }
};

// The input is taken in blocks of 64 KB: every kind of token read across a
// block's end gives the tree that a small document gives, and a document
// read from an open file leaves the file right after its last character.
TEST_F(XmlTest, TokensAcrossTheInputBlocksReadTheSame) {
  // Holds no opening <a>, since the callers put it in front with different padding; the closing
  // tag is at the end.
  const std::string cuerpo =
      "<b x = \"1  2\" y='z>'>t \r\n  u &amp; v</b><?p q=\"1\"?><c/><d><![CDATA[ k ]]></d><e\tf=\"&#65;\" /></a>";
  TItemXML referencia;
  DString error;
  ASSERT_TRUE(Lee_Xml("<a>" + cuerpo, referencia, error)) << S(error);
  // The children are b, the instruction p, c, d and e: an instruction inside an element is kept as
  // a child.
  ASSERT_EQ(referencia.Num_Hijos(), 5);
  // The body starts at byte relleno + 11. With 65446 dashes that is 65457, so the block's end at
  // 65536 falls 79 bytes into the body. Each further dash moves that point one byte back, until in
  // the last rounds it lies inside the padding comment.
  for (size_t relleno = 65536 - 90; relleno < 65536 + 4; ++relleno) {
    TItemXML raiz;
    ASSERT_TRUE(Lee_Xml("<a><!--" + std::string(relleno, '-') + " -->" + cuerpo, raiz, error))
        << relleno << " " << S(error);
    Compara_Arboles(raiz, referencia);
    // An ASSERT that fails in Compara_Arboles ends only that helper, so the loop has to stop
    // itself; it also names the padding that failed.
    if (HasFailure()) FAIL() << "padding " << relleno;
  }
  // The 70000 blanks push the body into the second block and, being at the start of the text,
  // leave no trace in the tree.
  const std::string documento = "<a>" + std::string(70000, ' ') + cuerpo;
  TFicheroJVQ fichero;
  ASSERT_TRUE(fichero.Abre(Escribe(documento + "REST"), FJVQ_HANDLE | FJVQ_TEXTO | FJVQ_LECTURA));
  TParamLecturaXML opciones;
  TLectorXML lector;
  TItemXML raiz;
  ASSERT_TRUE(lector.Lee_Documento(opciones, fichero, raiz, error)) << S(error);
  Compara_Arboles(raiz, referencia);
  // The document is 3 + 70000 + 96 = 70099 bytes, and "REST" follows within the same block. The
  // position must be the end of the document and not the end of what was read ahead.
  EXPECT_EQ(fichero.Retorna_Posicion(), static_cast<int64_t>(documento.size()));
}

// Plain tags and texts are taken whole from the read block; every document
// reads to the tree, callbacks and error that the token reader gives.
TEST_F(XmlTest, WholeTagsReadAsTheTokenReaderReadsThem) {
  // Mixes valid and malformed documents, since both readers must also fail alike. The one with NUL
  // bytes gives its length, 24, because a plain C string would end at the first of them.
  const std::string documentos[] = {
      "<gpx a=\"1\" b='2'><wpt lat=\"1.5\" lon='-2'><name>A &amp; B</name></wpt><trk/></gpx>",
      "<a x = \"1\"><wpt x= '2'/><wpt x =\"3\"></wpt ></a>",
      "<a><wpt x=\"1\"y=\"2\"/></a>",
      "<a><wpt x=\"1\"/ ></a>",
      "<a>< wpt/></a>",
      "<a><wpt></ wpt></a>",
      "<a>\r\n  x \t y  <b/>z  </a>",
      "<a><wpt v=\"&lt;&quot;&#233; v>w/x it's\" w='say \"hi\"'/></a>",
      "<a><wpt x=\"1\"?></wpt></a>",
      "<a><wpt?x/></a>",
      "<a><b x=\"1\" x=\"2\" x=\"3\" x=\"4\" x=\"5\" x=\"6\" x=\"7\" x=\"8\" x=\"9\" x=\"10\" x=\"11\" x=\"12\" x=\"13\" "
      "x=\"14\" x=\"15\" x=\"16\" x=\"17\"/></a>",
      "<a>t<![CDATA[c]]>u<!-- n --><?p q?>v</a>",
      "<a>caf\xC3\xA9 <wpt n=\"\xC3\xA9\"/></a>",
      std::string("<a><wpt n=\"x\0y\"/>t\0u</a>", 24),
      "<a><b></c></a>",
      "<a><wpt x=1/></a>",
      "<a><wpt x/></a>",
      "<a><wpt =\"1\"/></a>",
      "<a><b>open",
      "<a><wpt x=\"1",
      "<a></a>",
  };
  for (const std::string& documento : documentos) {
    for (bool con_llamadas : {false, true}) {
      // Index 0 holds the token reader's results and index 1 those of whole tags. Both receivers
      // are new for each document, so their handles start at 101 and the recorded events can be
      // compared directly.
      Receptor receptores[2];
      TItemXML raices[2];
      DString errores[2];
      bool leidos[2];
      for (int enteras = 0; enteras < 2; ++enteras) {
        TParamLecturaXML opciones;
        opciones.etiquetas_enteras = enteras == 1;
        if (con_llamadas) {
          opciones.contexto = &receptores[enteras];
          opciones.Comienzo = &Receptor::Comienzo;
          opciones.Hijo = &Receptor::Hijo;
          opciones.Fin = &Receptor::Fin;
        }
        TLectorXML lector;
        leidos[enteras] = lector.Lee_Fichero(opciones, Escribe(documento), raices[enteras], errores[enteras]);
      }
      SCOPED_TRACE(documento + (con_llamadas ? " (callbacks)" : ""));
      EXPECT_EQ(leidos[1], leidos[0]);
      EXPECT_EQ(S(errores[1]), S(errores[0]));
      EXPECT_EQ(receptores[1].sucesos, receptores[0].sucesos);
      Compara_Arboles(raices[1], raices[0]);
    }
  }
}

TEST_F(XmlTest, CallbacksReceiveElementsAsTheyAreRead) {
  Receptor receptor;
  TParamLecturaXML opciones;
  opciones.contexto = &receptor;
  opciones.Comienzo = &Receptor::Comienzo;
  opciones.Hijo = &Receptor::Hijo;
  opciones.Fin = &Receptor::Fin;
  TLectorXML lector;
  TItemXML raiz;
  DString error;
  int vivos = Cuenta_Items_XML.load();
  ASSERT_TRUE(lector.Lee_Fichero(opciones,
                                 Escribe("<?xml version=\"1.0\"?><gpx v=\"1\"><wpt lat=\"1\"><name>A</name></wpt>"
                                         "<wpt lat=\"2\"/><trk/></gpx>"),
                                 raiz, error))
      << S(error);
  // The declaration also reaches Comienzo, yet leaves nothing in the tree. Child and end events
  // appear only for the waypoints, which have handles: name gets none of its own, so it is
  // delivered as a child of 101, while the attribute v of gpx causes no event.
  std::vector<std::string> esperado = {
      "begin xml in 0",  "begin gpx in 0", "begin wpt in 0",  "child 101 lat=1", "begin name in 101",
      "child 101 name=A", "end 101",       "begin wpt in 0",  "child 102 lat=2", "end 102",
      "begin trk in 0"};
  EXPECT_EQ(receptor.sucesos, esperado);
  // Elements with handles were handed over and deleted; the rest stays in the tree.
  ASSERT_EQ(raiz.Num_Hijos(), 2);
  EXPECT_EQ(S(raiz.Hijo(0).nombre), "v");
  EXPECT_EQ(S(raiz.Hijo(1).nombre), "trk");
  raiz.Vacia();
  EXPECT_EQ(Cuenta_Items_XML.load(), vivos);
}

TEST_F(XmlTest, ACallbackThatThrowsLeavesNothingBehind) {
  TParamLecturaXML opciones;
  opciones.Comienzo = [](void*, intptr_t, const char* nombre) -> intptr_t {
    if (std::string(nombre) == "boom") Lanza_Error("stop");
    return 0;
  };
  TLectorXML lector;
  TItemXML raiz;
  DString error;
  // Taken after raiz exists, so the tree's own root is in both counts. When the exception passes
  // through, a, b and c are still open, and they must be freed on the way out.
  int vivos = Cuenta_Items_XML.load();
  EXPECT_THROW(lector.Lee_Fichero(opciones, Escribe("<a><b><c x=\"1\"><boom/></c></b></a>"), raiz, error),
               TErrorFatal);
  raiz.Vacia();
  EXPECT_EQ(Cuenta_Items_XML.load(), vivos);
}

TEST(XmlItem, SearchAndChildren) {
  TItemXML raiz("a");
  TItemXML* b = raiz.Nuevo_Hijo("b");
  b->Anyade_Hijo("c", "1", 0);
  raiz.Anyade_Hijo("c", "2", 0);
  EXPECT_EQ(raiz.Busca("a"), &raiz);
  // Busca begins with the item itself and goes down into b before it looks at the root's own c, so
  // it finds "1", while Valor_Hijo below finds "2".
  EXPECT_EQ(raiz.Busca("c"), &b->Hijo(0));  // depth first
  EXPECT_EQ(raiz.Busca("C"), nullptr);
  EXPECT_EQ(S(raiz.Valor_Hijo("c")), "2");  // direct children only
  EXPECT_EQ(S(raiz.Valor_Hijo("x")), "");
  // The root has the children 0 and 1, so 2 is the first index past the end.
  EXPECT_FALSE(raiz.Existe_Hijo(2));
  EXPECT_TRUE(raiz.Hijo(1).Es_Atributo() == false);
  TItemXML sin_hijos("x");
  EXPECT_THROW(sin_hijos.Hijo(0), TErrorFatal);
}

}  // namespace
