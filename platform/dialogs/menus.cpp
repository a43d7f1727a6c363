/*
 * Keeps a process-wide table of popup menus by handle and runs one of them at a time as a modal
 * stack of windows. The table functions look menus up under one mutex, while the tracking state
 * has no lock and belongs to the interface thread. track_popup_menu opens the root window, gives
 * it the capture and the focus and enters the modal loop; menu_proc then turns taps and keys into
 * marks, submenu windows or a choice. A choice or dismissal only ends the loop, and the windows
 * are torn down after it returns. Painting, hit testing and menu_item_rect share one row layout
 * and must change together.
 */
#include "platform/dialogs/menus.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/dialogs_internal.h"
#include "platform/windows/fonts.h"

namespace plat {
namespace {

constexpr const char* kMenuClass = "#menu";
// Posted by track_popup_menu to its root window before the loop starts, so that menu_proc calls
// the hook from inside the loop.
constexpr uint32_t kWmRunPopupHook = kWmUser + 0x3F01;
constexpr uint32_t kVkEscape = 0x1B;
constexpr ColorRef kWhite = 0x00FFFFFF, kBlack = 0, kGrey = 0x00808080, kSelect = 0x00D77800;

// Carries the plain text-item interface over to the table functions. It holds only the handle, so
// each call looks the menu up again.
class MenuAdapter : public Menu {
 public:
  explicit MenuAdapter(Hmenu menu) : menu_(menu) {}
  bool remove_item(int command_id) override {
    return delete_menu(menu_, static_cast<uint32_t>(command_id), kMfByCommand);
  }
  void append_item(int command_id, std::u16string_view text) override {
    append_menu(menu_, kMfString, static_cast<uintptr_t>(command_id), text);
  }

 private:
  Hmenu menu_;
};

// One table entry. A submenu link is stored twice, as the item's submenu in the parent and as
// parent here; append_menu sets both, and take_item and destroy_menu undo them.
struct MenuData {
  std::vector<MenuItem> items;
  Hmenu parent = 0;  // the menu it is a submenu of
  std::unique_ptr<MenuAdapter> adapter;
};

// The mutex guards the other fields. Handles count up from 0x20000 and are not handed out again
// when a menu dies, so a stale handle finds nothing instead of a newer menu.
struct Tables {
  std::recursive_mutex mutex;
  std::map<Hmenu, MenuData> menus;
  Hmenu next = 0x20000;
  std::map<int, std::function<void(Hmenu)>> listeners;
  int next_listener = 1;
  PopupOpenHook hook;
};

Tables& tables() {
  static Tables* t = new Tables();  // lives for the process
  return *t;
}

// The item of a menu by command (depth first through submenus) or position.
struct Found {
  // Points into the map entry, so it may be used only while the mutex is held and the menu has not
  // been erased.
  MenuData* menu = nullptr;
  size_t index = 0;
};

// The caller holds the mutex. A position looks only at this menu, while a command also searches
// the submenus. With the items id 1, a submenu holding id 2, and id 3, command 2 gives the
// submenu's entry and index 0. An item that opens a submenu is never matched by command itself,
// only by position.
Found find_item(Tables& t, Hmenu menu, uint32_t key, uint32_t flags) {
  auto it = t.menus.find(menu);
  if (it == t.menus.end()) return {};
  std::vector<MenuItem>& items = it->second.items;
  if (flags & kMfByPosition) return key < items.size() ? Found{&it->second, key} : Found{};
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    // Separators keep the id 0, so without this skip a search for command 0 would stop at one.
    if (item.flags & kMfSeparator) continue;
    if (item.flags & kMfPopup) {
      Found f = find_item(t, item.submenu, key, flags);
      if (f.menu) return f;
    } else if (static_cast<uint32_t>(item.id) == key) {
      return Found{&it->second, i};
    }
  }
  return {};
}

// Adds the submenus before the menu that holds them, which gives destroy_menu its order of
// notification. The caller holds the mutex.
void collect_tree(Tables& t, Hmenu menu, std::vector<Hmenu>& out) {
  auto it = t.menus.find(menu);
  if (it == t.menus.end()) return;
  for (const MenuItem& item : it->second.items)
    if (item.flags & kMfPopup) collect_tree(t, item.submenu, out);
  out.push_back(menu);
}

// ---- Tracking state (interface thread only)

struct Tracking {
  // Set for the whole of track_popup_menu, also after a choice while the loop unwinds; ended tells
  // these two phases apart.
  bool active = false;
  Hmenu root = 0;
  Hwnd owner = 0;
  uint32_t flags = 0;
  // The point as the caller gave it, before bottom alignment or the screen edges move the window.
  Point at;
  // Open menu windows, root first, with the menu each shows.
  std::vector<std::pair<Hwnd, Hmenu>> windows;
  int32_t chosen = 0;
  bool ended = false;  // chosen or dismissed; the loop returns next
  // The row pressed: window index and item position (-1: none).
  int down_window = -1, down_item = -1;
};

Tracking& tracking() {
  static Tracking* t = new Tracking();
  return *t;
}

// Returns a copy, so painting and window calls run without the mutex and a change to the menu
// cannot invalidate the items being walked. A dead handle gives an empty list.
std::vector<MenuItem> items_of(Hmenu menu) {
  Tables& t = tables();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  auto it = t.menus.find(menu);
  return it == t.menus.end() ? std::vector<MenuItem>{} : it->second.items;
}

int32_t row_height() { return 18 * screen_scale(); }
int32_t separator_height() { return 7 * screen_scale(); }
int32_t item_height(const MenuItem& item) {
  return (item.flags & kMfSeparator) ? separator_height() : row_height();
}

Font* menu_font() { return dialog_ui_font(); }

// Width and height of a menu window: the widest text with room for the
// check mark on the left and the submenu arrow on the right.
Size menu_size(const std::vector<MenuItem>& items) {
  const int32_t s = screen_scale();
  // The height starts at 2 for the one-pixel frame above and below. At scale 1, two texts and a
  // separator make 2 + 18 + 18 + 7 = 45.
  int32_t width = 60 * s, height = 2;
  WindowSystem* ws = window_system();
  DeviceContext* dc = ws->get_dc(0);
  // The text is measured in the font paint_menu draws with; another font here would cut texts off
  // or leave gaps.
  GdiObject* old = dc && menu_font() ? gdi().select_object(dc, menu_font()) : nullptr;
  for (const MenuItem& item : items) {
    height += item_height(item);
    if (item.flags & kMfSeparator) continue;
    Rect e{0, 0, 0, 0};  // as drawn: the accelerator marks take no room
    if (dc) {
      gdi().draw_text(dc, item.text.data(), static_cast<int>(item.text.size()), &e, kDtSingleLine | kDtCalcRect);
      // Painting insets the text by 14 units on both sides, so 34 leaves 6 to spare.
      width = std::max(width, e.right - e.left + 34 * s);
    }
  }
  if (old) gdi().select_object(dc, old);
  if (dc) ws->release_dc(0, dc);
  return Size{width, height};
}

void paint_menu(Hwnd h, Hmenu menu) {
  WindowSystem* ws = window_system();
  PaintInfo p;
  DeviceContext* dc = ws->begin_paint(h, p);
  if (!dc) return;
  Rect r;
  ws->client_rect(h, r);
  dialog_frame(dc, r, kWhite);
  const int32_t s = screen_scale();
  const Tracking& tr = tracking();
  // The window's place in the open list, needed because the pressed row is stored as a window
  // index and not as a handle.
  int index = -1;
  for (size_t k = 0; k < tr.windows.size(); ++k)
    if (tr.windows[k].first == h) index = static_cast<int>(k);
  GdiObject* old_font = menu_font() ? gdi().select_object(dc, menu_font()) : nullptr;
  gdi().set_bk_mode(dc, kTransparent);
  // Rows start below the top frame line. hit_item and menu_item_rect start at 1 as well, and a tap
  // would land on the wrong row if one of them differed.
  int32_t y = 1;
  const std::vector<MenuItem> items = items_of(menu);
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    const int32_t height = item_height(item);
    Rect row{1, y, r.right - 2, y + height - 1};
    if (item.flags & kMfSeparator) {
      const int32_t mid = y + height / 2;
      fill_rect(dc, Rect{3 * s, mid, r.right - 3 * s, mid}, kGrey);
    } else {
      const bool pressed = index >= 0 && index == tr.down_window && static_cast<int>(i) == tr.down_item;
      const bool grey = (item.flags & (kMfGrayed | kMfDisabled)) != 0;
      // A greyed row gets no highlight even while pressed, as releasing on it does nothing.
      if (pressed && !grey) fill_rect(dc, row, kSelect);
      const ColorRef ink = grey ? kGrey : (pressed ? kWhite : kBlack);
      if (item.flags & kMfChecked) {
        const int32_t cy = y + height / 2;
        fill_rect(dc, Rect{5 * s, cy - 2 * s, 9 * s, cy + 2 * s}, ink);
      }
      gdi().set_text_color(dc, ink);
      Rect text{14 * s, y, r.right - 14 * s, y + height};
      gdi().draw_text(dc, item.text.data(), static_cast<int>(item.text.size()), &text,
                      kDtLeft | kDtVCenter | kDtSingleLine);  // "&" marks the accelerator
      if (item.flags & kMfPopup) {
        Rect arrow{r.right - 12 * s, y, r.right - 2 * s, y + height};
        gdi().draw_text(dc, u">", 1, &arrow, kDtCenter | kDtVCenter | kDtSingleLine);
      }
    }
    y += height;
  }
  if (old_font) gdi().select_object(dc, old_font);
  ws->end_paint(h, p);
}

// The open window and item under a screen point; false when none.
bool hit_item(Point screen, int& window_index, int& item) {
  WindowSystem* ws = window_system();
  const Tracking& tr = tracking();
  // Goes from the deepest submenu back to the root, so where a submenu overlaps its parent the
  // submenu gets the tap.
  for (int k = static_cast<int>(tr.windows.size()) - 1; k >= 0; --k) {
    Rect wr;
    if (!ws->window_rect(tr.windows[k].first, wr)) continue;
    if (screen.x < wr.left || screen.x >= wr.right || screen.y < wr.top || screen.y >= wr.bottom) continue;
    window_index = k;
    // On the frame the item stays -1 but the result is still true: the tap counts as inside and
    // does not dismiss the menu.
    item = -1;
    int32_t y = wr.top + 1;
    const std::vector<MenuItem> items = items_of(tr.windows[k].second);
    for (size_t i = 0; i < items.size(); ++i) {
      const int32_t height = item_height(items[i]);
      if (screen.y >= y && screen.y < y + height) item = static_cast<int>(i);
      y += height;
    }
    return true;
  }
  return false;
}

// The first call wins, and later ones return without changing the choice. The windows stay open
// here; track_popup_menu closes them once the modal loop has returned.
void end_tracking(int32_t chosen) {
  Tracking& tr = tracking();
  if (!tr.active || tr.ended || tr.windows.empty()) return;
  tr.chosen = chosen;
  tr.ended = true;
  window_system()->end_modal(tr.windows.front().first, chosen);
}

// Closes the menu windows after window k.
void close_after(size_t k) {
  WindowSystem* ws = window_system();
  Tracking& tr = tracking();
  while (tr.windows.size() > k + 1) {
    const Hwnd h = tr.windows.back().first;
    // Taken off the list before it is destroyed, so nothing that runs during the destruction finds
    // a dying window there.
    tr.windows.pop_back();
    ws->destroy_window(h);
  }
}

// Declared early because the two depend on each other: tap_item opens windows, and open_window
// registers menu_proc, which leads back to tap_item.
Hwnd open_window(Hmenu menu, Hwnd owner, int32_t x, int32_t y, int32_t align_left = -1);

// Acts on a finished tap or on Enter and Right. Position -1, a separator and a greyed item change
// nothing.
void tap_item(int k, int position) {
  Tracking& tr = tracking();
  const std::vector<MenuItem> items = items_of(tr.windows[static_cast<size_t>(k)].second);
  if (position < 0 || position >= static_cast<int>(items.size())) return;
  const MenuItem& item = items[static_cast<size_t>(position)];
  if (item.flags & (kMfSeparator | kMfGrayed | kMfDisabled)) return;
  if (item.flags & kMfPopup) {
    // Closes whatever hangs below this window first, so that the list stays a single chain in
    // which the index is the depth. Tapping the opener of an open submenu therefore closes it and
    // opens it anew.
    close_after(static_cast<size_t>(k));
    WindowSystem* ws = window_system();
    const Hwnd parent = tr.windows[static_cast<size_t>(k)].first;
    Rect wr, row;
    ws->window_rect(parent, wr);
    menu_item_rect(parent, position, row);
    if (items_of(item.submenu).empty()) return;
    // The submenu overlaps its parent by two pixels on either side. With a parent from 100 to 200
    // it opens at 198, or ends at 102 when it has to go to the left.
    open_window(item.submenu, parent, wr.right - 2, wr.top + row.top, wr.left + 2);
    return;
  }
  end_tracking(item.id);
}

// The next item of menu window k that can be chosen, from `from` in the
// direction `step` (wrapping); -1 when it has none.
int next_choosable(size_t k, int from, int step) {
  const std::vector<MenuItem> items = items_of(tracking().windows[k].second);
  const int n = static_cast<int>(items.size());
  for (int i = 1; i <= n; ++i) {
    // The second addition of n keeps the remainder from being negative: from 0 upwards among 3
    // items, -1 becomes 2. The last step comes back to the starting item, so a lone choosable item
    // keeps its mark.
    const int at = ((from + step * i) % n + n) % n;
    if (!(items[static_cast<size_t>(at)].flags & (kMfSeparator | kMfGrayed | kMfDisabled))) return at;
  }
  return -1;
}

// Keys and taps share this one mark. Every open window is repainted because the mark may have
// moved from one to another.
void mark_item(int k, int item) {
  Tracking& tr = tracking();
  tr.down_window = k;
  tr.down_item = item;
  for (const auto& [window, menu] : tr.windows) window_system()->invalidate(window);
}

// The keys of an open menu, in its deepest window: Up and Down mark an
// item, Right and Enter open the marked submenu (marking its first item),
// Enter chooses a marked command, Left closes the deepest submenu.
void menu_key(uint32_t vk) {
  Tracking& tr = tracking();
  const int k = static_cast<int>(tr.windows.size()) - 1;
  if (k < 0) return;
  // A mark left in a shallower window does not count, as keys act only on the deepest one.
  const int marked = tr.down_window == k ? tr.down_item : -1;
  const std::vector<MenuItem> items = items_of(tr.windows[static_cast<size_t>(k)].second);
  const bool popup = marked >= 0 && marked < static_cast<int>(items.size()) &&
                     (items[static_cast<size_t>(marked)].flags & kMfPopup);
  switch (vk) {
    case kVkUp:
    case kVkDown: {
      // With no mark the start lies just outside the list, so the first step reaches row 0 for
      // Down and the last row for Up.
      const int start = marked >= 0 ? marked : (vk == kVkDown ? -1 : static_cast<int>(items.size()));
      mark_item(k, next_choosable(static_cast<size_t>(k), start, vk == kVkDown ? 1 : -1));
      break;
    }
    case kVkRight:
    case kVkEnter:
      if (marked < 0 || (vk == kVkRight && !popup)) break;
      tap_item(k, marked);
      // The list grows only if a submenu really opened; a greyed opener or an empty submenu leaves
      // the mark where it is.
      if (popup && static_cast<int>(tr.windows.size()) > k + 1)
        mark_item(k + 1, next_choosable(static_cast<size_t>(k + 1), -1, 1));
      break;
    case kVkLeft:
      if (k == 0) break;
      {
        // Read before close_after, which removes the window that this handle comes from.
        const Hmenu shown = tr.windows[static_cast<size_t>(k)].second;
        const std::vector<MenuItem> above = items_of(tr.windows[static_cast<size_t>(k - 1)].second);
        // Stays -1 when the parent no longer has the item, and then no row is marked.
        int opener = -1;
        for (size_t i = 0; i < above.size(); ++i)
          if ((above[i].flags & kMfPopup) && above[i].submenu == shown) opener = static_cast<int>(i);
        close_after(static_cast<size_t>(k - 1));
        mark_item(k - 1, opener);
      }
      break;
    default: break;
  }
}

intptr_t menu_proc(Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
  WindowSystem* ws = window_system();
  Tracking& tr = tracking();
  const Hmenu menu = static_cast<Hmenu>(ws->get_long(h, WindowSystem::Field::user_data));
  switch (m) {
    case kWmPaint:
      paint_menu(h, menu);
      return 0;
    case kWmRunPopupHook: {
      PopupOpenHook hook;
      {
        Tables& t = tables();
        std::lock_guard<std::recursive_mutex> lock(t.mutex);
        // Copied under the lock and called after it is released, so the hook may use the menu
        // functions, or replace itself, without the mutex being held.
        hook = t.hook;
      }
      if (hook && tr.active) hook(PopupOpen{tr.root, tr.owner, h, tr.at, tr.flags});
      return 0;
    }
    case kWmKeyDown:
      if (w == kVkEscape) end_tracking(0);
      else if (tr.active && !tr.ended) menu_key(static_cast<uint32_t>(w));
      return 0;
    case kWmLButtonDown:
    case kWmLButtonUp: {
      // The root holds the capture: every tap comes here, in its coordinates.
      if (!tr.active || tr.ended) return 0;
      const Point pt = lparam_point(l);
      // A tap on a submenu lies outside the root's client area, so the search through the windows
      // needs screen coordinates.
      const Point screen = ws->client_to_screen(h, pt);
      int k = -1, item = -1;
      const bool inside = hit_item(screen, k, item);
      if (m == kWmLButtonDown) {
        // A press outside dismisses at once, without waiting for the release.
        if (!inside) {
          end_tracking(0);
          return 0;
        }
        tr.down_window = k;
        tr.down_item = item;
        ws->invalidate(tr.windows[static_cast<size_t>(k)].first);
        return 0;
      }
      // Only a release on the row that was pressed acts, so sliding off it cancels the tap. Worked
      // out before the mark is cleared below.
      const bool same = inside && k == tr.down_window && item == tr.down_item;
      // The pressed window may have closed between press and release, so its index is checked
      // again.
      if (tr.down_window >= 0 && tr.down_window < static_cast<int>(tr.windows.size()))
        ws->invalidate(tr.windows[static_cast<size_t>(tr.down_window)].first);
      tr.down_window = tr.down_item = -1;
      if (same) tap_item(k, item);
      return 0;
    }
    default:
      return 0;
  }
}

// A menu window at (x, y) on the screen, moved inside it; a submenu that
// does not fit on the right goes to the left of `align_left`.
Hwnd open_window(Hmenu menu, Hwnd owner, int32_t x, int32_t y, int32_t align_left) {
  WindowSystem* ws = window_system();
  ws->register_class(kMenuClass, menu_proc);
  const Size size = menu_size(items_of(menu));
  const Surface& screen = ws->presenter().screen();
  const int32_t sw = std::abs(screen.width()), sh = std::abs(screen.height());
  // With a screen 240 wide, a submenu of width 80 at x 198 would end at 278; with align_left 102
  // it moves to 22. Without align_left it is pushed against the right edge, to 160.
  if (x + size.cx > sw) x = align_left >= 0 ? align_left - size.cx : sw - size.cx;
  if (y + size.cy > sh) y = sh - size.cy;
  CreateWindowArgs a;
  a.class_name = kMenuClass;
  a.style = kWsPopup | kWsVisible;
  // The limit at 0 comes last, so a menu larger than the screen keeps its top left corner visible
  // and loses the far end.
  a.x = std::max(0, x);
  a.y = std::max(0, y);
  a.width = size.cx;
  a.height = size.cy;
  a.parent = owner;
  const Hwnd h = ws->create_window(a);
  if (!h) return 0;
  // menu_proc and menu_item_rect read the menu back from here, so it must be set before the window
  // is painted or measured.
  ws->set_long(h, WindowSystem::Field::user_data, menu);
  ws->bring_to_top(h);
  tracking().windows.push_back({h, menu});
  return h;
}

}  // namespace

Hmenu create_popup_menu() {
  Tables& t = tables();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  const Hmenu h = t.next++;
  MenuData& d = t.menus[h];
  // Made together with the entry and owned by it, so the pointer menu_interface hands out lasts
  // exactly as long as the menu.
  d.adapter = std::make_unique<MenuAdapter>(h);
  return h;
}

bool destroy_menu(Hmenu menu) {
  Tables& t = tables();
  std::vector<Hmenu> gone;
  // Copies, called after the mutex is released, so a listener may call menu functions or remove
  // itself without disturbing this loop.
  std::vector<std::function<void(Hmenu)>> listeners;
  {
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    auto it = t.menus.find(menu);
    if (it == t.menus.end()) return false;
    // A submenu destroyed on its own leaves its parent's list.
    if (it->second.parent) {
      auto parent = t.menus.find(it->second.parent);
      if (parent != t.menus.end())
        std::erase_if(parent->second.items,
                      [menu](const MenuItem& i) { return (i.flags & kMfPopup) && i.submenu == menu; });
    }
    // The whole tree is gathered before anything is erased, since the links to the submenus go
    // with the entries.
    collect_tree(t, menu, gone);
    for (Hmenu h : gone) t.menus.erase(h);
    for (auto& [id, l] : t.listeners) listeners.push_back(l);
  }
  Tracking& tr = tracking();
  // If a window shows one of the menus that just went, the whole tracking ends with no choice.
  if (tr.active)
    for (const auto& [window, shown] : tr.windows)
      if (std::find(gone.begin(), gone.end(), shown) != gone.end()) {
        end_tracking(0);
        break;
      }
  // The handles are already dead at this point: a listener that asks is_menu gets false.
  for (Hmenu h : gone)
    for (auto& l : listeners) l(h);
  return true;
}

bool is_menu(Hmenu menu) {
  Tables& t = tables();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  return t.menus.count(menu) != 0;
}

bool append_menu(Hmenu menu, uint32_t flags, uintptr_t id_or_submenu, std::u16string_view text) {
  Tables& t = tables();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  auto it = t.menus.find(menu);
  if (it == t.menus.end()) return false;
  MenuItem item;
  // Lookup bits such as kMfByPosition are dropped here, so they never end up in a stored item.
  item.flags = flags & (kMfGrayed | kMfDisabled | kMfChecked | kMfPopup | kMfSeparator);
  if (flags & kMfSeparator) {
    item.flags = kMfSeparator;
  } else if (flags & kMfPopup) {
    const Hmenu sub = static_cast<Hmenu>(id_or_submenu);
    auto s = t.menus.find(sub);
    // A menu inside itself, or attached twice, would be destroyed twice.
    if (s == t.menus.end() || s->second.parent || sub == menu) return false;
    // Climbs from the target to its root and refuses a cycle. If A holds B, appending A to B is
    // stopped here, because A as a root has no parent and passes the check above.
    for (Hmenu up = it->second.parent; up; up = t.menus.count(up) ? t.menus[up].parent : 0)
      if (up == sub) return false;
    s->second.parent = menu;
    item.submenu = sub;
    item.text = text;
  } else {
    item.id = static_cast<int32_t>(id_or_submenu);
    item.text = text;
  }
  it->second.items.push_back(std::move(item));
  return true;
}

int menu_item_count(Hmenu menu) {
  Tables& t = tables();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  auto it = t.menus.find(menu);
  return it == t.menus.end() ? -1 : static_cast<int>(it->second.items.size());
}

bool menu_item(Hmenu menu, int position, MenuItem& out) {
  Tables& t = tables();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  auto it = t.menus.find(menu);
  if (it == t.menus.end() || position < 0 || position >= static_cast<int>(it->second.items.size())) return false;
  out = it->second.items[static_cast<size_t>(position)];
  return true;
}

namespace {
// The flags serve twice: kMfByPosition selects the lookup, and the part within bits becomes the
// new state. An item with 0x9 (checked, greyed) set to kMfDisabled under the mask 0x3 returns 1
// and becomes 0xA. A previous state of 0 is a valid answer, distinct from kMenuItemNotFound.
int set_state(Hmenu menu, uint32_t key, uint32_t flags, uint32_t bits) {
  Tables& t = tables();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  Found f = find_item(t, menu, key, flags);
  if (!f.menu) return kMenuItemNotFound;
  MenuItem& item = f.menu->items[f.index];
  const int previous = static_cast<int>(item.flags & bits);
  item.flags = (item.flags & ~bits) | (flags & bits);
  return previous;
}

// As find_item does not match submenu openers by command, a submenu can be taken out only by
// position.
bool take_item(Hmenu menu, uint32_t key, uint32_t flags, bool destroy_submenu) {
  Hmenu sub = 0;
  {
    Tables& t = tables();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    Found f = find_item(t, menu, key, flags);
    if (!f.menu) return false;
    const MenuItem item = f.menu->items[f.index];
    f.menu->items.erase(f.menu->items.begin() + static_cast<std::ptrdiff_t>(f.index));
    if (item.flags & kMfPopup) {
      auto s = t.menus.find(item.submenu);
      // Without a parent the submenu is a root again, so append_menu accepts it elsewhere.
      if (s != t.menus.end()) s->second.parent = 0;
      sub = item.submenu;
    }
  }
  // Runs after the lock's block has ended. The mutex is recursive, so from inside it destroy_menu
  // would call its listeners with the mutex still held.
  if (sub && destroy_submenu) destroy_menu(sub);
  return true;
}
}  // namespace

int check_menu_item(Hmenu menu, uint32_t id_or_position, uint32_t flags) {
  return set_state(menu, id_or_position, flags, kMfChecked);
}

int enable_menu_item(Hmenu menu, uint32_t id_or_position, uint32_t flags) {
  const int previous = set_state(menu, id_or_position, flags, kMfGrayed | kMfDisabled);
  // Repaints the open windows, so a change of greying shows while the menu is up.
  if (previous != kMenuItemNotFound && tracking().active)
    for (const auto& [window, shown] : tracking().windows) window_system()->invalidate(window);
  return previous;
}

bool delete_menu(Hmenu menu, uint32_t id_or_position, uint32_t flags) {
  return take_item(menu, id_or_position, flags, true);
}

bool remove_menu(Hmenu menu, uint32_t id_or_position, uint32_t flags) {
  return take_item(menu, id_or_position, flags, false);
}

Menu* menu_interface(Hmenu menu) {
  Tables& t = tables();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  auto it = t.menus.find(menu);
  return it == t.menus.end() ? nullptr : it->second.adapter.get();
}

size_t live_menu_count() {
  Tables& t = tables();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  return t.menus.size();
}

int add_menu_destroy_listener(std::function<void(Hmenu)> listener) {
  Tables& t = tables();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  const int id = t.next_listener++;
  t.listeners[id] = std::move(listener);
  return id;
}

void remove_menu_destroy_listener(int id) {
  Tables& t = tables();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  t.listeners.erase(id);
}

PopupOpenHook set_popup_open_hook(PopupOpenHook hook) {
  Tables& t = tables();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  // The previous hook goes back to the caller, who can restore it later.
  std::swap(t.hook, hook);
  return hook;
}

intptr_t track_popup_menu(Hmenu menu, uint32_t flags, int32_t x, int32_t y, Hwnd owner) {
  WindowSystem* ws = window_system();
  Tracking& tr = tracking();
  // The count is -1 for a dead handle and 0 for an empty menu, so one test refuses both.
  if (!ws || !ws->on_interface_thread() || tr.active || menu_item_count(menu) <= 0) return 0;
  tr = Tracking{};
  tr.active = true;
  tr.root = menu;
  tr.owner = owner;
  tr.flags = flags;
  tr.at = Point{x, y};
  // With y 300 and a menu 45 high the window opens at 255, while the hook is still told 300.
  if (flags & kTpmBottomAlign) y -= menu_size(items_of(menu)).cy;
  const Hwnd root = open_window(menu, owner, x, y);
  if (!root) {
    tr = Tracking{};
    return 0;
  }
  ws->set_capture(root);
  const Hwnd old_focus = ws->set_focus(root);
  // Posted and not called directly, because a hook that chooses or dismisses needs the modal loop
  // to be running.
  ws->post(root, kWmRunPopupHook);
  const intptr_t code = ws->run_modal(root);
  // Saved in a local, since the reset below wipes the tracking state.
  const int32_t chosen = code > 0 ? tr.chosen : 0;
  // Submenus close first, deepest to shallowest, then the root.
  close_after(0);
  if (!tr.windows.empty()) ws->destroy_window(tr.windows.front().first);
  tr = Tracking{};
  // The menu took the rest of the press that opened it (a tap-and-hold, a
  // bar button): the window that held the stylus before never sees its
  // release, so it does not get the capture back, or it would take every
  // later tap of the screen.
  ws->release_capture();
  // The window that had the focus may have been destroyed while the loop ran.
  if (old_focus && ws->is_window(old_focus)) ws->set_focus(old_focus);
  if (flags & kTpmReturnCmd) return chosen;
  if (chosen && !(flags & kTpmNoNotify) && owner)
    ws->post(owner, kWmCommand, static_cast<uint32_t>(chosen), 0);
  return chosen != 0;
}

// Turns 0 as soon as the tracking has ended, although the windows exist until the loop returns;
// callers then send no more taps.
Hwnd tracking_window() {
  const Tracking& tr = tracking();
  return tr.active && !tr.ended && !tr.windows.empty() ? tr.windows.front().first : 0;
}

Hwnd menu_window(Hmenu menu) {
  for (const auto& [window, shown] : tracking().windows)
    if (shown == menu) return window;
  return 0;
}

bool menu_item_rect(Hwnd window, int position, Rect& rect) {
  WindowSystem* ws = window_system();
  if (!ws || !ws->is_window(window)) return false;
  const std::vector<MenuItem> items =
      items_of(static_cast<Hmenu>(ws->get_long(window, WindowSystem::Field::user_data)));
  if (position < 0 || position >= static_cast<int>(items.size())) return false;
  Rect client;
  ws->client_rect(window, client);
  int32_t y = 1;
  // Adds up the heights of the rows above: at scale 1, position 2 after a text and a separator
  // starts at 1 + 18 + 7 = 26.
  for (int i = 0; i < position; ++i) y += item_height(items[static_cast<size_t>(i)]);
  rect = Rect{1, y, client.right - 1, y + item_height(items[static_cast<size_t>(position)])};
  return true;
}

namespace {
// Positions from `menu` down to the enabled item with the id.
bool path_to(Hmenu menu, int32_t id, std::vector<std::pair<Hmenu, int>>& path) {
  // Searches depth first, pushing each step and popping it when it leads nowhere. For a root whose
  // second item opens a submenu with the id in first place, the path is (root, 1), (submenu, 0). A
  // greyed opener hides everything below it.
  const std::vector<MenuItem> items = items_of(menu);
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    if (item.flags & (kMfSeparator | kMfGrayed | kMfDisabled)) continue;
    path.push_back({menu, static_cast<int>(i)});
    if ((item.flags & kMfPopup) ? path_to(item.submenu, id, path) : item.id == id) return true;
    path.pop_back();
  }
  return false;
}

void tap_at(Hwnd window, const Rect& row) {
  WindowSystem* ws = window_system();
  const Hwnd root = tracking_window();
  // The row's centre goes through screen coordinates into those of the root, which handles all
  // taps because it holds the capture.
  const Point screen = ws->client_to_screen(window, Point{(row.left + row.right) / 2, (row.top + row.bottom) / 2});
  const Point origin = ws->client_to_screen(root, Point{0, 0});
  const intptr_t l = point_lparam(screen.x - origin.x, screen.y - origin.y);
  // Sent and not posted, so a submenu opened by the release is already in the window list on
  // return.
  ws->send(root, kWmLButtonDown, kMkLButton, l);
  ws->send(root, kWmLButtonUp, 0, l);
}
}  // namespace

bool choose_popup_item(int32_t id) {
  const Tracking& tr = tracking();
  if (!tracking_window()) return false;
  std::vector<std::pair<Hmenu, int>> path;
  if (!path_to(tr.root, id, path)) return false;
  // The path is complete before the first tap, so an unknown id taps nothing. Each tap on an
  // opener creates the window that the next step looks up.
  for (const auto& [menu, position] : path) {
    const Hwnd window = menu_window(menu);
    Rect row;
    if (!window || !menu_item_rect(window, position, row)) return false;
    tap_at(window, row);
  }
  return true;
}

bool dismiss_popup() {
  if (!tracking_window()) return false;
  end_tracking(0);
  return true;
}

}  // namespace plat
