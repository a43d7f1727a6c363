/*
 * Exercises Lee_Texto, which reads layer sets from the lines of a style file. Lee feeds a text
 * through LectorMemoria into a Leido, and the result is compared as a Resumen summary, where
 * braces enclose sub-layers, with extra field checks where the summary says too little. Further
 * tests cover the choice of picture folder, the nesting limit, agreement with the binary form, and
 * reading from a file on disk. The language comes either from the argument of the call or from a
 * Languages= list matched against Idioma_Prueba.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "entorno_capas.h"
#include "maps/vector/TCapasPolilineas.h"
#include "tests/support/Escribe_Capas.h"

namespace {

using TextoTest = EntornoCapas;

// `bien` has no value until Lee has run.
struct Leido {
  bool bien;
  TCapasPolilineas capas;
};

// The set is not emptied first, so a second call on the same Leido shows what a read does to
// earlier contents.
void Lee(Leido& r, const std::string& texto, const DString& carpeta = DString(), int idioma = 0) {
  LectorMemoria f(texto, true);
  r.bien = r.capas.Lee_Texto(*f, carpeta, idioma);
}

std::string Capa0(const Leido& r, const std::function<std::string(const TCapaPolilineas&)>& campo) {
  // An empty set gives a marker text, so a failed case reports a mismatch instead of asking for a
  // layer that is not there.
  return r.capas.Numero() ? campo(*r.capas.Capa(0)) : "<none>";
}

std::string Hex(uint32_t v) {
  char t[16];
  std::snprintf(t, sizeof t, "%08X", v);
  return t;
}

// std::to_string gives six decimals, which is why 25.5 is expected as 25.500000.
std::string Real(double v) { return std::to_string(v); }

TEST_F(TextoTest, StyleFileLines) {
  // The calls below pass language 0, so names take their first part until a Languages= list is
  // read. With en,es the setting picks the second entry, and A|B then gives B.
  Idioma_Prueba() = 1;  // es
  struct Caso {
    const char* que;
    std::string texto;
    std::string resumen;
    std::function<std::string(const Leido&)> extra;
    std::string esperado;
  };
  // Ten values, positions 0 to 9; the case below appends an eleventh.
  const std::string diez = "L=3000,Road,0x0000FF,0xFF0000,0,25.5,0.5,1,2.9,4.5";
  const std::string veintidos =
      "L=3000,Road,0x0000FF,0xFF0000,1,25.5,0.5,1,2.9,4.5,5,Pin,7,3,1.5,8,0,9,0,00FF00FF0F0F0F0F,1,2.5";
  // Each text is read into a new set. `resumen` is the expected outline, and `extra`, where
  // present, produces a text to compare with `esperado`.
  const Caso casos[] = {
      {"layer lines only: a flat set", "L1=3000,A\nL2=101,B\r\nL3=9000,C", "3000:A,101:B,9000:C", nullptr, ""},
      {"two fields: every other value of a new layer", "L1=9000,Name", "9000:Name",
       [](const Leido& r) {
         // A layer with nothing but its name set supplies the expected defaults, so the case need
         // not list them. The set is handed the raw pointer and nothing here deletes it.
         TCapasPolilineas nueva;
         auto* c = new TCapaPolilineas(&nueva);
         c->Nombre_Capa = "Name";
         nueva.Anyade(c);
         return Diferencia_Capas(r.capas, nueva);
       },
       ""},
      {"an empty type id keeps 9000", "L=,Name", "9000:Name", nullptr, ""},
      {"0xAC stands for a comma", "L=3000, Main\xAC North ", "3000:Main, North", nullptr, ""},
      {"fewer than two fields", "L=3000\nL=\nL1=3001,ok", "3001:ok", nullptr, ""},
      {"keys not beginning with L, no key, comments", "X=3000,A\n=3000,B\n; L=3000,C\nL=3001,D ; comment",
       "3001:D", nullptr, ""},
      {"11 fields apply positions 0 to 9 only", diez + ",7",
       "3000:Road",
       [](const Leido& r) {
         // The appended 7 stands at position 10, where the 22-field line sets Escala_Minima to 5;
         // here that field stays 0. The width 2.9 is stored as the integer 2.
         return Capa0(r, [](const TCapaPolilineas& c) {
           return Hex(c.Color_Linea) + " " + Hex(c.Color_Relleno) + " " + std::to_string(c.Visible()) + " " +
                  Real(c.Escala_Maxima) + " " + Real(c.Opacidad) + " " + std::to_string(c.Estilo_Brocha) + " " +
                  std::to_string(c.Ancho_Minimo) + " " + Real(c.Ancho) + " " + Real(c.Escala_Minima);
         });
       },
       "000000FF 00FF0000 0 25.500000 0.500000 1 2 4.500000 0.000000"},
      {"22 fields set every field", veintidos, "3000:Road",
       [](const Leido& r) {
         // The sixteen hex digits fill two fields: the first eight, 00FF00FF, go to Patron_Alto
         // and the last eight, 0F0F0F0F, to Patron_Bajo.
         return Capa0(r, [](const TCapaPolilineas& c) {
           return Real(c.Escala_Minima) + " " + c.Nombre_Simbolo.Cadena() + " " + std::to_string(c.Simbolo != nullptr) +
                  " " + std::to_string(c.Estilo_Linea) + " " + std::to_string(c.Byte_A) + " " + Real(c.Real_A) + " " +
                  std::to_string(c.Entero_A) + " " + std::to_string(c.Mostrar_Nombre) + " " +
                  std::to_string(c.Entero_B) + " " + std::to_string(c.Expandida) + " " + Hex(c.Patron_Alto) + " " +
                  Hex(c.Patron_Bajo) + " " + std::to_string(c.Poligono) + " " + Real(c.Real_B);
         });
       },
       "5.000000 Pin 1 7 3 1.500000 8 0 9 0 00FF00FF 0F0F0F0F 1 2.500000"},
      {"\"0x\" integers and comma decimals", "L=0xBB8,A,0x10,-1,0x3,1,0,0xFF,1,0",
       "3000:A",
       [](const Leido& r) {
         // 0xBB8 is 3000, the id in the summary. The colour -1 becomes FFFFFFFF, and a visible
         // value of 0x3 reads back as 1.
         return Capa0(r, [](const TCapaPolilineas& c) {
           return Hex(c.Color_Linea) + " " + Hex(c.Color_Relleno) + " " + std::to_string(c.Visible()) + " " +
                  std::to_string(c.Estilo_Brocha);
         });
       },
       "00000010 FFFFFFFF 1 255"},
      {"<Layers> after a top <Style> is ignored, after a layer line it opens the sub-layers",
       "<Style>\nLanguages=en\n</Style>\n<Layers>\nL=3000,A\n<Layers>\nL=3010,B\n</Layers>\nL=101,C\n</Layers>\nL=9,"
       "after the end",
       "3000:A{3010:B},101:C", nullptr, ""},
      {"<Layers> after a style section that follows a layer", "L=3000,A\n<Style>\n</Style>\n<Layers>\nL=1,B",
       "3000:A{1:B}", nullptr, ""},
      {"a file that begins with <Layers>", "<Layers>\n<Layers>\nL=1,A\n</Layers>", "1:A", nullptr, ""},
      {"the language list chooses the name part", "L=1,A|B\n<Style>\nLanguages=en,es\n</Style>\nL=2,A|B", "1:A,2:B",
       nullptr, ""},
      {"a sub-level inherits the language choice",
       "<Style>\nLanguages=en,es\n</Style>\nL=1,A|B\n<Layers>\nL=2,C|D\n</Layers>", "1:B{2:D}", nullptr, ""},
      {"Languages= outside <Style> is a layer line", "Languages=en,es", "0:es", nullptr, ""},
      {"an unclosed style section runs to the end", "<Style>\nL=1,A", "", nullptr, ""},
      {"blank and VOID lines", "\n\n  \t\nVOID\n   L=1,A   \n", "1:A", nullptr, ""},
      {"an empty file", "", "", nullptr, ""},
  };
  for (const Caso& c : casos) {
    Leido r;
    Lee(r, c.texto, Conjunto_Garmin());
    EXPECT_TRUE(r.bien) << c.que;
    EXPECT_EQ(Resumen(r.capas), c.resumen) << c.que;
    // An empty std::function throws when called, so cases without an extra check are skipped.
    if (c.extra) {
      EXPECT_EQ(c.extra(r), c.esperado) << c.que;
    }
  }
}

TEST_F(TextoTest, PictureFolderOfTheCallerOrOfTheFile) {
  const DString garmin = Conjunto_Garmin();
  // Both layers name the same symbol, Pin, at position 11. The two archives hold it in different
  // widths, so the width tells which one was used.
  const std::string fichero =
      "<Style>\nPoiImages=" + std::string(entorno.programa.sistema("symbols\\otro.zip")) +
      "\n</Style>\nL=1,A,0,0,1,0,0,0,1,0,0,Pin\n<Layers>\nL=2,B,0,0,1,0,0,0,1,0,0,Pin\n</Layers>";
  // The caller's folder wins: Pin of garmin.zip (8 pixels wide).
  Leido r;
  Lee(r, fichero, garmin);
  ASSERT_EQ(Resumen(r.capas), "1:A{2:B}");
  EXPECT_EQ(r.capas.Carpeta_Imagenes.Compara(garmin), 0);
  EXPECT_EQ(r.capas.Capa(0)->Simbolo->simbolo.Retorna_Ancho(), 8);
  // The sub-layer has no folder line of its own; its width shows that the choice reaches nested
  // sets.
  EXPECT_EQ(r.capas.Busca_Id(2)->Simbolo->simbolo.Retorna_Ancho(), 8);
  // Without one, the file's: Pin of otro.zip (6 pixels wide).
  Leido s;
  Lee(s, fichero);
  EXPECT_EQ(s.capas.Capa(0)->Simbolo->simbolo.Retorna_Ancho(), 6);
  EXPECT_EQ(s.capas.Busca_Id(2)->Simbolo->simbolo.Retorna_Ancho(), 6);
}

TEST_F(TextoTest, NestingDeeperThanSixteenLevelsFailsAndKeepsTheSet) {
  // Each round opens one more set, and the last one opened stays empty but still counts. An
  // argument of 15 therefore makes 16 levels, and 16 makes 17, one too many.
  auto anidado = [](int niveles) {
    std::string s;
    for (int i = 0; i < niveles; ++i) s += "L=" + std::to_string(i) + ",x\n<Layers>\n";
    return s;
  };
  Leido r;
  Lee(r, "L=5,kept");
  // The folder is set by hand because a failed read must keep it along with the layers.
  r.capas.Carpeta_Imagenes = "before";
  Lee(r, anidado(16) + "\n<Style>\nPoiImages=after\n</Style>");
  EXPECT_FALSE(r.bien);
  EXPECT_EQ(Resumen(r.capas), "5:kept");
  EXPECT_STREQ(r.capas.Carpeta_Imagenes.Cadena(), "before");
  // Recursion without a limit could exhaust the stack at this depth, so the refusal has to come on
  // the way down.
  Lee(r, anidado(100000));
  EXPECT_FALSE(r.bien);
  // The earlier failures must not spoil the set for a later read. The depth of 16 counted below
  // also shows that the old layer 5, which had no sub-layers, was replaced.
  Lee(r, anidado(15));
  EXPECT_TRUE(r.bien);
  int niveles = 1;
  for (const TCapasPolilineas* c = &r.capas; c->Numero() && c->Capa(0)->Subcapas; c = c->Capa(0)->Subcapas.get()) ++niveles;
  EXPECT_EQ(niveles, 16);
}

TEST_F(TextoTest, AThreeLevelSetReadsTheSameFromItsStyleFileAndItsBinaryForm) {
  Idioma_Prueba() = 1;  // es: the second name parts
  // The two forms get their language by different routes: the text through the setting above with
  // 0 as argument, the binary through the argument 1. Both must end with the second name parts.
  Leido texto;
  Lee(texto, Lee_Fichero_Entero(Datos_Vector("capas_tres_niveles.llay")), Conjunto_Garmin());
  ASSERT_TRUE(texto.bien);
  TCapasPolilineas binario;
  LectorMemoria f(Lee_Fichero_Entero(Datos_Vector("capas_v17.bin")), false);
  DString error;
  ASSERT_TRUE(binario.Lee_Binario(*f, error, Conjunto_Garmin(), 1));
  EXPECT_EQ(Resumen(texto.capas), "3000:Calle{3010:{3020:Track},3001:Path},101:Peak,9000:Otro");
  EXPECT_EQ(Diferencia_Capas(texto.capas, binario, 17), "");
  EXPECT_NE(texto.capas.Busca_Id(101)->Simbolo, nullptr);
}

TEST_F(TextoTest, AFileOnDiskIsReadThroughTheFileClass) {
  TFicheroJVQ f;
  ASSERT_TRUE(f.Abre(DString(Datos_Vector("capas_tres_niveles.llay").c_str()), FJVQ_LECTURA | FJVQ_TEXTO));
  TCapasPolilineasMain capas;
  // With no folder from the caller, the one named in the file is kept as written, and language 0
  // gives the first name parts.
  EXPECT_TRUE(capas.Lee_Texto(f, DString(), 0));
  EXPECT_EQ(Resumen(capas), "3000:Road{3010:{3020:Track},3001:Path},101:Peak,9000:Other");
  EXPECT_STREQ(capas.Carpeta_Imagenes.Cadena(), "ignored\\when\\the\\caller\\hands\\a\\folder");
}

}  // namespace
