// User-interface seams for menus and combo boxes. The system's code below
// the shell fills menus (the recent-file list) and the combo boxes of the
// option dialogs through these; the shell installs real ones, and the
// headless forms record what was done so everything stays testable.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// A menu whose text items carry command ids.
class Menu {
 public:
  virtual ~Menu();
  // Removes the item with that command id; false when there is none.
  virtual bool remove_item(int command_id) = 0;
  // Appends a text item.
  virtual void append_item(int command_id, std::u16string_view text) = 0;
};

class HeadlessMenu : public Menu {
 public:
  struct Item {
    int command_id;
    std::u16string text;
  };
  bool remove_item(int command_id) override;
  void append_item(int command_id, std::u16string_view text) override;
  std::vector<Item> items() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Item> items_;
};

// A drop-down list of texts with one selected item (-1: none).
class ComboBox {
 public:
  virtual ~ComboBox();
  virtual void reset() = 0;
  // Appends an item; its index.
  virtual int add_string(std::u16string_view text) = 0;
  virtual int count() const = 0;
  // The text of item i (empty outside the list).
  virtual std::u16string text(int i) const = 0;
  virtual void set_selection(int i) = 0;
  virtual int selection() const = 0;
};

class HeadlessComboBox : public ComboBox {
 public:
  void reset() override;
  int add_string(std::u16string_view text) override;
  int count() const override;
  std::u16string text(int i) const override;
  void set_selection(int i) override;
  int selection() const override;

 private:
  mutable std::mutex mutex_;
  std::vector<std::u16string> items_;
  int selection_ = -1;
};

// A dialog, as far as its controls are reached by number.
class Dialog {
 public:
  virtual ~Dialog();
  // The combo box of a control; nullptr when the control is not one.
  virtual ComboBox* combo_box(int control) = 0;
};

// A dialog whose combo boxes are made on first use.
class HeadlessDialog : public Dialog {
 public:
  ComboBox* combo_box(int control) override;
  HeadlessComboBox& combo(int control);

 private:
  std::mutex mutex_;
  std::map<int, std::unique_ptr<HeadlessComboBox>> combos_;
};

}  // namespace plat
