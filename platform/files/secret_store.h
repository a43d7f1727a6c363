// The secret store: texts that must stay unreadable to other users (the
// live-tracking password), kept apart from the settings stores, which hold
// only a marker. A file readable only by its owner (mode 0600) in the user's
// configuration folder; tests install an in-memory one. Nothing here logs.
#pragma once
#include <map>
#include <mutex>
#include <string>

namespace plat {

class SecretStore {
 public:
  virtual ~SecretStore();
  // False when no secret of that name is kept.
  virtual bool read(const std::string& name, std::string& value) = 0;
  // False when the secret could not be kept.
  virtual bool write(const std::string& name, const std::string& value) = 0;
  virtual bool erase(const std::string& name) = 0;
};

class MemorySecretStore : public SecretStore {
 public:
  bool read(const std::string& name, std::string& value) override;
  bool write(const std::string& name, const std::string& value) override;
  bool erase(const std::string& name) override;

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> values_;
};

// Secrets in one file of mode 0600 (its folder 0700), rewritten atomically on
// each change; a file found readable by others is made private again.
class FileSecretStore : public SecretStore {
 public:
  explicit FileSecretStore(std::string path);
  bool read(const std::string& name, std::string& value) override;
  bool write(const std::string& name, const std::string& value) override;
  bool erase(const std::string& name) override;
  const std::string& path() const { return path_; }

 private:
  void load_locked();
  bool save_locked();

  std::mutex mutex_;
  std::string path_;
  bool loaded_ = false;
  std::map<std::string, std::string> values_;
};

// The store in use: the installed one, else the file store
// config_folder() + "/secrets".
SecretStore& secrets();
// Installs a store (nullptr: back to the file store); returns the previous one installed.
SecretStore* install_secrets(SecretStore* store);

class ScopedSecrets {
 public:
  explicit ScopedSecrets(SecretStore& store) : previous_(install_secrets(&store)) {}
  ~ScopedSecrets() { install_secrets(previous_); }
  ScopedSecrets(const ScopedSecrets&) = delete;
  ScopedSecrets& operator=(const ScopedSecrets&) = delete;

 private:
  SecretStore* previous_;
};

}  // namespace plat
