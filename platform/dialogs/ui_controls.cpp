/*
 * Keeps menus, combo boxes and dialogs purely in memory, so code that fills them can run without a
 * screen. Each object guards its contents with its own mutex, and the getters return copies.
 */
#include "platform/dialogs/ui_controls.h"

namespace plat {

Menu::~Menu() = default;
ComboBox::~ComboBox() = default;
Dialog::~Dialog() = default;

bool HeadlessMenu::remove_item(int command_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if (it->command_id == command_id) {
      // Only the first item with the id goes; returning at once avoids using the iterator that
      // erase invalidated.
      items_.erase(it);
      return true;
    }
  return false;
}

void HeadlessMenu::append_item(int command_id, std::u16string_view text) {
  std::lock_guard<std::mutex> lock(mutex_);
  items_.push_back({command_id, std::u16string(text)});
}

std::vector<HeadlessMenu::Item> HeadlessMenu::items() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return items_;
}

void HeadlessComboBox::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  items_.clear();
  selection_ = -1;
}

int HeadlessComboBox::add_string(std::u16string_view text) {
  std::lock_guard<std::mutex> lock(mutex_);
  items_.emplace_back(text);
  return static_cast<int>(items_.size()) - 1;
}

int HeadlessComboBox::count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(items_.size());
}

std::u16string HeadlessComboBox::text(int i) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (i < 0 || i >= static_cast<int>(items_.size())) return std::u16string();
  return items_[static_cast<size_t>(i)];
}

void HeadlessComboBox::set_selection(int i) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An index outside the list clears the selection: with three items, 3 or -5 both store -1.
  selection_ = (i >= 0 && i < static_cast<int>(items_.size())) ? i : -1;
}

int HeadlessComboBox::selection() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return selection_;
}

ComboBox* HeadlessDialog::combo_box(int control) { return &combo(control); }

// Creates the combo box on first request. The map owns it through a pointer, so the returned
// reference stays valid as others are added.
HeadlessComboBox& HeadlessDialog::combo(int control) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto& combo = combos_[control];
  if (!combo) combo = std::make_unique<HeadlessComboBox>();
  return *combo;
}

}  // namespace plat
