#include "platform/files/library.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/files/paths.h"

namespace plat {

namespace {
thread_local std::string library_error;
thread_local uint32_t library_error_code = 0;

void* fail(uint32_t code, std::string message) {
  library_error_code = code;
  library_error = std::move(message);
  return nullptr;
}

// The ELF class and machine of this program, read once from its own image.
struct Machine {
  unsigned char clase = 0;
  uint16_t maquina = 0;
};
const Machine& this_machine() {
  static Machine m;
  static std::once_flag once;
  std::call_once(once, [] {
    int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    Elf64_Ehdr h{};
    if (fd >= 0 && ::pread(fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h) &&
        std::memcmp(h.e_ident, ELFMAG, SELFMAG) == 0) {
      m.clase = h.e_ident[EI_CLASS];
      m.maquina = h.e_machine;
    }
    if (fd >= 0) ::close(fd);
    if (m.clase == 0) {
      // Without /proc: the build's own class and machine.
      m.clase = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
#if defined(__x86_64__)
      m.maquina = EM_X86_64;
#elif defined(__aarch64__)
      m.maquina = EM_AARCH64;
#elif defined(__i386__)
      m.maquina = EM_386;
#elif defined(__arm__)
      m.maquina = EM_ARM;
#endif
    }
  });
  return m;
}

// An ELF shared object of this machine (64-bit header fields up to
// e_machine have the same place in both classes).
bool is_shared_object_of_this_machine(int fd) {
  Elf64_Ehdr h{};
  if (::pread(fd, &h, sizeof h, 0) < static_cast<ssize_t>(EI_NIDENT + 4)) return false;
  if (std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0) return false;
  const Machine& m = this_machine();
  if (h.e_ident[EI_CLASS] != m.clase || h.e_ident[EI_DATA] != ELFDATA2LSB) return false;
  return h.e_type == ET_DYN && (m.maquina == 0 || h.e_machine == m.maquina);
}

bool trusted_owner(uid_t uid) { return uid == 0 || uid == ::geteuid(); }
}  // namespace

void* load_library(std::string_view path) {
  library_error_code = 0;
  library_error.clear();
  std::string p = resolve_path(path);
  if (p.empty()) return fail(kLibraryFileNotFound, "empty path");
  // A relative name would be found through the working folder or the
  // loader's search path.
  if (p[0] != '/') return fail(kLibraryRefused, "not an absolute path: " + p);
  char real[PATH_MAX];
  if (!::realpath(p.c_str(), real)) {
    int e = errno;
    return fail(e == ENOENT || e == ENOTDIR ? kLibraryFileNotFound : kLibraryRefused,
                p + ": " + std::strerror(e));
  }
  int fd = ::open(real, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    int e = errno;
    return fail(e == ENOENT ? kLibraryFileNotFound : kLibraryRefused, std::string(real) + ": " + std::strerror(e));
  }
  struct Cierra {
    int fd;
    ~Cierra() { ::close(fd); }
  } cierra{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail(kLibraryRefused, std::string(real) + ": not a regular file");
  if (!trusted_owner(st.st_uid)) return fail(kLibraryRefused, std::string(real) + ": owned by another user");
  if (st.st_mode & S_IWOTH) return fail(kLibraryRefused, std::string(real) + ": writable by everybody");
  std::string folder(real);
  folder.resize(folder.rfind('/') == 0 ? 1 : folder.rfind('/'));
  struct stat sd {};
  if (::stat(folder.c_str(), &sd) != 0 || (sd.st_mode & S_IWOTH))
    return fail(kLibraryRefused, folder + ": folder writable by everybody");
  if (!is_shared_object_of_this_machine(fd)) return fail(kLibraryBadFormat, std::string(real) + ": not a shared object of this machine");
  // Loaded by the resolved path just checked: the folder is writable only
  // by its owner, so nobody else can swap the file in between.
  void* h = dlopen(real, RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* e = dlerror();
    return fail(kLibraryLoadFailed, e ? std::string(e) : std::string("the loader failed"));
  }
  return h;
}

void* find_symbol(void* library, const char* name) {
  if (!library || !name) return nullptr;
  dlerror();
  void* s = dlsym(library, name);
  if (!s) {
    const char* e = dlerror();
    library_error = e ? e : "";
  }
  return s;
}

void free_library(void* library) {
  if (library) dlclose(library);
}

std::string last_library_error() { return library_error; }
uint32_t last_library_error_code() { return library_error_code; }

}  // namespace plat
