/*
 * Opens, copies, renames, deletes and syncs files through POSIX calls, after resolve_path has made
 * each given path native. Writes to an existing name go through open_for_writing, while
 * create_beside makes a fresh temporary that copy_file, or a caller using replace_file, renames
 * over the target. replace_file syncs only the folder, so contents that must survive a power cut
 * need sync_stream or File::sync before it. File keeps its own position and one block of
 * read-ahead, and reads and writes at explicit offsets.
 */
#include "platform/files/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/files/paths.h"

namespace plat {

namespace {

// Opens a name to write without following a link there, unless the link is
// the user's own: another user who can write in the folder cannot make the
// program write into a file the link points to.
int open_for_writing(const std::string& p, int flags, mode_t mode) {
  const int fd = ::open(p.c_str(), flags | O_NOFOLLOW, mode);
  if (fd >= 0 || errno != ELOOP) return fd;
  struct stat st;
  // ELOOP can also come from a loop of links in the folder part, so lstat confirms that the name
  // itself is a link before its owner counts.
  if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || st.st_uid != geteuid()) {
    errno = ELOOP;
    return -1;
  }
  return ::open(p.c_str(), flags, mode);
}

// write may take fewer bytes than asked or be interrupted by a signal; the loop goes on from the
// first byte not yet taken.
bool write_all(int fd, const unsigned char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

uint32_t file_attributes(std::string_view path) {
  struct stat st;
  std::string p = resolve_path(path);
  if (p.empty() || stat(p.c_str(), &st) != 0) return kInvalidAttributes;
  uint32_t attrs = 0;
  if (S_ISDIR(st.st_mode)) attrs |= kAttrDirectory;
  // access asks whether this process may write, so the bit reflects the caller's rights and not
  // just the mode bits; folders can get it too.
  if (access(p.c_str(), W_OK) != 0) attrs |= kAttrReadOnly;
  size_t slash = p.rfind('/');
  // Hidden means a leading dot in the last component: "/home/.cfg" is tested at the character
  // after its last slash. For "/" the index equals the length, where std::string yields a null
  // character, so the root is not hidden.
  if (p[slash == std::string::npos ? 0 : slash + 1] == '.') attrs |= kAttrHidden;
  if (!S_ISDIR(st.st_mode)) attrs |= kAttrArchive;
  return attrs;
}

bool file_info(std::string_view path, FileInfo& info) {
  struct stat st;
  std::string p = resolve_path(path);
  // On failure `info` keeps whatever the caller had in it.
  if (p.empty() || stat(p.c_str(), &st) != 0) return false;
  info.is_directory = S_ISDIR(st.st_mode);
  info.size = info.is_directory ? 0 : static_cast<uint64_t>(st.st_size);
  info.mtime_utc = static_cast<int64_t>(st.st_mtime);
  return true;
}

// The attributes come from stat, which follows links, so a dangling link does not exist here
// although entry_exists reports it.
bool file_exists(std::string_view path) {
  uint32_t a = file_attributes(path);
  return a != kInvalidAttributes && !(a & kAttrDirectory);
}

bool is_directory(std::string_view path) {
  uint32_t a = file_attributes(path);
  return a != kInvalidAttributes && (a & kAttrDirectory);
}

bool copy_file(std::string_view source, std::string_view target, bool fail_if_exists, bool follow_source) {
  std::string src = resolve_path(source);
  std::string dst = resolve_path(target);
  int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC | (follow_source ? 0 : O_NOFOLLOW));
  if (in < 0) return false;
  struct stat st;
  // Opening a folder for reading succeeds, so it has to be refused here. The check uses the
  // descriptor and thus concerns the very file that will be read.
  if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(in);
    return false;
  }
  // Never through a link at the target's name: a new file, exclusively, at
  // the name itself, or beside it and renamed over the old entry.
  std::string written = dst;
  // The source's permission bits carry over, less the umask; set-user-ID and similar bits do not.
  // `written` stays equal to dst in the first case and becomes the temporary's name in the second,
  // which later decides whether a rename is due.
  int out = fail_if_exists ? ::open(dst.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 0777)
                           : create_beside(dst, st.st_mode & 0777, false, written);
  if (out < 0) {
    ::close(in);
    return false;
  }
  unsigned char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t r = ::read(in, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (r == 0) break;
    if (!write_all(out, buf, static_cast<size_t>(r))) {
      ok = false;
      break;
    }
  }
  ::close(in);
  // close can report a write error that was delayed until then, so its result decides whether the
  // copy counts as complete.
  if (::close(out) != 0) ok = false;
  // The rename waits for complete contents, so the target's name shows either the old file or the
  // whole new one.
  if (ok && written != dst && ::rename(written.c_str(), dst.c_str()) != 0) ok = false;
  // Reached only once the output was created here, so it removes this call's own file: the old
  // target stays after a failed replacement.
  if (!ok) ::unlink(written.c_str());
  return ok;
}

bool entry_exists(std::string_view path) {
  std::string p = resolve_path(path);
  struct stat st;
  return !p.empty() && lstat(p.c_str(), &st) == 0;
}

bool is_foreign_link(std::string_view path) {
  std::string p = resolve_path(path);
  struct stat st;
  return !p.empty() && lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && st.st_uid != geteuid();
}

int create_beside(std::string_view target, unsigned mode, bool read_too, std::string& created) {
  const std::string t = resolve_path(target);
  if (t.empty() || t.back() == '/') {
    errno = ENOENT;
    return -1;
  }
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const int flags = (read_too ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  // A name near the longest a folder entry can be loses its end in the
  // temporary's name, which must fit as well.
  constexpr size_t kAdded = 13;  // ".", 8 letters, ".$$$"
  const size_t slash = t.rfind('/');
  const size_t name_length = t.size() - (slash == std::string::npos ? 0 : slash + 1);
  // Lengths are in bytes. With NAME_MAX 255, a name of 250 bytes would need 263, so 8 are cut and
  // 242 + 13 gives exactly 255.
  const std::string base = name_length + kAdded > NAME_MAX ? t.substr(0, t.size() - (name_length + kAdded - NAME_MAX)) : t;
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[8];
    if (!random_bytes(random, sizeof random)) return -1;
    std::string name = base + '.';
    // The -1 leaves out the string's terminator, so the index runs from 0 to 61: a random byte of
    // 200 gives 200 % 62 = 14, the letter 'O'.
    for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    name += ".$$$";
    const int fd = ::open(name.c_str(), flags, static_cast<mode_t>(mode));
    if (fd >= 0) {
      created = name;
      return fd;
    }
    // Only a name already taken is worth another try; other errors would come back with new
    // letters too.
    if (errno != EEXIST) return -1;
  }
  return -1;
}

FILE* create_stream_beside(std::string_view target, unsigned mode, bool read_too, std::string& created) {
  const int fd = create_beside(target, mode, read_too, created);
  if (fd < 0) return nullptr;
  // From here the stream owns the descriptor, and fclose closes both. If fdopen fails, ownership
  // stays here, so the descriptor and the new file are removed.
  FILE* f = ::fdopen(fd, read_too ? "w+b" : "wb");
  if (!f) {
    // close and unlink may change errno, so fdopen's reason is kept for the caller.
    const int e = errno;
    ::close(fd);
    ::unlink(created.c_str());
    errno = e;
  }
  return f;
}

bool set_mode_nofollow(std::string_view path, unsigned mode) {
  const std::string p = resolve_path(path);
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO. The mode is then
  // set through the descriptor, so it reaches the file that was opened even if the name changes
  // meanwhile.
  const int fd = p.empty() ? -1 : ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  const bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
  ::close(fd);
  return ok;
}

bool move_file(std::string_view source, std::string_view target) {
  std::string src = resolve_path(source);
  std::string dst = resolve_path(target);
  if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two codes can mean that the flag or the call is not supported. Others, such as EEXIST
  // for a taken target, are final.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the no-replace form: check first.
  struct stat st;
  if (lstat(dst.c_str(), &st) == 0) return false;
  return ::rename(src.c_str(), dst.c_str()) == 0;
}

namespace {

bool sync_folder_resolved(const std::string& path) {
  size_t slash = path.find_last_of('/');
  // "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x"; without the middle case the
  // root would become an empty path.
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

bool sync_folder_of(std::string_view path) {
  std::string p = resolve_path(path);
  return !p.empty() && sync_folder_resolved(p);
}

bool replace_file(std::string_view source, std::string_view target) {
  std::string src = resolve_path(source);
  std::string dst = resolve_path(target);
  // rename cannot cross file systems, so the source has to lie on the target's, as a file from
  // create_beside normally does.
  if (::rename(src.c_str(), dst.c_str()) != 0) return false;
  // The rename is done; a folder that cannot be synced does not undo it.
  sync_folder_resolved(dst);
  return true;
}

bool exchange_files(std::string_view a, std::string_view b) {
  std::string pa = resolve_path(a);
  std::string pb = resolve_path(b);
  if (pa.empty() || pb.empty()) return false;
  if (::renameat2(AT_FDCWD, pa.c_str(), AT_FDCWD, pb.c_str(), RENAME_EXCHANGE) != 0) return false;
  // Syncs the folder of `b`, which covers both names when they share it.
  sync_folder_resolved(pb);
  return true;
}

bool delete_file(std::string_view path) {
  std::string p = resolve_path(path);
  struct stat st;
  // lstat looks at the name itself, so a link to a folder is not taken for a folder and the link
  // alone is removed.
  if (p.empty() || lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(p.c_str()) == 0;
}

bool create_directory(std::string_view path) {
  std::string p = resolve_path(path);
  // Makes one level only: the parent has to exist, and a name already taken gives false.
  return !p.empty() && ::mkdir(p.c_str(), 0777) == 0;
}

FILE* open_stream(std::string_view path, const char* mode, unsigned permissions) {
  std::string p = resolve_path(path);
  if (p.empty()) return nullptr;
  const bool plus = std::strchr(mode, '+') != nullptr;
  if (mode[0] == 'r' && !plus) {
    FILE* f = std::fopen(p.c_str(), mode);
    // fopen takes a folder for reading; a folder is not a file here.
    struct stat st;
    if (f && (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode))) {
      std::fclose(f);
      errno = EISDIR;
      return nullptr;
    }
    return f;
  }
  int flags = (plus ? O_RDWR : O_WRONLY) | O_CLOEXEC;
  // fdopen neither creates nor truncates a file, so what 'w' and 'a' promise has to come from the
  // open flags.
  if (mode[0] == 'w') flags |= O_CREAT | O_TRUNC;
  if (mode[0] == 'a') flags |= O_CREAT | O_APPEND;
  if (mode[0] == 'r') flags = O_RDWR | O_CLOEXEC;
  const int fd = open_for_writing(p, flags, static_cast<mode_t>(permissions));
  if (fd < 0) return nullptr;
  FILE* f = ::fdopen(fd, mode);
  if (!f) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return nullptr;
  }
  // As fopen does: an appending stream starts at the end.
  if (mode[0] == 'a') fseeko(f, 0, SEEK_END);
  return f;
}

bool sync_stream(FILE* stream) {
  if (!stream) return false;
  // Order matters: fflush hands stdio's buffer to the kernel, and fsync can only store what the
  // kernel has. ferror also brings up a failure from an earlier write.
  bool ok = std::fflush(stream) == 0 && !std::ferror(stream);
  return ::fsync(fileno(stream)) == 0 && ok;
}

File::~File() { close(); }

void File::adopt(int fd) {
  // Closes the descriptor held so far; the new one belongs to this object and is closed with it.
  // Its own file offset plays no part, as reading starts from position_ 0.
  close();
  fd_ = fd;
  position_ = 0;
  drop_read_ahead();
}

bool File::open(std::string_view path, Access access, Creation creation, unsigned mode) {
  // The previous file is closed first, so a failed open leaves the object closed and not on the
  // old file.
  close();
  std::string p = resolve_path(path);
  if (p.empty()) return false;
  int flags = O_CLOEXEC;
  switch (access) {
    case Access::read: flags |= O_RDONLY; break;
    case Access::write: flags |= O_WRONLY; break;
    case Access::read_write: flags |= O_RDWR; break;
  }
  switch (creation) {
    case Creation::open_existing: break;
    case Creation::create_always: flags |= O_CREAT | O_TRUNC; break;
    case Creation::open_always: flags |= O_CREAT; break;
  }
  const int fd = access == Access::read ? ::open(p.c_str(), flags, static_cast<mode_t>(mode))
                                        : open_for_writing(p, flags, static_cast<mode_t>(mode));
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return false;
  }
  // Set only after the checks, so is_open is true just for a descriptor that passed them.
  fd_ = fd;
  position_ = 0;
  drop_read_ahead();
  return true;
}

void File::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  position_ = 0;
  drop_read_ahead();
}

void File::drop_read_ahead() {
  ahead_start_ = 0;
  // With length 0 no position falls inside the block, so the next read has to fetch.
  ahead_len_ = 0;
}

int64_t File::read(void* buffer, int64_t n) {
  if (fd_ < 0 || n < 0) return -1;
  auto* out = static_cast<unsigned char*>(buffer);
  int64_t done = 0;
  while (done < n) {
    // Offset of the position within the block. With a block at 4096 of 4096 bytes and position
    // 5000 it is 904, leaving 3192 bytes to copy; after a seek to before the block it is negative
    // and the block is passed over.
    int64_t in_ahead = position_ - ahead_start_;
    if (in_ahead >= 0 && in_ahead < ahead_len_) {
      int64_t take = ahead_len_ - in_ahead;
      if (take > n - done) take = n - done;
      std::memcpy(out + done, ahead_ + in_ahead, static_cast<size_t>(take));
      done += take;
      position_ += take;
      continue;
    }
    int64_t want = n - done;
    if (want >= kAhead) {
      // Large reads go straight into the caller's buffer.
      ssize_t r = ::pread(fd_, out + done, static_cast<size_t>(want), position_);
      if (r < 0) {
        if (errno == EINTR) continue;
        // Bytes already delivered are reported before the error; position_ covers them, so the
        // next read goes on from there.
        return done > 0 ? done : -1;
      }
      if (r == 0) break;
      done += r;
      position_ += r;
      continue;
    }
    ssize_t r = ::pread(fd_, ahead_, static_cast<size_t>(kAhead), position_);
    if (r < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? done : -1;
    }
    // Nothing is copied yet: the next turn of the loop finds the position inside the block and
    // serves it from there.
    ahead_start_ = position_;
    ahead_len_ = r;
    if (r == 0) break;
  }
  return done;
}

int64_t File::write(const void* buffer, int64_t n) {
  if (fd_ < 0 || n < 0) return -1;
  // The block may hold bytes that are about to be overwritten, and a later read would return the
  // old ones.
  drop_read_ahead();
  auto* in = static_cast<const unsigned char*>(buffer);
  int64_t done = 0;
  while (done < n) {
    ssize_t w = ::pwrite(fd_, in + done, static_cast<size_t>(n - done), position_);
    if (w < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? done : -1;
    }
    if (w == 0) break;
    done += w;
    position_ += w;
  }
  return done;
}

// Makes no system call and keeps the read-ahead, which read checks against the position. Going
// past the end is allowed: a read there returns 0, and a write leaves a gap that reads as zeros.
bool File::seek(int64_t position) {
  if (fd_ < 0 || position < 0) return false;
  position_ = position;
  return true;
}

int64_t File::size() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool File::sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

bool File::truncate(int64_t length) {
  if (fd_ < 0 || length < 0 || ::ftruncate(fd_, static_cast<off_t>(length)) != 0) return false;
  // The block may hold bytes beyond the cut, which would otherwise still be readable.
  drop_read_ahead();
  // Cutting to 200 moves a position of 500 to 200, while one of 100 stays.
  if (position_ > length) return seek(length);
  return true;
}

bool random_bytes(void* buffer, size_t n) {
  auto* p = static_cast<unsigned char*>(buffer);
  while (n > 0) {
    // With flags 0 the call waits until the kernel's source is ready. It may return fewer bytes
    // than asked, hence the loop.
    const ssize_t r = ::getrandom(p, n, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

std::string error_text(int error) {
  char buffer[256];
  // The GNU form: the text may be a static one instead of the buffer.
  const char* texto = strerror_r(error, buffer, sizeof buffer);
  return texto ? texto : "error " + std::to_string(error);
}

}  // namespace plat
