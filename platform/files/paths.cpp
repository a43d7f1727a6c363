/*
 * Turns paths written with '\' into '/' paths, and looks up in the folders on disk the real
 * spelling of components that do not exist as written. The lookup compares names code point by
 * code point after folding case, so matching and ordering share one rule. Apart from this the code
 * keeps two process-wide folders, the program's and the documents', behind one mutex; each has a
 * default that holds until a setter replaces it.
 */
#include "platform/files/paths.h"

#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace plat {

namespace {

// One code point of UTF-8 at `i` (advancing it); bytes of a broken sequence
// are taken one by one.
char32_t next_code_point(std::string_view s, size_t& i) {
  // A two-byte example: 0xC3 0x89 gives n = 2, the mask 0x3F >> 1 = 0x1F leaves 3, and (3 << 6) |
  // 9 is 0xC9. The caller must have i < s.size().
  auto b0 = static_cast<unsigned char>(s[i]);
  size_t n = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 1;
  // A sequence cut short by the end of the text fails this test and is taken as a single byte.
  if (n > 1 && i + n <= s.size()) {
    char32_t cp = b0 & (0x3F >> (n - 1));
    bool ok = true;
    for (size_t k = 1; k < n; ++k) {
      auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    if (ok) {
      i += n;
      return cp;
    }
  }
  // At least one byte is consumed on every path, which is what makes the loop in compare_nocase
  // end.
  ++i;
  return b0;
}

char32_t fold(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // The Latin-1 capitals lie 32 below their small letters, as in ASCII; 0xD7 is the multiplication
  // sign and has no small form.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

// Made at first use and never destroyed: globals of other files reach the
// folders while they are built before main and while they go at exit.
struct Folders {
  // Guards the four fields below; the getters return copies made while it is held.
  std::mutex mutex;
  std::string program;
  bool program_set = false;
  std::string documents;
  bool documents_set = false;
};
Folders& folders() {
  static Folders* const f = new Folders;
  return *f;
}

// A lone "/" keeps its slash, since without it the root would become an empty path.
std::string strip_trailing_slash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Uses lstat, so a link counts as present even when its target is missing.
bool exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// The entry of `folder` equal to `name` without regard to case; empty when none.
std::string find_nocase(const std::string& folder, std::string_view name) {
  DIR* d = opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return {};
  std::string best;
  while (dirent* e = readdir(d)) {
    std::string_view entry(e->d_name);
    if (entry == "." || entry == "..") continue;
    // The smallest name in byte order wins, so the result does not depend on the order readdir
    // gives: for "maps", "MAPS" is taken before "Maps".
    if (names_equal_nocase(entry, name) && (best.empty() || entry < best)) best = entry;
  }
  closedir(d);
  return best;
}

}  // namespace

std::string native_path(std::string_view path) {
  // Only the two prefix characters go, so "C:a" becomes the relative path "a".
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
    path.remove_prefix(2);
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string system_path(std::string_view native) {
  std::string out(native);
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

int path_fits(std::string_view path) {
  const std::string native = native_path(path);
  // kPathMax counts the terminating zero, so 4095 bytes pass and 4096 do not.
  if (native.size() >= kPathMax) return ENAMETOOLONG;
  size_t start = 0;
  // After the last component start is size + 1, which ends the loop; a trailing '/' only adds an
  // empty component.
  while (start <= native.size()) {
    size_t end = native.find('/', start);
    if (end == std::string::npos) end = native.size();
    if (end - start > kNameMax) return ENAMETOOLONG;
    start = end + 1;
  }
  return 0;
}

std::string resolve_path(std::string_view path) {
  std::string native = native_path(path);
  // When the whole path exists as written, no folder has to be read.
  if (native.empty() || exists(native)) return native;
  std::string out;
  size_t i = 0;
  if (native[0] == '/') {
    out = "/";
    i = 1;
  }
  bool matching = true;  // once a folder is missing, nothing below it can match
  // Builds out one component at a time. With only "/data/maps" on disk, "/data/Maps/New.imp" keeps
  // "data", turns "Maps" into "maps" and leaves "New.imp" as written. Empty components are
  // dropped, so "a//b" comes out as "a/b".
  while (i <= native.size()) {
    size_t end = native.find('/', i);
    if (end == std::string::npos) end = native.size();
    std::string_view part(native.data() + i, end - i);
    if (!part.empty()) {
      std::string candidate = out;
      if (!candidate.empty() && candidate.back() != '/') candidate += '/';
      std::string with_part = candidate + std::string(part);
      // "." and ".." are never searched for, because find_nocase skips those entries.
      if (matching && !exists(with_part) && part != "." && part != "..") {
        std::string found = find_nocase(candidate.empty() ? std::string() : candidate, part);
        if (!found.empty()) {
          with_part = candidate + found;
        } else {
          matching = false;
        }
      }
      out = with_part;
    }
    if (end == native.size()) break;
    i = end + 1;
  }
  // The loop drops the empty last component, so a trailing '/' is put back here.
  if (native.size() > 1 && native.back() == '/' && !out.empty() && out.back() != '/') out += '/';
  return out;
}

bool names_equal_nocase(std::string_view a, std::string_view b) {
  return compare_nocase(a, b) == 0;
}

// Orders by folded code point, so '_' (0x5F) comes before every letter; when one name is the start
// of the other, the shorter comes first.
int compare_nocase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t ca = fold(next_code_point(a, i));
    char32_t cb = fold(next_code_point(b, j));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

std::string program_folder() {
  std::lock_guard<std::mutex> lock(folders().mutex);
  if (!folders().program_set) {
    std::vector<char> buf(4096);
    // readlink writes no terminating zero, so the text is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    std::string exe = n > 0 ? std::string(buf.data(), static_cast<size_t>(n)) : std::string();
    size_t slash = exe.rfind('/');
    // "/opt/app/run" gives "/opt/app" and "/run" gives "/"; when the link cannot be read the
    // result is ".".
    folders().program = slash == std::string::npos ? std::string(".")
                           : slash == 0               ? std::string("/")
                                                      : exe.substr(0, slash);
    folders().program_set = true;
  }
  return folders().program;
}

void set_program_folder(std::string_view folder) {
  std::lock_guard<std::mutex> lock(folders().mutex);
  folders().program = strip_trailing_slash(native_path(folder));
  folders().program_set = true;
}

std::string documents_folder() {
  std::lock_guard<std::mutex> lock(folders().mutex);
  if (folders().documents_set) return folders().documents;
  // HOME is read again at each call until a folder is set; the default is not stored.
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  return strip_trailing_slash(std::string(home)) + "/Documents";
}

void set_documents_folder(std::string_view folder) {
  std::lock_guard<std::mutex> lock(folders().mutex);
  folders().documents = strip_trailing_slash(native_path(folder));
  folders().documents_set = true;
}

}  // namespace plat
