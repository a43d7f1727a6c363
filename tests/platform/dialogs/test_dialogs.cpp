// Dialogs from templates, their controls and the scripted runner.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/ui_script.h"
#include "platform/ipc/remote_control.h"
#include "tests/platform/ventanas_prueba.h"

namespace {

using plat::ControlKind;

constexpr int32_t kForm = 9001;

plat::DialogTemplate form_template() {
  plat::DialogTemplate t;
  t.number = kForm;
  t.caption = u"Form";
  t.x = 10;
  t.y = 10;
  t.width = 200;
  t.height = 220;
  t.controls = {
      {10, ControlKind::edit, 5, 5, 120, 20, u"abc"},
      {11, ControlKind::combo_list, 5, 30, 120, 20, u""},
      {12, ControlKind::combo_edit, 5, 55, 120, 20, u""},
      {13, ControlKind::list_box, 5, 80, 120, 60, u""},
      {14, ControlKind::check_box, 5, 145, 80, 16, u"Check"},
      {15, ControlKind::radio_button, 90, 145, 50, 16, u"A"},
      {16, ControlKind::radio_button, 140, 145, 50, 16, u"B"},
      {17, ControlKind::owner_draw_button, 5, 165, 40, 20, u""},
      {1, ControlKind::push_button, 60, 170, 60, 24, u"OK"},
      {2, ControlKind::push_button, 130, 170, 60, 24, u"Cancel"},
  };
  return t;
}

struct Command {
  int id;
  uint32_t code;
};

class Dialogos : public PantallaPrueba {
 protected:
  Dialogos() { plat::register_dialog_templates({form_template()}); }
  ~Dialogos() override { plat::clear_dialog_templates(); }

  // A procedure that records commands and ends on 1 and 2.
  plat::DialogProc recorder() {
    return [this](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) -> intptr_t {
      if (m == plat::kWmInitDialog) {
        init_param = l;
        if (init) init(h);
      }
      if (m == plat::kWmDrawItem) draw_items.push_back(*reinterpret_cast<plat::DrawItem*>(l));
      if (m == plat::kWmCommand) {
        const int id = static_cast<int>(w & 0xFFFF);
        commands.push_back({id, static_cast<uint32_t>(w >> 16)});
        if (id == 1 || id == 2) plat::end_dialog(h, id);
        return 1;
      }
      return 0;
    };
  }

  bool has(int id, uint32_t code) const {
    for (const Command& c : commands)
      if (c.id == id && c.code == code) return true;
    return false;
  }

  std::vector<Command> commands;
  std::vector<plat::DrawItem> draw_items;
  std::function<void(plat::Hwnd)> init;
  intptr_t init_param = 0;
};

TEST_F(Dialogos, UnknownTemplateFailsWithMinusOneAndALogLine) {
  std::vector<std::string> lines;
  auto previous = plat::set_dialog_log([&](std::string_view s) { lines.emplace_back(s); });
  EXPECT_EQ(plat::dialog_box(4242, 0, recorder(), 0), -1);
  EXPECT_EQ(plat::create_dialog(4242, 0, recorder(), 0), 0u);
  plat::set_dialog_log(previous);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("4242"), std::string::npos);
}

TEST_F(Dialogos, ScriptedStepsRunThroughRealMessages) {
  ui::Script script(true);
  script.set_failure_handler([](const std::string& s) { ADD_FAILURE() << s; });
  std::u16string at_ok;
  script.on_dialog(kForm)
      .set_text(10, "25")
      .type(10, u"x")
      .check(14, true)
      .click(16)
      .run([&](plat::Hwnd h) { at_ok = plat::item_text(h, 10); })
      .click(1);
  EXPECT_EQ(plat::dialog_box(kForm, 0, recorder(), 77), 1);
  EXPECT_EQ(init_param, 77);
  EXPECT_EQ(at_ok, u"25x");
  EXPECT_TRUE(has(10, plat::kEnChange));
  EXPECT_TRUE(has(14, plat::kBnClicked));
  EXPECT_TRUE(has(16, plat::kBnClicked));
  EXPECT_EQ(commands.back().id, 1);
  EXPECT_EQ(script.unused(), 0u);
  EXPECT_TRUE(script.unscripted().empty());
}

TEST_F(Dialogos, UnscriptedDialogTakesItsDefaultButtonAndIsRecorded) {
  ui::Script script;
  EXPECT_EQ(plat::dialog_box(kForm, 0, recorder(), 0), 1);
  ASSERT_EQ(script.unscripted().size(), 1u);
  EXPECT_EQ(script.unscripted()[0].number, kForm);
  EXPECT_EQ(script.unscripted()[0].caption, u"Form");
  EXPECT_EQ(script.unscripted()[0].button, 1);

  std::vector<std::string> failures;
  ui::Script strict(true);
  strict.set_failure_handler([&](const std::string& s) { failures.push_back(s); });
  strict.on_dialog(kForm).click(2).expect_open();
  EXPECT_EQ(plat::dialog_box(kForm, 0, recorder(), 0), 2);
  EXPECT_EQ(failures.size(), 1u);  // closed before its steps were done
  EXPECT_EQ(plat::dialog_box(kForm, 0, recorder(), 0), 1);
  EXPECT_EQ(failures.size(), 2u);  // not scripted
}

TEST_F(Dialogos, PlainMessageBoxIsRecordedWithTextCaptionAndStyle) {
  ui::Script script;
  EXPECT_EQ(plat::system_message_box(0, u"Delete?", u"Title", plat::kMbYesNo | plat::kMbIconQuestion), plat::kIdYes);
  ASSERT_EQ(script.unscripted().size(), 1u);
  const auto& u = script.unscripted()[0];
  EXPECT_TRUE(u.message_box);
  EXPECT_EQ(u.text, u"Delete?");
  EXPECT_EQ(u.caption, u"Title");
  EXPECT_EQ(u.style, plat::kMbYesNo | plat::kMbIconQuestion);

  script.on_message_box().answer(plat::kIdNo);
  EXPECT_EQ(plat::system_message_box(0, u"Delete?", u"Title", plat::kMbYesNo), plat::kIdNo);
  script.on_message_box().answer(plat::kIdCancel);
  EXPECT_EQ(plat::system_message_box(0, u"Save?", u"Title", plat::kMbYesNoCancel), plat::kIdCancel);
  EXPECT_EQ(script.unscripted().size(), 1u);
}

// Enter sent through the control socket does what Enter on the keyboard
// does: the box's default button (Yes here) is pressed.
TEST_F(Dialogos, EnterFromTheControlSocketPressesTheBoxsDefaultButton) {
  const std::string path = ::testing::TempDir() + "enter-" + std::to_string(::getpid()) + ".sock";
  plat::RemoteControl control(ws, path);
  ASSERT_TRUE(control.ok());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ui::Script script(true);
  script.set_failure_handler([](const std::string& s) { ADD_FAILURE() << s; });
  std::string answer;
  script.on_message_box().run([&](plat::Hwnd h) {
    EXPECT_EQ(::write(fd, "key 13\n", 7), 7);
    for (int i = 0; i < 500 && answer.empty(); ++i) {
      control.serve();
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 10) == 1) {
        char buffer[64];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) answer.assign(buffer, static_cast<size_t>(n));
      }
    }
    ws.pump_until_idle();
    (void)h;
  });
  EXPECT_EQ(plat::system_message_box(0, u"Delete?", u"Title", plat::kMbYesNo), plat::kIdYes);
  EXPECT_EQ(answer, "ok\n");
  ::close(fd);
}

// Escape is the box's Cancel; a box with OK alone closes with OK; a Yes/No
// box stays open (Enter then gives its default, Yes).
TEST_F(Dialogos, EscapeIsTheBoxsCancel) {
  struct Case {
    uint32_t style;
    int want;
  } cases[] = {{plat::kMbYesNoCancel, plat::kIdCancel}, {plat::kMbOk, plat::kIdOk}, {plat::kMbYesNo, plat::kIdYes}};
  for (const Case& c : cases) {
    ui::Script script(true);
    script.set_failure_handler([](const std::string& s) { ADD_FAILURE() << s; });
    script.on_message_box().run([&](plat::Hwnd h) {
      EXPECT_TRUE(plat::press_cancel_of_top_dialog(ws));
      ws.pump_until_idle();
      if (!plat::dialog_ended(h)) plat::press_default_of_top_dialog(ws);
    });
    EXPECT_EQ(plat::system_message_box(0, u"Save?", u"Title", c.style), c.want) << c.style;
  }
}

// The arrows move the form's list box (no control holds the focus: the
// dialog hands them on) and a combo's selection; Escape in a dialog without
// a Cancel button sends it IDCANCEL.
TEST_F(Dialogos, KeysMoveListsAndEscapeSendsCancel) {
  const plat::Hwnd h = plat::create_dialog(kForm, 0, recorder(), 0);
  ASSERT_NE(h, 0u);
  plat::ListControl* box = plat::list_control(h, 13);
  plat::ListControl* combo = plat::list_control(h, 11);
  for (const char16_t* t : {u"a", u"b", u"c"}) box->add_string(t), combo->add_string(t);
  ws.pump_until_idle();
  for (uint32_t vk : {plat::kVkDown, plat::kVkDown, plat::kVkEnd, plat::kVkUp}) {
    ws.inject_key(vk, true);
    ws.inject_key(vk, false);
  }
  ws.pump_until_idle();
  EXPECT_EQ(box->selection(), 1);
  EXPECT_TRUE(has(13, plat::kLbnSelChange));
  ws.send(plat::dialog_item(h, 11), plat::kWmKeyDown, plat::kVkEnd, 1);
  EXPECT_EQ(combo->selection(), 2);
  EXPECT_TRUE(has(11, plat::kCbnSelChange));
  plat::show_item(h, 2, false);
  EXPECT_TRUE(plat::press_cancel_button(h));
  EXPECT_TRUE(has(plat::kIdCancel, 0));
}

// A button's '&' marks the key of the next letter: it is not drawn. "&OK"
// spans the columns "OK" spans on a button of the same size (the O is
// underlined).
TEST_F(Dialogos, ButtonsDoNotDrawTheirAmpersand) {
  auto columns = [&](plat::Hwnd d, int32_t id) {
    const plat::Hwnd b = plat::dialog_item(d, id);
    plat::Rect r;
    ws.client_rect(b, r);
    plat::DeviceContext* dc = ws.get_dc(b);
    int32_t first = -1, last = -1;
    for (int32_t x = r.left + 3; x < r.right - 3; ++x)
      for (int32_t y = r.top + 3; y < r.bottom - 3; ++y) {
        const plat::ColorRef c = plat::gdi().get_pixel(dc, x, y);
        if ((c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60) {
          if (first < 0) first = x;
          last = x;
          break;
        }
      }
    ws.release_dc(b, dc);
    return std::pair<int32_t, int32_t>(first, last);
  };
  std::pair<int32_t, int32_t> plain, marked;
  init = [&](plat::Hwnd h) { plat::set_item_text(h, 2, u"&OK"); };
  ui::Script script;
  script.on_dialog(kForm)
      .run([&](plat::Hwnd h) {
        ws.pump_until_idle();
        plain = columns(h, 1);
        marked = columns(h, 2);
      })
      .click(1);
  EXPECT_EQ(plat::dialog_box(kForm, 0, recorder(), 0), 1);
  EXPECT_GE(plain.first, 0);
  EXPECT_NEAR(marked.first, plain.first, 1);  // the underline of the O may start a column sooner
  EXPECT_NEAR(marked.second, plain.second, 1);
}

TEST_F(Dialogos, EditSelectsAllLimitsAndTypingReplacesTheSelection) {
  ui::Script script(true);
  script.set_failure_handler([](const std::string& s) { ADD_FAILURE() << s; });
  std::u16string typed, limited;
  script.on_dialog(kForm)
      .run([&](plat::Hwnd h) {
        size_t a = 9, b = 9;
        ASSERT_TRUE(plat::select_all(h, 10));
        ASSERT_TRUE(plat::edit_selection(h, 10, a, b));
        EXPECT_EQ(a, 0u);
        EXPECT_EQ(b, 3u);
      })
      .type(10, u"q\bxy")
      .run([&](plat::Hwnd h) {
        typed = plat::item_text(h, 10);
        plat::set_edit_limit(h, 10, 4);
      })
      .type(10, u"12345")
      .run([&](plat::Hwnd h) { limited = plat::item_text(h, 10); })
      .click(2);
  init = [](plat::Hwnd h) { plat::set_item_text(h, 10, u"abc"); };
  EXPECT_EQ(plat::dialog_box(kForm, 0, recorder(), 0), 2);
  EXPECT_EQ(typed, u"xy");
  EXPECT_EQ(limited, u"xy12");
}

// Ctrl+A (its character 1) and a tap held still select the whole text of
// an edit; a plain tap puts the caret at the end.
TEST_F(Dialogos, CtrlAAndAHeldTapSelectTheWholeText) {
  ui::Script script(true);
  script.set_failure_handler([](const std::string& s) { ADD_FAILURE() << s; });
  struct Selection {
    size_t a = 9, b = 9;
  } by_key, by_tap, by_hold;
  auto selection = [](plat::Hwnd h, Selection& out) { plat::edit_selection(h, 10, out.a, out.b); };
  auto press = [&](plat::Hwnd h, bool held) {
    const plat::Point p = ws.client_to_screen(plat::dialog_item(h, 10), {3, 3});
    int turns = 0;
    ws.set_idle_hook([&, held] {
      if (++turns == 1 && !held) ws.inject_mouse(plat::WindowSystem::MouseAction::up, p.x, p.y);
      fake_clock.advance_ms(100);
    });
    // Apart in time: two presses in a row would make a double tap.
    fake_clock.advance_ms(2000);
    ws.inject_mouse(plat::WindowSystem::MouseAction::down, p.x, p.y);
    ws.pump_until_idle();
    ws.set_idle_hook(nullptr);
    if (held) ws.inject_mouse(plat::WindowSystem::MouseAction::up, p.x, p.y);
    ws.pump_until_idle();
  };
  script.on_dialog(kForm)
      .type(10, u"\x01")
      .run([&](plat::Hwnd h) {
        selection(h, by_key);
        press(h, false);
        selection(h, by_tap);
        press(h, true);
        selection(h, by_hold);
      })
      .click(2);
  init = [](plat::Hwnd h) { plat::set_item_text(h, 10, u"abc"); };
  EXPECT_EQ(plat::dialog_box(kForm, 0, recorder(), 0), 2);
  EXPECT_EQ(by_key.a, 0u);
  EXPECT_EQ(by_key.b, 3u);
  EXPECT_EQ(by_tap.a, 3u);
  EXPECT_EQ(by_tap.b, 3u);
  EXPECT_EQ(by_hold.a, 0u);
  EXPECT_EQ(by_hold.b, 3u);
}

TEST_F(Dialogos, ComboAndListBoxesFindSelectAndNotify) {
  ui::Script script(true);
  script.set_failure_handler([](const std::string& s) { ADD_FAILURE() << s; });
  init = [](plat::Hwnd h) {
    for (int id : {11, 12, 13}) {
      plat::ListControl* l = plat::list_control(h, id);
      ASSERT_NE(l, nullptr);
      for (const char16_t* t : {u"Metres", u"Feet", u"Fathoms", u"Miles"}) l->set_item_data(l->add_string(t), id * 100);
    }
  };
  int prefix = -2, prefix_again = -2, none = -2;
  intptr_t data = 0;
  std::u16string combo_text;
  script.on_dialog(kForm)
      .run([&](plat::Hwnd h) {
        plat::ListControl* l = plat::list_control(h, 11);
        prefix = l->find_prefix(u"fa");
        prefix_again = l->find_prefix(u"F", 1);
        none = l->find_prefix(u"Yards");
        data = l->item_data(3);
        l->set_selection(2);  // no notification
        combo_text = plat::item_text(h, 11);
      })
      .choose(11, 1)
      .type(12, u"k")
      .run([&](plat::Hwnd h) {
        // A tap on the list box's second row, a second one as a double click.
        plat::Rect r;
        ws.window_rect(plat::dialog_item(h, 13), r);
        const int32_t y = r.top + 1 + 14 + 7;
        for (int i = 0; i < 2; ++i) {
          ws.inject_mouse(plat::WindowSystem::MouseAction::down, r.left + 10, y);
          ws.inject_mouse(plat::WindowSystem::MouseAction::up, r.left + 10, y);
        }
        ws.pump_until_idle();
      })
      .click(2);
  EXPECT_EQ(plat::dialog_box(kForm, 0, recorder(), 0), 2);
  EXPECT_EQ(prefix, 2);
  EXPECT_EQ(prefix_again, 2);  // the search starts after the given item
  EXPECT_EQ(none, -1);
  EXPECT_EQ(data, 1100);
  EXPECT_EQ(combo_text, u"Fathoms");
  EXPECT_TRUE(has(11, plat::kCbnSelChange));
  EXPECT_TRUE(has(12, plat::kCbnEditChange));
  EXPECT_TRUE(has(13, plat::kLbnSelChange));
  EXPECT_TRUE(has(13, plat::kLbnDblClk));
}

TEST_F(Dialogos, ComboDropDownChoosesByTap) {
  ui::Script script;
  init = [](plat::Hwnd h) {
    plat::ListControl* l = plat::list_control(h, 11);
    l->add_string(u"One");
    l->add_string(u"Two");
  };
  int chosen = -1;
  script.on_dialog(kForm)
      .click(11)
      .run([&](plat::Hwnd h) {
        plat::Rect r;
        ws.window_rect(plat::dialog_item(h, 11), r);
        // The list opens under the combo box; its second row.
        ws.inject_mouse(plat::WindowSystem::MouseAction::down, r.left + 5, r.bottom + 1 + 14 + 7);
        ws.inject_mouse(plat::WindowSystem::MouseAction::up, r.left + 5, r.bottom + 1 + 14 + 7);
        ws.pump_until_idle();
        chosen = plat::list_control(h, 11)->selection();
      })
      .click(2);
  plat::dialog_box(kForm, 0, recorder(), 0);
  EXPECT_EQ(chosen, 1);
  EXPECT_TRUE(has(11, plat::kCbnSelChange));
}

// A combo box whose template height takes in its dropped list is drawn
// closed at one line, the controls below it uncovered; a tap opens the
// list under it.
TEST_F(Dialogos, ComboBoxesAreClosedAtOneLineUntilTapped) {
  plat::DialogTemplate t;
  t.number = kForm + 3;
  t.width = 220;
  t.height = 200;
  t.controls = {{20, ControlKind::combo_list, 110, 4, 100, 120, u""},
                {21, ControlKind::combo_edit, 110, 60, 100, 20, u""},
                {22, ControlKind::check_box, 6, 28, 200, 20, u"Below the first"}};
  plat::register_dialog_templates({t});
  const plat::Hwnd h = plat::create_dialog(kForm + 3, 0, recorder(), 0);
  ASSERT_NE(h, 0u);
  plat::list_control(h, 20)->add_string(u"One");
  plat::list_control(h, 20)->add_string(u"Two");
  ws.pump_until_idle();
  plat::Rect combo, edit, below;
  ws.window_rect(plat::dialog_item(h, 20), combo);
  ws.window_rect(plat::dialog_item(h, 21), edit);
  ws.window_rect(plat::dialog_item(h, 22), below);
  EXPECT_LE(combo.bottom - combo.top, 22);
  EXPECT_EQ(edit.bottom - edit.top, 20);
  EXPECT_LE(combo.bottom, below.top);  // the check box below shows whole
  EXPECT_GT(ink_width(below), 60);
  const size_t before = ws.children(0).size();
  plat::click_item(h, 20);
  ws.pump_until_idle();
  ASSERT_EQ(ws.children(0).size(), before + 1);  // the list, a window of its own
  plat::Rect list;
  ws.window_rect(ws.children(0).back(), list);
  EXPECT_EQ(list.top, combo.bottom);
  EXPECT_GE(list.bottom - list.top, 2 * 14);
  ws.destroy_window(h);
}

// A long list opens within the screen; a drag scrolls it, a tap chooses the
// row under it, a tap outside closes it choosing nothing.
TEST_F(Dialogos, LongDropDownListsStayOnTheScreenAndScroll) {
  plat::DialogTemplate t;
  t.number = kForm + 5;
  t.width = 220;
  t.height = 300;
  t.controls = {{20, ControlKind::combo_list, 110, 40, 100, 120, u""}};
  plat::register_dialog_templates({t});
  const plat::Hwnd h = plat::create_dialog(kForm + 5, 0, recorder(), 0);
  ASSERT_NE(h, 0u);
  plat::ListControl* l = plat::list_control(h, 20);
  for (int i = 0; i < 60; ++i) l->add_string(u"Datum " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)));
  ws.pump_until_idle();
  auto at = [&](plat::WindowSystem::MouseAction a, int32_t x, int32_t y) {
    ws.inject_mouse(a, x, y);
    ws.pump_until_idle();
  };
  using A = plat::WindowSystem::MouseAction;
  plat::click_item(h, 20);
  ws.pump_until_idle();
  const plat::Hwnd list = ws.children(0).back();
  plat::Rect r;
  ws.window_rect(list, r);
  EXPECT_LE(r.bottom, 320);
  EXPECT_GE(r.top, 0);
  EXPECT_GE(r.bottom - r.top, 10 * 14);  // the room there is, used
  // A drag of ten rows up, then a tap on the first row shown.
  at(A::down, r.left + 5, r.bottom - 10);
  at(A::move, r.left + 5, r.bottom - 10 - 10 * 14);
  at(A::up, r.left + 5, r.bottom - 10 - 10 * 14);
  EXPECT_TRUE(ws.is_window(list));  // a drag chooses nothing
  at(A::down, r.left + 5, r.top + 8);
  at(A::up, r.left + 5, r.top + 8);
  EXPECT_FALSE(ws.is_window(list));
  EXPECT_EQ(l->selection(), 10);
  // Opened again, a tap elsewhere closes it and the choice stays.
  plat::click_item(h, 20);
  ws.pump_until_idle();
  const plat::Hwnd again = ws.children(0).back();
  EXPECT_TRUE(ws.is_window(again));
  at(A::down, 5, 300);
  at(A::up, 5, 300);
  EXPECT_FALSE(ws.is_window(again));
  EXPECT_EQ(l->selection(), 10);
  EXPECT_EQ(ws.capture(), 0u);
  ws.destroy_window(h);
}

// The list stays inside the dialog that holds the box: with more room under
// the box on the screen than in the dialog, it opens above the box rather
// than running off the dialog's bottom.
TEST_F(Dialogos, DropDownListsStayInsideTheirDialog) {
  plat::DialogTemplate t;
  t.number = kForm + 6;
  t.width = 220;
  t.height = 200;
  t.controls = {{20, ControlKind::combo_list, 110, 140, 100, 120, u""}};
  plat::register_dialog_templates({t});
  const plat::Hwnd h = plat::create_dialog(kForm + 6, 0, recorder(), 0);
  ASSERT_NE(h, 0u);
  for (const char16_t* texto : {u"One", u"Two", u"Three", u"Four", u"Five"}) plat::list_control(h, 20)->add_string(texto);
  ws.pump_until_idle();
  plat::Rect dialogo, combo, lista;
  ws.window_rect(h, dialogo);
  ws.window_rect(plat::dialog_item(h, 20), combo);
  ASSERT_GE(320 - combo.bottom, 5 * 14 + 2) << "the screen has room below";
  ASSERT_LT(dialogo.bottom - combo.bottom, 5 * 14 + 2) << "the dialog has not";
  plat::click_item(h, 20);
  ws.pump_until_idle();
  ws.window_rect(ws.children(0).back(), lista);
  EXPECT_LE(lista.bottom, dialogo.bottom);
  EXPECT_GE(lista.top, dialogo.top);
  EXPECT_EQ(lista.bottom, combo.top);  // above the box, all five rows
  EXPECT_GE(lista.bottom - lista.top, 5 * 14);
  ws.destroy_window(h);
}

// Radio buttons are round, check boxes square: the corner of a radio's box
// is the face, a check box's is its black frame.
TEST_F(Dialogos, RadioButtonsAreRound) {
  plat::DialogTemplate t;
  t.number = kForm + 4;
  t.width = 220;
  t.height = 100;
  t.controls = {{30, ControlKind::radio_button, 6, 4, 200, 20, u"Radio"},
                {31, ControlKind::check_box, 6, 30, 200, 20, u"Check"}};
  plat::register_dialog_templates({t});
  const plat::Hwnd h = plat::create_dialog(kForm + 4, 0, recorder(), 0);
  ASSERT_NE(h, 0u);
  plat::check_button(h, 30, plat::kBstChecked);
  ws.pump_until_idle();
  auto box = [&](int32_t id) {
    plat::Rect r;
    ws.window_rect(plat::dialog_item(h, id), r);
    const int32_t side = 12, top = r.top + (r.bottom - r.top - side) / 2;
    return plat::Rect{r.left, top, r.left + side, top + side};
  };
  const plat::Rect radio = box(30), check = box(31);
  EXPECT_EQ(dark_pixels(plat::Rect{radio.left, radio.top, radio.left + 2, radio.top + 2}), 0);
  EXPECT_GT(dark_pixels(plat::Rect{check.left, check.top, check.left + 2, check.top + 2}), 0);
  // The chosen radio's dot is in the middle of its box.
  EXPECT_GT(dark_pixels(plat::Rect{radio.left + 4, radio.top + 4, radio.right - 4, radio.bottom - 4}), 4);
  ws.destroy_window(h);
}

TEST_F(Dialogos, OwnerDrawnButtonsGetDrawItemAndRadiosExcludeEachOther) {
  ui::Script script;
  int radio_a = -1, radio_b = -1;
  script.on_dialog(kForm)
      .run([&](plat::Hwnd) { ws.pump_until_idle(); })
      .click(15)
      .click(16)
      .run([&](plat::Hwnd h) {
        radio_a = plat::button_state(h, 15);
        radio_b = plat::button_state(h, 16);
      })
      .click(2);
  plat::dialog_box(kForm, 0, recorder(), 0);
  ASSERT_FALSE(draw_items.empty());
  EXPECT_EQ(draw_items[0].control_id, 17);
  EXPECT_NE(draw_items[0].dc, nullptr);
  EXPECT_EQ(draw_items[0].rect.right, 40);
  EXPECT_EQ(radio_a, plat::kBstUnchecked);
  EXPECT_EQ(radio_b, plat::kBstChecked);
}

TEST_F(Dialogos, CaptionOkBoxSendsOk) {
  plat::DialogTemplate t = form_template();
  t.number = kForm + 1;
  t.caption_ok = true;
  plat::register_dialog_templates({t});
  ui::Script script;
  script.on_dialog(kForm + 1).run([&](plat::Hwnd h) {
    plat::Rect r;
    ws.window_rect(h, r);
    ws.inject_mouse(plat::WindowSystem::MouseAction::down, r.right - 10, r.top + 5);
    ws.inject_mouse(plat::WindowSystem::MouseAction::up, r.right - 10, r.top + 5);
    ws.pump_until_idle();
  });
  EXPECT_EQ(plat::dialog_box(kForm + 1, 0, recorder(), 0), 1);
  EXPECT_TRUE(script.unscripted().empty());
}

// A label's "&" marks the letter after it (underlined) and is not drawn;
// "&&" is drawn as one "&": a marked label takes the width of its twin (a
// plain label, or a static text, which shows its text as it stands), give
// or take the underline's end.
TEST_F(Dialogos, AmpersandsOfLabelsAreMarksNotLetters) {
  struct Case {
    ControlKind kind;
    std::u16string marked, plain;
    ControlKind twin;
  };
  const Case cases[] = {
      {ControlKind::push_button, u"&Yes", u"Yes", ControlKind::push_button},
      {ControlKind::push_button, u"Save && quit", u"Save & quit", ControlKind::static_text},
      {ControlKind::check_box, u"&Sound", u"Sound", ControlKind::check_box},
      {ControlKind::radio_button, u"N&orth up", u"North up", ControlKind::radio_button},
  };
  plat::DialogTemplate t;
  t.number = kForm + 2;
  t.width = 220;
  t.height = 300;
  int32_t y = 4, id = 100;
  for (const Case& c : cases) {
    t.controls.push_back({id++, c.kind, 4, y, 100, 24, c.marked});
    t.controls.push_back({id++, c.twin, 110, y, 100, 24, c.plain});
    y += 30;
  }
  plat::register_dialog_templates({t});
  const plat::Hwnd h = plat::create_dialog(kForm + 2, 0, recorder(), 0);
  ASSERT_NE(h, 0u);
  ws.pump_until_idle();
  auto inside = [&](int32_t control) {
    plat::Rect r;
    ws.window_rect(plat::dialog_item(h, control), r);
    return plat::Rect{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};  // within the frame
  };
  id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.marked.begin(), c.marked.end()));
    const int marked = ink_width(inside(id)), plain = ink_width(inside(id + 1));
    id += 2;
    EXPECT_GT(plain, 10);
    EXPECT_NEAR(marked, plain, 2);
  }
  ws.destroy_window(h);
}

// A modal dialog opened while a window under it holds the stylus (a press
// that opens it) gets the taps: the disabled owner's windows let go.
TEST_F(Dialogos, ModalDialogOverAPressGetsTheTaps) {
  const plat::Hwnd main = make(0, 0, 240, 320);
  const plat::Hwnd map = make(0, 0, 240, 280, main);
  ws.set_capture(map);
  ui::Script script;
  script.on_dialog(kForm).run([&](plat::Hwnd h) {
    plat::Rect ok;
    ws.window_rect(plat::dialog_item(h, 1), ok);
    ws.inject_mouse(plat::WindowSystem::MouseAction::down, (ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
    ws.inject_mouse(plat::WindowSystem::MouseAction::up, (ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
    ws.pump_until_idle();
    if (!plat::dialog_ended(h)) plat::end_dialog(h, 99);  // the tap went elsewhere
  });
  EXPECT_EQ(plat::dialog_box(kForm, main, recorder(), 0), 1);
  EXPECT_EQ(ws.capture(), 0u);
}

TEST_F(Dialogos, ModelessDialogEndsByDestruction) {
  const plat::Hwnd h = plat::create_dialog(kForm, 0, recorder(), 0);
  ASSERT_NE(h, 0u);
  EXPECT_TRUE(ws.is_visible(h));
  EXPECT_EQ(plat::dialog_number(h), kForm);
  ws.pump_until_idle();
  EXPECT_TRUE(plat::click_item(h, 1));
  EXPECT_FALSE(ws.is_window(h));
  EXPECT_FALSE(plat::is_dialog(h));
}

}  // namespace
