// Locks and events in the shape the system's code expects: a re-entrant
// critical section and an auto-reset event whose waits answer 0 or 258.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace plat {

constexpr uint32_t kWaitObject0 = 0;
constexpr uint32_t kWaitTimeout = 258;
constexpr uint32_t kInfinite = 0xFFFFFFFFu;

using CriticalSection = std::recursive_mutex;

// Auto-reset, unnamed event: a successful wait consumes the signal.
class AutoResetEvent {
 public:
  AutoResetEvent() = default;
  AutoResetEvent(const AutoResetEvent&) = delete;
  AutoResetEvent& operator=(const AutoResetEvent&) = delete;

  void set();
  // Waits up to `ms` milliseconds (kInfinite: no limit); kWaitObject0 or kWaitTimeout.
  uint32_t wait(uint32_t ms);

 private:
  std::mutex mutex_;
  std::condition_variable signalled_cv_;
  bool signalled_ = false;
};

}  // namespace plat
