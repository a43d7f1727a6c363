/*
 * The tests check the table that links symbol names to the numbers and codes of several GPS
 * formats. Fixed questions cover the fallbacks and the cases where several rows match, a plain
 * scan of the rows then serves as the model for the name lookups, and a last test counts the rows.
 * The rule behind them all is that the first matching row wins, so the order of the table is part
 * of its meaning.
 */
#include "elements/TGarminIcon.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <vector>
#include <string>

namespace {

// One lookup and its expected answer, as text.
struct Caso {
  const char* que;
  // A lambda without captures converts to this plain function pointer. Each answer is turned into
  // text, so that numbers and names fit in one table.
  std::string (*pregunta)();
  const char* esperado;
};

std::string N(int32_t v) { return std::to_string(v); }

// An unknown or null name gives Garmin number 18, and an unknown name gives MLR code 53. Names
// match in any letter case, but Magellan codes do not: "ai" is found and "AI" isn't. Going there
// and back need not return the same number: 34 gives "Navaid-Green-White", whose first row has 27.
const Caso kCasos[] = {
    {"Numero waypoint", [] { return N(Numero_Icono_Garmin("waypoint")); }, "18"},
    {"Numero Marina", [] { return N(Numero_Icono_Garmin("Marina")); }, "0"},
    {"Numero unknown", [] { return N(Numero_Icono_Garmin("No such symbol")); }, "18"},
    {"Numero null", [] { return N(Numero_Icono_Garmin(nullptr)); }, "18"},
    {"Nombre 191", [] { return std::string(Nombre_Icono_Garmin(191).Cadena()); }, "Marina"},
    {"Nombre 181", [] { return std::string(Nombre_Icono_Garmin(181).Cadena()); }, "Residence 2"},
    {"Nombre 8192", [] { return std::string(Nombre_Icono_Garmin(8192).Cadena()); }, "__8192"},
    {"Nombre 9999", [] { return std::string(Nombre_Icono_Garmin(9999).Cadena()); }, "_garminID9999"},
    // -1 marks the rows without a number: it finds no row.
    {"Nombre -1", [] { return std::string(Nombre_Icono_Garmin(-1).Cadena()); }, "_garminID-1"},
    {"Canonico display", [] { return std::string(Nombre_Canonico_Icono("Diamond, Green").Cadena()); },
     "Green Diamond"},
    {"Canonico other", [] { return std::string(Nombre_Canonico_Icono("My Own").Cadena()); }, "My Own"},
    {"D103 Bell", [] { return N(Simbolo_D103_Garmin("Bell")); }, "0"},
    {"D103 Exit", [] { return N(Simbolo_D103_Garmin("Exit")); }, "8"},
    {"D103 9", [] { return std::string(Nombre_Simbolo_D103(9)); }, "Skull and Crossbones"},
    {"D103 16", [] { return std::string(Nombre_Simbolo_D103(16)); }, ""},
    {"Ozi 0", [] { return std::string(Nombre_Icono_Ozi(0)); }, "Airport"},
    {"Ozi 34", [] { return std::string(Nombre_Icono_Ozi(34)); }, "Man Overboard"},
    {"Ozi 44", [] { return std::string(Nombre_Icono_Ozi(44)); }, ""},
    {"MLR 90", [] { return std::string(Nombre_Icono_MLR(90).Cadena()); }, "Z"},
    {"MLR 53", [] { return std::string(Nombre_Icono_MLR(53).Cadena()); }, "Waypoint"},
    {"MLR Marina", [] { return N(Caracter_Icono_MLR("Marina")); }, "53"},
    {"MLR unknown", [] { return N(Caracter_Icono_MLR("No such symbol")); }, "53"},
    {"MLR G", [] { return N(Caracter_Icono_MLR("g")); }, "51"},
    {"Magellan Bell", [] { return std::string(Codigo_Icono_Magellan("Bell")); }, "ai"},
    {"Magellan ramp", [] { return std::string(Codigo_Icono_Magellan("RAMP")); }, "k"},
    // "A" (an MLR row) comes first but has no code; the Magellan row "a" has.
    {"Magellan A", [] { return std::string(Codigo_Icono_Magellan("A")); }, "a"},
    {"Magellan ai", [] { return std::string(Nombre_Icono_Magellan("ai")); }, "Waypoint"},
    {"Magellan AI", [] { return std::string(Nombre_Icono_Magellan("AI")); }, ""},
    {"Magellan null", [] { return std::string(Nombre_Icono_Magellan(nullptr)); }, ""},
    {"34 name", [] { return std::string(Nombre_Icono_Garmin(34).Cadena()); }, "Navaid-Green-White"},
    {"34 back", [] { return N(Numero_Icono_Garmin(Nombre_Icono_Garmin(34).Cadena())); }, "27"},
};

TEST(TGarminIconTest, LookupsTakeTheFirstMatchingRow) {
  for (const Caso& c : kCasos) EXPECT_EQ(c.pregunta(), c.esperado) << c.que;
}

// Every name of the table, in its own letters, in upper and in lower case,
// and texts no row has, looked up by name and by display name, answer what
// a scan of the rows in order with Compara_Sin_Mayusculas answers.
TEST(TGarminIconTest, NameLookupsAnswerAsAScanInTableOrder) {
  // The member pointer selects the column, so one scan serves both names. It stops at the first
  // match, which settles what duplicates must answer.
  auto primera = [](const char* TGarminIcon::*columna, const std::string& texto) -> const TGarminIcon* {
    for (int32_t i = 0; i < Num_Iconos_Garmin(); ++i)
      if (Compara_Sin_Mayusculas(Icono_Garmin(i)->*columna, texto.c_str()) == 0) return Icono_Garmin(i);
    return nullptr;
  };
  // Near misses: added blanks, a cut name, a missing blank, a text longer than the names, and
  // bytes above 0x7F, which may be negative as char.
  std::vector<std::string> textos = {"", "No such symbol", "Flag ", " Flag", "Fla", "diamond,green",
                                     "Diamond, Green, and more text than any name of the table has",
                                     "Fl\xC1g", "\xC9"};
  for (int32_t i = 0; i < Num_Iconos_Garmin(); ++i)
    for (const char* nombre : {Icono_Garmin(i)->Nombre, Icono_Garmin(i)->Nombre_Mostrado}) {
      std::string mayusculas = nombre, minusculas = nombre;
      // The cast to unsigned char is needed because toupper and tolower are undefined for negative
      // values other than EOF.
      for (char& c : mayusculas) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      for (char& c : minusculas) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      textos.insert(textos.end(), {nombre, mayusculas, minusculas});
    }
  for (const std::string& t : textos) {
    const TGarminIcon* f = primera(&TGarminIcon::Nombre, t);
    // The 18 stands only for a name that no row has; a row found without a Garmin number answers
    // with its own negative value. The MLR lookup below differs and gives 53 in both cases.
    EXPECT_EQ(Numero_Icono_Garmin(t.c_str()), f ? f->Numero_Garmin : 18) << t;
    EXPECT_EQ(Caracter_Icono_MLR(t.c_str()), f && f->Codigo_MLR >= 0 ? f->Codigo_MLR : 53) << t;
    const TGarminIcon* m = primera(&TGarminIcon::Nombre_Mostrado, t);
    // A text that is nobody's display name comes back unchanged, so names already in canonical
    // form pass through.
    EXPECT_STREQ(Nombre_Canonico_Icono(t.c_str()).Cadena(), m ? m->Nombre : t.c_str()) << t;
  }
}

TEST(TGarminIconTest, TableHoldsThePublishedRows) {
  ASSERT_EQ(Num_Iconos_Garmin(), 291);
  // Valid indexes run from 0 to 290; one step outside at either end gives null.
  EXPECT_EQ(Icono_Garmin(291), nullptr);
  EXPECT_EQ(Icono_Garmin(-1), nullptr);
  int sin_garmin = 0;
  std::map<int32_t, int> ozi;
  int d103 = 0, mlr = 0, magellan = 0;
  for (int32_t i = 0; i < Num_Iconos_Garmin(); ++i) {
    const TGarminIcon& f = *Icono_Garmin(i);
    ASSERT_NE(f.Nombre, nullptr);
    ASSERT_NE(f.Nombre_Mostrado, nullptr);
    // A negative number marks a row that has none in that format; for Magellan the mark is a null
    // pointer.
    if (f.Numero_Garmin < 0) ++sin_garmin;
    if (f.Numero_Ozi >= 0) ++ozi[f.Numero_Ozi];
    d103 += f.Numero_D103 >= 0;
    mlr += f.Codigo_MLR >= 0;
    magellan += f.Codigo_Magellan != nullptr;
  }
  EXPECT_EQ(sin_garmin, 38);
  // The numbers 0 to 116 are 117, less the unused 44 and 77. This must be checked before the loop,
  // because reading a missing key with ozi[n] inserts it and the size would grow to 117.
  EXPECT_EQ(ozi.size(), 115u);
  for (int32_t n = 0; n <= 116; ++n) {
    // Numbers 17 and 34 stand in two rows each, so a lookup by number depends on which of the two
    // comes first.
    int esperadas = n == 44 || n == 77 ? 0 : n == 17 || n == 34 ? 2 : 1;
    EXPECT_EQ(ozi[n], esperadas) << "OziExplorer number " << n;
  }
  EXPECT_EQ(d103, 17);
  EXPECT_EQ(mlr, 20);
  EXPECT_EQ(magellan, 41);
  // The first rows and the last, in order.
  EXPECT_STREQ(Icono_Garmin(0)->Nombre, "Marina");
  EXPECT_STREQ(Icono_Garmin(2)->Nombre_Mostrado, "Diamond, Green");
  EXPECT_STREQ(Icono_Garmin(290)->Nombre, "am");
  EXPECT_STREQ(Icono_Garmin(290)->Codigo_Magellan, "am");
}

}  // namespace
