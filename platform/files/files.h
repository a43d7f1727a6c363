// Files on POSIX descriptors and stdio streams, with 64-bit offsets.
//
// Every path argument may be in the system's syntax ('\' separators, drive
// prefix) or native; it is resolved with resolve_path, so an existing file
// is found whatever the case of its components. Texts are UTF-8.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace plat {

// File attribute bits in the form the system's code tests them.
constexpr uint32_t kAttrReadOnly = 0x01;
constexpr uint32_t kAttrHidden = 0x02;
constexpr uint32_t kAttrDirectory = 0x10;
constexpr uint32_t kAttrArchive = 0x20;
constexpr uint32_t kAttrNormal = 0x80;
constexpr uint32_t kInvalidAttributes = 0xFFFFFFFFu;

struct FileInfo {
  bool is_directory = false;
  uint64_t size = 0;
  int64_t mtime_utc = 0;  // last write, seconds since 1970 (UTC)
};

// Attributes of a path; kInvalidAttributes when it does not exist.
uint32_t file_attributes(std::string_view path);
bool file_info(std::string_view path, FileInfo& info);
bool file_exists(std::string_view path);   // exists and is not a folder
bool is_directory(std::string_view path);

// Copies the contents; with fail_if_exists an existing target is an error.
// A copy that fails half-way removes the partial target. The target is
// never written through a link found at its name: a new file takes the name
// (an existing target, or a link there, is replaced by a rename). With
// follow_source false a source that is a link is refused.
bool copy_file(std::string_view source, std::string_view target, bool fail_if_exists,
               bool follow_source = true);
// True when something (a file, a folder, a link, even a dangling one) has
// this name.
bool entry_exists(std::string_view path);
// True when the name is a symbolic link that another user owns (one
// planted in a folder others can write to).
bool is_foreign_link(std::string_view path);

// Creates a new, empty file in the folder of `target`, under a name made of
// the target's name, random letters and ".$$$" that no one can guess
// ("a.gpx.k3J9aQ2x.$$$"). The file is created exclusively and never through
// a link; `mode` is masked by the umask (0666 for documents, 0600 for
// private files). Returns the descriptor, open for writing (and reading
// with read_too), and its native path in `created`; -1 with errno set when
// it cannot be created.
int create_beside(std::string_view target, unsigned mode, bool read_too, std::string& created);
// The buffered form of create_beside ("wb", or "w+b" with read_too).
FILE* create_stream_beside(std::string_view target, unsigned mode, bool read_too, std::string& created);
// Sets a file's permission bits without following a link at its name (a
// link is left as it is: false).
bool set_mode_nofollow(std::string_view path, unsigned mode);
// Renames; fails when the target exists (the system's move semantics).
bool move_file(std::string_view source, std::string_view target);
// Renames over an existing target in one step (no moment without either),
// then syncs the folder so that the new name survives a power cut.
bool replace_file(std::string_view source, std::string_view target);
// Swaps the contents of two existing names in one step, then syncs the
// folder. False (nothing changed) where the file system cannot do it.
bool exchange_files(std::string_view a, std::string_view b);
// Writes the folder holding `path` to the disk (its entries: renames,
// creations); false when it cannot be opened or synced.
bool sync_folder_of(std::string_view path);
bool delete_file(std::string_view path);
bool create_directory(std::string_view path);

// A buffered stream (fopen modes); nullptr on failure. A stream that writes
// follows a link at the name only when the link is the user's own: a link
// another user planted there is refused (ELOOP).
FILE* open_stream(std::string_view path, const char* mode, unsigned permissions = 0666);
// Flushes a stream and forces its data to the storage; false on any error.
bool sync_stream(FILE* stream);

// An open file descriptor with a small read-ahead of its own, so that reading
// byte by byte costs no system call per byte. Positions are 64-bit.
// Fills the buffer with bytes from the kernel's random source (getrandom);
// false when it could not.
bool random_bytes(void* buffer, size_t n);

// The system's reason for an errno value in words ("No space left on
// device"); thread-safe.
std::string error_text(int error);

class File {
 public:
  enum class Access { read, write, read_write };
  enum class Creation { open_existing, create_always, open_always };

  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // A new file that creates a file gets `mode` (masked by the umask).
  bool open(std::string_view path, Access access, Creation creation, unsigned mode = 0666);
  // Takes over an open descriptor (create_beside's).
  void adopt(int fd);
  bool is_open() const { return fd_ >= 0; }
  void close();

  // Bytes read or written; -1 on error.
  int64_t read(void* buffer, int64_t n);
  int64_t write(const void* buffer, int64_t n);
  bool seek(int64_t position);
  int64_t tell() const { return position_; }
  int64_t size() const;
  // Forces written data to the storage.
  bool sync();
  // Cuts (or extends with zeros) the file to `length` bytes; the position
  // moves to the new end when it lay beyond it.
  bool truncate(int64_t length);

 private:
  void drop_read_ahead();

  int fd_ = -1;
  int64_t position_ = 0;  // logical position
  // Read-ahead: bytes of the file from ahead_start_ on.
  static constexpr int64_t kAhead = 4096;
  unsigned char ahead_[kAhead];
  int64_t ahead_start_ = 0;
  int64_t ahead_len_ = 0;
};

}  // namespace plat
