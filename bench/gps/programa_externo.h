// A peer program timed on the same input: spawned without a shell, its
// standard input a temporary file holding the bytes, its output dropped.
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

// The seconds the program takes over the bytes, or a negative value when
// it cannot be run or does not end well.
inline double Segundos_Programa(const char* programa, const std::string& bytes) {
  const std::string ruta =
      (std::filesystem::temp_directory_path() / (std::string("lurma-bench-") + programa + ".in")).string();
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
  std::string nombre(programa);
  char* argv[] = {nombre.data(), nullptr};
  const auto inicio = std::chrono::steady_clock::now();
  pid_t pid;
  const int r = posix_spawnp(&pid, programa, &acciones, nullptr, argv, environ);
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
