/*
 * Checks the folder search: each call to Siguiente moves to the next match, whose path, size, date
 * and kind are then read from the same object. The files are made in a temporary folder with known
 * sizes and one known date. One test covers order and restarting, the other how a pattern matches
 * UTF-8 names.
 */
#include <gtest/gtest.h>
#include <utime.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/ficheros/TBuscaFicheros.h"
#include "platform/carpeta_temporal.h"

namespace {

TEST(BuscaFicheros, WalksTheMatchesAndStartsAgainAfterTheEnd) {
  CarpetaTemporal t;
  t.escribe("datos/sinpunto", "1234");
  t.escribe("datos/B.IMP", "12");
  t.escribe("datos/a.imp", "1");
  std::filesystem::create_directory(t.en("datos/sub"));
  // 86400 seconds are exactly one day after the epoch.
  utimbuf tiempos{86400, 86400};  // 2 January 1970
  ASSERT_EQ(utime(t.en("datos/sinpunto").c_str(), &tiempos), 0);

  // The folder is on disk as "datos"; results keep the pattern's spelling, "DATOS". The pattern
  // "*.*" also has to match names without a dot.
  TBuscaFicheros b((t.sistema("DATOS") + "\\*.*").c_str());
  std::vector<std::string> vistos;
  // The false that ends one round rewinds the search, so the second round must see the same four
  // entries.
  for (int vuelta = 0; vuelta < 2; ++vuelta) {
    vistos.clear();
    while (b.Siguiente()) vistos.push_back(b.Ruta().Cadena());
    ASSERT_EQ(vistos.size(), 4u);
    EXPECT_EQ(vistos[0], t.sistema("DATOS") + "\\a.imp");
    EXPECT_EQ(vistos[2], t.sistema("DATOS") + "\\sinpunto");
  }
  // A third round, in order without regard to case: a.imp, B.IMP with 2 bytes, sinpunto, then the
  // folder sub.
  ASSERT_TRUE(b.Siguiente());
  ASSERT_TRUE(b.Siguiente());
  EXPECT_EQ(b.Tamanyo(), 2u);
  EXPECT_FALSE(b.Es_Directorio());
  ASSERT_TRUE(b.Siguiente());
  EXPECT_EQ(b.Fecha(), TTemps(1970, 1, 2, 0, 0, 0));
  ASSERT_TRUE(b.Siguiente());
  EXPECT_TRUE(b.Es_Directorio());
  EXPECT_EQ(b.Tamanyo(), 0u);
  EXPECT_EQ(b.Fecha(), TTemps(1970, 1, 2, 0, 0, 0));  // a folder keeps the previous time

  TBuscaFicheros imp((t.sistema("datos") + "\\*.imp").c_str());
  int n = 0;
  while (imp.Siguiente()) ++n;
  EXPECT_EQ(n, 2);
  TBuscaFicheros nada((t.sistema("datos") + "\\*.gpx").c_str());
  EXPECT_FALSE(nada.Siguiente());
  EXPECT_FALSE(nada.Siguiente());
}

// Names on disk are UTF-8; the pattern's '?' stands for one character of
// the name, and the name comes back as it is.
TEST(BuscaFicheros, AQuestionMarkIsOneCharacterOfTheName) {
  CarpetaTemporal t;
  t.escribe("Caf\xC3\xA9.txt", "x");
  t.escribe("Cafes.txt", "x");
  t.escribe("Caf.txt", "x");
  TBuscaFicheros b((t.sistema("") + "\\Caf?.txt").c_str());
  std::vector<std::string> vistos;
  while (b.Siguiente()) vistos.push_back(b.Ruta().Cadena());
  // "Cafes.txt" has two characters in the place of '?' and "Caf.txt" has none, so neither matches.
  ASSERT_EQ(vistos.size(), 1u);
  // Nine bytes, since the accented letter takes two in UTF-8: 3 + 2 + 4.
  EXPECT_EQ(vistos[0].substr(vistos[0].size() - 9), "Caf\xC3\xA9.txt");
}

}  // namespace
