/*
 * Answers dialogs and popup menus from prepared steps by taking over their open hooks. The on_
 * methods add entries, and the Entry methods append closures that run only when a matching window
 * opens. opened and popup_opened then pick the first unused match, play its steps and close
 * whatever is still open. Each entry serves one opening, so the order in which entries are added
 * matters.
 */
#include "platform/dialogs/ui_script.h"

#include <cstdio>

namespace ui {

Script::Script(bool strict) : strict_(strict) {
  // The hooks capture this, so they must not outlive the script. The former hooks are kept for the
  // destructor to put back, which means nested scripts must end in reverse order.
  previous_ = plat::set_dialog_open_hook([this](const plat::DialogOpen& open) { opened(open); });
  previous_popup_ = plat::set_popup_open_hook([this](const plat::PopupOpen& open) { popup_opened(open); });
}

Script::~Script() {
  plat::set_dialog_open_hook(std::move(previous_));
  plat::set_popup_open_hook(std::move(previous_popup_));
}

Script::Entry& Script::on_dialog(int32_t number) {
  // Entries are held by pointer, so a reference returned for chaining stays valid when more
  // entries are added.
  entries_.push_back(std::make_unique<Entry>());
  entries_.back()->number_ = number;
  return *entries_.back();
}

Script::Entry& Script::on_message_box() {
  entries_.push_back(std::make_unique<Entry>());
  entries_.back()->number_ = plat::kMessageBoxNumber;
  entries_.back()->message_box_ = true;
  return *entries_.back();
}

Script::Entry& Script::on_popup() {
  entries_.push_back(std::make_unique<Entry>());
  entries_.back()->popup_ = true;
  return *entries_.back();
}

void Script::popup_opened(const plat::PopupOpen& open) {
  popups_.push_back(open);
  Entry* entry = nullptr;
  for (auto& e : entries_)
    if (!e->used_ && e->popup_) {
      entry = e.get();
      break;
    }
  // Tells whether this very menu is still the one tracking; once it is not, the remaining steps
  // have nothing to act on.
  const auto tracking = [&open] { return plat::tracking_window() == open.window; };
  if (entry) {
    // Marked before the steps run, so a popup opened by one of them cannot match this entry again.
    entry->used_ = true;
    for (size_t i = 0; i < entry->steps_.size(); ++i) {
      // A failed step is reported but does not stop the ones after it.
      if (!entry->steps_[i](open.window)) fail("popup menu: step " + std::to_string(i + 1) + " failed");
      if (!tracking()) {
        if (i + 1 < entry->steps_.size()) fail("popup menu: closed before its steps were done");
        return;
      }
    }
  }
  if (!tracking()) return;
  // Counts popups with no entry as well as those their steps left open.
  ++unscripted_popups_;
  fail(entry ? "popup menu: left open by its steps" : "popup menu: not scripted");
  plat::dismiss_popup();
}

size_t Script::unused() const {
  size_t n = 0;
  for (const auto& e : entries_) n += e->used_ ? 0 : 1;
  return n;
}

void Script::fail(const std::string& what) {
  // Outside strict mode, or with no handler set, failures are dropped here.
  if (strict_ && failure_) failure_(what);
}

namespace {
std::string describe(const plat::DialogOpen& open) {
  std::string s = open.message_box ? "message box" : "dialog " + std::to_string(open.number);
  std::string text;
  // Characters beyond ASCII become question marks, so the description stays plain ASCII.
  for (char16_t c : open.text) text += c < 128 ? static_cast<char>(c) : '?';
  if (!text.empty()) s += " \"" + text + "\"";
  return s;
}
}  // namespace

void Script::opened(const plat::DialogOpen& open) {
  opened_.push_back(open);
  const plat::Hwnd h = open.dialog;
  Entry* entry = nullptr;
  for (auto& e : entries_) {
    // Both the number and the kind must match, so a dialog that shares the message box's number is
    // not mistaken for one.
    if (!e->used_ && !e->popup_ && e->number_ == open.number && e->message_box_ == open.message_box) {
      entry = e.get();
      break;
    }
  }
  if (entry) {
    // Marked first because a step may open another dialog and re-enter this method.
    entry->used_ = true;
    for (size_t i = 0; i < entry->steps_.size(); ++i) {
      if (!entry->steps_[i](h)) fail(describe(open) + ": step " + std::to_string(i + 1) + " failed");
      if (plat::dialog_ended(h)) {
        // Closing on the last step is the normal end. With three steps, a close after the second
        // (i = 1) is reported, since 2 < 3.
        if (i + 1 < entry->steps_.size()) fail(describe(open) + ": closed before its steps were done");
        return;
      }
    }
  }
  plat::WindowSystem* ws = plat::window_system();
  if (plat::dialog_ended(h)) return;
  // Still open: the default button, then (when that does not end it) Cancel.
  unscripted_.push_back(
      Unscripted{open.number, open.message_box, ws->text(h), open.text, open.style, open.default_button});
  fail(describe(open) + (entry ? ": left open by its steps" : ": not scripted"));
  // A real click is used when the default button exists as a control; otherwise the command it
  // would have sent goes straight to the dialog.
  if (plat::dialog_item(h, open.default_button))
    plat::click_item(h, open.default_button);
  else
    ws->send(h, plat::kWmCommand, static_cast<uintptr_t>(open.default_button) & 0xFFFF, 0);
  if (!plat::dialog_ended(h)) {
    ws->send(h, plat::kWmCommand, plat::kIdCancel, 0);
    // The last resort when the dialog ignores Cancel too, so an unanswered dialog does not keep
    // its modal loop waiting.
    if (!plat::dialog_ended(h)) plat::end_dialog(h, plat::kIdCancel);
  }
}

// ---- Steps

Script::Entry& Script::Entry::set_text(int32_t control, std::u16string text) {
  // Captured by value, because the step runs long after this call has returned.
  steps_.push_back([control, text](plat::Hwnd h) { return plat::set_item_text(h, control, text); });
  return *this;
}

Script::Entry& Script::Entry::set_text(int32_t control, const char* ascii) {
  std::u16string t;
  // Going through unsigned char stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9. Bytes
  // are widened one by one, with no UTF-8 decoding.
  for (const char* p = ascii; *p; ++p) t += static_cast<char16_t>(static_cast<unsigned char>(*p));
  return set_text(control, std::move(t));
}

Script::Entry& Script::Entry::click(int32_t control) {
  steps_.push_back([control](plat::Hwnd h) { return plat::click_item(h, control); });
  return *this;
}

Script::Entry& Script::Entry::check(int32_t control, bool on) {
  steps_.push_back([control, on](plat::Hwnd h) {
    // Clicks only when the state differs from the wanted one, since a click on a box already right
    // would toggle it away.
    if (plat::button_state(h, control) != (on ? plat::kBstChecked : plat::kBstUnchecked))
      return plat::click_item(h, control);
    return true;
  });
  return *this;
}

Script::Entry& Script::Entry::choose(int32_t control, int index) {
  steps_.push_back([control, index](plat::Hwnd h) {
    plat::ListControl* list = plat::list_control(h, control);
    if (!list) return false;
    // The step fails only when the control is not a list; the index itself is not checked here.
    list->choose(index);
    return true;
  });
  return *this;
}

Script::Entry& Script::Entry::type(int32_t control, std::u16string text) {
  steps_.push_back([control, text](plat::Hwnd h) {
    const plat::Hwnd item = plat::dialog_item(h, control);
    if (!item) return false;
    plat::WindowSystem* ws = plat::window_system();
    // Focus comes first, as with a user's typing; then each character arrives as its own kWmChar
    // with a repeat count of 1.
    ws->set_focus(item);
    for (char16_t c : text) ws->send(item, plat::kWmChar, c, 1);
    return true;
  });
  return *this;
}

Script::Entry& Script::Entry::choose(int32_t id) {
  steps_.push_back([id](plat::Hwnd) { return plat::choose_popup_item(id); });
  return *this;
}

Script::Entry& Script::Entry::dismiss() {
  steps_.push_back([](plat::Hwnd) { return plat::dismiss_popup(); });
  return *this;
}

Script::Entry& Script::Entry::run(std::function<void(plat::Hwnd)> step) {
  steps_.push_back([step = std::move(step)](plat::Hwnd h) {
    step(h);
    // Always counts as passed, so a custom step has to report its own failures.
    return true;
  });
  return *this;
}

Script::Entry& Script::Entry::expect_open() {
  // The runner reports a dialog that closes while steps remain, so this as
  // the last step catches a dialog that should have stayed open.
  steps_.push_back([](plat::Hwnd h) { return !plat::dialog_ended(h); });
  return *this;
}

}  // namespace ui
