// Scripted answers to the dialogs a test opens.
//
// A script holds steps keyed by what opens: dialog N, or the plain message
// box. When a dialog has been initialised and its loop runs, the first
// unused entry for it plays its steps through real messages (a text set in
// an edit raises EN_CHANGE, a click is a press and release of the button
// that the button turns into WM_COMMAND). A dialog that no entry answers,
// or that is still open when its steps are done, takes its default button
// and is recorded; in strict mode it is also reported as a failure.
//
// Popup menus are answered the same way: the first unused on_popup() entry
// plays its steps (choose(id) taps the way to an item, dismiss() taps
// outside); a popup no entry answers, or still tracking after its steps, is
// dismissed and recorded.
//
// While a script lives it is the dialog layer's open hook and the popup
// menus' open hook.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/menus.h"

namespace ui {

class Script {
 public:
  class Entry;

  explicit Script(bool strict = false);
  ~Script();
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  // Steps for the next opening of dialog `number`.
  Entry& on_dialog(int32_t number);
  // Steps for the next plain message box.
  Entry& on_message_box();
  // Steps for the next popup menu that tracks.
  Entry& on_popup();

  // What opened without an answer (or was left open by its steps).
  struct Unscripted {
    int32_t number;
    bool message_box;
    std::u16string caption;
    std::u16string text;
    uint32_t style;
    int32_t button;  // the default button taken
  };
  const std::vector<Unscripted>& unscripted() const { return unscripted_; }
  // Every dialog opened, in order, with the entry's steps run or not.
  const std::vector<plat::DialogOpen>& opened() const { return opened_; }
  // Every popup menu tracked, in order.
  const std::vector<plat::PopupOpen>& popups() const { return popups_; }
  // Popups dismissed for want of an answer (or left tracking by their steps).
  size_t unscripted_popups() const { return unscripted_popups_; }
  // Entries never used.
  size_t unused() const;
  // Strict mode: called with a description of each failure.
  void set_failure_handler(std::function<void(const std::string&)> handler) { failure_ = std::move(handler); }

  class Entry {
   public:
    Entry& set_text(int32_t control, std::u16string text);
    Entry& set_text(int32_t control, const char* utf8_ascii);
    Entry& click(int32_t control);
    // Plain message boxes: presses the button of that code.
    Entry& answer(int code) { return click(code); }
    Entry& check(int32_t control, bool on);
    // Chooses a combo or list item as the user does (with its notification).
    Entry& choose(int32_t control, int index);
    // Types characters into the focused control.
    Entry& type(int32_t control, std::u16string text);
    // Popup menus: taps the item with the command id (through its submenus);
    // the step fails when no enabled item has it.
    Entry& choose(int32_t id);
    // Popup menus: taps outside, ending the menu without a choice.
    Entry& dismiss();
    // Any other step, given the dialog (the menu window for a popup).
    Entry& run(std::function<void(plat::Hwnd)> step);
    // Fails (strict mode) or is recorded when the dialog has ended by now.
    Entry& expect_open();

   private:
    friend class Script;
    int32_t number_ = 0;
    bool message_box_ = false;
    bool popup_ = false;
    bool used_ = false;
    std::vector<std::function<bool(plat::Hwnd)>> steps_;  // false: a failed expectation
  };

 private:
  void opened(const plat::DialogOpen& open);
  void popup_opened(const plat::PopupOpen& open);
  void fail(const std::string& what);

  bool strict_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<Unscripted> unscripted_;
  std::vector<plat::DialogOpen> opened_;
  std::function<void(const std::string&)> failure_;
  std::vector<plat::PopupOpen> popups_;
  size_t unscripted_popups_ = 0;
  plat::DialogOpenHook previous_;
  plat::PopupOpenHook previous_popup_;
};

}  // namespace ui
