/*
 * Tests the field catalogue: names, short labels, unit kinds, column widths and the three-letter
 * codes of IGC files. The first tests check chosen ids, including unknown and registered ones. The
 * last two read the lists kept under tools/data and compare each parsed entry with the catalogue,
 * so a change there has to be made in the table as well. Expected labels such as "Vuelos:24" are
 * the fixture's language texts.
 */
#include "elements/Catalogo_Campos.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "base/utiles/TEnumUnidades.h"
#include "elements/Campos_Registrados.h"
#include "entorno_elementos.h"

namespace {

using Catalogo = EntornoElementos;

// Returns the name as a string; the flag asks for the short half of a label written as
// "long|short".
std::string Nombre(int32_t id, bool corto = false) {
  DString t;
  Nombre_Campo(id, t, corto);
  return t.Cadena();
}
std::string Corto(int32_t id) {
  DString t;
  Nombre_Corto_Campo(id, t);
  return t.Cadena();
}

TEST_F(Catalogo, NamesAndLabels) {
  // Long and short name can differ without a separator: field 0 has a single space as its short
  // form, and 404 has a short label but only "Error" as its long one.
  struct {
    int32_t id;
    std::string largo, corto;
  } casos[] = {
      {309, "Dist Made", "Dist Made"},
      {2855, "5", "5"},
      {2912, "Opciones:11 2", "Opciones:11 2"},
      {1801, "Error", "Error"},  // a unit kind but no label
      {401, "Error", "Error"},   // a width but no label
      {1000, "Error", "Error"},
      {-5, "Error", "Error"},
      {1, "ZarazERI:11 (UTC)", "ZarazERI:11 (UTC)"},
      {48, "Barra de Navegaci\xF3n", "Barra de Navegaci\xF3n"},
      {14, "Long", "Short"},  // "Lo&ng|Short": the accelerator goes before the split
      {0, "ZarazERI:21", " "},
      {404, "Error", "Dist"},
      {11, "ZarazERI:67", "ZarazERI:18"},
      {149, "Vuelos:24", "Vuelos:24"},
      {333, "Max. Permited Speed", "Perm.Sp"},
      {1304, "WPT number", "#"},
      {3, "ZarazERI:60", "ZarazERI:60"},
      {163, "Climbing time", "Climbing time"},  // labels in words, never the program's own names
      {179, "Air coefficient", "Air coefficient"},
      {332, "Big icon", "Big icon"},
      {825, "Y orientation", "Y orientation"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(Nombre(c.id), c.largo) << c.id;
    EXPECT_EQ(Corto(c.id), c.corto) << c.id;
  }
  EXPECT_EQ(Nombre(14, true), "Short");
}

TEST_F(Catalogo, TheTrackOrFlightWordFollowsItsSetting) {
  EXPECT_EQ(Nombre(111), "Vuelos:158");
  // The fixture starts with the flight wording, and turning the setting off must change the name
  // at the next call.
  config.Tracks_Use_Flight_for_Track.Asigna(false);
  EXPECT_EQ(Nombre(111), "Vuelos:13");
}

TEST_F(Catalogo, UnitKindsUnitsAndWidths) {
  // Ids the catalogue does not know (-1, 1000, 3005) fall back to unit kind 0 and width 50.
  struct {
    int32_t id, unidad, ancho;
  } casos[] = {{50, 7, 50},   {51, 7, 50},   {52, 7, 50},  {2860, 29, 50}, {1000, 0, 50}, {606, 0, 250},
               {607, 15, 120}, {609, 10, 120}, {717, 25, 50}, {19, 0, 140},  {-1, 0, 50},   {3005, 0, 50}};
  for (const auto& c : casos) {
    EXPECT_EQ(Unidad_Campo(c.id), c.unidad) << c.id;
    EXPECT_EQ(Ancho_Campo(c.id), c.ancho) << c.id;
  }
  // Fields 828 and 607 share unit kind 15, yet the first is shown in minutes and the second in
  // hours, so the unit cannot be worked out from the kind alone.
  EXPECT_EQ(Unidad_Usuario_Campo(828), UNIDAD_MIN);
  EXPECT_EQ(Unidad_Campo(828), 15);
  EXPECT_EQ(Unidad_Usuario_Campo(607), UNIDAD_H);
  config.Units_Unidad_Distancia.Asigna(0);
  EXPECT_EQ(Unidad_Usuario_Campo(14), UNIDAD_M);
  EXPECT_STREQ(Nombre_Unidad_Campo(14).Cadena(), TUnidades::Nombre_Unidad(UNIDAD_M).Cadena());
  // Recorded ids take the registered kind; unknown ones none.
  EXPECT_EQ(Unidad_Campo(10000 + 5000), 0);
  const int32_t id = Registra_Campo("TrkPnt:catalogue", "Cat", 4);
  EXPECT_EQ(Unidad_Campo(id), 4);
  EXPECT_EQ(Nombre(id), "Cat");
}

TEST_F(Catalogo, IgcCodes) {
  // Reading and writing are not exact opposites: TAS and IAS both give field 4, which is written
  // as IAS, and HDM comes back as HDT. Codes must match in full and in upper case; otherwise the
  // id is -1, which is written as XXX.
  struct {
    const char* leido;
    int32_t id;
    const char* escrito;
  } casos[] = {{"VAR", 10, "VAR"}, {"TAS", 4, "IAS"}, {"IAS", 4, "IAS"}, {"HDM", 16, "HDT"}, {"SIV", 13, "SIU"},
               {"RPM", 94, "RPM"}, {"DST", 14, "DST"}, {"var", -1, "XXX"}, {"", -1, "XXX"},    {"VARX", -1, "XXX"}};
  for (const auto& c : casos) {
    EXPECT_EQ(Codigo_IGC_a_Campo(c.leido), c.id) << c.leido;
    DString t;
    Campo_a_Codigo_IGC(c.id, t);
    EXPECT_STREQ(t.Cadena(), c.escrito) << c.leido;
  }
  EXPECT_EQ(Codigo_IGC_a_Campo(nullptr), -1);
}

TEST_F(Catalogo, AnswersThroughTheInstalledHook) {
  DString t;
  Catalogo_Campos().Nombre_Campo(309, t, 0);
  EXPECT_STREQ(t.Cadena(), "Dist Made");
  EXPECT_EQ(Catalogo_Campos().Unidad_Campo(50), 7);
  // The same functions, now reached through the object that Catalogo_Campos() returns.
  VectorP<TDatosCampo> lista(20, 10, true);
  Catalogo_Campos().Texto_a_Campos(lista, "6,3:2,");
  ASSERT_EQ(lista.Numero(), 2);
  EXPECT_EQ(lista[1].cuenta, 2);
}

// ---- the generated table against the lists it was made from

std::string Lee_Datos(const char* nombre) {
  // The lists lie outside the test data, two folders up. Empty lines and lines starting with # are
  // left out. A file that cannot be opened reads as an empty text, so callers have to check for
  // that.
  std::ifstream f(std::string(LURMA_TEST_DATA) + "/../../tools/data/" + nombre);
  std::string texto, linea;
  while (std::getline(f, linea))
    if (!linea.empty() && linea[0] != '#') texto += linea + "\n";
  return texto;
}

// Calls f for each id of "a" or "a-b". std::stoi stops at the dash, so "50-52" gives 50 first,
// then 52 from the rest, and f runs for 50, 51 and 52.
template <class F>
void Por_Rango(const std::string& texto, F f) {
  const size_t guion = texto.find('-');
  const int a = std::stoi(texto);
  const int b = guion == std::string::npos ? a : std::stoi(texto.substr(guion + 1));
  for (int i = a; i <= b; ++i) f(i);
}

TEST_F(Catalogo, TheTableHoldsEveryListedUnitKindAndWidth) {
  const std::string unidades = Lee_Datos("campos_unidades.txt");
  ASSERT_FALSE(unidades.empty());
  std::istringstream in(unidades);
  std::string palabra;
  int tipo = -1, vistos = 0;
  // A word ending in a colon sets the unit kind for the ids after it, and a lone dash is skipped.
  // With "7: 50-52," the kind becomes 7, the comma is taken off and three ids are checked.
  while (in >> palabra) {
    if (palabra == "-") continue;
    if (palabra.back() == ':') {
      tipo = std::stoi(palabra);
      continue;
    }
    while (!palabra.empty() && (palabra.back() == ',' || palabra.back() == '.')) palabra.pop_back();
    Por_Rango(palabra, [&](int id) {
      EXPECT_EQ(Unidad_Campo(id), tipo) << id;
      ++vistos;
    });
  }
  // Guards against a change of the list's layout that would leave the loop with little to compare
  // and still passing.
  EXPECT_GT(vistos, 250);

  const std::string anchos = Lee_Datos("campos_anchos.txt");
  // An entry is an id or a range, one space and the width.
  std::regex entrada(R"((\d+(?:-\d+)?) (\d+))");
  int n = 0;
  for (std::sregex_iterator i(anchos.begin(), anchos.end(), entrada), fin; i != fin; ++i, ++n)
    Por_Rango((*i)[1], [&](int id) { EXPECT_EQ(Ancho_Campo(id), std::stoi((*i)[2])) << id; });
  // Counts entries, not ids: a range adds one however many ids it covers. The number must follow
  // the list when entries are added.
  EXPECT_EQ(n, 47);
}

TEST_F(Catalogo, TheTableHoldsEveryListedLabel) {
  const std::string nombres = Lee_Datos("campos_nombres.txt");
  // The list has two kinds of label. This one is an id with the label in quotes; the next is an id
  // with a language section and text number, and perhaps a quoted ending.
  std::regex literal(R"x((?:^|; |- )(\d+) "([^"]*)")x");
  std::regex texto(R"x((?:^|; |- )(\d+) ([A-Za-z]+) (\d+)(?: \+ "([^"]*)")?)x");
  int n = 0;
  for (std::sregex_iterator i(nombres.begin(), nombres.end(), literal), fin; i != fin; ++i, ++n) {
    std::string esperado = (*i)[2];
    // The entry is not compared but still counts, since n goes up in the loop header.
    if (esperado.find_first_of("\xC3") != std::string::npos) continue;  // UTF-8 in the list, CP1252 here
    EXPECT_EQ(Nombre(std::stoi((*i)[1])), esperado) << (*i)[1];
  }
  for (std::sregex_iterator i(nombres.begin(), nombres.end(), texto), fin; i != fin; ++i, ++n) {
    const int id = std::stoi((*i)[1]);
    // An entry such as 1 ZarazERI 11 + " (UTC)" gives "ZarazERI:11 (UTC)". Without an ending the
    // fourth group is empty and adds nothing.
    const std::string esperado = std::string((*i)[2]) + ":" + std::string((*i)[3]) + std::string((*i)[4]);
    // The fixture gives text 101 of Vuelos a label of its own, "Lo&ng|Short", so field 14 cannot
    // follow the usual pattern and is left out of the comparison.
    EXPECT_EQ(id == 14 ? "Vuelos:101" : Nombre(id), esperado) << id;
  }
  EXPECT_GT(n, 350);
}

}  // namespace
