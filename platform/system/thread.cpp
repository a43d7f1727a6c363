/*
 * Starts and joins pthreads behind a small handle; the entry function and its argument travel to
 * the new thread in a heap record.
 */
#include "platform/system/thread.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace plat {

namespace {

struct Start {
  void (*entry)(void*);
  void* arg;
};

void* trampoline(void* p) {
  // The new thread owns the record: it copies it and frees it before the entry runs, however long
  // that takes.
  Start start = *static_cast<Start*>(p);
  delete static_cast<Start*>(p);
  start.entry(start.arg);
  return nullptr;
}

// Starts at 1 because id 0 marks an invalid handle.
std::atomic<uint32_t> next_id{1};

}  // namespace

ThreadHandle start_thread(void (*entry)(void*), void* arg, size_t stack_bytes) {
  ThreadHandle handle;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return handle;
  pthread_attr_setstacksize(&attr, stack_bytes < kMinThreadStack ? kMinThreadStack : stack_bytes);
  auto* start = new Start{entry, arg};
  pthread_t thread;
  if (pthread_create(&thread, &attr, trampoline, start) == 0) {
    handle.native = static_cast<uint64_t>(thread);
    handle.id = next_id.fetch_add(1);
  } else {
    // No thread was created to free the record, so it is freed here.
    delete start;
  }
  pthread_attr_destroy(&attr);
  return handle;
}

void join_thread(ThreadHandle& handle) {
  if (!handle.valid()) return;
  pthread_join(static_cast<pthread_t>(handle.native), nullptr);
  // Emptying the handle makes a second join return at once.
  handle = ThreadHandle{};
}

bool is_current_thread(const ThreadHandle& handle) {
  return handle.valid() && pthread_equal(static_cast<pthread_t>(handle.native), pthread_self());
}

void sleep_ms(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

namespace {
// One flag per thread, so a request shows only on the thread that made it.
thread_local bool highest_priority_asked = false;
}

void set_current_thread_highest_priority() { highest_priority_asked = true; }

bool current_thread_asked_highest_priority() { return highest_priority_asked; }

}  // namespace plat
