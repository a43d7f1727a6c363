// The property sheet: pages made on first show, the page notifications on a
// page change and on OK (never on Cancel), the tab strip and the placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs/dialogs_internal.h"
#include "platform/dialogs/property_sheet.h"
#include "platform/dialogs/ui_script.h"
#include "platform/ventanas_prueba.h"
#include "platform/windows/fonts.h"

namespace {

using plat::Hwnd;

// Runs whole property sheets and checks what their pages are told. A test that opens one first
// queues a script on the sheet's dialog number, then calls property_sheet, which returns once the
// script has clicked OK or Cancel; checks inside run() therefore see a live sheet, and those after
// the call see its result. The page procedure that header() builds adds WM_INITDIALOG and the
// notifications to the shared log, whose order the tests compare. Others measure tabs, tap them
// and check the sheet's placement.
struct Suceso {
  int page;  // the page's param
  uint32_t what;  // WM_INITDIALOG or the notification code
  bool record_matches = true;
};

class HojaPropiedades : public PantallaPrueba {
 protected:
  HojaPropiedades() {
    plat::register_dialog_templates({{901, u"First", 0, 0, 240, 200, false, 1,
                                      {{10, plat::ControlKind::check_box, 6, 6, 100, 18, u"A"}}},
                                     {902, u"Second", 0, 0, 240, 200, false, 1, {}}});
    main_window = make(0, 0, 240, 320);
    script.set_failure_handler([](const std::string& s) { ADD_FAILURE() << s; });
  }
  ~HojaPropiedades() override { plat::clear_dialog_templates(); }

  // Page i gets template 901 when i is even and 902 when odd, and the param 100 + i, which is how
  // the log tells pages apart: header(3) gives 100, 101 and 102 on templates 901, 902 and 901.
  plat::SheetHeader header(int pages, uint32_t flags = plat::kPshPropSheetPage) {
    plat::SheetHeader h;
    h.flags = flags;
    h.parent = main_window;
    h.caption = u"Options";
    for (int i = 0; i < pages; ++i) {
      plat::SheetPage p;
      p.template_number = i % 2 ? 902 : 901;
      // One character is enough for up to nine pages, Tab 1 to Tab 9; the eleven-tab test puts its
      // own titles over these.
      p.title = u"Tab " + std::u16string(1, static_cast<char16_t>(u'1' + i));
      p.param = 100 + i;
      // The procedure's last argument changes type with the message: the page's own record on
      // WM_INITDIALOG, a SheetNotify on WM_NOTIFY. Capturing this ties the header to the fixture,
      // which must outlive the sheet.
      p.proc = [this](Hwnd, uint32_t m, uintptr_t, intptr_t l) -> intptr_t {
        if (m == plat::kWmInitDialog) {
          const auto* rec = reinterpret_cast<const plat::SheetPage*>(l);
          log.push_back({static_cast<int>(rec->param), m});
        } else if (m == plat::kWmNotify) {
          const auto* n = reinterpret_cast<const plat::SheetNotify*>(l);
          log.push_back({static_cast<int>(n->page->param), n->header.code});
          // The entry is logged before the refusal, so a refused attempt still counts. A return of
          // 1 refuses; with refuse at -1 no page matches, as params start at 100.
          if (n->header.code == plat::kPsnKillActive && static_cast<int>(n->page->param) == refuse) return 1;
        }
        return 0;
      };
      h.pages.push_back(p);
    }
    return h;
  }

  Hwnd main_window = 0;
  ui::Script script{true};
  std::vector<Suceso> log;
  int refuse = -1;  // the param of a page that refuses to be left
};

bool operator==(const Suceso& a, const Suceso& b) { return a.page == b.page && a.what == b.what; }
std::ostream& operator<<(std::ostream& o, const Suceso& s) { return o << "{" << s.page << ", " << s.what << "}"; }

constexpr uint32_t kInit = plat::kWmInitDialog, kSet = plat::kPsnSetActive, kKill = plat::kPsnKillActive;

TEST_F(HojaPropiedades, PagesAreMadeOnFirstShowAndNotifiedOnChangesAndOk) {
  std::vector<Hwnd> windows;
  script.on_dialog(plat::kPropertySheetNumber)
      .run([&](Hwnd sheet) {
        EXPECT_EQ(plat::sheet_page_count(sheet), 3);
        EXPECT_EQ(plat::sheet_current_page(sheet), 0);
        EXPECT_NE(plat::sheet_page_window(sheet, 0), 0u);
        EXPECT_EQ(plat::sheet_page_window(sheet, 2), 0u);  // not shown yet
        EXPECT_TRUE(plat::sheet_select_page(sheet, 2));
        EXPECT_TRUE(plat::sheet_select_page(sheet, 0));
        EXPECT_TRUE(plat::sheet_select_page(sheet, 0));  // the shown one: nothing happens
        EXPECT_FALSE(plat::sheet_select_page(sheet, 3));
        for (int i = 0; i < 3; ++i) windows.push_back(plat::sheet_page_window(sheet, i));
        EXPECT_TRUE(ws.is_visible(windows[0]));
        EXPECT_FALSE(ws.is_visible(windows[2]));
        EXPECT_EQ(windows[1], 0u);
        EXPECT_EQ(ws.parent(windows[0]), sheet);
      })
      .click(plat::kIdOk);
  EXPECT_EQ(plat::property_sheet(header(3)), 1);
  // Opening gives init and set for 100; going to page 2 kills 100, then makes and sets 102; coming
  // back kills 102 and sets 100 with no second init, as its window was kept. Selecting the shown
  // page or page 3 adds nothing, and OK sends the last kill.
  const std::vector<Suceso> expected = {{100, kInit}, {100, kSet}, {100, kKill}, {102, kInit},
                                        {102, kSet},  {102, kKill}, {100, kSet},  {100, kKill}};
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(ws.is_window(windows[0]));
}

TEST_F(HojaPropiedades, CancelEndsWithoutKillActive) {
  script.on_dialog(plat::kPropertySheetNumber).run([](Hwnd sheet) { plat::sheet_select_page(sheet, 1); }).click(
      plat::kIdCancel);
  EXPECT_EQ(plat::property_sheet(header(2)), 0);
  // The last entry is the set of 101: the kill of 100 comes from the page change, and Cancel adds
  // none after it.
  const std::vector<Suceso> expected = {{100, kInit}, {100, kSet}, {100, kKill}, {101, kInit}, {101, kSet}};
  EXPECT_EQ(log, expected);
}

TEST_F(HojaPropiedades, APageThatRefusesKillActiveIsKept) {
  // 100 is the param of page 0, the one shown at the start, so both the page change and OK meet a
  // refusal.
  refuse = 100;
  bool moved = true;
  script.on_dialog(plat::kPropertySheetNumber)
      .run([&](Hwnd sheet) {
        moved = plat::sheet_select_page(sheet, 1);
        EXPECT_EQ(plat::sheet_current_page(sheet), 0);
      })
      .click(plat::kIdOk)
      .expect_open()
      .click(plat::kIdCancel);
  EXPECT_EQ(plat::property_sheet(header(2)), 0);
  EXPECT_FALSE(moved);
  EXPECT_EQ(log.size(), 4u);  // init, set, refused kill, refused kill on OK
}

// Eleven tabs of long titles on the small screen: each shown tab shows its
// whole title in the one row between the page and the OK and Cancel row,
// the row's right arrow brings the others in, a tap on each shows its page,
// and the caption bar and the buttons are still drawn after the change.
TEST_F(HojaPropiedades, ManyTabsShowTheirWholeTitlesAndScroll) {
  const char16_t* titles[] = {u"Maps", u"Start-up and views", u"Communications", u"Coordinates",
                              u"Moving map", u"Folders", u"Language and units", u"Tracks",
                              u"Waypoints", u"Elevation models", u"GPRS"};
  plat::SheetHeader h = header(11);
  h.flags |= plat::kPshMaximize;
  for (int i = 0; i < 11; ++i) h.pages[static_cast<size_t>(i)].title = titles[i];
  std::vector<plat::Rect> tabs(11);
  std::vector<int> shown;
  plat::Rect ok, page, strip;
  int caption_ink = 0, button_ink = 0;
  auto tap = [&](int32_t x, int32_t y) {
    ws.inject_mouse(plat::WindowSystem::MouseAction::down, x, y);
    ws.inject_mouse(plat::WindowSystem::MouseAction::up, x, y);
    ws.pump_until_idle();
  };
  script.on_dialog(plat::kPropertySheetNumber)
      .run([&](Hwnd sheet) {
        ws.pump_until_idle();
        ws.window_rect(plat::dialog_item(sheet, plat::kIdOk), ok);
        ws.window_rect(plat::dialog_item(sheet, plat::kSheetTabStripId), strip);
        for (size_t i = 0; i < 11; ++i) {
          // A right edge of 0 marks a tab that is scrolled out of the strip. The limit of eleven
          // taps keeps a strip that does not scroll from looping forever.
          for (int k = 0; k < 11 && plat::sheet_tab_rects(sheet)[i].right == 0; ++k)
            tap(strip.right - 4, (strip.top + strip.bottom) / 2);  // the right arrow
          tabs[i] = plat::sheet_tab_rects(sheet)[i];
          tap((tabs[i].left + tabs[i].right) / 2, (tabs[i].top + tabs[i].bottom) / 2);
          shown.push_back(plat::sheet_current_page(sheet));
        }
        ws.window_rect(plat::sheet_page_window(sheet, 10), page);
        plat::Rect whole;
        ws.window_rect(sheet, whole);
        // The caption's text is white on the caption colour: not light.
        caption_ink = dark_pixels(plat::Rect{whole.left, whole.top, whole.right, whole.top + plat::kCaptionHeight});
        button_ink = dark_pixels(ok);
      })
      .click(plat::kIdOk);
  plat::property_sheet(h);
  // The loop below indexes shown by tab, so a script that never ran must stop the test here.
  ASSERT_EQ(shown.size(), 11u);
  plat::DeviceContext* dc = ws.get_dc(0);
  plat::GdiObject* old = plat::gdi().select_object(dc, plat::dialog_ui_font());
  for (size_t i = 0; i < tabs.size(); ++i) {
    SCOPED_TRACE(i);
    plat::Rect e{0, 0, 0, 0};
    const std::u16string title = titles[i];
    // kDtCalcRect only measures: it sets e to the title's size in the font selected above and
    // draws nothing.
    plat::gdi().draw_text(dc, title.data(), static_cast<int>(title.size()), &e,
                          plat::kDtSingleLine | plat::kDtCalcRect);
    EXPECT_GE(tabs[i].right - tabs[i].left, e.right - e.left + 2);  // the whole title and its margins
    EXPECT_EQ(tabs[i].top, strip.top);                             // one row
    EXPECT_LE(tabs[i].right, strip.right - 2 * 16);                // left of the arrows
    EXPECT_EQ(shown[i], static_cast<int>(i));
  }
  plat::gdi().select_object(dc, old);
  ws.release_dc(0, dc);
  EXPECT_EQ(page.bottom, strip.top);
  EXPECT_LE(strip.bottom, ok.top);
  EXPECT_EQ(page.bottom - page.top, 320 - plat::kCaptionHeight - 22 - 28);  // the page keeps the room of one row
  EXPECT_GT(caption_ink, 100);  // the caption bar is there
  EXPECT_GT(button_ink, 30);    // the OK button too
}

TEST_F(HojaPropiedades, TabTapsChangePagesAndTitlesFollowTheFlag) {
  plat::SheetHeader h = header(3);
  h.pages[1].flags = 0;  // the template's caption names the tab
  std::vector<std::u16string> titles;
  int after_tap = -1;
  script.on_dialog(plat::kPropertySheetNumber)
      .run([&](Hwnd sheet) {
        titles = plat::sheet_tab_titles(sheet);
        plat::Rect r;
        ws.window_rect(plat::dialog_item(sheet, plat::kSheetTabStripId), r);
        // Five sixths of the way along is the middle of the last third: a strip from 0 to 240 is
        // tapped at 200, inside 160 to 240.
        const int32_t x = r.left + (r.right - r.left) * 5 / 6, y = (r.top + r.bottom) / 2;  // the third tab
        ws.inject_mouse(plat::WindowSystem::MouseAction::down, x, y);
        ws.inject_mouse(plat::WindowSystem::MouseAction::up, x, y);
        ws.pump_until_idle();
        after_tap = plat::sheet_current_page(sheet);
      })
      .click(plat::kIdOk);
  plat::property_sheet(h);
  EXPECT_EQ(titles, (std::vector<std::u16string>{u"Tab 1", u"Second", u"Tab 3"}));
  EXPECT_EQ(after_tap, 2);
}

TEST_F(HojaPropiedades, MaximisedFillsTheOwnerAndStartPageIsShownFirst) {
  ws.move_window(main_window, 0, 0, 240, 320);
  struct Caso {
    uint32_t flags;
    int32_t start;
    int expected_page;
    plat::Rect expected;
  };
  // The first case asks for page 1 and the owner's whole area; the second asks for page 7 of two,
  // which falls back to page 0, and without the maximise flag ends at 300 instead of 320.
  const Caso casos[] = {
      {plat::kPshPropSheetPage | plat::kPshMaximize, 1, 1, {0, 0, 240, 320}},
      {plat::kPshPropSheetPage, 7, 0, {0, 0, 240, 300}},  // out of range: the first
  };
  for (const Caso& c : casos) {
    plat::Rect r;
    int page = -1;
    script.on_dialog(plat::kPropertySheetNumber)
        .run([&](Hwnd sheet) {
          ws.window_rect(sheet, r);
          page = plat::sheet_current_page(sheet);
        })
        .click(plat::kIdOk);
    plat::SheetHeader h = header(2, c.flags);
    h.start_page = c.start;
    plat::property_sheet(h);
    EXPECT_EQ(page, c.expected_page);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

// Failure is -1, apart from 1 for OK and 0 for Cancel. No script is queued because no sheet opens,
// and the empty log shows that no page was initialised.
TEST_F(HojaPropiedades, NoPagesOrAnUnknownFirstTemplateFail) {
  EXPECT_EQ(plat::property_sheet(header(0)), -1);
  plat::SheetHeader h = header(1);
  h.pages[0].template_number = 999;
  // An empty log function keeps any message about the expected failure out of the test output; the
  // null below takes it out again for later tests.
  plat::set_dialog_log([](std::string_view) {});
  EXPECT_EQ(plat::property_sheet(h), -1);
  plat::set_dialog_log(nullptr);
  EXPECT_TRUE(log.empty());
}

}  // namespace
