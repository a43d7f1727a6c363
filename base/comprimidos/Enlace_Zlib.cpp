/*
 * Routes the program's in-memory zlib calls through one shared table of function pointers, filled
 * at its first use and emptied again when the library is declared absent or present. Two separate
 * conditions apply: the library check, answered by a replaceable hook, and the state of the table.
 * Descomprime needs both, while Zlib_Uncompress and Zlib_Compress look only at the table. The
 * table is written under Cerrojo_Enlace and published to other threads through Enlace_Hecho.
 */
#include "base/comprimidos/Enlace_Zlib.h"

#include <zlib.h>

#include <atomic>
#include <mutex>

namespace {

std::atomic<TExisteDLL> Gancho_Existe_DLL{nullptr};

Enlace_Zlib Enlace;
std::mutex Cerrojo_Enlace;
// Set, with release order, once Enlace is filled (bound or failed).
std::atomic<bool> Enlace_Hecho{false};
std::atomic<bool> Zlib_Ausente{false};

int Llama_Uncompress(unsigned char* destino, unsigned long* tamanyo_destino, const unsigned char* fuente,
                     unsigned long tamanyo_fuente) {
  return ::uncompress(destino, tamanyo_destino, fuente, tamanyo_fuente);
}

int Llama_Compress(unsigned char* destino, unsigned long* tamanyo_destino, const unsigned char* fuente,
                   unsigned long tamanyo_fuente) {
  return ::compress(destino, tamanyo_destino, fuente, tamanyo_fuente);
}

// The binding once it is filled; null when it is unavailable.
const Enlace_Zlib* Enlace_Disponible() {
  if (!Carga_Zlib()) return nullptr;
  return &Enlace;
}

}  // namespace

bool Existe_DLL_Zlib(const char* libreria, const char* formato, DString& mensaje) {
  // Read once into a local, so that a hook exchanged by another thread cannot become null between
  // the test and the call.
  TExisteDLL gancho = Gancho_Existe_DLL.load();
  return gancho ? gancho(libreria, formato, mensaje) : true;
}

TExisteDLL Pon_Existe_DLL_Zlib(TExisteDLL funcion) { return Gancho_Existe_DLL.exchange(funcion); }

bool Zlib_Permitida() {
  DString mensaje;
  return Existe_DLL_Zlib(kLibreriaZlib, kFormatoFaltaDLL, mensaje);
}

bool Carga_Zlib() {
  if (!Enlace_Hecho.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> cierre(Cerrojo_Enlace);
    // A thread that waited for the lock finds the table already filled and must not fill it again;
    // the mutex gives the ordering, so a relaxed load is enough.
    if (!Enlace_Hecho.load(std::memory_order_relaxed)) {
      if (Zlib_Ausente.load()) {
        Enlace.fallido = true;
      } else {
        Enlace.modulo = reinterpret_cast<void*>(&Enlace);  // linked in: any non-null handle
        Enlace.uncompress = &Llama_Uncompress;
        Enlace.compress = &Llama_Compress;
      }
      // Stored last: a reader that sees true skips the lock and relies on the fields above being
      // written.
      Enlace_Hecho.store(true, std::memory_order_release);
    }
  }
  return !Enlace.fallido && Enlace.modulo && Enlace.uncompress;
}

void Fija_Zlib_Ausente(bool ausente) {
  std::lock_guard<std::mutex> cierre(Cerrojo_Enlace);
  Zlib_Ausente.store(ausente);
  // A fresh table also clears `fallido`, so a library declared absent and later present can bind
  // again.
  Enlace = Enlace_Zlib();
  Enlace_Hecho.store(false, std::memory_order_release);
}

int Zlib_Uncompress(unsigned char* destino, unsigned long* tamanyo_destino, const unsigned char* fuente,
                    unsigned long tamanyo_fuente) {
  const Enlace_Zlib* enlace = Enlace_Disponible();
  if (!enlace) return Z_ERRNO;
  return enlace->uncompress(destino, tamanyo_destino, fuente, tamanyo_fuente);
}

int Zlib_Compress(unsigned char* destino, unsigned long* tamanyo_destino, const unsigned char* fuente,
                  unsigned long tamanyo_fuente) {
  const Enlace_Zlib* enlace = Enlace_Disponible();
  if (!enlace || !enlace->compress) return Z_ERRNO;
  return enlace->compress(destino, tamanyo_destino, fuente, tamanyo_fuente);
}

bool Descomprime(const void* comprimido, uint32_t tamanyo, void* salida, uint32_t& tamanyo_salida) {
  try {
    if (!Zlib_Permitida() || !comprimido || !salida) return false;
    // zlib wants an unsigned long, which may be wider than the caller's 32-bit size. The local is
    // copied back only on success: a 100-byte buffer that receives 40 bytes returns 40, and after
    // a failure it still says 100.
    unsigned long producido = tamanyo_salida;
    int r = Zlib_Uncompress(static_cast<unsigned char*>(salida), &producido,
                            static_cast<const unsigned char*>(comprimido), tamanyo);
    if (r != Z_OK) return false;
    tamanyo_salida = static_cast<uint32_t>(producido);
    return true;
  } catch (...) {
    return false;
  }
}

bool Descomprime_Buffer(void*, const void* comprimido, uint32_t tamanyo, void* salida, uint32_t& tamanyo_salida) {
  return Descomprime(comprimido, tamanyo, salida, tamanyo_salida);
}
