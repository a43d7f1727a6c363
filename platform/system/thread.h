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

// The highest thread priority: an unprivileged process cannot raise a thread
// above the normal priority, so the request changes nothing; it is only
// recorded for the calling thread, and the thread's priority stays as it was.
void set_current_thread_highest_priority();
// Whether the calling thread has asked for the highest priority.
bool current_thread_asked_highest_priority();

}  // namespace plat
