// Started programs: the argument reaches them whole, and the waiter threads
// collect every child, also when several threads start programs at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/carpeta_temporal.h"
#include "platform/files/process.h"

namespace {

// The child is gone, collected by its waiter (a zombie would still take signals).
bool Recogido(pid_t pid) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (kill(pid, 0) == 0 || errno != ESRCH) {
    if (std::chrono::steady_clock::now() > fin) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(ProcessRace, ProgramsStartedFromFourThreadsAreAllCollected) {
  CarpetaTemporal carpeta;
  const std::string guion = carpeta.en("copia.sh");
  std::ofstream(guion) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.$1.out\"\n";
  chmod(guion.c_str(), 0700);
  std::vector<pid_t> hijos[4];
  std::vector<std::thread> hilos;
  for (int h = 0; h < 4; ++h)
    hilos.emplace_back([&, h] {
      for (int i = 0; i < 5; ++i) {
        const std::string argumento = "h" + std::to_string(h) + " i'" + std::to_string(i) + "' $HOME;";
        hijos[h].push_back(plat::start_program(guion, &argumento));
      }
    });
  for (std::thread& t : hilos) t.join();
  for (int h = 0; h < 4; ++h)
    for (size_t i = 0; i < hijos[h].size(); ++i) {
      ASSERT_GT(hijos[h][i], 0);
      EXPECT_TRUE(Recogido(hijos[h][i])) << hijos[h][i];
      const std::string argumento = "h" + std::to_string(h) + " i'" + std::to_string(i) + "' $HOME;";
      std::ifstream f(guion + "." + argumento + ".out");
      const std::string leido((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      EXPECT_EQ(leido, argumento);
    }
  errno = 0;
  EXPECT_EQ(plat::start_program(carpeta.en("missing"), nullptr), -1);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
