// MD5 throughput over a 1 MB message.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/utiles/MD5.h"

namespace {

// Hashes a 1 MiB buffer holding a fixed byte pattern, filled before timing. Each iteration starts
// a fresh context, since MD5Final ends a digest, and the byte total lets the library report
// throughput.
void BM_MD5_1MB(benchmark::State& estado) {
  std::vector<unsigned char> datos(1 << 20);
  for (size_t i = 0; i < datos.size(); ++i) datos[i] = static_cast<unsigned char>(i * 131 + 17);
  unsigned char digest[16];
  for (auto _ : estado) {
    TContextoMD5 ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, datos.data(), datos.size());
    MD5Final(digest, &ctx);
    benchmark::DoNotOptimize(digest);
  }
  estado.SetBytesProcessed(estado.iterations() * static_cast<int64_t>(datos.size()));
}

}  // namespace

BENCHMARK(BM_MD5_1MB);
