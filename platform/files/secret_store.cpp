/*
 * Keeps named texts in memory or in a private file, and hands out the store in use. The
 * file-backed store reads its file into a map on the first call that needs it; lookups are then
 * answered from the map, and a change rewrites the whole file. Each store guards its map with its
 * own mutex, and the _locked helpers rely on the caller holding it. secrets() prefers the
 * installed store and otherwise falls back to a default built on first use.
 */
#include "platform/files/secret_store.h"

#include "platform/files/files.h"

#include <sys/stat.h>

#include <atomic>

#include "platform/files/registry_store.h"

namespace plat {

SecretStore::~SecretStore() = default;

bool MemorySecretStore::read(const std::string& name, std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(name);
  if (it == values_.end()) return false;
  value = it->second;
  return true;
}

bool MemorySecretStore::write(const std::string& name, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  values_[name] = value;
  return true;
}

bool MemorySecretStore::erase(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_.erase(name) > 0;
}

FileSecretStore::FileSecretStore(std::string path) : path_(std::move(path)) {}

void FileSecretStore::load_locked() {
  if (loaded_) return;
  loaded_ = true;
  struct stat st;
  if (::lstat(path_.c_str(), &st) != 0) return;
  // Mode 0644 leaves 044 under this mask, so the file is tightened before it is read; 0600 leaves
  // 0 and is not touched.
  if ((st.st_mode & 077) != 0) set_mode_nofollow(path_, 0600);
  std::string content;
  if (!store_files::read_all(path_, content)) return;
  size_t pos = 0;
  while (pos < content.size()) {
    size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The first '=' splits the line, before any unescaping: "a=b=c" gives the name "a" and the
    // value "b=c". When a name occurs twice, the later line wins.
    size_t eq = line.find('=');
    if (line.empty() || line[0] == ';' || eq == std::string::npos) continue;
    values_[store_files::unescape(line.substr(0, eq))] = store_files::unescape(line.substr(eq + 1));
  }
}

bool FileSecretStore::save_locked() {
  size_t slash = path_.find_last_of('/');
  // For "/a/b/secrets" the last slash is at 4, so "/a/b" is made; a bare file name or a file
  // directly under "/" needs no folder.
  if (slash != std::string::npos && slash > 0) store_files::make_folder(path_.substr(0, slash));
  std::string content;
  // Names have '=' and ';' escaped because load_locked splits at the first '=' and skips lines
  // starting with ';'. A value may hold both as they are.
  for (const auto& [name, value] : values_)
    content += store_files::escape(name, "=;") + '=' + store_files::escape(value, nullptr) + '\n';
  return store_files::write_atomically(path_, content, 0600);
}

bool FileSecretStore::read(const std::string& name, std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  load_locked();
  auto it = values_.find(name);
  if (it == values_.end()) return false;
  value = it->second;
  return true;
}

bool FileSecretStore::write(const std::string& name, const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  load_locked();
  auto it = values_.find(name);
  if (it != values_.end() && it->second == value) return true;
  values_[name] = value;
  return save_locked();
}

bool FileSecretStore::erase(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  load_locked();
  if (values_.erase(name) == 0) return false;
  return save_locked();
}

namespace {
std::atomic<SecretStore*> installed_secrets{nullptr};

SecretStore& default_secrets() {
  // Built once and never deleted, so references from secrets() stay valid even while static
  // objects are destroyed at exit. Without a configuration folder the secrets last only as long as
  // the process.
  static SecretStore* store = []() -> SecretStore* {
    std::string folder = config_folder();
    if (folder.empty()) return new MemorySecretStore();
    return new FileSecretStore(folder + "/secrets");
  }();
  return *store;
}
}  // namespace

SecretStore& secrets() {
  SecretStore* store = installed_secrets.load();
  return store ? *store : default_secrets();
}

// Swaps the pointer without taking ownership: the caller keeps the store alive while it is
// installed.
SecretStore* install_secrets(SecretStore* store) { return installed_secrets.exchange(store); }

}  // namespace plat
