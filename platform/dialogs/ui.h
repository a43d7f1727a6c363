// User-interface seams below the shell: the message box and the cursor.
//
// Code below the shell asks these through ui(); until a real window system
// is installed the headless implementation records every call and answers
// the default button, so everything stays testable without a screen.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Message-box styles and answers, with the original platform's values.
constexpr uint32_t kMbOk = 0x0;
constexpr uint32_t kMbOkCancel = 0x1;
constexpr uint32_t kMbAbortRetryIgnore = 0x2;
constexpr uint32_t kMbYesNoCancel = 0x3;
constexpr uint32_t kMbYesNo = 0x4;
constexpr uint32_t kMbRetryCancel = 0x5;
constexpr uint32_t kMbIconStop = 0x10;
constexpr uint32_t kMbIconQuestion = 0x20;
constexpr uint32_t kMbIconExclamation = 0x30;
constexpr uint32_t kMbIconInformation = 0x40;
constexpr uint32_t kMbDefButton2 = 0x100;
constexpr uint32_t kMbDefButton3 = 0x200;

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdAbort = 3;
constexpr int kIdRetry = 4;
constexpr int kIdIgnore = 5;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// The button a style makes the default (what Enter would press).
int default_button(uint32_t style);

// An opaque cursor; nullptr is "no cursor".
using Cursor = void*;

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // Shows a modal message box; the button pressed.
  virtual int message_box(void* window, std::u16string_view text, std::u16string_view caption,
                          uint32_t style) = 0;
  // Shows the busy cursor; the cursor that was current.
  virtual Cursor set_wait_cursor() = 0;
  // Sets a cursor (nullptr hides it); the cursor that was current.
  virtual Cursor set_cursor(Cursor cursor) = 0;
};

class HeadlessUi : public UserInterface {
 public:
  struct MessageBoxCall {
    void* window;
    std::u16string text;
    std::u16string caption;
    uint32_t style;
    int answer;
  };

  int message_box(void* window, std::u16string_view text, std::u16string_view caption,
                  uint32_t style) override;
  Cursor set_wait_cursor() override;
  Cursor set_cursor(Cursor cursor) override;

  std::vector<MessageBoxCall> message_boxes() const;
  bool wait_cursor_shown() const;
  void clear();

  // The value that stands for the busy cursor.
  static Cursor wait_cursor();

 private:
  mutable std::mutex mutex_;
  std::vector<MessageBoxCall> calls_;
  Cursor current_ = nullptr;
};

// The installed interface; the headless one until set_ui is called.
UserInterface& ui();
// Installs an interface (not owned); nullptr goes back to the headless one.
// Returns the one installed before.
UserInterface* set_ui(UserInterface* implementation);
// The built-in headless interface, for tests to read what was recorded.
HeadlessUi& headless_ui();

}  // namespace plat
