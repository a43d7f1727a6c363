// What the settings tests share: in-memory registry and secret stores, and
// temporary program and documents folders, all put back afterwards.
#pragma once
#include <string>

#include "base/core/DString.h"
#include "platform/carpeta_temporal.h"
#include "platform/files/paths.h"
#include "platform/files/registry_store.h"
#include "platform/files/secret_store.h"

class EntornoConfig {
 public:
  EntornoConfig()
      : programa_antes_(plat::program_folder()), documentos_antes_(plat::documents_folder()) {
    plat::set_program_folder(programa.ruta());
    plat::set_documents_folder(documentos.ruta());
  }
  ~EntornoConfig() {
    plat::set_program_folder(programa_antes_);
    plat::set_documents_folder(documentos_antes_);
  }
  EntornoConfig(const EntornoConfig&) = delete;
  EntornoConfig& operator=(const EntornoConfig&) = delete;

  // The registry value of a setting, or "<none>".
  std::string registro(const std::string& seccion, const std::string& clave) {
    std::string valor;
    if (!registro_memoria.read("SOFTWARE\\LurmaGPS\\" + seccion, clave, valor)) return "<none>";
    return valor;
  }
  void pon_registro(const std::string& seccion, const std::string& clave, const std::string& valor) {
    registro_memoria.write("SOFTWARE\\LurmaGPS\\" + seccion, clave, valor);
  }
  // The path of gps.ini in the program folder, native and in the program's form.
  std::string ini() const { return programa.en("gps.ini"); }
  DString ini_sistema() const { return DString(programa.sistema("gps.ini").c_str()); }

  plat::MemoryRegistryStore registro_memoria;
  plat::MemorySecretStore secretos;
  CarpetaTemporal programa;
  CarpetaTemporal documentos;

 private:
  plat::ScopedRegistry registro_activo_{registro_memoria};
  plat::ScopedSecrets secretos_activos_{secretos};
  std::string programa_antes_;
  std::string documentos_antes_;
};
