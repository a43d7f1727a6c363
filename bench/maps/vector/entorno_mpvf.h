// The setting the vector-map benchmarks share: a program folder of their own
// under the temporary folder, the datum table (WGS 84 configured) and the
// projection list.
#pragma once

#include <filesystem>
#include <string>

#include "base/ficheros/Nombres_Fichero.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"

// Fills `carpeta` with the program folder made for `nombre`; false with
// `error` when the datum table does not read.
inline bool Prepara_Entorno_MPVF(const char* nombre, std::string& carpeta, std::string& error) {
  carpeta = (std::filesystem::temp_directory_path() / nombre).string();
  std::filesystem::create_directories(carpeta + "/symbols");
  Fija_Directorio_Programa(Ruta_De_Plataforma(carpeta));
  DString e;
  if (!Lista_Datums.Lee_Fichero(LURMA_SOURCE_DIR "/geodesy/data/datumsb.dat", e)) {
    error = e.Cadena();
    return false;
  }
  Pon_Indice_Datum_Configurado(Lista_Datums.Busca_Datum("WGS 84"));
  Lista_Proyecciones.Carga();
  return true;
}
