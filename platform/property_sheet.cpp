/*
 * Runs a modal dialog of tabbed pages with OK and Cancel. property_sheet() builds a Sheet and
 * hands it to dialog_box(); sheet_proc() then registers it by window handle, creates the tab
 * strip, lays everything out and selects the start page. Page changes go through select(), whether
 * they come from a tap on the strip or from sheet_select_page(), so the page being left can
 * refuse. The query functions find the Sheet through the shared map, so they answer only while the
 * sheet is registered.
 */
#include "platform/property_sheet.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/dialogs_internal.h"
#include "platform/fonts.h"

namespace plat {
namespace {

constexpr const char* kTabClass = "#tabstrip";
constexpr ColorRef kFace = 0x00F0F0F0, kWhite = 0x00FFFFFF;
// Unscaled sizes: the layout code multiplies them by screen_scale().
constexpr int32_t kTabHeight = 22, kButtonRow = 28, kButtonWidth = 70;

// State of one open sheet. `pages` runs parallel to `header.pages`, index for index, and keeps its
// size after property_sheet() sets it. `header` must stay in place while pages exist, since they
// are handed pointers into it.
struct Sheet {
  SheetHeader header;
  std::vector<Hwnd> pages;  // 0 until the page is first shown
  int current = -1;
  bool failed = false;  // the first page could not be made
  Hwnd window = 0, tabs = 0;
  Rect area;  // the pages' place in the sheet's client area
};

// Sheets by window system and handle (shown ones only, interface thread).
std::map<std::pair<WindowSystem*, Hwnd>, Sheet*>& sheets() {
  // Allocated once and never freed, so no static destructor takes the map away at exit.
  static auto* m = new std::map<std::pair<WindowSystem*, Hwnd>, Sheet*>();
  return *m;
}

Sheet* find_sheet(Hwnd h) {
  auto it = sheets().find({window_system(), h});
  return it == sheets().end() ? nullptr : it->second;
}

// The page's own title wins when its flag is set; otherwise the caption of its dialog template, or
// an empty title when there is no such template.
std::u16string tab_title(const Sheet& s, size_t i) {
  const SheetPage& p = s.header.pages[i];
  if (p.flags & kPspUseTitle) return p.title;
  const DialogTemplate* t = find_dialog_template(p.template_number);
  return t ? t->caption : std::u16string();
}

// Sends the page a notification and returns its answer. The page's window must already exist, and
// the structure lives on this stack frame, so a handler must not keep its address.
intptr_t notify(Sheet& s, int page, uint32_t code) {
  SheetNotify n;
  n.header.from = s.window;
  n.header.id = 0;
  n.header.code = code;
  n.page = &s.header.pages[static_cast<size_t>(page)];
  return window_system()->send(s.pages[static_cast<size_t>(page)], kWmNotify, 0, reinterpret_cast<intptr_t>(&n));
}

// Shows page i, making it on first show; false when the shown page refuses
// to be left or page i cannot be made.
bool select(Sheet& s, int i) {
  if (i < 0 || i >= static_cast<int>(s.pages.size())) return false;
  if (i == s.current) return true;
  WindowSystem* ws = window_system();
  // Asked before anything changes: a nonzero answer leaves the current page shown and page i
  // unmade.
  if (s.current >= 0 && notify(s, s.current, kPsnKillActive) != 0) return false;
  Hwnd& page = s.pages[static_cast<size_t>(i)];
  if (!page) {
    // The page gets the address of its record in the sheet's own header copy as its init
    // parameter.
    const SheetPage& rec = s.header.pages[static_cast<size_t>(i)];
    page = create_child_dialog(rec.template_number, s.window, s.area, rec.proc, reinterpret_cast<intptr_t>(&rec));
    if (!page) return false;
  }
  if (s.current >= 0 && ws->is_window(s.pages[static_cast<size_t>(s.current)]))
    ws->show_window(s.pages[static_cast<size_t>(s.current)], false);
  // Set before the notification, so a handler that asks for the current page gets the new one. The
  // page is shown only after it has handled kPsnSetActive.
  s.current = i;
  notify(s, i, kPsnSetActive);
  ws->show_window(page, true);
  ws->invalidate(s.tabs);
  return true;
}

// The tabs' places in a strip `width` wide: each as wide as its whole title
// and a margin, as many a row as fit, rows from the top, the tabs of a row
// stretched to fill it. Empty when there are no pages.
std::vector<Rect> tab_rects(const Sheet& s, int32_t width) {
  std::vector<Rect> out;
  const int32_t sc = screen_scale(), margin = 8 * sc, height = kTabHeight * sc;
  WindowSystem* ws = window_system();
  DeviceContext* dc = ws->get_dc(0);
  GdiObject* old = dc && dialog_ui_font() ? gdi().select_object(dc, dialog_ui_font()) : nullptr;
  std::vector<int32_t> wanted;
  for (size_t i = 0; i < s.pages.size(); ++i) {
    const std::u16string title = tab_title(s, i);
    Rect e{0, 0, 0, 0};
    if (dc) gdi().draw_text(dc, title.data(), static_cast<int>(title.size()), &e, kDtSingleLine | kDtCalcRect);
    // Limited to the strip's width, so an overlong title gets a row to itself. Without a device
    // context the measured width stays 0 and only the margin counts.
    wanted.push_back(std::min(width, e.right - e.left + margin));
  }
  if (old) gdi().select_object(dc, old);
  if (dc) ws->release_dc(0, dc);
  size_t first = 0;
  int32_t top = 0;
  while (first < wanted.size()) {
    // For a width of 240 and wanted widths 100, 90 and 80, the first row takes two tabs (190, as
    // 270 would not fit). The spare 50 gives the first tab 125 and the last the remaining 115; the
    // third tab fills the second row with 240.
    size_t end = first;
    int32_t used = 0;
    while (end < wanted.size() && (end == first || used + wanted[end] <= width)) used += wanted[end++];
    // The row's spare room shared out, the last tab taking what is left.
    const int32_t spare = width - used, n = static_cast<int32_t>(end - first);
    int32_t x = 0;
    for (size_t i = first; i < end; ++i) {
      const int32_t w = i + 1 == end ? width - x : wanted[i] + spare / n;
      out.push_back(Rect{x, top, x + w, top + height});
      x += w;
    }
    top += height;
    first = end;
  }
  return out;
}

// The last tab's bottom edge divided by the row height: at scale 1, a bottom of 44 means 2 rows.
// At least 1, so the strip keeps a height even without tabs.
int tab_rows(const Sheet& s, int32_t width) {
  const std::vector<Rect> r = tab_rects(s, width);
  return r.empty() ? 1 : (r.back().bottom / (kTabHeight * screen_scale()));
}

// Serves the strip's window. It holds no state of its own and finds its sheet through the parent
// window, so messages that arrive before the sheet is registered are ignored.
intptr_t tab_proc(Hwnd h, uint32_t m, uintptr_t, intptr_t l) {
  WindowSystem* ws = window_system();
  Sheet* s = find_sheet(ws->parent(h));
  if (!s) return 0;
  if (m == kWmPaint) {
    PaintInfo p;
    if (DeviceContext* dc = ws->begin_paint(h, p)) {
      Rect r;
      ws->client_rect(h, r);
      const std::vector<Rect> tabs = tab_rects(*s, r.right);
      for (size_t i = 0; i < tabs.size(); ++i) {
        dialog_frame(dc, tabs[i], static_cast<int>(i) == s->current ? kWhite : kFace);
        dialog_text(dc, tab_title(*s, i), tabs[i], kDtCenter | kDtVCenter | kDtSingleLine);
      }
      ws->end_paint(h, p);
    }
    return 0;
  }
  if (m == kWmLButtonUp) {
    Rect r;
    ws->client_rect(h, r);
    const Point p = lparam_point(l);
    // Computed from the same client width as for painting, so a tap hits the tab drawn there.
    // Right and bottom edges are excluded, so neighbouring tabs never both match.
    const std::vector<Rect> tabs = tab_rects(*s, r.right);
    for (size_t i = 0; i < tabs.size(); ++i)
      if (p.x >= tabs[i].left && p.x < tabs[i].right && p.y >= tabs[i].top && p.y < tabs[i].bottom)
        select(*s, static_cast<int>(i));
  }
  return 0;
}

// Stacks the sheet from the bottom up: buttons, then the tab strip, and the rest for the pages.
// With a client area of 240 by 300 at scale 1 and one row of tabs, the buttons' row starts at 272
// and the strip at 250; OK lies at x 92 and Cancel at 166.
void layout(Sheet& s) {
  WindowSystem* ws = window_system();
  Rect client;
  dialog_client_rect(s.window, client);
  const int32_t sc = screen_scale();
  const int32_t buttons_top = client.bottom - kButtonRow * sc;
  // As many rows of tabs as the titles need to show whole.
  const int32_t strip = tab_rows(s, client.right) * kTabHeight * sc;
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
    // Registered before the strip is created, since tab_proc() looks the sheet up by its parent.
    sheets()[{ws, h}] = &s;
    ws->set_text(h, s.header.caption);
    if (s.header.flags & kPshMaximize) {
      Rect r;
      if (s.header.parent && ws->window_rect(s.header.parent, r)) {
        ws->move_window(h, r.left, r.top, r.right - r.left, r.bottom - r.top, false);
      } else {
        Surface& screen = ws->presenter().screen();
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
    // Must come before select(), which makes the first page in the area computed here.
    layout(s);
    const int n = static_cast<int>(s.pages.size());
    const int start = s.header.start_page >= 0 && s.header.start_page < n ? s.header.start_page : 0;
    if (!select(s, start)) {
      // The posted Cancel ends the dialog with 0, the same as a user's Cancel; this flag lets
      // property_sheet() return -1 instead.
      s.failed = true;
      ws->post(h, kWmCommand, kIdCancel);
    }
    return 0;
  }
  if (m == kWmCommand) {
    const int id = static_cast<int>(w & 0xFFFF);
    if (id == kIdOk) {
      // Only the current page is asked, and a nonzero answer keeps the sheet open. Cancel asks no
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

// Blocks until the sheet closes: 1 for OK, 0 for Cancel, -1 when there is no window system, no
// page, or the dialog or its first page could not be made.
intptr_t property_sheet(const SheetHeader& header) {
  WindowSystem* ws = window_system();
  if (!ws || header.pages.empty()) return -1;
  DialogTemplate tpl;
  tpl.number = kPropertySheetNumber;
  tpl.width = 240;
  tpl.height = 300;
  tpl.default_button = kIdOk;
  // The positions are placeholders; layout() moves both buttons once the window exists.
  tpl.controls = {{kIdOk, ControlKind::push_button, 0, 0, kButtonWidth, kButtonRow - 4, u"OK"},
                  {kIdCancel, ControlKind::push_button, 0, 0, kButtonWidth, kButtonRow - 4, u"Cancel"}};
  register_dialog_templates({tpl});
  auto s = std::make_shared<Sheet>();
  s->header = header;
  s->pages.assign(header.pages.size(), 0);
  // The procedure shares ownership of the Sheet, which therefore lives as long as any copy of the
  // procedure does.
  const intptr_t code = dialog_box(
      kPropertySheetNumber, header.parent,
      [s](Hwnd h, uint32_t m, uintptr_t w, intptr_t) { return sheet_proc(*s, h, m, w); }, 0);
  // Does nothing when kWmDestroy already removed the entry.
  sheets().erase({ws, s->window});
  return code < 0 || s->failed ? -1 : code;
}

bool is_property_sheet(Hwnd sheet) { return find_sheet(sheet) != nullptr; }

int sheet_page_count(Hwnd sheet) {
  const Sheet* s = find_sheet(sheet);
  return s ? static_cast<int>(s->pages.size()) : 0;
}

// -1 for an unknown sheet and also before the first page is selected.
int sheet_current_page(Hwnd sheet) {
  const Sheet* s = find_sheet(sheet);
  return s ? s->current : -1;
}

// 0 also for a valid page that has not been shown yet.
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
  // tab_rects() counts from the strip's corner; adding the strip's window position puts the tabs
  // in the coordinates of window_rect().
  for (const Rect& r : tab_rects(*s, strip.right - strip.left))
    out.push_back(Rect{r.left + strip.left, r.top + strip.top, r.right + strip.left, r.bottom + strip.top});
  return out;
}

std::vector<std::u16string> sheet_tab_titles(Hwnd sheet) {
  std::vector<std::u16string> out;
  if (const Sheet* s = find_sheet(sheet))
    for (size_t i = 0; i < s->pages.size(); ++i) out.push_back(tab_title(*s, i));
  return out;
}

// Follows the same path as a tap on a tab: false when the sheet is unknown, the index is out of
// range, the current page refuses or the new one cannot be made.
bool sheet_select_page(Hwnd sheet, int page) {
  Sheet* s = find_sheet(sheet);
  return s && select(*s, page);
}

}  // namespace plat
