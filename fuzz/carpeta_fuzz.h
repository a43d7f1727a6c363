// A scratch folder of a fuzz target for the readers that take a path: made
// once under $LURMA_FUZZ_SCRATCH (else the system's temporary folder) and
// emptied before each input.
#pragma once
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/core/DString.h"
#include "base/ficheros/Nombres_Fichero.h"

class CarpetaFuzz {
 public:
  CarpetaFuzz() {
    const char* base = std::getenv("LURMA_FUZZ_SCRATCH");
    std::string plantilla = std::string(base && *base ? base : "/tmp") + "/fuzzXXXXXX";
    if (!mkdtemp(plantilla.data())) std::abort();
    ruta_ = plantilla;
  }
  ~CarpetaFuzz() {
    std::error_code e;
    std::filesystem::remove_all(ruta_, e);
  }
  // Everything in the folder is removed; the folder stays.
  void Vacia() const {
    std::error_code e;
    for (const auto& entrada : std::filesystem::directory_iterator(ruta_, e))
      std::filesystem::remove_all(entrada.path(), e);
  }
  std::string En(const std::string& nombre) const { return ruta_ + "/" + nombre; }
  void Escribe(const std::string& nombre, const uint8_t* datos, size_t n) const {
    std::filesystem::create_directories(std::filesystem::path(En(nombre)).parent_path());
    std::ofstream(En(nombre), std::ios::binary).write(reinterpret_cast<const char*>(datos),
                                                      static_cast<std::streamsize>(n));
  }
  // The path in the program's own form (code page, backslashes).
  DString Sistema(const std::string& nombre = "") const {
    return Ruta_De_Plataforma(nombre.empty() ? ruta_ : En(nombre));
  }
  const std::string& Ruta() const { return ruta_; }

 private:
  std::string ruta_;
};
