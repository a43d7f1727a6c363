#include "platform/system/memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace plat {

namespace {
constexpr std::size_t kPaginaGrande = std::size_t{2} << 20;
constexpr std::size_t kBloqueGrande = std::size_t{4} << 20;
}  // namespace

void* reserve_block(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (bytes < kBloqueGrande) return std::malloc(bytes);
  if (bytes > SIZE_MAX - kPaginaGrande) return nullptr;
  const std::size_t redondeado = (bytes + kPaginaGrande - 1) / kPaginaGrande * kPaginaGrande;
  void* bloque = std::aligned_alloc(kPaginaGrande, redondeado);
  // Advice only: where huge pages are not offered the block works the same.
  if (bloque) madvise(bloque, redondeado, MADV_HUGEPAGE);
  return bloque;
}

void release_block(void* block) { std::free(block); }

}  // namespace plat
