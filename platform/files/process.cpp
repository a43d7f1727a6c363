/*
 * Starts a child process and gives its id to a detached thread that waits for it, so callers must
 * not wait for it themselves.
 */
#include "platform/files/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "platform/files/paths.h"

extern char** environ;

namespace plat {

pid_t start_program(std::string_view path, const std::string* argument) {
  const std::string native = native_path(path);
  if (native.empty()) {
    errno = ENOENT;
    return -1;
  }
  std::vector<char*> argv;
  // These pointers refer to native and *argument, which must stay unchanged until posix_spawn
  // returns.
  argv.push_back(const_cast<char*>(native.c_str()));
  if (argument) argv.push_back(const_cast<char*>(argument->c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn returns its error instead of setting errno.
  const int error = posix_spawn(&pid, native.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    errno = error;
    return -1;
  }
  std::thread([pid] {
    int estado = 0;
    while (waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return pid;
}

}  // namespace plat
