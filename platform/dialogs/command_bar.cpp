/*
 * Draws and runs a strip of buttons, separators and combo boxes along the bottom of a parent
 * window. Each bar's state sits in a process-wide table keyed by window system and handle;
 * bar_proc and the public functions look it up there, so a handle that is not a bar simply fails.
 * Slot rectangles are not stored: layout() derives them afresh for painting, hit testing and combo
 * placement, which keeps the three in agreement. A tap runs through press() and release(), which
 * tell the parent by notifications and a final command, and the parent may change the bar while
 * being told.
 */
#include "platform/dialogs/command_bar.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/dialogs_internal.h"
#include "platform/windows/fonts.h"

namespace plat {
namespace {

constexpr const char* kBarClass = "#commandbar";
constexpr ColorRef kFace = 0x00E0E0E0, kBlack = 0, kGrey = 0x00808080, kWhite = 0x00FFFFFF,
                   kCheckedFace = 0x00F8F8F8, kPressedFace = 0x00D77800;

// Button indices are positions in buttons, so inserting or deleting a button shifts them; image
// indices run on across all lists in images, in the order these were added.
struct BarState {
  std::vector<ToolbarButton> buttons;
  std::vector<std::shared_ptr<const ImageList>> images;
  std::vector<std::u16string> tips;
  int pressed = -1;  // the button held down
  bool menu_open = false;  // a drop-down button's menu tracks: taps belong to it
};

// The mutex guards the map only. The fields of a BarState are read and changed without it.
struct Tables {
  std::mutex mutex;
  std::map<std::pair<WindowSystem*, Hwnd>, std::shared_ptr<BarState>> bars;
};

Tables& tables() {
  static Tables* t = new Tables();  // lives for the process
  return *t;
}

// Returns shared ownership and drops the lock at once, so the caller can send messages that come
// back here, and the state outlives a removal from the map. Null when the handle is not a bar.
std::shared_ptr<BarState> bar_state(Hwnd h) {
  Tables& t = tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.bars.find({window_system(), h});
  return it == t.bars.end() ? nullptr : it->second;
}

bool is_separator(const ToolbarButton& b) { return (b.style & kTbStyleSep) != 0; }
bool is_combo(const ToolbarButton& b) { return b.combo != 0; }

// Measures with the dialog font that paint_bar also selects, so the slot width fits the drawn
// text. The previous font goes back before the context is released; without a context the width
// counts as 0.
int32_t text_width(std::u16string_view text) {
  WindowSystem* ws = window_system();
  DeviceContext* dc = ws->get_dc(0);
  if (!dc) return 0;
  GdiObject* old = dialog_ui_font() ? gdi().select_object(dc, dialog_ui_font()) : nullptr;
  Rect e{0, 0, 0, 0};  // as drawn: the accelerator marks take no room
  gdi().draw_text(dc, text.data(), static_cast<int>(text.size()), &e, kDtSingleLine | kDtCalcRect);
  if (old) gdi().select_object(dc, old);
  ws->release_dc(0, dc);
  return e.right - e.left;
}

// The image at an index over all the bar's lists.
bool find_image(const BarState& b, int32_t index, const ImageList*& list, int& local) {
  // Each list passed takes its count off the index. With lists of 4 and 3 images, index 5 is image
  // 1 of the second list, and index 7 is past the end and gives false.
  if (index < 0) return false;
  for (const auto& l : b.images) {
    if (index < l->count()) {
      list = l.get();
      local = index;
      return true;
    }
    index -= l->count();
  }
  return false;
}

// Button rectangles in client coordinates; hidden buttons get an empty one.
std::vector<Rect> layout(Hwnd bar, const BarState& b) {
  WindowSystem* ws = window_system();
  Rect client;
  ws->client_rect(bar, client);
  const int32_t s = screen_scale();
  std::vector<Rect> out;
  int32_t x = 0;
  for (const ToolbarButton& button : b.buttons) {
    if (button.state & kTbStateHidden) {
      // The empty rectangle keeps the result parallel to b.buttons, so one index serves both,
      // while x does not advance and hit() can never match it.
      out.push_back(Rect{x, 0, x, 0});
      continue;
    }
    int32_t width = 0;
    if (is_separator(button)) {
      width = 6 * s;
    } else if (is_combo(button)) {
      Rect r;
      ws->client_rect(button.combo, r);
      // A combo box sets its own slot width: at scale 1 a box 100 wide gets 102, one unit free on
      // each side.
      width = r.right + 2 * s;
    } else if (button.image >= 0) {
      const ImageList* list = nullptr;
      int local = 0;
      // At scale 1 a 16 wide image alone takes 24; with a text 30 wide it takes 24 + 34 = 58. An
      // index that no list holds still reserves 16 for the image.
      width = (find_image(b, button.image, list, local) ? list->width() : 16) + 8 * s;
      if (!button.text.empty()) width += text_width(button.text) + 4 * s;
    } else {
      // Text alone gets 12 units of padding but never less than 24: a text 30 wide gives 42, one 5
      // wide gives 24.
      width = std::max(24 * s, text_width(button.text) + 12 * s);
    }
    out.push_back(Rect{x, 0, x + width, client.bottom});
    x += width;
  }
  return out;
}

// Puts the combo boxes in their slots.
void place_combos(Hwnd bar, const BarState& b) {
  WindowSystem* ws = window_system();
  const std::vector<Rect> rects = layout(bar, b);
  const int32_t s = screen_scale();
  for (size_t i = 0; i < b.buttons.size(); ++i) {
    const ToolbarButton& button = b.buttons[i];
    if (!is_combo(button)) continue;
    Rect r;
    ws->client_rect(button.combo, r);
    const bool hidden = (button.state & kTbStateHidden) != 0;
    ws->show_window(button.combo, !hidden);
    // Only the position comes from the slot; the box keeps its own width and height, which
    // layout() has just measured.
    ws->move_window(button.combo, rects[i].left + s, 2 * s, r.right, r.bottom);
  }
}

// To be called after any change to the buttons or the bar's size: combo boxes are child windows
// and have to be moved, while everything else follows from the repaint.
void changed(Hwnd bar, const BarState& b) {
  place_combos(bar, b);
  window_system()->invalidate(bar);
}

void paint_bar(Hwnd h, const BarState& b) {
  WindowSystem* ws = window_system();
  PaintInfo p;
  DeviceContext* dc = ws->begin_paint(h, p);
  if (!dc) return;
  Rect client;
  ws->client_rect(h, client);
  // Corners passed to fill_rect here name the last pixel to fill, hence the -1; the next call is
  // thus a line one pixel high.
  fill_rect(dc, Rect{0, 0, client.right - 1, client.bottom - 1}, kFace);
  fill_rect(dc, Rect{0, 0, client.right - 1, 0}, kGrey);
  const std::vector<Rect> rects = layout(h, b);
  const int32_t s = screen_scale();
  GdiObject* old_font = dialog_ui_font() ? gdi().select_object(dc, dialog_ui_font()) : nullptr;
  gdi().set_bk_mode(dc, kTransparent);
  for (size_t i = 0; i < b.buttons.size(); ++i) {
    const ToolbarButton& button = b.buttons[i];
    const Rect r = rects[i];
    if ((button.state & kTbStateHidden) || is_combo(button)) continue;
    if (is_separator(button)) {
      const int32_t mid = (r.left + r.right) / 2;
      fill_rect(dc, Rect{mid, r.top + 3 * s, mid, r.bottom - 4 * s}, kGrey);
      continue;
    }
    const bool enabled = (button.state & kTbStateEnabled) != 0;
    const bool pressed = (button.state & kTbStatePressed) != 0;
    const bool checked = (button.state & kTbStateChecked) != 0;
    const Rect inner{r.left + 1, r.top + 2 * s, r.right - 2, r.bottom - 3 * s};
    // Pressed wins over checked, so a checked button that is held down shows the pressed face.
    if (pressed)
      fill_rect(dc, inner, kPressedFace);
    else if (checked) {
      dialog_frame(dc, Rect{inner.left, inner.top, inner.right + 1, inner.bottom + 1}, kCheckedFace);
    }
    // The offsets mirror layout(). At scale 1 with r.left 0 and a 16 wide image, the image starts
    // at 4 and the text at 24, which leaves 4 free after the text.
    int32_t x = r.left + 4 * s;
    const ImageList* list = nullptr;
    int local = 0;
    if (find_image(b, button.image, list, local)) {
      const int32_t y = (r.top + r.bottom - list->height()) / 2;
      list->draw(dc, local, x, y);
      if (!enabled)  // greyed: every other pixel in the face colour
        for (int32_t yy = 0; yy < list->height(); ++yy)
          for (int32_t xx = (yy & 1); xx < list->width(); xx += 2) gdi().set_pixel(dc, x + xx, y + yy, kFace);
      x += list->width() + 4 * s;
    }
    if (!button.text.empty()) {
      gdi().set_text_color(dc, !enabled ? kGrey : (pressed ? kWhite : kBlack));
      Rect t{button.image >= 0 ? x : r.left, r.top, r.right, r.bottom};
      gdi().draw_text(dc, button.text.data(), static_cast<int>(button.text.size()), &t,
                      (button.image >= 0 ? kDtLeft : kDtCenter) | kDtVCenter | kDtSingleLine);  // "&": accelerator
    }
  }
  // The old font is put back before end_paint gives up the context.
  if (old_font) gdi().select_object(dc, old_font);
  ws->end_paint(h, p);
}

// Left and top edges count as inside, right and bottom do not, so a point on the border of two
// slots belongs to the right one only. Separators and combo slots are found too; bar_proc filters
// them out.
int hit(Hwnd bar, const BarState& b, Point p) {
  const std::vector<Rect> rects = layout(bar, b);
  for (size_t i = 0; i < rects.size(); ++i)
    if (p.x >= rects[i].left && p.x < rects[i].right && p.y >= rects[i].top && p.y < rects[i].bottom)
      return static_cast<int>(i);
  return -1;
}

// The message carries the address of a local, so it is valid only while send() runs and the parent
// must copy what it wants to keep.
void notify(Hwnd bar, uint32_t code, int32_t command) {
  WindowSystem* ws = window_system();
  NotifyToolbar n;
  n.header.from = bar;
  n.header.id = static_cast<uintptr_t>(ws->get_long(bar, WindowSystem::Field::id));
  n.header.code = code;
  n.item = command;
  ws->send(ws->parent(bar), kWmNotify, n.header.id, reinterpret_cast<intptr_t>(&n));
}

// The button may have been deleted by the parent while it was told.
ToolbarButton* button_at(BarState& b, int index, int32_t command) {
  if (index < 0 || index >= static_cast<int>(b.buttons.size())) return nullptr;
  ToolbarButton& button = b.buttons[static_cast<size_t>(index)];
  // The index alone is not enough: if button 2 was deleted, the former button 3 now stands there,
  // and its different command exposes the swap.
  return button.command == command ? &button : nullptr;
}

// Starts a tap. A drop-down button with a live menu completes it here, menu included, without
// sending a command of its own; any other button takes the capture and waits for release().
void press(Hwnd h, BarState& b, int index) {
  WindowSystem* ws = window_system();
  ToolbarButton& button = b.buttons[static_cast<size_t>(index)];
  // Copied because the parent may insert or delete buttons during notify(), which can leave the
  // reference dangling. After that call the button is looked up again through button_at().
  const int32_t command = button.command;
  button.state |= kTbStatePressed;
  // Set before the parent is told, so that an insertion or deletion made in its handler can
  // correct the index.
  b.pressed = index;
  ws->invalidate(h);
  notify(h, kTbnBeginDrag, command);
  ToolbarButton* now = button_at(b, index, command);
  if (now && (now->style & kTbStyleDropDown) && is_menu(static_cast<Hmenu>(now->data))) {
    // The menu opens above the button and takes the rest of the tap.
    const std::vector<Rect> rects = layout(h, b);
    const Point at = ws->client_to_screen(h, Point{rects[static_cast<size_t>(index)].left, 0});
    // While the menu tracks, bar_proc drops button-down and button-up messages, so the tap that
    // ends the menu does not press or release a bar button.
    b.menu_open = true;
    track_popup_menu(static_cast<Hmenu>(now->data), kTpmBottomAlign, at.x, at.y, ws->parent(h));
    b.menu_open = false;
    if ((now = button_at(b, index, command))) now->state &= static_cast<uint8_t>(~kTbStatePressed);
    b.pressed = -1;
    ws->invalidate(h);
    notify(h, kTbnEndDrag, command);
    return;
  }
  ws->set_capture(h);
}

// Ends a tap. The parent always hears of the end of the drag if the index is still valid, but gets
// the command only when the point lies on the same button and that button is still there and
// enabled.
void release(Hwnd h, BarState& b, Point p) {
  WindowSystem* ws = window_system();
  const int index = b.pressed;
  b.pressed = -1;
  if (ws->capture() == h) ws->release_capture();
  if (index < 0 || index >= static_cast<int>(b.buttons.size())) return;
  ToolbarButton& button = b.buttons[static_cast<size_t>(index)];
  const int32_t command = button.command;
  button.state &= static_cast<uint8_t>(~kTbStatePressed);
  ws->invalidate(h);
  // Tested before notify(), since the parent's handler may change the layout.
  const bool inside = hit(h, b, p) == index;
  notify(h, kTbnEndDrag, command);
  ToolbarButton* now = button_at(b, index, command);
  if (!inside || !now || !(now->state & kTbStateEnabled)) return;
  // The check flips before the command is sent, so a handler that reads bar_button_state() sees
  // the new value.
  if (now->style & kTbStyleCheck) now->state ^= kTbStateChecked;
  ws->send(ws->parent(h), kWmCommand, static_cast<uint32_t>(command), static_cast<intptr_t>(h));
}

intptr_t bar_proc(Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
  WindowSystem* ws = window_system();
  // This local share keeps the state alive for the whole message, even if a handler called from
  // press() or release() destroys the bar and kWmDestroy removes its table entry.
  std::shared_ptr<BarState> b = bar_state(h);
  if (!b) return 0;
  switch (m) {
    case kWmPaint:
      paint_bar(h, *b);
      return 0;
    case kWmLButtonDown: {
      if (b->menu_open) return 0;
      const int i = hit(h, *b, lparam_point(l));
      if (i < 0) return 0;
      const ToolbarButton& button = b->buttons[static_cast<size_t>(i)];
      if (is_separator(button) || is_combo(button) || !(button.state & kTbStateEnabled)) return 0;
      press(h, *b, i);
      return 0;
    }
    case kWmLButtonUp:
      if (b->menu_open) return 0;
      // Deleting the held button resets pressed to -1 but leaves the capture in place; the second
      // condition lets release() give it up.
      if (b->pressed >= 0 || ws->capture() == h) release(h, *b, lparam_point(l));
      return 0;
    case kWmCommand:
      // The combo boxes' notifications go on to the bar's parent.
      if (l) return ws->send(ws->parent(h), kWmCommand, w, l);
      return 0;
    case kWmSize:
      changed(h, *b);
      return 0;
    case kWmDestroy: {
      Tables& t = tables();
      std::lock_guard<std::mutex> lock(t.mutex);
      t.bars.erase({ws, h});
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace

int32_t command_bar_height() {
  WindowSystem* ws = window_system();
  const int dpi = ws ? ws->presenter().dpi() : 96;
  // Up to 150 dpi the height stays 26; above that it grows in proportion, so 192 dpi gives 52. The
  // division truncates: 168 dpi gives 45.
  return dpi > 150 ? 26 * dpi / 96 : 26;
}

Hwnd create_command_bar(Hwnd parent, int32_t id) {
  WindowSystem* ws = window_system();
  // Creation is refused with 0 outside the interface thread or without a valid parent.
  if (!ws || !ws->on_interface_thread() || !ws->is_window(parent)) return 0;
  ws->register_class(kBarClass, bar_proc);
  Rect client;
  ws->client_rect(parent, client);
  CreateWindowArgs a;
  a.class_name = kBarClass;
  a.style = kWsChild | kWsVisible;
  a.x = 0;
  a.y = client.bottom - command_bar_height();
  a.width = client.right;
  a.height = command_bar_height();
  a.parent = parent;
  a.id = id;
  // WM_CREATE comes before the state is recorded and is ignored.
  auto state = std::make_shared<BarState>();
  Tables& t = tables();
  const Hwnd h = ws->create_window(a);
  if (!h) return 0;
  // Locked only after create_window returns: messages sent during creation enter bar_proc, whose
  // lookup takes this same mutex, and std::mutex cannot be locked twice by one thread.
  std::lock_guard<std::mutex> lock(t.mutex);
  t.bars[{ws, h}] = state;
  return h;
}

bool is_command_bar(Hwnd bar) { return bar_state(bar) != nullptr; }

int add_bar_images(Hwnd bar, std::shared_ptr<const ImageList> images) {
  std::shared_ptr<BarState> b = bar_state(bar);
  if (!b || !images) return -1;
  // Counted before the new list is added, so the result is the index of its first image: with 4
  // images present it is 4, and earlier indices keep their meaning.
  const int base = bar_image_count(bar);
  b->images.push_back(std::move(images));
  window_system()->invalidate(bar);
  return base;
}

int bar_image_count(Hwnd bar) {
  std::shared_ptr<BarState> b = bar_state(bar);
  if (!b) return -1;
  int n = 0;
  for (const auto& l : b->images) n += l->count();
  return n;
}

bool insert_bar_button(Hwnd bar, int position, const ToolbarButton& button) {
  std::shared_ptr<BarState> b = bar_state(bar);
  if (!b) return false;
  ToolbarButton copy = button;
  // Only insert_bar_combo_box() attaches a child window, and the pressed bit belongs to the tap in
  // progress, so neither is taken from the caller's copy.
  copy.combo = 0;
  copy.state &= static_cast<uint8_t>(~kTbStatePressed);
  const size_t at = position < 0 ? 0 : std::min(static_cast<size_t>(position), b->buttons.size());
  b->buttons.insert(b->buttons.begin() + static_cast<std::ptrdiff_t>(at), copy);
  // Keeps pressed on the same button: with button 2 held, an insertion at 1 makes it 3.
  if (b->pressed >= static_cast<int>(at)) ++b->pressed;
  changed(bar, *b);
  return true;
}

bool delete_bar_button(Hwnd bar, int index) {
  std::shared_ptr<BarState> b = bar_state(bar);
  if (!b || index < 0 || index >= static_cast<int>(b->buttons.size())) return false;
  const Hwnd combo = b->buttons[static_cast<size_t>(index)].combo;
  b->buttons.erase(b->buttons.begin() + index);
  if (b->pressed == index)
    b->pressed = -1;
  else if (b->pressed > index)
    --b->pressed;
  // The handle was saved and the slot erased first, so no slot refers to the window while it is
  // destroyed.
  if (combo) window_system()->destroy_window(combo);
  changed(bar, *b);
  return true;
}

int bar_button_count(Hwnd bar) {
  std::shared_ptr<BarState> b = bar_state(bar);
  return b ? static_cast<int>(b->buttons.size()) : -1;
}

bool bar_button(Hwnd bar, int index, ToolbarButton& out) {
  std::shared_ptr<BarState> b = bar_state(bar);
  if (!b || index < 0 || index >= static_cast<int>(b->buttons.size())) return false;
  out = b->buttons[static_cast<size_t>(index)];
  return true;
}

// The first match wins. Combo slots are found as well, since their command is the control's id.
int bar_command_index(Hwnd bar, int32_t command) {
  std::shared_ptr<BarState> b = bar_state(bar);
  if (!b) return -1;
  for (size_t i = 0; i < b->buttons.size(); ++i)
    if (!is_separator(b->buttons[i]) && b->buttons[i].command == command) return static_cast<int>(i);
  return -1;
}

namespace {
// Shared by check, enable and hide. It goes through changed() because hiding a button moves the
// slots after it and shows or hides a combo box.
bool set_bits(Hwnd bar, int32_t command, uint8_t bits, bool on) {
  std::shared_ptr<BarState> b = bar_state(bar);
  const int i = bar_command_index(bar, command);
  if (!b || i < 0) return false;
  uint8_t& state = b->buttons[static_cast<size_t>(i)].state;
  state = on ? static_cast<uint8_t>(state | bits) : static_cast<uint8_t>(state & ~bits);
  changed(bar, *b);
  return true;
}
}  // namespace

bool check_bar_button(Hwnd bar, int32_t command, bool checked) {
  return set_bits(bar, command, kTbStateChecked, checked);
}
bool enable_bar_button(Hwnd bar, int32_t command, bool enabled) {
  return set_bits(bar, command, kTbStateEnabled, enabled);
}
bool hide_bar_button(Hwnd bar, int32_t command, bool hidden) {
  return set_bits(bar, command, kTbStateHidden, hidden);
}

int bar_button_state(Hwnd bar, int32_t command) {
  std::shared_ptr<BarState> b = bar_state(bar);
  const int i = bar_command_index(bar, command);
  // 0 is a real answer, a button with no state bit set; only -1 means that the bar or the command
  // was not found.
  return b && i >= 0 ? b->buttons[static_cast<size_t>(i)].state : -1;
}

Hwnd insert_bar_combo_box(Hwnd bar, int32_t width, int32_t id, int position) {
  std::shared_ptr<BarState> b = bar_state(bar);
  if (!b || width <= 0) return 0;
  ControlTemplate ct;
  ct.id = id;
  ct.kind = ControlKind::combo_list;
  ct.width = width;
  // The template height is in unscaled units. A bar 26 high at scale 1 gives 22, which with the
  // offset of 2 in place_combos() leaves 2 free above and below.
  ct.height = std::max(1, command_bar_height() / screen_scale() - 4);
  const Hwnd combo = create_control(bar, ct);
  if (!combo) return 0;
  ToolbarButton slot;
  slot.command = id;
  slot.combo = combo;
  const size_t at = position < 0 ? 0 : std::min(static_cast<size_t>(position), b->buttons.size());
  b->buttons.insert(b->buttons.begin() + static_cast<std::ptrdiff_t>(at), slot);
  changed(bar, *b);
  return combo;
}

bool set_bar_tool_tips(Hwnd bar, std::vector<std::u16string> tips) {
  std::shared_ptr<BarState> b = bar_state(bar);
  if (!b) return false;
  b->tips = std::move(tips);
  return true;
}

std::vector<std::u16string> bar_tool_tips(Hwnd bar) {
  std::shared_ptr<BarState> b = bar_state(bar);
  return b ? b->tips : std::vector<std::u16string>{};
}

std::u16string bar_button_tip(Hwnd bar, int index) {
  std::shared_ptr<BarState> b = bar_state(bar);
  if (!b || index < 0 || index >= static_cast<int>(b->buttons.size())) return {};
  const ToolbarButton& button = b->buttons[static_cast<size_t>(index)];
  if (is_separator(button) || is_combo(button)) return {};
  // Tips are numbered over real buttons only, hidden ones included. For button, separator, combo
  // box, button, index 3 has one real button before it and so takes tips[1]. A list that is too
  // short gives an empty tip.
  size_t n = 0;
  for (int i = 0; i < index; ++i) {
    const ToolbarButton& before = b->buttons[static_cast<size_t>(i)];
    if (!is_separator(before) && !is_combo(before)) ++n;
  }
  return n < b->tips.size() ? b->tips[n] : std::u16string{};
}

bool bar_button_rect(Hwnd bar, int index, Rect& rect) {
  std::shared_ptr<BarState> b = bar_state(bar);
  if (!b || index < 0 || index >= static_cast<int>(b->buttons.size())) return false;
  // A hidden button has no usable rectangle, so the call fails and leaves rect untouched.
  if (b->buttons[static_cast<size_t>(index)].state & kTbStateHidden) return false;
  rect = layout(bar, *b)[static_cast<size_t>(index)];
  return true;
}

}  // namespace plat
