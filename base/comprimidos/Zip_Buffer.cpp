/*
 * Supplies the open, read, seek, tell and close functions through which minizip reads an archive.
 * Abre allocates an Archivo that serves as the stream handle for the others until Cierra frees it.
 * Seeking only moves a logical position; Lee compares it with the range held in the buffer and
 * calls pread when it lies outside.
 */
#include "base/comprimidos/Zip_Buffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

constexpr size_t kBuffer = 64 * 1024;

struct Archivo {
  int fd = -1;
  uint64_t tamanyo = 0;
  uint64_t posicion = 0;
  uint64_t inicio = 0;  // where the buffer's bytes come from
  size_t cargados = 0;  // bytes in the buffer
  int error = 0;
  unsigned char buffer[kBuffer];
};

voidpf ZCALLBACK Abre(voidpf, const void* ruta, int modo) {
  const int acceso = modo & ZLIB_FILEFUNC_MODE_READWRITEFILTER;
  if (!ruta || acceso != ZLIB_FILEFUNC_MODE_READ || (modo & ZLIB_FILEFUNC_MODE_CREATE)) return nullptr;
  const int fd = ::open(static_cast<const char*>(ruta), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  // Only regular files pass, because st_size is then taken as the end of the data by Lee and
  // Situa.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  auto* a = new (std::nothrow) Archivo;
  if (!a) {
    ::close(fd);
    return nullptr;
  }
  a->fd = fd;
  a->tamanyo = static_cast<uint64_t>(st.st_size);
  return a;
}

uLong ZCALLBACK Lee(voidpf, voidpf flujo, void* destino, uLong n) {
  auto* a = static_cast<Archivo*>(flujo);
  auto* d = static_cast<unsigned char*>(destino);
  uLong hechos = 0;
  while (hechos < n && a->posicion < a->tamanyo) {
    // The buffer covers inicio up to, but not including, inicio + cargados: with 65536 and 100,
    // position 65636 is already outside. A new Archivo has cargados 0, so its first read always
    // comes here.
    if (a->posicion < a->inicio || a->posicion >= a->inicio + a->cargados) {
      // A large read past the buffer goes straight to the caller.
      const uLong quedan = n - hechos;
      if (quedan >= kBuffer) {
        const ssize_t r = ::pread(a->fd, d + hechos, quedan, static_cast<off_t>(a->posicion));
        if (r < 0 && errno == EINTR) continue;
        // A result of 0 means the file ended before the size taken at opening; the caller gets a
        // short count and no error is recorded.
        if (r <= 0) {
          if (r < 0) a->error = errno;
          break;
        }
        hechos += static_cast<uLong>(r);
        a->posicion += static_cast<uint64_t>(r);
        continue;
      }
      const ssize_t r = ::pread(a->fd, a->buffer, kBuffer, static_cast<off_t>(a->posicion));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        if (r < 0) a->error = errno;
        break;
      }
      a->inicio = a->posicion;
      a->cargados = static_cast<size_t>(r);
    }
    const size_t desde = static_cast<size_t>(a->posicion - a->inicio);
    size_t k = a->cargados - desde;
    if (k > n - hechos) k = n - hechos;
    std::memcpy(d + hechos, a->buffer + desde, k);
    hechos += static_cast<uLong>(k);
    a->posicion += k;
  }
  return hechos;
}

uLong ZCALLBACK Escribe(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK Posicion(voidpf, voidpf flujo) { return static_cast<Archivo*>(flujo)->posicion; }

long ZCALLBACK Situa(voidpf, voidpf flujo, ZPOS64_T desplazamiento, int origen) {
  auto* a = static_cast<Archivo*>(flujo);
  uint64_t base = 0;
  switch (origen) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = a->posicion; break;
    case ZLIB_FILEFUNC_SEEK_END: base = a->tamanyo; break;
    default: return -1;
  }
  // As lseek: any position at or after the start (reads past the end find nothing).
  if (desplazamiento > UINT64_MAX - base) return -1;
  const uint64_t nueva = base + desplazamiento;
  // A negative step arrives as a huge unsigned offset and is refused by this check or the one
  // above, so steps from the current position or the end only go forward.
  if (nueva > static_cast<uint64_t>(INT64_MAX)) return -1;
  a->posicion = nueva;
  return 0;
}

int ZCALLBACK Cierra(voidpf, voidpf flujo) {
  auto* a = static_cast<Archivo*>(flujo);
  const int r = ::close(a->fd);
  delete a;
  // The handle is gone even when close fails and must not be used again.
  return r == 0 ? 0 : -1;
}

int ZCALLBACK Error(voidpf, voidpf flujo) { return static_cast<Archivo*>(flujo)->error; }

}  // namespace

zlib_filefunc64_def Funciones_Zip_Buffer() {
  zlib_filefunc64_def f{};
  f.zopen64_file = Abre;
  f.zread_file = Lee;
  f.zwrite_file = Escribe;
  f.ztell64_file = Posicion;
  f.zseek64_file = Situa;
  f.zclose_file = Cierra;
  f.zerror_file = Error;
  f.opaque = nullptr;
  return f;
}
