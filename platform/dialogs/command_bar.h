// Command bars: the menu bar and the tool bars at the bottom of the main
// window, as the handheld's shell made them.
//
// A bar is a child window of its parent, as wide as the parent's client
// area and command_bar_height() high, placed at its bottom (the parent's
// layout moves it afterwards). It holds a row of buttons from left to
// right: image buttons (an image of the bar's image lists), text buttons
// (drop-down text buttons open the popup menu in their data above the bar),
// separators and combo boxes. A button has the states enabled, checked,
// pressed and hidden; hidden buttons take no room. Tool tips are texts
// given to the bar in button order, one for each button that is neither a
// separator nor a combo box.
//
// Taps: pressing an enabled button sends WM_NOTIFY kTbnBeginDrag (-701) to
// the parent with the button's command, releasing it kTbnEndDrag (-702),
// and a release inside the button then sends WM_COMMAND with the command
// (a check-style button toggles its checked state first). A drop-down button
// with a menu tracks the menu between the two notifications; the chosen
// item comes to the parent as WM_COMMAND. A disabled or hidden button, a
// separator and the space after the last button ignore taps. The combo
// boxes report to the bar, which hands their WM_COMMAND on to the parent.
//
// Bars are used on the interface thread.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs/menus.h"
#include "platform/dialogs/views.h"
#include "platform/windows/windows.h"

namespace plat {

// Button states and styles (the original platform's values).
constexpr uint8_t kTbStateChecked = 0x01, kTbStatePressed = 0x02, kTbStateEnabled = 0x04, kTbStateHidden = 0x08;
constexpr uint8_t kTbStyleButton = 0x00, kTbStyleSep = 0x01, kTbStyleCheck = 0x02, kTbStyleDropDown = 0x08,
                  kTbStyleAutoSize = 0x10, kTbStyleNoPrefix = 0x20, kTbStyleWholeDropDown = 0x80;
// The image of a text button.
constexpr int32_t kTbImageNone = -2;
// Notification codes to the parent (WM_NOTIFY) while a button is held.
constexpr uint32_t kTbnBeginDrag = static_cast<uint32_t>(-701), kTbnEndDrag = static_cast<uint32_t>(-702);

// WM_NOTIFY's record: the header (from the bar, its id, the code) and the
// command of the button.
struct NotifyToolbar {
  NotifyHeader header;
  int32_t item = 0;
};

struct ToolbarButton {
  int32_t image = kTbImageNone;  // index over all the bar's images
  int32_t command = 0;
  uint8_t state = kTbStateEnabled;
  uint8_t style = kTbStyleButton;
  uintptr_t data = 0;  // a drop-down button's menu (Hmenu)
  std::u16string text;
  Hwnd combo = 0;      // set for a combo box
};

// 26 pixels up to 150 dpi, above that 26 x dpi / 96.
int32_t command_bar_height();

// A bar at the bottom of the parent; 0 when it cannot be made.
Hwnd create_command_bar(Hwnd parent, int32_t id = 0);
bool is_command_bar(Hwnd bar);
// Appends an image list; the index of its first image among all the bar's
// images, -1 for a window that is not a bar.
int add_bar_images(Hwnd bar, std::shared_ptr<const ImageList> images);
int bar_image_count(Hwnd bar);

// Inserts before position (appends past the end); separators and combo
// boxes included in the positions.
bool insert_bar_button(Hwnd bar, int position, const ToolbarButton& button);
bool delete_bar_button(Hwnd bar, int index);  // a combo box's window goes too
int bar_button_count(Hwnd bar);               // -1 for a window that is not a bar
bool bar_button(Hwnd bar, int index, ToolbarButton& out);
// The index of the first button with the command, -1 when none.
int bar_command_index(Hwnd bar, int32_t command);
// States by command; false when no button has it.
bool check_bar_button(Hwnd bar, int32_t command, bool checked);
bool enable_bar_button(Hwnd bar, int32_t command, bool enabled);
bool hide_bar_button(Hwnd bar, int32_t command, bool hidden);
// The state bits of the button with the command, -1 when none.
int bar_button_state(Hwnd bar, int32_t command);
// A combo box in drop-down-list form, `width` pixels at 96 dpi, with the
// control id, inserted at the position; its window (0 on failure).
Hwnd insert_bar_combo_box(Hwnd bar, int32_t width, int32_t id, int position);
// Replaces the bar's tool tips.
bool set_bar_tool_tips(Hwnd bar, std::vector<std::u16string> tips);
std::vector<std::u16string> bar_tool_tips(Hwnd bar);
// The tool tip of button `index` (empty when it has none).
std::u16string bar_button_tip(Hwnd bar, int index);
// Where button `index` lies in the bar's client area; false when it is
// hidden or not there.
bool bar_button_rect(Hwnd bar, int index, Rect& rect);

}  // namespace plat
