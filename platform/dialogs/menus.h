// Popup menus: items with command ids, checked and greyed states,
// separators and submenus, shown by a modal tracking loop.
//
// A menu is a handle (32-bit, never used again) to an ordered list of
// items. An item is a text with a command id, a separator, or a text that
// opens a submenu; a menu attached as a submenu belongs to its parent and is
// destroyed with it. Destroying a menu tells every destroy listener, once
// for each menu that goes (submenus first), so that registries holding
// handles can drop them.
//
// Tracking shows the menu as a popup window on the screen at a point (kept
// inside the screen) and runs a modal loop on the interface thread: a tap
// on an enabled item ends it with that id, a tap on a submenu item opens the
// submenu beside it, a tap on a greyed item or a separator does nothing, a
// tap outside every open menu window or Escape ends it with 0. While a menu
// tracks no other tracking starts. Once the loop runs, the popup open hook
// is told (tests answer it: ui::Script's on_popup()).
//
// Menus are used on the interface thread; the table is guarded anyway.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/ui_controls.h"
#include "platform/windows/windows.h"

namespace plat {

using Hmenu = uint32_t;  // 0: no menu

// Item flags (the original platform's values).
constexpr uint32_t kMfString = 0x0, kMfEnabled = 0x0, kMfUnchecked = 0x0, kMfByCommand = 0x0, kMfGrayed = 0x1,
                   kMfDisabled = 0x2, kMfChecked = 0x8, kMfPopup = 0x10, kMfByPosition = 0x400,
                   kMfSeparator = 0x800;
// Tracking flags: the point is the menu's bottom (a menu opened above a bar);
// no WM_COMMAND; return the chosen id instead of posting WM_COMMAND.
constexpr uint32_t kTpmBottomAlign = 0x20, kTpmNoNotify = 0x80, kTpmReturnCmd = 0x100;
// The answer of check_menu_item / enable_menu_item for an item not found.
constexpr int kMenuItemNotFound = -1;

struct MenuItem {
  uint32_t flags = 0;  // kMfGrayed, kMfChecked, kMfPopup, kMfSeparator
  int32_t id = 0;      // the command id of a text item
  Hmenu submenu = 0;   // kMfPopup
  std::u16string text;
};

Hmenu create_popup_menu();
// Destroys the menu and its submenus; false for a dead handle.
bool destroy_menu(Hmenu menu);
bool is_menu(Hmenu menu);
// Appends an item: with kMfPopup `id_or_submenu` is the submenu's handle
// (which must be a live menu not already attached anywhere), otherwise the
// command id; with kMfSeparator the text and id are ignored.
bool append_menu(Hmenu menu, uint32_t flags, uintptr_t id_or_submenu, std::u16string_view text = {});
// -1 for a dead handle.
int menu_item_count(Hmenu menu);
bool menu_item(Hmenu menu, int position, MenuItem& out);
// Sets the checked (kMfChecked) or greyed (kMfGrayed) state of an item, by
// command id (the first such item, submenus searched too) or, with
// kMfByPosition, by position; the previous state, kMenuItemNotFound when
// there is no such item.
int check_menu_item(Hmenu menu, uint32_t id_or_position, uint32_t flags);
int enable_menu_item(Hmenu menu, uint32_t id_or_position, uint32_t flags);
// Removes an item (by command or position as above); delete_menu also
// destroys the submenu it opens, remove_menu detaches it and leaves it alive.
bool delete_menu(Hmenu menu, uint32_t id_or_position, uint32_t flags);
bool remove_menu(Hmenu menu, uint32_t id_or_position, uint32_t flags);
// The menu as the plain text-item interface (the recent-file list fills its
// menu through it); valid until the menu is destroyed, null for a dead handle.
Menu* menu_interface(Hmenu menu);
// Menus alive now.
size_t live_menu_count();

// Destroy listeners; the id removes one again.
int add_menu_destroy_listener(std::function<void(Hmenu)> listener);
void remove_menu_destroy_listener(int id);

// ---- Tracking
struct PopupOpen {
  Hmenu menu = 0;
  Hwnd owner = 0;
  Hwnd window = 0;  // the root menu window
  Point screen;     // where it was asked to open
  uint32_t flags = 0;
};
using PopupOpenHook = std::function<void(const PopupOpen&)>;
PopupOpenHook set_popup_open_hook(PopupOpenHook hook);

// Shows the menu at the screen point and runs the loop. With kTpmReturnCmd
// the chosen id (0: none); otherwise true when an item was chosen, whose id
// is then posted to the owner as WM_COMMAND (unless kTpmNoNotify). 0 for a
// dead menu, an empty one, a call off the interface thread or while another
// menu tracks.
intptr_t track_popup_menu(Hmenu menu, uint32_t flags, int32_t x, int32_t y, Hwnd owner);
// The root window of the menu tracking now, 0 when none (or once an item
// was chosen or the menu dismissed).
Hwnd tracking_window();
// The menu window showing `menu` while it tracks (the root's or an open
// submenu's), 0 when it is not shown.
Hwnd menu_window(Hmenu menu);
// Where the item at `position` of a menu window lies (its client coordinates).
bool menu_item_rect(Hwnd window, int position, Rect& rect);
// Plays the taps that choose the item with the command id: the submenu items
// on the way, then the item (with a press and release on each). False when
// no enabled item of the tracking menu tree has the id (nothing tapped).
bool choose_popup_item(int32_t id);
// Ends the tracking with no choice (a tap outside the menus).
bool dismiss_popup();

}  // namespace plat
