/*
 * Keeps text values by key path and name, either in memory only or in a text file. The file store
 * reads its file at the first access and then works on its map; a change marks it dirty and wakes
 * a writer thread, which saves once changes have paused. Shutting a store down stops that thread
 * and saves what is pending, both from the destructor and from one exit handler that covers the
 * live stores. Callers reach the store in use through a process-wide pointer, with a default made
 * on demand when none is installed.
 */
#include "platform/files/registry_store.h"

#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace plat {

RegistryStore::~RegistryStore() = default;

// ---- in memory

bool MemoryRegistryStore::read(const std::string& key_path, const std::string& name, std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find({key_path, name});
  if (it == values_.end()) return false;
  value = it->second;
  return true;
}

bool MemoryRegistryStore::write(const std::string& key_path, const std::string& name, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_[{key_path, name}] = value;
  return true;
}

bool MemoryRegistryStore::erase(const std::string& key_path, const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_.erase({key_path, name}) > 0;
}

size_t MemoryRegistryStore::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_.size();
}

// ---- file helpers

namespace store_files {

// Works upward until it meets a folder that exists, then creates the missing ones on the way back.
// A parent's failure is not checked, because the mkdir of its child then fails too.
bool make_folder(const std::string& path) {
  if (path.empty()) return false;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) make_folder(path.substr(0, slash));
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  // Someone else may have created the folder between the stat and the mkdir; that counts as
  // success.
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool write_atomically(const std::string& path, const std::string& content, unsigned mode, std::string* why) {
  auto fails = [why](int error, const char* step) {
    if (why) *why = error_text(error) + " (" + step + ")";
    return false;
  };
  // A new file of a name no one can guess, never through a link; its mode
  // set explicitly, whatever the umask.
  std::string temp;
  int fd = create_beside(path, mode, false, temp);
  if (fd < 0) return fails(errno, "creating the file");
  bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
  const char* p = content.data();
  size_t left = content.size();
  // write may take only part of the data, so p and left move on by what was accepted.
  while (ok && left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The data is flushed before the rename, so that the final name is not given to content still
  // waiting to reach the disk.
  if (ok && ::fsync(fd) != 0) ok = false;
  // Taken before close, which could overwrite errno.
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  const char* step = "writing";
  // rename replaces the old file in one step: a reader opening the path gets either the old
  // content or the new, never a half-written file.
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
    step = "replacing the old file";
  }
  if (ok) return true;
  ::unlink(temp.c_str());
  return fails(error, step);
}

bool read_all(const std::string& path, std::string& content) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Cleared only once the file is open, so a failed open leaves the caller's text alone; a failed
  // read can leave part of the file in it.
  content.clear();
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

std::string escape(const std::string& text, const char* extra) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    // '%' is escaped too, so that unescape can reverse the result: "a=b" with '=' in extra becomes
    // "a%3Db", and "5%" becomes "5%25". The test for zero is needed because strchr would match the
    // terminator of extra.
    if (c == '%' || c == '\r' || c == '\n' || (c != 0 && extra && std::strchr(extra, c))) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

namespace {
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

std::string unescape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); i++) {
    // A '%' without two hex digits after it is kept as it is, so "50%" stays "50%"; "%3D" gives 3
    // * 16 + 13 = 61, which is '='.
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_digit(text[i + 1]);
      int lo = hex_digit(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace store_files

// ---- the file store

namespace {

// The file stores alive, saved by one exit handler at a normal exit.
std::mutex& live_stores_mutex() {
  // Allocated and never deleted, like the list below, so both can still be used while the program
  // exits.
  static std::mutex* m = new std::mutex;
  return *m;
}
std::vector<FileRegistryStore*>& live_stores() {
  static auto* v = new std::vector<FileRegistryStore*>;
  return *v;
}

void save_live_stores_at_exit() {
  std::vector<FileRegistryStore*> stores;
  {
    // Only the copy is made under the lock; shut_down may wait for a writer thread and a disk
    // write.
    std::lock_guard<std::mutex> lock(live_stores_mutex());
    stores = live_stores();
  }
  for (FileRegistryStore* s : stores) s->shut_down();
}

}  // namespace

FileRegistryStore::FileRegistryStore(std::string path, std::chrono::milliseconds quiet)
    : path_(std::move(path)), quiet_(quiet), owner_pid_(static_cast<long>(::getpid())) {
  static std::once_flag registered;
  // One handler serves all the stores, however many are made.
  std::call_once(registered, [] { std::atexit(save_live_stores_at_exit); });
  std::lock_guard<std::mutex> lock(live_stores_mutex());
  live_stores().push_back(this);
}

FileRegistryStore::~FileRegistryStore() {
  {
    // Taken off the list first, so the exit handler does not find a store that is already gone.
    std::lock_guard<std::mutex> lock(live_stores_mutex());
    auto& v = live_stores();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  shut_down();
}

void FileRegistryStore::shut_down() {
  // A copy in a forked child has no writer thread and no changes of its own.
  if (static_cast<long>(::getpid()) != owner_pid_) return;
  {
    // The lock must be released before the join, since the writer needs mutex_ to wake and see
    // stopping_. shut_down_ makes later changes save directly instead of starting a new thread.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    shut_down_ = true;
  }
  wake_.notify_all();
  if (writer_.joinable()) writer_.join();
  // The writer leaves its loop without saving, so pending changes are written here. A second call
  // finds nothing to join and, when nothing is dirty, writes nothing.
  flush();
}

int FileRegistryStore::saves() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return saves_;
}

bool FileRegistryStore::flush() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!dirty_) return true;
  return save_locked();
}

// Needs mutex_ held, as do the other functions ending in _locked.
bool FileRegistryStore::changed_locked() {
  if (shut_down_) return save_locked();
  dirty_ = true;
  // Each change restarts the wait: with a quiet time of 1500 ms, changes at 0 and 1000 ms lead to
  // one save at 2500 ms.
  last_change_ = std::chrono::steady_clock::now();
  // The thread is started by the first change, so a store that is only read never has one.
  if (!writer_.joinable()) writer_ = std::thread([this] { writer(); });
  wake_.notify_all();
  return true;
}

// Holds mutex_ except while waiting, so reads and writes wait during a save. After each wake all
// conditions are tested again, because the wake may be spurious or a newer change may have moved
// the due time.
void FileRegistryStore::writer() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (!dirty_) {
      wake_.wait(lock);
      continue;
    }
    auto due = last_change_ + quiet_;
    if (std::chrono::steady_clock::now() < due) {
      wake_.wait_until(lock, due);
      continue;
    }
    // Quiet long enough. A failed save stays dirty and is tried again after
    // the next quiet spell (or at the flush).
    if (!save_locked()) last_change_ = std::chrono::steady_clock::now();
  }
}

void FileRegistryStore::load_locked() {
  if (loaded_) return;
  // Set before reading, so a missing file means an empty store and is not looked for again at each
  // access.
  loaded_ = true;
  std::string content;
  if (!store_files::read_all(path_, content)) return;
  std::map<std::string, std::string>* current = nullptr;
  size_t pos = 0;
  while (pos < content.size()) {
    size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    // A ']' within a key path is stored as %5D, so the last character is the closing bracket. The
    // pointer stays valid while keys are added, because std::map does not move its elements.
    if (line[0] == '[' && line.back() == ']') {
      current = &keys_[store_files::unescape(line.substr(1, line.size() - 2))];
      continue;
    }
    size_t eq = line.find('=');
    // Lines before the first key path or without '=' are ignored. The first '=' separates name
    // from value, so a value may contain more of them.
    if (!current || eq == std::string::npos) continue;
    (*current)[store_files::unescape(line.substr(0, eq))] = store_files::unescape(line.substr(eq + 1));
  }
}

// Writes the whole file anew from keys_, so comment lines added to it by hand are lost at the next
// save.
bool FileRegistryStore::save_locked() {
  size_t slash = path_.find_last_of('/');
  if (slash != std::string::npos && slash > 0) store_files::make_folder(path_.substr(0, slash));
  std::string content = "; LurmaGPS settings (registry store)\n";
  for (const auto& [key_path, values] : keys_) {
    // erase can leave a key path without values; it is not written.
    if (values.empty()) continue;
    content += '[' + store_files::escape(key_path, "]") + "]\n";
    // Names also escape '[' and ';', which at the start of a line would be read as a key path or a
    // comment. Name "x=1" with value "b=c" is written as "x%3D1=b=c".
    for (const auto& [name, value] : values)
      content += store_files::escape(name, "=[;") + '=' + store_files::escape(value, nullptr) + '\n';
  }
  std::string why;
  if (!store_files::write_atomically(path_, content, 0600, &why)) {
    const std::string words = "Cannot save " + path_ + ": " + why;
    // Called with mutex_ held, which is why the report must not use the store: it would block on
    // its own lock.
    if (report_ && words != last_failure_) report_(words);
    last_failure_ = words;
    return false;
  }
  last_failure_.clear();
  dirty_ = false;
  ++saves_;
  return true;
}

void FileRegistryStore::set_failure_report(std::function<void(const std::string&)> report) {
  std::lock_guard<std::mutex> lock(mutex_);
  report_ = std::move(report);
}

bool FileRegistryStore::read(const std::string& key_path, const std::string& name, std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  load_locked();
  auto k = keys_.find(key_path);
  if (k == keys_.end()) return false;
  auto v = k->second.find(name);
  if (v == k->second.end()) return false;
  value = v->second;
  return true;
}

bool FileRegistryStore::write(const std::string& key_path, const std::string& name, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  load_locked();
  auto& values = keys_[key_path];
  auto v = values.find(name);
  if (v != values.end() && v->second == value) return true;  // nothing to save
  values[name] = value;
  // Before shut_down, true means only that the change was noted; afterwards it is the result of
  // the save.
  return changed_locked();
}

bool FileRegistryStore::erase(const std::string& key_path, const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  load_locked();
  auto k = keys_.find(key_path);
  if (k == keys_.end() || k->second.erase(name) == 0) return false;
  return changed_locked();
}

// ---- the store in use

std::string config_folder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative value is passed over, so the folder never depends on the working folder. With
  // neither variable usable the result is empty.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/lurmagps";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config/lurmagps";
  return std::string();
}

namespace {
// Does not own the store: whoever installs one must keep it alive until it has been replaced.
std::atomic<RegistryStore*> installed_registry{nullptr};

// The store is never deleted, so its destructor does not run; a file store made here is saved by
// the exit handler.
RegistryStore& default_registry() {
  // Without a configuration folder the values live for the run only.
  static RegistryStore* store = [] () -> RegistryStore* {
    std::string folder = config_folder();
    if (folder.empty()) return new MemoryRegistryStore();
    return new FileRegistryStore(folder + "/registry.ini");
  }();
  return *store;
}
}  // namespace

RegistryStore& registry() {
  // Read at each call, so a newly installed store takes effect at the next one; the default is not
  // created while another is installed.
  RegistryStore* store = installed_registry.load();
  return store ? *store : default_registry();
}

// Returns nullptr when nothing was installed; passing that back, as ScopedRegistry does, restores
// the default.
RegistryStore* install_registry(RegistryStore* store) { return installed_registry.exchange(store); }

}  // namespace plat
