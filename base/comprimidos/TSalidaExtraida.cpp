/*
 * Writes a file under a temporary name and puts it over the final one at the end. Crea comes
 * first, then the Escribe calls, then Termina; Abandona drops whatever is still open.
 */
#include "base/comprimidos/TSalidaExtraida.h"

#include "base/ficheros/Nombres_Fichero.h"
#include "platform/files/paths.h"

bool TSalidaExtraida::Crea(const DString& ruta) {
  Abandona();
  final_ = plat::resolve_path(Texto_A_UTF8(ruta.Cadena()));
  if (final_.empty() || plat::is_directory(final_)) return false;
  error_ = false;
  // A new file beside it, created exclusively under a name no one can guess.
  const int fd = plat::create_beside(final_, 0666, false, temporal_);
  if (fd < 0) {
    temporal_.clear();
    return false;
  }
  fichero_.adopt(fd);
  return true;
}

bool TSalidaExtraida::Escribe(const void* datos, size_t n) {
  if (!fichero_.is_open() || error_) return false;
  if (n == 0) return true;
  // A short write is remembered: later writes are refused, and Termina deletes the temporary file
  // instead of putting it in place.
  if (fichero_.write(datos, static_cast<int64_t>(n)) != static_cast<int64_t>(n)) error_ = true;
  return !error_;
}

bool TSalidaExtraida::Termina() {
  if (!fichero_.is_open()) return false;
  bool ok = !error_ && fichero_.sync();
  fichero_.close();
  if (ok) ok = plat::replace_file(temporal_, final_);
  if (!ok) plat::delete_file(temporal_);
  temporal_.clear();
  return ok;
}

void TSalidaExtraida::Abandona() {
  if (!fichero_.is_open()) return;
  fichero_.close();
  plat::delete_file(temporal_);
  temporal_.clear();
}
