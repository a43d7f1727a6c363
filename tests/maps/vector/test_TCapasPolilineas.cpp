/*
 * Checks a tree of map layers, in which sets hold layers and a layer may hold a set of sub-layers.
 * Most tests build a small tree with Nueva and then ask it for visibility, width, names, children,
 * icons or symbols, many of which depend on the layers above. Case tables hold either plain values
 * or lambdas that run only in the loop after the table, on one shared tree. The language reader
 * and the symbol library live outside the tree, so what one step sets there is seen by the steps
 * that follow.
 */
#include "maps/vector/TCapasPolilineas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "elements/TBibliotecaSimbolos.h"
#include "entorno_capas.h"

namespace {

using CapasTest = EntornoCapas;

// The tests do not delete the layers made here; once added, a layer is left to its set. Pass
// `road->Crea_Subcapas()` as the set to make a sub-layer.
TCapaPolilineas* Nueva(TCapasPolilineas& capas, int32_t id, const char* nombre = "") {
  auto* c = new TCapaPolilineas(&capas);
  c->Id = id;
  c->Nombre_Capa = nombre;
  capas.Anyade(c);
  return c;
}

// The text is copied into a std::string because the DString it comes from ends with this function.
std::string Nombre(TElementoGPS& e) {
  DString t;
  e.Nombre_Fichero(t);
  return t.Cadena();
}

// std::to_string writes six decimals and the first four characters are kept: 4 gives "4.000000"
// and then "4.00", while -1 gives "-1.0".
std::string Ancho(float a) { return std::to_string(a).substr(0, 4); }

TEST_F(CapasTest, StylesFollowTheirParentsAndFindTheirNames) {
  // Road (max scale 10, width 4) > Lane (no limits, width 0.05) > Mark (width 0.05)
  TCapasPolilineas capas;
  TCapaPolilineas* road = Nueva(capas, 3000, "Road");
  road->Escala_Maxima = 10;
  road->Ancho = 4.0f;
  TCapaPolilineas* lane = Nueva(road->Crea_Subcapas(), 3010);
  // A scale of 50 is inside lane's own limit of 100 but over road's 10, so only the parent can
  // hide lane there.
  lane->Escala_Maxima = 100;
  lane->Ancho = 0.05f;
  TCapaPolilineas* mark = Nueva(lane->Crea_Subcapas(), 5000);
  mark->Ancho = 0.05f;
  // Shares id 3010 with lane on purpose: the search has to go down into Road's sub-layers before
  // it moves on to this layer.
  TCapaPolilineas* later = Nueva(capas, 3010, "later");
  // A top-level layer has no ancestor to take a width from, and its id has no entry in the name
  // table.
  TCapaPolilineas* thin = Nueva(capas, 4242);
  thin->Ancho = 0.05f;

  struct Caso {
    const char* que;
    std::function<std::string()> obtenido;
    std::string esperado;
  };
  // The lambdas hold references to the layers and run in order in the loop below. A case that
  // changes a layer must put it back before it returns, since later cases use the same tree.
  const Caso casos[] = {
      {"child inside its own limits, parent's maximum exceeded", [&] { return std::to_string(lane->Visible(50)); }, "0"},
      {"child and parent inside their limits", [&] { return std::to_string(lane->Visible(5)); }, "1"},
      {"grandchild under a hidden-at-k grandparent", [&] { return std::to_string(mark->Visible(50)); }, "0"},
      {"hidden parent hides the child", [&] {
         road->Flags &= ~FLAG_ELEM_VISIBLE;
         bool v = mark->Visible(1);
         road->Flags |= FLAG_ELEM_VISIBLE;
         return std::to_string(v);
       }, "0"},
      {"minimum scale above k", [&] {
         // A scale of 1 is within road's limit of 10, so only lane's own minimum of 2 can hide it.
         lane->Escala_Minima = 2;
         bool v = lane->Visible(1);
         lane->Escala_Minima = 0;
         return std::to_string(v);
       }, "0"},
      {"width 0.05 inherits the parent's 4.0", [&] { return Ancho(lane->Retorna_Ancho(true)); }, "4.00"},
      {"width 0.05 inherits from the nearest wide ancestor", [&] { return Ancho(mark->Retorna_Ancho(true)); }, "4.00"},
      {"width 0.05 without inheriting", [&] { return Ancho(lane->Retorna_Ancho(false)); }, "-1.0"},
      {"width 0.05 with no wide ancestor", [&] { return Ancho(thin->Retorna_Ancho(true)); }, "-1.0"},
      {"own width of at least 0.1", [&] { return Ancho(road->Retorna_Ancho(true)); }, "4.00"},
      {"Busca_Id takes the sub-layer before a later top-level layer",
       [&] { return std::to_string(capas.Busca_Id(3010) == lane && capas.Busca_Id(3010) != later); }, "1"},
      {"Busca_Id of a missing id", [&] { return std::to_string(capas.Busca_Id(77) == nullptr); }, "1"},
      {"nameless layer of id 3010", [&] { return Nombre(*lane); }, "Layers:5"},
      {"nameless layer of id 16000", [&] {
         lane->Id = 16000;
         std::string n = Nombre(*lane);
         lane->Id = 3010;
         return n;
       }, "Layers:33"},
      {"nameless layer of an id outside the table", [&] { return Nombre(*thin); }, ""},
      {"named layer", [&] { return Nombre(*road); }, "Road"},
      {"two-part name, current language second in the list", [&] {
         // Language 1 is "es", the second code of "en,es", so the second part of the name is
         // taken.
         Idioma_Prueba() = 1;  // es
         DString n("Road|Calle");
         Aplica_Idioma(n, Eleccion_Idioma("en,es"));
         return std::string(n.Cadena());
       }, "Calle"},
      {"two-part name, current language missing from the list", [&] {
         // "de" is not in the list; the choice falls back to 0, the first part.
         Idioma_Prueba() = 4;  // de
         DString n("Road|Calle");
         Aplica_Idioma(n, Eleccion_Idioma("en,es"));
         return std::string(n.Cadena());
       }, "Road"},
  };
  for (const Caso& c : casos) EXPECT_EQ(c.obtenido(), c.esperado) << c.que;
}

TEST(IdiomasCapas, ChoiceIsTheLastMatchOfTheCurrentCodeAndPartsAreTrimmed) {
  // The reader is global. It is taken out again with nullptr further down, so that later tests do
  // not get this fixed language.
  Pon_Lector_Num_Idioma([] { return 1; });  // es
  struct Caso {
    const char* lista;
    int eleccion;
  };
  // Codes match whatever their case and surrounding blanks. "es,en,Es" matches at 0 and at 2, and
  // the last one wins; in ",,es" the empty entries still count as positions, which gives 2. No
  // match gives 0, the same as a match in first place.
  for (const Caso& c : {Caso{"en,es", 1}, Caso{"ES,fr", 0}, Caso{"es,en,Es", 2}, Caso{"en, es ", 1},
                        Caso{"", 0}, Caso{"de,fr", 0}, Caso{",,es", 2}})
    EXPECT_EQ(Eleccion_Idioma(c.lista), c.eleccion) << c.lista;
  Pon_Lector_Num_Idioma(nullptr);

  struct Parte {
    const char* nombre;
    int idioma;
    const char* esperado;
  };
  // An index below zero or past the last part takes the first part, but a part that exists and is
  // empty stays empty. A name without '|' is left as it is, blanks included.
  for (const Parte& p : {Parte{" A | B ", 1, "B"}, Parte{"A|B", 5, "A"}, Parte{"A|B", -1, "A"},
                         Parte{"A||C", 1, ""}, Parte{" plain ", 1, " plain "}}) {
    DString n(p.nombre);
    Aplica_Idioma(n, p.idioma);
    EXPECT_STREQ(n.Cadena(), p.esperado) << p.nombre << " " << p.idioma;
  }
}

TEST_F(CapasTest, ElementOperationsOfLayersAndSets) {
  TCapasPolilineasMain capas;
  TCapaPolilineas* a = Nueva(capas, 3000, "A");
  TCapasPolilineas& sub = a->Crea_Subcapas();
  TCapaPolilineas* a1 = Nueva(sub, 3001, "A1");
  TCapaPolilineas* a2 = Nueva(sub, 3002, "A2");
  TCapaPolilineas* b = Nueva(capas, 101, "B");

  EXPECT_EQ(Nombre(capas), "Mapas:157");
  EXPECT_EQ(Nombre(sub), "Menu:136");
  EXPECT_EQ(a->Conjunto(), &capas);
  EXPECT_EQ(a1->Capa_Padre(), a);
  EXPECT_EQ(a->Capa_Padre(), nullptr);
  EXPECT_EQ(a->Consulta_44(), 1);

  // Children: the set lists its layers; a layer its sub-layers while expanded.
  EXPECT_EQ(capas.Num_Hijos(), 2);
  VectorP<TElementoGPS> hijos(0, 10, false);
  a->Anyade_Hijos(hijos);
  // Only the direct sub-layers are added, in the order they were created.
  ASSERT_EQ(hijos.Numero(), 2);
  EXPECT_EQ(&hijos[1], a2);
  EXPECT_EQ(a->Num_Hijos(), 2);
  // While collapsed, the layer keeps its sub-layers but neither lists nor counts them.
  a->Expandida = false;
  // `hijos` only refers to layers that `sub` still holds. `a2` is used further down, so emptying
  // the list must not delete them.
  hijos.Vacia();
  a->Anyade_Hijos(hijos);
  EXPECT_EQ(hijos.Numero(), 0);
  EXPECT_EQ(a->Num_Hijos(), 0);
  EXPECT_EQ(b->Num_Hijos(), 0);

  EXPECT_TRUE(capas.Contiene(&capas));
  // The search covers the set itself, layers at any depth and the sub-layer sets between them; `b`
  // is outside `sub`, so asking `sub` for it fails.
  EXPECT_TRUE(capas.Contiene(a2));
  EXPECT_TRUE(capas.Contiene(&sub));
  TCapasPolilineas otra;
  EXPECT_FALSE(capas.Contiene(&otra));
  EXPECT_FALSE(sub.Contiene(b));

  // The default layer: selected and shown, every other one cleared.
  a1->Seleccionada = 1;
  // Hidden first, so that the check of Visible shows that marking the default layer turns it on.
  // `a1`, one level down, shows that the clearing reaches sub-layers.
  b->Flags &= ~FLAG_ELEM_VISIBLE;
  capas.Marca_Defecto(b);
  EXPECT_EQ(b->Seleccionada, 1);
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(a1->Seleccionada, 0);

  int icono = 0;
  DString nombre("x");
  // A plain layer gives icon 12 and one with sub-layers gives 6, and the name comes back empty.
  // Once a symbol is loaded, the index is -1 and the name says which picture to use.
  b->Icono(icono, nombre);
  EXPECT_EQ(icono, 12);
  a->Icono(icono, nombre);
  EXPECT_EQ(icono, 6);
  EXPECT_TRUE(nombre.Es_Vacia());
  a->Nombre_Simbolo = "Pin";
  a->Carga_Simbolo(DString());
  a->Icono(icono, nombre);
  EXPECT_EQ(icono, -1);
  EXPECT_STREQ(nombre.Cadena(), "Pin");

  DString error;
  EXPECT_EQ(capas.Lee("whatever.llay", error, nullptr), 0);
  capas.Vacia();
  EXPECT_EQ(capas.Numero(), 0);
}

TEST_F(CapasTest, SymbolsAreBareNamesFoundInTheFolderOrByName) {
  const DString garmin = Conjunto_Garmin();
  struct Caso {
    const char* nombre;
    const char* carpeta;  // "set": the test set garmin.zip
    int ancho;            // -1: no picture
  };
  const Caso casos[] = {
      {" Pin ", "set", 8},           // trimmed, "bmp" added
      {"Flag.BMP", "set", 4},        // an extension of its own
      {"Waypoint", "", 32},          // by name, in the icon library's sets
      {"Solo", "", 5},               // by name, in another set
      {"Missing", "set", -1},
      {"sub\\Flag.bmp", "set", -1},  // not a bare name
      {"sub/Flag.bmp", "set", -1},
      {"..\\Fuera.bmp", "set", -1},
      {"..", "set", -1},
      {"c:Pin", "", -1},
      {"/etc/passwd", "", -1},
      {"", "set", -1},
  };
  for (const Caso& c : casos) {
    TCapaPolilineas capa;
    capa.Nombre_Simbolo = c.nombre;
    capa.Carga_Simbolo(std::string(c.carpeta) == "set" ? garmin : DString(c.carpeta));
    // The pictures differ in width, so the number tells which one was found and not merely that
    // one was: 8 for Pin, 4 for Flag, 32 for Waypoint and 5 for Solo.
    EXPECT_EQ(capa.Simbolo ? capa.Simbolo->simbolo.Retorna_Ancho() : -1, c.ancho) << c.nombre;
  }
  // The same picture for the same path, once in the cache.
  TCapaPolilineas x, y;
  x.Nombre_Simbolo = "Pin";
  y.Nombre_Simbolo = "pin.bmp";
  x.Carga_Simbolo(garmin);
  y.Carga_Simbolo(garmin);
  // The pointers are compared, not the pictures: "Pin" and "pin.bmp" lead to the same path once
  // the extension is added and case is ignored, and both layers share one cached symbol.
  EXPECT_EQ(x.Simbolo, y.Simbolo);
}

TEST_F(CapasTest, TheMapSymbolArchiveIsRegisteredOnce) {
  const DString sin_extension(entorno.programa.sistema("symbols\\otro").c_str());
  // Takes the archive's path without its extension. Repeating the call adds no second copy, and an
  // empty path adds nothing.
  TCapasPolilineas::Registra_Simbolos(sin_extension);
  EXPECT_EQ(biblioteca.Num_Cache(), 2);  // Pin and Solo
  TCapasPolilineas::Registra_Simbolos(sin_extension);
  EXPECT_EQ(biblioteca.Num_Cache(), 2);
  TCapasPolilineas::Registra_Simbolos(DString());
  EXPECT_EQ(biblioteca.Num_Cache(), 2);
}

}  // namespace
