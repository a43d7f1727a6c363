// Times a step beside a memcpy of a frame in the same iteration, so that the
// ratio of the two ("ratio" counter) holds whatever the machine's load.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

class JuntoACopia {
 public:
  explicit JuntoACopia(size_t bytes) : from_(bytes, 0x5A), to_(bytes) {}

  // Runs the step, then the copy; the step's time is the iteration's.
  template <class Paso>
  void Mide(benchmark::State& state, Paso&& paso) {
    const auto t0 = std::chrono::steady_clock::now();
    paso();
    const auto t1 = std::chrono::steady_clock::now();
    std::memcpy(to_.data(), from_.data(), from_.size());
    benchmark::DoNotOptimize(to_.data());
    benchmark::ClobberMemory();
    const auto t2 = std::chrono::steady_clock::now();
    ours_ += std::chrono::duration<double>(t1 - t0).count();
    copy_ += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  double Ratio() const { return copy_ > 0 ? ours_ / copy_ : 0; }
  // The step's seconds, all iterations together.
  double Segundos() const { return ours_; }

 private:
  std::vector<uint8_t> from_, to_;
  double ours_ = 0, copy_ = 0;
};
