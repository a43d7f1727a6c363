// What the shell's benchmarks share: settings in memory, a temporary program
// folder and the datum table read from the sources (LURMA_SOURCE_DIR).
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "base/TConfig.h"
#include "geodesy/TListaDatums.h"
#include "platform/paths.h"
#include "platform/registry_store.h"
#include "platform/secret_store.h"

// Gives a benchmark its own settings, secrets and program folder while it lives, then restores the
// previous folder and deletes the temporary one. Callers must check Valido(), since a failed
// folder or datum table does not throw.
class EntornoBench {
 public:
  EntornoBench() : antes_(plat::program_folder()) {
    // A writable array, because mkdtemp replaces the X's in place.
    char plantilla[] = "/tmp/lurma_bench_XXXXXX";
    if (mkdtemp(plantilla)) carpeta_ = plantilla;
    plat::set_program_folder(carpeta_);
    DString error;
    Lista_Datums.Vacia();
    datums_ = Lista_Datums.Lee_Fichero((std::string(LURMA_SOURCE_DIR) + "/geodesy/data/datumsb.dat").c_str(), error);
  }
  ~EntornoBench() {
    plat::set_program_folder(antes_);
    if (!carpeta_.empty()) std::filesystem::remove_all(carpeta_);
  }
  EntornoBench(const EntornoBench&) = delete;
  EntornoBench& operator=(const EntornoBench&) = delete;
  bool Valido() const { return !carpeta_.empty() && datums_; }

 private:
  std::string antes_, carpeta_;
  bool datums_ = false;

 public:
  plat::MemoryRegistryStore registro;
  plat::MemorySecretStore secretos;
  // Declared after the stores it and secretos_activos refer to, so both scopes end before the
  // stores are destroyed.
  plat::ScopedRegistry registro_activo{registro};
  plat::ScopedSecrets secretos_activos{secretos};
  TConfig config;
};
