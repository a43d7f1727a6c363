/*
 * Exercises Lee_Binario of TCapasPolilineas on bytes held in memory. Layer sets are filled by
 * helpers, turned into bytes by Escribe or put together by hand in Anidado, read back through
 * LectorMemoria, and compared field by field with Diferencia_Capas or as text with Resumen. The
 * stored fixtures are also compared with the writer's output, so a format change has to reach the
 * writer, the reader and the fixtures together. The tests cover versions 0 to 17, the layer
 * selected by the default id, and refused input, which must leave the set as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "entorno_capas.h"
#include "maps/vector/TCapasPolilineas.h"
#include "tests/support/Escribe_Capas.h"

namespace {

using BinarioTest = EntornoCapas;

std::string Escribe(const TCapasPolilineas& capas, int32_t version) {
  TFicheroJVQdatos f(FJVQ_ESCRITURA | FJVQ_BINARIO);
  Escribe_Capas_Binario(f, capas, version);
  int32_t n = 0;
  // The buffer belongs to the caller once taken out, so it is freed here with delete[]. The string
  // is built with the length n because the data holds zero bytes, which would end a C string
  // early.
  char* datos = f.Quita_Buffer(n);
  std::string s(datos, static_cast<size_t>(n));
  delete[] datos;
  return s;
}

// Gives the four bytes of an integer, lowest first: 17 becomes 11 00 00 00 and -1 becomes four FF
// bytes. The cast to unsigned keeps the shift of a negative value well defined.
std::string Int(int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
  return s;
}

// Names with the language parts resolved, as a read with that choice gives them.
void Resuelve_Nombres(TCapasPolilineas& capas, int idioma) {
  for (int i = 0; i < capas.Numero(); ++i) {
    Aplica_Idioma(capas.Capa(i)->Nombre_Capa, idioma);
    // Names are changed in place at each depth with the same language.
    if (capas.Capa(i)->Subcapas) Resuelve_Nombres(*capas.Capa(i)->Subcapas, idioma);
  }
}

// `niveles` sets nested through the first layer of each, in version 17.
std::string Anidado(int niveles) {
  TCapaPolilineas capa;
  std::string s;
  // The heads go from the outermost set inwards, each with its version and a count of one layer.
  // The last argument says whether a sub-layer set follows: for three levels it is true, true,
  // false.
  for (int i = 0; i < niveles; ++i) {
    s += Int(17) + Int(1);
    TFicheroJVQdatos f(FJVQ_ESCRITURA | FJVQ_BINARIO);
    Escribe_Cabeza_Definicion(f, capa, 17, i + 1 < niveles);
    // Stepping back from the current position by its offset gives the start of the buffer, so the
    // whole head is appended.
    s.append(f.Datos_Posicion() - f.Retorna_Posicion(), static_cast<size_t>(f.Longitud()));
  }
  // The closing parts come after the innermost head, one per level. The -1 is the default id that
  // ends each set; it names no layer.
  for (int i = 0; i < niveles; ++i) {
    TFicheroJVQdatos f(FJVQ_ESCRITURA | FJVQ_BINARIO);
    Escribe_Cola_Definicion(f, capa, 17);  // the layer ends, then its set
    f << int32_t{-1};
    s.append(f.Datos_Posicion() - f.Retorna_Posicion(), static_cast<size_t>(f.Longitud()));
  }
  return s;
}

int Profundidad(const TCapasPolilineas& capas) {
  int n = 1;
  // Only the first layer of each set is followed, which is the path Anidado nests along. Numero()
  // is tested first, so an empty set counts as one level and Capa(0) is not asked of it.
  for (const TCapasPolilineas* c = &capas; c->Numero() && c->Capa(0)->Subcapas; c = c->Capa(0)->Subcapas.get()) ++n;
  return n;
}

TEST_F(BinarioTest, AThreeLevelVersion17SetReadsBackFieldForField) {
  const std::string datos = Lee_Fichero_Entero(Datos_Vector("capas_v17.bin"));
  TCapasPolilineas esperado;
  Llena_Capas_Tres_Niveles(esperado);
  // The committed fixture is what the writer makes.
  EXPECT_EQ(Escribe(esperado, 17), datos);

  for (int idioma : {0, 1}) {
    TCapasPolilineas leido;
    LectorMemoria f(datos, false);
    // The old text shows that a successful read clears the error, not merely that it leaves it
    // alone.
    DString error("old");
    ASSERT_TRUE(leido.Lee_Binario(*f, error, Conjunto_Garmin(), idioma));
    EXPECT_TRUE(error.Es_Vacia());
    TCapasPolilineas resuelto;
    Llena_Capas_Tres_Niveles(resuelto);
    // The filled set still holds the names in both languages and has no symbols loaded. Both steps
    // are repeated on it here, because the read does them itself with the folder and language it
    // is given.
    Resuelve_Nombres(resuelto, idioma);
    for (int i = 0; i < resuelto.Numero(); ++i)
      if (!resuelto.Capa(i)->Nombre_Simbolo.Es_Vacia()) resuelto.Capa(i)->Carga_Simbolo(Conjunto_Garmin());
    EXPECT_EQ(Diferencia_Capas(leido, resuelto, 17), "") << idioma;
    EXPECT_EQ(Resumen(leido), idioma ? "3000:Calle{3010:{3020:Track},3001:Path},101:Peak,9000:Otro"
                                     : "3000:Road{3010:{3020:Track},3001:Path},101:Peak,9000:Other");
    // Owners: each layer in its set, each sub-layer set under its layer.
    TCapaPolilineas* track = leido.Busca_Id(3020);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->Capa_Padre(), leido.Busca_Id(3010));
    EXPECT_EQ(track->Capa_Padre()->Capa_Padre(), leido.Busca_Id(3000));
    EXPECT_NE(leido.Busca_Id(101)->Simbolo, nullptr);
  }
}

TEST_F(BinarioTest, EveryVersionReadsItsOwnFields) {
  TCapasPolilineas planas;
  Llena_Capas_Planas(planas);
  EXPECT_EQ(Escribe(planas, 1), Lee_Fichero_Entero(Datos_Vector("capas_v1.bin")));
  EXPECT_EQ(Escribe(planas, 10), Lee_Fichero_Entero(Datos_Vector("capas_v10.bin")));
  // Were this layer still selected, its id would be written as the default and the read would make
  // the hidden layer visible, so it would no longer equal the set written.
  planas.Capa(1)->Seleccionada = 0;
  for (int32_t version = 0; version < 18; ++version) {
    TCapasPolilineas leido;
    LectorMemoria f(Escribe(planas, version), false);
    DString error;
    ASSERT_TRUE(leido.Lee_Binario(*f, error, DString(), 0)) << version;
    EXPECT_EQ(Diferencia_Capas(leido, planas, version), "") << version;
    // What the version does not carry keeps the new-layer value.
    const TCapaPolilineas& c = *leido.Capa(0);
    // Each field appears from a certain version on: the name from 2, the line style from 6, Real_A
    // from 9. Version 8 therefore gives 0 for Real_A and version 9 gives 1.5.
    EXPECT_EQ(c.Nombre_Capa.Es_Vacia(), version <= 1) << version;
    EXPECT_EQ(c.Estilo_Linea, version > 5 ? 6 : 0) << version;
    EXPECT_EQ(c.Real_A, version > 8 ? 1.5f : 0.0f) << version;
  }
}

TEST_F(BinarioTest, TheDefaultIdSelectsItsLayerAndClearsEveryOther) {
  // Version 10: the fixture names 3001, whose layer is hidden; it is shown.
  TCapasPolilineas planas;
  LectorMemoria f(Lee_Fichero_Entero(Datos_Vector("capas_v10.bin")), false);
  DString error;
  ASSERT_TRUE(planas.Lee_Binario(*f, error, DString(), 0));
  EXPECT_EQ(planas.Capa(1)->Seleccionada, 1);
  EXPECT_TRUE(planas.Capa(1)->Visible());
  EXPECT_EQ(planas.Capa(0)->Seleccionada + planas.Capa(2)->Seleccionada, 0);

  // Nested: each sub-set names its own default, the top set one deep down;
  // only the top set's choice stays.
  TCapasPolilineas tres;
  Llena_Capas_Tres_Niveles(tres);
  tres.Busca_Id(3020)->Seleccionada = 1;  // the default written for all three levels
  std::string datos = Escribe(tres, 17);
  TCapasPolilineas leido;
  LectorMemoria g(datos, false);
  ASSERT_TRUE(leido.Lee_Binario(*g, error, DString(), 0));
  EXPECT_EQ(leido.Busca_Id(3020)->Seleccionada, 1);
  // Now the top level names 9000: the deep selection is cleared.
  datos.replace(datos.size() - 4, 4, Int(9000));
  TCapasPolilineas otro;
  LectorMemoria h(datos, false);
  ASSERT_TRUE(otro.Lee_Binario(*h, error, DString(), 0));
  EXPECT_EQ(otro.Busca_Id(9000)->Seleccionada, 1);
  EXPECT_EQ(otro.Busca_Id(3020)->Seleccionada, 0);
}

TEST_F(BinarioTest, BadInputFailsAndLeavesTheSetAsItWas) {
  const std::string bueno = Lee_Fichero_Entero(Datos_Vector("capas_v17.bin"));
  struct Caso {
    const char* que;
    std::string datos;
    const char* error;
  };
  std::string version18 = bueno;
  version18.replace(0, 4, Int(18));
  std::string sub18 = bueno;  // the first nested set's version
  // The search starts at byte 4 to pass over the outer set's own version. The first nested set
  // holds two layers, 3010 and 3001, hence the pattern 17, 2.
  const size_t sub = bueno.find(Int(17) + Int(2), 4);
  ASSERT_NE(sub, std::string::npos);
  sub18.replace(sub, 4, Int(18));
  // Only an unknown version gives an error text; the other refusals leave it empty. The count
  // 100001 comes with 21 zero bytes per layer, while 100000 is followed by far too little data.
  const Caso casos[] = {
      {"version 18", version18, " _c1 ZarazERI:49"},
      {"version 18 of a nested set", sub18, " _c1 ZarazERI:49"},
      {"count -1", Int(17) + Int(-1), ""},
      {"count 100001", Int(17) + Int(100001) + std::string(21 * 100001, '\0'), ""},
      {"count far past the end", Int(17) + Int(100000) + bueno, ""},
      {"empty", "", ""},
      {"1000 levels deep", Anidado(1000), ""},
      {"17 levels deep", Anidado(17), ""},
      {"no default id", bueno.substr(0, bueno.size() - 4), ""},
  };
  for (const Caso& c : casos) {
    TCapasPolilineas capas;
    Llena_Capas_Planas(capas);
    // The set is filled beforehand and summarised, so layers added, lost or renamed by a failed
    // read would show.
    const std::string antes = Resumen(capas);
    LectorMemoria f(c.datos, false);
    DString error("old");
    EXPECT_FALSE(capas.Lee_Binario(*f, error, DString(), 0)) << c.que;
    EXPECT_STREQ(error.Cadena(), c.error) << c.que;
    EXPECT_EQ(Resumen(capas), antes) << c.que;
  }
  // Every cut of a good file fails cleanly.
  for (size_t n = 0; n < bueno.size(); ++n) {
    TCapasPolilineas capas;
    LectorMemoria f(bueno.substr(0, n), false);
    DString error;
    EXPECT_FALSE(capas.Lee_Binario(*f, error, DString(), 0)) << n;
    EXPECT_EQ(capas.Numero(), 0) << n;
  }
  // Sixteen levels are read.
  TCapasPolilineas capas;
  // This is the accepted side of the limit; 17 levels are refused above.
  LectorMemoria f(Anidado(16), false);
  DString error;
  ASSERT_TRUE(capas.Lee_Binario(*f, error, DString(), 0));
  EXPECT_EQ(Profundidad(capas), 16);
}

}  // namespace
