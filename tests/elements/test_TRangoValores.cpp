/*
 * Checks an optional maximum and minimum with a flag and a text, kept in the configuration as one
 * comma-separated value. The value is stored under the section given to the constructor, with the
 * number passed to Lee_Config as its key; Guarda_Config reuses that number, so Lee_Config comes
 * first here. Further tests feed texts of different lengths to the parser and try values on both
 * sides of the limits.
 */
#include "elements/TRangoValores.h"

#include <gtest/gtest.h>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"

namespace {

class RangoValores : public ::testing::Test {
 protected:
  EntornoConfig entorno;
  TConfig config;
};

TEST_F(RangoValores, StoredAndReadBack) {
  TRangoValores r("Alarms");
  r.Maximo = 120;
  r.Maximo_Activo = 1;
  r.Lee_Config(3);  // nothing stored yet: unchanged
  EXPECT_EQ(r.Numero, 3);
  EXPECT_EQ(r.Maximo, 120);
  r.Guarda_Config();
  EXPECT_EQ(entorno.registro("Alarms", "3"), "1,1,120.00000000,0,0.00000000,0,");
  TRangoValores leido("Alarms");
  // Set to values that differ from the stored ones, so the read has to overwrite them.
  leido.Flag = 1;
  leido.Texto = "old";
  leido.Lee_Config(3);
  EXPECT_EQ(leido.Maximo_Activo, 1);
  EXPECT_EQ(leido.Maximo, 120);
  EXPECT_EQ(leido.Minimo_Activo, 0);
  EXPECT_EQ(leido.Flag, 0);
  EXPECT_STREQ(leido.Texto.Cadena(), "");
  // Reals are written truncated.
  r.Minimo = -0.123456789;
  r.Minimo_Activo = 1;
  // The comma is written as it is. That works because the text is the last field and reading takes
  // everything up to the end.
  r.Texto = "a,b";
  r.Flag = 1;
  DString texto;
  r.A_Texto(texto);
  EXPECT_STREQ(texto.Cadena(), "1,1,120.00000000,1,-0.12345678,1,a,b");
}

TEST_F(RangoValores, TextsOfEveryLength) {
  struct {
    const char* texto;
    int max_on;
    double max;
    int min_on;
    double min;
    int flag;
    const char* resto;
  } casos[] = {
      {"", 1, 9, 1, 1, 1, "t"},                       // empty: unchanged
      {"1,0,5,0", 1, 9, 1, 1, 1, "t"},                // four parts: unchanged
      {"1,0,5,1,2", 0, 5, 1, 2, 0, "t"},              // five: the flag clears
      {"1,0,5,1,2,1", 0, 5, 1, 2, 0, "t"},            // six: likewise
      {"1,1,50.5,0,-3,1,x", 1, 50.5, 0, -3, 1, "x"},  // seven
      {"1,1,7,1,3,0,a,b", 1, 7, 1, 3, 0, "a,b"},      // the text runs to the end
      {",,,,,,", 0, 0, 0, 0, 0, ""},
      {"junk,x,y,z,w", 0, 0, 0, 0, 0, "t"},
  };
  for (const auto& c : casos) {
    // Starts from values a case can be told apart from, so "unchanged" is visible. The flag and
    // the text are taken only from seven parts on; with five or six the text stays "t".
    TRangoValores r("Colorv");
    r.Maximo_Activo = 1;
    r.Maximo = 9;
    r.Minimo_Activo = 1;
    r.Minimo = 1;
    r.Flag = 1;
    r.Texto = "t";
    r.Lee_Texto(c.texto);
    EXPECT_EQ(r.Maximo_Activo, c.max_on) << c.texto;
    EXPECT_EQ(r.Maximo, c.max) << c.texto;
    EXPECT_EQ(r.Minimo_Activo, c.min_on) << c.texto;
    EXPECT_EQ(r.Minimo, c.min) << c.texto;
    EXPECT_EQ(r.Flag, c.flag) << c.texto;
    EXPECT_STREQ(r.Texto.Cadena(), c.resto) << c.texto;
  }
}

TEST_F(RangoValores, LimitsAreInclusive) {
  TRangoValores r("Alarms");
  EXPECT_EQ(r.Fuera_de_Rango(1e9), 0);
  EXPECT_EQ(r.Fuera_de_Rango(-1e9), 0);
  r.Maximo_Activo = 1;
  r.Maximo = 10;
  EXPECT_EQ(r.Fuera_de_Rango(10), 0);
  EXPECT_EQ(r.Fuera_de_Rango(10.001), 1);
  // The minimum is still switched off, so a low value passes.
  EXPECT_EQ(r.Fuera_de_Rango(-50), 0);
  r.Minimo_Activo = 1;
  r.Minimo = -5;
  EXPECT_EQ(r.Fuera_de_Rango(-5), 0);
  EXPECT_EQ(r.Fuera_de_Rango(-5.5), 1);
}

}  // namespace
