// Popup menus: items and their states, submenus owned by their parent,
// destroy listeners, and the modal tracking answered by taps, keys and
// scripts.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/menus.h"
#include "platform/dialogs/ui_script.h"
#include "platform/ventanas_prueba.h"

namespace {

using plat::Hmenu;
using plat::Hwnd;

// The fixture keeps one menu tree, a log of destroyed menus and a queue of input. Tracking is
// modal and returns only once the menu has closed, so a test queues its input with play() first,
// then calls track_popup_menu, whose idle turns run the queue. The hook stays installed after
// tracking returns, which is why the tests clear it before they pump or inspect further.
class Menus : public PantallaPrueba {
 protected:
  Menus() {
    // Registered before any menu exists, so destroyed holds the handles in the order the listener
    // was told of them.
    listener = plat::add_menu_destroy_listener([this](Hmenu m) { destroyed.push_back(m); });
    owner = make(0, 0, 240, 320);
  }
  ~Menus() override {
    // The listener captures this, so it has to go before the fixture does; the menus destroyed
    // below are then no longer logged.
    plat::remove_menu_destroy_listener(listener);
    // Some tests have already destroyed these menus. That is harmless, since destroy_menu just
    // returns false for a dead handle.
    for (Hmenu m : made) plat::destroy_menu(m);
  }

  // root: 1 "One" (checked), separator, 2 "Two" (greyed), "More" > {3 "Three", "Deep" > {4 "Four"}}
  Hmenu build() {
    root = plat::create_popup_menu();
    sub = plat::create_popup_menu();
    deep = plat::create_popup_menu();
    // Only the root is listed for clean-up: once attached, sub and deep are destroyed along with
    // it.
    made.push_back(root);
    EXPECT_TRUE(plat::append_menu(root, plat::kMfChecked, 1, u"One"));
    EXPECT_TRUE(plat::append_menu(root, plat::kMfSeparator, 0));
    EXPECT_TRUE(plat::append_menu(root, plat::kMfGrayed, 2, u"Two"));
    EXPECT_TRUE(plat::append_menu(sub, plat::kMfString, 3, u"Three"));
    EXPECT_TRUE(plat::append_menu(deep, plat::kMfString, 4, u"Four"));
    // With kMfPopup the third argument is the submenu's handle, not a command id.
    EXPECT_TRUE(plat::append_menu(sub, plat::kMfPopup, deep, u"Deep"));
    EXPECT_TRUE(plat::append_menu(root, plat::kMfPopup, sub, u"More"));
    return root;
  }

  // Input played one action per idle turn of the tracking loop.
  void play(std::vector<std::function<void()>> actions) {
    // Replaces whatever an earlier play() left unused.
    pending.assign(actions.begin(), actions.end());
    ws.set_idle_hook([this] {
      if (!pending.empty()) {
        // Copied and taken off the queue before it runs, because an action may pump messages or
        // start a tracking itself. If that leads back into this hook, it finds the next action
        // instead of running the same one again.
        auto a = pending.front();
        pending.pop_front();
        a();
      }
    });
  }
  // A tap at the centre of item `position` of the window showing `menu`.
  std::function<void()> tap_item(const Hmenu* menu, int position) {
    // The menu comes as a pointer and its window is looked up when the action runs: a menu's
    // window exists only while it is being tracked, so neither could be resolved while the input
    // is being queued.
    return [this, menu, position] {
      const Hwnd w = plat::menu_window(*menu);
      plat::Rect r;
      // A failed assertion leaves this lambda only: the tap is not sent, and the tracking goes on
      // to the next action.
      ASSERT_TRUE(plat::menu_item_rect(w, position, r));
      // Item rectangles are in the menu window's client coordinates, while injected mouse input
      // takes screen coordinates.
      const plat::Point s = ws.client_to_screen(w, plat::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      ws.inject_mouse(plat::WindowSystem::MouseAction::down, s.x, s.y);
      ws.inject_mouse(plat::WindowSystem::MouseAction::up, s.x, s.y);
    };
  }
  std::function<void()> tap_screen(int32_t x, int32_t y) {
    return [this, x, y] {
      ws.inject_mouse(plat::WindowSystem::MouseAction::down, x, y);
      ws.inject_mouse(plat::WindowSystem::MouseAction::up, x, y);
    };
  }

  int listener = 0;
  Hwnd owner = 0;
  Hmenu root = 0, sub = 0, deep = 0;
  std::vector<Hmenu> made, destroyed;
  std::deque<std::function<void()>> pending;
};

TEST_F(Menus, ItemsKeepTheirKindsAndStates) {
  build();
  ASSERT_EQ(plat::menu_item_count(root), 4);
  struct Row {
    int position;
    uint32_t flags;
    int32_t id;
    std::u16string text;
  };
  // Flags are compared whole, so a stray extra bit fails the row. The submenu row has id 0; its
  // handle is reported in the submenu field, checked below.
  const Row rows[] = {{0, plat::kMfChecked, 1, u"One"},
                      {1, plat::kMfSeparator, 0, u""},
                      {2, plat::kMfGrayed, 2, u"Two"},
                      {3, plat::kMfPopup, 0, u"More"}};
  for (const Row& r : rows) {
    plat::MenuItem item;
    ASSERT_TRUE(plat::menu_item(root, r.position, item)) << r.position;
    EXPECT_EQ(item.flags, r.flags) << r.position;
    EXPECT_EQ(item.id, r.id) << r.position;
    EXPECT_EQ(item.text, r.text) << r.position;
  }
  plat::MenuItem more;
  plat::menu_item(root, 3, more);
  EXPECT_EQ(more.submenu, sub);
  plat::MenuItem none;
  // Four items take positions 0 to 3, so 4 is the first position past the end.
  EXPECT_FALSE(plat::menu_item(root, 4, none));
  EXPECT_FALSE(plat::menu_item(root, -1, none));
  EXPECT_EQ(plat::menu_item_count(0), -1);
}

TEST_F(Menus, StatesSetByCommandReachSubmenusAndByPosition) {
  build();
  // By command: the item deep in the submenus is found.
  EXPECT_EQ(plat::check_menu_item(root, 4, plat::kMfChecked), 0);
  // The return value is the state before the call: the first call found the item unchecked and
  // gave 0, this one finds the check it set and gives kMfChecked.
  EXPECT_EQ(plat::check_menu_item(root, 4, plat::kMfUnchecked), static_cast<int>(plat::kMfChecked));
  EXPECT_EQ(plat::enable_menu_item(root, 3, plat::kMfGrayed), 0);
  plat::MenuItem three;
  // Read through sub itself, to show that the call made on root changed the item inside the
  // submenu.
  plat::menu_item(sub, 0, three);
  EXPECT_EQ(three.flags, plat::kMfGrayed);
  EXPECT_EQ(plat::enable_menu_item(root, 2, plat::kMfEnabled), static_cast<int>(plat::kMfGrayed));
  // By position.
  EXPECT_EQ(plat::check_menu_item(root, 0, plat::kMfByPosition | plat::kMfUnchecked),
            static_cast<int>(plat::kMfChecked));
  // Not there: a command no item has, a position past the end, a separator's 0.
  EXPECT_EQ(plat::check_menu_item(root, 99, plat::kMfChecked), plat::kMenuItemNotFound);
  EXPECT_EQ(plat::enable_menu_item(root, 9, plat::kMfByPosition | plat::kMfGrayed), plat::kMenuItemNotFound);
  // Without kMfByPosition the 0 is a command id, so the first item, reached by position 0 above,
  // is not meant here.
  EXPECT_EQ(plat::check_menu_item(root, 0, plat::kMfChecked), plat::kMenuItemNotFound);
}

TEST_F(Menus, DestroyingTellsTheListenersOfEveryMenuOfTheTree) {
  // Counts are taken relative to this one, so menus alive outside the test do not matter.
  const size_t before = plat::live_menu_count();
  build();
  EXPECT_EQ(plat::live_menu_count(), before + 3);
  EXPECT_TRUE(plat::destroy_menu(root));
  // Children are reported before the menu that owns them, deepest first.
  EXPECT_EQ(destroyed, (std::vector<Hmenu>{deep, sub, root}));
  EXPECT_EQ(plat::live_menu_count(), before);
  for (Hmenu m : {root, sub, deep}) EXPECT_FALSE(plat::is_menu(m));
  EXPECT_FALSE(plat::destroy_menu(root));
  // The refused second destroy must not tell the listeners again.
  EXPECT_EQ(destroyed.size(), 3u);
  EXPECT_FALSE(plat::append_menu(root, 0, 5, u"x"));
  EXPECT_EQ(plat::menu_interface(root), nullptr);
}

TEST_F(Menus, SubmenusBelongToOneParent) {
  build();
  // Attached twice, inside itself or inside its own submenu: refused.
  EXPECT_FALSE(plat::append_menu(root, plat::kMfPopup, sub, u"again"));
  EXPECT_FALSE(plat::append_menu(deep, plat::kMfPopup, root, u"loop"));
  const Hmenu lone = plat::create_popup_menu();
  made.push_back(lone);
  EXPECT_FALSE(plat::append_menu(lone, plat::kMfPopup, lone, u"self"));
  EXPECT_FALSE(plat::append_menu(lone, plat::kMfPopup, 12345, u"dead"));
  // A submenu destroyed alone leaves its parent's list.
  EXPECT_TRUE(plat::destroy_menu(deep));
  // Sub held "Three" and "Deep"; only "Three" is left.
  EXPECT_EQ(plat::menu_item_count(sub), 1);
  // remove_menu detaches and keeps, delete_menu destroys.
  EXPECT_TRUE(plat::remove_menu(root, 3, plat::kMfByPosition));
  EXPECT_TRUE(plat::is_menu(sub));
  // This attach succeeds, unlike the one refused above, because remove_menu has ended root's
  // ownership of sub.
  EXPECT_TRUE(plat::append_menu(lone, plat::kMfPopup, sub, u"moved"));
  // Both earlier appends to lone were refused, so the moved submenu is its only item, at position
  // 0.
  EXPECT_TRUE(plat::delete_menu(lone, 0, plat::kMfByPosition));
  EXPECT_FALSE(plat::is_menu(sub));
  EXPECT_TRUE(plat::delete_menu(root, 2, plat::kMfByCommand));
  // Root began with four items and lost "More" and then "Two"; "One" and the separator remain.
  EXPECT_EQ(plat::menu_item_count(root), 2);
  EXPECT_FALSE(plat::delete_menu(root, 2, plat::kMfByCommand));
}

TEST_F(Menus, TextItemInterfaceAppendsAndRemovesByCommand) {
  const Hmenu m = plat::create_popup_menu();
  made.push_back(m);
  plat::Menu* items = plat::menu_interface(m);
  ASSERT_NE(items, nullptr);
  items->append_item(510, u"&1 a.trk");
  items->append_item(511, u"&2 b.wpt");
  EXPECT_TRUE(items->remove_item(510));
  EXPECT_FALSE(items->remove_item(510));
  plat::MenuItem left;
  // Removing 510 moves the remaining item up to position 0.
  ASSERT_TRUE(plat::menu_item(m, 0, left));
  EXPECT_EQ(left.id, 511);
  // The stored text keeps its "&"; the mark is dropped only in drawing.
  EXPECT_EQ(left.text, u"&2 b.wpt");
}

TEST_F(Menus, TapsChooseAsTheUserDoes) {
  build();
  struct Case {
    const char* what;
    std::vector<std::function<void()>> input;
    intptr_t chosen;
  };
  const Case cases[] = {
      {"an item", {tap_item(&root, 0)}, 1},
      {"a greyed item, then a separator, then Escape",
       {tap_item(&root, 2), tap_item(&root, 1), [this] { ws.inject_key(0x1B, true); }},
       0},
      {"outside the menu", {tap_screen(2, 2)}, 0},
      {"through two submenus", {tap_item(&root, 3), tap_item(&sub, 1), tap_item(&deep, 0)}, 4},
      {"a submenu item after another submenu was open", {tap_item(&root, 3), tap_item(&sub, 0)}, 3},
  };
  // The cases track the same tree in turn, so a window or mark left behind by one would show up in
  // the next.
  for (const Case& c : cases) {
    play(c.input);
    EXPECT_EQ(plat::track_popup_menu(root, plat::kTpmReturnCmd, 100, 100, owner), c.chosen) << c.what;
    EXPECT_EQ(plat::tracking_window(), 0u) << c.what;
    EXPECT_EQ(plat::menu_window(root), 0u) << c.what;
    // An empty queue shows the menu did not close early. In the greyed case both taps must leave
    // it open for Escape to be used.
    EXPECT_TRUE(pending.empty()) << c.what;
  }
  ws.set_idle_hook(nullptr);
  // The owner is enabled again and no WM_COMMAND was posted.
  EXPECT_TRUE(ws.is_enabled(owner));
  // Posted messages arrive only when pumped, so without this the check below would pass even if a
  // command had been posted.
  ws.pump_until_idle();
  EXPECT_TRUE(of(plat::kWmCommand).empty());
}

// The keys choose as taps do: Down skips the separator and the greyed item
// (and wraps), Right or Enter opens a submenu, Left closes it again.
TEST_F(Menus, KeysChooseAsTheUserDoes) {
  build();
  auto key = [this](uint32_t vk) { return [this, vk] { ws.inject_key(vk, true); }; };
  struct Case {
    const char* what;
    std::vector<uint32_t> keys;
    intptr_t chosen;
  };
  // Opening a submenu by key marks its first item. In the second case Down marks "One", Down skips
  // to "More", Right opens it on "Three", Down marks "Deep", Enter opens it on "Four" and the last
  // Enter chooses 4. In the fourth, Left returns to "More" and Up skips back to "One".
  const Case cases[] = {
      {"the first item", {plat::kVkDown, plat::kVkEnter}, 1},
      {"past the greyed item into two submenus",
       {plat::kVkDown, plat::kVkDown, plat::kVkRight, plat::kVkDown, plat::kVkEnter, plat::kVkEnter},
       4},
      {"up from the top wraps to the last", {plat::kVkUp, plat::kVkEnter, plat::kVkEnter}, 3},
      {"left closes the submenu", {plat::kVkUp, plat::kVkRight, plat::kVkLeft, plat::kVkUp, plat::kVkEnter}, 1},
      {"Enter with nothing marked", {plat::kVkEnter}, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::function<void()>> input;
    for (uint32_t vk : c.keys) input.push_back(key(vk));
    input.push_back(key(plat::kVkEsc));  // ends a menu the keys left open
    play(input);
    EXPECT_EQ(plat::track_popup_menu(root, plat::kTpmReturnCmd, 100, 100, owner), c.chosen) << c.what;
    EXPECT_EQ(plat::menu_window(root), 0u) << c.what;
    // Only the closing Escape may be left over; more would mean the menu closed before the case's
    // own keys were used.
    EXPECT_LE(pending.size(), 1u) << c.what;
    pending.clear();
  }
  ws.set_idle_hook(nullptr);
}

// A menu opened by a tap-and-hold takes the rest of the press from the
// window that held the stylus: once it closes without a choice, that window
// holds nothing and a tap elsewhere (the menu bar) reaches where it falls.
TEST_F(Menus, ClosingWithoutAChoiceLeavesNoWindowHoldingTheStylus) {
  build();
  // The list covers y 0 to 200 and the bar y 290 to 320, so the outside tap at (2, 250) falls on
  // neither.
  const Hwnd list = make(0, 0, 240, 200, owner);
  const Hwnd bar = make(0, 290, 240, 30, owner);
  struct Case {
    const char* what;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"Escape", [this] { ws.inject_key(0x1B, true); }},
      {"a tap outside the menu", tap_screen(2, 250)},
  };
  for (const Case& c : cases) {
    received.clear();
    ws.set_capture(list);  // the list's press, still held when the menu opens
    play({c.close});
    // Tracked without kTpmReturnCmd, so a choice made by mistake would show up as a posted
    // WM_COMMAND.
    EXPECT_EQ(plat::track_popup_menu(root, 0, 100, 100, list), 0) << c.what;
    ws.set_idle_hook(nullptr);
    EXPECT_NE(ws.capture(), list) << c.what;
    // The point (20, 300) lies on the bar. If the list still had the capture, it would get this
    // press instead.
    ws.inject_mouse(plat::WindowSystem::MouseAction::down, 20, 300);
    ws.inject_mouse(plat::WindowSystem::MouseAction::up, 20, 300);
    ws.pump_until_idle();
    int on_bar = 0, on_list = 0;
    for (const MensajeRecibido& r : of(plat::kWmLButtonUp)) {
      on_bar += r.window == bar;
      on_list += r.window == list;
    }
    EXPECT_EQ(on_bar, 1) << c.what;
    EXPECT_EQ(on_list, 0) << c.what;
    EXPECT_TRUE(of(plat::kWmCommand).empty()) << c.what;  // nothing ran
    EXPECT_TRUE(ws.is_enabled(list)) << c.what;
  }
}

TEST_F(Menus, WithoutReturnTheChoiceIsPostedToTheOwner) {
  build();
  play({tap_item(&root, 0)});
  // Three trackings, one message: this choice is posted and also returned, the tap outside posts
  // nothing, and kTpmNoNotify returns the choice without posting it.
  EXPECT_EQ(plat::track_popup_menu(root, 0, 10, 10, owner), 1);
  play({tap_screen(1, 1)});
  EXPECT_EQ(plat::track_popup_menu(root, 0, 10, 10, owner), 0);
  play({tap_item(&root, 0)});
  EXPECT_EQ(plat::track_popup_menu(root, plat::kTpmNoNotify, 10, 10, owner), 1);
  ws.set_idle_hook(nullptr);
  ws.pump_until_idle();
  ASSERT_EQ(of(plat::kWmCommand).size(), 1u);
  EXPECT_EQ(of(plat::kWmCommand)[0].wparam, 1u);
  EXPECT_EQ(of(plat::kWmCommand)[0].window, owner);
}

TEST_F(Menus, RefusedTrackings) {
  build();
  const Hmenu empty = plat::create_popup_menu();
  made.push_back(empty);
  EXPECT_EQ(plat::track_popup_menu(empty, plat::kTpmReturnCmd, 0, 0, owner), 0);
  EXPECT_EQ(plat::track_popup_menu(4321, plat::kTpmReturnCmd, 0, 0, owner), 0);
  // A second tracking while one runs.
  intptr_t inner = -5;
  // The tap after the refused inner call shows that the outer tracking is still alive and can
  // choose item 1.
  play({[&] { inner = plat::track_popup_menu(root, plat::kTpmReturnCmd, 0, 0, owner); }, tap_item(&root, 0)});
  EXPECT_EQ(plat::track_popup_menu(root, plat::kTpmReturnCmd, 0, 0, owner), 1);
  EXPECT_EQ(inner, 0);
  ws.set_idle_hook(nullptr);
}

TEST_F(Menus, DestroyingTheTrackedMenuEndsTheTracking) {
  build();
  // The last tap would choose item 1 if the tracking went on, so a result of 0 shows that it had
  // ended by then.
  play({tap_item(&root, 3), [this] { plat::destroy_menu(sub); }, tap_item(&root, 0)});
  // The submenu's window was open: the tracking ends without a choice.
  EXPECT_EQ(plat::track_popup_menu(root, plat::kTpmReturnCmd, 0, 0, owner), 0);
  ws.set_idle_hook(nullptr);
  // Destroying sub also took its "More" item out of root.
  EXPECT_EQ(plat::menu_item_count(root), 3);
  EXPECT_EQ(ws.children(0).size(), 1u);  // only the owner: no menu window left
}

TEST_F(Menus, WindowsStayOnTheScreen) {
  build();
  // Filled in by actions during the tracking, because the menu windows are gone once it returns.
  plat::Rect root_rect{}, sub_rect{};
  play({[&] { ws.window_rect(plat::menu_window(root), root_rect); }, tap_item(&root, 3),
        [&] { ws.window_rect(plat::menu_window(sub), sub_rect); }, tap_screen(0, 0)});
  // Only 5 pixels remain to the right of and below this point, so the menu has to shift until its
  // edges meet 240 and 320.
  plat::track_popup_menu(root, plat::kTpmReturnCmd, 235, 315, owner);
  ws.set_idle_hook(nullptr);
  EXPECT_EQ(root_rect.right, 240);
  EXPECT_EQ(root_rect.bottom, 320);
  EXPECT_GT(root_rect.right - root_rect.left, 0);
  // No room on the right: the submenu opens on the left of its parent.
  EXPECT_LE(sub_rect.right, root_rect.left + 2);
  EXPECT_GE(sub_rect.left, 0);
  // With room, the menu's corner is the point asked for.
  play({[&] { ws.window_rect(plat::menu_window(root), root_rect); }, tap_screen(0, 0)});
  plat::track_popup_menu(root, plat::kTpmReturnCmd, 100, 90, owner);
  ws.set_idle_hook(nullptr);
  EXPECT_EQ(root_rect.left, 100);
  EXPECT_EQ(root_rect.top, 90);
}

TEST_F(Menus, MarksAndGreyTextArePainted) {
  build();
  std::vector<plat::ColorRef> check_mark, grey_row, normal_row;
  play({[&] {
          // Lets the menu window paint before its pixels are read.
          ws.pump_until_idle();
          const Hwnd w = plat::menu_window(root);
          plat::Rect one, two;
          plat::menu_item_rect(w, 0, one);
          plat::menu_item_rect(w, 2, two);
          // x = 7 falls in the left margin, where the check of "One" is drawn.
          const plat::Point p = ws.client_to_screen(w, plat::Point{7, (one.top + one.bottom) / 2});
          check_mark.push_back(screen_color(p));
          // The darkest pixel of each text row.
          for (auto [row, out] : {std::pair{one, &normal_row}, std::pair{two, &grey_row}}) {
            plat::ColorRef darkest = 0xFFFFFF;
            // The scan starts at x = 14, past the check mark. Otherwise the check's black could
            // pass for the text of "One".
            for (int32_t y = row.top; y < row.bottom; ++y)
              for (int32_t x = 14; x < row.right - 14; ++x) {
                const plat::Point q = ws.client_to_screen(w, plat::Point{x, y});
                const plat::ColorRef c = screen_color(q);
                // Comparing the low byte, one colour channel, is enough to order blacks and greys.
                if ((c & 0xFF) < (darkest & 0xFF)) darkest = c;
              }
            out->push_back(darkest);
          }
        },
        tap_screen(0, 0)});
  plat::track_popup_menu(root, plat::kTpmReturnCmd, 10, 10, owner);
  ws.set_idle_hook(nullptr);
  // Also shows that the action ran, before the vectors are indexed below.
  ASSERT_EQ(check_mark.size(), 1u);
  // The mask lets each channel reach 0x0F: 0x0F0F0F still counts as black, 0x101010 does not.
  EXPECT_EQ(check_mark[0] & 0xF0F0F0, 0u);
  EXPECT_EQ(normal_row[0] & 0xF0F0F0, 0u);  // black text
  EXPECT_GE(grey_row[0] & 0xFF, 0x70u);      // grey, never black
  EXPECT_LE(grey_row[0] & 0xFF, 0x90u);
}

// "&" marks an item's accelerator and is not drawn; "&&" is one "&".
TEST_F(Menus, AmpersandsOfItemsAreMarksNotLetters) {
  const Hmenu m = plat::create_popup_menu();
  made.push_back(m);
  const char16_t* items[] = {u"&New..", u"New..", u"Tracks && routes", u"Tracks &routes"};
  for (int i = 0; i < 4; ++i) plat::append_menu(m, plat::kMfString, 10 + static_cast<uint32_t>(i), items[i]);
  int widths[4] = {};
  play({[&] {
          ws.pump_until_idle();
          const Hwnd w = plat::menu_window(m);
          for (int i = 0; i < 4; ++i) {
            plat::Rect r;
            plat::menu_item_rect(w, i, r);
            // Twelve pixels are cut from each side so that the width measured is that of the text,
            // not of the item's edges.
            const plat::Point a = ws.client_to_screen(w, plat::Point{r.left + 12, r.top}),
                              b = ws.client_to_screen(w, plat::Point{r.right - 12, r.bottom});
            widths[i] = ink_width(plat::Rect{a.x, a.y, b.x, b.y});
          }
        },
        tap_screen(0, 0)});
  plat::track_popup_menu(m, plat::kTpmReturnCmd, 10, 10, owner);
  ws.set_idle_hook(nullptr);
  // Guards the next check, which two blank rows would also pass.
  EXPECT_GT(widths[1], 10);
  EXPECT_NEAR(widths[0], widths[1], 2);  // "&New.." as "New.."
  EXPECT_GT(widths[2], widths[3] + 4);   // "&&" draws an "&", "&r" none
}

TEST_F(Menus, ScriptChoosesOrDismisses) {
  build();
  ui::Script script(true);
  std::vector<std::string> failures;
  script.set_failure_handler([&](const std::string& s) { failures.push_back(s); });
  // Each on_popup entry answers one tracking, in the order written, so no input is queued with
  // play() here.
  script.on_popup().choose(4);
  script.on_popup().dismiss();
  script.on_popup().choose(2);  // greyed: the step fails, the popup is dismissed
  EXPECT_EQ(plat::track_popup_menu(root, plat::kTpmReturnCmd, 50, 60, owner), 4);
  EXPECT_EQ(plat::track_popup_menu(root, plat::kTpmReturnCmd, 50, 60, owner), 0);
  EXPECT_EQ(plat::track_popup_menu(root, plat::kTpmReturnCmd, 50, 60, owner), 0);
  for (const std::string& f : failures) SCOPED_TRACE(f);
  EXPECT_TRUE(failures.empty() || failures[0].find("step 1 failed") != std::string::npos) << failures[0];
  // The greyed choice gives two failures: one for the step itself and one for the popup it left
  // open.
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_NE(failures[1].find("left open"), std::string::npos);
  // No entry left: dismissed and recorded.
  EXPECT_EQ(plat::track_popup_menu(root, 0, 50, 60, owner), 0);
  EXPECT_EQ(failures.size(), 3u);
  // Four popups were tracked and two were answered by their entries, the choice of 4 and the
  // dismissal; the other two make up this count.
  EXPECT_EQ(script.unscripted_popups(), 2u);
  // Popups are recorded whether or not an entry answered them.
  ASSERT_EQ(script.popups().size(), 4u);
  EXPECT_EQ(script.popups()[0].menu, root);
  EXPECT_EQ(script.popups()[0].owner, owner);
  EXPECT_EQ(script.popups()[0].screen.x, 50);
  // The entry whose step failed counts as used too.
  EXPECT_EQ(script.unused(), 0u);
}

}  // namespace
