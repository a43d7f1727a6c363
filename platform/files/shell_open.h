// Opening a document with the desktop's default program (xdg-open), for
// the files linked to waypoints, which may come from other people's
// waypoint files. Only a regular file that nobody may execute and that is
// no desktop entry (".desktop") is handed over, as one argument of an
// argument vector (no shell), so a linked file can only ever be opened as
// a document, never started as a program.
#pragma once
#include <string>

namespace plat {

enum class ShellOpenResult {
  opened,
  missing,        // no such file (or it cannot be examined)
  not_regular,    // a folder, device, socket ...
  executable,     // some execute bit is set
  desktop_entry,  // a ".desktop" launcher, in any case
  spawn_failed    // xdg-open could not be started
};

// What shell_open would refuse, without starting anything (opened: it passes).
ShellOpenResult check_shell_open(const std::string& native_path);

// Checks the file, then starts `xdg-open <path>` through the installed
// launcher (posix_spawnp with the argument vector; the opener is waited for,
// the program it starts keeps running).
ShellOpenResult shell_open(const std::string& native_path);

// The launcher behind shell_open (tests install a recording one); nullptr
// puts the spawning one back. Returns the previous one (nullptr: the default).
using ShellLauncher = bool (*)(const std::string& native_path);
ShellLauncher set_shell_launcher(ShellLauncher launcher);

}  // namespace plat
