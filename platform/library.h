// Shared libraries loaded at run time (the plug-ins).
#pragma once
#include <string>
#include <string_view>

namespace plat {

// Loads a library (path in either syntax, found without regard to case);
// nullptr on failure, with the reason in last_library_error().
void* load_library(std::string_view path);
void* find_symbol(void* library, const char* name);
void free_library(void* library);
// The loader's message of the last failure on this thread.
std::string last_library_error();

}  // namespace plat
