// Folder listing with the wildcard rules of the original platform.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct DirEntry {
  std::string name;  // UTF-8, no folder
  bool is_directory = false;
  uint64_t size = 0;      // 0 for a folder
  int64_t mtime_utc = 0;  // last write, seconds since 1970 (UTC)
  bool is_link = false;   // the name is a symbolic link (the fields above are its target's)
  uint64_t device = 0;    // the target's device and inode: one file or folder reached
  uint64_t inode = 0;     // by two names (links) has one pair
};

// Whether a name matches a wildcard pattern, without regard to case:
// '*' is any run of characters, '?' one character; a final ".*" may match
// nothing (so "*.*" also takes names without a dot) and a final "." only
// takes names without a dot.
bool wildcard_match(std::string_view pattern, std::string_view name);

// The entries of the pattern's folder that match its last component (both
// separators count; no folder part means the current folder), sorted by name
// without regard to case. "." and ".." are never listed.
std::vector<DirEntry> list_directory(std::string_view pattern);

}  // namespace plat
