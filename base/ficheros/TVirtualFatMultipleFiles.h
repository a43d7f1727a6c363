// The packet hook of the file class: a packet file holds many files, and a
// path whose folder part is a packet file names one of its members.
#pragma once
#include <atomic>
#include <cstdint>

class DString;
class TFicheroJVQ;

class TVirtualFatMultipleFiles {
 public:
  virtual ~TVirtualFatMultipleFiles() = default;
  // True when the path is a packet file.
  virtual bool Es_Paquete(const DString& ruta) = 0;
  // Finds a member inside a packet file that `fichero` has open; its data
  // start (`base`) and length.
  virtual bool Localiza_Miembro(TFicheroJVQ& fichero, const DString& miembro, int64_t& base,
                                int64_t& longitud) = 0;
  // Opens a member of the packet at `paquete` into `fichero`. False with
  // `error` clear means "not opened here": the file class then opens the
  // packet itself and asks Localiza_Miembro.
  virtual bool Abre_Miembro(const DString& paquete, const DString& miembro, TFicheroJVQ& fichero,
                            bool& error) {
    (void)paquete;
    (void)miembro;
    (void)fichero;
    error = false;
    return false;
  }
  // A member of the packet at `paquete` opened by Abre_Miembro was closed.
  virtual void Cierra_Miembro(const DString& paquete) { (void)paquete; }
};

// The installed hook; null when none. The packet reader installs itself
// before the main entry.
extern std::atomic<TVirtualFatMultipleFiles*> Gancho_Paquetes;
