/*
 * Wraps the dynamic loader and keeps the text of the last failure per thread, because dlerror()
 * hands out a message only once.
 */
#include "platform/library.h"

#include <dlfcn.h>

#include "platform/paths.h"

namespace plat {

namespace {
thread_local std::string library_error;

void keep_error() {
  const char* e = dlerror();
  library_error = e ? e : "";
}
}  // namespace

void* load_library(std::string_view path) {
  std::string p = resolve_path(path);
  if (p.empty()) {
    library_error = "empty path";
    return nullptr;
  }
  // A bare name would make the loader search the system folders.
  if (p.find('/') == std::string::npos) p = "./" + p;
  // RTLD_NOW makes unresolved symbols fail here, not at a later call.
  void* h = dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) keep_error();
  return h;
}

void* find_symbol(void* library, const char* name) {
  if (!library || !name) return nullptr;
  // Clears any older message, so keep_error() records this lookup's.
  dlerror();
  void* s = dlsym(library, name);
  if (!s) keep_error();
  return s;
}

void free_library(void* library) {
  if (library) dlclose(library);
}

std::string last_library_error() { return library_error; }

}  // namespace plat
