// The property sheet: one modal dialog holding several dialog templates as
// pages, one shown at a time, chosen on a tab strip along the bottom (one
// row of tabs with their whole titles, scrolled by two arrows when they do
// not all fit).
//
// A page's window is made the first time the page is shown (WM_INITDIALOG's
// lParam points to the page's record in the sheet, so a page reads its
// `param` from there) and lives until the sheet ends. Pages hear of their
// showing and leaving through WM_NOTIFY (lParam: a SheetNotify):
// kPsnSetActive when a page becomes the shown one, kPsnKillActive when it is
// left for another page or the sheet ends with OK (never on Cancel). A page
// that answers kPsnKillActive with a nonzero result is kept.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"

namespace plat {

constexpr uint32_t kPsnSetActive = static_cast<uint32_t>(-200);
constexpr uint32_t kPsnKillActive = static_cast<uint32_t>(-201);
// Page flag: the record's title names the tab (else the template's caption).
constexpr uint32_t kPspUseTitle = 0x0008;
// Header flags: pages given as records; the sheet fills its owner's window.
constexpr uint32_t kPshPropSheetPage = 0x0008;
constexpr uint32_t kPshMaximize = 0x2000;

// The sheet as a dialog to the open hook (scripts key on this number).
constexpr int32_t kPropertySheetNumber = -101;
// Control ids of the sheet: OK and Cancel are 1 and 2.
constexpr int32_t kSheetTabStripId = 0x3020;

struct SheetPage {
  uint32_t size = 40;
  uint32_t flags = kPspUseTitle;
  int32_t template_number = 0;
  DialogProc proc;
  std::u16string title;
  intptr_t param = 0;
};

struct SheetHeader {
  uint32_t size = 40;
  uint32_t flags = kPshPropSheetPage;
  Hwnd parent = 0;
  std::u16string caption;
  int32_t start_page = 0;
  std::vector<SheetPage> pages;
};

// WM_NOTIFY's lParam for the page notifications.
struct SheetNotify {
  NotifyHeader header;        // from: the sheet; code: kPsnSetActive or kPsnKillActive
  const SheetPage* page = nullptr;  // the page's record
};

// Runs the sheet modally: 1 when it ended with OK, 0 with Cancel, -1 when it
// could not be shown (no pages, no window system, a first page that cannot
// be made).
intptr_t property_sheet(const SheetHeader& header);

// ---- The shown sheet, by its window (scripts and tests)
bool is_property_sheet(Hwnd sheet);
int sheet_page_count(Hwnd sheet);
int sheet_current_page(Hwnd sheet);
// The page's window, 0 while it has not been shown yet.
Hwnd sheet_page_window(Hwnd sheet, int page);
std::vector<std::u16string> sheet_tab_titles(Hwnd sheet);
// The tabs' places on the screen, in page order: each shows its whole title;
// when they do not all fit in the row, an empty place for those scrolled
// out of it (the row's two arrows at its right end scroll it by one tab).
std::vector<Rect> sheet_tab_rects(Hwnd sheet);
// Changes the page as a tap on its tab does; false when the shown page
// refused to be left, or for a page outside the sheet.
bool sheet_select_page(Hwnd sheet, int page);

}  // namespace plat
