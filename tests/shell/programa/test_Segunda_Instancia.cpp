// A second copy hands its command line to the running one and ends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "entorno_arranque.h"
#include "platform/files/library.h"
#include "shell/api/Timbre_Api.h"
#include "shell/programa/Arranque_Pocket.h"

namespace {

// The running copy: its doorbell records what reaches it.
class CopiaEnMarcha : public EntornoArranque {
 protected:
  // The running copy lives in the test process itself: corriendo takes the lock, which the 0 from
  // Inicia confirms, and its handler keeps the number of each message for Espera.
  void SetUp() override {
    EntornoArranque::SetUp();
    plat::set_program_folder(programa);
    salida = carpeta.en("puerto.txt");
    // Names the file where the test's port library leaves what it was handed; the tests read it
    // back.
    setenv("LURMA_PUERTO_SALIDA", salida.c_str(), 1);
    ASSERT_EQ(corriendo.Inicia([this](uint32_t m, uintptr_t, intptr_t) {
      std::lock_guard<std::mutex> l(cerrojo);
      recibidos.push_back(m);
    }),
              0);
  }
  void TearDown() override {
    corriendo.Para();
    unsetenv("LURMA_PUERTO_SALIDA");
    plat::set_program_folder(anterior);
  }
  // Waits up to a second for the running copy to receive a message.
  std::vector<uint32_t> Espera() {
    // Returns as soon as anything has arrived. An empty vector means that nothing came in 100
    // tries, 10 ms apart.
    for (int i = 0; i < 100; ++i) {
      {
        // The inner block gives the lock back before the sleep; held through it, the lock would
        // keep the handler from storing its message.
        std::lock_guard<std::mutex> l(cerrojo);
        if (!recibidos.empty()) return recibidos;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }

  // Read while the fixture is built, before SetUp changes the folder, so that TearDown can put it
  // back.
  std::string anterior = plat::program_folder();
  std::string salida;
  TTimbreApi corriendo;
  std::mutex cerrojo;
  std::vector<uint32_t> recibidos;
};

}  // namespace

TEST_F(CopiaEnMarcha, ReloadMenuRings6050AndNothingElse) {
  fs::copy_file(LURMA_PUERTO_PRUEBA, fs::path(programa) / "LurmaPORT.so");
  EXPECT_FALSE(Segunda_Instancia(u"/reloadmenu"));
  EXPECT_EQ(Espera(), std::vector<uint32_t>{kMensajeRecargaMenus});
  EXPECT_FALSE(fs::exists(salida)) << "the port library is not asked for a reload";
}

TEST_F(CopiaEnMarcha, OtherTextsGoToThePortLibraryAndRaiseTheRunningCopy) {
  fs::copy_file(LURMA_PUERTO_PRUEBA, fs::path(programa) / "LurmaPORT.so");
  // The library gets an init line first and then the text with a newline. An empty command line is
  // handed over too, which gives "init\n\n".
  const struct {
    const char16_t* linea;
    const char* recibido;
  } casos[] = {{u"\\maps\\a.imp", "init\n\\maps\\a.imp\n"}, {u"", "init\n\n"}};
  for (const auto& c : casos) {
    // The file and the messages are both cleared for each case; otherwise Espera would return at
    // once with the message of the case before.
    fs::remove(salida);
    {
      std::lock_guard<std::mutex> l(cerrojo);
      recibidos.clear();
    }
    EXPECT_FALSE(Segunda_Instancia(c.linea));
    EXPECT_EQ(Espera(), std::vector<uint32_t>{kMensajeAlFrente});
    EXPECT_EQ(Lee_Fichero(salida), c.recibido);
  }
}

TEST_F(CopiaEnMarcha, AnUntrustedOrMissingPortLibraryIsSkippedAndTheCopyStillRaised) {
  // The first pass has no library in the folder, the second adds one; both must end with the same
  // message and no output file.
  for (bool presente : {false, true}) {
    if (presente) {
      fs::copy_file(LURMA_PUERTO_PRUEBA, fs::path(programa) / "LurmaPORT.so");
      // Mode 0666 lets every user write the file, which is the reason for passing it over.
      chmod((fs::path(programa) / "LurmaPORT.so").c_str(), 0666);
    }
    {
      std::lock_guard<std::mutex> l(cerrojo);
      recibidos.clear();
    }
    EXPECT_FALSE(Segunda_Instancia(u"x.gpx"));
    EXPECT_EQ(Espera(), std::vector<uint32_t>{kMensajeAlFrente});
    EXPECT_FALSE(fs::exists(salida));
  }
}

TEST_F(CopiaEnMarcha, ALongCommandLineIsCut) {
  fs::copy_file(LURMA_PUERTO_PRUEBA, fs::path(programa) / "LurmaPORT.so");
  // 40 characters over the limit: exactly kLongitudMaximaLinea of them must arrive, with the rest
  // dropped and the line not refused.
  const std::u16string larga(kLongitudMaximaLinea + 40, u'a');
  EXPECT_FALSE(Segunda_Instancia(larga.c_str()));
  Espera();
  EXPECT_EQ(Lee_Fichero(salida), "init\n" + std::string(kLongitudMaximaLinea, 'a') + "\n");
}

// With the plain fixture no copy is running, so Segunda_Instancia takes the lock itself and
// returns true. Until Para_Timbre gives it up, another Inicia gets EWOULDBLOCK; afterwards the
// same object can start.
TEST_F(EntornoArranque, TheFirstCopyHoldsTheLockAndGoesOn) {
  EXPECT_TRUE(Segunda_Instancia(u"/reloadmenu"));
  TTimbreApi otra;
  EXPECT_EQ(otra.Inicia(nullptr), EWOULDBLOCK);
  Para_Timbre();
  EXPECT_EQ(otra.Inicia(nullptr), 0);
}
