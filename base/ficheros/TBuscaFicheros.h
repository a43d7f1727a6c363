// Walks the entries of a folder that match a wildcard pattern, one per call.
#pragma once
#include <cstdint>
#include <vector>

#include "base/core/DString.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/utiles/TTemps.h"
#include "platform/files/dir.h"

class TBuscaFicheros {
 public:
  // A folder path followed by a name with wildcards, e.g. "\maps\*.*".
  explicit TBuscaFicheros(const DString& patron);
  ~TBuscaFicheros() = default;
  TBuscaFicheros(const TBuscaFicheros&) = delete;
  TBuscaFicheros& operator=(const TBuscaFicheros&) = delete;

  // Advances to the next entry; false when there is none (the search then
  // closes, and the next call starts again from the first entry).
  bool Siguiente();

  // The current entry: full path, last write (universal time; a folder
  // keeps the previous entry's time), folder flag and low 32 bits of the size.
  const DString& Ruta() const { return ruta_; }
  const TTemps& Fecha() const { return fecha_; }
  bool Es_Directorio() const { return directorio_ != 0; }
  uint32_t Tamanyo() const { return tamanyo_; }
  const DString& Patron() const { return patron_; }

 private:
  DString ruta_;
  TTemps fecha_;
  int32_t directorio_ = 0;
  uint32_t tamanyo_ = 0;
  DString patron_;
  std::vector<plat::DirEntry> entradas_;
  int siguiente_ = 0;
  bool abierta_ = false;
};
