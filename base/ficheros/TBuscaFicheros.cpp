#include "base/ficheros/TBuscaFicheros.h"

TBuscaFicheros::TBuscaFicheros(const DString& patron) : patron_(patron) {}

bool TBuscaFicheros::Siguiente() {
  if (!abierta_) {
    entradas_ = plat::list_directory(Texto_A_UTF8(patron_.Cadena()));
    siguiente_ = 0;
    if (entradas_.empty()) return false;
    abierta_ = true;
  }
  if (siguiente_ >= static_cast<int>(entradas_.size())) {
    entradas_.clear();
    abierta_ = false;
    return false;
  }
  const plat::DirEntry& e = entradas_[static_cast<size_t>(siguiente_++)];
  // The bare name placed in the pattern's folder (a name holding ':' must not
  // pass for an absolute path).
  Une_Directorio(ruta_, Directorio_De(patron_), Texto_De_UTF8(e.name));
  TTemps fecha;
  if (Fecha_Fichero(ruta_, fecha)) fecha_ = fecha;
  directorio_ = e.is_directory ? 1 : 0;
  tamanyo_ = e.is_directory ? 0 : static_cast<uint32_t>(e.size & 0xFFFFFFFFu);
  return true;
}
