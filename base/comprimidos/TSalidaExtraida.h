// A file taken out of an archive: written beside its final name and put in
// its place only once it is whole, so that a failed extraction leaves no
// partial file and keeps a file of the same name that was there before.
#pragma once
#include <cstddef>
#include <string>

#include "base/core/DString.h"
#include "platform/files/files.h"

class TSalidaExtraida {
 public:
  TSalidaExtraida() = default;
  // An unfinished file is abandoned.
  ~TSalidaExtraida() { Abandona(); }
  TSalidaExtraida(const TSalidaExtraida&) = delete;
  TSalidaExtraida& operator=(const TSalidaExtraida&) = delete;

  // Starts the file `ruta` (the system's path form); false when it cannot be created.
  bool Crea(const DString& ruta);
  bool Escribe(const void* datos, size_t n);
  // Flushes, closes and puts the file in place; false (and nothing left) on failure.
  bool Termina();
  // Closes and removes the unfinished file.
  void Abandona();
  bool Abierta() const { return fichero_.is_open(); }

 private:
  plat::File fichero_;
  std::string final_;
  std::string temporal_;
  bool error_ = false;
};
