/*
 * Reads packets, single files that hold many named members, and lets a member be read through a
 * TFicheroJVQ window onto the packet's own file. Lee_Cabecera loads the index, Busca_Miembro
 * checks an entry against the header stored before the data, and Abre_Miembro sets the window.
 * Open packets are shared in Paquetes_Abiertos under one lock, each with a count of open members,
 * so every successful Abre_Miembro needs a later Cierra_Miembro for the same packet.
 */
#include "base/ficheros/TArchivoMultiple.h"

#include <cstring>
#include <mutex>
#include <string>

#include "base/ficheros/Nombres_Fichero.h"

// Constant-initialized, so it is already null before constructors of global objects run, and
// Lector_Paquetes can store itself in it.
std::atomic<TVirtualFatMultipleFiles*> Gancho_Paquetes{nullptr};
// A packet stays here after its last member closes, with a count of 0, so the next member can be
// opened without reading the index again.
VectorP<TArchivoMultipleRead> Paquetes_Abiertos(3, 3, true);

namespace {
// Members may be opened from more than one thread; the list is guarded.
std::recursive_mutex bloqueo_paquetes;
}  // namespace

// The global reader, installed as the packet hook before the main entry.
TArchivoMultipleReadR Lector_Paquetes;

// ------------------------------------------------------------------ entries

bool TMIndexFile::Lee(TFicheroJVQ& f) {
  // Smallest entry: the 2-byte length, the NUL and the two 64-bit values.
  if (f.Retorna_Longitud() - f.Retorna_Posicion() < 19) return false;
  unsigned char b[2];
  if (!f.Lee_Bloque(b, 2)) return false;
  // The length is stored low byte first: bytes 05 01 give 5 + 256 = 261.
  int n = b[0] | (b[1] << 8);
  // 17 is what follows the name: the NUL and two 8-byte values. Checking first avoids reading past
  // the end for a wrong length.
  if (f.Retorna_Longitud() - f.Retorna_Posicion() < n + 17) return false;
  std::string texto(static_cast<size_t>(n), '\0');
  if (n > 0 && !f.Lee_Bloque(texto.data(), n)) return false;
  unsigned char nul;
  if (!f.Lee_Bloque(&nul, 1)) return false;
  int64_t o = 0, l = 0;
  f >> o >> l;
  if (o < 0 || l < 0) return false;
  nombre.Limpia();
  // The name ends at its first NUL, even when the stored length is greater.
  if (n > 0) nombre.Copia_N(texto.data(), static_cast<int>(std::strlen(texto.c_str())));
  offset = o;
  longitud = l;
  return true;
}

void TMIndexFile::Escribe(TFicheroJVQ& f) const { f << nombre << offset << longitud; }

// ------------------------------------------------------------------- reader

TArchivoMultipleRead::TArchivoMultipleRead() : indice_(100, 100, true) {}

TArchivoMultipleRead::~TArchivoMultipleRead() = default;

bool TArchivoMultipleRead::Es_Paquete(const DString& ruta) {
  return (Extension_Es(ruta, "hmap") || Extension_Es(ruta, "lskin")) && Existe_Fichero(ruta);
}

// Expects a 26-byte signature, the version and the 64-bit offset of the index; there, a mark and a
// count precede the entries. The previous index is dropped only once all these have been accepted.
bool TArchivoMultipleRead::Lee_Cabecera(TFicheroJVQ& f) {
  char cabecera[26];
  if (!f.Lee_Bloque(cabecera, 26) || std::memcmp(cabecera, kCabecera, 26) != 0) return false;
  int32_t version = 0;
  f >> version;
  if (version != 1) return false;
  int64_t offset = 0;
  f >> offset;
  const int64_t tamanyo = f.Retorna_Longitud();
  // The mark and the count take 8 bytes, which must fit between the offset and the end of the
  // file.
  if (offset < 10 || offset > tamanyo - 8) return false;
  if (!f.Posiciona(offset)) return false;
  uint32_t marca = 0;
  int32_t cuenta = 0;
  f >> marca >> cuenta;
  if (marca != kMarcaIndice || cuenta < 0) return false;
  // The count comes from the file: it must fit in what remains.
  if (static_cast<int64_t>(cuenta) * 19 > tamanyo - f.Retorna_Posicion()) return false;
  indice_.Vacia(true);
  for (int32_t i = 0; i < cuenta; ++i) {
    auto* e = new TMIndexFile;
    if (!e->Lee(f)) {
      delete e;
      // An index read only in part is never kept.
      indice_.Vacia(true);
      return false;
    }
    indice_.Anyade(e);
  }
  indice_.Ordena();
  offset_indice_ = offset;
  return true;
}

bool TArchivoMultipleRead::Busca_Miembro(TFicheroJVQ& f, const DString& miembro, int64_t& base,
                                         int64_t& longitud) {
  int i = indice_.Busca(miembro);
  if (i < 0) return false;
  const TMIndexFile& e = indice_[i];
  if (!f.Posiciona(e.offset)) return false;
  // Index lengths are never negative, so -1 cannot match if a read leaves these values unset.
  int64_t longitud_datos = -1;
  int32_t longitud_nombre = -1;
  f >> longitud_datos >> longitud_nombre;
  if (longitud_datos != e.longitud || longitud_nombre != miembro.Longitud()) return false;
  std::string nombre(static_cast<size_t>(longitud_nombre), '\0');
  if (longitud_nombre > 0 && !f.Lee_Bloque(nombre.data(), longitud_nombre)) return false;
  // The name in front of the data must equal the requested one byte for byte, including case.
  if (std::memcmp(nombre.data(), miembro.Cadena(), static_cast<size_t>(longitud_nombre)) != 0) return false;
  // The data follows the 8-byte length, the 4-byte name length and the name: an entry at 100 with
  // an 8-character name has its data at 120.
  const int64_t inicio = e.offset + 12 + longitud_nombre;
  // The data must lie inside the packet.
  if (inicio + e.longitud > f.Retorna_Longitud()) return false;
  base = inicio;
  longitud = e.longitud;
  return true;
}

bool TArchivoMultipleRead::Localiza_Miembro(TFicheroJVQ& f, const DString& miembro, int64_t& base,
                                            int64_t& longitud) {
  // The index lives only for this call; neither the shared list nor its lock is used, and f is
  // left at another position.
  TArchivoMultipleRead temporal;
  if (!f.Posiciona(0)) return false;
  return temporal.Lee_Cabecera(f) && temporal.Busca_Miembro(f, miembro, base, longitud);
}

bool TArchivoMultipleRead::Abre_Paquete(const DString& ruta) {
  fichero_.Cierra();
  const int32_t modo = Extension_Es(ruta, "lskin") ? (FJVQ_LECTURA | FJVQ_BINARIO)
                                                   : (FJVQ_LECTURA | FJVQ_BINARIO | FJVQ_HANDLE_PAQUETE);
  if (!fichero_.Abre(ruta, modo)) return false;
  if (!Lee_Cabecera(fichero_)) {
    fichero_.Cierra();
    return false;
  }
  ruta_ = ruta;
  return true;
}

bool TArchivoMultipleRead::Abre_Miembro(const DString& paquete, const DString& miembro,
                                        TFicheroJVQ& f, bool& error) {
  // False with error unset means that the packet is not of the kind handled here; false with error
  // set means that opening it or finding the member failed.
  error = false;
  if (!Extension_Es(paquete, "lskin")) return false;
  std::lock_guard<std::recursive_mutex> bloqueo(bloqueo_paquetes);

  TArchivoMultipleRead* lector = nullptr;
  for (int i = 0; i < Paquetes_Abiertos.Numero(); ++i)
    if (Paquetes_Abiertos.Existe(i) && Nombres_Iguales(Paquetes_Abiertos[i].ruta_.Cadena(), paquete.Cadena()))
      lector = &Paquetes_Abiertos[i];
  if (!lector) {
    if (Paquetes_Abiertos.Numero() >= 2) {
      // Only packets without open members are dropped, so the list can grow past two while they
      // are in use. Going from the end, a removal does not shift entries still to be visited.
      for (int i = Paquetes_Abiertos.Numero() - 1; i >= 0; --i)
        if (Paquetes_Abiertos.Existe(i) && Paquetes_Abiertos[i].abiertos_ == 0) Paquetes_Abiertos.Borra_Elem(i);
    }
    lector = new TArchivoMultipleRead;
    if (!lector->Abre_Paquete(paquete)) {
      delete lector;
      error = true;
      return false;
    }
    Paquetes_Abiertos.Anyade(lector);
  }

  TFicheroJVQ& fp = lector->fichero_;
  // Members share the packet's file, and the search below moves its position. The old one is kept
  // for the members already open, and Cierra_Miembro restores it; 0 means that nothing is saved.
  if (lector->abiertos_ > 0) lector->posicion_guardada_ = fp.Retorna_Posicion();
  int64_t base = 0, longitud = 0;
  bool bien = lector->Busca_Miembro(fp, miembro, base, longitud) && f.Asigna_Handle(fp, paquete);
  if (!bien) {
    // The open members keep reading where they were.
    if (lector->abiertos_ > 0 && lector->posicion_guardada_ != 0) {
      fp.Posiciona(lector->posicion_guardada_);
      lector->posicion_guardada_ = 0;
    }
    error = true;
    return false;
  }
  f.Fija_Ventana(base, longitud);
  // Counted only after full success, so a failed open needs no Cierra_Miembro.
  ++lector->abiertos_;
  return true;
}

void TArchivoMultipleRead::Cierra_Miembro(const DString& paquete) {
  std::lock_guard<std::recursive_mutex> bloqueo(bloqueo_paquetes);
  for (int i = 0; i < Paquetes_Abiertos.Numero(); ++i) {
    if (!Paquetes_Abiertos.Existe(i)) continue;
    TArchivoMultipleRead& lector = Paquetes_Abiertos[i];
    if (!Nombres_Iguales(lector.ruta_.Cadena(), paquete.Cadena())) continue;
    // The packet remains open at 0; Abre_Miembro removes it later if it needs room.
    if (lector.abiertos_ > 0) --lector.abiertos_;
    if (lector.abiertos_ > 0 && lector.posicion_guardada_ != 0) {
      lector.fichero_.Posiciona(lector.posicion_guardada_);
      lector.posicion_guardada_ = 0;
    }
    return;
  }
}

TArchivoMultipleReadR::TArchivoMultipleReadR() { Gancho_Paquetes.store(this); }

TArchivoMultipleReadR::~TArchivoMultipleReadR() {
  // The hook is cleared only if it still points to this object. The local copy is needed because a
  // failed exchange overwrites the expected value.
  TVirtualFatMultipleFiles* yo = this;
  Gancho_Paquetes.compare_exchange_strong(yo, nullptr);
}
