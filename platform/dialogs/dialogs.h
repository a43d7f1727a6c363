// Dialogs and their controls on the window system.
//
// A dialog is made from a template of a registered table (by number), as the
// device took its templates from the resource library: a popup window owned
// by the given window, with one child window a control. The dialog's
// procedure gets WM_INITDIALOG (lParam: the caller's parameter) and every
// message of the dialog window; the controls report to it with WM_COMMAND
// (wParam: control id in the low half, notification code in the high half;
// lParam: the control) and, for owner-drawn buttons, WM_DRAWITEM.
//
// Controls are drawn by our own rasteriser in the dialog font ("Arial", 11
// px at 96 dpi, scaled by the screen's dpi); only the kinds the program uses
// exist: static text, push, owner-drawn, check and radio buttons, a
// single-line edit, the combo box (list and edit forms), the list box and
// the progress bar, and the list and tree views of platform/views.h.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/ui.h"
#include "platform/dialogs/ui_controls.h"
#include "platform/windows/windows.h"

namespace plat {

constexpr uint32_t kWmDrawItem = 0x002B;
// Notification codes in WM_COMMAND's high half.
constexpr uint32_t kBnClicked = 0;
constexpr uint32_t kEnChange = 0x0300;
constexpr uint32_t kCbnSelChange = 1, kCbnEditChange = 5;
constexpr uint32_t kLbnSelChange = 1, kLbnDblClk = 2;
// Check states.
constexpr int kBstUnchecked = 0, kBstChecked = 1;

enum class ControlKind {
  static_text,
  push_button,
  owner_draw_button,
  check_box,
  radio_button,
  edit,
  combo_list,  // a drop-down list only
  combo_edit,  // a drop-down list with an edit field
  list_box,
  progress_bar,
  list_view,  // platform/dialogs/views.h
  tree_view
};

struct ControlTemplate {
  int32_t id = 0;
  ControlKind kind = ControlKind::static_text;
  int32_t x = 0, y = 0, width = 0, height = 0;  // dialog client pixels at 96 dpi
  std::u16string text;
  bool visible = true;
};

struct DialogTemplate {
  int32_t number = 0;
  std::u16string caption;
  int32_t x = 0, y = 0, width = 0, height = 0;  // screen pixels at 96 dpi
  bool caption_ok = false;  // the OK box in the caption (ex style 0x80000000)
  int32_t default_button = 1;
  std::vector<ControlTemplate> controls;
};

// The caption bar's height at 96 dpi; the client area starts below it.
constexpr int32_t kCaptionHeight = 20;

// WM_DRAWITEM's lParam.
constexpr uint32_t kOdtButton = 4, kOdtListView = 102;
constexpr uint32_t kOdsSelected = 1;
struct DrawItem {
  uint32_t control_type = kOdtButton;
  int32_t control_id = 0;
  int32_t item_id = -1;  // the row of an owner-drawn list view
  uint32_t action = 1;  // draw the whole item
  uint32_t state = 0;   // kOdsSelected: pressed, or the selected row
  Hwnd item = 0;
  DeviceContext* dc = nullptr;
  Rect rect;
};

// Registers templates (replacing any of the same number).
void register_dialog_templates(const std::vector<DialogTemplate>& templates);
void clear_dialog_templates();
const DialogTemplate* find_dialog_template(int32_t number);

using DialogProc = std::function<intptr_t(Hwnd, uint32_t, uintptr_t, intptr_t)>;

// What is told about a dialog when it opens (to the open hook: scripts).
struct DialogOpen {
  int32_t number = 0;
  Hwnd dialog = 0;
  bool modal = true;
  std::u16string caption;
  std::u16string text;  // message boxes: their text
  uint32_t style = 0;   // message boxes: their style
  bool message_box = false;
  int32_t default_button = 1;
};
// Called once a dialog has been initialised and its loop runs.
using DialogOpenHook = std::function<void(const DialogOpen&)>;
DialogOpenHook set_dialog_open_hook(DialogOpenHook hook);

// Runs template `number` as a modal dialog owned by `owner`; the code given
// to end_dialog, -1 when the template is unknown (logged) or the dialog
// could not be made. `note` describes a message box to the open hook.
intptr_t dialog_box(int32_t number, Hwnd owner, DialogProc proc, intptr_t param,
                    const DialogOpen* note = nullptr);
// The same dialog made modeless; its handle, 0 on failure.
Hwnd create_dialog(int32_t number, Hwnd owner, DialogProc proc, intptr_t param);
// The dialog as a hidden child window of `parent` filling `area` (parent
// client pixels), without a caption bar: a property-sheet page. Its handle,
// 0 on failure.
Hwnd create_child_dialog(int32_t number, Hwnd parent, const Rect& area, DialogProc proc, intptr_t param);
// A control of the template as a child of any window (a tool bar's combo
// box): its place and size are parent client pixels at 96 dpi, scaled as in
// dialogs; it reports to that window. Its handle, 0 on failure.
Hwnd create_control(Hwnd parent, const ControlTemplate& control);
// Ends a modal dialog with the code; a modeless one is destroyed.
bool end_dialog(Hwnd dialog, intptr_t code);
bool is_dialog(Hwnd h);
// True once end_dialog was called for it or the window is gone.
bool dialog_ended(Hwnd h);
// The dialog's template number, 0 for another window.
int32_t dialog_number(Hwnd h);
// What Enter does in a dialog: its default button is pressed (clicked when
// it is an item, else sent as WM_COMMAND). False for another window.
bool press_default_button(Hwnd dialog);
// Enter from the keyboard or from the control socket: when the top-most
// visible top-level window is a dialog, its default button is pressed and
// true is returned; otherwise the key goes on as a key.
bool press_default_of_top_dialog(WindowSystem& system);
// What Escape does in a dialog: its Cancel button (id 2) is pressed; a
// dialog without one is sent WM_COMMAND IDCANCEL, but a message box without
// it is closed by its OK alone (a Yes/No box has nothing to cancel). False
// for another window.
bool press_cancel_button(Hwnd dialog);
// Escape from the keyboard or the control socket, as Enter above.
bool press_cancel_of_top_dialog(WindowSystem& system);

// The plain message box of the platform (a dialog of its own, owned by
// `owner`): the text, the buttons of the style's low four bits; the code of
// the button pressed.
int system_message_box(Hwnd owner, std::u16string_view text, std::u16string_view caption, uint32_t style);
// Control ids of the plain box's text and buttons (a button's id is its code).
constexpr int32_t kMessageBoxTextId = 0xFFFF;
constexpr int32_t kMessageBoxNumber = -100;

// ---- Controls by id
Hwnd dialog_item(Hwnd dialog, int32_t id);
ControlKind control_kind(Hwnd control);
bool is_control(Hwnd h);
// Sets a control's text; an edit reports EN_CHANGE.
bool set_item_text(Hwnd dialog, int32_t id, std::u16string_view text);
std::u16string item_text(Hwnd dialog, int32_t id);
bool show_item(Hwnd dialog, int32_t id, bool show);
// The font a control's text is drawn in (not owned: the caller keeps it
// until it is replaced or the dialog ends); null: the dialog font.
bool set_item_font(Hwnd dialog, int32_t id, Font* font);
Font* item_font(Hwnd dialog, int32_t id);
// Check and radio buttons.
bool check_button(Hwnd dialog, int32_t id, int state);
int button_state(Hwnd dialog, int32_t id);
// Edits: the whole text selected; the most characters kept (0: no limit).
bool select_all(Hwnd dialog, int32_t id);
bool set_edit_limit(Hwnd dialog, int32_t id, size_t limit);
// The selection as [start, end) character positions.
bool edit_selection(Hwnd dialog, int32_t id, size_t& start, size_t& end);
// Progress bars: the range and the position (clamped to it).
bool set_progress(Hwnd dialog, int32_t id, int32_t low, int32_t high, int32_t position);
int32_t progress_position(Hwnd dialog, int32_t id);
// Presses a button as a tap does (down and up inside it).
bool click_item(Hwnd dialog, int32_t id);

// Combo boxes and list boxes share one item list.
class ListControl : public ComboBox {
 public:
  void reset() override;
  int add_string(std::u16string_view text) override;
  int count() const override;
  std::u16string text(int i) const override;
  // Selects item i (-1: none) without a notification.
  void set_selection(int i) override;
  int selection() const override;
  // The first item from `start + 1` (wrapping) whose text begins with the
  // prefix, case-insensitively; -1 when none.
  int find_prefix(std::u16string_view prefix, int start = -1) const;
  bool set_item_data(int i, intptr_t data);
  intptr_t item_data(int i) const;  // -1 outside the list
  // Selects as the user does: the selection, the edit text, the notification.
  void choose(int i);

  Hwnd window = 0;
  ControlKind kind = ControlKind::combo_list;

 private:
  friend struct ControlAccess;
  struct Item {
    std::u16string text;
    intptr_t data = 0;
  };
  std::vector<Item> items_;
  int selection_ = -1;
};

// The list of a combo or list box control; nullptr for other windows.
ListControl* list_control(Hwnd dialog, int32_t id);

// The dialog seam over a real dialog window.
class WindowDialog : public Dialog {
 public:
  explicit WindowDialog(Hwnd dialog) : dialog_(dialog) {}
  ComboBox* combo_box(int control) override { return list_control(dialog_, control); }

 private:
  Hwnd dialog_;
};

}  // namespace plat

namespace plat {
// Where the dialog layer's log lines go (stderr until one is installed);
// the previous one.
std::function<void(std::string_view)> set_dialog_log(std::function<void(std::string_view)> log);
// The dialog's client area below its caption bar.
bool dialog_client_rect(Hwnd dialog, Rect& rect);
// The screen's integer scale (dpi / 96, at least 1).
int32_t screen_scale();
// Fills a rectangle (both edges included) with a colour, as controls paint.
void fill_rect(DeviceContext* dc, const Rect& r, ColorRef color);
}  // namespace plat
