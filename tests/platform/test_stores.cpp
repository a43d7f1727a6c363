/*
 * Checks the stores that keep settings and secrets, both in files and in memory. The file tests
 * write through one store and read through a second one opened on the same path, so the values
 * must have come from the file. They also check the permissions of what the stores create. The
 * last test installs memory stores for a scope and compares addresses to see which store is in
 * use.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/carpeta_temporal.h"
#include "platform/registry_store.h"
#include "platform/secret_store.h"

namespace {

// Gives only the nine permission bits; -1 for a path that cannot be examined matches no mode.
int Modo(const std::string& ruta) {
  struct stat st;
  if (::stat(ruta.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 0777);
}

TEST(RegistryStore, FileStoreKeepsAnyTextAcrossInstances) {
  CarpetaTemporal carpeta;
  const std::string ruta = carpeta.en("lurmagps/registry.ini");
  // Texts that would upset a plain ini file: line breaks, a section header inside a value, an
  // equals sign in a name, a bracket in a key or at the start of a name, and a value that begins
  // like a comment.
  struct Caso {
    std::string clave, nombre, valor;
  } casos[] = {
      {"SOFTWARE\\LurmaGPS\\Internet", "Activate Broadcast", "1"},
      {"SOFTWARE\\LurmaGPS\\A", "multi", "line one\r\nline two\n[x]\ny=1"},
      {"SOFTWARE\\LurmaGPS\\A", "k=v", "100% =sure"},
      {"SOFTWARE\\LurmaGPS\\A]b", "[name", ";not a comment"},
      {"SOFTWARE\\LurmaGPS\\B", "empty", ""},
      {"SOFTWARE\\LurmaGPS\\B", "utf8", "\xC3\xA9t\xC3\xA9"},
  };
  {
    plat::FileRegistryStore store(ruta);
    for (const Caso& c : casos) EXPECT_TRUE(store.write(c.clave, c.nombre, c.valor));
    EXPECT_TRUE(store.erase("SOFTWARE\\LurmaGPS\\B", "utf8"));
  }
  // The test never makes this folder itself, so the mode is the one the store gave it.
  EXPECT_EQ(Modo(carpeta.en("lurmagps")), 0700);
  plat::FileRegistryStore store(ruta);
  for (const Caso& c : casos) {
    std::string valor;
    // The result tells an empty value from an absent one: "empty" must be found with no text, the
    // erased "utf8" must not be found.
    bool hay = store.read(c.clave, c.nombre, valor);
    if (c.nombre == "utf8") {
      EXPECT_FALSE(hay);
      continue;
    }
    EXPECT_TRUE(hay) << c.nombre;
    EXPECT_EQ(valor, c.valor) << c.nombre;
  }
  std::string valor;
  EXPECT_FALSE(store.read("SOFTWARE\\LurmaGPS\\A", "absent", valor));
  // No temporary file may stay beside the finished one.
  EXPECT_FALSE(carpeta.existe("lurmagps/registry.ini.tmp"));
}

TEST(RegistryStore, TheConfigurationFolderFollowsTheEnvironment) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string antes = xdg ? xdg : "";
  setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
  EXPECT_EQ(plat::config_folder(), "/somewhere/config/lurmagps");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
  const char* home = std::getenv("HOME");
  // The fallback is compared only where HOME is an absolute path.
  if (home && home[0] == '/') {
    EXPECT_EQ(plat::config_folder(), std::string(home) + "/.config/lurmagps");
  }
  // A variable that was unset is removed again, not left empty.
  if (xdg) {
    setenv("XDG_CONFIG_HOME", antes.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

TEST(SecretStore, FileIsReadableOnlyByItsOwner) {
  CarpetaTemporal carpeta;
  const std::string ruta = carpeta.en("cfg/secrets");
  {
    plat::FileSecretStore store(ruta);
    // The value mixes UTF-8, a line break, an equals sign and a percent sign, and must come back
    // byte for byte.
    EXPECT_TRUE(store.write("GPRS/GPRS_User_Password", "p\xC3\xA0ss\nword=%"));
  }
  EXPECT_EQ(Modo(ruta), 0600);
  EXPECT_EQ(Modo(carpeta.en("cfg")), 0700);
  // A file that became readable by others is made private again when read.
  ::chmod(ruta.c_str(), 0644);
  plat::FileSecretStore store(ruta);
  std::string valor;
  ASSERT_TRUE(store.read("GPRS/GPRS_User_Password", valor));
  EXPECT_EQ(valor, "p\xC3\xA0ss\nword=%");
  EXPECT_EQ(Modo(ruta), 0600);
  EXPECT_TRUE(store.erase("GPRS/GPRS_User_Password"));
  // Another store on the same path shows that the erase reached the file.
  plat::FileSecretStore despues(ruta);
  EXPECT_FALSE(despues.read("GPRS/GPRS_User_Password", valor));
}

TEST(SecretStore, InstalledStoreIsTheOneInUse) {
  plat::MemorySecretStore memoria;
  {
    // The memory store is declared outside the scope so that it outlives its installation.
    plat::ScopedSecrets activo(memoria);
    EXPECT_EQ(&plat::secrets(), &memoria);
  }
  EXPECT_NE(&plat::secrets(), &memoria);
  plat::MemoryRegistryStore registro;
  {
    plat::ScopedRegistry activo(registro);
    EXPECT_EQ(&plat::registry(), &registro);
  }
  EXPECT_NE(&plat::registry(), &registro);
}

}  // namespace
