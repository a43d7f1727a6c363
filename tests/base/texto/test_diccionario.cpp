/*
 * Checks how key=value text and files are parsed into a TDiccionario, and how its pairs are looked
 * up and trimmed. Text goes through Lee_Diccionario or Lee_Fichero_Diccionario into a list, and
 * Contenido turns that list into plain pairs to compare with the expected ones. The file test
 * works in its own folder under /tmp.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/ficheros/Nombres_Fichero.h"
#include "base/texto/TItemDicc.h"

namespace {

using Pares = std::vector<std::pair<std::string, std::string>>;

// Keeps the list's order and its repeated keys, so a comparison also proves that "a=1;a=2" gives
// two pairs, first 1 and then 2.
Pares Contenido(const TDiccionario& lista) {
  Pares pares;
  for (int i = 0; i < lista.Numero(); ++i) pares.emplace_back(lista[i].Clave.Cadena(), lista[i].Valor.Cadena());
  return pares;
}

struct CasoDiccionario {
  const char* texto;
  const char* separadores;
  Pares pares;
};

class DiccionarioTest : public ::testing::TestWithParam<CasoDiccionario> {};

TEST_P(DiccionarioTest, PairsAreParsed) {
  TDiccionario lista(100, 100, true);
  // This pair must be gone after the parse: reading replaces the list's contents, even when the
  // text is null or empty.
  lista.Anyade(new TItemDicc("old", "pair"));
  Lee_Diccionario(lista, GetParam().texto, GetParam().separadores);
  EXPECT_EQ(Contenido(lista), GetParam().pares);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DiccionarioTest,
    ::testing::Values(
        // Values keep their blanks; "=x" and a part without "=" are dropped.
        CasoDiccionario{"country=ES;city= Madrid ;=x;street", ";", {{"country", "ES"}, {"city", " Madrid "}}},
        // Keys are trimmed of spaces and tabs; a blank key is dropped; only the first "=" splits.
        CasoDiccionario{" \tpostcode \t=08001\r\n \t=y\r\n\r\nurl=a=b\n", nullptr,
                        {{"postcode", "08001"}, {"url", "a=b"}}},
        CasoDiccionario{"a=1;a=2", ";", {{"a", "1"}, {"a", "2"}}}, CasoDiccionario{"", ";", {}},
        CasoDiccionario{nullptr, nullptr, {}}));

TEST(Diccionario, LookupsTakeTheFirstPairAndMindTheCase) {
  TDiccionario lista(100, 100, true);
  Lee_Diccionario(lista, "City=Big;city=small;city=other;empty=", ";");
  EXPECT_EQ(std::string(Valor_Diccionario(lista, "city").Cadena()), "small");
  EXPECT_EQ(std::string(Valor_Diccionario(lista, "City").Cadena()), "Big");
  // The old text shows that a failed search empties the output. The return value is what tells a
  // missing key from one whose value is empty.
  DString valor = "stale";
  EXPECT_FALSE(Busca_Diccionario(lista, "CITY", valor));
  EXPECT_TRUE(valor.Es_Vacia());
  EXPECT_TRUE(Busca_Diccionario(lista, "empty", valor));
  EXPECT_TRUE(valor.Es_Vacia());
  EXPECT_TRUE(Valor_Diccionario(lista, "missing").Es_Vacia());
}

TEST(Diccionario, ValuesCanBeTrimmed) {
  TDiccionario lista(100, 100, true);
  Lee_Diccionario(lista, "a= \t1 2\t ;b=3", ";");
  Limpia_Valores(lista);
  EXPECT_EQ(Contenido(lista), (Pares{{"a", "1 2"}, {"b", "3"}}));
}

TEST(Diccionario, FilesAreReadOnePairPerLine) {
  char plantilla[] = "/tmp/lurma_dicc_XXXXXX";
  // mkdtemp writes the folder's final name into its argument, so the template has to be a writable
  // array.
  std::filesystem::path carpeta = mkdtemp(plantilla);
  std::ofstream(carpeta / "dir.txt", std::ios::binary) << "street=Gran Via\r\nstreetnum=12\nx;y=1\r\n";
  TDiccionario lista(100, 100, true);
  DString error;
  ASSERT_TRUE(Lee_Fichero_Diccionario(lista, Ruta_De_Plataforma((carpeta / "dir.txt").string()), error));
  EXPECT_EQ(Contenido(lista), (Pares{{"street", "Gran Via"}, {"streetnum", "12"}, {"x;y", "1"}}));

  // A byte-order mark is passed over; a line holding a NUL byte is dropped
  // and the lines after it still read.
  std::ofstream(carpeta / "dir.txt", std::ios::binary)
      << std::string("\xEF\xBB\xBFstreet=Gran Via\r\nlost=a\0b\r\nstreetnum=12\r\n", 44);
  // The explicit length 44 is needed because a plain C string would end at the NUL. The list still
  // holds the first file's pairs, and "x;y" must not remain.
  ASSERT_TRUE(Lee_Fichero_Diccionario(lista, Ruta_De_Plataforma((carpeta / "dir.txt").string()), error));
  EXPECT_EQ(Contenido(lista), (Pares{{"street", "Gran Via"}, {"streetnum", "12"}}));

  DString falta = Ruta_De_Plataforma((carpeta / "none.txt").string());
  EXPECT_FALSE(Lee_Fichero_Diccionario(lista, falta, error));
  EXPECT_NE(std::string(error.Cadena()).find((carpeta / "none.txt").string()), std::string::npos) << error.Cadena();
  std::filesystem::remove_all(carpeta);
}

}  // namespace
