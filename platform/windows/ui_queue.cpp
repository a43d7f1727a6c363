/*
 * Keeps a first-in, first-out message list together with a count of queued messages per number,
 * both guarded by one mutex. Each path that adds or removes messages updates the count under the
 * same lock, which lets post_unless_queued decide without scanning the list. Posting stamps the
 * time, appends, and only after unlocking signals the condition variable and calls the wake hook.
 * Payload destructors, dispatch and the hook run unlocked, so they may use the queue again.
 */
#include "platform/windows/ui_queue.h"

#include <chrono>
#include <vector>

#include "platform/system/clock.h"
#include "platform/system/sync.h"

namespace plat {

UiPayload::~UiPayload() = default;

// Like count_out, expects the caller to hold mutex_.
void UiQueue::count_in(uint32_t number) { ++counts_[number]; }

// A number's entry stays at 0 when its last message goes: message numbers
// are few, and keeping them spares an allocation a post.
void UiQueue::count_out(uint32_t number) {
  auto it = counts_.find(number);
  if (it != counts_.end() && it->second > 0) --it->second;
}

void UiQueue::post(UiMessage message) {
  message.time = clock().tick_ms();
  std::shared_ptr<const std::function<void()>> hook;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    count_in(message.number);
    messages_.push_back(std::move(message));
    // The shared pointer keeps the hook alive through the call below even if set_wake_hook
    // replaces it meanwhile.
    hook = wake_hook_;
  }
  cv_.notify_one();
  if (hook) (*hook)();
}

bool UiQueue::post_unless_queued(UiMessage message) {
  message.time = clock().tick_ms();
  std::shared_ptr<const std::function<void()>> hook;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A number not seen before gets an entry of 0 here, so its first message goes through. A
    // second is refused until the first is taken or dropped.
    size_t& count = counts_[message.number];
    if (count) return false;  // the payload goes with `message`
    ++count;
    messages_.push_back(std::move(message));
    hook = wake_hook_;
  }
  cv_.notify_one();
  if (hook) (*hook)();
  return true;
}

bool UiQueue::take(UiMessage& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (messages_.empty()) return false;
  out = std::move(messages_.front());
  messages_.pop_front();
  count_out(out.number);
  return true;
}

bool UiQueue::wait(uint32_t timeout_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A wake that comes before the wait is remembered in woken_, so it ends the next wait at once
  // instead of being lost.
  auto ready = [this] { return !messages_.empty() || woken_; };
  if (timeout_ms == kInfinite)
    cv_.wait(lock, ready);
  else
    cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), ready);
  woken_ = false;
  return !messages_.empty();
}

bool UiQueue::wait_take(UiMessage& out, uint32_t timeout_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Unlike wait, this ignores woken_: wake alone does not end it, only a message or the time-out.
  auto ready = [this] { return !messages_.empty(); };
  if (timeout_ms == kInfinite)
    cv_.wait(lock, ready);
  else if (!cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), ready))
    return false;
  out = std::move(messages_.front());
  messages_.pop_front();
  count_out(out.number);
  return true;
}

size_t UiQueue::pump(const std::function<void(UiMessage&)>& dispatch, size_t limit) {
  size_t n = 0;
  UiMessage m;
  // take releases the lock before dispatch runs, so dispatch may post; such messages count towards
  // the limit too.
  while (n < limit && take(m)) {
    dispatch(m);
    m.payload.reset();  // freed after its dispatch
    ++n;
  }
  return n;
}

bool UiQueue::empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return messages_.empty();
}

size_t UiQueue::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return messages_.size();
}

size_t UiQueue::queued(uint32_t number) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = counts_.find(number);
  return it == counts_.end() ? 0 : it->second;
}

// The predicate runs with mutex_ held, here and in drop_if, so it must not call back into this
// queue.
bool UiQueue::any_of(const std::function<bool(const UiMessage&)>& match) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const UiMessage& m : messages_)
    if (match(m)) return true;
  return false;
}

size_t UiQueue::drop_if(const std::function<bool(const UiMessage&)>& match) {
  std::vector<UiMessage> dropped;  // payloads freed outside the lock
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = messages_.begin(); it != messages_.end();) {
      if (match(*it)) {
        count_out(it->number);
        dropped.push_back(std::move(*it));
        it = messages_.erase(it);
      } else {
        ++it;
      }
    }
  }
  return dropped.size();
}

void UiQueue::clear() {
  std::deque<UiMessage> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping moves the messages out in one step, and their payloads are freed after the lock is
    // released.
    dropped.swap(messages_);
    for (auto& [number, count] : counts_) count = 0;
  }
}

void UiQueue::wake() {
  std::shared_ptr<const std::function<void()>> hook;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    woken_ = true;
    hook = wake_hook_;
  }
  cv_.notify_all();
  if (hook) (*hook)();
}

void UiQueue::set_wake_hook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An empty function is stored as a null pointer, so callers need to test only the pointer.
  wake_hook_ = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
}

}  // namespace plat
