/*
 * Waiters sleep on a condition variable until set() raises a flag, which stays up if nobody is
 * waiting yet.
 */
#include "platform/system/sync.h"

#include <chrono>

namespace plat {

void AutoResetEvent::set() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = true;
  }
  signalled_cv_.notify_one();
}

uint32_t AutoResetEvent::wait(uint32_t ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (ms == kInfinite) {
    signalled_cv_.wait(lock, [this] { return signalled_; });
  } else if (!signalled_cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return signalled_; })) {
    return kWaitTimeout;
  }
  // Cleared under the lock, so one set() lets at most one waiter through.
  signalled_ = false;
  return kWaitObject0;
}

}  // namespace plat
