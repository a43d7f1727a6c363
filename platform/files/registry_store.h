// The registry store: text values by key path and value name, in place of
// the platform registry. Texts are UTF-8. The store in use is process-wide;
// tests install an in-memory one.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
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
  // Writes pending changes to where the store keeps them; false when that failed.
  virtual bool flush() { return true; }
  // Told the words of a failed save ("Cannot save <path>: <reason>
  // (<step>)"), from whichever thread saved, once until they change or a
  // save succeeds. It must not use the store. Stores kept in memory never fail.
  virtual void set_failure_report(std::function<void(const std::string&)> report) { (void)report; }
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
// to one UTF-8 file. The file holds "[key path]" lines followed by
// "name=value" lines; '%', CR and LF (and '=' in names, ']' in key paths)
// are written as %XX escapes.
// Changes are not written one by one: they mark the store dirty, and it is
// saved once by flush(), by a background writer when no change came for
// `quiet`, by the destructor, and at a normal exit of the program.
class FileRegistryStore : public RegistryStore {
 public:
  explicit FileRegistryStore(std::string path,
                             std::chrono::milliseconds quiet = std::chrono::milliseconds(1500));
  ~FileRegistryStore() override;
  FileRegistryStore(const FileRegistryStore&) = delete;
  FileRegistryStore& operator=(const FileRegistryStore&) = delete;
  bool read(const std::string& key_path, const std::string& name, std::string& value) override;
  bool write(const std::string& key_path, const std::string& name, const std::string& value) override;
  bool erase(const std::string& key_path, const std::string& name) override;
  bool flush() override;
  // Stops the background writer and saves; later changes are saved at once.
  void shut_down();
  const std::string& path() const { return path_; }
  // Files written so far.
  int saves() const;
  void set_failure_report(std::function<void(const std::string&)> report) override;

 private:
  void load_locked();
  bool save_locked();
  // A change was made: saved at once after shut_down, later otherwise.
  bool changed_locked();
  void writer();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::string path_;
  std::chrono::milliseconds quiet_;
  bool loaded_ = false;
  bool dirty_ = false;
  bool stopping_ = false;
  bool shut_down_ = false;
  int saves_ = 0;
  std::function<void(const std::string&)> report_;
  std::string last_failure_;  // the words last reported
  std::chrono::steady_clock::time_point last_change_;
  std::thread writer_;
  long owner_pid_;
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
// untouched, on any failure; `why` (when given) then gets the system's
// reason and the step: "No space left on device (writing)".
bool write_atomically(const std::string& path, const std::string& content, unsigned mode,
                      std::string* why = nullptr);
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
