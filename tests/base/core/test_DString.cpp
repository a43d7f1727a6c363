/*
 * Pins down the behaviour of the text class DString, from its buffer and comparisons through
 * number reading, searching and editing to code pages, file streams and the pool of spare buffers.
 * Most tests run a table of inputs with expected results and print the failing row. A distinction
 * runs through them all: a text may have no buffer or an allocated empty one, and though both read
 * as "", several methods treat them differently. Fatal errors arrive as an exception, with their
 * message left in Texto_Error_Fatal.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/core/DString.h"
#include "base/core/Lanza_Error.h"
#include "base/core/Vector.h"

namespace {

// Reduces a comparison result to -1, 0 or 1, as the tests fix its sign and not its size: for -32
// it gives 0 - 1 = -1.
int Signo(int v) { return (v > 0) - (v < 0); }

// Copies the parts into standard strings, so a whole split can be compared and printed at once.
std::vector<std::string> Partes(const VectorI<DString>& v) {
  std::vector<std::string> r;
  for (int i = 0; i < v.Numero(); ++i) r.push_back(v[i].Cadena());
  return r;
}

// An allocated but empty text.
DString Vacia_Con_Buffer() {
  DString s;
  // Limpia leaves an allocated buffer even on a new text, whereas Vacia on a text without one
  // allocates nothing.
  s.Limpia();
  return s;
}

TEST(DString, TextWithoutBufferReadsEmptyAndNeverAllocates) {
  DString s;
  EXPECT_EQ(s.Compara(nullptr), 0);
  EXPECT_EQ(s.Compara(""), 0);
  EXPECT_EQ(s.Longitud(), 0);
  EXPECT_EQ(s.Caracter(0), 0);
  // The addresses are compared, not the contents: a text without buffer hands out one shared empty
  // string, so callers get a usable pointer and not null.
  EXPECT_EQ(s.Cadena(), DString::Cadena_Vacia());
  // Searching for the zero character finds the terminator, at position 0 in an empty text.
  EXPECT_EQ(s.Busca_Caracter('\0'), 0);
  EXPECT_EQ(s.Busca_Caracter('a'), -1);
  EXPECT_EQ(s.Busca_Ultimo('\0'), 0);
  EXPECT_EQ(s.Pagina_Codigos(), 0);
  EXPECT_EQ(s.Decimales(), 1);
  EXPECT_TRUE(s.Es_Vacia());
  // An empty text counts as a number, so code that needs digits has to test for emptiness as well.
  EXPECT_TRUE(s.Es_Numero());
  s.Vacia();
  EXPECT_FALSE(s.Tiene_Buffer());

  DString nulo(static_cast<const char*>(nullptr));
  EXPECT_FALSE(nulo.Tiene_Buffer());
}

TEST(DString, ComparisonRulesForNullAndEmptyTexts) {
  struct Caso {
    const char* texto;  // null: a text without buffer
    bool con_buffer;
    const char* arg;
    // Expected signs of the three comparisons. With an empty side they disagree: for "" against
    // "a" Compara is negative, but the other two are positive. Compara_N even gives 1 for ""
    // against "", so its zero can't be used to detect two empty texts.
    int compara, compara_n, sin_mayusculas;
  };
  const Caso casos[] = {
      {nullptr, false, nullptr, 0, 0, 0},
      {nullptr, false, "", 0, 1, 0},
      {nullptr, false, "a", -1, 1, 1},
      {"", true, "", 0, 1, 0},
      {"", true, "a", -1, 1, 1},
      {"abc", true, nullptr, 1, 1, 1},
      {"abc", true, "", 1, 1, 1},
      {"abc", true, "abc", 0, 0, 0},
      {"abc", true, "ABC", 1, 1, 0},
      {"abc", true, "abd", -1, -1, -1},
      {"abc", true, "ABCD", 1, 1, -1},
  };
  for (const Caso& c : casos) {
    DString s = c.con_buffer ? DString(c.texto) : DString();
    SCOPED_TRACE(std::string(c.texto ? c.texto : "(none)") + " vs " + (c.arg ? c.arg : "(null)"));
    EXPECT_EQ(Signo(s.Compara(c.arg)), c.compara);
    EXPECT_EQ(Signo(s.Compara_N(c.arg, 3)), c.compara_n);
    EXPECT_EQ(Signo(s.Compara_Sin_Mayusculas(c.arg)), c.sin_mayusculas);
  }
  EXPECT_TRUE(DString("a") < "b");
  EXPECT_TRUE(DString("b") > DString("a"));
  // A text without buffer equals "" in order, so neither is less than the other.
  EXPECT_FALSE(DString() < "");
}

TEST(DString, CaseInsensitiveComparisonOfCStrings) {
  EXPECT_EQ(Compara_Sin_Mayusculas("Hello", "hELLO"), 0);
  EXPECT_LT(Compara_Sin_Mayusculas("abc", "ABD"), 0);
  EXPECT_GT(Compara_Sin_Mayusculas("abcd", "ABC"), 0);
  EXPECT_LT(Compara_Sin_Mayusculas("ab", "abc"), 0);
  EXPECT_EQ(DString("Name").Compara_Sin_Mayusculas(u"NAME"), 0);
  EXPECT_NE(DString("Name").Compara_Sin_Mayusculas(u"NAMES"), 0);
}

TEST(DString, BufferCapacityAndHeaderWords) {
  DString s;
  // A negative size is ignored and allocates nothing.
  s.Reserva(-4);
  EXPECT_FALSE(s.Tiene_Buffer());
  s.Reserva(10);
  // The first allocation matches 10 + 2 + 11 = 23, without the extra half that later growth adds.
  EXPECT_EQ(s.Capacidad(), 23);
  EXPECT_EQ(s.Pagina_Codigos(), 0);
  EXPECT_EQ(s.Decimales(), 1);
  EXPECT_EQ(s.Limite(), -1);
  // Code page, decimals and limit belong to the buffer. The checks below show that they survive
  // both an assignment and a growth.
  s.Pon_Pagina_Codigos(1250);
  s.Pon_Decimales(4);
  s.Reserva_Limite(21);  // 21 + 2 fits in 23: no growth
  EXPECT_EQ(s.Capacidad(), 23);
  EXPECT_EQ(s.Limite(), 21);
  s = "0123456789";
  s.Reserva(22);  // 24 > 23: (22 + 2) * 3 / 2 + 11
  EXPECT_EQ(s.Capacidad(), 47);
  EXPECT_STREQ(s.Cadena(), "0123456789");
  EXPECT_EQ(s.Pagina_Codigos(), 1250);
  EXPECT_EQ(s.Decimales(), 4);
  EXPECT_EQ(s.Limite(), 21);
  s.Reserva(5);
  EXPECT_EQ(s.Capacidad(), 47);  // never shrinks

  // Appending one character at a time grows by half again plus 11.
  DString t;
  std::vector<int> capacidades;
  for (int i = 0; i < 60; ++i) {
    t += 'x';
    if (capacidades.empty() || capacidades.back() != t.Capacidad()) capacidades.push_back(t.Capacidad());
  }
  // The first character gives 1 + 2 + 11 = 14. The 13th needs 15, so the size becomes 15 * 3 / 2 +
  // 11 = 33; the 32nd needs 34, which gives 62, enough for all 60.
  EXPECT_EQ(capacidades, (std::vector<int>{14, 33, 62}));
  EXPECT_EQ(t.Longitud(), 60);
}

TEST(DString, CopiesKeepTheNoBufferAndEmptyDistinction) {
  DString sin;
  DString vacia = Vacia_Con_Buffer();
  EXPECT_FALSE(DString(sin).Tiene_Buffer());
  EXPECT_TRUE(DString(vacia).Tiene_Buffer());

  DString c;
  // Unlike the copy constructor, Construye_Copia leaves the target without a buffer when the
  // source is empty.
  c.Construye_Copia(vacia);
  EXPECT_FALSE(c.Tiene_Buffer());
  c.Construye_Copia(DString("abc"));
  EXPECT_STREQ(c.Cadena(), "abc");

  DString a("texto");
  // Assigning an empty or null text keeps the buffer already there.
  a = "";
  EXPECT_TRUE(a.Tiene_Buffer());
  EXPECT_TRUE(a.Es_Vacia());
  a = static_cast<const char*>(nullptr);
  EXPECT_TRUE(a.Tiene_Buffer());

  DString origen("abc"), destino;
  origen.Pasa_A(destino);
  EXPECT_STREQ(destino.Cadena(), "abc");
  EXPECT_TRUE(origen.Es_Vacia());

  // Assigning a part of itself.
  DString self("0123456789");
  // The source points into the buffer being overwritten, so the assignment must not free or
  // clobber it before it is read.
  self = self.Cadena() + 4;
  EXPECT_STREQ(self.Cadena(), "456789");
  // Source and target are the same text: the length has to be fixed before copying, or the copy
  // would run on into what it has just written.
  self += self;
  EXPECT_STREQ(self.Cadena(), "456789456789");
}

TEST(DString, CharacterAccess) {
  DString s;
  s[3] = 'x';  // writing past the end grows the buffer
  // Index 3 needs room for four characters and the terminator, hence 5.
  EXPECT_GE(s.Capacidad(), 5);
  s[0] = 'a';
  // Writing a zero ends the text there, whatever stands further on in the buffer.
  s[1] = 0;
  EXPECT_STREQ(s.Cadena(), "a");
  // Reading with Caracter outside the text gives 0 and does not grow the buffer, unlike the index
  // operator.
  EXPECT_EQ(s.Caracter(5), 0);
  EXPECT_EQ(s.Caracter(-1), 0);
  EXPECT_EQ(s.Ultimo(), 'a');
  DString vacia;
  EXPECT_EQ(vacia.Ultimo(), 0);
  // Asking for the last character of a text without buffer returns 0 but does allocate one.
  EXPECT_TRUE(vacia.Tiene_Buffer());

  bool capturado = false;
  try {
    // A negative index can't be met by growing, so it is a fatal error and not a silent write
    // before the buffer.
    s[-1] = 'y';
  } catch (...) {
    capturado = true;
  }
  EXPECT_TRUE(capturado);
  EXPECT_EQ(Texto_Error_Fatal(), "Error DString n<0");
}

TEST(DString, RealsAreAppendedWithTheTextsDecimalsTruncated) {
  struct Caso {
    double valor;
    int decimales;
    const char* esperado;
  };
  // Digits beyond the wanted decimals are dropped towards zero: 2.999 with 2 gives 2.99, and -0.25
  // with 1 gives -0.2. A negative number of decimals acts as 1. The nearest double to 0.3 lies
  // just below it, yet the text must still be 0.3.
  const Caso casos[] = {
      {1.5, 3, "1.500"},   {-0.25, 1, "-0.2"}, {7, 0, "7"},      {2.999, 2, "2.99"},
      {1.25, -3, "1.2"},   {0.3, 1, "0.3"},    {-12.75, 2, "-12.75"}, {123456789.123, 3, "123456789.123"},
      {0.07, 2, "0.07"},   {1e20, 1, "100000000000000000000.0"},
      // Around the integer-digit shortcut's limit, and the signed zero.
      {999999999999999.0, 0, "999999999999999"}, {1e15, 0, "1000000000000000"},
      {-0.0, 1, "-0.0"},   {0, 2, "0.00"},
  };
  for (const Caso& c : casos) {
    DString s("v=");
    s.Pon_Decimales(c.decimales);
    s += c.valor;
    EXPECT_EQ(std::string(s.Cadena()), std::string("v=") + c.esperado) << c.valor << " / " << c.decimales;
  }
  DString sin;
  // Without a buffer there is no stored number of decimals, so the default of 1 applies and 2.25
  // becomes 2.2.
  sin += 2.25;
  EXPECT_STREQ(sin.Cadena(), "2.2");
  DString f;
  f += 0.5f;
  EXPECT_STREQ(f.Cadena(), "0.5");

  struct Real {
    double valor;
    int digitos;
    const char* esperado;
  };
  // The text is cut after digitos + 1 characters, a minus sign included: -3.14159 with 4 keeps the
  // five of "-3.14". The integer part stays whole, as in 12345, and a point left at the end is
  // dropped, so 0.5 with 1 gives "0".
  const Real reales[] = {{3.14159, 4, "3.141"}, {-3.14159, 4, "-3.14"}, {12345.6, 3, "12345"}, {0.5, 1, "0"}};
  for (const Real& r : reales) {
    DString s;
    s.Formatea_Real(r.valor, r.digitos);
    EXPECT_STREQ(s.Cadena(), r.esperado) << r.valor;
  }
}

TEST(DString, IntegersAreAppendedInSignedDecimal) {
  DString s;
  s += 42;
  s += ' ';
  s += -7;
  s += ' ';
  s += true;
  s += ' ';
  s += static_cast<short>(-3);
  s += ' ';
  // 4000000000 - 4294967296 = -294967296.
  s += 4000000000u;  // a 32-bit word read as signed
  s += ' ';
  s += 5000000000L;
  s += '\0';  // appends nothing
  EXPECT_STREQ(s.Cadena(), "42 -7 1 -3 -294967296 5000000000");
  s.Asigna_Entero(-15);
  EXPECT_STREQ(s.Cadena(), "-15");
}

// The one clamped decimal reading the readers of files and sentences share.
TEST(DString, DecimalIntegerIsClampedTo32Bits) {
  // Reading stops at the first character that is not a digit, so "0x1F" gives 0 here, while
  // A_Entero in the next test reads it as hexadecimal.
  const std::pair<const char*, int32_t> casos[] = {
      {"", 0},           {"abc", 0},           {"  42abc", 42},         {"+5", 5},
      {"-7", -7},        {"0x1F", 0},          {"2147483647", INT32_MAX}, {"2147483648", INT32_MAX},
      {"-2147483649", INT32_MIN}, {"99999999999999999999", INT32_MAX}, {"-99999999999999999999", INT32_MIN},
  };
  for (const auto& [texto, valor] : casos) EXPECT_EQ(Entero_Decimal(texto), valor) << texto;
}

TEST(DString, NumberParsing) {
  struct Entero {
    const char* texto;
    int valor;
  };
  // Decimal values out of range are clamped, but "0xffffffff" is taken as a 32-bit pattern and
  // gives -1.
  const Entero enteros[] = {
      {"", 0},           {"  42abc", 42},         {"-7", -7},           {"0x1F", 31},
      {"0xffffffff", -1}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"abc", 0},
  };
  for (const Entero& e : enteros) EXPECT_EQ(DString(e.texto).A_Entero(), e.valor) << e.texto;
  EXPECT_EQ(DString("ff").Hex_a_Entero(), 255);
  // The prefix is optional: "ff" and "0x10" are both read in base 16.
  EXPECT_EQ(DString("0x10").Hex_a_Entero(), 16);
  EXPECT_EQ(DString().Hex_a_Entero(), 0);

  struct Real {
    const char* texto;
    bool coma;
    double valor;
  };
  // Exponents are not read, so "1e3" is 1, and a comma counts as the decimal mark only when coma
  // is set. In "--2.5" the first minus is taken off, the rest reads as -2 and 0.5, and the negated
  // sum is 1.5.
  const Real reales[] = {
      {"-0.5", false, -0.5}, {"3,25", true, 3.25}, {"3,25", false, 3.0}, {"1e3", false, 1.0},
      {" -3.5", false, -3.5}, {"12", false, 12.0}, {"-2.125xyz", false, -2.125}, {"", false, 0.0},
      {"7.000000000000000000000000000000000000001", false, 7.0},
      // The first decimal mark anywhere counts; a second sign is read by strtoll.
      {"12abc.5", false, 12.5}, {"2,5.5", false, 2.5}, {"2,5.5", true, 2.5}, {"--2.5", false, 1.5},
      {"+4.5", false, 4.5}, {"3.", false, 3.0}, {".5", false, 0.5}, {"-0.1234567890123456789", false, -0.1234567890123456789},
      // 18 digits are read whole; more saturate as strtoll does.
      {"123456789012345678.5", false, 123456789012345678.5}, {"12345678901234567890", false, 9223372036854775807.0},
  };
  for (const Real& r : reales) {
    EXPECT_DOUBLE_EQ(Texto_a_Real(r.texto, r.coma), r.valor) << r.texto;
    EXPECT_DOUBLE_EQ(DString(r.texto).A_Real(r.coma), r.valor) << r.texto;
  }
  EXPECT_TRUE(DString("0123").Es_Numero());
  EXPECT_FALSE(DString("12a").Es_Numero());
  EXPECT_TRUE(Es_Digito('9'));
  EXPECT_FALSE(Es_Digito('a'));
}

TEST(DString, SplitIntoParts) {
  struct Caso {
    const char* texto;
    const char* separadores;
    int maximo;
    bool con_vacias;
    std::vector<std::string> partes;
  };
  // A maximum of -1 means no limit; with 2, the last part keeps the rest unsplit, as in "b,c".
  // Without empty parts a leading separator stays in the first part, ",a". With them, the empty
  // part after a trailing separator is still not reported, and an empty text has no parts at all.
  const Caso casos[] = {
      {",a,,b,", ",", -1, false, {",a", "b"}},
      {",a,,b,", ",", -1, true, {"", "a", "", "b"}},
      {"a,b,c", ",", 2, false, {"a", "b,c"}},
      {"a,b;c", ",;", 2, false, {"a", "b;c"}},
      {"a,b,c", ",", 1, false, {"a,b,c"}},
      {"a b\tc", " \t", -1, false, {"a", "b", "c"}},
      {"abc", ",", -1, false, {"abc"}},
      {"", ",", -1, true, {}},
      // Bytes above 127 as separators and as text.
      {"a\xB7\xE9" "b\xB7" "c", "\xB7", -1, false, {"a", "\xE9" "b", "c"}},
  };
  Vector<DString> partes;
  for (const Caso& c : casos) {
    // The same vector serves every row, so each call has to replace the parts of the one before.
    int n = DString(c.texto).Separa(c.separadores, partes, c.maximo, c.con_vacias);
    EXPECT_EQ(Partes(partes), c.partes) << c.texto << " max " << c.maximo;
    EXPECT_EQ(n, static_cast<int>(c.partes.size()));
  }

  // Each part is trimmed, and the empty one between the two commas is dropped.
  DString(" x , y ,, z ").Separa_Y_Limpia(",", partes);
  EXPECT_EQ(Partes(partes), (std::vector<std::string>{"x", "y", "z"}));

  // A maximum of 0 leaves nowhere to put the text: a container error.
  bool capturado = false;
  try {
    DString("a,b").Separa(",", partes, 0, false);
  } catch (...) {
    capturado = true;
  }
  EXPECT_TRUE(capturado);
  EXPECT_EQ(Texto_Error_Fatal(), "VDGerr:7");
}

TEST(DString, WordSearch) {
  struct Caso {
    const char* texto;
    const char* buscado;
    int inicio;
    bool entera, sin_mayusculas, sin_acentos;
    int esperado;
  };
  // An underscore belongs to a word, so "a_10" does not contain the whole word "10", but a comma
  // ends one. When accents are ignored, a hyphen also matches a space, as in "Sant-Joan". A start
  // beyond the end finds nothing.
  const Caso casos[] = {
      {"x 10 y", "10", 0, true, false, false, 2},
      {"100", "10", 0, true, false, false, -1},
      {"100", "10", 0, false, false, false, 0},
      {"a_10", "10", 0, true, false, false, -1},
      {"10,20", "20", 0, true, false, false, 3},
      {"10 10", "10", 1, true, false, false, 3},
      {"Mi Casa", "CASA", 0, false, true, false, 3},
      {"Mi Casa", "CASA", 0, false, false, false, -1},
      {"un caf\xE9 solo", "CAFE", 0, true, true, true, 3},
      {"un caf\xE9s", "CAFE", 0, true, true, true, -1},
      {"Sant-Joan", "SANT JOAN", 0, false, true, true, 0},
      {"abc", "abc", 4, false, false, false, -1},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(DString(c.texto).Busca_Palabra(c.buscado, c.inicio, c.entera, c.sin_mayusculas, c.sin_acentos),
              c.esperado)
        << c.texto << " / " << c.buscado;
}

TEST(DString, CharacterAndTextSearch) {
  DString s("ab(c)d(e)f");
  EXPECT_EQ(s.Busca_Caracter('('), 2);
  EXPECT_EQ(s.Busca_Caracter_Desde(3, '('), 6);
  EXPECT_EQ(s.Busca_Ultimo('('), 6);
  // The result is the first position in the text holding any of the characters, not the position
  // of the first character of the set: ")" at 4 comes before "e" at 7.
  EXPECT_EQ(s.Busca_Alguno(0, ")e"), 4);
  EXPECT_EQ(s.Busca_Alguno(0, ""), -1);
  EXPECT_EQ(s.Busca_Texto("d(e"), 5);
  EXPECT_EQ(s.Busca_Texto("zz"), -1);
  EXPECT_EQ(s.Cuenta_Caracter('('), 2);
  // The number is a count of bytes and not a last index: "c" stands at 3, so a block of 3 misses
  // it and one of 4 finds it.
  EXPECT_EQ(s.Busca_En_Bloque('c', 3), -1);
  EXPECT_EQ(s.Busca_En_Bloque('c', 4), 3);
  int abre, cierra;
  // Of the two pairs in the text, the later one is reported, with "(" at 6 and ")" at 8. A closing
  // mark that stands before the opening one makes no pair.
  EXPECT_TRUE(s.Busca_Parentesis(abre, cierra));
  EXPECT_EQ(abre, 6);
  EXPECT_EQ(cierra, 8);
  EXPECT_FALSE(DString("a)(b").Busca_Parentesis(abre, cierra));
  EXPECT_EQ(DString().Busca_Caracter_Desde(0, 'a'), -1);

  struct Separador {
    const char* texto;
    int esperado;
  };
  // The result is where the next word starts and not where the separator is: in "abc  def" that is
  // 5. Separators between quotes don't count, and trailing ones give -1 because no word follows.
  const Separador separadores[] = {
      {"abc  def", 5}, {"\"a b\" c", 6}, {"abc", -1}, {"abc   ", -1}, {"\"a b c\"", -1}, {"a,;b", 3},
  };
  for (const Separador& c : separadores) EXPECT_EQ(DString(c.texto).Busca_Separador(" ,;"), c.esperado) << c.texto;
}

TEST(DString, CaseAndAccents) {
  // Texts are UTF-8: the Latin-1 letters are two bytes, and other scripts
  // pass unchanged.
  DString s("Ma\xC3\xB1" "ana \xC3\xA9t\xC3\xA9 \xC3\xA5 \xCE\xB1\xE6\x9D\xB1");
  // With true the accented letters are raised as well, but not all of them: the letter \xC3\xA5
  // stays as it is.
  s.Mayusculas(true);
  EXPECT_STREQ(s.Cadena(), "MA\xC3\x91" "ANA \xC3\x89T\xC3\x89 \xC3\xA5 \xCE\xB1\xE6\x9D\xB1");
  DString t("ma\xC3\xB1" "ana");
  // Without the argument only ASCII letters change, so the bytes of \xC3\xB1 are kept.
  t.Mayusculas();
  EXPECT_STREQ(t.Cadena(), "MA\xC3\xB1" "ANA");
  // With false the first letter keeps its capital.
  t.Minusculas(false);
  EXPECT_STREQ(t.Cadena(), "Ma\xC3\xB1" "ana");
  DString p("&file");
  // The leading "&" is skipped and the first real letter is raised.
  p.Primera_Mayuscula();
  EXPECT_STREQ(p.Cadena(), "&File");

  DString a("\xC3\x91" "and\xC3\xBA");
  a.Quita_Acentos();
  // Accented vowels become their plain letter, but the letter \xC3\x91 has no plain form here and
  // becomes "-".
  EXPECT_STREQ(a.Cadena(), "-andu");
  DString b("\xC3\x80\xC3\x83\xC3\x9F\xC3\xA7\xC3\xB6");
  b.Quita_Acentos();
  EXPECT_STREQ(b.Cadena(), "A-s-o");
  // One plain character for each character, whatever its bytes.
  DString c("\xC5\x81\xC3\xB3" "d\xC5\xBA \xE6\x9D\xB1\xF0\x9F\x8F\x94");
  c.Quita_Acentos();
  // A two-byte letter and a four-byte symbol each give a single character, so the result has one
  // byte per original character.
  EXPECT_STREQ(c.Cadena(), "-od- --");

  DString n("Jos\xC3\xA9-Mar\xC3\x8D" "a_d'\xC5\xA0 \xCE\xB1");
  // Hyphen, underscore and apostrophe become spaces and accents are dropped, while case and other
  // scripts are kept. The result tells whether anything changed, hence false on the second call.
  EXPECT_TRUE(n.Normaliza_Busqueda());
  EXPECT_STREQ(n.Cadena(), "Jose MarIa d S \xCE\xB1");
  EXPECT_FALSE(n.Normaliza_Busqueda());
  // The folded search finds a plain word in accented UTF-8 text.
  DString m("Caf\xC3\xA9 M\xC3\xBCnchen");
  // Positions are bytes of the original text, not of its folded form: the accented letter in the
  // first word takes two bytes, so the second word starts at 6.
  EXPECT_EQ(m.Busca_Palabra("MUNCHEN", 0, true, true, true), 6);
  EXPECT_EQ(m.Busca_Palabra("CAFE", 0, true, true, true), 0);
  EXPECT_EQ(m.Busca_Palabra("UNCH", 0, false, true, true), 7);
}

TEST(DString, TrimsMarksAndRemovals) {
  struct Marca {
    const char* texto;
    int operacion;  // 0 comillas, 1 angulos, 2 corchetes, 3 parentesis
    bool resultado;
    const char* despues;
  };
  // The result is true only when both marks were found. A closing mark alone is still cut off,
  // with what follows it, so "sec] x" becomes "sec"; an opening one alone is left. If nothing
  // stands before the closing mark, as in "]x", the text stays whole.
  const Marca marcas[] = {
      {"  \"abc\" ", 0, true, "abc"},  {"abc\"", 0, false, "abc"},   {"\"abc", 0, false, "\"abc"},
      {"<tag>", 1, true, "tag"},       {"[sec] x", 2, true, "sec"},  {"sec] x", 2, false, "sec"},
      {"]x", 2, false, "]x"},          {"(a(b))", 3, true, "a(b)"}, {"a)", 3, false, "a"},
      {")", 3, false, ")"},
  };
  for (const Marca& m : marcas) {
    DString s(m.texto);
    bool r = m.operacion == 0   ? s.Quita_Comillas()
             : m.operacion == 1 ? s.Quita_Angulos()
             : m.operacion == 2 ? s.Quita_Corchetes()
                                : s.Quita_Parentesis();
    EXPECT_EQ(r, m.resultado) << m.texto;
    EXPECT_STREQ(s.Cadena(), m.despues) << m.texto;
  }
  EXPECT_TRUE(DString("[a]").Entre_Corchetes());
  // Brackets with nothing between them don't count as bracketed.
  EXPECT_FALSE(DString("[]").Entre_Corchetes());

  // Quita_Espacios removes blanks alone and stops at the tab; Quita_Blancos takes both.
  EXPECT_STREQ(DString(" \t a b \t ").Quita_Espacios().Cadena(), "\t a b \t");
  EXPECT_STREQ(DString(" \t a b \t ").Quita_Blancos().Cadena(), "a b");
  EXPECT_STREQ(DString(" \t a b \t ").Quita_Blancos_Inicio().Cadena(), "a b \t ");
  EXPECT_STREQ(DString("\r\nx\r\n").Quita_Saltos().Cadena(), "x");
  // One ampersand is removed, the first; the second stays in the text.
  EXPECT_STREQ(DString("a&b&c").Quita_Ampersand().Cadena(), "ab&c");
  EXPECT_STREQ(DString("a-b-c").Quita_Caracter_Todos('-').Cadena(), "abc");
  EXPECT_STREQ(DString("a-b,c").Quita_Caracteres("-,").Cadena(), "abc");
  DString q("abc");
  EXPECT_FALSE(q.Quita_Caracter('x'));
  EXPECT_TRUE(q.Quita_Caracter('b'));
  EXPECT_STREQ(q.Cadena(), "ac");
}

TEST(DString, Replacement) {
  DString s("a.b.c");
  // Replacing a character by itself counts as no replacement, and the same holds for equal texts
  // below.
  EXPECT_EQ(s.Reemplaza_Caracter('.', '.'), 0);
  EXPECT_STREQ(s.Cadena(), "a.b.c");
  EXPECT_EQ(s.Reemplaza_Caracter('.', '/'), 2);
  EXPECT_STREQ(s.Cadena(), "a/b/c");

  struct Caso {
    const char* texto;
    const char* viejo;
    const char* nuevo;
    bool enteras;
    int cuenta;
    const char* despues;
  };
  // Without the whole-word option "100" is hit too and becomes "200", which makes three
  // replacements. An empty search text matches nothing, so it can't loop.
  const Caso casos[] = {
      {"aXa", "a", "aa", false, 2, "aaXaa"},  // the new text contains the old: no endless loop
      {"10 100 10", "10", "20", true, 2, "20 100 20"},
      {"10 100 10", "10", "20", false, 3, "20 200 20"},
      {"abc", "abc", "abc", false, 0, "abc"},
      {"abab", "ab", "", false, 2, ""},
      {"x", "", "y", false, 0, "x"},
  };
  for (const Caso& c : casos) {
    DString t(c.texto);
    EXPECT_EQ(t.Reemplaza(c.viejo, c.nuevo, c.enteras), c.cuenta) << c.texto;
    EXPECT_STREQ(t.Cadena(), c.despues) << c.texto;
  }
}

TEST(DString, EditingAndParts) {
  DString s("hello");
  // Position 5 is the end of "hello", so the text is appended. The text then has 7 characters, and
  // position 9 lies beyond them, so "x" is ignored.
  s.Inserta(5, "!").Inserta(0, ">").Inserta(9, "x");
  EXPECT_STREQ(s.Cadena(), ">hello!");
  // The arguments are a position and a count: from ">hello!" the characters "he" go. A count that
  // is too large stops at the end.
  s.Borra(1, 2);
  EXPECT_STREQ(s.Cadena(), ">llo!");
  s.Borra(3, 100);
  EXPECT_STREQ(s.Cadena(), ">ll");
  s.Desde(1);
  EXPECT_STREQ(s.Cadena(), "ll");
  s.Desde(5);
  EXPECT_STREQ(s.Cadena(), "");

  DString t("0123456789");
  // The end is exclusive here, so 2 to 5 gives three characters, and a negative start gives an
  // empty text. Subcadena_Incl includes its end and clamps a negative start to 0.
  EXPECT_STREQ(t.Subcadena(2, 5).Cadena(), "234");
  EXPECT_STREQ(t.Subcadena(8, 50).Cadena(), "89");
  EXPECT_STREQ(t.Subcadena(-1, 5).Cadena(), "");
  EXPECT_STREQ(t.Subcadena(5, 2).Cadena(), "");
  EXPECT_STREQ(t.Subcadena_Incl(2, 4).Cadena(), "234");
  EXPECT_STREQ(t.Subcadena_Incl(-3, 1).Cadena(), "01");  // ranges are clamped
  EXPECT_STREQ(t.Subcadena_Incl(8, 40).Cadena(), "89");
  EXPECT_STREQ(t.Subcadena_Incl(4, 3).Cadena(), "");
  DString parte;
  t.Copia_Parte(parte, 7, 10);
  EXPECT_STREQ(parte.Cadena(), "789");
  // A start beyond the end empties the target, which still held "789" from the call before.
  t.Copia_Parte(parte, 20, 2);
  EXPECT_STREQ(parte.Cadena(), "");

  DString k, v;
  // The split is at the first "=", so later ones belong to the value. An empty key or a text
  // without "=" is refused.
  EXPECT_TRUE(DString("key=va=lue").Separa_Clave_Valor(k, v));
  EXPECT_STREQ(k.Cadena(), "key");
  EXPECT_STREQ(v.Cadena(), "va=lue");
  EXPECT_FALSE(DString("=x").Separa_Clave_Valor(k, v));
  EXPECT_FALSE(DString("x").Separa_Clave_Valor(k, v));

  DString r("12 -3 1 2.5 0.25 rest of it");
  int i;
  short h;
  bool b;
  double d;
  float f;
  // Each reading takes its word off the front of the text, so the order of the variables must
  // follow that of the words, and the remainder stays in r.
  r >> i >> h >> b >> d >> f;
  EXPECT_EQ(i, 12);
  EXPECT_EQ(h, -3);
  EXPECT_TRUE(b);
  EXPECT_DOUBLE_EQ(d, 2.5);
  EXPECT_FLOAT_EQ(f, 0.25f);
  EXPECT_STREQ(r.Cadena(), "rest of it");
  DString w;
  DString u("single");
  u.Saca_Palabra(w);
  EXPECT_STREQ(w.Cadena(), "single");
  EXPECT_TRUE(u.Es_Vacia());

  DString html("<HTML><BODY>\r\n text \r\n</BODY></HTML>");
  // The line break next to each tag is removed, but the spaces around the text are kept. On
  // failure the text stays as it was.
  EXPECT_TRUE(html.Extrae_Body());
  EXPECT_STREQ(html.Cadena(), " text ");
  DString sin("<body>x</body>");
  EXPECT_FALSE(sin.Extrae_Body());
  EXPECT_STREQ(sin.Cadena(), "<body>x</body>");

  DString c;
  c.Copia_N("abcdef", 3);
  EXPECT_STREQ(c.Cadena(), "abc");
  c.Rellena('z', 4);
  EXPECT_STREQ(c.Cadena(), "zzzz");
  EXPECT_STREQ((DString("a") + "b" + DString("c") + 'd').Cadena(), "abcd");
}

TEST(DString, FormatIsBoundedAndComplete) {
  DString s;
  EXPECT_EQ(s.Formatea("%d-%s", 7, "x"), 3);
  EXPECT_STREQ(s.Cadena(), "7-x");
  std::string largo(3000, 'q');
  // 3000 letters and two brackets: the buffer grows to take the whole text, and the result is its
  // length.
  EXPECT_EQ(s.Formatea("<%s>", largo.c_str()), 3002);
  EXPECT_EQ(s.Longitud(), 3002);
  EXPECT_EQ(s.Caracter(3001), '>');
}

TEST(DString, HexadecimalAndUrlForms) {
  DString s("\x01\xAB" "z");
  // The number is how many leading bytes are converted; the rest of the text stays as it is after
  // the digits.
  s.A_Hexadecimal(2);
  EXPECT_STREQ(s.Cadena(), "01ABz");

  DString b("00FF41");
  int n = 0;
  EXPECT_TRUE(b.Desde_Hexadecimal(n));
  EXPECT_EQ(n, 3);
  // The first byte is zero, so the block reads as an empty text and its length is known only
  // through n. That is why the call below passes 3.
  EXPECT_EQ(b.Caracter(0), 0);
  DString h;
  b.Hexadecimal_De(h, 3);  // the raw block, zero byte included
  EXPECT_STREQ(h.Cadena(), "00FF41");
  DString odd("ABC");
  // An odd number of digits can't form whole bytes and is refused.
  EXPECT_FALSE(odd.Desde_Hexadecimal(n));
  DString entera("hi");
  entera.Hexadecimal_De(h);
  EXPECT_STREQ(h.Cadena(), "6869");

  DString u("a b/\xE9-9");
  // Letters, digits and spaces stay; the slash, the byte \xE9 and even the hyphen become "%" with
  // two hexadecimal digits.
  u.Codifica_URL();
  EXPECT_STREQ(u.Cadena(), "a b%2F%E9%2D9");
}

TEST(DString, CodePagesAndUtf16) {
  // e-acute, n-tilde, u-umlaut in the ANSI page (UTF-8) and in CP437.
  DString s("caf\xC3\xA9 \xC3\xB1 \xC3\xBC");
  EXPECT_EQ(s.Pagina_Codigos(), 0);
  // The bytes are converted and the stored page follows, so the text can be brought back without
  // naming its source page.
  s.Cambia_Pagina_Codigos(1);
  EXPECT_STREQ(s.Cadena(), "caf\x82 \xA4 \x81");
  EXPECT_EQ(s.Pagina_Codigos(), 1);
  s.Cambia_Pagina_Codigos(0);
  EXPECT_STREQ(s.Cadena(), "caf\xC3\xA9 \xC3\xB1 \xC3\xBC");
  EXPECT_EQ(s.Pagina_Codigos(), 0);
  s.Cambia_Pagina_Codigos(1252);
  EXPECT_STREQ(s.Cadena(), "caf\xE9 \xF1 \xFC");

  DString w(u"caf\u00E9 \u20AC");
  EXPECT_STREQ(w.Cadena(), "caf\xC3\xA9 \xE2\x82\xAC");
  w += u" \u4E2D";  // no code page of a language needed for it
  EXPECT_STREQ(w.Cadena(), "caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD");
  w = static_cast<const char16_t*>(nullptr);
  EXPECT_TRUE(w.Es_Vacia());
  DString a;
  a.Asigna_Wide(u"abc", 10);
  EXPECT_STREQ(a.Cadena(), "abc");
  // The second argument sets the room and not the length of the text: 10 units at 4 bytes each are
  // 40.
  EXPECT_GE(a.Capacidad(), 40);

  DString e;
  // The page is stored even when there is no text to convert.
  e.Cambia_Pagina_Codigos(1250);
  EXPECT_EQ(e.Pagina_Codigos(), 1250);
}

TEST(DString, StreamRoundTrip) {
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(DString("first").Escribe_En(f));
  // An empty text is written as a record of its own, so the readings below stay in step with the
  // writings.
  EXPECT_TRUE(DString().Escribe_En(f));
  EXPECT_TRUE(DString("toolongtext").Escribe_En(f));
  std::rewind(f);
  DString s;
  EXPECT_TRUE(s.Lee_De(f, 100));
  EXPECT_STREQ(s.Cadena(), "first");
  EXPECT_TRUE(s.Lee_De(f, 100));
  EXPECT_STREQ(s.Cadena(), "");
  // The text has 11 characters, more than the limit of 5, so the reading fails instead of cutting
  // it.
  EXPECT_FALSE(s.Lee_De(f, 5));
  std::fclose(f);
}

TEST(DString, BufferPoolIsPerThreadAndHolds256) {
  // Earlier use on this thread may have left buffers in the pool. Each round takes one out and
  // frees it with t, so the counts below start from zero.
  while (Reserva_Cadenas.n > 0) {
    DString t;
    t.Inicia_De_Reserva();
  }
  DString a("reused");
  // Kept to show by its address that the same buffer comes back; it is not read through after the
  // release.
  const char* buffer = a.Cadena();
  a.Libera_A_Reserva();
  EXPECT_FALSE(a.Tiene_Buffer());
  EXPECT_EQ(Reserva_Cadenas.n, 1);

  int en_otro_hilo = -1;
  // The new thread sees a counter of its own, so it reads 0 while this one holds 1. The join comes
  // before the result is used.
  std::thread([&] { en_otro_hilo = Reserva_Cadenas.n; }).join();
  EXPECT_EQ(en_otro_hilo, 0);

  DString b;
  b.Inicia_De_Reserva();
  EXPECT_EQ(b.Cadena(), buffer);
  EXPECT_TRUE(b.Es_Vacia());
  EXPECT_EQ(Reserva_Cadenas.n, 0);
  DString c;
  // The pool is empty again, and in that case no buffer is allocated: the text simply stays
  // without one.
  c.Inicia_De_Reserva();
  EXPECT_FALSE(c.Tiene_Buffer());

  // 257 released buffers: the pool keeps 256 and frees the last one.
  for (int i = 0; i < 257; ++i) {
    DString t("x");
    t.Libera_A_Reserva();
  }
  EXPECT_EQ(Reserva_Cadenas.n, 256);
  // Taking all 256 out checks that each was usable and leaves the pool empty for later tests.
  for (int i = 0; i < 256; ++i) {
    DString t;
    t.Inicia_De_Reserva();
    EXPECT_TRUE(t.Tiene_Buffer());
  }
  EXPECT_EQ(Reserva_Cadenas.n, 0);
}

TEST(DString, TableOfTexts) {
  TTablaCadenas tabla(3, 20);
  tabla[1] = "uno";
  char** p = tabla.Punteros();
  // A row that was not set gives an empty string and not a null pointer.
  EXPECT_STREQ(p[0], "");
  EXPECT_STREQ(p[1], "uno");
  // Each text is made with room for 20 characters, and the 2 extra bytes that Reserva also counts
  // give 22.
  EXPECT_GE(tabla[2].Capacidad(), 22);
}

}  // namespace
