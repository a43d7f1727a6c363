#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/carpeta_temporal.h"
#include "platform/disco_prueba.h"
#include "platform/files/registry_store.h"
#include "platform/files/secret_store.h"

namespace {

int Modo(const std::string& ruta) {
  struct stat st;
  if (::stat(ruta.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 0777);
}

TEST(RegistryStore, FileStoreKeepsAnyTextAcrossInstances) {
  CarpetaTemporal carpeta;
  const std::string ruta = carpeta.en("lurmagps/registry.ini");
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
  EXPECT_EQ(Modo(carpeta.en("lurmagps")), 0700);
  plat::FileRegistryStore store(ruta);
  for (const Caso& c : casos) {
    std::string valor;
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
  EXPECT_FALSE(carpeta.existe("lurmagps/registry.ini.tmp"));
}

// The store is saved through a new file no one can guess: a link planted
// at the old fixed name ("registry.ini.tmp<pid>") is never written through.
TEST(RegistryStore, ASaveNeverWritesThroughALinkAtItsTemporaryName) {
  CarpetaTemporal carpeta;
  const std::string ruta = carpeta.en("lurmagps/registry.ini");
  carpeta.escribe("victima", "intacta");
  carpeta.escribe("lurmagps/registry.ini", "");
  const std::string fijo = ruta + ".tmp" + std::to_string(static_cast<long>(getpid()));
  ASSERT_EQ(symlink(carpeta.en("victima").c_str(), fijo.c_str()), 0);
  {
    plat::FileRegistryStore store(ruta);
    EXPECT_TRUE(store.write("SOFTWARE\\LurmaGPS\\A", "k", "v"));
  }
  EXPECT_EQ(carpeta.lee("victima"), "intacta");
  EXPECT_NE(carpeta.lee("lurmagps/registry.ini").find("k=v"), std::string::npos);
  EXPECT_EQ(Modo(ruta), 0600);
  EXPECT_EQ(Temporales_De(carpeta.en("lurmagps"), "registry.ini").size(), 0u);
}

std::string Lee_Fichero(const std::string& ruta) {
  std::string t;
  plat::store_files::read_all(ruta, t);
  return t;
}

// An options page saving many settings costs one write, not one each.
// A save that fails (a read-only or full disk) keeps the changes pending
// and is reported with the file, the step and the system's reason, once
// while the failure stays the same.
TEST(RegistryStore, AFailedSaveIsReportedWithItsReason) {
  for (const DiscoQueFalla& d : kDiscosQueFallan) {
    SCOPED_TRACE(d.por_que);
    CarpetaTemporal carpeta;
    DiscoPrueba disco(carpeta.en("disco"));
    if (!disco.Motivo().empty()) GTEST_SKIP() << disco.Motivo();
    const std::string ruta = carpeta.en("disco/registry.ini");
    std::vector<std::string> avisos;
    plat::FileRegistryStore store(ruta, std::chrono::hours(1));
    store.set_failure_report([&](const std::string& t) { avisos.push_back(t); });
    ASSERT_TRUE(store.write("SOFTWARE\\LurmaGPS\\A", "k", "v"));
    ASSERT_TRUE(store.flush());
    ASSERT_TRUE(disco.Falla(d));
    ASSERT_TRUE(store.write("SOFTWARE\\LurmaGPS\\A", "k", std::string(5000, 'w')));
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(avisos, std::vector<std::string>{"Cannot save " + ruta + d.por_que});
    EXPECT_NE(carpeta.lee("disco/registry.ini").find("k=v"), std::string::npos);
    store.set_failure_report(nullptr);
  }
}

TEST(RegistryStore, ChangesAreWrittenTogether) {
  CarpetaTemporal carpeta;
  const std::string ruta = carpeta.en("registry.ini");
  {
    plat::FileRegistryStore store(ruta, std::chrono::hours(1));
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(store.write("SOFTWARE\\LurmaGPS\\A", "k" + std::to_string(i % 50), std::to_string(i)));
    EXPECT_EQ(store.saves(), 0);
    EXPECT_FALSE(carpeta.existe("registry.ini"));
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.saves(), 1);
    EXPECT_NE(Lee_Fichero(ruta).find("k49=199\n"), std::string::npos);
    EXPECT_TRUE(store.flush());  // nothing pending: no write
    EXPECT_TRUE(store.write("SOFTWARE\\LurmaGPS\\A", "k1", "151"));  // the same value
    EXPECT_EQ(store.saves(), 1);
    EXPECT_TRUE(store.erase("SOFTWARE\\LurmaGPS\\A", "k1"));
  }
  // The destructor wrote the erase.
  EXPECT_EQ(Lee_Fichero(ruta).find("k1="), std::string::npos);

  // Without a flush, the background writer saves once the changes stop.
  plat::FileRegistryStore store(ruta, std::chrono::milliseconds(30));
  store.write("SOFTWARE\\LurmaGPS\\B", "x", "1");
  store.write("SOFTWARE\\LurmaGPS\\B", "x", "2");
  for (int i = 0; i < 500 && store.saves() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(store.saves(), 1);
  EXPECT_NE(Lee_Fichero(ruta).find("x=2\n"), std::string::npos);
}

// A change and then a normal exit: it is on disk, also for a store that is
// never destroyed (as the program's own is not).
TEST(RegistryStore, AChangeBeforeANormalExitIsKept) {
  CarpetaTemporal carpeta;
  const std::string ruta = carpeta.en("registry.ini");
  pid_t hijo = fork();
  ASSERT_GE(hijo, 0);
  if (hijo == 0) {
    auto* store = new plat::FileRegistryStore(ruta, std::chrono::hours(1));
    store->write("SOFTWARE\\LurmaGPS\\A", "last", "change");
    std::exit(0);
  }
  int estado = 0;
  waitpid(hijo, &estado, 0);
  EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
  EXPECT_NE(Lee_Fichero(ruta).find("last=change\n"), std::string::npos);
}

TEST(RegistryStore, TheConfigurationFolderFollowsTheEnvironment) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string antes = xdg ? xdg : "";
  setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
  EXPECT_EQ(plat::config_folder(), "/somewhere/config/lurmagps");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') {
    EXPECT_EQ(plat::config_folder(), std::string(home) + "/.config/lurmagps");
  }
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
  plat::FileSecretStore despues(ruta);
  EXPECT_FALSE(despues.read("GPRS/GPRS_User_Password", valor));
}

TEST(SecretStore, InstalledStoreIsTheOneInUse) {
  plat::MemorySecretStore memoria;
  {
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

namespace {

// Four threads change and read the store while its background writer saves
// whenever they pause; what a new store reads afterwards is the last value
// each thread wrote.
TEST(RegistryStoreRace, WritersReadersAndTheBackgroundWriter) {
  CarpetaTemporal carpeta;
  const std::string ruta = carpeta.en("registry.ini");
  {
    plat::FileRegistryStore store(ruta, std::chrono::milliseconds(1));
    std::vector<std::thread> hilos;
    for (int h = 0; h < 4; ++h)
      hilos.emplace_back([&store, h] {
        const std::string clave = "SOFTWARE\\LurmaGPS\\H" + std::to_string(h);
        for (int i = 0; i < 300; ++i) {
          store.write(clave, "v", std::to_string(i));
          std::string leido;
          store.read(clave, "v", leido);
          if (i % 7 == 0) store.erase(clave, "borrado");
          if (i % 50 == 0) {
            store.flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));  // the writer's turn
          }
        }
      });
    for (std::thread& t : hilos) t.join();
    EXPECT_GT(store.saves(), 0);
  }
  plat::FileRegistryStore otra(ruta, std::chrono::hours(1));
  for (int h = 0; h < 4; ++h) {
    std::string v;
    EXPECT_TRUE(otra.read("SOFTWARE\\LurmaGPS\\H" + std::to_string(h), "v", v));
    EXPECT_EQ(v, "299");
  }
}

}  // namespace
