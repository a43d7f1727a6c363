// The interface thread's message queue: what posting and peeking window
// messages were. Any thread posts; the interface thread takes the messages
// in the order they were posted (FIFO) and dispatches them.
//
// A message may carry a heap payload owned by the queue (std::unique_ptr):
// whoever takes the message takes the payload; a message that is never
// delivered (dropped, cleared, the queue destroyed) frees its payload.
//
// post_unless_queued checks and posts under one lock, with a count of the
// queued messages of each number, so that a reader thread can post "new data"
// without ever piling up more than one of them. Cost: one lock and one hash
// lookup a post; bench/ui_queue measures it beside a bare mutex-and-deque queue.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace plat {

// Base of every owned payload; derive from it (or use UiPayloadOf).
class UiPayload {
 public:
  virtual ~UiPayload();
};

template <class T>
class UiPayloadOf : public UiPayload {
 public:
  explicit UiPayloadOf(T v) : value(std::move(v)) {}
  T value;
};

struct UiMessage {
  uint32_t target = 0;  // window handle, 0 for a message to the thread itself
  uint32_t number = 0;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
  std::unique_ptr<UiPayload> payload;
  uint32_t time = 0;  // tick of the clock seam when posted
};

class UiQueue {
 public:
  UiQueue() = default;
  UiQueue(const UiQueue&) = delete;
  UiQueue& operator=(const UiQueue&) = delete;

  // Appends a message and wakes a waiting taker.
  void post(UiMessage message);
  // Appends the message only when none of its number is queued; false (and
  // the payload freed) when one was.
  bool post_unless_queued(UiMessage message);

  // Takes the oldest message; false when none is queued.
  bool take(UiMessage& out);
  // Waits up to `timeout_ms` (kInfinite of sync.h: no limit) for a message
  // and takes it; false on time-out.
  bool wait_take(UiMessage& out, uint32_t timeout_ms);
  // Waits until a message is queued or the time-out passes, taking nothing.
  bool wait(uint32_t timeout_ms);
  // Takes every queued message in turn and hands it to `dispatch`, also the
  // ones posted while pumping, up to `limit`; the count dispatched.
  size_t pump(const std::function<void(UiMessage&)>& dispatch, size_t limit = SIZE_MAX);

  // Whether any message (of any number / of this number) is queued.
  bool empty() const;
  size_t size() const;
  size_t queued(uint32_t number) const;
  // Whether a queued message matches, in order; nothing is taken.
  bool any_of(const std::function<bool(const UiMessage&)>& match) const;
  // Drops the matching messages, freeing their payloads; the count dropped.
  size_t drop_if(const std::function<bool(const UiMessage&)>& match);
  void clear();

  // Wakes a waiter without a message (a timer or a paint became due).
  void wake();
  // Called after every post and wake, on the posting thread, for a taker
  // that waits somewhere else than on this queue (a window system's event
  // loop). Null removes it.
  void set_wake_hook(std::function<void()> hook);

 private:
  void count_in(uint32_t number);
  void count_out(uint32_t number);

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<UiMessage> messages_;
  std::unordered_map<uint32_t, size_t> counts_;
  bool woken_ = false;
  std::shared_ptr<const std::function<void()>> wake_hook_;
};

}  // namespace plat
