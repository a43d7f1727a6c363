// Shared libraries loaded at run time (the plug-ins).
//
// Only a trusted file is loaded: a regular file named by an absolute path
// (never found through the working folder or the loader's search path),
// owned by this user or by root, neither it nor its folder writable by
// everybody, and an ELF shared object of this machine. Links are resolved
// first and the checks apply to the file they lead to.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Error codes of the last failed load, in the numbering the callers report.
constexpr uint32_t kLibraryFileNotFound = 2;  // the file is not there
constexpr uint32_t kLibraryRefused = 5;       // relative path, not a regular file, untrusted
constexpr uint32_t kLibraryLoadFailed = 126;  // the loader failed (missing symbols, libraries)
constexpr uint32_t kLibraryBadFormat = 193;   // not a shared object of this machine

// Loads a library (path in either syntax, found without regard to case);
// nullptr on failure, with the reason in last_library_error() and
// last_library_error_code().
void* load_library(std::string_view path);
void* find_symbol(void* library, const char* name);
void free_library(void* library);
// The loader's message of the last failure on this thread.
std::string last_library_error();
// The code of the last failed load_library on this thread (0 after a success).
uint32_t last_library_error_code();

}  // namespace plat
