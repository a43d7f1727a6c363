// Starting native threads with a chosen stack size.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

// Smallest stack a thread of ours gets, whatever the caller asks for.
constexpr size_t kMinThreadStack = 1024 * 1024;

struct ThreadHandle {
  uint64_t native = 0;  // pthread_t
  uint32_t id = 0;      // small number for logs
  bool valid() const { return id != 0; }
};

// Starts `entry(arg)` on a new thread; an invalid handle on failure.
ThreadHandle start_thread(void (*entry)(void*), void* arg, size_t stack_bytes);

// Waits until the thread has ended and releases it; the handle becomes invalid.
void join_thread(ThreadHandle& handle);

// True when called on the thread the handle refers to.
bool is_current_thread(const ThreadHandle& handle);

void sleep_ms(uint32_t ms);

}  // namespace plat
