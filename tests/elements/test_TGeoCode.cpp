/*
 * Exercises an address record and the list that holds such records. A record is filled by hand,
 * then shown as display text, written to one separated line and read back, or filled from
 * key=value text. The list tests cover the single home entry, the sort order and saving to disk.
 * The file test builds on the line format: it saves a list, appends a line that is too short and
 * loads the result. Its last part saves twice and then once more on a disk switched to read-only,
 * so the order of those saves matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "elements/TGeoCode.h"
#include "platform/disco_prueba.h"
#include "entorno_elementos.h"

namespace {

namespace fs = std::filesystem;

class GeoCodeTest : public EntornoElementos {
 protected:
  // Gives the name in the form the program's own file calls take. Where a test opens the same file
  // with a standard stream it uses entorno.programa.en instead.
  DString Ruta(const char* nombre) { return DString(entorno.programa.sistema(nombre).c_str()); }
};

TEST_F(GeoCodeTest, DisplayTexts) {
  TGeoCode g;
  g.Pais = "Spain";
  g.Ciudad = "Lleida";
  g.Prefijo = "Carrer";
  g.Calle_Corta = "Major";
  DString t;
  g.Texto_Calle(t);
  EXPECT_STREQ(t.Cadena(), "Carrer Major");
  g.Rango_Desde = 10;
  g.Rango_Hasta = 20;
  g.Texto(t, true);
  EXPECT_STREQ(t.Cadena(), "Spain  Lleida  Carrer Major  [10-20]  ");
  g.Texto(t, false);
  EXPECT_STREQ(t.Cadena(), "Spain  Lleida  Carrer Major  ");
  // A house number takes the place of the range: with 7 set, [10-20] is gone although the flag is
  // still true.
  g.Numero_Calle = 7;
  g.Nota = "note";
  EXPECT_EQ(g.Texto(t, true), 1);
  EXPECT_STREQ(t.Cadena(), "Spain  Lleida  Carrer Major  7   note");
  EXPECT_EQ(TGeoCode().Texto(t), 0);

  struct Caso {
    int32_t pk;
    double metros;
    // Metres are cut, not rounded, and padded to three digits: 345.6 gives 345 and 5 gives 005.
    // With Pk at -1 the metres alone are shown in kilometres, so 2500 gives 2.5. Zero in both
    // counts as no kilometre point.
    const char* texto;
  } casos[] = {{12, 345.6, "12+345"}, {3, 5, "3+005"}, {-1, 2500, "2.5"}, {-1, -1, ""}, {0, 0, ""}};
  for (const Caso& c : casos) {
    TGeoCode k;
    k.Pk = c.pk;
    k.Pk_Metros = c.metros;
    EXPECT_EQ(k.Texto_PK(t), c.texto[0] ? 1 : 0);
    EXPECT_STREQ(t.Cadena(), c.texto);
  }
  // The kilometre point follows a road given as one text.
  TGeoCode carretera;
  carretera.Calle = "N-240";
  carretera.Pk = 12;
  carretera.Pk_Metros = 345.6;
  carretera.Texto(t);
  EXPECT_STREQ(t.Cadena(), "N-240  12+345");
}

TEST_F(GeoCodeTest, TextFormRoundTrip) {
  TGeoCode g;
  g.x = 0.625;
  g.y = 41.6175;
  g.Pais = "Spain";
  g.Ciudad = "Lleida";
  g.Prefijo = "Carrer";
  g.Calle_Corta = "Major";
  g.Calle = "Carrer Major";
  g.Codigo_Postal = "25007";
  // Characters that would break the line format are replaced on writing: the bar by a space, the
  // semicolon by a comma, and CR and LF by one space each, hence the two spaces before d.
  g.Nota = "a|b;c\r\nd";
  g.Nota_2 = "hidden";
  g.Nota_3 = "not stored";
  g.Numero_Calle = 12;
  g.Nombre = "Work";
  g.Tipo = 0;
  DString linea;
  g.Escribe_Texto(linea);
  const std::string l = linea.Cadena();
  // Each of the 13 fields ends with a bar, the last one included. Calle is not written, because
  // prefix and short street are enough to compose it again.
  EXPECT_EQ(std::count(l.begin(), l.end(), '|'), 13) << l;
  EXPECT_NE(l.find("|Spain|Lleida||Carrer|Major||25007|a b,c  d|hidden|12|Work|"), std::string::npos) << l;
  TGeoCode r;
  ASSERT_EQ(r.Lee_Texto(linea), 1);
  EXPECT_STREQ(r.Calle.Cadena(), "Carrer Major") << "composed again";
  EXPECT_STREQ(r.Nota.Cadena(), "a b,c  d");
  EXPECT_STREQ(r.Nota_3.Cadena(), "");
  EXPECT_EQ(r.Numero_Calle, 12);
  EXPECT_NEAR(r.x, 0.625, 1e-7);
  EXPECT_NEAR(r.y, 41.6175, 1e-7);

  // Twelve fields: nothing changes.
  TGeoCode corto;
  corto.Nombre = "kept";
  // The name would be the thirteenth field, so this line is refused as a whole and the record
  // keeps what it had.
  EXPECT_EQ(corto.Lee_Texto(DString("A 1 2|0|a|b|c|d|e|f|g|h|i|12|")), 0);
  EXPECT_STREQ(corto.Nombre.Cadena(), "kept");
  // An address without position keeps none.
  TGeoCode sin;
  sin.Nombre = "n";
  sin.Escribe_Texto(linea);
  // The record still holds the position read earlier, so this read has to clear it and not merely
  // leave it alone.
  ASSERT_EQ(r.Lee_Texto(linea), 1);
  EXPECT_FALSE(r.Tiene_Posicion());
}

TEST_F(GeoCodeTest, KeyValueText) {
  TGeoCode g;
  g.Nombre = "cleared";
  // Semicolons and line ends both separate pairs, and a space before a key is ignored. The pieces
  // without a key or without an equals sign are skipped; 12,7 gives 12 and 0x10 is read as
  // hexadecimal 16.
  g.Lee_Diccionario("country=Spain;city=Lleida\r\n street_short=Major;pk=12,7;=x;junk;streetnum=0x10");
  EXPECT_STREQ(g.Pais.Cadena(), "Spain");
  EXPECT_STREQ(g.Ciudad.Cadena(), "Lleida");
  EXPECT_STREQ(g.Calle_Corta.Cadena(), "Major");
  EXPECT_EQ(g.Pk, 12);
  EXPECT_EQ(g.Numero_Calle, 16);
  // Reading starts from a cleared record, so a field the text does not mention loses its old
  // value.
  EXPECT_STREQ(g.Nombre.Cadena(), "");
  g.Lee_Diccionario("pk=;city=x");
  EXPECT_EQ(g.Pk, -1);
  EXPECT_EQ(g.Numero_Calle, 0) << "streetnum absent";
}

TEST_F(GeoCodeTest, HomeEntryAndOrder) {
  TListaGeoCodes lista;
  for (const char* n : {"b", "a", "c", "a"}) {
    auto* g = new TGeoCode();
    g->Nombre = n;
    lista.Direcciones.Anyade(g);
  }
  EXPECT_EQ(lista.Casa(), nullptr);
  TGeoCode* ultimo = lista.Direcciones.Puntero(2);
  lista.Pon_Casa(ultimo);  // a listed entry: moved, not held twice
  EXPECT_EQ(lista.Direcciones.Numero(), 4);
  EXPECT_EQ(lista.Casa(), ultimo);
  EXPECT_STREQ(ultimo->Nombre.Cadena(), "HOME");
  // Replacing the home entry deletes the old one, so passing that same entry must not destroy it
  // first.
  lista.Pon_Casa(lista.Casa());  // the home entry itself: kept alive
  EXPECT_EQ(lista.Direcciones.Numero(), 4);
  lista.Pon_Casa(new TGeoCode());
  EXPECT_EQ(lista.Direcciones.Numero(), 4) << "the old home entry is deleted";
  int casas = 0;
  for (int i = 0; i < lista.Direcciones.Numero(); ++i) casas += lista.Direcciones[i].Tipo == kGeoCodeCasa;
  EXPECT_EQ(casas, 1);
  // Sorted: home first whatever its name, then by name.
  lista.Casa()->Nombre = "zzz";
  auto* igual = new TGeoCode();
  igual->Nombre = "a";
  // Placed ahead of the home entry on purpose, so that the sort has to move it. The list now holds
  // home, b and three entries named a.
  lista.Direcciones.Anyade(igual, 0);
  lista.Ordena();
  EXPECT_EQ(lista.Direcciones.Puntero(0), lista.Casa());
  // Starts at 2 to compare neighbours after the home entry, which sits first by its kind and not
  // by its name.
  for (int i = 2; i < lista.Direcciones.Numero(); ++i)
    EXPECT_LT(TGeoCode::Compara(lista.Direcciones[i - 1], lista.Direcciones[i]), 0);
  // Entries equal in every key are still ordered, never equal.
  EXPECT_STREQ(lista.Direcciones[1].Nombre.Cadena(), "a");
  EXPECT_STREQ(lista.Direcciones[2].Nombre.Cadena(), "a");
}

TEST_F(GeoCodeTest, FileRoundTripAndBadInput) {
  TListaGeoCodes lista;
  auto* casa = new TGeoCode();
  casa->Ciudad = "Home town";
  lista.Pon_Casa(casa);
  auto* otra = new TGeoCode();
  otra->Nombre = "Alpha";
  otra->x = 1;
  otra->y = 42;
  lista.Direcciones.Anyade(otra);
  DString error;
  // This refusal leaves the error text empty, so a caller must look at the returned value and not
  // only at the text.
  EXPECT_EQ(lista.Guarda_Como(Ruta("a.txt"), error, nullptr), 0);
  EXPECT_TRUE(error.Es_Vacia());
  ASSERT_EQ(lista.Guarda_Como(Ruta("a.gwpt"), error, nullptr), 1) << error.Cadena();

  // A short line among good ones is skipped.
  {
    std::ofstream f(entorno.programa.en("a.gwpt"), std::ios::app | std::ios::binary);
    f << "A 1 2|0|only|twelve|fields|x|x|x|x|x|x|1|\r\n";
  }
  TListaGeoCodes leida;
  ASSERT_EQ(leida.Lee(Ruta("a.gwpt"), error, nullptr), 1);
  ASSERT_EQ(leida.Direcciones.Numero(), 2);
  EXPECT_EQ(leida.Casa(), leida.Direcciones.Puntero(0));
  EXPECT_STREQ(leida.Direcciones[0].Ciudad.Cadena(), "Home town");
  EXPECT_STREQ(leida.Direcciones[1].Nombre.Cadena(), "Alpha");
  EXPECT_NEAR(leida.Direcciones[1].y, 42, 1e-7);

  EXPECT_EQ(leida.Lee(Ruta("missing.gwpt"), error, nullptr), 0);
  EXPECT_FALSE(error.Es_Vacia());

  // A second save keeps the first file as .BAK; a save that cannot write
  // (a read-only disk) keeps both as they were.
  DiscoPrueba disco(entorno.programa.en("disco"));
  // Skipping ends the test here, but the checks above have already run.
  if (!disco.Motivo().empty()) GTEST_SKIP() << disco.Motivo();
  ASSERT_EQ(lista.Guarda_Como(Ruta("disco/a.gwpt"), error, nullptr), 1);
  // Saving the other list over the same name is what turns the first file into the .BAK.
  ASSERT_EQ(leida.Guarda_Como(Ruta("disco/a.gwpt"), error, nullptr), 1);
  auto contenido = [&](const char* nombre) {
    std::ifstream f(entorno.programa.en(nombre), std::ios::binary);
    // A file that cannot be opened gives an empty string, so a non-empty result also proves that
    // the file exists.
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  const std::string antes = contenido("disco/a.gwpt"), bak = contenido("disco/a.gwpt.BAK");
  EXPECT_FALSE(bak.empty());
  ASSERT_TRUE(disco.Solo_Lectura());
  error.Vacia();
  EXPECT_EQ(lista.Guarda_Como(Ruta("disco/a.gwpt"), error, nullptr), 0);
  EXPECT_NE(std::string(error.Cadena()).find("a.gwpt: Read-only file system (creating the file)"), std::string::npos)
      << error.Cadena();
  EXPECT_EQ(contenido("disco/a.gwpt"), antes);
  EXPECT_EQ(contenido("disco/a.gwpt.BAK"), bak);
}

}  // namespace
