/*
 * Tests the typed settings (numbers, switches, texts, times, fonts, lists and a secret) on a store
 * with two back ends: the registry, and an INI file once Usa_Fichero_Ini has found one. A setting
 * takes its stored text on first use, falls back to its default when there is none, and writes
 * each newly assigned value to the back ends in use. Tests that need the INI call Usa_Ini before
 * they create their settings. A second setting on the same key then shows what a restart would
 * read, since the first one answers from memory.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/ajustes/TSymbianIniManager.h"
#include "base/ajustes/TvarConfig.h"
#include "base/entorno_config.h"
#include "platform/system/clock.h"
#include "support/nombres_escrituras.h"

namespace {

// Counts the writes that reach the registry.
class RegistroContado : public plat::MemoryRegistryStore {
 public:
  // Counts the attempt and then stores it as usual, so that values written can still be read back.
  bool write(const std::string& ruta, const std::string& nombre, const std::string& valor) override {
    escrituras++;
    return plat::MemoryRegistryStore::write(ruta, nombre, valor);
  }
  std::atomic<int> escrituras{0};
};

class Settings : public ::testing::Test {
 protected:
  std::string Ini(const char* seccion, const char* clave) {
    DString v;
    if (!almacen.Fichero_Ini() || !almacen.Fichero_Ini()->Lee_Valor(v, seccion, clave)) return "<none>";
    return v.Cadena();
  }
  // The file has to be written first, because a store that finds no gps.ini goes on without one. A
  // second call in the same test loads the new contents.
  void Usa_Ini(const std::string& contenido) {
    entorno.programa.escribe("gps.ini", contenido);
    almacen.Usa_Fichero_Ini();
    ASSERT_NE(almacen.Fichero_Ini(), nullptr);
  }

  // The clock stands still, so the store's ten-second rule does not save the file by itself in the
  // middle of a test. The store is declared last and so destroyed first, while the clock and the
  // folder it needs for its final save still exist.
  plat::FakeClock reloj;
  plat::ScopedClock reloj_activo{reloj};
  EntornoConfig entorno;
  TConfiguracion almacen{"gps.ini"};
};

TEST_F(Settings, ANonDefaultValueReadIsCopiedToTheRegistryOnce) {
  RegistroContado registro;
  // Replaces the registry of the fixture while this test runs, so the checks below must ask
  // registro and not entorno.
  plat::ScopedRegistry activo(registro);
  Usa_Ini("[A]\r\nsiete=7\r\ndos=2\r\n");
  TintConfig siete(true, "A", "siete", &almacen, 2);
  TintConfig dos(true, "A", "dos", &almacen, 2);
  EXPECT_EQ(siete.Valor(), 7);
  EXPECT_EQ(siete.Valor(), 7);
  EXPECT_EQ(dos.Valor(), 2);
  // One write in all: the 7 differs from the default 2 and is copied on the first read only, and
  // the other value equals its default and is not copied.
  EXPECT_EQ(registro.escrituras, 1);
  std::string copia;
  EXPECT_TRUE(registro.read("SOFTWARE\\LurmaGPS\\A", "siete", copia));
  EXPECT_EQ(copia, "7");
  EXPECT_FALSE(almacen.Fichero_Ini()->Modificado());  // the INI text already held it
}

TEST_F(Settings, StoredTextsOfEachKind) {
  Usa_Ini("[K]\r\n");
  TintConfig entero(true, "K", "entero", &almacen, 0);
  TboolConfig booleano(true, "K", "booleano", &almacen, false);
  TfloatConfig real(true, "K", "real", &almacen, 0.0);
  TstringConfig texto(true, "K", "texto", &almacen, "");
  TDifTempsConfig dif(true, "K", "dif", &almacen, TDifTemps(0));
  TTempsConfig fecha(true, "K", "fecha", &almacen, TTemps(2000, 1, 1, 0, 0, 0));

  // Each kind has its own text form. For example, -5400 seconds is one hour and 30 minutes, stored
  // as -01:30:00, and the two bytes of a line break become 254 and 255, so that a text stays on
  // one INI line.
  entero.Asigna(-42);
  booleano.Asigna(true);
  real.Asigna(0.5);
  texto.Asigna("a\r\nb");
  dif.Asigna(TDifTemps(-5400));
  fecha.Asigna(TTemps(2007, 1, 5, 13, 4, 9));

  struct Caso {
    const char* clave;
    std::string guardado;
  } casos[] = {
      {"entero", "-42"},        {"booleano", "1"},  {"real", "0.500000"},
      {"texto", "a\xFE\xFF" "b"}, {"dif", "-01:30:00"}, {"fecha", "05-JAN-2007 13:04:09"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(Ini("K", c.clave), c.guardado) << c.clave;
    // The registry keeps UTF-8, with the bytes 254 and 255 as the characters
    // of those numbers (U+00FE, U+00FF), as earlier versions wrote them.
    std::string esperado = c.guardado;
    if (std::string(c.clave) == "texto") esperado = "a\xC3\xBE\xC3\xBF" "b";
    EXPECT_EQ(entorno.registro("K", c.clave), esperado) << c.clave;
  }

  DString t;
  // The text handed out has eight decimals, while the stored one has six.
  real.Retorna_Texto(t);
  EXPECT_STREQ(t.Cadena(), "0.50000000");

  // A second set of settings on the same store reads the values back.
  TintConfig entero2(true, "K", "entero", &almacen, 0);
  TboolConfig booleano2(true, "K", "booleano", &almacen, false);
  TfloatConfig real2(true, "K", "real", &almacen, 0.0);
  TDifTempsConfig dif2(true, "K", "dif", &almacen, TDifTemps(0));
  TTempsConfig fecha2(true, "K", "fecha", &almacen, TTemps(2000, 1, 1, 0, 0, 0));
  TstringConfig texto2(true, "K", "texto", &almacen, "");
  EXPECT_EQ(entero2.Valor(), -42);
  // Line breaks are not translated back.
  EXPECT_STREQ(texto2.Valor().Cadena(), "a\xFE\xFF" "b");
  EXPECT_TRUE(booleano2.Valor());
  EXPECT_DOUBLE_EQ(real2.Valor(), 0.5);
  EXPECT_DOUBLE_EQ(dif2.Valor_Dif().segundos, -5400);
  TTemps f = fecha2.Valor_Temps();
  EXPECT_EQ(f.anyo, 2007);
  EXPECT_EQ(f.mes, 1);
  EXPECT_EQ(f.dia, 5);
  EXPECT_EQ(f.hora, 13);
  EXPECT_EQ(f.minuto, 4);
  EXPECT_FLOAT_EQ(f.segundos, 9);
}

// A gps.ini of an earlier version holds its texts in the Western code page:
// read right, and saved again in UTF-8.
TEST_F(Settings, AnOldWesternIniIsReadAndSavedInUtf8) {
  // F1 and ED are single-byte accented letters here and must become two-byte UTF-8. FE and FF
  // stand for a line break and must stay single bytes.
  Usa_Ini("[Directorios]\r\nMapas=\\Mapas\\Espa\xF1" "a\\\r\nNota=l\xEDnea\xFE\xFFotra\r\n");
  TstringConfig mapas(true, "Directorios", "Mapas", &almacen, "");
  TstringConfig nota(true, "Directorios", "Nota", &almacen, "");
  EXPECT_STREQ(mapas.Valor().Cadena(), "\\Mapas\\Espa\xC3\xB1" "a\\");
  EXPECT_STREQ(nota.Valor().Cadena(), "l\xC3\xADnea\xFE\xFFotra");
  // Nothing was assigned, so the conversion made on loading must itself count as a change, or this
  // save would leave the old bytes in the file.
  almacen.Guarda_Fichero_Ini();
  EXPECT_EQ(entorno.programa.lee("gps.ini"),
            "[Directorios]\r\nMapas=\\Mapas\\Espa\xC3\xB1" "a\\\r\nNota=l\xC3\xADnea\xFE\xFFotra\r\n");
  // A file already in UTF-8 is left as it is.
  Usa_Ini("[Directorios]\r\nMapas=\\\xCE\xB1\r\n");
  EXPECT_FALSE(almacen.Fichero_Ini()->Modificado());
}

// Names in any script pass both stores whole; the registry of an earlier
// version (UTF-8 of Western texts, line breaks as U+00FE and U+00FF) reads
// the same.
TEST_F(Settings, TextsInAnyScriptPassBothStores) {
  entorno.pon_registro("Viejo", "texto", "Espa\xC3\xB1" "a\xC3\xBE\xC3\xBF" "fin");
  TstringConfig viejo(true, "Viejo", "texto", &almacen, "");
  EXPECT_STREQ(viejo.Valor().Cadena(), "Espa\xC3\xB1" "a\xFE\xFF" "fin");
  // Up to here the store had only the registry, so the old text above can have come from nowhere
  // else. From now on both back ends are written.
  Usa_Ini("[N]\r\n");
  for (const char* nombre : prueba::kNombres) {
    TstringConfig texto(true, "N", "texto", &almacen, "");
    texto.Asigna(nombre);
    EXPECT_EQ(Ini("N", "texto"), nombre);
    EXPECT_EQ(entorno.registro("N", "texto"), nombre);
    DString desde_registro;
    // Reads past the INI. Through a setting, the INI text would answer first and a wrong
    // conversion in the registry would not show.
    ASSERT_TRUE(almacen.Lee_Registro(desde_registro, "N", "texto"));
    EXPECT_STREQ(desde_registro.Cadena(), nombre);
  }
}

TEST_F(Settings, TimeSettingsKeepTheirDefaultUntilSet) {
  TDifTempsConfig intervalo(true, "Mapa", "Scan_forMaps_Interval", &almacen, TDifTemps(86400));
  TTempsConfig ultima(true, "Mapa", "LastTime_Scan_forMaps", &almacen, TTemps(2000, 1, 1, 0, 0, 0));
  EXPECT_DOUBLE_EQ(intervalo.Valor_Dif().segundos, 86400);
  // The text form is "@" while no time has been set. The default is given only by the typed call
  // above.
  EXPECT_STREQ(intervalo.Valor().Cadena(), "@");
  EXPECT_EQ(ultima.Valor_Temps().anyo, 2000);
  // Reading a default must not store it.
  EXPECT_EQ(entorno.registro_memoria.size(), 0u);
}

TEST_F(Settings, ABooleanSetBeforeItsFirstReadIsNotLost) {
  entorno.pon_registro("B", "flag", "1");
  TboolConfig flag(true, "B", "flag", &almacen, false);
  // The stored "1" has to be taken into account before comparing. Measured against the default
  // alone, this would look like no change, nothing would be written, and the next start would read
  // true again.
  flag.Asigna(false);  // equal to the default, different from the stored value
  EXPECT_FALSE(flag.Valor());
  EXPECT_EQ(entorno.registro("B", "flag"), "0");
  TboolConfig despues(true, "B", "flag", &almacen, false);
  EXPECT_FALSE(despues.Valor());
}

TEST_F(Settings, SettingsThatAreNotStored) {
  entorno.pon_registro("N", "entero", "9");
  // With false as first argument the setting neither reads the 9 in the registry nor overwrites
  // it: its value lives in memory only, and it reports no section.
  TintConfig entero(false, "N", "entero", &almacen, 3);
  TstringConfig texto(false, "N", "texto", &almacen, "x");
  EXPECT_EQ(entero.Valor(), 3);
  entero.Asigna(5);
  texto.Asigna("y");
  EXPECT_EQ(entero.Valor(), 5);
  EXPECT_EQ(entorno.registro("N", "entero"), "9");
  EXPECT_EQ(entorno.registro("N", "texto"), "<none>");
  EXPECT_EQ(entero.Seccion(), nullptr);
  // Registered on no store at all: the same.
  TintConfig suelto(true, "N", "entero", nullptr, 4);
  suelto.Asigna(6);
  EXPECT_EQ(suelto.Valor(), 6);
  EXPECT_EQ(entorno.registro("N", "entero"), "9");
}

TEST_F(Settings, FontTextsAndFonts) {
  TFontConfig font(true, "Balizas", "Fuente", &almacen);
  LOGFONTW r;
  font.Copia_LogFont(r);
  EXPECT_EQ(std::u16string(r.lfFaceName), u"Arial");
  EXPECT_EQ(r.lfHeight, 11);
  EXPECT_EQ(r.lfWeight, 0);

  // Clears the fields not set below, so that they appear as zeros in the text. The copy of the
  // name includes its terminator.
  std::memset(&r, 0, sizeof r);
  std::memcpy(r.lfFaceName, u"Arial", sizeof u"Arial");
  r.lfHeight = -12;
  r.lfWeight = 400;
  font.Asigna_LogFont(r);
  // The text holds the face name in quotes and then six numbers, beginning with height and weight.
  // It ends in a line feed, which is stored as byte 255 and so appears in the registry as C3 BF.
  EXPECT_EQ(entorno.registro("Balizas", "Fuente"), "\"Arial\"-12 400 0 0 0 0\xC3\xBF");

  r.lfHeight = 11;
  r.lfWeight = 700;
  r.lfPitchAndFamily = 34;
  EXPECT_STREQ(TFontConfig::Texto_De_Font(r).Cadena(), "\"Arial\"11 700 0 0 0 34\n");

  // A stored font text comes back as the font after a restart.
  entorno.pon_registro("Graficas", "Fuente", "\"Tahoma\"-15 700 1 0 0 34\xC3\xBF");
  TFontConfig guardada(true, "Graficas", "Fuente", &almacen);
  LOGFONTW g;
  guardada.Copia_LogFont(g);
  EXPECT_EQ(std::u16string(g.lfFaceName), u"Tahoma");
  EXPECT_EQ(g.lfHeight, -15);
  EXPECT_EQ(g.lfWeight, 700);
  EXPECT_EQ(g.lfItalic, 1);
  EXPECT_EQ(g.lfPitchAndFamily, 34);
  EXPECT_EQ(guardada.Retorna_Font()->Registro().lfHeight, -15);
}

TEST_F(Settings, ListsOfTexts) {
  // The default "d" applies only when the whole entry is absent. Once an entry exists, even an
  // empty one, places without a text are empty. The last place takes all that remains, so eleven
  // numbers in ten places end with "9,10".
  struct Caso {
    const char* guardado;  // nullptr: absent
    std::vector<std::string> valores;
  } casos[] = {
      {"a,,b", {"a", "", "b", "", "", "", "", "", "", ""}},
      {nullptr, {"d", "d", "d", "d", "d", "d", "d", "d", "d", "d"}},
      {"", {"", "", "", "", "", "", "", "", "", ""}},
      {",x", {"", "x", "", "", "", "", "", "", "", ""}},
      {"0,1,2,3,4,5,6,7,8,9,10", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9,10"}},
  };
  int n = 0;
  for (const Caso& c : casos) {
    std::string clave = "lista" + std::to_string(n++);
    if (c.guardado) entorno.pon_registro("L", clave, c.guardado);
    TVecConfig<DString> lista(true, "L", clave.c_str(), &almacen, 10, "d");
    for (int i = 0; i < 10; i++) EXPECT_EQ(std::string(lista.Valor(i).Cadena()), c.valores[i]) << clave << " " << i;
    // One past the last place gives an empty text, not the default.
    EXPECT_TRUE(lista.Valor(10).Es_Vacia());
  }
  TVecConfig<DString> lista(true, "L", "nueva", &almacen, 10, "");
  // Assigning one place writes the whole list: ten places, so nine commas.
  lista.Asigna(2, "c");
  EXPECT_EQ(entorno.registro("L", "nueva"), ",,c,,,,,,,");

  entorno.pon_registro("L", "uno", ",");
  TVecConfig<DString> uno(true, "L", "uno", &almacen, 1, "z");
  // With a single place, a lone comma reads as empty, neither as "," nor as the default "z".
  EXPECT_TRUE(uno.Valor(0).Es_Vacia());
}

TEST_F(Settings, TheSecretNeverReachesTheSettingsStores) {
  Usa_Ini("[GPRS]\r\n");
  {
    // The inner block ends the life of this setting, so the checks after it see only what was
    // stored. The settings stores receive a fixed mark, and the text itself goes to the secret
    // store under "section/key".
    TSecretoConfig clave(true, "GPRS", "GPRS_User_Password", &almacen, "");
    clave.Asigna("s3cr\xC3\xA9t");
    EXPECT_STREQ(clave.Valor().Cadena(), "s3cr\xC3\xA9t");
  }
  EXPECT_EQ(Ini("GPRS", "GPRS_User_Password"), TSecretoConfig::Marca());
  EXPECT_EQ(entorno.registro("GPRS", "GPRS_User_Password"), TSecretoConfig::Marca());
  std::string guardado;
  ASSERT_TRUE(entorno.secretos.read("GPRS/GPRS_User_Password", guardado));
  EXPECT_EQ(guardado, "s3cr\xC3\xA9t");
  almacen.Guarda_Fichero_Ini();
  // Searches the saved file for the plain ASCII start of the text, which would look the same in
  // either encoding.
  EXPECT_EQ(entorno.programa.lee("gps.ini").find("s3cr"), std::string::npos);

  TSecretoConfig otra(true, "GPRS", "GPRS_User_Password", &almacen, "");
  EXPECT_STREQ(otra.Valor().Cadena(), "s3cr\xC3\xA9t");
  // An empty secret removes the entry from the secret store, and the INI then holds an empty text
  // instead of the mark.
  otra.Asigna("");
  EXPECT_FALSE(entorno.secretos.read("GPRS/GPRS_User_Password", guardado));
  EXPECT_EQ(Ini("GPRS", "GPRS_User_Password"), "");
}

TEST_F(Settings, AClearPasswordFromAnOldStoreIsMovedAtOnce) {
  // In the INI store, and a copy in the registry.
  Usa_Ini("[GPRS]\r\nGPRS_User_Password=old\r\n");
  entorno.pon_registro("GPRS", "GPRS_User_Password", "older");
  TSecretoConfig clave(true, "GPRS", "GPRS_User_Password", &almacen, "");
  // The INI copy wins over the "older" one in the registry. After this read the mark must have
  // replaced both, otherwise the outdated clear text would remain in the registry.
  EXPECT_STREQ(clave.Valor().Cadena(), "old");
  EXPECT_EQ(Ini("GPRS", "GPRS_User_Password"), TSecretoConfig::Marca());
  EXPECT_EQ(entorno.registro("GPRS", "GPRS_User_Password"), TSecretoConfig::Marca());
  std::string guardado;
  ASSERT_TRUE(entorno.secretos.read("GPRS/GPRS_User_Password", guardado));
  EXPECT_EQ(guardado, "old");

  // Registry only.
  TConfiguracion solo_registro("gps.ini");
  entorno.pon_registro("GPRS2", "GPRS_User_Password", "clear");
  TSecretoConfig otra(true, "GPRS2", "GPRS_User_Password", &solo_registro, "");
  EXPECT_STREQ(otra.Valor().Cadena(), "clear");
  EXPECT_EQ(entorno.registro("GPRS2", "GPRS_User_Password"), TSecretoConfig::Marca());
}

TEST_F(Settings, FirstReadsFromManyThreadsSeeTheStoredValue) {
  // A setting has only one first read, so each round needs a new key and new settings to give the
  // threads another chance to collide.
  for (int vuelta = 0; vuelta < 20; vuelta++) {
    std::string clave = "v" + std::to_string(vuelta);
    entorno.pon_registro("T", clave, "7");
    TintConfig entero(true, "T", clave.c_str(), &almacen, 2);
    TstringConfig texto(true, "T", clave.c_str(), &almacen, "2");
    std::atomic<int> malos{0};
    std::vector<std::thread> hilos;
    for (int h = 0; h < 8; h++)
      hilos.emplace_back([&] {
        // The stored 7 differs from the default 2, so a thread that gets an answer before loading
        // has finished is counted. All threads are joined before the count is checked and before
        // the settings they use are destroyed.
        if (entero.Valor() != 7) malos++;
        if (texto.Valor().Compara("7") != 0) malos++;
      });
    for (auto& h : hilos) h.join();
    EXPECT_EQ(malos, 0);
  }
}

TEST_F(Settings, TheStoreFindsItsSettingsByName) {
  TintConfig entero(true, "S", "Activate Broadcast", &almacen, 0);
  // The setting registered itself under its section and key, so the store can hand it a text,
  // which it converts: "12" becomes 12. Names must match in case, and the failed call below must
  // leave the value alone.
  EXPECT_TRUE(almacen.Asigna_Variable("S", "Activate Broadcast", "12"));
  EXPECT_EQ(entero.Valor(), 12);
  DString t;
  EXPECT_TRUE(almacen.Lee_Variable("S", "Activate Broadcast", t));
  EXPECT_STREQ(t.Cadena(), "12");
  EXPECT_FALSE(almacen.Asigna_Variable("S", "activate broadcast", "1"));
  EXPECT_EQ(entorno.registro("S", "Activate Broadcast"), "12");
}

TEST_F(Settings, ASettingOutlivingItsStoreStaysInMemory) {
  auto corto = std::make_unique<TConfiguracion>("gps.ini");
  TintConfig entero(true, "X", "y", corto.get(), 1);
  // The store goes first while the setting is still registered with it. The setting must then let
  // go of it: later assignments change the value in memory and reach no back end.
  corto.reset();
  entero.Asigna(2);
  EXPECT_EQ(entero.Valor(), 2);
  EXPECT_EQ(entorno.registro("X", "y"), "<none>");
}

}  // namespace
