/*
 * Hands a document to the desktop's opener after checking what the path really leads to.
 * shell_open first runs check_shell_open and returns any refusal unchanged; a path that passes
 * goes to the installed launcher, or to xdg-open when none is installed. The launcher pointer is
 * the one piece of shared state, and it is atomic.
 */
#include "platform/files/shell_open.h"

#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>

extern char** environ;

namespace plat {
namespace {

bool spawn_xdg_open(const std::string& native_path) {
  char program[] = "xdg-open";
  char* argv[] = {program, const_cast<char*>(native_path.c_str()), nullptr};
  pid_t pid = 0;
  // Looks the program up in PATH and passes on our environment, which tells xdg-open about the
  // desktop session.
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return false;
  // xdg-open reports a missing handler or a failed start in its exit code.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::atomic<ShellLauncher> installed{nullptr};

bool ends_with_desktop(const std::string& path) {
  static constexpr char kSuffix[] = ".desktop";
  constexpr size_t n = sizeof(kSuffix) - 1;
  // Compares the last 8 characters without regard to case, so "a.DESKTOP" matches from index 1.
  return path.size() >= n && strcasecmp(path.c_str() + path.size() - n, kSuffix) == 0;
}

}  // namespace

ShellOpenResult check_shell_open(const std::string& native_path) {
  struct stat st;
  // stat follows links: what counts is the file that would be opened.
  if (native_path.empty() || stat(native_path.c_str(), &st) != 0) return ShellOpenResult::missing;
  // Tested before the execute bits, since folders normally carry those and would be reported as
  // executable.
  if (!S_ISREG(st.st_mode)) return ShellOpenResult::not_regular;
  if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return ShellOpenResult::executable;
  if (ends_with_desktop(native_path)) return ShellOpenResult::desktop_entry;
  // A link named otherwise may still point at a launcher.
  char resolved[4096];
  if (realpath(native_path.c_str(), resolved) && ends_with_desktop(resolved)) return ShellOpenResult::desktop_entry;
  return ShellOpenResult::opened;
}

ShellOpenResult shell_open(const std::string& native_path) {
  const ShellOpenResult check = check_shell_open(native_path);
  if (check != ShellOpenResult::opened) return check;
  ShellLauncher launcher = installed.load();
  const bool started = launcher ? launcher(native_path) : spawn_xdg_open(native_path);
  return started ? ShellOpenResult::opened : ShellOpenResult::spawn_failed;
}

ShellLauncher set_shell_launcher(ShellLauncher launcher) { return installed.exchange(launcher); }

}  // namespace plat
