/*
 * Builds dialogs from registered templates, runs them modally or not, and draws and drives their
 * controls and a plain message box on top of the window system. make_dialog creates the dialog
 * window, a caption child and the control windows, then calls the dialog's procedure with
 * WM_INITDIALOG. State is kept outside the windows, in locked tables keyed by window system and
 * handle; the dialog and control procedures look it up for a message and ignore a window without
 * an entry. Input changes a control's state first and then reaches the dialog as WM_COMMAND
 * through notify_parent. A modal dialog loops in run_modal until end_dialog supplies a code, and
 * its window is destroyed after that.
 */
#include "platform/dialogs/dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/dialogs/dialogs_internal.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/views.h"
#include "platform/windows/fonts.h"

namespace plat {
namespace {

constexpr const char* kDialogClass = "#dialog";
constexpr const char* kCaptionClass = "#caption";
constexpr const char* kControlClass = "#control";
constexpr const char* kDropClass = "#droplist";
// make_dialog posts this to the new dialog, so the open hook runs from the message loop once
// WM_INITDIALOG is done, not inside the creating call.
constexpr uint32_t kWmRunOpenHook = kWmUser + 0x3F00;
constexpr ColorRef kFace = 0x00F0F0F0, kWhite = 0x00FFFFFF, kBlack = 0, kCaptionColor = 0x00804000,
                   kSelectColor = 0x00D77800;

// Shared by the table and whoever is handling a message: dialog_class_proc holds its own
// reference, so a procedure that destroys its dialog in mid-call does not free the state it is
// running from.
struct DialogState {
  int32_t number = 0;
  DialogProc proc;
  bool modal = false;
  // What the open hook is given; its default_button is also the one that press_default_button
  // uses.
  DialogOpen open;
  // Set just before the message is posted and cleared when it runs, so the hook sees a dialog
  // once.
  bool hook_pending = false;
  // Set by end_dialog. A modal window still exists until run_modal has returned, so the press
  // functions test this and not only the handle.
  bool ended = false;
};

// One record serves all kinds; make_control fills at most one of list, list_view and tree_view,
// and code tests those pointers to tell the kinds apart.
struct ControlState {
  ControlKind kind = ControlKind::static_text;
  int check = kBstUnchecked;
  bool pressed = false;
  // In UTF-16 units; 0 means no limit.
  size_t limit = 0;
  // The range and value of a progress bar; set_progress keeps low <= position <= high.
  int32_t low = 0, high = 100, position = 0;
  // Offsets into the window's text in UTF-16 units; when equal they are the caret.
  // ListControl::set_selection replaces the text of a combo box without moving them, so typing
  // clamps them before use.
  size_t sel_start = 0, sel_end = 0;
  std::unique_ptr<ListControl> list;
  std::unique_ptr<ListView> list_view;
  std::unique_ptr<TreeView> tree_view;
  Hwnd drop = 0;  // the open drop-down list of a combo box
  Font* font = nullptr;  // set by set_item_font (not owned); null: the dialog font
};

// Window state by window system and handle (handles restart with every
// system; an entry met again under a new window is replaced).
struct Tables {
  // Not recursive: nothing that may come back to these tables (window calls, hooks, the log) may
  // run while it is held. Callers copy what they need under the lock and act after releasing it.
  std::mutex mutex;
  std::map<int32_t, DialogTemplate> templates;
  std::map<std::pair<WindowSystem*, Hwnd>, std::shared_ptr<DialogState>> dialogs;
  std::map<std::pair<WindowSystem*, Hwnd>, std::shared_ptr<ControlState>> controls;
  DialogOpenHook hook;
  std::function<void(std::string_view)> log;
  Font* font = nullptr;
  // The scale the font was made for; dialog_font makes a new one when the screen's scale differs.
  int font_scale = 0;
};

Tables& tables() {
  static Tables* t = new Tables();  // lives for the process
  return *t;
}

// Null for a handle that is not a dialog of the current window system. The returned reference
// keeps the state alive after the table entry is erased.
std::shared_ptr<DialogState> dialog_state(Hwnd h) {
  Tables& t = tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.dialogs.find({window_system(), h});
  return it == t.dialogs.end() ? nullptr : it->second;
}

// Handle 0 never has an entry, so callers may pass the result of dialog_item straight in and test
// only for null here.
std::shared_ptr<ControlState> control_state(Hwnd h) {
  Tables& t = tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.controls.find({window_system(), h});
  return it == t.controls.end() ? nullptr : it->second;
}

void log_line(const std::string& line) {
  // Copied under the lock and called without it, so a log function may itself call set_dialog_log.
  std::function<void(std::string_view)> log;
  {
    Tables& t = tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    log = t.log;
  }
  if (log)
    log(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

// The code goes in the upper 16 bits and the id in the lower 16: id 5 with code 3 gives
// 0x00030005. An id of -1 arrives as 0xFFFF, so the receiver sees only the low word.
uintptr_t command_wparam(int32_t id, uint32_t code) {
  return (static_cast<uintptr_t>(code & 0xFFFF) << 16) | (static_cast<uint32_t>(id) & 0xFFFF);
}

// Sent, not posted: the parent's procedure has finished when this returns and may have destroyed
// the control meanwhile. Callers therefore hold a shared reference to the control's state.
void notify_parent(Hwnd control, uint32_t code) {
  WindowSystem* ws = window_system();
  const Hwnd parent = ws->parent(control);
  if (!parent) return;
  ws->send(parent, kWmCommand, command_wparam(static_cast<int32_t>(ws->get_long(control, WindowSystem::Field::id)), code),
           static_cast<intptr_t>(control));
}

// Returns a cached font that the tables own; callers must not delete it or keep it across a change
// of scale.
Font* dialog_font() {
  Tables& t = tables();
  const int scale = screen_scale();
  if (t.font && t.font_scale == scale) return t.font;
  FontRecord r;
  // A negative height asks for the height of the characters without the internal leading; at scale
  // 2 it is -22.
  r.height = -11 * scale;
  const char16_t face[] = u"Arial";
  // The end of the array lies past the terminating zero, so the copied face name is terminated as
  // well.
  std::copy(std::begin(face), std::end(face), r.face);
  Font* f = gdi().create_font(r);
  if (f) {
    // The old font goes only once its successor exists; if creation fails, the old one stays in
    // use.
    if (t.font) gdi().delete_object(t.font);
    t.font = f;
    t.font_scale = scale;
  }
  return t.font;
}

void fill(DeviceContext* dc, const Rect& r, ColorRef color) {
  Brush* brush = gdi().create_solid_brush(color);
  GdiObject* old_brush = gdi().select_object(dc, brush);
  GdiObject* old_pen = gdi().select_object(dc, gdi().stock_object(kNullPen));
  // The null pen draws no outline, so the far edges are moved out by one pixel to make up for the
  // line a pen would have drawn there.
  gdi().rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1);
  // The former pen and brush go back into the context before the brush is deleted, since an object
  // must not be deleted while it is selected.
  gdi().select_object(dc, old_pen);
  gdi().select_object(dc, old_brush);
  gdi().delete_object(brush);
}

// Unlike fill, this draws a black outline inside the rectangle, so contents have to start one
// pixel in.
void frame(DeviceContext* dc, const Rect& r, ColorRef fill_color) {
  Brush* brush = gdi().create_solid_brush(fill_color);
  GdiObject* old_brush = gdi().select_object(dc, brush);
  GdiObject* old_pen = gdi().select_object(dc, gdi().stock_object(kBlackPen));
  gdi().rectangle(dc, r.left, r.top, r.right, r.bottom);
  gdi().select_object(dc, old_pen);
  gdi().select_object(dc, old_brush);
  gdi().delete_object(brush);
}

// Texts are drawn as they stand unless the format asks for labels' marks:
// kLabel, where "&" underlines the letter after it and "&&" is one "&".
constexpr uint32_t kLabel = 0x80000000u;

// A circle (or ellipse) filling the rectangle, outlined with a stock pen.
void round_box(DeviceContext* dc, const Rect& r, ColorRef fill_color, int pen) {
  Brush* brush = gdi().create_solid_brush(fill_color);
  GdiObject* old_brush = gdi().select_object(dc, brush);
  GdiObject* old_pen = gdi().select_object(dc, gdi().stock_object(pen));
  // The corner ellipse is as wide and high as the rectangle itself, which leaves no straight
  // sides: a 12 x 12 box becomes a circle.
  gdi().round_rect(dc, r.left, r.top, r.right, r.bottom, r.right - r.left, r.bottom - r.top);
  gdi().select_object(dc, old_pen);
  gdi().select_object(dc, old_brush);
  gdi().delete_object(brush);
}

void text(DeviceContext* dc, std::u16string_view s, Rect r, uint32_t format, ColorRef color = kBlack,
          Font* font = nullptr) {
  GdiObject* old_font = nullptr;
  // If no font could be made, the text is drawn in whatever font the context already has.
  if (Font* f = font ? font : dialog_font()) old_font = gdi().select_object(dc, f);
  gdi().set_bk_mode(dc, kTransparent);
  gdi().set_text_color(dc, color);
  // kLabel is a private bit and has to be removed before draw_text sees the format. Without it
  // "R&D" keeps its ampersand; with it the D would be underlined.
  const uint32_t flags = (format & kLabel) ? format & ~kLabel : format | kDtNoPrefix;
  gdi().draw_text(dc, s.data(), static_cast<int>(s.size()), &r, flags);
  if (old_font) gdi().select_object(dc, old_font);
}

// ---- Painting of the controls

void paint_control(Hwnd h, ControlState& c, DeviceContext* dc) {
  // Called between begin_paint and end_paint. It repaints the control from its state and window
  // text, so whoever changes either must invalidate the window.
  WindowSystem* ws = window_system();
  Rect r;
  ws->client_rect(h, r);
  const std::u16string label = ws->text(h);
  const int32_t s = screen_scale();
  switch (c.kind) {
    case ControlKind::static_text:
      fill(dc, r, kFace);
      text(dc, label, r, kDtLeft | kDtWordBreak, kBlack, c.font);
      break;
    case ControlKind::push_button:
      frame(dc, r, c.pressed ? kBlack : kWhite);
      text(dc, label, r, kLabel | kDtCenter | kDtVCenter | kDtSingleLine, c.pressed ? kWhite : kBlack);
      break;
    case ControlKind::owner_draw_button: {
      // The parent draws the button. The record can live on the stack because the message is sent
      // and handled before the call returns.
      DrawItem item;
      item.control_id = static_cast<int32_t>(ws->get_long(h, WindowSystem::Field::id));
      item.state = c.pressed ? 1 : 0;
      item.item = h;
      item.dc = dc;
      item.rect = r;
      ws->send(ws->parent(h), kWmDrawItem, static_cast<uintptr_t>(item.control_id),
               reinterpret_cast<intptr_t>(&item));
      break;
    }
    case ControlKind::check_box:
    case ControlKind::radio_button: {
      fill(dc, r, kFace);
      // Limited by the control's height so the box is not cut off. At scale 1 in a control 20 high
      // the box is 12, its top is (20 - 12) / 2 = 4 and the label starts at x = 16.
      const int32_t box = std::min<int32_t>(12 * s, r.bottom);
      const int32_t top = (r.bottom - box) / 2;
      Rect b{0, top, box, top + box};
      if (c.kind == ControlKind::radio_button) {
        // A round box, and a round dot in it when chosen.
        round_box(dc, b, kWhite, kBlackPen);
        if (c.check == kBstChecked)
          round_box(dc, Rect{b.left + 3 * s, b.top + 3 * s, b.right - 3 * s, b.bottom - 3 * s}, kBlack, kNullPen);
      } else {
        frame(dc, b, kWhite);
        if (c.check == kBstChecked)
          fill(dc, Rect{b.left + 3 * s, b.top + 3 * s, b.right - 4 * s, b.bottom - 4 * s}, kBlack);
      }
      text(dc, label, Rect{box + 4 * s, 0, r.right, r.bottom}, kLabel | kDtLeft | kDtVCenter | kDtSingleLine);
      break;
    }
    case ControlKind::edit: {
      frame(dc, r, kWhite);
      Rect inner{2 * s, 0, r.right - 2 * s, r.bottom};
      // The selection shows only while the edit has the focus. It is painted before the text,
      // which then lies over it; its place comes from measuring the text before it and the
      // selected text itself.
      if (c.sel_end > c.sel_start && ws->focus() == h) {
        Size before{}, selected{};
        gdi().text_extent(dc, label.data(), static_cast<int>(c.sel_start), &before);
        gdi().text_extent(dc, label.data() + c.sel_start, static_cast<int>(c.sel_end - c.sel_start), &selected);
        fill(dc, Rect{inner.left + before.cx, 2, inner.left + before.cx + selected.cx, r.bottom - 3}, kSelectColor);
      }
      text(dc, label, inner, kDtLeft | kDtVCenter | kDtSingleLine);
      break;
    }
    case ControlKind::combo_list:
    case ControlKind::combo_edit: {
      frame(dc, r, kWhite);
      // The arrow button is a square as wide as the box is high. For a height of 22 the triangle
      // runs from right - 17 to right - 5 at y = 7, with its tip at right - 11, y = 14.
      const int32_t arrow = r.bottom;
      text(dc, label, Rect{2 * s, 0, r.right - arrow, r.bottom}, kDtLeft | kDtVCenter | kDtSingleLine);
      frame(dc, Rect{r.right - arrow, 0, r.right, r.bottom}, kFace);
      const Point tri[3] = {{r.right - arrow + arrow / 4, r.bottom / 3},
                            {r.right - arrow / 4, r.bottom / 3},
                            {r.right - arrow / 2, 2 * r.bottom / 3}};
      gdi().polygon(dc, tri, 3);
      break;
    }
    case ControlKind::progress_bar: {
      frame(dc, r, kWhite);
      // At least 1, so an empty range does not divide by zero, and in 64 bits, so the difference
      // of two extreme limits does not overflow. For 0..100 at position 50 in a bar 202 wide, done
      // is 50 * 200 / 100 = 100.
      const int64_t span = std::max<int64_t>(1, int64_t{c.high} - c.low);
      const int32_t done = static_cast<int32_t>((int64_t{c.position} - c.low) * (r.right - 2) / span);
      if (done > 0) fill(dc, Rect{1, 1, 1 + done, r.bottom - 2}, kSelectColor);
      break;
    }
    case ControlKind::list_view:
      c.list_view->paint(dc, r, dialog_font());
      break;
    case ControlKind::tree_view:
      c.tree_view->paint(dc, r, dialog_font());
      break;
    case ControlKind::list_box: {
      frame(dc, r, kWhite);
      // Must equal list_row(), which the taps are measured with; if the two differed, a tap would
      // choose another row than the one under it.
      const int32_t row = 14 * s;
      for (int i = 0; c.list && i < c.list->count(); ++i) {
        // Row 0 starts at y = 1, below the frame line, which is why the hit tests subtract 1 from
        // y. The list box does not scroll: rows are drawn from the first down to the bottom edge.
        Rect line{1, 1 + i * row, r.right - 1, 1 + (i + 1) * row};
        if (line.top >= r.bottom) break;
        const bool sel = i == c.list->selection();
        if (sel) fill(dc, line, kSelectColor);
        text(dc, c.list->text(i), Rect{line.left + 2 * s, line.top, line.right, line.bottom},
             kDtLeft | kDtVCenter | kDtSingleLine, sel ? kWhite : kBlack);
      }
      break;
    }
  }
}

// ---- The combo box's drop-down list

int32_t list_row() { return 14 * screen_scale(); }
// The height of a closed combo box at 96 dpi: one line of the dialog font.
constexpr int32_t kComboClosedHeight = 22;

// The open list holds the stylus: a tap outside it closes it, a tap on a
// row chooses that row, a drag scrolls a list longer than the room it has.
struct DropState {
  int top = 0;           // the first row shown
  int rows = 1;          // the rows shown
  bool pressed = false;  // a press began on the list
  bool moved = false;    // and dragged it
  int32_t press_y = 0;
  int press_top = 0;
};

std::map<std::pair<WindowSystem*, Hwnd>, DropState>& drop_states() {
  static auto* states = new std::map<std::pair<WindowSystem*, Hwnd>, DropState>();  // interface thread
  return *states;
}
// Makes a default entry when there is none, so it must not be called for a list that is being
// destroyed. The reference is good until WM_DESTROY erases the entry.
DropState& drop_state(Hwnd h) { return drop_states()[{window_system(), h}]; }

// The combo box's handle to the list is cleared before the window goes, so messages sent during
// the destruction already find the list closed. c may be null when the combo box's state is gone.
void close_drop(Hwnd h, ControlState* c) {
  WindowSystem* ws = window_system();
  if (c && c->drop == h) c->drop = 0;
  if (ws->capture() == h) ws->release_capture();
  ws->destroy_window(h);
}

bool control_key(Hwnd h, ControlState& c, uint32_t vk);

// The open list keeps no rows of its own: it draws and changes the ListControl of the combo box
// whose handle open_drop stored in user_data. Only the scroll and press state belongs to the list.
intptr_t drop_proc(Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
  WindowSystem* ws = window_system();
  const Hwnd combo = static_cast<Hwnd>(ws->get_long(h, WindowSystem::Field::user_data));
  std::shared_ptr<ControlState> c = control_state(combo);
  // Handled before drop_state below, which would put the erased entry back into the map.
  if (m == kWmDestroy) {
    if (c && c->drop == h) c->drop = 0;
    if (ws->capture() == h) ws->release_capture();
    drop_states().erase({ws, h});
    return 0;
  }
  DropState& d = drop_state(h);
  const int count = c && c->list ? c->list->count() : 0;
  if (m == kWmPaint) {
    PaintInfo p;
    if (DeviceContext* dc = ws->begin_paint(h, p)) {
      Rect r;
      ws->client_rect(h, r);
      frame(dc, r, kWhite);
      for (int i = d.top; c && c->list && i < count && i < d.top + d.rows; ++i) {
        const int k = i - d.top;
        Rect line{1, 1 + k * list_row(), r.right - 1, 1 + (k + 1) * list_row()};
        const bool sel = i == c->list->selection();
        if (sel) fill(dc, line, kSelectColor);
        text(dc, c->list->text(i), Rect{line.left + 2, line.top, line.right, line.bottom},
             kDtLeft | kDtVCenter | kDtSingleLine, sel ? kWhite : kBlack);
      }
      ws->end_paint(h, p);
    }
    return 0;
  }
  if (!c || !c->list) return 0;
  if (m == kWmKeyDown || m == kWmMouseWheel) {
    // The open list takes the keys and the wheel; its chosen row stays shown.
    if (m == kWmKeyDown && !control_key(combo, *c, static_cast<uint32_t>(w))) return 0;
    const int most = std::max(0, count - d.rows), chosen = c->list->selection();
    // The greatest first row is count - rows: 12 for 20 rows of which 8 show. A chosen row below
    // the view becomes the last one shown, so row 15 gives a first row of 15 - 8 + 1 = 8; a chosen
    // row above it becomes the first.
    if (m == kWmMouseWheel) d.top = std::clamp(d.top + wheel_rows(w), 0, most);
    else if (chosen >= 0 && (chosen < d.top || chosen >= d.top + d.rows))
      d.top = std::clamp(chosen < d.top ? chosen : chosen - d.rows + 1, 0, most);
    if (ws->is_window(h)) ws->invalidate(h);
    return 0;
  }
  const Point p = lparam_point(l);
  Rect r;
  ws->client_rect(h, r);
  // With the capture held, taps anywhere arrive here in the list's own coordinates, so they can be
  // negative or beyond the right and bottom edges.
  const bool inside = p.x >= 0 && p.y >= 0 && p.x < r.right && p.y < r.bottom;
  if (m == kWmLButtonDown) {
    // The tap is used up by closing. That includes a tap on the combo box itself, which so closes
    // its list and does not open it again.
    if (!inside) {
      close_drop(h, c.get());
      return 0;
    }
    d.pressed = true;
    d.moved = false;
    d.press_y = p.y;
    d.press_top = d.top;
    return 0;
  }
  if (m == kWmMouseMove && d.pressed && count > d.rows) {
    // Measured from where the press began, not from the last move, so rounding to whole rows does
    // not add up. With rows of 14 pixels and a press at first row 2, dragging 30 pixels up gives
    // 30 / 14 = 2, hence first row 4.
    const int top = std::clamp(d.press_top + (d.press_y - p.y) / list_row(), 0, count - d.rows);
    if (top != d.top) {
      d.top = top;
      // Set only when the list really scrolled, so a stylus that wobbles by less than a row still
      // makes a choice.
      d.moved = true;
      ws->invalidate(h);
    }
    return 0;
  }
  if (m == kWmLButtonUp) {
    // The release of the tap that opened the list is not a choice.
    if (!d.pressed) return 0;
    d.pressed = false;
    if (d.moved || !inside) return 0;
    // Worked out before close_drop, since destroying the window erases the record d refers to.
    // With first row 4 and rows of 14 pixels, y = 30 gives 4 + 29 / 14 = 6.
    const int row = d.top + (p.y - 1) / list_row();
    close_drop(h, c.get());
    // The list is closed before the parent hears of the choice, so its handler meets a closed
    // combo box. A tap on the blank row of an empty list chooses nothing.
    if (row >= 0 && row < count) c->list->choose(row);
    return 0;
  }
  return 0;
}

void open_drop(Hwnd combo, ControlState& c) {
  WindowSystem* ws = window_system();
  // A second call closes the open list, so the same request opens and closes it.
  if (c.drop && ws->is_window(c.drop)) {
    close_drop(c.drop, &c);
    return;
  }
  ws->register_class(kDropClass, drop_proc);
  Rect r;
  ws->window_rect(combo, r);
  // Below the box, or above it when there is more room there, inside the
  // window that holds the box (the screen when it is larger); as many rows
  // as the room holds, the chosen one among them.
  const int32_t screen_h = std::abs(ws->presenter().screen().height());
  int32_t top = 0, bottom = screen_h;
  Rect holder;
  // The room is the part of the holding window that lies on the screen; without a holder it is the
  // whole screen height.
  if (ws->window_rect(ws->parent(combo), holder)) {
    top = std::max(top, holder.top);
    bottom = std::min(bottom, holder.bottom);
  }
  const int32_t below = std::max(0, bottom - r.bottom), above = std::max(0, r.top - top);
  // Two pixels go to the frame lines above and below the rows. For a box from 200 to 222 in a
  // holder from 0 to 320, below is 98, above is 200 and room is 198, enough for 14 rows of 14
  // pixels.
  const int32_t room = std::max(below, above) - 2;
  // An empty list still opens, with one blank row.
  const int count = std::max(1, c.list->count());
  const int rows = std::clamp(room / list_row(), 1, count);
  CreateWindowArgs a;
  a.class_name = kDropClass;
  a.style = kWsPopup | kWsVisible;
  a.x = r.left;
  a.width = r.right - r.left;
  a.height = rows * list_row() + 2;
  // Below wins when the list fits there or when below has at least as much room. With below 98 and
  // above 200, 5 rows need 72 and go below at 222; 10 rows need 142 and go above, at 200 - 142 =
  // 58.
  a.y = rows * list_row() + 2 <= below || below >= above ? r.bottom : r.top - a.height;
  a.parent = ws->parent(combo);
  c.drop = ws->create_window(a);
  if (!c.drop) return;
  ws->set_long(c.drop, WindowSystem::Field::user_data, combo);
  DropState& d = drop_state(c.drop);
  // Messages sent while the window was being created may already have made an entry through
  // drop_state, so it is reset here.
  d = DropState{};
  d.rows = rows;
  // Puts the chosen row near the middle: row 10 of 20 with 6 shown gives first row 7. No choice
  // (-1) gives 0. The inner max keeps the upper bound from falling below the lower one when the
  // list is empty, as clamp requires.
  d.top = std::clamp(c.list->selection() - rows / 2, 0, std::max(0, c.list->count() - rows));
  // Brings taps outside the list here, which is what lets them close it.
  ws->set_capture(c.drop);
}

// ---- Input of the controls

void set_edit_text(Hwnd h, ControlState& c, std::u16string text) {
  // Cuts the text to the limit for the callers that replace it whole; typed characters are checked
  // against the limit earlier, in WM_CHAR.
  if (c.limit && text.size() > c.limit) text.resize(c.limit);
  WindowSystem* ws = window_system();
  const bool changed = ws->text(h) != text;
  ws->set_text(h, text);
  // The caret goes to the end after any change, wherever the change was made.
  c.sel_start = c.sel_end = text.size();
  ws->invalidate(h);
  // Setting the same text again sends nothing, so a parent that rewrites the text in its change
  // handler does not set off an endless round.
  if (changed) notify_parent(h, c.kind == ControlKind::edit ? kEnChange : kCbnEditChange);
}

// The group is every radio button with the same parent; there are no smaller groups. The others
// lose their mark without a notification.
void uncheck_other_radios(Hwnd h) {
  WindowSystem* ws = window_system();
  for (Hwnd sibling : ws->children(ws->parent(h))) {
    if (sibling == h) continue;
    std::shared_ptr<ControlState> o = control_state(sibling);
    if (o && o->kind == ControlKind::radio_button && o->check) {
      o->check = kBstUnchecked;
      ws->invalidate(sibling);
    }
  }
}

// The navigation keys of the lists; true when the key was one.
bool control_key(Hwnd h, ControlState& c, uint32_t vk) {
  if (c.list_view) return c.list_view->key(h, vk);
  if (c.tree_view) return c.tree_view->key(vk);
  if (!c.list) return false;
  // Only the list closes; the row reached with the arrow keys was already chosen and reported on
  // the way, so Esc does not bring the former choice back.
  if (c.drop && (vk == kVkEnter || vk == kVkEsc)) {
    close_drop(c.drop, &c);
    return true;
  }
  const int row = key_row(vk, c.list->selection(), c.list->count(), 8);
  if (row == kNoMove) return false;
  // Only a real change is reported. A key that runs into the end of the list still counts as used,
  // but sends no notification.
  if (row != c.list->selection()) c.list->choose(row);
  if (c.drop) window_system()->invalidate(c.drop);
  window_system()->invalidate(h);
  return true;
}

// The local reference keeps the control's state alive when a notification leads the parent to
// destroy the control in mid-message. Messages that arrive before make_control has stored the
// state are ignored.
intptr_t control_proc(Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
  WindowSystem* ws = window_system();
  std::shared_ptr<ControlState> c = control_state(h);
  if (!c) return 0;
  switch (m) {
    case kWmPaint: {
      PaintInfo p;
      if (DeviceContext* dc = ws->begin_paint(h, p)) {
        paint_control(h, *c, dc);
        ws->end_paint(h, p);
      }
      return 0;
    }
    case kWmLButtonDown:
      switch (c->kind) {
        case ControlKind::push_button:
        case ControlKind::owner_draw_button:
        case ControlKind::check_box:
        case ControlKind::radio_button:
          c->pressed = true;
          // With the capture the release comes here even when the stylus has left the button, so
          // the press ends properly and does not count as a click.
          ws->set_capture(h);
          ws->invalidate(h);
          break;
        case ControlKind::edit:
          ws->set_focus(h);
          // A tap puts the caret at the end of the text wherever it falls. A hold then has only to
          // move sel_start to 0 to select everything.
          c->sel_start = c->sel_end = ws->text(h).size();
          // A tap held still selects the whole text (the handheld's way of Ctrl+A).
          if (ws->recognize_hold(h, ws->client_to_screen(h, lparam_point(l)), hold_time_ms(), kHoldPixels) == 1000)
            c->sel_start = 0;
          ws->invalidate(h);
          break;
        case ControlKind::combo_edit:
          ws->set_focus(h);
          [[fallthrough]];
        case ControlKind::combo_list:
          open_drop(h, *c);
          break;
        case ControlKind::list_box: {
          const int row = (lparam_point(l).y - 1) / list_row();
          // A tap on the row already chosen reports nothing.
          if (row >= 0 && row < c->list->count() && row != c->list->selection()) {
            c->list->set_selection(row);
            notify_parent(h, kLbnSelChange);
          }
          break;
        }
        case ControlKind::list_view:
          ws->set_focus(h);
          c->list_view->mouse(h, m, l);
          break;
        case ControlKind::tree_view:
          c->tree_view->mouse(h, m, l);
          break;
        case ControlKind::static_text:
        case ControlKind::progress_bar:
          break;
      }
      return 0;
    case kWmLButtonDblClk:
      if (c->kind == ControlKind::list_view) c->list_view->mouse(h, m, l);
      if (c->kind == ControlKind::tree_view) c->tree_view->mouse(h, m, l);
      if (c->kind == ControlKind::list_box) {
        const int row = (lparam_point(l).y - 1) / list_row();
        // The first tap of the pair has already chosen the row, so only the double click itself is
        // reported.
        if (row >= 0 && row < c->list->count()) notify_parent(h, kLbnDblClk);
      }
      return 0;
    case kWmMouseMove:
      if (c->list_view) c->list_view->mouse(h, m, l);
      if (c->tree_view) c->tree_view->mouse(h, m, l);
      return 0;
    case kWmLButtonUp: {
      if (c->list_view) c->list_view->mouse(h, m, l);
      if (c->tree_view) c->tree_view->mouse(h, m, l);
      // Only the four button kinds set pressed, so the other kinds, and a release whose press
      // began elsewhere, stop here.
      if (!c->pressed) return 0;
      c->pressed = false;
      // Given up before the parent is told, because its handler may open another dialog that needs
      // the input.
      if (ws->capture() == h) ws->release_capture();
      ws->invalidate(h);
      Rect r;
      ws->client_rect(h, r);
      const Point p = lparam_point(l);
      if (p.x < 0 || p.y < 0 || p.x >= r.right || p.y >= r.bottom) return 0;
      // The new state is in place before the parent gets the click, so a handler that calls
      // button_state reads the state after the tap.
      if (c->kind == ControlKind::check_box) c->check = c->check ? kBstUnchecked : kBstChecked;
      if (c->kind == ControlKind::radio_button) {
        c->check = kBstChecked;
        uncheck_other_radios(h);
      }
      notify_parent(h, kBnClicked);
      return 0;
    }
    case kWmChar:
      if (c->kind == ControlKind::edit || c->kind == ControlKind::combo_edit) {
        std::u16string t = ws->text(h);
        // Brings the offsets into a <= b <= size even when the text was replaced behind them: with
        // the text "abc" and both offsets at 5, a and b become 3.
        const size_t a = std::min(c->sel_start, t.size()), b = std::min(std::max(c->sel_end, a), t.size());
        const char16_t ch = static_cast<char16_t>(w);
        // Backspace removes the selection, or the character before the caret when nothing is
        // selected. At the start of the text it changes nothing and so reports nothing.
        if (ch == 8) {
          if (b > a)
            t.erase(a, b - a);
          else if (a > 0)
            t.erase(a - 1, 1);
        } else if (ch >= 32) {
          // The selected characters are about to be replaced and do not count: with a limit of 5,
          // a full text with 2 selected has 5 - 2 = 3 and takes the character. Without this test
          // set_edit_text would cut off the last character to make room for the new one.
          if (c->limit && t.size() - (b - a) >= c->limit) return 0;
          t.replace(a, b - a, 1, ch);
        } else {
          // Ctrl+A (its character 1) selects the whole text.
          if (ch == 1) {
            c->sel_start = 0;
            c->sel_end = t.size();
            ws->invalidate(h);
          }
          // Leaves before set_edit_text, which would undo the selection just made. Other control
          // characters, such as that of Enter, are dropped here too.
          return 0;
        }
        set_edit_text(h, *c, t);
      }
      return 0;
    case kWmKeyDown:
      // A nonzero result means that the key was used.
      return control_key(h, *c, static_cast<uint32_t>(w)) ? 1 : 0;
    case kWmMouseWheel:
      if (c->list_view) c->list_view->wheel(w);
      if (c->tree_view) c->tree_view->wheel(w);
      // Controls that do not scroll pass the wheel to the parent, so a scrolling page works with
      // the pointer over one of them.
      if (!c->list_view && !c->tree_view && ws->parent(h)) ws->send(ws->parent(h), m, w, l);
      return 0;
    case kWmSetFocus:
      if (c->kind == ControlKind::list_view) {
        // The list view tells its dialog that it took the focus, in the
        // record of its other notices (no item), which dialogs read alike.
        NotifyListView n;
        n.header.from = h;
        n.header.id = static_cast<uintptr_t>(ws->get_long(h, WindowSystem::Field::id));
        n.header.code = kNmSetFocus;
        if (const Hwnd parent = ws->parent(h)) ws->send(parent, kWmNotify, n.header.id, reinterpret_cast<intptr_t>(&n));
      }
      return 0;
    case kWmKillFocus:
      // The selection of an edit is drawn only with the focus, so it has to be painted away.
      ws->invalidate(h);
      return 0;
    case kWmDestroy: {
      // The open list is a popup made with the combo box's parent, not a child of the combo box,
      // so it has to be closed here. This must come before the lock: closing runs drop_proc, which
      // takes the same mutex in control_state and would block for good.
      if (c->drop && ws->is_window(c->drop)) close_drop(c->drop, c.get());
      Tables& t = tables();
      std::lock_guard<std::mutex> lock(t.mutex);
      t.controls.erase({ws, h});
      return 0;
    }
    default:
      return 0;
  }
}

// ---- The caption bar and the dialog window

intptr_t caption_proc(Hwnd h, uint32_t m, uintptr_t, intptr_t l) {
  WindowSystem* ws = window_system();
  const Hwnd dialog = ws->parent(h);
  const bool caption_ok = (ws->get_long(dialog, WindowSystem::Field::ex_style) & kWsExCaptionOkButton) != 0;
  Rect r;
  ws->client_rect(h, r);
  const int32_t ok_width = 30 * screen_scale();
  if (m == kWmPaint) {
    PaintInfo p;
    if (DeviceContext* dc = ws->begin_paint(h, p)) {
      fill(dc, r, kCaptionColor);
      // The title is read from the dialog at each paint, so a changed title shows as soon as the
      // bar is repainted.
      text(dc, ws->text(dialog), Rect{4 * screen_scale(), 0, r.right - ok_width, r.bottom},
           kDtLeft | kDtVCenter | kDtSingleLine, kWhite);
      if (caption_ok) {
        Rect ok{r.right - ok_width, 2, r.right - 2, r.bottom - 2};
        frame(dc, ok, kCaptionColor);
        text(dc, u"OK", ok, kDtCenter | kDtVCenter | kDtSingleLine, kWhite);
      }
      ws->end_paint(h, p);
    }
    return 0;
  }
  // Sends what an OK button would send, but with a zero lparam, as no control stands behind it. In
  // a dialog 240 wide at scale 1 the area starts at x = 210.
  if (m == kWmLButtonUp && caption_ok && lparam_point(l).x >= r.right - ok_width)
    ws->send(dialog, kWmCommand, command_wparam(kIdOk, kBnClicked), 0);
  return 0;
}

intptr_t dialog_class_proc(Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
  WindowSystem* ws = window_system();
  std::shared_ptr<DialogState> d = dialog_state(h);
  // Messages that arrive before make_dialog has stored the state end here and do not reach the
  // dialog's procedure.
  if (!d) return 0;
  if (m == kWmRunOpenHook) {
    if (!d->hook_pending) return 0;
    d->hook_pending = false;
    DialogOpenHook hook;
    {
      Tables& t = tables();
      std::lock_guard<std::mutex> lock(t.mutex);
      // Copied so the hook runs without the lock; it may then call functions that look into the
      // tables.
      hook = t.hook;
    }
    if (hook) {
      DialogOpen open = d->open;
      // Read only now, so the hook sees a caption that WM_INITDIALOG has set.
      open.caption = ws->text(h);
      hook(open);
    }
    return 0;
  }
  if (m == kWmPaint) {
    // The face first, over the part to be painted only: what the procedure
    // draws in its paint (a message box's text) is clipped to that part,
    // so a face laid over the rest would wipe it out for good.
    Rect update;
    if (ws->update_rect(h, update))
      if (DeviceContext* dc = ws->get_dc(h)) {
        // fill adds one pixel to the right and bottom; taking it off here keeps the face to the
        // update rectangle.
        fill(dc, Rect{update.left, update.top, update.right - 1, update.bottom - 1}, kFace);
        ws->release_dc(h, dc);
      }
    const intptr_t handled = d->proc ? d->proc(h, m, w, l) : 0;
    // A procedure that did not paint leaves the part invalid, and WM_PAINT would come again and
    // again.
    if (!handled) ws->validate(h);
    return 0;
  }
  const intptr_t result = d->proc ? d->proc(h, m, w, l) : 0;
  if (m == kWmKeyDown && !result) {
    // No control holds the focus: the dialog's first list takes the
    // navigation keys, as a list with the focus does.
    for (Hwnd child : ws->children(h)) {
      std::shared_ptr<ControlState> c = control_state(child);
      // Combo boxes are passed over although they have a list too. The search ends at the first
      // match even when that list has no use for the key.
      if (c && ws->is_visible(child) && (c->list_view || c->tree_view || c->kind == ControlKind::list_box)) {
        control_key(child, *c, static_cast<uint32_t>(w));
        break;
      }
    }
  }
  // The entry goes after the procedure has seen WM_DESTROY, so calls such as dialog_number still
  // work there.
  if (m == kWmDestroy) {
    Tables& t = tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.dialogs.erase({ws, h});
  }
  return result;
}

void register_classes(WindowSystem* ws) {
  ws->register_class(kDialogClass, dialog_class_proc);
  ws->register_class(kCaptionClass, caption_proc);
  // The flag makes the second tap of a quick pair arrive as WM_LBUTTONDBLCLK, which control_proc
  // needs for its lists.
  ws->register_class(kControlClass, control_proc, kCsDblClks);
}

// Makes the window and its controls and sends WM_INITDIALOG; 0 on failure.
// One control of a template as a child of `parent`, `top` pixels (at 96
// dpi) below the template's place.
Hwnd make_control(WindowSystem* ws, Hwnd parent, const ControlTemplate& ct, int32_t top) {
  const int32_t s = screen_scale();
  auto c = std::make_shared<ControlState>();
  c->kind = ct.kind;
  CreateWindowArgs ca;
  ca.class_name = kControlClass;
  ca.title = ct.text;
  ca.style = kWsChild | (ct.visible ? kWsVisible : 0);
  ca.x = ct.x * s;
  // top is added before scaling, as it is in template pixels too: y 8 with top 20 at scale 2 gives
  // 56.
  ca.y = (ct.y + top) * s;
  ca.width = ct.width * s;
  ca.height = ct.height * s;
  // A combo box's height in a template takes in its dropped list; closed,
  // it is one line high and the list opens below it on a tap.
  if (ct.kind == ControlKind::combo_list || ct.kind == ControlKind::combo_edit)
    ca.height = std::min(ct.height, kComboClosedHeight) * s;
  ca.parent = parent;
  ca.id = ct.id;
  const Hwnd ch = ws->create_window(ca);
  // Nothing has been stored yet, so a failure leaves no entry behind; make_dialog goes on with the
  // remaining controls.
  if (!ch) return 0;
  if (ct.kind == ControlKind::combo_list || ct.kind == ControlKind::combo_edit ||
      ct.kind == ControlKind::list_box) {
    c->list = std::make_unique<ListControl>();
    // The list objects set text, invalidate and notify through this handle, so they can be filled
    // in only after the window exists.
    c->list->window = ch;
    c->list->kind = ct.kind;
  }
  if (ct.kind == ControlKind::list_view) {
    c->list_view = std::make_unique<ListView>();
    c->list_view->window = ch;
  }
  if (ct.kind == ControlKind::tree_view) {
    c->tree_view = std::make_unique<TreeView>();
    c->tree_view->window = ch;
  }
  Tables& t = tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.controls[{ws, ch}] = c;
  return ch;
}

// A child dialog (a property-sheet page) has no caption bar, sits at (x, y)
// of its parent's client area and is not told to the open hook.
Hwnd make_dialog(const DialogTemplate& tpl, Hwnd owner, DialogProc proc, intptr_t param, bool modal,
                 const DialogOpen* note, bool child = false) {
  WindowSystem* ws = window_system();
  // Windows are made on the interface thread only; a call from another thread gets 0.
  if (!ws || !ws->on_interface_thread()) return 0;
  register_classes(ws);
  const int32_t s = screen_scale();
  CreateWindowArgs a;
  a.class_name = kDialogClass;
  a.title = tpl.caption;
  // Created without the visible style, so the half-built dialog does not show; it appears once it
  // is shown after WM_INITDIALOG.
  a.style = child ? kWsChild : kWsPopup | kWsCaption;
  a.ex_style = tpl.caption_ok && !child ? kWsExCaptionOkButton : 0;
  a.x = tpl.x * s;
  a.y = tpl.y * s;
  a.width = tpl.width * s;
  a.height = tpl.height * s;
  a.parent = owner;
  // The state exists before WM_CREATE so that no message finds the window bare.
  auto state = std::make_shared<DialogState>();
  state->number = tpl.number;
  state->proc = std::move(proc);
  state->modal = modal;
  // The caller's note is copied and its number and modal flag are overwritten below, so the caller
  // need not fill those. Without a note the default button comes from the template.
  if (note) state->open = *note;
  state->open.number = tpl.number;
  state->open.modal = modal;
  if (!note) state->open.default_button = tpl.default_button;
  const Hwnd h = ws->create_window(a);
  if (!h) return 0;
  state->open.dialog = h;
  {
    Tables& t = tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.dialogs[{ws, h}] = state;
  }
  if (!child) {
    CreateWindowArgs cap;
    cap.class_name = kCaptionClass;
    cap.style = kWsChild | kWsVisible;
    cap.width = a.width;
    cap.height = kCaptionHeight * s;
    cap.parent = h;
    ws->create_window(cap);
  }
  // Template positions count from below the caption bar. The window is not made taller for the
  // bar, so the template's height has to leave room for it.
  const int32_t top = child ? 0 : kCaptionHeight;
  for (const ControlTemplate& ct : tpl.controls) make_control(ws, h, ct, top);
  // Called directly, and only after the controls exist, so the procedure can fill them by id.
  if (state->proc) state->proc(h, kWmInitDialog, 0, param);
  // The procedure may already have closed the dialog; end_dialog destroys one that is not modal at
  // once.
  if (!ws->is_window(h)) return 0;
  if (child) return h;
  state->hook_pending = true;
  ws->post(h, kWmRunOpenHook);
  return h;
}

}  // namespace

void dialog_frame(DeviceContext* dc, const Rect& r, ColorRef fill_color) { frame(dc, r, fill_color); }
void dialog_text(DeviceContext* dc, std::u16string_view s, Rect r, uint32_t format) { text(dc, s, r, format); }
Font* dialog_ui_font() { return dialog_font(); }

// ---- Templates and hooks

void register_dialog_templates(const std::vector<DialogTemplate>& templates) {
  Tables& t = tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  // A template with a number already registered replaces the earlier one; within one call the last
  // wins.
  for (const DialogTemplate& d : templates) t.templates[d.number] = d;
}

void clear_dialog_templates() {
  Tables& t = tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.templates.clear();
}

// The pointer leads into the table: adding other templates leaves it valid, clear_dialog_templates
// does not. Callers here copy the template before they build anything from it.
const DialogTemplate* find_dialog_template(int32_t number) {
  Tables& t = tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.templates.find(number);
  return it == t.templates.end() ? nullptr : &it->second;
}

DialogOpenHook set_dialog_open_hook(DialogOpenHook hook) {
  Tables& t = tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  // The old hook is handed back so the caller can restore it or call it from the new one.
  std::swap(t.hook, hook);
  return hook;
}

std::function<void(std::string_view)> set_dialog_log(std::function<void(std::string_view)> log) {
  Tables& t = tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  // An empty function sends the lines back to stderr.
  std::swap(t.log, log);
  return log;
}

void fill_rect(DeviceContext* dc, const Rect& r, ColorRef color) { fill(dc, r, color); }

int32_t screen_scale() {
  WindowSystem* ws = window_system();
  const int dpi = ws ? ws->presenter().dpi() : 96;
  // Whole steps only: 96 and 144 dpi give 1, 192 gives 2. It is never below 1, since
  // create_child_dialog divides by it.
  return std::max(1, dpi / 96);
}

// ---- Dialogs

intptr_t dialog_box(int32_t number, Hwnd owner, DialogProc proc, intptr_t param, const DialogOpen* note) {
  const DialogTemplate* found = find_dialog_template(number);
  if (!found) {
    log_line("dialog_box: no dialog template " + std::to_string(number));
    // The same -1 reports a missing template and a failed creation, so a dialog should not use -1
    // as its own result.
    return -1;
  }
  const DialogTemplate tpl = *found;  // a copy: the table may change meanwhile
  WindowSystem* ws = window_system();
  const Hwnd h = make_dialog(tpl, owner, std::move(proc), param, true, note);
  if (!h) return -1;
  // Dispatches messages until end_dialog supplies the code, so other windows' procedures may run
  // before this returns.
  const intptr_t code = ws->run_modal(h);
  // end_dialog only ends the loop of a modal dialog; the window itself is removed here.
  if (ws->is_window(h)) ws->destroy_window(h);
  return code;
}

Hwnd create_dialog(int32_t number, Hwnd owner, DialogProc proc, intptr_t param) {
  const DialogTemplate* found = find_dialog_template(number);
  if (!found) {
    log_line("create_dialog: no dialog template " + std::to_string(number));
    return 0;
  }
  const DialogTemplate tpl = *found;
  const Hwnd h = make_dialog(tpl, owner, std::move(proc), param, false, nullptr);
  if (h) window_system()->show_window(h, true);
  return h;
}

Hwnd create_child_dialog(int32_t number, Hwnd parent, const Rect& area, DialogProc proc, intptr_t param) {
  const DialogTemplate* found = find_dialog_template(number);
  if (!found) {
    log_line("create_child_dialog: no dialog template " + std::to_string(number));
    return 0;
  }
  DialogTemplate tpl = *found;
  const int32_t s = screen_scale();
  // The area is in screen pixels and the template in 96 dpi pixels, which make_dialog multiplies
  // up again. The division rounds down: at scale 2 a left edge of 15 becomes 7 and ends up at 14.
  tpl.x = area.left / s;
  tpl.y = area.top / s;
  tpl.width = (area.right - area.left) / s;
  tpl.height = (area.bottom - area.top) / s;
  // The page stays hidden; the caller shows it.
  return make_dialog(tpl, parent, std::move(proc), param, false, nullptr, true);
}

bool end_dialog(Hwnd dialog, intptr_t code) {
  std::shared_ptr<DialogState> d = dialog_state(dialog);
  if (!d) return false;
  WindowSystem* ws = window_system();
  d->ended = true;
  // For a modal dialog the code becomes run_modal's result. Otherwise there is nobody to receive
  // it and the window is destroyed at once.
  if (d->modal) return ws->end_modal(dialog, code);
  return ws->destroy_window(dialog);
}

bool is_dialog(Hwnd h) { return dialog_state(h) != nullptr; }

bool press_default_button(Hwnd dialog) {
  std::shared_ptr<DialogState> d = dialog_state(dialog);
  if (!d || d->ended) return false;
  const int32_t id = d->open.default_button;
  // Without such a control the dialog still gets the WM_COMMAND that a click would have produced,
  // with notification code 0 and no control handle.
  if (dialog_item(dialog, id))
    click_item(dialog, id);
  else
    window_system()->send(dialog, kWmCommand, static_cast<uintptr_t>(id) & 0xFFFF, 0);
  return true;
}

namespace {
// The top-most visible top-level window when it is a dialog, else 0.
Hwnd top_dialog(WindowSystem& system) {
  // Searched from the back, where the top-most window stands. The first visible one decides: if it
  // is not a dialog the answer is 0, so a key does not reach a dialog lying under another window.
  const std::vector<Hwnd> top = system.children(0);
  for (auto it = top.rbegin(); it != top.rend(); ++it)
    if (system.is_visible(*it)) return is_dialog(*it) ? *it : 0;
  return 0;
}
}  // namespace

bool press_default_of_top_dialog(WindowSystem& system) {
  const Hwnd d = top_dialog(system);
  return d && press_default_button(d);
}

bool press_cancel_button(Hwnd dialog) {
  std::shared_ptr<DialogState> d = dialog_state(dialog);
  if (!d || d->ended) return false;
  // A hidden Cancel button does not count; the dialog then gets the bare command below.
  if (const Hwnd cancel = dialog_item(dialog, kIdCancel); cancel && window_system()->is_visible(cancel))
    return click_item(dialog, kIdCancel);
  // The request counts as handled even when the box stays open.
  if (d->open.message_box) {
    // A box with OK alone closes with it; a Yes/No box has nothing to cancel.
    if (dialog_item(dialog, 1)) click_item(dialog, 1);
    return true;
  }
  window_system()->send(dialog, kWmCommand, static_cast<uintptr_t>(kIdCancel), 0);
  return true;
}

bool press_cancel_of_top_dialog(WindowSystem& system) {
  const Hwnd d = top_dialog(system);
  return d && press_cancel_button(d);
}

// Works on any window, not only on dialogs. Positions are in 96 dpi pixels from the top of the
// parent's client area, so on a dialog with a caption bar the caller has to allow for the bar.
Hwnd create_control(Hwnd parent, const ControlTemplate& control) {
  WindowSystem* ws = window_system();
  if (!ws || !ws->on_interface_thread() || !ws->is_window(parent)) return 0;
  register_classes(ws);
  return make_control(ws, parent, control, 0);
}

bool dialog_ended(Hwnd h) {
  std::shared_ptr<DialogState> d = dialog_state(h);
  // An unknown handle counts as ended, so a caller that waits for the end also stops when the
  // window is gone.
  return !d || d->ended;
}

int32_t dialog_number(Hwnd h) {
  std::shared_ptr<DialogState> d = dialog_state(h);
  return d ? d->number : 0;
}

bool dialog_client_rect(Hwnd dialog, Rect& rect) {
  WindowSystem* ws = window_system();
  if (!is_dialog(dialog) || !ws->client_rect(dialog, rect)) return false;
  rect.top = kCaptionHeight * screen_scale();
  return true;
}

// ---- Controls

Hwnd dialog_item(Hwnd dialog, int32_t id) {
  WindowSystem* ws = window_system();
  return ws ? ws->child_by_id(dialog, id) : 0;
}

bool is_control(Hwnd h) { return control_state(h) != nullptr; }

ControlKind control_kind(Hwnd control) {
  std::shared_ptr<ControlState> c = control_state(control);
  // A window that is no control gives static_text as well; is_control tells the two apart.
  return c ? c->kind : ControlKind::static_text;
}

bool set_item_text(Hwnd dialog, int32_t id, std::u16string_view text) {
  const Hwnd h = dialog_item(dialog, id);
  std::shared_ptr<ControlState> c = control_state(h);
  if (!c) return false;
  WindowSystem* ws = window_system();
  // Texts that can be typed go through set_edit_text, which applies the limit and notifies the
  // parent of a change. Other controls change silently.
  if (c->kind == ControlKind::edit || c->kind == ControlKind::combo_edit) {
    set_edit_text(h, *c, std::u16string(text));
  } else {
    ws->set_text(h, text);
    ws->invalidate(h);
  }
  return true;
}

std::u16string item_text(Hwnd dialog, int32_t id) {
  const Hwnd h = dialog_item(dialog, id);
  return h ? window_system()->text(h) : std::u16string();
}

bool show_item(Hwnd dialog, int32_t id, bool show) {
  const Hwnd h = dialog_item(dialog, id);
  if (!h) return false;
  window_system()->show_window(h, show);
  return true;
}

// The font stays the caller's and must outlive its use here; null goes back to the dialog font.
// Among the kinds painted here only static_text draws with it.
bool set_item_font(Hwnd dialog, int32_t id, Font* font) {
  const Hwnd h = dialog_item(dialog, id);
  std::shared_ptr<ControlState> c = control_state(h);
  if (!c) return false;
  c->font = font;
  window_system()->invalidate(h);
  return true;
}

Font* item_font(Hwnd dialog, int32_t id) {
  std::shared_ptr<ControlState> c = control_state(dialog_item(dialog, id));
  return c ? c->font : nullptr;
}

bool check_button(Hwnd dialog, int32_t id, int state) {
  const Hwnd h = dialog_item(dialog, id);
  std::shared_ptr<ControlState> c = control_state(h);
  if (!c || (c->kind != ControlKind::check_box && c->kind != ControlKind::radio_button)) return false;
  // Any nonzero state means checked. Unlike a tap, this neither notifies the parent nor clears the
  // other radio buttons.
  c->check = state ? kBstChecked : kBstUnchecked;
  window_system()->invalidate(h);
  return true;
}

int button_state(Hwnd dialog, int32_t id) {
  std::shared_ptr<ControlState> c = control_state(dialog_item(dialog, id));
  return c ? c->check : kBstUnchecked;
}

bool select_all(Hwnd dialog, int32_t id) {
  const Hwnd h = dialog_item(dialog, id);
  std::shared_ptr<ControlState> c = control_state(h);
  if (!c || (c->kind != ControlKind::edit && c->kind != ControlKind::combo_edit)) return false;
  c->sel_start = 0;
  c->sel_end = window_system()->text(h).size();
  window_system()->invalidate(h);
  return true;
}

bool set_edit_limit(Hwnd dialog, int32_t id, size_t limit) {
  std::shared_ptr<ControlState> c = control_state(dialog_item(dialog, id));
  if (!c || (c->kind != ControlKind::edit && c->kind != ControlKind::combo_edit)) return false;
  // A text that is already longer stays until its next change.
  c->limit = limit;
  return true;
}

bool edit_selection(Hwnd dialog, int32_t id, size_t& start, size_t& end) {
  std::shared_ptr<ControlState> c = control_state(dialog_item(dialog, id));
  if (!c) return false;
  start = c->sel_start;
  end = c->sel_end;
  return true;
}

bool set_progress(Hwnd dialog, int32_t id, int32_t low, int32_t high, int32_t position) {
  const Hwnd h = dialog_item(dialog, id);
  std::shared_ptr<ControlState> c = control_state(h);
  if (!c || c->kind != ControlKind::progress_bar) return false;
  c->low = low;
  // Raised to low when the limits are reversed, because clamp needs ordered bounds: low 10 and
  // high 5 give 10..10.
  c->high = std::max(low, high);
  c->position = std::clamp(position, c->low, c->high);
  window_system()->invalidate(h);
  return true;
}

int32_t progress_position(Hwnd dialog, int32_t id) {
  std::shared_ptr<ControlState> c = control_state(dialog_item(dialog, id));
  return c ? c->position : 0;
}

// Goes through the same press and release as a tap, so state, capture and notifications follow the
// usual path. The middle passes the inside test unless the control has no width or height. True
// means that the control exists, not that anything happened.
bool click_item(Hwnd dialog, int32_t id) {
  const Hwnd h = dialog_item(dialog, id);
  if (!is_control(h)) return false;
  WindowSystem* ws = window_system();
  Rect r;
  ws->client_rect(h, r);
  const intptr_t middle = point_lparam(r.right / 2, r.bottom / 2);
  ws->send(h, kWmLButtonDown, kMkLButton, middle);
  ws->send(h, kWmLButtonUp, 0, middle);
  return true;
}

ListControl* list_control(Hwnd dialog, int32_t id) {
  std::shared_ptr<ControlState> c = control_state(dialog_item(dialog, id));
  return c ? c->list.get() : nullptr;  // owned by the control, which outlives its callers' use
}

ListView* list_view(Hwnd dialog, int32_t id) {
  std::shared_ptr<ControlState> c = control_state(dialog_item(dialog, id));
  return c ? c->list_view.get() : nullptr;
}

TreeView* tree_view(Hwnd dialog, int32_t id) {
  std::shared_ptr<ControlState> c = control_state(dialog_item(dialog, id));
  return c ? c->tree_view.get() : nullptr;
}

// ---- ListControl

void ListControl::reset() {
  items_.clear();
  selection_ = -1;
  if (window_system() && window) {
    // A combo box shows its choice as window text, which has to be emptied separately; a list box
    // draws from its items.
    if (kind != ControlKind::list_box) window_system()->set_text(window, u"");
    window_system()->invalidate(window);
  }
}

int ListControl::add_string(std::u16string_view text) {
  items_.push_back(Item{std::u16string(text), 0});
  if (window_system() && window) window_system()->invalidate(window);
  return static_cast<int>(items_.size()) - 1;
}

int ListControl::count() const { return static_cast<int>(items_.size()); }

std::u16string ListControl::text(int i) const {
  return i >= 0 && i < count() ? items_[static_cast<size_t>(i)].text : std::u16string();
}

// Silent: the parent hears nothing, in contrast to choose. An index out of range clears the
// choice, and with it a combo box's text.
void ListControl::set_selection(int i) {
  selection_ = i >= 0 && i < count() ? i : -1;
  WindowSystem* ws = window_system();
  if (!ws || !window) return;
  if (kind != ControlKind::list_box) ws->set_text(window, text(selection_));
  ws->invalidate(window);
}

int ListControl::selection() const { return selection_; }

// Starts after start and wraps round, trying start itself last: from 2 in a list of 5 the order is
// 3, 4, 0, 1, 2. With -1 it begins at 0. An empty prefix matches the first row tried.
int ListControl::find_prefix(std::u16string_view prefix, int start) const {
  const int n = count();
  // Folds the case of A to Z only; other letters have to match exactly.
  auto lower = [](char16_t c) { return c < 128 && c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c + 32) : c; };
  for (int k = 1; k <= n; ++k) {
    const int i = ((start < -1 ? -1 : start) + k) % n;
    const std::u16string& t = items_[static_cast<size_t>(i)].text;
    if (t.size() < prefix.size()) continue;
    bool match = true;
    for (size_t j = 0; match && j < prefix.size(); ++j) match = lower(t[j]) == lower(prefix[j]);
    if (match) return i;
  }
  return -1;
}

bool ListControl::set_item_data(int i, intptr_t data) {
  if (i < 0 || i >= count()) return false;
  items_[static_cast<size_t>(i)].data = data;
  return true;
}

intptr_t ListControl::item_data(int i) const {
  // -1 also stands for a bad index, so a stored -1 cannot be told from it.
  return i >= 0 && i < count() ? items_[static_cast<size_t>(i)].data : -1;
}

// The way a user's choice is made: the selection is set first, so the parent's handler reads the
// new row.
void ListControl::choose(int i) {
  set_selection(i);
  if (window) notify_parent(window, kind == ControlKind::list_box ? kLbnSelChange : kCbnSelChange);
}

// ---- The plain message box

int system_message_box(Hwnd owner, std::u16string_view text, std::u16string_view caption, uint32_t style) {
  WindowSystem* ws = window_system();
  if (!ws) return kIdCancel;
  const int32_t s = screen_scale();
  // Divided by the scale because the template built below is in 96 dpi pixels. The bitmap's height
  // can be negative, hence abs.
  const Rect screen{0, 0, ws->presenter().screen().width() / s, std::abs(ws->presenter().screen().height()) / s};
  std::vector<std::pair<int, const char16_t*>> buttons;
  // The low four bits select the button set; an unknown value gets OK alone.
  switch (style & 0xF) {
    case kMbOk: buttons = {{kIdOk, u"OK"}}; break;
    case kMbOkCancel: buttons = {{kIdOk, u"OK"}, {kIdCancel, u"Cancel"}}; break;
    case kMbAbortRetryIgnore: buttons = {{kIdAbort, u"Abort"}, {kIdRetry, u"Retry"}, {kIdIgnore, u"Ignore"}}; break;
    case kMbYesNoCancel: buttons = {{kIdYes, u"Yes"}, {kIdNo, u"No"}, {kIdCancel, u"Cancel"}}; break;
    case kMbYesNo: buttons = {{kIdYes, u"Yes"}, {kIdNo, u"No"}}; break;
    case kMbRetryCancel: buttons = {{kIdRetry, u"Retry"}, {kIdCancel, u"Cancel"}}; break;
    default: buttons = {{kIdOk, u"OK"}}; break;
  }
  DialogTemplate tpl;
  tpl.number = kMessageBoxNumber;
  tpl.caption = std::u16string(caption);
  // On a screen of 240 x 320 the box is 220 wide at x = 10, and its y is (320 - 130) / 2 = 95.
  tpl.width = std::max<int32_t>(120, screen.right - 20);
  tpl.height = 130;
  tpl.x = (screen.right - tpl.width) / 2;
  tpl.y = std::max<int32_t>(0, (screen.bottom - tpl.height) / 2);
  tpl.controls.push_back({kMessageBoxTextId, ControlKind::static_text, 8, 8, tpl.width - 16, 60, std::u16string(text)});
  const int32_t bw = 60, gap = 6;
  // Centres the row of buttons: two take 2 * 60 + 6 = 126, so in a box 220 wide they start at x =
  // 47 and x = 113.
  const int32_t total = static_cast<int32_t>(buttons.size()) * bw + (static_cast<int32_t>(buttons.size()) - 1) * gap;
  int32_t x = (tpl.width - total) / 2;
  for (const auto& [code, label] : buttons) {
    tpl.controls.push_back({code, ControlKind::push_button, x, 76, bw, 24, label});
    x += bw + gap;
  }
  DialogOpen note;
  note.message_box = true;
  note.text = std::u16string(text);
  note.style = style;
  note.default_button = default_button(style);
  const Hwnd h = make_dialog(
      tpl, owner,
      [](Hwnd d, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
        if (m != kWmCommand) return 0;
        const int id = static_cast<int>(w & 0xFFFF);
        // The button ids are also the result codes. A command outside this range is swallowed and
        // the box stays open.
        if (id >= kIdOk && id <= kIdNo) end_dialog(d, id);
        return 1;
      },
      0, true, &note);
  // A box that could not be made answers like Cancel, so callers do not take the failure for
  // consent.
  if (!h) return kIdCancel;
  const intptr_t code = ws->run_modal(h);
  if (ws->is_window(h)) ws->destroy_window(h);
  return static_cast<int>(code);
}

}  // namespace plat
