#include "platform/ipc/api_runtime.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/files/files.h"
#include "platform/files/registry_store.h"

namespace plat {

namespace {

// Never destroyed: the transport's static destructor removes its queues by
// name at exit, after any ordinary global here might be gone.
struct Names {
  std::mutex mutex;
  std::string prefix;
  std::string folder;
  std::string private_folder;
  // The runtime folder found last, for the predictable folder it was found for.
  std::string found_for, found;
  // The key read last, with the identity of its file (a new key is a new
  // file renamed into place: another inode, or the same one used again at
  // another change time).
  std::string key_path, key;
  dev_t key_device = 0;
  ino_t key_inode = 0;
  timespec key_changed{};
};
Names& names() {
  static Names* n = new Names;
  return *n;
}

constexpr size_t kKeyDigits = 16;

int check_private(const struct stat& st) {
  if (st.st_uid != geteuid() || (st.st_mode & 077) != 0) return EACCES;
  return 0;
}

// A folder of ours alone (never a link to one).
int ours_folder(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  return check_private(st);
}

int make_ours(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return ours_folder(path);
}

// A small file of ours alone, read whole (at most 4096 bytes); errno value.
int read_private_file(const std::string& path, std::string& content) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  int error = fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EINVAL : check_private(st);
  char buffer[4096];
  const ssize_t n = error == 0 ? read(fd, buffer, sizeof buffer) : 0;
  if (n < 0) error = errno;
  ::close(fd);
  if (error == 0) content.assign(buffer, static_cast<size_t>(n));
  return error;
}

// Replaces a file of a private folder whole: a new file made exclusively
// beside it, renamed over it.
int write_private_file(const std::string& path, const std::string& content) {
  const std::string temporary = path + ".new." + std::to_string(getpid());
  unlink(temporary.c_str());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  int error = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) ? 0 : errno ? errno : EIO;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) unlink(temporary.c_str());
  return error;
}

// An exclusive lock on a file of a private folder, held while it lives.
class FolderLock {
 public:
  explicit FolderLock(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
    while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  int error() const { return fd_ >= 0 ? 0 : errno; }

 private:
  int fd_;
};

std::string predictable_folder() {
  {
    std::lock_guard<std::mutex> lock(names().mutex);
    if (!names().folder.empty()) return names().folder;
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime) + "/lurmagps";
  return "/tmp/lurmagps-" + std::to_string(geteuid());
}

// The folder of our own published for `predictable`, if it is still there
// and ours alone; "" otherwise.
std::string published_folder(const std::string& private_folder, const std::string& predictable) {
  std::string path;
  if (read_private_file(private_folder + "/runtime", path) != 0) return {};
  const std::string start = predictable + "-";
  if (path.compare(0, start.size(), start) != 0 || path.find('/', start.size()) != std::string::npos) return {};
  return ours_folder(path) == 0 ? path : std::string();
}

// Made with mkdtemp beside the predictable folder and published, or the one
// another process published meanwhile.
std::string own_folder(const std::string& private_folder, const std::string& predictable, int& error) {
  const FolderLock lock(private_folder + "/runtime.lock");
  if ((error = lock.error()) != 0) return {};
  std::string folder = published_folder(private_folder, predictable);
  if (!folder.empty()) return folder;
  std::string pattern = predictable + "-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    error = errno;
    return {};
  }
  if ((error = write_private_file(private_folder + "/runtime", pattern)) != 0) {
    rmdir(pattern.c_str());
    return {};
  }
  return pattern;
}

bool valid_key(const std::string& key) {
  if (key.size() != kKeyDigits) return false;
  for (char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The key of the folder: the one read last while its file is the same
// (one lstat), otherwise read again.
std::string read_key(const std::string& folder) {
  const std::string path = folder + "/key";
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return {};
  {
    std::lock_guard<std::mutex> lock(names().mutex);
    const Names& n = names();
    if (n.key_path == path && n.key_device == st.st_dev && n.key_inode == st.st_ino &&
        n.key_changed.tv_sec == st.st_ctim.tv_sec && n.key_changed.tv_nsec == st.st_ctim.tv_nsec)
      return n.key;
  }
  std::string key;
  if (read_private_file(path, key) != 0 || !valid_key(key)) return {};
  std::lock_guard<std::mutex> lock(names().mutex);
  names().key_path = path;
  names().key = key;
  names().key_device = st.st_dev;
  names().key_inode = st.st_ino;
  names().key_changed = st.st_ctim;
  return key;
}

}  // namespace

void set_api_name_prefix(const std::string& prefix) {
  std::lock_guard<std::mutex> lock(names().mutex);
  names().prefix = prefix;
}

std::string api_name_prefix() {
  std::lock_guard<std::mutex> lock(names().mutex);
  return names().prefix;
}

void set_api_runtime_folder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(names().mutex);
  names().folder = folder;
  names().found_for.clear();
  names().found.clear();
}

void set_api_private_folder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(names().mutex);
  names().private_folder = folder;
  names().found_for.clear();
  names().found.clear();
}

namespace {

// The private folder's path, made or not ("" without a home).
std::string private_folder_path() {
  {
    std::lock_guard<std::mutex> lock(names().mutex);
    if (!names().private_folder.empty()) return names().private_folder;
  }
  const std::string config = config_folder();
  return config.empty() ? std::string() : config + "/run";
}

}  // namespace

std::string api_private_folder(int& error) {
  const std::string folder = private_folder_path();
  error = ENOENT;
  if (folder.empty()) return {};
  const size_t slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0) store_files::make_folder(folder.substr(0, slash));
  error = make_ours(folder);
  return error == 0 ? folder : std::string();
}

std::string api_runtime_folder(int& error) {
  error = 0;
  const std::string predictable = predictable_folder();
  {
    // The folder found last, while it is still ours alone: one lstat.
    std::lock_guard<std::mutex> lock(names().mutex);
    if (names().found_for == predictable && ours_folder(names().found) == 0) return names().found;
  }
  // A folder of our own published before wins over the predictable one,
  // which may have become free since: both sides must meet in the same.
  const std::string private_path = private_folder_path();
  std::string folder = private_path.empty() || ours_folder(private_path) != 0
                           ? std::string()
                           : published_folder(private_path, predictable);
  if (folder.empty()) {
    error = make_ours(predictable);
    int private_error = 0;
    const std::string private_folder = error == 0 ? std::string() : api_private_folder(private_error);
    if (error == 0) {
      folder = predictable;
    } else if (!private_folder.empty()) {
      int own_error = 0;
      folder = own_folder(private_folder, predictable, own_error);
      if (!folder.empty()) error = 0;
    }
  }
  if (folder.empty()) return {};
  std::lock_guard<std::mutex> lock(names().mutex);
  names().found_for = predictable;
  names().found = folder;
  return folder;
}

std::string api_name_key(int& error) {
  const std::string folder = api_runtime_folder(error);
  if (folder.empty()) return {};
  if (std::string key = read_key(folder); !key.empty()) return key;
  return api_renew_name_key("", error);
}

std::string api_renew_name_key(const std::string& refused, int& error) {
  const std::string folder = api_runtime_folder(error);
  if (folder.empty()) return {};
  const FolderLock lock(folder + "/key.lock");
  if ((error = lock.error()) != 0) return {};
  std::string key = read_key(folder);
  if (!key.empty() && key != refused) return key;
  unsigned char bytes[kKeyDigits / 2];
  if (!random_bytes(bytes, sizeof bytes)) {
    error = EIO;
    return {};
  }
  key.clear();
  for (unsigned char b : bytes) {
    static const char digits[] = "0123456789abcdef";
    key += digits[b >> 4];
    key += digits[b & 15];
  }
  if ((error = write_private_file(folder + "/key", key)) != 0) return {};
  return key;
}

std::string api_system_name(const std::string& name, const std::string& key) {
  return "/" + api_name_prefix() + name + "." + std::to_string(geteuid()) + "." + key;
}

std::string api_system_name(const std::string& name) {
  int error = 0;
  const std::string key = api_name_key(error);
  return key.empty() ? std::string() : api_system_name(name, key);
}

}  // namespace plat
