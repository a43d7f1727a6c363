// Settings in memory (registry, secrets, the configuration object) and a
// temporary program folder, for one benchmark; the folder and the previous
// program folder come back at the end.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "base/ajustes/TConfig.h"
#include "platform/files/paths.h"
#include "platform/files/registry_store.h"
#include "platform/files/secret_store.h"

class EntornoBench {
 public:
  explicit EntornoBench(const char* nombre) : antes_(plat::program_folder()) {
    std::string plantilla = std::string("/tmp/lurma_bench_") + nombre + "_XXXXXX";
    if (mkdtemp(plantilla.data())) carpeta_ = plantilla;
    plat::set_program_folder(carpeta_);
  }
  ~EntornoBench() {
    plat::set_program_folder(antes_);
    std::error_code ec;
    if (!carpeta_.empty()) std::filesystem::remove_all(carpeta_, ec);
  }
  EntornoBench(const EntornoBench&) = delete;
  EntornoBench& operator=(const EntornoBench&) = delete;
  bool Valido() const { return !carpeta_.empty(); }
  const std::string& Carpeta() const { return carpeta_; }

 private:
  std::string antes_, carpeta_;

 public:
  plat::MemoryRegistryStore registro;
  plat::MemorySecretStore secretos;
  plat::ScopedRegistry registro_activo{registro};
  plat::ScopedSecrets secretos_activos{secretos};
  TConfig config;
};
