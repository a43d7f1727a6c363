// What the plug-in host tests share: a temporary program folder with the
// settings, a temporary folder for the plug-ins (Directorios/Temporal) and
// copies of the test plug-ins (built from tests/plugins/modulos).
#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "base/TConfig.h"
#include "base/entorno_config.h"
#include "base/registro_memoria.h"
#include "plugins/host/TListaMapasPlugIn.h"

// The module file of a test plug-in variant ("bueno", "segundo", ...).
inline std::string Modulo_Prueba(const std::string& variante) {
  return std::string(LURMA_PLUGINS_PRUEBA "/prueba_") + variante + ".so";
}

class EntornoPlugIns {
 public:
  EntornoPlugIns() { config.Directorios_Temporal.Asigna(DString(temporal.sistema().c_str())); }
  ~EntornoPlugIns() { lista.Descarga_PlugIns(); }
  EntornoPlugIns(const EntornoPlugIns&) = delete;
  EntornoPlugIns& operator=(const EntornoPlugIns&) = delete;

  // Copies a variant into the program folder as LurmaPlugIn_<nombre>.so.
  void Copia(const std::string& variante, const std::string& nombre,
             std::filesystem::perms permisos = std::filesystem::perms::owner_all) const {
    std::string destino = Ruta_PlugIn(nombre);
    std::filesystem::copy_file(Modulo_Prueba(variante), destino, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(destino, permisos);
  }
  std::string Ruta_PlugIn(const std::string& nombre) const { return entorno.programa.en("LurmaPlugIn_" + nombre + ".so"); }
  // Loads what the program folder holds into the test's list.
  DString Carga() {
    DString error;
    lista.Carga_PlugIns(error);
    return error;
  }
  // The variants that ran LurmaPlugIn_Close, in order ("6\n7\n").
  std::string Cerrados() const { return temporal.lee("cerrados.txt"); }

  TRegistroMemoria registro;
  EntornoConfig entorno;
  CarpetaTemporal temporal;
  TConfig config;
  TListaMapasPlugIn lista;
};
