/*
 * Tests lists of fields, the text made from their values and the fields registered at run time.
 * The list tests go from text to entries and back, then through sub-lists, flattening and
 * deletion. The formatting tests run on a fixture with settings and labels, and set the units they
 * depend on first. The last test registers fields by call and by declaration record; such
 * registrations are shared by the whole program, so its names are chosen for it alone.
 */
#include "elements/Campos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/utiles/TEnumUnidades.h"
#include "elements/Campos_Registrados.h"
#include "entorno_elementos.h"

namespace {

// Reduces a list to pairs of id and count so that one expectation compares all of it, order
// included. Sub-lists are not looked at.
std::vector<std::pair<int, int>> Entradas(const VectorP<TDatosCampo>& lista) {
  std::vector<std::pair<int, int>> v;
  for (int i = 0; i < lista.Numero(); ++i) v.emplace_back(lista[i].id, lista[i].cuenta);
  return v;
}

TEST(ListaCampos, TextForm) {
  TListaCampos lista;
  DString texto("x");
  Campos_a_Texto(lista, texto);
  EXPECT_TRUE(texto.Es_Vacia());
  Anyade_Campo(lista, 3);
  // A new entry has count -1. Only a count above zero is written, so 3 (count -1) and 5 (count 0)
  // give a bare id while 21 gives "21:2".
  Anyade_Campo(lista, 21)->cuenta = 2;
  Anyade_Campo(lista, 5)->cuenta = 0;
  Anyade_Subcampo(lista[0], 99);  // sub-lists are not written
  Campos_a_Texto(lista, texto);
  EXPECT_STREQ(texto.Cadena(), "3,21:2,5,");

  // Empty pieces and the negative id -3 are dropped, and "8:x" gets count 0 because x reads as
  // zero. Ids may be hexadecimal (0x1F is 31), letters read as 0, text after the digits is ignored
  // ("12abc:3:4" is 12 with count 3), and a number too large stops at 2147483647.
  struct {
    const char* texto;
    std::vector<std::pair<int, int>> entradas;
  } casos[] = {
      {",,7,-3,8:x,", {{7, -1}, {8, 0}}},
      {"21,41,22,19,64,65,59,313", {{21, -1}, {41, -1}, {22, -1}, {19, -1}, {64, -1}, {65, -1}, {59, -1}, {313, -1}}},
      {"0x1F,abc,12abc:3:4,", {{31, -1}, {0, -1}, {12, 3}}},
      {"", {}},
      {",,,", {}},
      {"99999999999,:5,-0x2,", {{2147483647, -1}, {0, 5}, {0, -1}}},
  };
  for (const auto& c : casos) {
    TListaCampos leida;
    Texto_a_Campos(leida, c.texto);
    EXPECT_EQ(Entradas(leida), c.entradas) << c.texto;
  }
  // The list is not emptied first.
  Texto_a_Campos(lista, "6,");
  // The three entries added at the start plus the 6 just read.
  EXPECT_EQ(lista.Numero(), 4);
}

TEST(ListaCampos, EntriesSubListsAndFlattening) {
  TListaCampos lista;
  Anyade_Campo(lista, 1);
  TDatosCampo* dos = Anyade_Campo(lista, 2);
  Anyade_Campo(lista, 3);
  Anyade_Subcampo(*dos, 20);
  // Makes a third level: 200 lies under 20, which lies under 2.
  Anyade_Subcampo(Sublista(*dos)[0], 200);
  Anyade_Subcampo(*dos, 21);
  EXPECT_EQ(Sublista(*dos).Capacidad(), 20);
  EXPECT_EQ(Indice_Campo(lista, 3), 2);
  // The search covers the top level alone, and 20 is still inside the sub-list of 2.
  EXPECT_EQ(Indice_Campo(lista, 20), -1);
  Aplana_Campos(lista);
  // Each entry is followed at once by its own sub-entries, depth first: 2, then 20 with its 200,
  // then 21, and only then 3.
  EXPECT_EQ(Entradas(lista), (std::vector<std::pair<int, int>>{{1, -1}, {2, -1}, {20, -1}, {200, -1}, {21, -1}, {3, -1}}));
  // The pointer taken before flattening still reaches its entry, whose sub-list is now empty but
  // not null.
  EXPECT_EQ(dos->sublista->Numero(), 0);
  Borra_Campo(lista, 20);
  // An unknown id, like the index 99 below, leaves the list as it is. The two deletions that count
  // are id 20 and index 0, which holds id 1.
  Borra_Campo(lista, 777);
  Borra_Campo_Indice(lista, 0);
  Borra_Campo_Indice(lista, 99);
  EXPECT_EQ(Entradas(lista), (std::vector<std::pair<int, int>>{{2, -1}, {200, -1}, {21, -1}, {3, -1}}));

  Campos_Defecto(lista);
  ASSERT_EQ(lista.Numero(), 67);
  // The list still had 2 at its head before the call, so the defaults do not simply go after the
  // old entries.
  EXPECT_EQ(lista[0].id, 21);
  EXPECT_EQ(lista[9].id, 306);
  EXPECT_EQ(lista[66].id, 133);
}

using Valores = EntornoElementos;

TEST_F(Valores, SortingByLongName) {
  TListaCampos lista;
  // "Radio de Giro Track", "Coord. GPS", "Dist Made", "Brujula", "Vuelos:101" -> "Long"
  for (int id : {999, 26, 19, 309, 47, 14}) Anyade_Campo(lista, id);
  // Both bounds are inclusive: positions 1 to 5 are sorted and 999 at position 0 stays where it
  // is.
  Ordena_Campos(lista, 1, 5);
  std::vector<int> ids;
  for (int i = 0; i < lista.Numero(); ++i) ids.push_back(lista[i].id);
  EXPECT_EQ(ids, (std::vector<int>{999, 47, 19, 309, 14, 26}));
  Ordena_Campos(lista, -4, 100);  // bounds beyond the list are clamped
  ids.clear();
  for (int i = 0; i < lista.Numero(); ++i) ids.push_back(lista[i].id);
  EXPECT_EQ(ids, (std::vector<int>{47, 19, 309, 999, 14, 26}));  // 999 is "Error"
}

// Formats one value and returns the text. The value starts with the text "kept", so that result
// means the formatter left the text alone. If asked, it also hands back the unit the formatter
// chose.
std::string Formatea(int32_t campo, double valor, int bruto = 0, int unidad = 0, int32_t* codigo = nullptr) {
  TValCampo v(valor, "kept", campo);
  Formatea_Val_Campo(campo, v, bruto, unidad);
  if (codigo) *codigo = v.unidad;
  return v.texto.Cadena();
}

TEST_F(Valores, FormattingByUnitKind) {
  // The expected texts hold only for these two settings, so they are fixed before the table runs.
  config.Units_Unidad_Distancia.Asigna(0);  // metres
  config.Units_Unidad_Escala_Mapa.Asigna(1);  // 1:n
  const double grado = 3.14159265358979323846 / 180;
  // Field 14 shows four digits in all (5.250, 20.00, 250.5) but never loses whole metres (98765).
  // Decimals are cut, not rounded: 5000 s is 1.388 hours and reads "1.3", 850.26 reads "850.2".
  // Field 9 comes in radians and gives three-digit degrees, so 7.9 degrees is "007". Field 169
  // holds red in the lowest byte: 153 + (102 << 8) + (51 << 16) is rgb=153,102,51, and a negative
  // value gives black.
  struct {
    int32_t campo;
    double valor;
    int bruto, con_unidad;
    std::string texto;
  } casos[] = {
      {14, 5.25, 0, 0, "5.250"},
      {14, 20, 0, 0, "20.00"},
      {14, 250.5, 0, 0, "250.5"},
      {14, 1000, 0, 0, "1000"},
      {14, 98765.4, 0, 0, "98765"},
      {14, 0.5, 0, 0, "0.5"},  // user decimals up to 1
      {300, 760, 0, 0, "700"},
      {300, 150, 0, 0, "150"},
      {300, 1500, 0, 0, "1.5"},
      {300, 12500, 0, 0, "12"},
      {83, 90, 0, 0, "90"},
      {83, 600, 0, 0, "10"},
      {83, 5000, 0, 0, "1.3"},
      {169, 153 + (102 << 8) + (51 << 16), 0, 0, "rgb=153,102,51"},
      {169, -7, 0, 0, "rgb=0,0,0"},
      {5, 0.5, 0, 0, "No"},
      {5, 1, 0, 1, "Yes"},
      {9, 7.9 * grado, 0, 0, "007"},
      {9, 187.2 * grado, 0, 0, "187"},
      {706, 0.5, 1, 0, "1:0.50"},
      {706, 5, 1, 0, "1:5"},
      {0, 12, 0, 0, "kept"},     // text kind
      {2, 12, 0, 0, "kept"},     // time of day
      {2855, 12, 0, 0, "kept"},  // kind 29
      {1000, 12, 0, 0, "kept"},  // unknown id
      {3, 5, 0, 0, "18"},        // 18 km/h: no decimals above 10
      {3, 2, 0, 0, "7.2"},
      {152, 1.26, 0, 0, "1"},
      {164, 7914528528.5, 0, 1, "7914 km\xC2\xB2"},  // large areas in square kilometres
      {164, 2500000, 0, 1, "2.500 km\xC2\xB2"},
      {164, 850.26, 0, 1, "850.2 m\xC2\xB2"},
  };
  for (const auto& c : casos) EXPECT_EQ(Formatea(c.campo, c.valor, c.bruto, c.con_unidad), c.texto) << c.campo << " " << c.valor;

  int32_t codigo = 0;
  EXPECT_EQ(Formatea(14, 5.25, 0, 1, &codigo), "5.250 " + std::string(TUnidades::Nombre_Unidad(UNIDAD_M).Cadena()));
  EXPECT_EQ(codigo, UNIDAD_M);
  // The unit follows the size of the value and not only the setting: with metres set, 1500 comes
  // back in kilometres. In the same way 90 stays in seconds and 600 turns into minutes.
  Formatea(300, 1500, 0, 0, &codigo);
  EXPECT_EQ(codigo, UNIDAD_KM);
  Formatea(83, 90, 0, 0, &codigo);
  EXPECT_EQ(codigo, UNIDAD_S);
  Formatea(83, 600, 0, 0, &codigo);
  EXPECT_EQ(codigo, UNIDAD_MIN);
  config.Units_Unidad_Distancia.Asigna(1);  // kilometres
  EXPECT_EQ(Formatea(300, 3200), "3.2");
  // Values that no file should hold still give a text.
  for (double raro : {double(NAN), double(INFINITY), -double(INFINITY), 1e300, -1e300})
    for (int32_t campo : {14, 300, 9, 83, 169, 706, 3}) Formatea(campo, raro);
}

// An element answering two fields.
class TElementoDos : public TElementoGPS {
 public:
  TElementoDos() : TElementoGPS(ELEMENTO_TRACK) {}
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) override {
    valor.valor = campo == 309 ? 20 : 1;
    // Both fields are formatted as 309, so the value 1 given for field 14 also gets the distance
    // unit.
    Formatea_Val_Campo(309, valor, bruto, unidad);
    return 1;
  }
};

TEST_F(Valores, OneLineOfValues) {
  config.Units_Unidad_Distancia.Asigna(0);
  TElementoDos e;
  TListaCampos lista;
  Anyade_Campo(lista, 309);
  Anyade_Campo(lista, 14);
  // The old text must be gone from the result, which shows that the line is replaced and not
  // extended.
  DString texto("old");
  Texto_Valores_Campos(&e, texto, lista, true);
  const std::string m = TUnidades::Nombre_Unidad(UNIDAD_M).Cadena();
  // Labels are the short ones, "Short" and not "Long" for field 14, and two spaces follow every
  // value, the last one too.
  EXPECT_EQ(std::string(texto.Cadena()), "Dist Made: 20.00 " + m + "  Short: 1 " + m + "  ");
}

TEST(CamposRegistrados, RegisteringAndDeclarationRecords) {
  const int32_t id = Registra_Campo("TrkPnt:x", "Ex", 4);
  EXPECT_GE(id, kPrimerCampoRegistrado);
  // Registering a known name again keeps its id but takes the new unit kind, so the 4 given first
  // has become 2.
  EXPECT_EQ(Registra_Campo("TrkPnt:x", "Other", 2), id);
  EXPECT_EQ(Unidad_Campo_Registrado(id), 2);
  EXPECT_EQ(Tipo_Elemento_Campo_Registrado(id), 33);
  EXPECT_EQ(Id_Campo_Registrado("TrkPnt:x"), id);
  EXPECT_STREQ(Nombre_Campo_Registrado(id).Cadena(), "TrkPnt:x");
  EXPECT_EQ(Id_Campo_Registrado("TrkPnt:never"), -1);
  // Ids without a record, here 9999 and one far past the last registered, give an empty text.
  EXPECT_STREQ(Nombre_Campo_Registrado(9999).Cadena(), "");
  EXPECT_STREQ(Nombre_Campo_Registrado(id + 100000).Cadena(), "");

  // The element type comes from the whole word before the colon: "TrkPntX" matches nothing
  // although it starts with "TrkPnt". A name without a colon counts as the word itself, so "Trk"
  // is still type 0.
  struct {
    const char* nombre;
    int32_t tipo;
  } prefijos[] = {{"Wpt:a", 2}, {"Trk:a", 0}, {"TrkPntX:a", -1}, {"Trk", 0}, {"", -1}};
  for (const auto& p : prefijos) EXPECT_EQ(Tipo_Elemento_Campo_Registrado(Registra_Campo(p.nombre, "", 0)), p.tipo) << p.nombre;

  // Unit kinds outside the catalogue's come from files: none.
  const int32_t raro = Registra_Campo("Wpt:kind99", "K", 99);
  EXPECT_EQ(Unidad_Campo_Registrado(raro), 0);
  // The accepted kinds are not one unbroken range: 16 is refused although 29 is taken.
  EXPECT_EQ(Unidad_Campo_Registrado(Registra_Campo("Wpt:kind16", "K", 16)), 0);
  EXPECT_EQ(Unidad_Campo_Registrado(Registra_Campo("Wpt:kind29", "K", 29)), 29);

  // A record needs name, label and unit kind. Two parts are too few, while anything after a third
  // comma is ignored.
  struct {
    const char* linea;
    bool registra;
  } lineas[] = {{"LXLG FIELD:Wpt:read,Read me,4", true},
                {"LXLG FIELD:Wpt:two,Parts", false},
                {"LXLG FIEL", false},
                {"", false},
                {"LXLG FIELD:Wpt:more,A,5,extra", true}};
  for (const auto& l : lineas) EXPECT_EQ(Lee_Campo_Registrado(l.linea) >= kPrimerCampoRegistrado, l.registra) << l.linea;
  EXPECT_EQ(Lee_Campo_Registrado(nullptr), -1);
  const int32_t leido = Id_Campo_Registrado("Wpt:read");
  ASSERT_GE(leido, kPrimerCampoRegistrado);
  EXPECT_EQ(Unidad_Campo_Registrado(leido), 4);
  DString texto;
  Texto_Campo_Registrado(leido, texto);
  // Writing the field gives back the very record it was read from.
  EXPECT_STREQ(texto.Cadena(), "LXLG FIELD:Wpt:read,Read me,4");
}

}  // namespace
