/*
 * Sends message boxes and cursor changes to whichever UserInterface is installed, or to a built-in
 * headless one while the pointer is null. The headless one shows nothing: it answers with the
 * default button and records the call. Its mutex guards both the recorded calls and the current
 * cursor.
 */
#include "platform/dialogs/ui.h"

#include <atomic>

namespace plat {

namespace {
std::atomic<UserInterface*> installed{nullptr};
// Only its address matters: it is a unique value to stand for the busy cursor.
char wait_cursor_tag;
}  // namespace

int default_button(uint32_t style) {
  // Bits 8 to 11 pick the default button and the low four bits the button set. Style 0x103 gives 1
  // and set 3, so the answer is kIdNo.
  int which = static_cast<int>((style >> 8) & 0xF);  // 0, 1 or 2
  switch (style & 0xF) {
    case kMbOkCancel: return which == 1 ? kIdCancel : kIdOk;
    case kMbAbortRetryIgnore: return which == 1 ? kIdRetry : which == 2 ? kIdIgnore : kIdAbort;
    case kMbYesNoCancel: return which == 1 ? kIdNo : which == 2 ? kIdCancel : kIdYes;
    case kMbYesNo: return which == 1 ? kIdNo : kIdYes;
    case kMbRetryCancel: return which == 1 ? kIdCancel : kIdRetry;
    default: return kIdOk;
  }
}

int HeadlessUi::message_box(void* window, std::u16string_view text, std::u16string_view caption,
                            uint32_t style) {
  int answer = default_button(style);
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back({window, std::u16string(text), std::u16string(caption), style, answer});
  return answer;
}

Cursor HeadlessUi::set_wait_cursor() { return set_cursor(wait_cursor()); }

Cursor HeadlessUi::set_cursor(Cursor cursor) {
  std::lock_guard<std::mutex> lock(mutex_);
  Cursor previous = current_;
  current_ = cursor;
  return previous;
}

std::vector<HeadlessUi::MessageBoxCall> HeadlessUi::message_boxes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

bool HeadlessUi::wait_cursor_shown() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_ == wait_cursor();
}

void HeadlessUi::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
  current_ = nullptr;
}

Cursor HeadlessUi::wait_cursor() { return &wait_cursor_tag; }

HeadlessUi& headless_ui() {
  static HeadlessUi headless;
  return headless;
}

UserInterface& ui() {
  UserInterface* u = installed.load();
  return u ? *u : headless_ui();
}

// The swap is atomic, and the returned pointer lets a caller restore the former interface.
UserInterface* set_ui(UserInterface* implementation) { return installed.exchange(implementation); }

}  // namespace plat
