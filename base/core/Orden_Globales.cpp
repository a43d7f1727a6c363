#include "base/core/Orden_Globales.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {
// Constant-initialised: the probe works before any dynamic initialisation.
constexpr size_t kMaximo = 64;
constinit const char* construidos[kMaximo] = {};
constinit std::atomic<size_t> numero{0};
constinit std::atomic<int> descriptor{-1};
}  // namespace

TTrazaGlobal::TTrazaGlobal(const char* nombre) : nombre_(nombre) {
  const size_t i = numero.fetch_add(1);
  if (i < kMaximo) construidos[i] = nombre;
}

TTrazaGlobal::~TTrazaGlobal() {
  const int fd = descriptor.load();
  if (fd < 0) return;
  char linea[80];
  const size_t n = strnlen(nombre_, sizeof linea - 3);
  linea[0] = '~';
  memcpy(linea + 1, nombre_, n);
  linea[n + 1] = '\n';
  // Nothing is to be done about a failed write at exit.
  [[maybe_unused]] ssize_t escritos = write(fd, linea, n + 2);
}

const char* const* Trazas_Construccion(size_t& n) {
  n = numero.load() < kMaximo ? numero.load() : kMaximo;
  return construidos;
}

void Pon_Descriptor_Traza(int fd) { descriptor.store(fd); }
