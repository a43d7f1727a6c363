#include "platform/files/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/paths.h"

namespace plat {

namespace {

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
  if (access(p.c_str(), W_OK) != 0) attrs |= kAttrReadOnly;
  size_t slash = p.rfind('/');
  if (p[slash == std::string::npos ? 0 : slash + 1] == '.') attrs |= kAttrHidden;
  if (!S_ISDIR(st.st_mode)) attrs |= kAttrArchive;
  return attrs;
}

bool file_info(std::string_view path, FileInfo& info) {
  struct stat st;
  std::string p = resolve_path(path);
  if (p.empty() || stat(p.c_str(), &st) != 0) return false;
  info.is_directory = S_ISDIR(st.st_mode);
  info.size = info.is_directory ? 0 : static_cast<uint64_t>(st.st_size);
  info.mtime_utc = static_cast<int64_t>(st.st_mtime);
  return true;
}

bool file_exists(std::string_view path) {
  uint32_t a = file_attributes(path);
  return a != kInvalidAttributes && !(a & kAttrDirectory);
}

bool is_directory(std::string_view path) {
  uint32_t a = file_attributes(path);
  return a != kInvalidAttributes && (a & kAttrDirectory);
}

bool copy_file(std::string_view source, std::string_view target, bool fail_if_exists) {
  std::string src = resolve_path(source);
  std::string dst = resolve_path(target);
  int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(in);
    return false;
  }
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (fail_if_exists ? O_EXCL : O_TRUNC);
  int out = ::open(dst.c_str(), flags, st.st_mode & 0777);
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
  if (::close(out) != 0) ok = false;
  if (!ok) ::unlink(dst.c_str());
  return ok;
}

bool move_file(std::string_view source, std::string_view target) {
  std::string src = resolve_path(source);
  std::string dst = resolve_path(target);
  if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the no-replace form: check first.
  struct stat st;
  if (lstat(dst.c_str(), &st) == 0) return false;
  return ::rename(src.c_str(), dst.c_str()) == 0;
}

namespace {

bool sync_folder_resolved(const std::string& path) {
  size_t slash = path.find_last_of('/');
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
  sync_folder_resolved(pb);
  return true;
}

bool delete_file(std::string_view path) {
  std::string p = resolve_path(path);
  struct stat st;
  if (p.empty() || lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(p.c_str()) == 0;
}

bool create_directory(std::string_view path) {
  std::string p = resolve_path(path);
  return !p.empty() && ::mkdir(p.c_str(), 0777) == 0;
}

FILE* open_stream(std::string_view path, const char* mode) {
  std::string p = resolve_path(path);
  if (p.empty()) return nullptr;
  FILE* f = std::fopen(p.c_str(), mode);
  if (f && std::strchr(mode, 'r') && !std::strchr(mode, '+')) {
    // fopen takes a folder for reading; a folder is not a file here.
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
      std::fclose(f);
      return nullptr;
    }
  }
  return f;
}

bool sync_stream(FILE* stream) {
  if (!stream) return false;
  bool ok = std::fflush(stream) == 0 && !std::ferror(stream);
  return ::fsync(fileno(stream)) == 0 && ok;
}

File::~File() { close(); }

bool File::open(std::string_view path, Access access, Creation creation) {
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
  int fd = ::open(p.c_str(), flags, 0666);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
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
  ahead_len_ = 0;
}

int64_t File::read(void* buffer, int64_t n) {
  if (fd_ < 0 || n < 0) return -1;
  auto* out = static_cast<unsigned char*>(buffer);
  int64_t done = 0;
  while (done < n) {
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
    ahead_start_ = position_;
    ahead_len_ = r;
    if (r == 0) break;
  }
  return done;
}

int64_t File::write(const void* buffer, int64_t n) {
  if (fd_ < 0 || n < 0) return -1;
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
  drop_read_ahead();
  if (position_ > length) return seek(length);
  return true;
}

bool random_bytes(void* buffer, size_t n) {
  auto* p = static_cast<unsigned char*>(buffer);
  while (n > 0) {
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
