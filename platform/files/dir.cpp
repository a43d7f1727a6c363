/*
 * Lists the entries of one folder whose names match a wildcard pattern. list_directory splits the
 * pattern at its last separator, has resolve_path turn the front into a native folder, and tests
 * names from readdir with wildcard_match. That function settles the special endings itself and
 * hands the remaining text to glob, which walks pattern and name together. Matching works on views
 * and keeps no state between calls.
 */
#include "platform/files/dir.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/files/paths.h"

namespace plat {

namespace {

unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Bytes of the character at n[i]: a UTF-8 sequence whole, any other byte alone.
size_t char_length(std::string_view n, size_t i) {
  unsigned char c = static_cast<unsigned char>(n[i]);
  size_t len = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 1;
  // Bytes from 0xF8 up also pass the 0xE0 test above and got 3, yet they start no UTF-8 sequence,
  // so they count alone.
  if (c >= 0xF8) len = 1;
  // A sequence cut off by the end of the name counts as one byte, which keeps the loop below and
  // the caller's index within the name.
  if (i + len > n.size()) return 1;
  for (size_t k = 1; k < len; ++k)
    if ((static_cast<unsigned char>(n[i + k]) & 0xC0) != 0x80) return 1;
  return len;
}

// Glob match of '*' and '?' over UTF-8 names: '?' is one character, ASCII
// letters match without regard to case, other bytes exactly.
bool glob(std::string_view p, std::string_view n) {
  // Only the latest star is kept for backtracking: `star` is its place in the pattern, `mark` the
  // end of the run it has taken. With "a*b" and "acb", 'b' fails against 'c', so mark goes from 1
  // to 2 and 'b' then matches.
  size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    // Tested before the literal comparison, since a name may itself contain '*' and would
    // otherwise use the star up as a plain character.
    if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (pi < p.size() && p[pi] == '?') {
      ++pi;
      ni += char_length(n, ni);
    } else if (pi < p.size() && lower(static_cast<unsigned char>(p[pi])) == lower(static_cast<unsigned char>(n[ni]))) {
      ++pi;
      ++ni;
    } else if (star != std::string_view::npos) {
      // The star takes one more character, never part of one.
      pi = star + 1;
      mark += char_length(n, mark);
      ni = mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return false;
  if (pattern == "*" || pattern == "*.*") return true;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
    // The whole pattern goes first, then the one without its ending: "a.*" takes "a.txt" here and
    // "a" on the next line.
    if (glob(pattern, name)) return true;
    return glob(pattern.substr(0, pattern.size() - 2), name);
  }
  // "a*." takes "abc" but not "a.c": names with a dot are out before the final dot is cut off.
  if (pattern.back() == '.') {
    if (name.find('.') != std::string_view::npos) return false;
    return glob(pattern.substr(0, pattern.size() - 1), name);
  }
  if (pattern.find_first_of("*?") == std::string_view::npos) return names_equal_nocase(pattern, name);
  return glob(pattern, name);
}

std::vector<DirEntry> list_directory(std::string_view pattern) {
  std::vector<DirEntry> out;
  size_t sep = pattern.find_last_of("\\/");
  std::string folder;
  std::string_view mask = pattern;
  if (sep != std::string_view::npos) {
    folder = resolve_path(pattern.substr(0, sep));
    if (folder.empty()) folder = "/";  // pattern "\*.*": the root
    // A pattern that ends in a separator leaves an empty mask, which matches nothing, so the list
    // is empty.
    mask = pattern.substr(sep + 1);
  } else {
    folder = ".";
  }
  DIR* d = opendir(folder.c_str());
  if (!d) return out;
  std::string base = folder.back() == '/' ? folder : folder + "/";
  while (dirent* e = readdir(d)) {
    std::string_view name(e->d_name);
    if (name == "." || name == ".." || !wildcard_match(mask, name)) continue;
    struct stat st;
    std::string full = base + std::string(name);
    // Some file systems report DT_UNKNOWN, and then lstat has to tell. This comes before stat,
    // which follows the link and refills `st` with the target's data.
    const bool link = e->d_type == DT_LNK || (e->d_type == DT_UNKNOWN && lstat(full.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
    if (stat(full.c_str(), &st) != 0) continue;  // a dangling link
    DirEntry entry;
    entry.is_link = link;
    entry.device = static_cast<uint64_t>(st.st_dev);
    entry.inode = static_cast<uint64_t>(st.st_ino);
    entry.name = std::string(name);
    entry.is_directory = S_ISDIR(st.st_mode);
    entry.size = entry.is_directory ? 0 : static_cast<uint64_t>(st.st_size);
    entry.mtime_utc = static_cast<int64_t>(st.st_mtime);
    out.push_back(std::move(entry));
  }
  closedir(d);
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) {
    int c = compare_nocase(a.name, b.name);
    // Names that differ only in case fall back to byte order, so the result does not depend on the
    // order readdir gave.
    return c != 0 ? c < 0 : a.name < b.name;
  });
  return out;
}

}  // namespace plat
