// Path syntax at the boundary between the system's code and Linux.
//
// The system's code writes paths with '\' separators and sometimes a drive
// prefix ("C:"); Linux calls take '/' paths. The original file systems ignore
// case, so a component that does not exist as written is looked up again
// without regard to case. Texts here are UTF-8.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// '\' becomes '/', and a leading drive prefix "X:" is dropped:
// "\home\u\maps\a.imp" is "/home/u/maps/a.imp", "C:\a" is "/a".
std::string native_path(std::string_view path);

// The reverse form for a Linux path: '/' becomes '\'.
std::string system_path(std::string_view native);

// The native form of a path (either syntax) with every component matched
// against what exists: a component found as written is kept, otherwise an
// entry of its folder whose name is equal without regard to case is taken
// (the first by name when several are), otherwise the component stays as
// written (so a file about to be created keeps its name).
std::string resolve_path(std::string_view path);

// The longest path the system takes (bytes, with its terminating zero) and
// the longest name of one of its components.
constexpr size_t kPathMax = 4096;
constexpr size_t kNameMax = 255;
// 0 when the system can take the path (either syntax, native form) as it
// stands; ENAMETOOLONG when it or one of its components is too long.
int path_fits(std::string_view path);

// Equality and order of two UTF-8 names without regard to case (ASCII and
// the Latin-1 letters).
bool names_equal_nocase(std::string_view a, std::string_view b);
int compare_nocase(std::string_view a, std::string_view b);

// The program folder (native form, no trailing '/'): the executable's folder
// until set. It holds gps.ini, the logs, temp and caches, so it must be writable.
std::string program_folder();
void set_program_folder(std::string_view folder);

// The documents folder (native form): $HOME/Documents until set. Empty when
// HOME is not set and nothing was set.
std::string documents_folder();
void set_documents_folder(std::string_view folder);

}  // namespace plat
