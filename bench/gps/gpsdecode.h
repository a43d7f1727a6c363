// gpsdecode (Debian gpsd-clients) as the peer of the receiver benchmarks:
// the bytes go to it through a file on its standard input, spawned without
// a shell.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

// The seconds gpsdecode takes over the bytes, or a negative value when it
// cannot be run.
inline double Segundos_Gpsdecode(const std::string& bytes, const char* fichero) {
  const std::string ruta = (std::filesystem::temp_directory_path() / fichero).string();
  {
    std::ofstream f(ruta, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) return -1;
  }
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_addopen(&acciones, 0, ruta.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
  char nombre[] = "gpsdecode";
  char* argv[] = {nombre, nullptr};
  const auto inicio = std::chrono::steady_clock::now();
  pid_t pid;
  const int r = posix_spawnp(&pid, "gpsdecode", &acciones, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&acciones);
  double segundos = -1;
  if (r == 0) {
    int estado = 0;
    waitpid(pid, &estado, 0);
    if (WIFEXITED(estado) && WEXITSTATUS(estado) == 0)
      segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  }
  std::remove(ruta.c_str());
  return segundos;
}
