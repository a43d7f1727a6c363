// The registry store: text values by key path and value name, in place of
// the platform registry. Texts are UTF-8. The store in use is process-wide;
// tests install an in-memory one.
#pragma once
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace plat {

class RegistryStore {
 public:
  virtual ~RegistryStore();
  // False when the key path or the value is absent.
  virtual bool read(const std::string& key_path, const std::string& name, std::string& value) = 0;
  // False when the value could not be kept.
  virtual bool write(const std::string& key_path, const std::string& name, const std::string& value) = 0;
  virtual bool erase(const std::string& key_path, const std::string& name) = 0;
};

// Values kept in memory only.
class MemoryRegistryStore : public RegistryStore {
 public:
  bool read(const std::string& key_path, const std::string& name, std::string& value) override;
  bool write(const std::string& key_path, const std::string& name, const std::string& value) override;
  bool erase(const std::string& key_path, const std::string& name) override;
  size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, std::string> values_;
};

// Values kept in memory and saved atomically (temporary file, flush, rename)
// to one UTF-8 file after every change. The file holds "[key path]" lines
// followed by "name=value" lines; '%', CR and LF (and '=' in names, ']' in
// key paths) are written as %XX escapes.
class FileRegistryStore : public RegistryStore {
 public:
  explicit FileRegistryStore(std::string path);
  bool read(const std::string& key_path, const std::string& name, std::string& value) override;
  bool write(const std::string& key_path, const std::string& name, const std::string& value) override;
  bool erase(const std::string& key_path, const std::string& name) override;
  const std::string& path() const { return path_; }

 private:
  void load_locked();
  bool save_locked();

  std::mutex mutex_;
  std::string path_;
  bool loaded_ = false;
  std::map<std::string, std::map<std::string, std::string>> keys_;
};

// The user's configuration folder: $XDG_CONFIG_HOME/lurmagps, else
// $HOME/.config/lurmagps (no trailing '/').
std::string config_folder();

// Helpers of the store files (registry and secrets).
namespace store_files {
// Creates a folder and its missing parents (mode 0700); true when it exists afterwards.
bool make_folder(const std::string& path);
// Writes a whole file safely: a temporary beside it (created with `mode`),
// flushed to disk, then renamed over the old one. False, with the old file
// untouched, on any failure.
bool write_atomically(const std::string& path, const std::string& content, unsigned mode);
// Reads a whole file; false when it cannot be read.
bool read_all(const std::string& path, std::string& content);
// '%', CR, LF and the characters of `extra` become %XX.
std::string escape(const std::string& text, const char* extra);
std::string unescape(const std::string& text);
}  // namespace store_files

// The store in use: the installed one, else the file store
// config_folder() + "/registry.ini".
RegistryStore& registry();
// Installs a store (nullptr: back to the file store); returns the previous one installed.
RegistryStore* install_registry(RegistryStore* store);

class ScopedRegistry {
 public:
  explicit ScopedRegistry(RegistryStore& store) : previous_(install_registry(&store)) {}
  ~ScopedRegistry() { install_registry(previous_); }
  ScopedRegistry(const ScopedRegistry&) = delete;
  ScopedRegistry& operator=(const ScopedRegistry&) = delete;

 private:
  RegistryStore* previous_;
};

}  // namespace plat
