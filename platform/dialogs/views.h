// The list view and the tree view of dialogs, with their small image list.
//
// Both are dialog controls (ControlKind::list_view, ControlKind::tree_view)
// reached through list_view() and tree_view() of a dialog. They tell their
// dialog what the user does with WM_NOTIFY (wParam: the control id, lParam:
// a record that starts with the NotifyHeader), as the original platform's
// common controls did.
//
// The list view is the report form: a header row of columns, one row per
// item (an icon of the image list before the first column's text), one
// selected item, full-row selection. A tap on the header is a column click;
// a tap on a row selects it and is a click; a second tap within the double
// click time is a double click; a tap held still for the hold time is
// a tap-and-hold (code 1000) and neither click nor selection change follows.
// Dragging the stylus up or down the rows scrolls them.
//
// The tree view shows items under a hidden root, each with an icon (its
// selected icon while it is the selection), a [+]/[-] box for items that have
// or may have children, indented 16 pixels per level. An item inserted with
// `may_have_children` asks its dialog for its children when it is first
// expanded (TVN_ITEMEXPANDING, before the expansion, whoever expands it).
// Dragging the stylus up or down scrolls the rows as in the list view.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/shell_services.h"
#include "platform/windows/draw.h"
#include "platform/windows/windows.h"

namespace plat {

// Notification codes (the original platform's values).
constexpr uint32_t kNmClick = static_cast<uint32_t>(-2);
constexpr uint32_t kNmDblClk = static_cast<uint32_t>(-3);
constexpr uint32_t kLvnColumnClick = static_cast<uint32_t>(-108);
// The list view took the keyboard focus (a tap on it, or set_focus).
constexpr uint32_t kNmSetFocus = static_cast<uint32_t>(-7);
// Custom draw of the list view: a NotifyCustomDraw at each stage; the
// dialog procedure's answer says which further stages it wants.
constexpr uint32_t kNmCustomDraw = static_cast<uint32_t>(-12);
constexpr uint32_t kCddsPrePaint = 0x1, kCddsPostPaint = 0x2, kCddsItem = 0x10000;
constexpr uint32_t kCddsItemPrePaint = kCddsItem | kCddsPrePaint, kCddsItemPostPaint = kCddsItem | kCddsPostPaint;
constexpr intptr_t kCdrfDoDefault = 0, kCdrfNotifyPostPaint = 0x10, kCdrfNotifyItemDraw = 0x20;
constexpr uint32_t kTvnSelChanged = static_cast<uint32_t>(-451);
constexpr uint32_t kTvnItemExpanding = static_cast<uint32_t>(-454);
// A tap held still for hold_time_ms() (platform/system/shell_services.h).
constexpr uint32_t kGnContextMenu = kGestureContextMenu;

// Pictures of one size, drawn by index.
class ImageList {
 public:
  ImageList(int32_t width, int32_t height) : width_(width), height_(height) {}
  // Cuts a strip of pictures `width` wide from a bitmap (top to bottom
  // rows); pixels of the mask colour are left undrawn (kInvalidColor: none).
  static std::shared_ptr<ImageList> from_strip(const Surface& strip, int32_t width, ColorRef mask);
  // Adds a picture of width x height colours, rows top to bottom; its index.
  int add(std::vector<ColorRef> pixels);
  int count() const { return static_cast<int>(images_.size()); }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  ColorRef pixel(int index, int32_t x, int32_t y) const;  // kInvalidColor outside
  void set_mask(ColorRef mask) { mask_ = mask; }
  // Draws picture `index` with its top-left corner at (x, y); nothing for
  // an index outside the list.
  void draw(DeviceContext* dc, int index, int32_t x, int32_t y) const;

 private:
  int32_t width_, height_;
  ColorRef mask_ = kInvalidColor;
  std::vector<std::vector<ColorRef>> images_;
};

// WM_NOTIFY of the list view: the item (-1: none) and column (header taps)
// and the point in the control's client coordinates.
struct NotifyListView {
  NotifyHeader header;
  int item = -1;
  int sub_item = -1;
  Point point;
};

// WM_NOTIFY of custom draw: the stage, the context being painted, the
// rectangle (the client area at the paint stages, the row at the item
// stages) and the item with its parameter and state (kOdsSelected).
struct NotifyCustomDraw {
  NotifyHeader header;
  uint32_t stage = 0;
  DeviceContext* dc = nullptr;
  Rect rect;
  int item = -1;
  uint32_t item_state = 0;
  intptr_t item_param = 0;
};

using TreeItem = uint32_t;  // 0: no item
constexpr TreeItem kTreeRoot = 0xFFFF0000;  // the hidden root, parent of the top items
constexpr uint32_t kTveCollapse = 1, kTveExpand = 2;

// WM_NOTIFY of the tree view: selection change (old and new item) and
// expanding (the item in new_item, the action kTveExpand or kTveCollapse).
struct NotifyTreeView {
  NotifyHeader header;
  uint32_t action = 0;
  TreeItem old_item = 0, new_item = 0;
  intptr_t old_data = 0, new_data = 0;
};

class ListView {
 public:
  // ---- Look
  void set_image_list(std::shared_ptr<const ImageList> images);
  void set_full_row_select(bool on) { full_row_ = on; }
  // Rows drawn by the dialog: each shown row is sent to it as WM_DRAWITEM
  // (kOdtListView, the row in item_id, kOdsSelected for the selection, the
  // whole row's rectangle) in place of its texts and icon.
  void set_owner_draw(bool on) { owner_draw_ = on; }
  bool owner_draw() const { return owner_draw_; }
  // The colour behind the texts of rows that are not selected
  // (kInvalidColor: the list's white).
  void set_text_background(ColorRef color) { text_background_ = color; }
  ColorRef text_background() const { return text_background_; }
  bool full_row_select() const { return full_row_; }
  // Off: changes to the rows are not repainted (a long refill); back on,
  // the list is repainted once.
  void set_redraw(bool on);
  int32_t row_height() const;
  int32_t header_height() const;

  // ---- Columns (index -1 or past the end appends); the column's index.
  int insert_column(int index, std::u16string_view title, int32_t width);
  int column_count() const { return static_cast<int>(columns_.size()); }
  std::u16string column_title(int column) const;
  int32_t column_width(int column) const;  // 0 outside

  // ---- Items (index -1 or past the end appends); the item's index.
  int insert_item(int index, std::u16string_view text, int image, intptr_t data);
  bool set_item_text(int item, int column, std::u16string_view text);
  std::u16string item_text(int item, int column = 0) const;
  int item_image(int item) const;      // -1 outside
  intptr_t item_data(int item) const;  // -1 outside
  int count() const { return static_cast<int>(items_.size()); }
  void delete_all_items();
  int selection() const { return selection_; }
  // Selects item i (-1: none) and scrolls it into view; no notification.
  void set_selection(int i);
  // The first row shown.
  int top_index() const { return top_; }
  void scroll_to(int top);

  // ---- Geometry in client coordinates
  // The item under a point (-1: header, empty space), the column under an x.
  int item_at(Point p) const;
  int column_at(int32_t x) const;
  // The row of an item as shown now (empty when it is scrolled away).
  Rect item_rect(int item) const;
  // The cell of an item's column as shown now (empty when the row is
  // scrolled away or the column does not exist).
  Rect sub_item_rect(int item, int column) const;

  // ---- Used by the dialog layer
  void paint(DeviceContext* dc, const Rect& client, Font* font) const;
  // Handles the mouse message of the control window `h`; true when handled.
  bool mouse(Hwnd h, uint32_t message, intptr_t lparam);
  // A key down: Up, Down, Home, End, PgUp and PgDn move the selection (a
  // click on the new row is told), Enter is a double click on the
  // selection; true when the key was one of them.
  bool key(Hwnd h, uint32_t vk);
  // A wheel message: the rows scroll, the selection stays.
  void wheel(uintptr_t wparam);
  Hwnd window = 0;

 private:
  struct Column {
    std::u16string title;
    int32_t width;
  };
  struct Item {
    std::vector<std::u16string> texts;
    int image = -1;
    intptr_t data = 0;
  };
  void notify(Hwnd h, uint32_t code, int item, int sub_item, Point p) const;
  intptr_t custom_draw(uint32_t stage, DeviceContext* dc, const Rect& r, int item) const;
  int visible_rows() const;
  void invalidate() const;
  // The scroll bar at the right edge when the rows do not all show.
  void paint_scroll_bar(DeviceContext* dc, const Rect& client) const;
  Rect scroll_thumb(const Rect& client) const;
  static constexpr int32_t kScrollBarWidth = 6;  // at 96 dpi

  std::shared_ptr<const ImageList> images_;
  bool full_row_ = false;
  bool owner_draw_ = false;
  bool redraw_ = true;
  ColorRef text_background_ = kInvalidColor;
  int32_t drag_y_ = -1;  // where a press in the rows began (-1: none)
  int drag_top_ = 0;
  std::vector<Column> columns_;
  std::vector<Item> items_;
  int selection_ = -1;
  int top_ = 0;
};

class TreeView {
 public:
  void set_image_list(std::shared_ptr<const ImageList> images);
  int32_t row_height() const;

  // ---- Items
  // Appends an item as the last child of `parent` (kTreeRoot: a top item);
  // 0 for an unknown parent.
  TreeItem insert_item(TreeItem parent, std::u16string_view text, int image, int selected_image, intptr_t data,
                       bool may_have_children = false);
  // Removes the item and everything under it (the selection and the drop
  // highlight among them become none).
  bool delete_item(TreeItem item);
  void delete_all_items() { delete_item(kTreeRoot); }
  bool exists(TreeItem item) const;
  TreeItem parent(TreeItem item) const;  // kTreeRoot for a top item, 0 for an unknown one
  std::vector<TreeItem> children(TreeItem item) const;
  std::u16string text(TreeItem item) const;
  intptr_t data(TreeItem item) const;  // 0 for an unknown item
  int image(TreeItem item) const;
  int selected_image(TreeItem item) const;
  size_t count() const { return nodes_.size() - 1; }

  // ---- State
  // Expands or collapses an item; an item never expanded that may have
  // children first sends TVN_ITEMEXPANDING. False for an unknown item or
  // when nothing changed.
  bool expand(TreeItem item, bool open);
  bool expanded(TreeItem item) const;
  TreeItem selection() const { return selection_; }
  // Selects an item (0: none) and sends TVN_SELCHANGED when it changed;
  // the item's parents are expanded so it shows.
  bool select(TreeItem item);
  TreeItem drop_highlight() const { return drop_; }
  bool set_drop_highlight(TreeItem item);
  // Scrolls so that the item is the first row shown.
  bool set_first_visible(TreeItem item);
  TreeItem first_visible() const;
  // The rows shown when every collapsed item hides its children, in order.
  std::vector<TreeItem> visible_items() const;
  TreeItem item_at(Point p) const;

  // ---- Used by the dialog layer
  void paint(DeviceContext* dc, const Rect& client, Font* font) const;
  bool mouse(Hwnd h, uint32_t message, intptr_t lparam);
  // Up, Down, Home, End, PgUp and PgDn select along the rows shown, Right
  // expands the selection and Left collapses it; true when the key was one.
  bool key(uint32_t vk);
  void wheel(uintptr_t wparam);
  Hwnd window = 0;

 private:
  struct Node {
    TreeItem parent = 0;
    std::vector<TreeItem> children;
    std::u16string text;
    int image = -1, selected_image = -1;
    intptr_t data = 0;
    bool may_have_children = false, asked = false, open = false;
    int depth = 0;
  };
  const Node* find(TreeItem item) const;
  Node* find(TreeItem item);
  void visible_from(TreeItem item, std::vector<TreeItem>& out) const;
  intptr_t notify(uint32_t code, uint32_t action, TreeItem old_item, TreeItem new_item) const;
  void invalidate() const;

  std::shared_ptr<const ImageList> images_;
  std::map<TreeItem, Node> nodes_{{kTreeRoot, Node{0, {}, u"", -1, -1, 0, false, true, true, 0}}};
  TreeItem next_ = 1;
  TreeItem selection_ = 0, drop_ = 0;
  int top_ = 0;
  int32_t drag_y_ = -1;
  int drag_top_ = 0;
};

// The views of dialog controls; nullptr for other windows.
ListView* list_view(Hwnd dialog, int32_t id);
TreeView* tree_view(Hwnd dialog, int32_t id);

}  // namespace plat
