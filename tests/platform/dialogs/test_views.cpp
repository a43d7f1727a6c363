// The list view and tree view dialog controls and their image list.
#include <gtest/gtest.h>

#include <vector>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/keys.h"
#include "platform/dialogs/views.h"
#include "platform/ventanas_prueba.h"
#include "platform/windows/surface.h"

namespace {

using plat::Hwnd;

// Drives the list view and tree view through calls, taps, drags, wheel and keys, and checks their
// state, their pixels and the notifications they send. The fixture makes one dialog with both
// controls; its procedure copies each notification into notes, from which of_code() picks one kind
// to count and inspect. Injected input waits until pump_until_idle() dispatches it, so that call
// comes before the checks, and the fake clock is moved on between taps that must not pair into a
// double click. The image list and key_row are tested without a window.
constexpr int32_t kForm = 4300, kList = 10, kTree = 11;

// A flat copy of one notification. List notifications fill item and sub_item, those of the tree
// fill the old and new item and the action; the fields of the other kind keep their defaults.
struct Nota {
  uint32_t code;
  uintptr_t id;
  int item = -1, sub_item = -1;
  plat::TreeItem old_item = 0, new_item = 0;
  uint32_t action = 0;
};

class Vistas : public PantallaPrueba {
 protected:
  Vistas() {
    plat::DialogTemplate t;
    t.number = kForm;
    t.width = 240;
    t.height = 300;
    t.controls = {{kList, plat::ControlKind::list_view, 0, 0, 240, 130, u""},
                  {kTree, plat::ControlKind::tree_view, 0, 140, 240, 140, u""}};
    plat::register_dialog_templates({t});
    dialog = plat::create_dialog(kForm, 0, [this](Hwnd, uint32_t m, uintptr_t, intptr_t l) -> intptr_t {
      if (m != plat::kWmNotify) return 0;
      // The notification records begin with this header, so code and id can be read first and the
      // id then decides which full record the pointer is cast to.
      const auto* h = reinterpret_cast<const plat::NotifyHeader*>(l);
      Nota n{h->code, h->id};
      if (h->id == kList) {
        const auto* r = reinterpret_cast<const plat::NotifyListView*>(l);
        n.item = r->item;
        n.sub_item = r->sub_item;
      } else {
        const auto* r = reinterpret_cast<const plat::NotifyTreeView*>(l);
        n.old_item = r->old_item;
        n.new_item = r->new_item;
        n.action = r->action;
        // Runs inside the notification, so a test can add the children that the expansion is
        // waiting for. The note is added after it returns.
        if (h->code == plat::kTvnItemExpanding && on_expanding) on_expanding(r->new_item);
      }
      notes.push_back(n);
      return 0;
    }, 0);
    list = plat::list_view(dialog, kList);
    tree = plat::tree_view(dialog, kTree);
  }
  ~Vistas() override { plat::clear_dialog_templates(); }

  // A tap at client point p of a control, dispatched with its release queued.
  void tap(int32_t id, int32_t x, int32_t y) {
    const plat::Point s = ws.client_to_screen(plat::dialog_item(dialog, id), plat::Point{x, y});
    ws.inject_mouse(plat::WindowSystem::MouseAction::down, s.x, s.y);
    ws.inject_mouse(plat::WindowSystem::MouseAction::up, s.x, s.y);
    ws.pump_until_idle();
  }

  // Rows a to e get image i and data 100 + i, so row 4 holds 104. An index of -1 appends, and the
  // returned row is used to fill column 1.
  void fill_list() {
    list->insert_column(0, u"Name", 100);
    list->insert_column(1, u"Size", 50);
    for (int i = 0; i < 5; ++i) {
      const int row = list->insert_item(-1, std::u16string(1, static_cast<char16_t>(u'a' + i)), i, 100 + i);
      list->set_item_text(row, 1, u"1 b");
    }
  }

  std::vector<Nota> of_code(uint32_t code) const {
    std::vector<Nota> out;
    for (const Nota& n : notes)
      if (n.code == code) out.push_back(n);
    return out;
  }

  Hwnd dialog = 0;
  plat::ListView* list = nullptr;
  plat::TreeView* tree = nullptr;
  std::vector<Nota> notes;
  std::function<void(plat::TreeItem)> on_expanding;
};

// Asking past the end is answered, not an error: column 7 gives an empty text and row 5 of five
// gives data -1. Inserting at 0 pushes a down to row 1, and deleting all items also drops the
// selection set just before.
TEST_F(Vistas, ListItemsColumnsAndData) {
  ASSERT_NE(list, nullptr);
  fill_list();
  EXPECT_EQ(list->count(), 5);
  EXPECT_EQ(list->column_count(), 2);
  EXPECT_EQ(list->column_title(1), u"Size");
  EXPECT_EQ(list->item_text(2), u"c");
  EXPECT_EQ(list->item_text(2, 1), u"1 b");
  EXPECT_EQ(list->item_text(2, 7), u"");
  EXPECT_EQ(list->item_data(4), 104);
  EXPECT_EQ(list->item_data(5), -1);
  EXPECT_EQ(list->item_image(3), 3);
  list->insert_item(0, u"first", 0, 7);
  EXPECT_EQ(list->item_text(0), u"first");
  EXPECT_EQ(list->item_text(1), u"a");
  list->set_selection(2);
  list->delete_all_items();
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(list->selection(), -1);
}

TEST_F(Vistas, AListWithoutRedrawIsRepaintedOnceItIsBackOn) {
  const Hwnd control = plat::dialog_item(dialog, kList);
  // The first paint must be done before the test starts, or the update area left by creating the
  // dialog would hide what redraw does.
  ws.pump_until_idle();
  plat::Rect r;
  ASSERT_FALSE(ws.update_rect(control, r));
  list->set_redraw(false);
  fill_list();
  list->set_selection(1);
  EXPECT_FALSE(ws.update_rect(control, r));
  list->set_redraw(true);
  EXPECT_TRUE(ws.update_rect(control, r));
  ws.pump_until_idle();
  list->insert_item(-1, u"z", 0, 0);  // each change repaints again
  EXPECT_TRUE(ws.update_rect(control, r));
}

TEST_F(Vistas, ListTapsGiveColumnClickClickAndDoubleClick) {
  fill_list();
  const int32_t row = list->header_height() + list->row_height() * 2 + 2;
  tap(kList, 120, 4);  // the header of column 1
  ASSERT_EQ(of_code(plat::kLvnColumnClick).size(), 1u);
  EXPECT_EQ(of_code(plat::kLvnColumnClick)[0].sub_item, 1);
  EXPECT_EQ(of_code(plat::kLvnColumnClick)[0].id, static_cast<uintptr_t>(kList));
  EXPECT_EQ(list->selection(), -1);  // a header tap selects nothing

  tap(kList, 20, row);
  ASSERT_EQ(of_code(plat::kNmClick).size(), 1u);
  EXPECT_EQ(of_code(plat::kNmClick)[0].item, 2);
  EXPECT_EQ(list->selection(), 2);
  tap(kList, 20, row);  // within the double-click time
  ASSERT_EQ(of_code(plat::kNmDblClk).size(), 1u);
  EXPECT_EQ(of_code(plat::kNmDblClk)[0].item, 2);

  // Full-row selection: a tap in the second column takes the row.
  fake_clock.advance_ms(2000);
  list->set_full_row_select(true);
  tap(kList, 120, list->header_height() + list->row_height() * 4 + 2);
  EXPECT_EQ(list->selection(), 4);
  // Below the last row nothing is selected.
  fake_clock.advance_ms(2000);
  tap(kList, 20, list->header_height() + list->row_height() * 6 + 2);
  EXPECT_EQ(list->selection(), -1);
  EXPECT_EQ(of_code(plat::kNmClick).back().item, -1);
}

TEST_F(Vistas, ListHeldTapIsAContextMenuOnly) {
  fill_list();
  // No release is ever injected. Each idle moment moves the fake clock on by 100 ms, so the pump
  // itself brings the press to the hold time.
  ws.set_idle_hook([this] { fake_clock.advance_ms(100); });
  const plat::Point s = ws.client_to_screen(plat::dialog_item(dialog, kList),
                                            plat::Point{20, list->header_height() + list->row_height() + 2});
  ws.inject_mouse(plat::WindowSystem::MouseAction::down, s.x, s.y);
  ws.pump_until_idle();
  ASSERT_EQ(of_code(plat::kGnContextMenu).size(), 1u);
  EXPECT_EQ(of_code(plat::kGnContextMenu)[0].item, 1);
  EXPECT_TRUE(of_code(plat::kNmClick).empty());
  EXPECT_EQ(list->selection(), -1);
  ws.set_idle_hook(nullptr);
}

TEST_F(Vistas, TreeAsksForChildrenOnceOnFirstExpansion) {
  ASSERT_NE(tree, nullptr);
  // The final true says the item may have children although none are there yet, which makes the
  // first expansion ask for them.
  const plat::TreeItem a = tree->insert_item(plat::kTreeRoot, u"a", 0, 1, 11, true);
  const plat::TreeItem b = tree->insert_item(plat::kTreeRoot, u"b", 0, 1, 12, true);
  int asked = 0;
  on_expanding = [&](plat::TreeItem item) {
    ++asked;
    tree->insert_item(item, u"a1", 0, 1, 13, true);
    tree->insert_item(item, u"a2", 0, 1, 14, true);
  };
  EXPECT_TRUE(tree->expand(a, true));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(tree->expanded(a));
  const std::vector<plat::TreeItem> kids = tree->children(a);
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_EQ(tree->text(kids[1]), u"a2");
  EXPECT_EQ(tree->parent(kids[0]), a);
  EXPECT_EQ(tree->parent(a), plat::kTreeRoot);
  EXPECT_EQ(tree->visible_items(), (std::vector<plat::TreeItem>{a, kids[0], kids[1], b}));
  tree->expand(a, false);
  EXPECT_EQ(tree->visible_items(), (std::vector<plat::TreeItem>{a, b}));
  tree->expand(a, true);
  EXPECT_EQ(asked, 1);  // children are listed once

  // An item that turns out to have none stays collapsed.
  on_expanding = [&](plat::TreeItem) { ++asked; };
  EXPECT_FALSE(tree->expand(b, true));
  EXPECT_FALSE(tree->expanded(b));
  EXPECT_EQ(asked, 2);
  // Only the first expansion of a and the one of b were told; collapsing a and opening it again
  // added no such note.
  ASSERT_EQ(of_code(plat::kTvnItemExpanding).size(), 2u);
  EXPECT_EQ(of_code(plat::kTvnItemExpanding)[0].action, plat::kTveExpand);
}

TEST_F(Vistas, TreeSelectionDropHighlightAndDeletion) {
  const plat::TreeItem a = tree->insert_item(plat::kTreeRoot, u"a", 0, 1, 1);
  const plat::TreeItem a1 = tree->insert_item(a, u"a1", 0, 1, 2);
  const plat::TreeItem b = tree->insert_item(plat::kTreeRoot, u"b", 0, 1, 3);
  EXPECT_TRUE(tree->select(a1));
  EXPECT_TRUE(tree->expanded(a));  // the parents open so the selection shows
  ASSERT_EQ(of_code(plat::kTvnSelChanged).size(), 1u);
  EXPECT_EQ(of_code(plat::kTvnSelChanged)[0].old_item, 0u);
  EXPECT_EQ(of_code(plat::kTvnSelChanged)[0].new_item, a1);
  tree->select(a1);
  EXPECT_EQ(of_code(plat::kTvnSelChanged).size(), 1u);  // no change, no notification
  EXPECT_TRUE(tree->set_drop_highlight(a1));
  EXPECT_TRUE(tree->set_first_visible(a1));
  EXPECT_EQ(tree->first_visible(), a1);
  EXPECT_FALSE(tree->select(9999));

  // A tap on a row's text selects it.
  tap(kTree, 60, tree->row_height() * 1 + 2);  // rows now: a1 (top), b
  EXPECT_EQ(tree->selection(), b);

  // With a1 both selected and the drop highlight, deleting its parent shows that a whole branch
  // goes and that neither value is left pointing at a dead item. Only b remains, so the count is
  // 1.
  tree->select(a1);
  EXPECT_TRUE(tree->delete_item(a));
  EXPECT_FALSE(tree->exists(a1));
  EXPECT_EQ(tree->selection(), 0u);
  EXPECT_EQ(tree->drop_highlight(), 0u);
  EXPECT_EQ(tree->count(), 1u);
  tree->delete_all_items();
  EXPECT_EQ(tree->count(), 0u);
  EXPECT_EQ(tree->insert_item(a, u"x", 0, 0, 0), 0u);  // a dead parent
}

// The box toggles the branch and leaves the selection alone. The clock jump makes the second tap a
// new single tap, which collapses it again.
TEST_F(Vistas, TreeTapOnTheBoxExpands) {
  const plat::TreeItem a = tree->insert_item(plat::kTreeRoot, u"a", 0, 1, 1);
  tree->insert_item(a, u"a1", 0, 1, 2);
  tap(kTree, 8, 4);  // the [+] box of the first row
  EXPECT_TRUE(tree->expanded(a));
  EXPECT_EQ(tree->selection(), 0u);
  fake_clock.advance_ms(2000);
  tap(kTree, 8, 4);
  EXPECT_FALSE(tree->expanded(a));
}

TEST(ImageList, CutsAStripAndSkipsTheMask) {
  plat::BitmapInfoHeader h;
  h.biWidth = 8;
  // A negative height makes the bitmap top-down, so px[0] is the top left pixel and px[8] starts
  // the second row.
  h.biHeight = -2;
  h.biBitCount = 32;
  void* bits = nullptr;
  plat::Surface* s = plat::create_dib_section(h, nullptr, nullptr, &bits);
  ASSERT_NE(s, nullptr);
  auto* px = static_cast<uint32_t*>(bits);
  // Fills the left 4 by 2 pixels with a colour and the right 4 by 2 with the mask colour, so image
  // 0 is solid and image 1 is all mask.
  for (int i = 0; i < 16; ++i) px[i] = i < 4 || (i >= 8 && i < 12) ? 0x00112233 : 0x00FF00FF;
  auto list = plat::ImageList::from_strip(*s, 4, 0x00FF00FF);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->pixel(0, 0, 0), 0x00332211u);  // BGR bytes read as a colour value
  EXPECT_EQ(list->pixel(1, 3, 1), 0x00FF00FFu);
  EXPECT_EQ(list->pixel(2, 0, 0), plat::kInvalidColor);
  plat::delete_object(s);
}

}  // namespace

namespace {

TEST_F(Vistas, DraggingTheRowsScrolls) {
  list->insert_column(0, u"Name", 100);
  for (int i = 0; i < 40; ++i) list->insert_item(-1, u"row", 0, i);
  const plat::Hwnd c = plat::dialog_item(dialog, kList);
  const int32_t row = list->row_height();
  auto at = [&](int32_t y) { return ws.client_to_screen(c, plat::Point{20, y}); };
  // From row 5 up to row 2 is three rows of travel; the rows follow the pointer, so row 3 ends up
  // at the top.
  const plat::Point a = at(list->header_height() + 5 * row), b = at(list->header_height() + 2 * row);
  ws.inject_mouse(plat::WindowSystem::MouseAction::down, a.x, a.y);
  ws.inject_mouse(plat::WindowSystem::MouseAction::move, b.x, b.y);
  ws.inject_mouse(plat::WindowSystem::MouseAction::up, b.x, b.y);
  ws.pump_until_idle();
  EXPECT_EQ(list->top_index(), 3);
  EXPECT_EQ(list->item_at(plat::Point{20, list->header_height() + 1}), 3);
  // Dragging down past the top stops at the first row.
  fake_clock.advance_ms(2000);
  // Six rows down from a top row of 3 would give -3; the list stops at 0.
  const plat::Point e = at(list->header_height() + row), d = at(list->header_height() + 7 * row);
  ws.inject_mouse(plat::WindowSystem::MouseAction::down, e.x, e.y);
  ws.inject_mouse(plat::WindowSystem::MouseAction::move, d.x, d.y);
  ws.inject_mouse(plat::WindowSystem::MouseAction::up, d.x, d.y);
  ws.pump_until_idle();
  EXPECT_EQ(list->top_index(), 0);
  EXPECT_EQ(ws.capture(), 0u);
}

// Where the navigation keys move a selection: 10 rows, 4 shown at once.
TEST(KeyRow, NavigationKeysMoveWithinTheList) {
  // The calls below use 10 rows and a page of 4: Page Down from 3 gives 7, from 8 it would give 12
  // and is held at 9. With no selection (-1) Down starts at the first row and Up at the last; a
  // key that is not for navigation gives kNoMove.
  struct Case {
    uint32_t vk;
    int selection, want;
  } cases[] = {
      {plat::kVkDown, 3, 4},     {plat::kVkDown, 9, 9},     {plat::kVkDown, -1, 0},  {plat::kVkUp, 3, 2},
      {plat::kVkUp, 0, 0},       {plat::kVkUp, -1, 9},      {plat::kVkPageDown, 3, 7}, {plat::kVkPageDown, 8, 9},
      {plat::kVkPageUp, 5, 1},   {plat::kVkPageUp, 2, 0},   {plat::kVkHome, 6, 0},   {plat::kVkEnd, 2, 9},
      {'A', 3, plat::kNoMove},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::key_row(c.vk, c.selection, 10, 4), c.want) << c.vk << " from " << c.selection;
  EXPECT_EQ(plat::key_row(plat::kVkDown, -1, 0, 4), plat::kNoMove);
}

// Keys reach the list without the focus through its dialog; a move is told
// as a click on the new row, Enter as a double click; the wheel scrolls
// three rows a notch and the scroll bar shows how far.
TEST_F(Vistas, ListKeysWheelAndScrollBar) {
  list->insert_column(0, u"Name", 100);
  for (int i = 0; i < 40; ++i) list->insert_item(-1, u"row", 0, i);
  ws.pump_until_idle();
  auto key = [&](uint32_t vk) {
    ws.inject_key(vk, true);
    ws.inject_key(vk, false);
    ws.pump_until_idle();
  };
  key(plat::kVkDown);
  EXPECT_EQ(list->selection(), 0);
  key(plat::kVkEnd);
  EXPECT_EQ(list->selection(), 39);
  EXPECT_GT(list->top_index(), 30);
  ASSERT_EQ(of_code(plat::kNmClick).size(), 2u);
  EXPECT_EQ(of_code(plat::kNmClick)[1].item, 39);
  // Home also brings the list back to the top, which the wheel check needs: two notches of three
  // rows from row 0 give a top index of 6.
  key(plat::kVkHome);
  key(plat::kVkEnter);
  ASSERT_EQ(of_code(plat::kNmDblClk).size(), 1u);
  EXPECT_EQ(of_code(plat::kNmDblClk)[0].item, 0);
  const plat::Hwnd c = plat::dialog_item(dialog, kList);
  const plat::Point p = ws.client_to_screen(c, plat::Point{20, list->header_height() + 5});
  ws.inject_wheel(p.x, p.y, -2 * plat::kWheelDelta);
  ws.pump_until_idle();
  EXPECT_EQ(list->top_index(), 6);
  EXPECT_EQ(list->selection(), 0);
  // The scroll bar's thumb along the right edge, below the top.
  ws.invalidate(c);
  ws.pump_until_idle();
  plat::Rect r;
  ws.window_rect(c, r);
  const int32_t x = r.right - 3 * plat::screen_scale();
  int thumb = 0;
  for (int32_t y = r.top + list->header_height(); y < r.bottom; ++y) {
    const plat::ColorRef g = screen_color(plat::Point{x, y});  // the thumb's mid grey
    // Adds 1 for each pixel down the right edge whose red and green both lie strictly between 0x70
    // and 0x90; more than four such pixels count as a thumb.
    thumb += (g & 0xFF) > 0x70 && (g & 0xFF) < 0x90 && ((g >> 8) & 0xFF) > 0x70 && ((g >> 8) & 0xFF) < 0x90;
  }
  EXPECT_GT(thumb, 4);
}

// Up and Down walk the rows shown, Right expands and Left collapses.
TEST_F(Vistas, TreeKeysSelectAndExpand) {
  const plat::TreeItem a = tree->insert_item(plat::kTreeRoot, u"a", 0, 0, 1);
  tree->insert_item(a, u"a1", 0, 0, 2);
  const plat::TreeItem b = tree->insert_item(plat::kTreeRoot, u"b", 0, 0, 3);
  // a is still collapsed, so Down skips its hidden child and lands on b. After Right has opened
  // it, End still gives b, the last row shown, and Home goes back to a for Left to close.
  tree->select(a);
  EXPECT_TRUE(tree->key(plat::kVkDown));
  EXPECT_EQ(tree->selection(), b);
  EXPECT_TRUE(tree->key(plat::kVkUp));
  EXPECT_TRUE(tree->key(plat::kVkRight));
  EXPECT_TRUE(tree->expanded(a));
  EXPECT_TRUE(tree->key(plat::kVkEnd));
  EXPECT_EQ(tree->selection(), b);
  EXPECT_TRUE(tree->key(plat::kVkHome));
  EXPECT_TRUE(tree->key(plat::kVkLeft));
  EXPECT_FALSE(tree->expanded(a));
  EXPECT_FALSE(tree->key('Q'));
}

}  // namespace

namespace {

// Custom draw: the stages a paint goes through for each answer, the cell
// rectangles, the text background and the focus notice.
TEST_F(Vistas, ListCustomDrawStagesFollowTheAnswers) {
  struct Etapa {
    uint32_t stage;
    int item;
    intptr_t param;
    plat::Rect rect;
    plat::Rect cell;  // the item's column-1 cell, read while the row paints
  };
  std::vector<Etapa> etapas;
  // The dialog procedure reads these by reference, so each case changes the answers without making
  // a new dialog: one for the whole list before painting, the other for the row stages.
  intptr_t respuesta_lista = 0, respuesta_fila = 0;
  plat::DialogTemplate t;
  t.number = kForm + 1;
  t.width = 240;
  t.height = 200;
  t.controls = {{kList, plat::ControlKind::list_view, 0, 0, 240, 100, u""},
                {kTree, plat::ControlKind::tree_view, 0, 110, 240, 80, u""}};
  plat::register_dialog_templates({t});
  plat::ListView* v = nullptr;
  int focos = 0;
  const Hwnd d = plat::create_dialog(kForm + 1, 0, [&](Hwnd, uint32_t m, uintptr_t, intptr_t l) -> intptr_t {
    if (m != plat::kWmNotify) return 0;
    const auto* h = reinterpret_cast<const plat::NotifyHeader*>(l);
    if (h->code == plat::kNmSetFocus) ++focos;
    if (h->code != plat::kNmCustomDraw) return 0;
    const auto* c = reinterpret_cast<const plat::NotifyCustomDraw*>(l);
    // Reading v here relies on painting starting only at the pump, after v has been set below;
    // while create_dialog runs v is still null.
    etapas.push_back({c->stage, c->item, c->item_param, c->rect, v->sub_item_rect(c->item, 1)});
    // The answer to the first stage decides whether rows are announced at all; the answer to a
    // row's first stage decides whether it is announced again after painting.
    return c->stage == plat::kCddsPrePaint ? respuesta_lista : respuesta_fila;
  }, 0);
  v = plat::list_view(d, kList);
  v->insert_column(0, u"Name", 100);
  v->insert_column(1, u"Value", 120);
  for (int i = 0; i < 2; ++i) v->set_item_text(v->insert_item(-1, u"n", -1, 500 + i), 1, u"v");
  const int32_t s = plat::screen_scale();
  const int32_t fila = v->row_height(), cabecera = v->header_height();

  // With two rows the stages add up to 1 for the list alone, 1 + 2 when rows are asked for, and 1
  // + 2 * 2 when each row also wants its post-paint.
  struct Caso {
    intptr_t lista, fila;
    std::vector<uint32_t> esperadas;
  } casos[] = {
      {plat::kCdrfDoDefault, plat::kCdrfDoDefault, {plat::kCddsPrePaint}},
      {plat::kCdrfNotifyItemDraw, plat::kCdrfDoDefault,
       {plat::kCddsPrePaint, plat::kCddsItemPrePaint, plat::kCddsItemPrePaint}},
      {plat::kCdrfNotifyItemDraw, plat::kCdrfNotifyPostPaint,
       {plat::kCddsPrePaint, plat::kCddsItemPrePaint, plat::kCddsItemPostPaint, plat::kCddsItemPrePaint,
        plat::kCddsItemPostPaint}},
  };
  for (const Caso& c : casos) {
    etapas.clear();
    respuesta_lista = c.lista;
    respuesta_fila = c.fila;
    ws.invalidate(plat::dialog_item(d, kList));
    ws.pump_until_idle();
    std::vector<uint32_t> vistas;
    for (const Etapa& e : etapas) vistas.push_back(e.stage);
    EXPECT_EQ(vistas, c.esperadas) << c.lista << " " << c.fila;
  }
  // The last paint: items, parameters, row and cell rectangles.
  ASSERT_EQ(etapas.size(), 5u);
  // The order is list, row 0 before and after, row 1 before and after, so entry 4 is row 1 once
  // painted, with data 500 + 1.
  const Etapa& segunda = etapas[4];
  EXPECT_EQ(segunda.item, 1);
  EXPECT_EQ(segunda.param, 501);
  EXPECT_EQ(segunda.rect.top, cabecera + fila);
  EXPECT_EQ(segunda.rect.bottom, cabecera + 2 * fila);
  // Column 1 starts where the 100-wide column 0 ends and is 120 wide, so it runs from 100 to 220,
  // times the screen scale.
  EXPECT_EQ(segunda.cell.left, 100 * s);
  EXPECT_EQ(segunda.cell.right, 220 * s);
  EXPECT_EQ(segunda.cell.top, segunda.rect.top);
  EXPECT_EQ(segunda.cell.bottom, segunda.rect.bottom);
  EXPECT_EQ(v->sub_item_rect(1, 2).right, 0);  // no such column
  EXPECT_EQ(v->sub_item_rect(5, 1).right, 0);  // no such row

  // The text background shows behind rows that are not selected.
  v->set_text_background(0x00BEBEBE);
  v->set_selection(0);
  ws.invalidate(plat::dialog_item(d, kList));
  ws.pump_until_idle();
  plat::Rect r;
  ws.window_rect(plat::dialog_item(d, kList), r);
  plat::DeviceContext* dc = ws.get_dc(0);
  // 200 is inside column 1 and well right of its one-letter text, so the pixel is background; half
  // a row down keeps it off the row's edges.
  const plat::ColorRef fondo = plat::gdi().get_pixel(dc, r.left + 200 * s, r.top + cabecera + fila + fila / 2);
  const plat::ColorRef elegida = plat::gdi().get_pixel(dc, r.left + 200 * s, r.top + cabecera + fila / 2);
  ws.release_dc(0, dc);
  // The screen keeps 5, 6 and 5 bits for the channels, so the asked 0xBE reads back as 0xB8 in red
  // and blue and 0xBC in green.
  EXPECT_EQ(fondo, 0x00BEBEBEu & 0xF8FCF8u);
  EXPECT_NE(elegida, fondo);

  // A tap on the list gives it the focus, which it tells its dialog once.
  const plat::Point p = ws.client_to_screen(plat::dialog_item(d, kList), plat::Point{20, cabecera + 2});
  ws.inject_mouse(plat::WindowSystem::MouseAction::down, p.x, p.y);
  ws.inject_mouse(plat::WindowSystem::MouseAction::up, p.x, p.y);
  ws.pump_until_idle();
  EXPECT_EQ(focos, 1);
  EXPECT_EQ(ws.focus(), plat::dialog_item(d, kList));
  fake_clock.advance_ms(2000);
  ws.inject_mouse(plat::WindowSystem::MouseAction::down, p.x, p.y);
  ws.inject_mouse(plat::WindowSystem::MouseAction::up, p.x, p.y);
  ws.pump_until_idle();
  EXPECT_EQ(focos, 1);
  // The procedure holds references to this test's locals, so the dialog must go before they do.
  ws.destroy_window(d);
}

}  // namespace
