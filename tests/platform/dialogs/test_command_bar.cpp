// Command bars: buttons of every kind and their states, the layout, taps
// with their notifications, drop-down menus, the combo box and tool tips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs/command_bar.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/ui_script.h"
#include "platform/ventanas_prueba.h"

namespace {

using plat::Hwnd;
using plat::ToolbarButton;

// Red sits in the low byte and blue in the third, 0x00BBGGRR.
constexpr plat::ColorRef kRojo = 0x000000FF, kAzul = 0x00FF0000;

// Builds n solid images of one colour; 256 is the 16 x 16 pixels of one image. A solid colour lets
// the paint test sample any pixel of the image.
std::shared_ptr<const plat::ImageList> Imagenes(int n, plat::ColorRef color) {
  auto l = std::make_shared<plat::ImageList>(16, 16);
  for (int i = 0; i < n; ++i) l->add(std::vector<plat::ColorRef>(256, color));
  return l;
}

// The state argument replaces the default instead of adding to it: passing 0 makes a disabled
// button, and passing kTbStateChecked alone makes one that is checked but not enabled.
ToolbarButton Boton(int32_t command, int32_t image, const char16_t* text = u"", uint8_t style = 0,
                    uint8_t state = plat::kTbStateEnabled) {
  ToolbarButton b;
  b.command = command;
  b.image = image;
  b.text = text;
  b.style = style;
  b.state = state;
  return b;
}

ToolbarButton Separador() { return Boton(0, 5, u"", plat::kTbStyleSep); }

// What the parent heard: notifications as "-701:40" / "-702:40", commands as "cmd:40".
class BarraComandos : public PantallaPrueba {
 protected:
  // Both handlers append to one list, so the tests can check the order between notifications and
  // commands as well as their content.
  explicit BarraComandos(const plat::ScreenSettings& s = plat::ScreenSettings()) : PantallaPrueba(s) {
    handlers[plat::kWmNotify] = [this](Hwnd, uintptr_t, intptr_t l) -> intptr_t {
      const auto* n = reinterpret_cast<const plat::NotifyToolbar*>(l);
      // The cast to a signed type makes the code print as "-701" and not as a large unsigned
      // number.
      heard.push_back(std::to_string(static_cast<int32_t>(n->header.code)) + ":" + std::to_string(n->item));
      EXPECT_EQ(n->header.from, bar);
      return 0;
    };
    handlers[plat::kWmCommand] = [this](Hwnd, uintptr_t w, intptr_t) -> intptr_t {
      // The whole parameter is printed, not just its low 16 bits, so "cmd:40" also shows that a
      // button's command has nothing in the high word.
      heard.push_back("cmd:" + std::to_string(static_cast<uint32_t>(w)));
      return 0;
    };
    main = make(0, 0, 240, 320);
    bar = plat::create_command_bar(main, 7);
  }

  // Presses the middle of a button and releases there, or 60 pixels higher, which is outside the
  // 26-pixel bar. The queue is pumped between the two, so the press is fully handled before the
  // release exists. A hidden button has no rectangle and fails the assertion, which leaves tap but
  // not the calling test.
  void tap(int index, bool release_inside = true) {
    plat::Rect r;
    ASSERT_TRUE(plat::bar_button_rect(bar, index, r)) << index;
    const plat::Point down = ws.client_to_screen(bar, plat::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    const plat::Point up = release_inside ? down : plat::Point{down.x, down.y - 60};
    ws.inject_mouse(plat::WindowSystem::MouseAction::down, down.x, down.y);
    ws.pump_until_idle();
    ws.inject_mouse(plat::WindowSystem::MouseAction::up, up.x, up.y);
    ws.pump_until_idle();
  }

  // bar stays 0 until create_command_bar returns; the notify handler compares each sender with it.
  Hwnd main = 0, bar = 0;
  // Grows over the whole test; clear it before a step whose messages are to be checked alone.
  std::vector<std::string> heard;
};

TEST_F(BarraComandos, SitsAtTheBottomOfItsParent) {
  ASSERT_TRUE(plat::is_command_bar(bar));
  EXPECT_FALSE(plat::is_command_bar(main));
  plat::Rect r;
  ws.window_rect(bar, r);
  EXPECT_EQ(r.top, 320 - 26);
  EXPECT_EQ(r.bottom, 320);
  EXPECT_EQ(r.right - r.left, 240);
  EXPECT_EQ(ws.get_long(bar, plat::WindowSystem::Field::id), 7);
  // Without a parent no bar is made and the handle is 0.
  EXPECT_EQ(plat::create_command_bar(0), 0u);
  // -1 tells a window that is no command bar from an empty bar, which counts 0.
  EXPECT_EQ(plat::bar_button_count(main), -1);
}

class BarraComandosAlta : public BarraComandos {
 protected:
  BarraComandosAlta() : BarraComandos(plat::ScreenSettings{480, 640, 192, 16}) {}
};

// The default screen gives a bar of 26 pixels; doubled, that is 52.
TEST_F(BarraComandosAlta, IsTwiceAsHighAt192Dpi) {
  EXPECT_EQ(plat::command_bar_height(), 52);
  plat::Rect r;
  ws.window_rect(bar, r);
  EXPECT_EQ(r.bottom - r.top, 52);
}

TEST_F(BarraComandos, ButtonsInsertDeleteAndLayOut) {
  EXPECT_EQ(plat::add_bar_images(bar, Imagenes(3, kRojo)), 0);
  // The result is the index of the first image added. Three red ones take 0 to 2, so the blue ones
  // start at 3 and image 4 is the second blue.
  EXPECT_EQ(plat::add_bar_images(bar, Imagenes(2, kAzul)), 3);
  EXPECT_EQ(plat::bar_image_count(bar), 5);
  ASSERT_TRUE(plat::insert_bar_button(bar, 0, Boton(40, 4)));
  // An index past the end appends: the order goes from 40 to 40, separator, and then to 40,
  // separator, 41.
  ASSERT_TRUE(plat::insert_bar_button(bar, 99, Separador()));
  ASSERT_TRUE(plat::insert_bar_button(bar, 99, Boton(41, plat::kTbImageNone, u"Tracks")));
  ASSERT_TRUE(plat::insert_bar_button(bar, 0, Boton(39, 0)));  // before the first
  // The arguments after the bar are the width, the command and the index. Going in at 2, the combo
  // box lands between 40 and the separator.
  const Hwnd combo = plat::insert_bar_combo_box(bar, 50, 43690, 2);
  ASSERT_NE(combo, 0u);
  // 39, 40, combo, separator, 41
  ASSERT_EQ(plat::bar_button_count(bar), 5);
  const int32_t commands[] = {39, 40, 43690, 0, 41};
  for (int i = 0; i < 5; ++i) {
    ToolbarButton b;
    ASSERT_TRUE(plat::bar_button(bar, i, b));
    EXPECT_EQ(b.command, commands[i]) << i;
  }
  EXPECT_EQ(plat::bar_command_index(bar, 41), 4);
  EXPECT_EQ(plat::bar_command_index(bar, 0), -1);  // separators have no command
  // Left to right without gaps; the combo sits in its slot.
  plat::Rect prev{0, 0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    plat::Rect r;
    ASSERT_TRUE(plat::bar_button_rect(bar, i, r));
    // prev starts with right = 0, so the first button must begin at the bar's left edge.
    EXPECT_EQ(r.left, prev.right) << i;
    EXPECT_GT(r.right, r.left) << i;
    prev = r;
  }
  plat::Rect slot, combo_rect;
  plat::bar_button_rect(bar, 2, slot);
  ws.window_rect(combo, combo_rect);
  EXPECT_GE(combo_rect.left, slot.left);
  EXPECT_LE(combo_rect.right, slot.right + 2);
  EXPECT_EQ(combo_rect.right - combo_rect.left, 50);
  // Hiding takes the room away.
  plat::Rect before;
  plat::bar_button_rect(bar, 1, before);
  // Hiding does not renumber: 40 keeps index 1, which now has no rectangle, while the combo box at
  // index 2 moves left to where 40 began.
  ASSERT_TRUE(plat::hide_bar_button(bar, 40, true));
  plat::Rect hidden, after;
  EXPECT_FALSE(plat::bar_button_rect(bar, 1, hidden));
  plat::bar_button_rect(bar, 2, after);
  EXPECT_EQ(after.left, before.left);
  // Deleting the combo box's slot destroys its window; last to first empties.
  EXPECT_TRUE(plat::delete_bar_button(bar, 2));
  EXPECT_FALSE(ws.is_window(combo));
  for (int i = plat::bar_button_count(bar) - 1; i >= 0; --i) EXPECT_TRUE(plat::delete_bar_button(bar, i));
  EXPECT_EQ(plat::bar_button_count(bar), 0);
  EXPECT_FALSE(plat::delete_bar_button(bar, 0));
}

// A text button's "&" marks its accelerator and is not drawn.
TEST_F(BarraComandos, AmpersandsOfTextButtonsAreMarksNotLetters) {
  plat::insert_bar_button(bar, 0, Boton(40, plat::kTbImageNone, u"&Tracks"));
  plat::insert_bar_button(bar, 1, Boton(41, plat::kTbImageNone, u"Tracks"));
  ws.pump_until_idle();
  int widths[2] = {};
  for (int i = 0; i < 2; ++i) {
    plat::Rect r;
    ASSERT_TRUE(plat::bar_button_rect(bar, i, r));
    // Two pixels are taken off each side to keep the button's edge out of the measured ink.
    const plat::Point a = ws.client_to_screen(bar, plat::Point{r.left + 2, r.top + 2}),
                      b = ws.client_to_screen(bar, plat::Point{r.right - 2, r.bottom - 2});
    widths[i] = ink_width(plat::Rect{a.x, a.y, b.x, b.y});
  }
  // Without this check two buttons drawn blank would both measure 0 and pass the comparison below.
  EXPECT_GT(widths[1], 10);
  EXPECT_NEAR(widths[0], widths[1], 2);
}

TEST_F(BarraComandos, StatesByCommand) {
  plat::insert_bar_button(bar, 0, Boton(40, 0));
  plat::insert_bar_button(bar, 1, Boton(41, 0, u"", 0, plat::kTbStateChecked));
  EXPECT_EQ(plat::bar_button_state(bar, 40), plat::kTbStateEnabled);
  EXPECT_EQ(plat::bar_button_state(bar, 41), plat::kTbStateChecked);  // checked without enabled
  // Checking a button that is already checked succeeds too; the result tells whether the command
  // was found, not whether the state changed.
  EXPECT_TRUE(plat::check_bar_button(bar, 41, true));
  EXPECT_TRUE(plat::enable_bar_button(bar, 41, true));
  EXPECT_EQ(plat::bar_button_state(bar, 41), plat::kTbStateChecked | plat::kTbStateEnabled);
  EXPECT_TRUE(plat::enable_bar_button(bar, 40, false));
  EXPECT_TRUE(plat::hide_bar_button(bar, 40, true));
  // Disabling cleared the enabled bit and hiding set its own, so the hidden bit is all that is
  // left.
  EXPECT_EQ(plat::bar_button_state(bar, 40), plat::kTbStateHidden);
  EXPECT_FALSE(plat::check_bar_button(bar, 99, true));
  // An unknown command gives -1, since 0 is a valid state: disabled with no other flag.
  EXPECT_EQ(plat::bar_button_state(bar, 99), -1);
}

TEST_F(BarraComandos, TapsNotifyPressAndReleaseThenCommand) {
  plat::add_bar_images(bar, Imagenes(5, kRojo));
  plat::insert_bar_button(bar, 0, Boton(40, 0));
  plat::insert_bar_button(bar, 1, Separador());
  plat::insert_bar_button(bar, 2, Boton(41, 1, u"", 0, 0));  // disabled
  plat::insert_bar_button(bar, 3, Boton(42, 2, u"", plat::kTbStyleCheck));
  plat::insert_bar_button(bar, 4, Boton(43, 3, u"", 0, plat::kTbStateEnabled | plat::kTbStateChecked));
  const struct {
    int index;
    bool inside;
    std::vector<std::string> heard;
  } cases[] = {
      {0, true, {"-701:40", "-702:40", "cmd:40"}},
      {0, false, {"-701:40", "-702:40"}},  // released outside: no command
      {1, true, {}},                       // separator
      {2, true, {}},                       // disabled
      {3, true, {"-701:42", "-702:42", "cmd:42"}},
      {4, true, {"-701:43", "-702:43", "cmd:43"}},
  };
  for (const auto& c : cases) {
    heard.clear();
    tap(c.index, c.inside);
    EXPECT_EQ(heard, c.heard) << c.index << (c.inside ? "" : " outside");
    // The capture must be gone after a release outside as well, or later taps would still go to
    // the bar.
    EXPECT_EQ(ws.capture(), 0u);
  }
  // The check-style button toggled; a plain checked button keeps its state.
  EXPECT_EQ(plat::bar_button_state(bar, 42), plat::kTbStateEnabled | plat::kTbStateChecked);
  EXPECT_EQ(plat::bar_button_state(bar, 43), plat::kTbStateEnabled | plat::kTbStateChecked);
  // The empty space after the last button.
  heard.clear();
  // y = 310 lies within the bar (294 to 320) and x = 235 close to its right end, past the five
  // buttons.
  ws.inject_mouse(plat::WindowSystem::MouseAction::down, 235, 310);
  ws.inject_mouse(plat::WindowSystem::MouseAction::up, 235, 310);
  ws.pump_until_idle();
  EXPECT_TRUE(heard.empty());
}

TEST_F(BarraComandos, PressedButtonIsHeldUntilRelease) {
  plat::insert_bar_button(bar, 0, Boton(40, plat::kTbImageNone, u"Zoom"));
  plat::Rect r;
  plat::bar_button_rect(bar, 0, r);
  const plat::Point p = ws.client_to_screen(bar, plat::Point{r.left + 3, r.top + 5});
  ws.inject_mouse(plat::WindowSystem::MouseAction::down, p.x, p.y);
  ws.pump_until_idle();
  EXPECT_EQ(heard, (std::vector<std::string>{"-701:40"}));
  EXPECT_EQ(plat::bar_button_state(bar, 40), plat::kTbStateEnabled | plat::kTbStatePressed);
  // With the capture, the bar receives the release even when the stylus has left it.
  EXPECT_EQ(ws.capture(), bar);
  // Deleted while held: the release is told nothing of a button that is gone.
  plat::delete_bar_button(bar, 0);
  // The new button takes the same place, so the release at p falls on it; it must not be credited
  // with a press that began on 40.
  plat::insert_bar_button(bar, 0, Boton(50, plat::kTbImageNone, u"Other"));
  ws.inject_mouse(plat::WindowSystem::MouseAction::up, p.x, p.y);
  ws.pump_until_idle();
  EXPECT_EQ(heard, (std::vector<std::string>{"-701:40"}));
  EXPECT_EQ(ws.capture(), 0u);
}

TEST_F(BarraComandos, DropDownButtonOpensItsMenuAboveTheBar) {
  const plat::Hmenu menu = plat::create_popup_menu();
  plat::append_menu(menu, 0, 501, u"Open");
  plat::append_menu(menu, 0, 502, u"Save");
  // The command is 0, so both notifications carry item 0, and the command that follows comes from
  // the chosen menu item.
  ToolbarButton b = Boton(0, plat::kTbImageNone, u"File",
                          plat::kTbStyleDropDown | plat::kTbStyleAutoSize | plat::kTbStyleWholeDropDown);
  b.data = menu;
  plat::insert_bar_button(bar, 0, b);
  ui::Script script(true);
  script.set_failure_handler([](const std::string& s) { ADD_FAILURE() << s; });
  plat::Rect menu_rect{};
  // The popup's steps are queued before the tap because they run while the menu is open, during
  // the tap's own pumping.
  script.on_popup().run([&](Hwnd w) { ws.window_rect(w, menu_rect); }).choose(502);
  tap(0);
  EXPECT_EQ(heard, (std::vector<std::string>{"-701:0", "-702:0", "cmd:502"}));
  plat::Rect bar_rect;
  ws.window_rect(bar, bar_rect);
  EXPECT_EQ(menu_rect.bottom, bar_rect.top);
  EXPECT_EQ(plat::bar_button_state(bar, 0), plat::kTbStateEnabled);  // no longer pressed
  // A quick tap (its release queued before the menu opens) belongs to the
  // menu: the bar sends no command of its own.
  heard.clear();
  script.on_popup().dismiss();
  plat::Rect r;
  plat::bar_button_rect(bar, 0, r);
  const plat::Point p = ws.client_to_screen(bar, plat::Point{r.left + 2, r.top + 4});
  ws.inject_mouse(plat::WindowSystem::MouseAction::down, p.x, p.y);
  ws.inject_mouse(plat::WindowSystem::MouseAction::up, p.x, p.y);
  ws.pump_until_idle();
  EXPECT_EQ(heard, (std::vector<std::string>{"-701:0", "-702:0"}));
  EXPECT_EQ(ws.capture(), 0u);
  // The button's data refers to the menu, so it is destroyed after the last opening.
  plat::destroy_menu(menu);
}

TEST_F(BarraComandos, ComboBoxReportsToTheParent) {
  plat::insert_bar_button(bar, 0, Boton(40, plat::kTbImageNone, u"A"));
  ASSERT_NE(plat::insert_bar_combo_box(bar, 50, 43690, 1), 0u);
  plat::ListControl* list = plat::list_control(bar, 43690);
  ASSERT_NE(list, nullptr);
  list->add_string(u"elem1");
  std::vector<uintptr_t> commands;
  // Replaces the fixture's handler to keep the raw parameter, which is split below.
  handlers[plat::kWmCommand] = [&](Hwnd, uintptr_t w, intptr_t) -> intptr_t {
    commands.push_back(w);
    return 0;
  };
  list->choose(0);
  ASSERT_EQ(commands.size(), 1u);
  // The low 16 bits hold the control's id and the high 16 the notification code; 43690 just needs
  // to fit in 16 bits.
  EXPECT_EQ(commands[0] & 0xFFFF, 43690u);
  EXPECT_EQ(commands[0] >> 16, plat::kCbnSelChange);
  EXPECT_EQ(list->selection(), 0);
  // A width of 0 is refused and no window is made.
  EXPECT_FALSE(plat::insert_bar_combo_box(bar, 0, 43691, 0));
}

TEST_F(BarraComandos, ToolTipsFollowTheCommandButtons) {
  plat::insert_bar_button(bar, 0, Boton(40, 0));
  plat::insert_bar_button(bar, 1, Separador());
  plat::insert_bar_combo_box(bar, 50, 43690, 2);
  plat::insert_bar_button(bar, 3, Boton(41, 0));
  plat::insert_bar_button(bar, 4, Boton(42, 0));
  ASSERT_TRUE(plat::set_bar_tool_tips(bar, {u"Zoom in", u"Zoom out"}));
  EXPECT_EQ(plat::bar_tool_tips(bar).size(), 2u);
  // Tips are dealt out in order to command buttons, and the separator and combo box use none up.
  // The second tip therefore goes to index 3, and 42, with the list exhausted, gets an empty one.
  const std::u16string tips[] = {u"Zoom in", u"", u"", u"Zoom out", u""};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(plat::bar_button_tip(bar, i), tips[i]) << i;
}

TEST_F(BarraComandos, PaintsImagesGreyedWhenDisabled) {
  plat::add_bar_images(bar, Imagenes(1, kRojo));
  plat::add_bar_images(bar, Imagenes(1, kAzul));
  // Image numbers run on across both added lists: 0 is the red image and 1 the blue.
  plat::insert_bar_button(bar, 0, Boton(40, 1));
  plat::insert_bar_button(bar, 1, Boton(41, 0, u"", 0, 0));
  ws.pump_until_idle();
  // The middle of each image: blue for image 1; the disabled red one shows
  // red and the face colour side by side.
  std::vector<plat::ColorRef> seen[2];
  for (int i = 0; i < 2; ++i) {
    plat::Rect r;
    plat::bar_button_rect(bar, i, r);
    const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Two neighbouring pixels are enough to see the disabled pattern. The mask drops the low three
    // bits of each channel, so 0xFF compares as 0xF8 and small rounding on the screen does not
    // matter.
    for (int dx = 0; dx < 2; ++dx) seen[i].push_back(screen_color(ws.client_to_screen(bar, {cx + dx, cy})) & 0xF8F8F8);
  }
  EXPECT_EQ(seen[0], (std::vector<plat::ColorRef>{kAzul & 0xF8F8F8, kAzul & 0xF8F8F8}));
  EXPECT_NE(seen[1][0], seen[1][1]);
  // Which of the two pixels is red depends on where the pattern falls, so either will do.
  EXPECT_TRUE(seen[1][0] == (kRojo & 0xF8F8F8) || seen[1][1] == (kRojo & 0xF8F8F8));
}

}  // namespace
