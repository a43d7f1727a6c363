// Language tables: the definition grammar, the cache, lookups, macros,
// variants, references and the application's table over the test file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/core/Lanza_Error.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/Formato_Seguro.h"
#include "base/idioma/TIdiomaDef.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "platform/dialogs/ui.h"
#include "platform/files/paths.h"
#include "support/idioma_guardado.h"

namespace fs = std::filesystem;

namespace {

// Captures the global log.
class LogMemoria : public TRegistraBase {
 public:
  // Takes the place of the current log and remembers it for the destructor. Nested instances must
  // therefore be destroyed in reverse order, or a log that no longer exists would be put back.
  LogMemoria() { anterior_ = Registro_Global.exchange(this); }
  ~LogMemoria() override { Registro_Global.store(anterior_); }
  TRegistraBase& Escribe(const DString& texto, bool) override {
    std::lock_guard<std::mutex> l(m_);
    entradas_.emplace_back(texto.Cadena());
    return *this;
  }
  // Returns a copy made under the lock, so callers can walk through it while other threads go on
  // logging.
  std::vector<std::string> Entradas() {
    std::lock_guard<std::mutex> l(m_);
    return entradas_;
  }
  int Cuenta(const std::string& prefijo) {
    int n = 0;
    // rfind with position 0 can only match at the start, which makes this a "starts with" test;
    // the bool adds 0 or 1.
    for (const auto& e : Entradas()) n += e.rfind(prefijo, 0) == 0;
    return n;
  }
  void Limpia() {
    std::lock_guard<std::mutex> l(m_);
    entradas_.clear();
  }

 private:
  TRegistraBase* anterior_;
  std::mutex m_;
  std::vector<std::string> entradas_;
};

// A program folder of its own for each test.
class CarpetaPrograma {
 public:
  CarpetaPrograma() {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char plantilla[] = "/tmp/lurma_idioma_XXXXXX";
    ruta_ = mkdtemp(plantilla);
    anterior_ = plat::program_folder();
    plat::set_program_folder(ruta_);
  }
  ~CarpetaPrograma() {
    // The old folder is put back before this one is deleted, so the global setting does not name a
    // missing folder. The error_code form of remove_all reports failures without throwing, which
    // matters inside a destructor. The code page is reset because a load changes that global and
    // the next test would inherit it.
    plat::set_program_folder(anterior_);
    std::error_code e;
    fs::remove_all(ruta_, e);
    Pagina_Codigos_Actual = 0;
  }
  fs::path Ruta(const char* nombre) const { return fs::path(ruta_) / nombre; }
  void Escribe(const char* nombre, const std::string& contenido) const {
    // Binary mode keeps NULs, line ends and code page bytes exactly as given. The stream closes on
    // return, so the file is complete before a table reads it.
    std::ofstream f(Ruta(nombre), std::ios::binary);
    f << contenido;
  }
  std::string Lee(const char* nombre) const {
    std::ifstream f(Ruta(nombre), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  void Copia_Definicion() const {
    fs::copy_file(fs::path(LURMA_TEST_DATA) / "language" / "idioma.def", Ruta("idioma.def"),
                  fs::copy_options::overwrite_existing);
  }

 private:
  std::string ruta_;
  std::string anterior_;
};

// A table with the languages section and two sections of its own.
class TTablaPrueba : public TIdiomaDef {
 public:
  TTablaPrueba() : TIdiomaDef("idioma.def") {
    // The order of these calls must be the order of the sections in the file: a [Dos] header where
    // [Uno] is due is a fatal error.
    Anyade_Seccion(&Idiomas());
    Anyade_Seccion(&Uno);
    Anyade_Seccion(&Dos);
  }
  TIdiomaSeccion Uno{"Uno", 'B'};
  TIdiomaSeccion Dos{"Dos", 'C'};
};

// Each line is name|code|code page, and the code page may be left out. The position in this list
// is the language number: English is 0 and Deutsch is 1. Unlike the other sections, this one has
// no numero= line.
const char* const kIdiomas = "[Idiomas]\n\"English|en\"\n\"Deutsch|de|1252\"\nFINIDIOMA\n";

// The table expects both sections, so `dos` defaults to an empty one. Cases about a file that ends
// early, or that write [Dos] themselves, pass "" instead.
std::string Definicion(const std::string& uno, const std::string& dos = "[Dos]\nnumero=0\n") {
  return std::string(kIdiomas) + uno + dos;
}

// The message of the fatal error that loading `texto` raises ("" when none).
std::string Error_De_Carga(const std::string& texto, int idioma = 0) {
  // A new folder holds no cache from an earlier case, so the text is really parsed.
  CarpetaPrograma carpeta;
  carpeta.Escribe("idioma.def", texto);
  TTablaPrueba tabla;
  DString error;
  tabla.Inicializa(idioma, error, 0);
  try {
    tabla.Carga(error, true);
  } catch (const TErrorFatal& e) {
    return e.what();
  }
  return "";
}

// Writes n entries of `textos` texts each: Entradas(2, 2) gives "t0", "t1", FINIDIOMA, twice over.
std::string Entradas(int n, int textos) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    for (int t = 0; t < textos; ++t) s += "\"t" + std::to_string(t) + "\"\n";
    s += "FINIDIOMA\n";
  }
  return s;
}

TEST(TIdiomaDef, TextsOfTheChosenLanguageWithFallBacks) {
  CarpetaPrograma carpeta;
  // Within an entry the texts follow the order of the languages. The entries cover the three ways
  // of having no German text: left out, empty and VOID. All three fall back to the text of
  // language 0.
  carpeta.Escribe("idioma.def",
                  Definicion("; a comment line\n[Uno]\nnumero = 6\n"
                             "\"one\"\n\"eins\"\nFINIDIOMA\n"
                             "\"line\\break\"   ; trailing comment\n\"Zeile\\Umbruch\"\nFINIDIOMA\n"
                             "\"only English\"\nFINIDIOMA\n"
                             "\"empty German\"\n\"\"\nFINIDIOMA\n"
                             "\"void German\"\nVOID\nFINIDIOMA\n"
                             "@  spaced key=ignored\n\"   keep blanks \"\n\"x\"\nFINIDIOMA\n"));
  TTablaPrueba tabla;
  DString error;
  tabla.Inicializa(1, error, 0);
  ASSERT_TRUE(tabla.Carga(error, true)) << error.Cadena();
  EXPECT_STREQ(tabla.Uno.Texto(0).Cadena(), "eins");
  // A backslash in the file becomes a carriage return in the text, and the comment after the
  // closing quote is dropped.
  EXPECT_STREQ(tabla.Uno.Texto(1).Cadena(), "Zeile\rUmbruch");
  EXPECT_STREQ(tabla.Uno.Texto(2).Cadena(), "only English");
  EXPECT_STREQ(tabla.Uno.Texto(3).Cadena(), "empty German");
  EXPECT_STREQ(tabla.Uno.Texto(4).Cadena(), "void German");
  EXPECT_STREQ(tabla.Uno.Texto(5).Cadena(), "x");
  // The leading @ is removed and the blanks after it are kept; the key ends at the "=".
  EXPECT_STREQ(tabla.Uno.Lineas[5].Clave.Cadena(), "  spaced key");
  EXPECT_EQ(tabla.Numero_Idiomas(), 2);
  EXPECT_STREQ(tabla.Nombre_Idioma(1).Cadena(), "Deutsch");
  EXPECT_STREQ(tabla.Idiomas().Codigo.Cadena(), "de");
  EXPECT_EQ(tabla.Idiomas().Pagina_Codigos, 1252);
  EXPECT_EQ(Pagina_Codigos_Actual, 65001);  // the texts are UTF-8 now

  // Language 0 of the same file (the cache is of language 1, so it is parsed).
  tabla.Cambia_Idioma(0);
  EXPECT_STREQ(tabla.Uno.Texto(1).Cadena(), "line\rbreak");
  EXPECT_STREQ(tabla.Uno.Texto(5).Cadena(), "   keep blanks ");
  EXPECT_STREQ(tabla.Idiomas().Codigo.Cadena(), "en");
}

// Editors add a byte-order mark; a power cut leaves zeroed blocks. Neither
// may stop the load or move a text to another line.
// Each language's texts are read in the code page it declares and kept in
// UTF-8, from the definition file and from the cache alike.
TEST(TIdiomaDef, TextsOfEveryCodePageBecomeUtf8) {
  CarpetaPrograma carpeta;
  // English declares no code page, yet its byte F1 must still become the two bytes C3 B1. The six
  // Greek bytes become twelve and the four Japanese bytes become six. The literal is split before
  // the "a" because a hex escape would otherwise take it in as another digit.
  carpeta.Escribe("idioma.def",
                  "[Idiomas]\n\"English|en\"\n\"Greek|el|1253\"\n\"Japanese|ja|932\"\nFINIDIOMA\n"
                  "[Uno]\nnumero=1\n\"Espa\xF1" "a\"\n\"\xC5\xEB\xEB\xDC\xE4\xE1\"\n\"\x93\x8C\x8B\x9E\"\nFINIDIOMA\n"
                  "[Dos]\nnumero=0\n");
  struct Caso {
    int idioma;
    const char* texto;
  } casos[] = {
      {0, "Espa\xC3\xB1" "a"},
      {1, "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1"},
      {2, "\xE6\x9D\xB1\xE4\xBA\xAC"},
  };
  for (const Caso& c : casos) {
    // The folder outlives both rounds. The cache holds a single language, so moving to the next
    // case makes it stale and the first round parses again.
    for (int vez = 0; vez < 2; ++vez) {  // parsed, then from the cache
      TTablaPrueba tabla;
      DString error;
      tabla.Inicializa(c.idioma, error, 0);
      ASSERT_TRUE(tabla.Carga(error, true)) << error.Cadena();
      EXPECT_STREQ(tabla.Uno.Texto(0).Cadena(), c.texto) << c.idioma << " " << vez;
      EXPECT_EQ(Pagina_Codigos_Actual, 65001);
    }
  }
}

TEST(TIdiomaDef, AByteOrderMarkAndNulBytesAreNoObstacle) {
  using namespace std::string_literals;
  // The s suffix on the variants below keeps the characters after a NUL, where a plain literal
  // would end. In the last variant the damaged line must vanish whole: if it counted as a text,
  // entry 1 would begin with it and language 1 would read "two" instead of "zwei".
  const std::string uno = "[Uno]\nnumero=2\n\"one\"\n\"eins\"\nFINIDIOMA\n\"two\"\n\"zwei\"\nFINIDIOMA\n";
  const std::string variantes[] = {
      "\xEF\xBB\xBF" + Definicion(uno),
      Definicion("; a comment\0with a NUL\n"s + uno),
      Definicion("[Uno]\nnumero=2\n\"one\"\n\"eins\"\nFINIDIOMA\n\"lo\0\0st\"\n\"two\"\n\"zwei\"\nFINIDIOMA\n"s),
  };
  for (const std::string& texto : variantes) {
    CarpetaPrograma carpeta;
    carpeta.Escribe("idioma.def", texto);
    TTablaPrueba tabla;
    DString error;
    tabla.Inicializa(1, error, 0);
    ASSERT_TRUE(tabla.Carga(error, true)) << error.Cadena();
    EXPECT_STREQ(tabla.Uno.Texto(0).Cadena(), "eins");
    EXPECT_STREQ(tabla.Uno.Texto(1).Cadena(), "zwei");
  }
}

TEST(TIdiomaDef, LongItemsAreCut) {
  CarpetaPrograma carpeta;
  std::string clave(2500, 'k');
  // The key is cut to 1999 characters and the other 501 must be thrown away. If they were read as
  // the next line, they would be an unquoted text, which is fatal.
  carpeta.Escribe("idioma.def", Definicion("[Uno]\nnumero=1\n" + clave + "\n\"t\"\nFINIDIOMA\n"));
  TTablaPrueba tabla;
  DString error;
  tabla.Inicializa(0, error, 0);
  ASSERT_TRUE(tabla.Carga(error, true));
  EXPECT_EQ(tabla.Uno.Lineas[0].Clave.Longitud(), 1999);
}

TEST(TIdiomaDef, DefinitionErrorsAreFatalWithTheirMessages) {
  struct Caso {
    const char* nombre;
    std::string definicion;
    std::string mensaje;  // the start of the message
  };
  const std::vector<Caso> casos = {
      {"33 texts", Definicion("[Uno]\nnumero=1\n" + Entradas(1, 33)), ""},
      {"34 texts", Definicion("[Uno]\nnumero=1\n" + Entradas(1, 34)), "Error en IDIOMA: No hay FINIDIOMA"},
      {"no FINIDIOMA", Definicion("[Uno]\nnumero=1\n\"a\"\n\"b\"\n", ""), "Error en IDIOMA: No hay FINIDIOMA"},
      {"wrong header", Definicion("[Dos]\nnumero=0\n"), "Error, en IDIOMA, l\xC3\xADnea '[Dos]' Deber\xC3\xAD" "a ser [Uno]"},
      {"no numero", Definicion("[Uno]\ncount=3\n"), "Error, en IDIOMA, l\xC3\xADnea 'count=3' Deber\xC3\xAD" "a ser 'numero='"},
      {"empty numero", Definicion("[Uno]\nnumero=\n"), "Error en IDIOMA.DEF, numero= VACIO! "},
      {"huge numero", Definicion("[Uno]\nnumero=100000000\n"),
       "Error, en IDIOMA, l\xC3\xADnea 'numero=100000000' Deber\xC3\xAD" "a ser 'numero='"},
      {"unquoted text", Definicion("[Uno]\nnumero=1\n\"a\"\nb\nFINIDIOMA\n[Dos]\nnumero=0\n", ""),
       "Error en IDIOMA.DEF: L\xC3\xADnea 8 'b' deber\xC3\xAD" "a tenercomillas. \xC2\xBF" "Falta el FINIDIOMA?\r\n\r\n"
       "FINIDIOMA\r\n[Dos]\r\nnumero=0\r\n\r\n\r\n\r\n"},
      {"key starting with =", Definicion("[Uno]\nnumero=1\n=x\n\"a\"\nFINIDIOMA\n"),
       "Error, en IDIOMA, l\xC3\xADnea '' NO deber\xC3\xAD" "a tener un = "},
      {"languages without |", "[Idiomas]\n\"English\"\nFINIDIOMA\n",
       "Error en IDIOMA.DEF, seccion inicial de Idiomas, falta |"},
  };
  for (const auto& c : casos) {
    std::string mensaje = Error_De_Carga(c.definicion);
    if (c.mensaje.empty())
      EXPECT_EQ(mensaje, "") << c.nombre;
    else
      EXPECT_EQ(mensaje.substr(0, c.mensaje.size()), c.mensaje) << c.nombre << ": " << mensaje;
  }
}

TEST(TIdiomaDef, KeysMustMatchTheLinesDefaults) {
  CarpetaPrograma carpeta;
  carpeta.Escribe("idioma.def", Definicion("[Uno]\nnumero=2\n&Aceptar=\"ok\"\n\"OK\"\nFINIDIOMA\n"
                                           "&Other\n\"x\"\nFINIDIOMA\n"));
  TTablaPrueba tabla;
  // The new line adds itself to the section it is given. Its text then serves as the key that the
  // entry in the same position must have.
  new TIdiomaLinea("&Aceptar", &tabla.Uno);
  new TIdiomaLinea("&Cancelar", &tabla.Uno);
  DString error;
  tabla.Inicializa(0, error, 0);
  try {
    tabla.Carga(error, true);
    FAIL() << "no error";
  } catch (const TErrorFatal& e) {
    EXPECT_STREQ(e.what(), "Error, en IDIOMA, l\xC3\xADnea '&Other' deber\xC3\xAD" "a tener un t\xC3\xADtulo de &Cancelar");
  }
  // Entry 0 matched and was stored before entry 1 failed, so a fatal error does not undo the lines
  // already read.
  EXPECT_STREQ(tabla.Uno.Texto(0).Cadena(), "OK");
}

TEST(TIdiomaDef, LaterLoadsMustNotNeedNewLines) {
  CarpetaPrograma carpeta;
  carpeta.Escribe("idioma.def", Definicion("[Uno]\nnumero=2\n" + Entradas(2, 2)));
  TTablaPrueba tabla;
  DString error;
  tabla.Inicializa(0, error, 0);
  ASSERT_TRUE(tabla.Carga(error, true));
  // The table has two lines from the first load and the file now asks for three. Only a load whose
  // second argument is true may create lines.
  carpeta.Escribe("idioma.def", Definicion("[Uno]\nnumero=3\n" + Entradas(3, 2)));
  fs::remove(carpeta.Ruta("IDIOMA.FST"));
  EXPECT_THROW(tabla.Carga(error, false), TErrorFatal);
  // EXPECT_THROW does not hand over the exception, so the message is read from where the fatal
  // error left it.
  EXPECT_STREQ(Texto_Error_Fatal().c_str(), "Error, primer = false !!!!!!! ");
}

TEST(TIdiomaDef, MissingDefinitionFile) {
  CarpetaPrograma carpeta;
  TTablaPrueba tabla;
  DString error;
  tabla.Inicializa(0, error, 0);
  // A missing file is an ordinary failure: Carga returns false and fills in `error` instead of
  // throwing. The new folder has no cache to fall back on either.
  EXPECT_FALSE(tabla.Carga(error, true));
  EXPECT_STREQ(error.Cadena(), "File Idioma.DEF not found!");
}

TEST(TIdiomaSeccion, MissingTextIsReportedEveryTimeAndShownOnce) {
  LogMemoria log;
  plat::headless_ui().clear();
  // Arms the single warning box. The flag is global, so an earlier test in the same process may
  // already have used it up.
  Aviso_Idioma_Pendiente = true;
  TIdiomaSeccion seccion("Menu", 'H');
  for (int i = 0; i < 10; ++i) new TIdiomaLinea("x", &seccion);
  EXPECT_STREQ(seccion.Texto(9).Cadena(), "x");
  EXPECT_STREQ(seccion.Texto(99).Cadena(), "_???_");
  EXPECT_STREQ(seccion.Texto(12).Cadena(), "_???_");
  // Writing outside the range is logged just like reading, which makes this the third entry.
  seccion.Pon_Texto(-1, "y");
  auto entradas = log.Entradas();
  ASSERT_EQ(entradas.size(), 3u);
  EXPECT_EQ(entradas[0], "Error de Idioma.DEF Secci\xC3\xB3n [Menu] no existe la l\xC3\xADnea 99");
  EXPECT_EQ(entradas[1], "Error de Idioma.DEF Secci\xC3\xB3n [Menu] no existe la l\xC3\xADnea 12");
  auto cajas = plat::headless_ui().message_boxes();
  ASSERT_EQ(cajas.size(), 1u);
  EXPECT_EQ(cajas[0].caption, u"Idioma");
  EXPECT_EQ(cajas[0].text, u"Error in IDIOMA.DEF. H99");
}

TEST(TIdiomaDef, VariantAlternatives) {
  struct Caso {
    const char* texto;
    int variante;
    const char* resultado;
  };
  // A number picks the alternative for that variant, and <//...> is the default when none has
  // matched. For variant 3, neither <1/A> nor <2/B> applies, so C remains; for variant 1, A is
  // used and the default is removed.
  const Caso casos[] = {
      {"<1/A><2/B><//C>", 1, "A"},
      {"<1/A><2/B><//C>", 2, "B"},
      {"<1/A><2/B><//C>", 3, "C"},
      {"x <1/A> y", 1, "x A y"},
      {"<//C><//D>", 5, "C"},              // a later default after a used one is dropped
      {"a < b <x/c> d", 1, "a < b <x/c> d"},  // not an alternative
      {"keep <1/open", 1, "keep <1/open"},   // no ">": scanning stops
      {"<1/<1/A>>", 1, "A"},                 // the inserted content is scanned again
      {"", 1, ""},
  };
  for (const auto& c : casos) {
    DString texto(c.texto);
    TIdiomaDef::Resuelve_Variantes(texto, c.variante);
    EXPECT_STREQ(texto.Cadena(), c.resultado) << c.texto << " v=" << c.variante;
  }
}

// ------------------------------------------------------------------ the cache

class CacheIdioma : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each entry of [Uno] has three texts for two declared languages, so a2 and b2 are surplus.
    // Language 1 reads a1 and b1, and the digit in a result tells which language was loaded.
    carpeta_.Escribe("idioma.def", Definicion("[Uno]\nnumero=2\n\"a0\"\n\"a1\"\n\"a2\"\nFINIDIOMA\n"
                                              "\"b0\"\n\"b1\"\n\"b2\"\nFINIDIOMA\n",
                                              "[Dos]\nnumero=1\nk=v\n\"c0\"\nFINIDIOMA\n"));
  }
  bool Carga(TTablaPrueba& tabla, int idioma, int variante = 0) {
    DString error;
    tabla.Inicializa(idioma, error, variante);
    return tabla.Carga(error, true);
  }
  // Looks at all entries since the last Limpia, so a test that loads more than once has to clear
  // the log first, unless the earlier loads are known to have parsed.
  bool Leido_De_Cache() { return log_.Cuenta("FAST LEIDO OK!! ") > 0; }

  // Members are destroyed from last to first: the log is released, then the folder is restored and
  // deleted, and idioma_ goes last.
  IdiomaGuardado idioma_;
  CarpetaPrograma carpeta_;
  LogMemoria log_;
};

TEST_F(CacheIdioma, WrittenOnTheFirstLoadAndReadOnTheSecond) {
  TTablaPrueba primera;
  ASSERT_TRUE(Carga(primera, 1, 7));
  EXPECT_FALSE(Leido_De_Cache());
  std::string fst = carpeta_.Lee("IDIOMA.FST");
  ASSERT_GE(fst.size(), 28u);
  // Builds a 32-bit number from four bytes, lowest first: E4 04 00 00 gives 228 + 4 * 256 = 1252.
  // The casts to unsigned char stop bytes from 0x80 up from turning negative, and the top byte is
  // widened first so that the shift by 24 cannot overflow an int.
  auto palabra = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(fst[at]) | static_cast<unsigned char>(fst[at + 1]) << 8 |
                                 static_cast<unsigned char>(fst[at + 2]) << 16 |
                                 static_cast<uint32_t>(static_cast<unsigned char>(fst[at + 3])) << 24);
  };
  EXPECT_EQ(palabra(0), 250u);
  // The header is 28 bytes long. The words checked here are the language at 12, the size of the
  // definition file at 16, the variant at 20 and the code page at 24.
  EXPECT_EQ(palabra(12), 1u);
  EXPECT_EQ(palabra(16), fs::file_size(carpeta_.Ruta("idioma.def")));
  EXPECT_EQ(palabra(20), 7u);
  EXPECT_EQ(palabra(24), 1252u);
  // The file ends with a two-byte length, eight characters and a NUL, 11 bytes in all. The count
  // is passed explicitly because the string has NULs inside, and the literal is split so that the
  // 3 is not read as part of the hex escape.
  EXPECT_EQ(fst.substr(fst.size() - 11), std::string("\x08\x00" "3.141592\x00", 11));

  TTablaPrueba segunda;
  ASSERT_TRUE(Carga(segunda, 1, 7));
  EXPECT_TRUE(Leido_De_Cache());
  EXPECT_STREQ(segunda.Uno.Texto(1).Cadena(), "b1");
  EXPECT_STREQ(segunda.Dos.Texto(0).Cadena(), "c0");
  EXPECT_STREQ(segunda.Dos.Lineas[0].Clave.Cadena(), "k");
  EXPECT_STREQ(segunda.Nombre_Idioma(1).Cadena(), "Deutsch");
  EXPECT_EQ(segunda.Idiomas().Pagina_Codigos, 1252);
}

TEST_F(CacheIdioma, StaleCacheIsParsedAgain) {
  TTablaPrueba tabla;
  ASSERT_TRUE(Carga(tabla, 1));
  struct Caso {
    const char* nombre;
    int idioma, variante;
    // Runs between writing the cache and reading it. The first two cases change nothing on disk
    // and differ only in what the reader asks for.
    std::function<void()> cambio;
  };
  fs::path def = carpeta_.Ruta("idioma.def");
  const Caso casos[] = {
      {"other language", 0, 0, [] {}},
      {"other variant", 1, 2, [] {}},
      {"other size", 1, 0, [&] { std::ofstream(def, std::ios::app) << "\n"; }},
      {"same size, other time", 1, 0,
       [&] {
         // Sets a fixed time in the past. The size stays the same, so the modification time alone
         // has to give the change away.
         struct utimbuf t = {1000000000, 1000000000};
         utime(def.c_str(), &t);
       }},
  };
  for (const auto& c : casos) {
    // A fresh cache of language 1, variant 0, for the file as it now is.
    fs::remove(carpeta_.Ruta("IDIOMA.FST"));
    // The cache was removed just above, so this table parses and writes a new one. The log is
    // cleared afterwards so that only the reader's load is judged.
    TTablaPrueba escritora;
    ASSERT_TRUE(Carga(escritora, 1));
    c.cambio();
    log_.Limpia();
    TTablaPrueba lectora;
    ASSERT_TRUE(Carga(lectora, c.idioma, c.variante)) << c.nombre;
    EXPECT_FALSE(Leido_De_Cache()) << c.nombre;
  }
}

TEST_F(CacheIdioma, WithoutTheDefinitionTheCacheServesAnyLanguage) {
  TTablaPrueba tabla;
  ASSERT_TRUE(Carga(tabla, 1));
  fs::remove(carpeta_.Ruta("idioma.def"));
  TTablaPrueba otra;
  ASSERT_TRUE(Carga(otra, 0));
  EXPECT_TRUE(Leido_De_Cache());
  // Language 0 was asked for, but the cache was written for language 1 and its text comes back.
  // With no definition file to parse, the language no longer has to match.
  EXPECT_STREQ(otra.Uno.Texto(0).Cadena(), "a1");
}

TEST_F(CacheIdioma, DamagedCacheIsIgnored) {
  TTablaPrueba tabla;
  ASSERT_TRUE(Carga(tabla, 1));
  const std::string buena = carpeta_.Lee("IDIOMA.FST");
  struct Caso {
    const char* nombre;
    std::string contenido;
  };
  std::string marca = buena, cola = buena, cuenta = buena;
  marca[0] = 1;
  // The last byte is the closing NUL, so this changes the last digit of the trailer from 2 to 3.
  cola[cola.size() - 2] = '3';
  cuenta[28] = 0x7F;  // the first section claims 127 lines
  // Cutting 15 bytes removes the 11 of the trailer and 4 more before it. The 20 bytes of "header
  // only" end inside the 28-byte header.
  const Caso casos[] = {
      {"mark", marca},
      {"trailer", cola},
      {"line count", cuenta},
      {"truncated", buena.substr(0, buena.size() - 15)},
      {"header only", buena.substr(0, 20)},
  };
  for (const auto& c : casos) {
    carpeta_.Escribe("IDIOMA.FST", c.contenido);
    log_.Limpia();
    TTablaPrueba lectora;
    ASSERT_TRUE(Carga(lectora, 1)) << c.nombre;
    EXPECT_FALSE(Leido_De_Cache()) << c.nombre;
    // A rejected cache may already have been read in part. The count must be the two languages of
    // the file, with nothing left over from the attempt.
    EXPECT_EQ(lectora.Idiomas().Numero_Lineas(), 2) << c.nombre;
    EXPECT_STREQ(lectora.Uno.Texto(1).Cadena(), "b1") << c.nombre;
    // A good cache has been written in its place.
    EXPECT_EQ(carpeta_.Lee("IDIOMA.FST"), buena) << c.nombre;
  }
  // Without the definition file a damaged cache changes nothing.
  fs::remove(carpeta_.Ruta("idioma.def"));
  carpeta_.Escribe("IDIOMA.FST", cola);
  TTablaPrueba sola;
  // A line that exists before the load shows whether the failed attempt touched the table: its
  // count and its text must both survive.
  new TIdiomaLinea("before", &sola.Uno);
  DString error;
  sola.Inicializa(1, error, 0);
  EXPECT_FALSE(sola.Carga(error, true));
  EXPECT_EQ(sola.Uno.Numero_Lineas(), 1);
  EXPECT_STREQ(sola.Uno.Texto(0).Cadena(), "before");
}

// ------------------------------------------------------------------ the application's table

class IdiomaGPS : public ::testing::Test {
 protected:
  void SetUp() override { carpeta_.Copia_Definicion(); }
  // Both settings are global and would carry over into later tests. The reader in particular would
  // go on answering with the last value set here.
  void TearDown() override {
    Nombre_Marca = "";
    Pon_Lector_Num_Idioma(nullptr);
  }
  void Carga(int idioma) {
    DString error;
    // For this table Inicializa also does the loading, so no call to Carga of the table follows. A
    // failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(IdiomaDefGPS_Global.Inicializa(idioma, error)) << error.Cadena();
  }
  IdiomaGuardado idioma_;
  CarpetaPrograma carpeta_;
  LogMemoria log_;
};

TEST_F(IdiomaGPS, LoadsTheTestDefinition) {
  ASSERT_EQ(IdiomaDef_Global, &IdiomaDefGPS_Global);
  // Through the base, as the start-up calls it: the variant is always 1.
  DString error;
  ASSERT_TRUE(IdiomaDef_Global->Inicializa(1, error, -1)) << error.Cadena();
  EXPECT_EQ(IdiomaDef_Global->Variante(), 1);
  EXPECT_EQ(IdiomaDefGPS_Global.Numero_Secciones(), 24);
  EXPECT_STREQ(IdiomaDefGPS_Global.Nombre_Idioma(1).Cadena(), "Espa\xC3\xB1ol");
  EXPECT_STREQ(Idioma_Windows.Aceptar->Texto.Cadena(), "&Aceptar");
  // The named member and the number 16 lead to the same line, so a shift in the numbering would
  // show up here.
  EXPECT_STREQ(Idioma_Windows.Selecciona->Texto.Cadena(), "Marcar/Desmarcar");
  EXPECT_STREQ(Idioma_Windows.Texto(16).Cadena(), "Marcar/Desmarcar");
  EXPECT_STREQ(Idioma_GPS.Texto(1).Cadena(), Titulo_Programa());
  EXPECT_STREQ(Idioma_GPS.Texto(3).Cadena(), "Primera linea\rSegunda linea");
  EXPECT_STREQ(Idioma_GPS.Texto(4).Cadena(), "English only");
  EXPECT_STREQ(Idioma_GPS.Texto(5).Cadena(), "Empty in Spanish");
  EXPECT_STREQ(Idioma_GPS.Texto(6).Cadena(), "variante uno");
  EXPECT_STREQ(Idioma_GPS.Texto(7).Cadena(), "Void in Spanish");
  EXPECT_STREQ(Idioma_GPS.Texto(10).Cadena(), "   texto con blancos   ");
  ASSERT_NE(Idioma_GPS.Linea_20, nullptr);
  EXPECT_STREQ(Idioma_GPS.Linea_20->Texto.Cadena(), "Texto veinte");
  EXPECT_EQ(log_.Cuenta("Error de Idioma.DEF"), 0);
}

TEST_F(IdiomaGPS, MacrosOfTheProgramWin) {
  // Both loads go into the same global table, so the second must replace what the first left,
  // including texts that already had their macros filled in.
  for (int idioma : {0, 1}) {
    Carga(idioma);
    EXPECT_STREQ(Idioma_GPS.Texto(2).Cadena(), idioma == 0 ? "Open track" : "Abrir track");
    EXPECT_STREQ(Idioma_GPS.Texto(8).Cadena(), idioma == 0 ? "Made by LurmaGPS" : "Hecho por LurmaGPS");
    EXPECT_STREQ(Idioma_Menu.Texto(3).Cadena(), idioma == 0 ? "&tracks" : "&Trazas");
    // Macro lines keep their own text.
    EXPECT_STREQ(Idioma_Macros.Texto(0).Cadena(), idioma == 0 ? "flight" : "vuelo");
  }
}

TEST_F(IdiomaGPS, References) {
  Carga(1);
  const struct {
    const char* texto;
    const char* resultado;
  } casos[] = {
      {"Language {#}", "Language 1"},
      {"{H3}", "&Trazas"},
      {"[{M3}]", "[Puerto]"},
      {"{A1}", "Espa\xC3\xB1ol"},
      {"{B0} and {B1}", "&Aceptar and {B1}"},  // one reference per call
      {"{Z3} stays", "{Z3} stays"},            // no such section
      {"{H99} stays", "{H99} stays"},          // no such line
      {"}{H3}", "}{H3}"},                      // "}" before "{"
      {"no reference", "no reference"},
  };
  for (const auto& c : casos) {
    DString texto(c.texto);
    IdiomaDef_Global->Sustituye_Referencia(texto);
    EXPECT_STREQ(texto.Cadena(), c.resultado) << c.texto;
  }
}

TEST_F(IdiomaGPS, PostLoadStepsAlsoAfterTheCache) {
  // The brand must be set before loading, because it is put into the texts during the load and not
  // when they are looked up.
  Nombre_Marca = "Acme Maps";
  Carga(0);
  EXPECT_STREQ(Idioma_GPS.Texto(9).Cadena(), "Acme Maps rules");
  EXPECT_STREQ(Idioma_GPS.Texto(8).Cadena(), "Made by Acme Maps");
  Nombre_Marca = "";
  log_.Limpia();
  Carga(0);
  // This load came from the cache, yet the texts show the default name and not the earlier brand.
  // The cache must therefore hold the texts as they were before the brand was put in.
  EXPECT_EQ(log_.Cuenta("FAST LEIDO OK!! "), 1);
  EXPECT_STREQ(Idioma_GPS.Texto(9).Cadena(), "LurmaGPS rules");
  EXPECT_STREQ(Idioma_GPS.Texto(1).Cadena(), Titulo_Programa());
  ASSERT_NE(Idioma_GPS.Linea_20, nullptr);
  EXPECT_STREQ(Idioma_GPS.Linea_20->Texto.Cadena(), "Text twenty");
}

TEST_F(IdiomaGPS, LanguageCodeFollowsTheSetting) {
  // Static, so that the lambda can read it without a capture.
  static int valor;
  Pon_Lector_Num_Idioma([] { return valor; });
  // The settings -1, 5 and 9 give "en", the same as 0.
  const std::pair<int, const char*> casos[] = {{-1, "en"}, {0, "en"}, {1, "es"}, {2, "fr"}, {3, "it"},
                                               {4, "de"},  {5, "en"}, {8, "ca"}, {9, "en"}};
  for (const auto& [ajuste, codigo] : casos) {
    valor = ajuste;
    EXPECT_STREQ(IdiomaDefGPS_Global.Codigo_Idioma(), codigo) << ajuste;
  }
}

TEST_F(IdiomaGPS, LookupsWhileTheLanguageChanges) {
  Carga(0);
  std::atomic<bool> fin{false};
  std::atomic<int> extranyos{0};
  std::vector<std::thread> lectores;
  for (int t = 0; t < 3; ++t)
    lectores.emplace_back([&] {
      while (!fin) {
        // Each reader compares its own DString. Only the two complete texts are accepted, so the
        // placeholder for a missing line or a half-written text would be counted.
        DString texto = Idioma_GPS.Texto(20);
        if (texto.Compara("Text twenty") != 0 && texto.Compara("Texto veinte") != 0) ++extranyos;
      }
    });
  // Alternates between languages 0 and 1, so the readers keep meeting a table that is being
  // refilled.
  for (int i = 0; i < 40; ++i) IdiomaDefGPS_Global.Cambia_Idioma(i % 2);
  fin = true;
  // The threads use local variables by reference and must have ended before the test returns.
  // Destroying a thread that has not been joined would end the program.
  for (auto& t : lectores) t.join();
  EXPECT_EQ(extranyos, 0);
}

// ------------------------------------------------------------------ formats from language texts

TEST(Formatea_Seguro, UsesTheTextOnlyWhenItsConversionsMatch) {
  const struct {
    const char* texto;
    const char* literal;
    bool compatible;
  } casos[] = {
      {"No se puede abrir %s", "Cannot open %s", true},
      {"%-20s|%5.2f|%03d", "%s %f %d", true},
      {"100%% of %s", "%s", true},
      {"%u %x %c", "%d %d %d", true},
      {"%d", "%s", false},
      {"%s %s", "%s", false},
      {"", "%s", false},
      {"%s%n", "%s", false},
      {"%1$s", "%s", false},
      {"%ld", "%d", false},
      {"%*d", "%d", false},
      {"%s %", "%s", false},
      {"%q", "%s", false},
  };
  for (const auto& c : casos) EXPECT_EQ(Formatos_Compatibles(c.texto, c.literal), c.compatible) << c.texto;

  DString salida;
  Formatea_Seguro(salida, "No se puede abrir %s", "Cannot open %s", "a.txt");
  EXPECT_STREQ(salida.Cadena(), "No se puede abrir a.txt");
  // The text wants an int but the argument is a string, so the literal is used as the format
  // instead.
  Formatea_Seguro(salida, "Fichero %d", "Cannot open %s", "a.txt");
  EXPECT_STREQ(salida.Cadena(), "Cannot open a.txt");
  std::string largo(5000, 'x');
  // 5000 characters plus the "!" make 5001: long results are not cut, and the return value is the
  // full length.
  EXPECT_EQ(Formatea_Seguro(salida, "%s!", "%s", largo.c_str()), 5001);
  EXPECT_EQ(salida.Longitud(), 5001);
}

}  // namespace
