// The peer of the raster redraw benchmarks: one memcpy of a frame.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

// Nanoseconds of one memcpy of `bytes` bytes, averaged over 200 copies.
inline double Nanos_Memcpy(size_t bytes) {
  std::vector<uint8_t> a(bytes, 1), b(a.size());
  const int n = 200;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) {
    a[static_cast<size_t>(i) % a.size()] = static_cast<uint8_t>(i);
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  }
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / n;
}
