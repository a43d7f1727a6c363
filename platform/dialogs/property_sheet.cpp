/*
 * Runs several child dialogs as pages inside one modal dialog, with a hand-drawn tab strip below
 * them. property_sheet copies the header into a Sheet and runs dialog_box. On the init message
 * sheet_proc registers that Sheet, makes the strip, lays everything out and selects the start
 * page. Taps on tabs, the start page and sheet_select_page go through select, which asks the old
 * page for leave before it changes anything. The strip and the exported queries find the Sheet by
 * window handle in one map, so they work only between the init message and the sheet's end.
 */
#include "platform/dialogs/property_sheet.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/dialogs/dialogs_internal.h"
#include "platform/windows/fonts.h"

namespace plat {
namespace {

constexpr const char* kTabClass = "#tabstrip";
constexpr ColorRef kFace = 0x00F0F0F0, kWhite = 0x00FFFFFF;
// Sizes before scaling; layout and tab_rects multiply them by screen_scale().
constexpr int32_t kTabHeight = 22, kButtonRow = 28, kButtonWidth = 70;

struct Sheet {
  SheetHeader header;
  std::vector<Hwnd> pages;  // 0 until the page is first shown
  int current = -1;
  int first_tab = 0;  // the first tab shown when they do not all fit
  bool failed = false;  // the first page could not be made
  Hwnd window = 0, tabs = 0;
  // Filled in by layout, which must run before the first select because each page is created at
  // this place.
  Rect area;  // the pages' place in the sheet's client area
};

// Sheets by window system and handle (shown ones only, interface thread).
std::map<std::pair<WindowSystem*, Hwnd>, Sheet*>& sheets() {
  // Allocated once and not deleted, so the map is still there if something looks a sheet up while
  // statics are being destroyed.
  static auto* m = new std::map<std::pair<WindowSystem*, Hwnd>, Sheet*>();
  return *m;
}

Sheet* find_sheet(Hwnd h) {
  auto it = sheets().find({window_system(), h});
  return it == sheets().end() ? nullptr : it->second;
}

std::u16string tab_title(const Sheet& s, size_t i) {
  const SheetPage& p = s.header.pages[i];
  if (p.flags & kPspUseTitle) return p.title;
  const DialogTemplate* t = find_dialog_template(p.template_number);
  return t ? t->caption : std::u16string();
}

// Sends a page its notification and returns the page's answer. The page must already have a
// window. The record lives in this stack frame, so a page may use the pointer only while it
// handles the message.
intptr_t notify(Sheet& s, int page, uint32_t code) {
  SheetNotify n;
  n.header.from = s.window;
  n.header.id = 0;
  n.header.code = code;
  n.page = &s.header.pages[static_cast<size_t>(page)];
  return window_system()->send(s.pages[static_cast<size_t>(page)], kWmNotify, 0, reinterpret_cast<intptr_t>(&n));
}

void scroll_to_current(Sheet& s);

// Shows page i, making it on first show; false when the shown page refuses
// to be left or page i cannot be made.
bool select(Sheet& s, int i) {
  if (i < 0 || i >= static_cast<int>(s.pages.size())) return false;
  if (i == s.current) return true;
  WindowSystem* ws = window_system();
  // Asked before anything changes, so a refusal leaves the current page, the strip and the new
  // page's slot as they were.
  if (s.current >= 0 && notify(s, s.current, kPsnKillActive) != 0) return false;
  // A reference to the slot, so the handle made below is kept for later visits. If the making
  // fails the slot stays 0 and the next select tries again.
  Hwnd& page = s.pages[static_cast<size_t>(i)];
  if (!page) {
    const SheetPage& rec = s.header.pages[static_cast<size_t>(i)];
    // The page gets a pointer into the sheet's own copy of the header, whose page list does not
    // change while the sheet runs.
    page = create_child_dialog(rec.template_number, s.window, s.area, rec.proc, reinterpret_cast<intptr_t>(&rec));
    if (!page) return false;
  }
  if (s.current >= 0 && ws->is_window(s.pages[static_cast<size_t>(s.current)]))
    ws->show_window(s.pages[static_cast<size_t>(s.current)], false);
  // Set before scroll_to_current, which reads it. The page hears kPsnSetActive while still hidden
  // on its first show, so it can fill its controls before it appears.
  s.current = i;
  scroll_to_current(s);
  notify(s, i, kPsnSetActive);
  ws->show_window(page, true);
  ws->invalidate(s.tabs);
  return true;
}

// The tab titles' widths with their margins.
std::vector<int32_t> tab_widths(const Sheet& s) {
  // Without a device context each width is just the margin, so the tabs still get places.
  std::vector<int32_t> wanted;
  const int32_t margin = 8 * screen_scale();
  WindowSystem* ws = window_system();
  DeviceContext* dc = ws->get_dc(0);
  GdiObject* old = dc && dialog_ui_font() ? gdi().select_object(dc, dialog_ui_font()) : nullptr;
  for (size_t i = 0; i < s.pages.size(); ++i) {
    const std::u16string title = tab_title(s, i);
    Rect e{0, 0, 0, 0};
    // kDtCalcRect only measures: the text's extent comes back in e and nothing is drawn.
    if (dc) gdi().draw_text(dc, title.data(), static_cast<int>(title.size()), &e, kDtSingleLine | kDtCalcRect);
    wanted.push_back(e.right - e.left + margin);
  }
  // The former font goes back before the context is released.
  if (old) gdi().select_object(dc, old);
  if (dc) ws->release_dc(0, dc);
  return wanted;
}

int32_t arrow_width() { return 16 * screen_scale(); }

// One row of tabs in a strip `width` wide, each as wide as its whole title
// and a margin. When they all fit they are stretched to fill the row;
// otherwise the row shows the tabs from the first shown one that fit whole,
// with the two scroll arrows at its right end, and the others get empty
// places. `scrolls` tells which.
std::vector<Rect> tab_rects(const Sheet& s, int32_t width, bool* scrolls = nullptr) {
  const std::vector<int32_t> wanted = tab_widths(s);
  const int32_t height = kTabHeight * screen_scale();
  std::vector<Rect> out(wanted.size(), Rect{0, 0, 0, 0});
  int32_t total = 0;
  for (int32_t w : wanted) total += w;
  // A lone tab never scrolls, however long its title; it takes the full width of the strip.
  const bool scroll = total > width && wanted.size() > 1;
  if (scrolls) *scrolls = scroll;
  if (!scroll) {
    const int32_t n = static_cast<int32_t>(wanted.size());
    int32_t x = 0;
    for (size_t i = 0; i < wanted.size(); ++i) {
      // The spare width is shared out evenly and the last tab takes the rounding remainder. Widths
      // 50, 60 and 70 in a strip of 200 leave 20, so each gains 6: the tabs become 56 and 66, and
      // the last takes 200 - 122 = 78.
      const int32_t w = i + 1 == wanted.size() ? width - x : wanted[i] + (width - total) / n;
      out[i] = Rect{x, 0, x + w, height};
      x += w;
    }
    return out;
  }
  // Widths 80, 90 and 100 in a strip of 220 with arrows of 16 leave room for 188: the first two
  // tabs end at 170 and the third, which would end at 270, gets an empty place.
  const int32_t room = width - 2 * arrow_width();
  int32_t x = 0;
  for (size_t i = static_cast<size_t>(std::max(0, s.first_tab)); i < wanted.size(); ++i) {
    // With x still 0 the first shown tab is placed even when it is wider than the room, and the
    // next line cuts it to fit. At least one tab is therefore always visible.
    if (x + wanted[i] > room && x > 0) break;
    out[i] = Rect{x, 0, x + std::min(wanted[i], room), height};
    x += wanted[i];
  }
  return out;
}

// tab_rects leaves an empty rectangle for a tab scrolled out of the row; this tests for that.
bool shown_whole(const Rect& r) { return r.right > r.left; }

// Scrolls the row so that the current tab shows.
void scroll_to_current(Sheet& s) {
  Rect strip;
  if (s.current < 0 || !window_system()->client_rect(s.tabs, strip)) return;
  if (s.current < s.first_tab) s.first_tab = s.current;
  // Moves the row one tab at a time and measures again. It ends at the latest when the current tab
  // is the first one shown, since that one always gets a place.
  while (s.first_tab < s.current && !shown_whole(tab_rects(s, strip.right)[static_cast<size_t>(s.current)]))
    ++s.first_tab;
}

// Window procedure of the strip. It keeps no state of its own: the Sheet is found through the
// parent window, and painting and hit testing both take their places from tab_rects, so a tap
// lands on what was drawn.
intptr_t tab_proc(Hwnd h, uint32_t m, uintptr_t, intptr_t l) {
  WindowSystem* ws = window_system();
  Sheet* s = find_sheet(ws->parent(h));
  if (!s) return 0;
  if (m == kWmPaint) {
    PaintInfo p;
    if (DeviceContext* dc = ws->begin_paint(h, p)) {
      Rect r;
      ws->client_rect(h, r);
      fill_rect(dc, Rect{0, 0, r.right - 1, r.bottom - 1}, kFace);
      bool scrolls = false;
      const std::vector<Rect> tabs = tab_rects(*s, r.right, &scrolls);
      for (size_t i = 0; i < tabs.size(); ++i) {
        if (!shown_whole(tabs[i])) continue;
        dialog_frame(dc, tabs[i], static_cast<int>(i) == s->current ? kWhite : kFace);
        dialog_text(dc, tab_title(*s, i), tabs[i], kDtCenter | kDtVCenter | kDtSingleLine);
      }
      if (scrolls) {
        const int32_t a = arrow_width();
        const Rect left{r.right - 2 * a, 0, r.right - a, r.bottom}, right{r.right - a, 0, r.right, r.bottom};
        dialog_frame(dc, left, kFace);
        dialog_frame(dc, right, kFace);
        dialog_text(dc, u"<", left, kDtCenter | kDtVCenter | kDtSingleLine);
        dialog_text(dc, u">", right, kDtCenter | kDtVCenter | kDtSingleLine);
      }
      ws->end_paint(h, p);
    }
    return 0;
  }
  if (m == kWmLButtonUp) {
    Rect r;
    ws->client_rect(h, r);
    const Point p = lparam_point(l);
    bool scrolls = false;
    const std::vector<Rect> tabs = tab_rects(*s, r.right, &scrolls);
    // The arrows are tested before the tabs. In a strip of 220 with arrows of 16, x from 188 to
    // 203 is the left arrow and from 204 on the right one.
    if (scrolls && p.x >= r.right - 2 * arrow_width()) {
      // The arrows move the row by one tab, as far as the last one shows.
      if (p.x < r.right - arrow_width()) {
        s->first_tab = std::max(0, s->first_tab - 1);
      } else if (!shown_whole(tabs.back())) {
        ++s->first_tab;
      }
      ws->invalidate(h);
      return 0;
    }
    // The places do not overlap, so at most one tab matches. They were computed before select,
    // which may scroll the row.
    for (size_t i = 0; i < tabs.size(); ++i)
      if (shown_whole(tabs[i]) && p.x >= tabs[i].left && p.x < tabs[i].right && p.y >= tabs[i].top &&
          p.y < tabs[i].bottom)
        select(*s, static_cast<int>(i));
  }
  return 0;
}

// Stacks the sheet from the bottom up: the button row, the tab strip, then the pages in what
// remains. At scale 1 a client area 240 wide and 300 high puts the buttons' row at 272 and the
// strip at 250, with Cancel at x 166 and OK at x 92.
void layout(Sheet& s) {
  WindowSystem* ws = window_system();
  Rect client;
  dialog_client_rect(s.window, client);
  const int32_t sc = screen_scale();
  const int32_t buttons_top = client.bottom - kButtonRow * sc;
  const int32_t strip = kTabHeight * sc;
  const int32_t tabs_top = buttons_top - strip;
  s.area = Rect{0, client.top, client.right, tabs_top};
  ws->move_window(s.tabs, 0, tabs_top, client.right, strip);
  const int32_t bw = kButtonWidth * sc, gap = 4 * sc;
  ws->move_window(dialog_item(s.window, kIdCancel), client.right - bw - gap, buttons_top + 2 * sc, bw,
                  (kButtonRow - 4) * sc);
  ws->move_window(dialog_item(s.window, kIdOk), client.right - 2 * (bw + gap), buttons_top + 2 * sc, bw,
                  (kButtonRow - 4) * sc);
}

intptr_t sheet_proc(Sheet& s, Hwnd h, uint32_t m, uintptr_t w) {
  WindowSystem* ws = window_system();
  if (m == kWmInitDialog) {
    s.window = h;
    // Registered before the strip is created, because tab_proc ignores messages until it can find
    // the sheet here.
    sheets()[{ws, h}] = &s;
    ws->set_text(h, s.header.caption);
    // The resize comes before layout, which reads the client size. Without a usable parent
    // rectangle the sheet covers the screen.
    if (s.header.flags & kPshMaximize) {
      Rect r;
      if (s.header.parent && ws->window_rect(s.header.parent, r)) {
        ws->move_window(h, r.left, r.top, r.right - r.left, r.bottom - r.top, false);
      } else {
        Surface& screen = ws->presenter().screen();
        // The surface's height can carry a sign, so its magnitude is used.
        ws->move_window(h, 0, 0, screen.width(), std::abs(screen.height()), false);
      }
    }
    ws->register_class(kTabClass, tab_proc);
    CreateWindowArgs a;
    a.class_name = kTabClass;
    a.style = kWsChild | kWsVisible;
    a.parent = h;
    a.id = kSheetTabStripId;
    s.tabs = ws->create_window(a);
    layout(s);
    const int n = static_cast<int>(s.pages.size());
    // A start page outside the list falls back to the first page.
    const int start = s.header.start_page >= 0 && s.header.start_page < n ? s.header.start_page : 0;
    if (!select(s, start)) {
      s.failed = true;
      // Posted rather than ended here, so the sheet closes after its initialisation has returned.
      // Cancel asks no page for leave, and the failed flag makes property_sheet return -1 instead
      // of 0.
      ws->post(h, kWmCommand, kIdCancel);
    }
    return 0;
  }
  if (m == kWmCommand) {
    // The low 16 bits of wParam hold the control id.
    const int id = static_cast<int>(w & 0xFFFF);
    if (id == kIdOk) {
      // A nonzero answer from the current page keeps the sheet open, just as it blocks a change of
      // page.
      if (s.current >= 0 && notify(s, s.current, kPsnKillActive) != 0) return 0;
      end_dialog(h, 1);
    } else if (id == kIdCancel) {
      end_dialog(h, 0);
    }
    return 0;
  }
  if (m == kWmDestroy) sheets().erase({ws, h});
  return 0;
}

}  // namespace

intptr_t property_sheet(const SheetHeader& header) {
  WindowSystem* ws = window_system();
  if (!ws || header.pages.empty()) return -1;
  DialogTemplate tpl;
  tpl.number = kPropertySheetNumber;
  tpl.width = 240;
  tpl.height = 300;
  tpl.default_button = kIdOk;
  // The buttons' positions are left at 0 because layout moves both once the sheet's size is known.
  tpl.controls = {{kIdOk, ControlKind::push_button, 0, 0, kButtonWidth, kButtonRow - 4, u"OK"},
                  {kIdCancel, ControlKind::push_button, 0, 0, kButtonWidth, kButtonRow - 4, u"Cancel"}};
  register_dialog_templates({tpl});
  // Shared with the dialog procedure's lambda, so the state lives as long as either needs it and
  // can still be read after dialog_box returns.
  auto s = std::make_shared<Sheet>();
  s->header = header;
  s->pages.assign(header.pages.size(), 0);
  const intptr_t code = dialog_box(
      kPropertySheetNumber, header.parent,
      [s](Hwnd h, uint32_t m, uintptr_t w, intptr_t) { return sheet_proc(*s, h, m, w); }, 0);
  // The map holds plain pointers, so the entry must be gone before the Sheet is. Erasing again
  // after kWmDestroy has done so does nothing.
  sheets().erase({ws, s->window});
  return code < 0 || s->failed ? -1 : code;
}

bool is_property_sheet(Hwnd sheet) { return find_sheet(sheet) != nullptr; }

int sheet_page_count(Hwnd sheet) {
  const Sheet* s = find_sheet(sheet);
  return s ? static_cast<int>(s->pages.size()) : 0;
}

int sheet_current_page(Hwnd sheet) {
  const Sheet* s = find_sheet(sheet);
  return s ? s->current : -1;
}

// Returns 0 alike for an unknown sheet, a page outside the list and a page not shown yet.
Hwnd sheet_page_window(Hwnd sheet, int page) {
  const Sheet* s = find_sheet(sheet);
  if (!s || page < 0 || page >= static_cast<int>(s->pages.size())) return 0;
  return s->pages[static_cast<size_t>(page)];
}

std::vector<Rect> sheet_tab_rects(Hwnd sheet) {
  std::vector<Rect> out;
  const Sheet* s = find_sheet(sheet);
  WindowSystem* ws = window_system();
  Rect strip;
  if (!s || !ws->window_rect(s->tabs, strip)) return out;
  // tab_rects counts from the strip's corner, so visible places are shifted by its screen
  // position. Empty ones stay at zero, so callers can still tell them apart.
  for (const Rect& r : tab_rects(*s, strip.right - strip.left))
    out.push_back(shown_whole(r) ? Rect{r.left + strip.left, r.top + strip.top, r.right + strip.left,
                                        r.bottom + strip.top}
                                 : Rect{0, 0, 0, 0});
  return out;
}

std::vector<std::u16string> sheet_tab_titles(Hwnd sheet) {
  std::vector<std::u16string> out;
  if (const Sheet* s = find_sheet(sheet))
    for (size_t i = 0; i < s->pages.size(); ++i) out.push_back(tab_title(*s, i));
  return out;
}

bool sheet_select_page(Hwnd sheet, int page) {
  Sheet* s = find_sheet(sheet);
  // Choosing the page already shown succeeds without any notification.
  return s && select(*s, page);
}

}  // namespace plat
