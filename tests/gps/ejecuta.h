// Runs another program for a test, without a shell, its output dropped.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "platform/system/thread.h"

extern char** environ;

// The exit status, or -1 when it could not be started or was killed after
// `segundos`.
inline int Ejecuta(std::vector<std::string> argumentos, int segundos = 60) {
  std::vector<char*> argv;
  for (std::string& a : argumentos) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int r = posix_spawnp(&pid, argv[0], &acciones, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acciones);
  if (r != 0) return -1;
  int estado = 0;
  for (int i = 0; i < segundos * 100; ++i) {
    if (waitpid(pid, &estado, WNOHANG) == pid) return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    plat::sleep_ms(10);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &estado, 0);
  return -1;
}
