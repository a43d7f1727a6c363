/*
 * Draws and drives two scrolling row controls, a list with columns and an indented tree, together
 * with the picture list they take icons from. Each control keeps its first shown row in top_, and
 * painting and hit-testing both work out row positions afresh from top_ and row_height(), so their
 * arithmetic has to stay in step. Mouse, key and wheel input changes this state and asks for a
 * repaint; clicks, selection changes and first expansions are then sent to the parent window
 * through send_notify. The parent's handler may call back into the view, so state is updated
 * before the message goes out. Until `window` is set, repaint requests do nothing.
 */
#include "platform/dialogs/views.h"

#include <algorithm>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/keys.h"
#include "platform/windows/fonts.h"
#include "platform/windows/surface.h"

namespace plat {
namespace {

constexpr ColorRef kWhite = 0x00FFFFFF, kBlack = 0, kHeaderFace = 0x00E0E0E0, kSelected = 0x00D77800,
                   kDrop = 0x00F0C080, kLine = 0x00808080;

// The null brush leaves the inside of the rectangle as already painted, so callers fill first and
// outline second. The old pen and brush go back in because the context belongs to the caller.
void outline(DeviceContext* dc, const Rect& r) {
  GdiObject* old_brush = gdi().select_object(dc, gdi().stock_object(kNullBrush));
  GdiObject* old_pen = gdi().select_object(dc, gdi().stock_object(kBlackPen));
  gdi().rectangle(dc, r.left, r.top, r.right, r.bottom);
  gdi().select_object(dc, old_pen);
  gdi().select_object(dc, old_brush);
}

// A null font keeps whatever font the context has. `r` is taken by value because draw_text gets a
// pointer to it, and kDtNoPrefix makes an ampersand in a title or item show as itself.
void line_text(DeviceContext* dc, Font* font, std::u16string_view s, Rect r, ColorRef color) {
  GdiObject* old_font = font ? gdi().select_object(dc, font) : nullptr;
  gdi().set_bk_mode(dc, kTransparent);
  gdi().set_text_color(dc, color);
  gdi().draw_text(dc, s.data(), static_cast<int>(s.size()), &r,
                  kDtLeft | kDtVCenter | kDtSingleLine | kDtNoPrefix);
  if (old_font) gdi().select_object(dc, old_font);
}

// The parent's answer (0 without one).
intptr_t send_notify(Hwnd control, NotifyHeader& header, void* record) {
  // `header` has to be the first member of `record`: the sender's handle and id are written
  // through one and the parent reads them through the other. The callers build records on their
  // stack, so the parent may use the pointer only while it handles the message.
  WindowSystem* ws = window_system();
  if (!ws || !control) return 0;
  const Hwnd parent = ws->parent(control);
  header.from = control;
  header.id = static_cast<uintptr_t>(ws->get_long(control, WindowSystem::Field::id));
  return parent ? ws->send(parent, kWmNotify, header.id, reinterpret_cast<intptr_t>(record)) : 0;
}

void invalidate_window(Hwnd h) {
  WindowSystem* ws = window_system();
  if (ws && h) ws->invalidate(h);
}

// The client area starts at 0, so its bottom is its height. The result is 0 without a window,
// which the callers turn into a page of one row.
int32_t client_height(Hwnd h) {
  Rect r;
  WindowSystem* ws = window_system();
  return ws && h && ws->client_rect(h, r) ? r.bottom : 0;
}

// A press in the rows starts a drag; moves with the button held scroll by
// whole rows; the release ends it. The new first row (at least 0), or -1
// when the message moves nothing.
int drag_rows(Hwnd h, uint32_t message, Point p, int32_t row, int top, int32_t& drag_y, int& drag_top) {
  // `drag_y` and `drag_top` belong to the calling view and carry the drag from one message to the
  // next; a negative `drag_y` means no drag is on.
  WindowSystem* ws = window_system();
  if (message == kWmLButtonDown) {
    drag_y = p.y;
    drag_top = top;
    if (ws) ws->set_capture(h);
    return -1;
  }
  if (message == kWmLButtonUp) {
    drag_y = -1;
    // Capture is given back only if this window still holds it, so a capture taken by another
    // window meanwhile is left alone.
    if (ws && ws->capture() == h) ws->release_capture();
    return -1;
  }
  if (message != kWmMouseMove || drag_y < 0 || row <= 0) return -1;
  // The distance is measured from the press and not from the last move, so part rows are not lost
  // between messages. With 14-pixel rows, a press at y 100 with row 5 on top and a move to y 58
  // gives 5 + 42 / 14 = 8; a move of less than one row gives 5 again.
  return std::max(0, drag_top + (drag_y - p.y) / row);
}

}  // namespace

// ---- ImageList

std::shared_ptr<ImageList> ImageList::from_strip(const Surface& strip, int32_t width, ColorRef mask) {
  // The height of a bitmap can be negative to mark its row order, so only its size is used here.
  const int32_t height = std::abs(strip.height());
  auto list = std::make_shared<ImageList>(width, height);
  list->set_mask(mask);
  // A width of 0 would never advance the loop below, so such a strip gives an empty list, not a
  // null pointer.
  if (width <= 0 || height <= 0) return list;
  DeviceContext* dc = gdi().create_compatible_dc(nullptr);
  // select_object takes a non-const object; the strip is only read through the context.
  GdiObject* old = gdi().select_object(dc, const_cast<Surface*>(&strip));
  // Only whole pictures are cut: a strip 50 wide with pictures 16 wide gives three, at 0, 16 and
  // 32, and the last 2 columns are ignored.
  for (int32_t x0 = 0; x0 + width <= strip.width(); x0 += width) {
    std::vector<ColorRef> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
            gdi().get_pixel(dc, x0 + x, y);
    list->add(std::move(pixels));
  }
  // The strip is taken out of the context before the context is deleted, since the strip belongs
  // to the caller and lives on.
  gdi().select_object(dc, old);
  gdi().delete_dc(dc);
  return list;
}

// Resizing keeps the rule that each picture holds exactly width_ x height_ colours, which the
// index arithmetic in pixel() relies on. Missing colours become kInvalidColor and are not drawn;
// surplus ones are cut off.
int ImageList::add(std::vector<ColorRef> pixels) {
  pixels.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_), kInvalidColor);
  images_.push_back(std::move(pixels));
  return count() - 1;
}

ColorRef ImageList::pixel(int index, int32_t x, int32_t y) const {
  if (index < 0 || index >= count() || x < 0 || y < 0 || x >= width_ || y >= height_) return kInvalidColor;
  return images_[static_cast<size_t>(index)][static_cast<size_t>(y) * static_cast<size_t>(width_) +
                                             static_cast<size_t>(x)];
}

void ImageList::draw(DeviceContext* dc, int index, int32_t x, int32_t y) const {
  if (index < 0 || index >= count()) return;
  for (int32_t j = 0; j < height_; ++j)
    for (int32_t i = 0; i < width_; ++i) {
      const ColorRef c = pixel(index, i, j);
      // The mask is applied while drawing and the stored colours stay as they were, so a later
      // set_mask also affects pictures already added, and pixel() still returns the mask colour
      // itself.
      if (c != kInvalidColor && c != mask_) gdi().set_pixel(dc, x + i, y + j, c);
    }
}

// ---- ListView

void ListView::set_image_list(std::shared_ptr<const ImageList> images) {
  images_ = std::move(images);
  invalidate();
}

int32_t ListView::row_height() const {
  // The picture height is in real pixels while the text minimum scales with the screen. At scale
  // 2, pictures 32 high give max(34, 28) = 34, and pictures 16 high give max(18, 28) = 28.
  return std::max<int32_t>(images_ ? images_->height() + 2 : 0, 14 * screen_scale());
}

int32_t ListView::header_height() const { return 16 * screen_scale(); }

int ListView::insert_column(int index, std::u16string_view title, int32_t width) {
  if (index < 0 || index > column_count()) index = column_count();
  columns_.insert(columns_.begin() + index, Column{std::u16string(title), width});
  // Texts from the new column onwards move right to stay under their titles: {a, b} with a column
  // put in at 1 becomes {a, empty, b}. A row with no text at or after that place is left short,
  // and item_text reads its missing cells as empty.
  for (Item& item : items_)
    if (static_cast<int>(item.texts.size()) > index) item.texts.insert(item.texts.begin() + index, std::u16string());
  invalidate();
  return index;
}

std::u16string ListView::column_title(int column) const {
  return column >= 0 && column < column_count() ? columns_[static_cast<size_t>(column)].title : std::u16string();
}

int32_t ListView::column_width(int column) const {
  return column >= 0 && column < column_count() ? columns_[static_cast<size_t>(column)].width : 0;
}

int ListView::insert_item(int index, std::u16string_view text, int image, intptr_t data) {
  if (index < 0 || index > count()) index = count();
  Item item;
  item.texts.emplace_back(text);
  item.image = image;
  item.data = data;
  items_.insert(items_.begin() + index, std::move(item));
  // The selection is an index, so it moves along with its row when a new one goes in at or before
  // it. With nothing selected it is -1, which is below any valid index and stays put.
  if (selection_ >= index) ++selection_;
  invalidate();
  return index;
}

bool ListView::set_item_text(int item, int column, std::u16string_view text) {
  if (item < 0 || item >= count() || column < 0) return false;
  std::vector<std::u16string>& texts = items_[static_cast<size_t>(item)].texts;
  // Rows hold only as many texts as were set, so the row grows up to this column, with empty texts
  // in between. The column need not exist yet.
  if (static_cast<int>(texts.size()) <= column) texts.resize(static_cast<size_t>(column) + 1);
  texts[static_cast<size_t>(column)] = std::u16string(text);
  invalidate();
  return true;
}

std::u16string ListView::item_text(int item, int column) const {
  if (item < 0 || item >= count() || column < 0) return std::u16string();
  const std::vector<std::u16string>& texts = items_[static_cast<size_t>(item)].texts;
  return column < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(column)] : std::u16string();
}

int ListView::item_image(int item) const {
  return item >= 0 && item < count() ? items_[static_cast<size_t>(item)].image : -1;
}

intptr_t ListView::item_data(int item) const {
  return item >= 0 && item < count() ? items_[static_cast<size_t>(item)].data : -1;
}

// The columns stay. Selection and first row are reset with the rows because both are indexes into
// them; no notification is sent.
void ListView::delete_all_items() {
  items_.clear();
  selection_ = -1;
  top_ = 0;
  invalidate();
}

int ListView::visible_rows() const {
  const int32_t h = client_height(window);
  // Only whole rows count, and the result is at least 1, so paging moves by something even in a
  // window too small for a row.
  return h > header_height() ? std::max(1, (h - header_height()) / row_height()) : 1;
}

void ListView::set_selection(int i) {
  selection_ = i >= 0 && i < count() ? i : -1;
  if (selection_ >= 0) {
    // Scrolls by the least that brings the row into view. With 10 visible rows and row 0 on top,
    // selecting row 12 sets the top to 12 - 10 + 1 = 3; selecting row 2 then makes row 2 the top.
    if (selection_ < top_) top_ = selection_;
    if (selection_ >= top_ + visible_rows()) top_ = selection_ - visible_rows() + 1;
  }
  invalidate();
}

void ListView::scroll_to(int top) {
  // Any row may become the first one, even the last with empty space below it; wheel() and the
  // scroll bar stop earlier, when the last page is full.
  top_ = std::clamp(top, 0, std::max(0, count() - 1));
  invalidate();
}

int ListView::item_at(Point p) const {
  if (p.y < header_height() || p.x < 0) return -1;
  // The header test above keeps the division from seeing a negative offset. With a header of 16,
  // rows of 14 and row 5 on top, y 50 gives 5 + 34 / 14 = 7.
  const int i = top_ + (p.y - header_height()) / row_height();
  if (i >= count()) return -1;
  if (!full_row_) {
    // Without full-row selection only the first column's cell counts.
    if (p.x >= column_width(0) * screen_scale()) return -1;
  }
  return i;
}

int ListView::column_at(int32_t x) const {
  int32_t left = 0;
  for (int c = 0; c < column_count(); ++c) {
    const int32_t w = columns_[static_cast<size_t>(c)].width * screen_scale();
    if (x >= left && x < left + w) return c;
    left += w;
  }
  return -1;
}

Rect ListView::item_rect(int item) const {
  // Rows are counted with visible_rows(), so a row cut off by the bottom edge gets the empty
  // rectangle although paint() draws the part of it that fits.
  if (item < top_ || item >= count() || item >= top_ + visible_rows()) return Rect{};
  const int32_t top = header_height() + (item - top_) * row_height();
  int32_t width = 0;
  for (const Column& c : columns_) width += c.width * screen_scale();
  return Rect{0, top, width, top + row_height()};
}

Rect ListView::sub_item_rect(int item, int column) const {
  const Rect row = item_rect(item);
  // item_rect answers a hidden row with an empty rectangle, which is recognised here by its having
  // no height.
  if (row.bottom <= row.top || column < 0 || column >= column_count()) return Rect{};
  int32_t left = 0;
  for (int c = 0; c < column; ++c) left += columns_[static_cast<size_t>(c)].width * screen_scale();
  return Rect{left, row.top, left + columns_[static_cast<size_t>(column)].width * screen_scale(), row.bottom};
}

intptr_t ListView::custom_draw(uint32_t stage, DeviceContext* dc, const Rect& r, int item) const {
  NotifyCustomDraw n;
  n.header.code = kNmCustomDraw;
  n.stage = stage;
  n.dc = dc;
  n.rect = r;
  n.item = item;
  // At the stage for the whole control the item is -1, and the parameter and state keep their zero
  // defaults.
  if (item >= 0 && item < count()) {
    n.item_param = items_[static_cast<size_t>(item)].data;
    n.item_state = item == selection_ ? kOdsSelected : 0;
  }
  return send_notify(window, n.header, &n);
}

void ListView::paint(DeviceContext* dc, const Rect& client, Font* font) const {
  fill_rect(dc, client, kWhite);
  const int32_t s = screen_scale();
  // The parent's answer decides whether it is asked about single rows further down. Owner-drawn
  // lists skip custom draw, since there the parent paints each row itself.
  const intptr_t wanted = owner_draw_ || !window ? kCdrfDoDefault : custom_draw(kCddsPrePaint, dc, client, -1);
  // Header.
  int32_t left = 0;
  for (const Column& c : columns_) {
    const int32_t w = c.width * s;
    Rect cell{left, 0, left + w, header_height()};
    fill_rect(dc, cell, kHeaderFace);
    outline(dc, cell);
    line_text(dc, font, c.title, Rect{cell.left + 2 * s, 0, cell.right - 1, cell.bottom}, kBlack);
    left += w;
  }
  // Rows.
  const int32_t icon = images_ ? images_->width() + 2 * s : 0;
  for (int i = top_; i < count(); ++i) {
    const int32_t top = header_height() + (i - top_) * row_height();
    // Stops at the first row that starts below the client area, so a partly visible last row is
    // still drawn.
    if (top >= client.bottom) break;
    // This reference points into items_ and is used after the parent has been asked about the row,
    // so a custom draw handler must not add or remove rows.
    const Item& item = items_[static_cast<size_t>(i)];
    const bool selected = i == selection_;
    if (owner_draw_ && window) {
      WindowSystem* ws = window_system();
      DrawItem d;
      d.control_type = kOdtListView;
      d.control_id = static_cast<int32_t>(ws->get_long(window, WindowSystem::Field::id));
      d.item_id = i;
      d.state = selected ? kOdsSelected : 0;
      d.item = window;
      d.dc = dc;
      d.rect = Rect{0, top, client.right, top + row_height()};
      ws->send(ws->parent(window), kWmDrawItem, static_cast<uintptr_t>(d.control_id), reinterpret_cast<intptr_t>(&d));
      continue;
    }
    const Rect row{0, top, client.right, top + row_height()};
    // The parent hears of the row before its cells are drawn. text_background_ is read after that,
    // so a colour the handler sets takes effect from this row on.
    const intptr_t item_wanted =
        (wanted & kCdrfNotifyItemDraw) ? custom_draw(kCddsItemPrePaint, dc, row, i) : kCdrfDoDefault;
    int32_t x = 0;
    for (int c = 0; c < column_count(); ++c) {
      const int32_t w = columns_[static_cast<size_t>(c)].width * s;
      Rect cell{x, top, x + w, top + row_height()};
      if (!selected && text_background_ != kInvalidColor)
        fill_rect(dc, Rect{cell.left, top, cell.right - 1, cell.bottom - 1}, text_background_);
      int32_t text_left = cell.left + 2 * s;
      if (c == 0 && images_) {
        images_->draw(dc, item.image, cell.left + s, top + (row_height() - images_->height()) / 2);
        text_left += icon;
      }
      const bool shaded = selected && (full_row_ || c == 0);
      // In the first column the shading starts just left of the text and leaves the icon clear. At
      // scale 1 with icons 16 wide the text starts at 2 + 18 = 20 and the shading at 19; later
      // columns are shaded from their left edge.
      if (shaded) fill_rect(dc, Rect{c == 0 ? text_left - s : cell.left, top, cell.right - 1, cell.bottom - 1}, kSelected);
      const std::u16string_view t =
          c < static_cast<int>(item.texts.size()) ? std::u16string_view(item.texts[static_cast<size_t>(c)]) : u"";
      line_text(dc, font, t, Rect{text_left, top, cell.right - 1, cell.bottom}, shaded ? kWhite : kBlack);
      x += w;
    }
    if (item_wanted & kCdrfNotifyPostPaint) custom_draw(kCddsItemPostPaint, dc, row, i);
  }
  // Drawn last because the bar lies over the right end of the rows; no width is set aside for it.
  paint_scroll_bar(dc, client);
}

void ListView::paint_scroll_bar(DeviceContext* dc, const Rect& client) const {
  const int rows = visible_rows();
  if (count() <= rows) return;
  // Along the right edge below the header: the track, and the thumb over
  // the share of the rows shown.
  const int32_t s = screen_scale();
  fill_rect(dc, Rect{client.right - kScrollBarWidth * s, header_height(), client.right - 1, client.bottom - 1},
            kHeaderFace);
  fill_rect(dc, scroll_thumb(client), kLine);
}

Rect ListView::scroll_thumb(const Rect& client) const {
  const int32_t s = screen_scale();
  const int rows = visible_rows();
  const int32_t top = header_height(), span = client.bottom - 1 - top;
  // The thumb takes the share of the track that the visible rows have of all rows, but at least 4
  // scaled pixels. At scale 1 with client bottom 157, header 16, 10 visible rows and 40 items, the
  // span is 140 and the thumb 35; with row 30 on top it starts at 16 + 105 * 30 / 30 = 121 and
  // ends at 156, the end of the track.
  const int32_t thumb = std::max<int32_t>(span * rows / std::max(1, count()), 4 * s);
  const int32_t y = top + (span - thumb) * top_ / std::max(1, count() - rows);
  return Rect{client.right - (kScrollBarWidth - 1) * s, y, client.right - 1 - s, std::min(client.bottom - 1, y + thumb)};
}

void ListView::notify(Hwnd h, uint32_t code, int item, int sub_item, Point p) const {
  NotifyListView n;
  n.header.code = code;
  n.item = item;
  n.sub_item = sub_item;
  n.point = p;
  send_notify(h, n.header, &n);
}

bool ListView::mouse(Hwnd h, uint32_t message, intptr_t lparam) {
  const Point p = lparam_point(lparam);
  WindowSystem* ws = window_system();
  if (message == kWmMouseMove || message == kWmLButtonUp) {
    const int top = drag_rows(h, message, p, row_height(), top_, drag_y_, drag_top_);
    if (top >= 0 && top != top_) scroll_to(top);
    return true;
  }
  if (message == kWmLButtonDown) {
    // The bar is tested before the rows because it covers them; returning from here means that a
    // tap on it neither selects a row nor starts a drag.
    Rect client{};
    if (ws && count() > visible_rows() && ws->client_rect(h, client) &&
        p.x >= client.right - kScrollBarWidth * screen_scale() && p.y >= header_height()) {
      // A tap on the scroll bar pages towards it.
      const int page = visible_rows();
      // Paging stops at the last full page: with 40 items and pages of 10, a tap below the thumb
      // at row 25 goes to 30, not 35.
      const int top = std::clamp(top_ + (p.y < scroll_thumb(client).top ? -page : page), 0,
                                 std::max(0, count() - page));
      if (top != top_) scroll_to(top);
      return true;
    }
    if (p.y >= header_height()) drag_rows(h, message, p, row_height(), top_, drag_y_, drag_top_);
    if (p.y < header_height()) {
      const int column = column_at(p.x);
      if (column >= 0) notify(h, kLvnColumnClick, -1, column, p);
      return true;
    }
    const int item = item_at(p);
    // The hold is decided before the selection is touched, so a tap-and-hold reports the item
    // under the stylus and leaves the old selection.
    if (ws && ws->recognize_hold(h, ws->client_to_screen(h, p), hold_time_ms(), kHoldPixels) == 1000) {
      notify(h, kGnContextMenu, item, 0, p);
      return true;
    }
    // The new selection is in place before the click is sent, so the parent can read it in its
    // handler. A tap on empty space gives item -1, which clears the selection and is still
    // reported as a click.
    if (item != selection_) set_selection(item);
    notify(h, kNmClick, item, 0, p);
    return true;
  }
  if (message == kWmLButtonDblClk) {
    notify(h, kNmDblClk, item_at(p), 0, p);
    return true;
  }
  return false;
}

bool ListView::key(Hwnd h, uint32_t vk) {
  if (vk == kVkEnter) {
    if (selection_ >= 0) notify(h, kNmDblClk, selection_, 0, Point{});
    return true;
  }
  const int row = key_row(vk, selection_, count(), visible_rows());
  if (row == kNoMove) return false;
  if (row != selection_) {
    set_selection(row);
    // Taken after set_selection, which may have scrolled, so the reported point is where the row
    // stands now.
    const Rect r = item_rect(row);
    notify(h, kNmClick, row, 0, Point{r.left, r.top});
  }
  return true;
}

void ListView::wheel(uintptr_t wparam) {
  const int top = std::clamp(top_ + wheel_rows(wparam), 0, std::max(0, count() - visible_rows()));
  if (top != top_) scroll_to(top);
}

void ListView::invalidate() const {
  // While redraw is off, changes still reach the data but ask for no repaint; the request in
  // set_redraw(true) then covers them all.
  if (redraw_) invalidate_window(window);
}

void ListView::set_redraw(bool on) {
  redraw_ = on;
  invalidate();
}

// ---- TreeView

void TreeView::set_image_list(std::shared_ptr<const ImageList> images) {
  images_ = std::move(images);
  invalidate();
}

int32_t TreeView::row_height() const {
  return std::max<int32_t>(images_ ? images_->height() + 2 : 0, 14 * screen_scale());
}

const TreeView::Node* TreeView::find(TreeItem item) const {
  auto it = nodes_.find(item);
  return it == nodes_.end() ? nullptr : &it->second;
}

TreeView::Node* TreeView::find(TreeItem item) {
  auto it = nodes_.find(item);
  return it == nodes_.end() ? nullptr : &it->second;
}

TreeItem TreeView::insert_item(TreeItem parent, std::u16string_view text, int image, int selected_image,
                               intptr_t data, bool may_have_children) {
  Node* p = find(parent);
  if (!p) return 0;
  // Handles only count upwards and are not used again after a deletion, so an old handle does not
  // come to mean a newer item.
  const TreeItem h = next_++;
  Node n;
  n.parent = parent;
  n.text = std::u16string(text);
  n.image = image;
  n.selected_image = selected_image;
  n.data = data;
  n.may_have_children = may_have_children;
  n.depth = p->depth + 1;
  // `p` stays valid over the emplace below because a std::map does not move its nodes. The root
  // has depth 0, so top items get depth 1.
  p->children.push_back(h);
  nodes_.emplace(h, std::move(n));
  invalidate();
  return h;
}

bool TreeView::delete_item(TreeItem item) {
  Node* n = find(item);
  if (!n) return false;
  // A copy, because each child deleted below erases itself from this node's own list.
  const std::vector<TreeItem> children = n->children;
  for (TreeItem c : children) delete_item(c);
  // The root itself must stay: insertions look it up as a parent, and count() subtracts it.
  // Deleting it therefore only empties the tree.
  if (item == kTreeRoot) {
    top_ = 0;
    invalidate();
    return true;
  }
  if (Node* p = find(n->parent)) p->children.erase(std::remove(p->children.begin(), p->children.end(), item), p->children.end());
  nodes_.erase(item);
  if (selection_ == item) selection_ = 0;
  if (drop_ == item) drop_ = 0;
  invalidate();
  return true;
}

// The hidden root does not count as an item here, which keeps it from being selected, expanded or
// highlighted; text(), data() and children() still accept it.
bool TreeView::exists(TreeItem item) const { return item != kTreeRoot && find(item) != nullptr; }

TreeItem TreeView::parent(TreeItem item) const {
  const Node* n = exists(item) ? find(item) : nullptr;
  return n ? n->parent : 0;
}

std::vector<TreeItem> TreeView::children(TreeItem item) const {
  const Node* n = find(item);
  return n ? n->children : std::vector<TreeItem>();
}

std::u16string TreeView::text(TreeItem item) const {
  const Node* n = find(item);
  return n ? n->text : std::u16string();
}

intptr_t TreeView::data(TreeItem item) const {
  const Node* n = find(item);
  return n ? n->data : 0;
}

int TreeView::image(TreeItem item) const {
  const Node* n = find(item);
  return n ? n->image : -1;
}

int TreeView::selected_image(TreeItem item) const {
  const Node* n = find(item);
  return n ? n->selected_image : -1;
}

intptr_t TreeView::notify(uint32_t code, uint32_t action, TreeItem old_item, TreeItem new_item) const {
  NotifyTreeView n;
  n.header.code = code;
  n.action = action;
  n.old_item = old_item;
  n.new_item = new_item;
  n.old_data = data(old_item);
  n.new_data = data(new_item);
  send_notify(window, n.header, &n);
  return 0;
}

bool TreeView::expand(TreeItem item, bool open) {
  if (!exists(item)) return false;
  Node* n = find(item);
  if (open && n->may_have_children && !n->asked) {
    // Set before the message goes out, so the parent is asked once per item, even if its handler
    // expands the same item again.
    n->asked = true;
    notify(kTvnItemExpanding, kTveExpand, 0, item);
    n = find(item);  // the dialog may have changed the tree
    if (!n) return false;
  }
  if (n->open == open) return false;
  // An item whose parent supplied no children stays closed. As it has now been asked, paint() also
  // stops drawing a box for it.
  if (open && n->children.empty()) return false;
  n->open = open;
  invalidate();
  return true;
}

bool TreeView::expanded(TreeItem item) const {
  const Node* n = exists(item) ? find(item) : nullptr;
  return n && n->open;
}

bool TreeView::select(TreeItem item) {
  if (item && !exists(item)) return false;
  // Runs even when the item is already selected, so selecting it again brings it back out of
  // collapsed parents. For item 0, parent() gives 0 and the loop does not run.
  for (TreeItem p = parent(item); p && p != kTreeRoot; p = parent(p)) expand(p, true);
  if (item == selection_) return true;
  const TreeItem old = selection_;
  selection_ = item;
  invalidate();
  notify(kTvnSelChanged, 0, old, item);
  return true;
}

bool TreeView::set_drop_highlight(TreeItem item) {
  if (item && !exists(item)) return false;
  drop_ = item;
  invalidate();
  return true;
}

void TreeView::visible_from(TreeItem item, std::vector<TreeItem>& out) const {
  const Node* n = find(item);
  if (!n) return;
  // Depth first, each item before its children. With A open over B and C, followed by D, the order
  // is A, B, C, D. A closed item ends the descent, so open items below it stay hidden but keep
  // their state.
  for (TreeItem c : n->children) {
    out.push_back(c);
    const Node* cn = find(c);
    if (cn && cn->open) visible_from(c, out);
  }
}

std::vector<TreeItem> TreeView::visible_items() const {
  std::vector<TreeItem> out;
  visible_from(kTreeRoot, out);
  return out;
}

bool TreeView::set_first_visible(TreeItem item) {
  const std::vector<TreeItem> rows = visible_items();
  auto it = std::find(rows.begin(), rows.end(), item);
  // Also fails for an item that exists but lies under a collapsed parent, as it has no row.
  if (it == rows.end()) return false;
  top_ = static_cast<int>(it - rows.begin());
  invalidate();
  return true;
}

TreeItem TreeView::first_visible() const {
  const std::vector<TreeItem> rows = visible_items();
  return top_ < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(top_)] : 0;
}

TreeItem TreeView::item_at(Point p) const {
  if (p.y < 0) return 0;
  const std::vector<TreeItem> rows = visible_items();
  // Only y counts, so the whole width of a row, indent included, belongs to its item.
  const size_t i = static_cast<size_t>(top_ + p.y / row_height());
  return i < rows.size() ? rows[i] : 0;
}

void TreeView::paint(DeviceContext* dc, const Rect& client, Font* font) const {
  fill_rect(dc, client, kWhite);
  const int32_t s = screen_scale();
  const int32_t indent = 16 * s, box = 9 * s;
  const std::vector<TreeItem> rows = visible_items();
  for (size_t i = static_cast<size_t>(top_); i < rows.size(); ++i) {
    const int32_t top = static_cast<int32_t>(i - static_cast<size_t>(top_)) * row_height();
    if (top >= client.bottom) break;
    const Node& n = *find(rows[i]);
    const int32_t x = (n.depth - 1) * indent;
    // An item that may have children shows a box until it has been asked; from then on only real
    // children keep it.
    const bool has_box = !n.children.empty() || (n.may_have_children && !n.asked);
    if (has_box) {
      Rect b{x + (indent - box) / 2, top + (row_height() - box) / 2, 0, 0};
      b.right = b.left + box;
      b.bottom = b.top + box;
      fill_rect(dc, b, kWhite);
      outline(dc, b);
      const int32_t my = (b.top + b.bottom) / 2, mx = (b.left + b.right) / 2;
      fill_rect(dc, Rect{b.left + 2 * s, my, b.right - 3 * s, my}, kLine);
      // The horizontal stroke alone is the minus of an open item; the vertical one added here
      // turns it into the plus of a closed one.
      if (!n.open) fill_rect(dc, Rect{mx, b.top + 2 * s, mx, b.bottom - 3 * s}, kLine);
    }
    int32_t text_left = x + indent;
    if (images_) {
      const int picture = rows[i] == selection_ ? n.selected_image : n.image;
      images_->draw(dc, picture, text_left, top + (row_height() - images_->height()) / 2);
      text_left += images_->width() + 2 * s;
    }
    const bool marked = rows[i] == selection_ || rows[i] == drop_;
    if (marked) fill_rect(dc, Rect{text_left - s, top, client.right - 1, top + row_height() - 1}, rows[i] == drop_ ? kSelected : kDrop);
    line_text(dc, font, n.text, Rect{text_left, top, client.right, top + row_height()}, marked ? kWhite : kBlack);
  }
}

bool TreeView::mouse(Hwnd h, uint32_t message, intptr_t lparam) {
  const Point p = lparam_point(lparam);
  if (message == kWmMouseMove || message == kWmLButtonUp) {
    const int top = drag_rows(h, message, p, row_height(), top_, drag_y_, drag_top_);
    const int rows = static_cast<int>(visible_items().size());
    // drag_rows knows only the lower limit, so the upper one, the last row, is applied here.
    if (top >= 0 && std::min(top, std::max(0, rows - 1)) != top_) {
      top_ = std::min(top, std::max(0, rows - 1));
      invalidate();
    }
    return true;
  }
  const TreeItem item = item_at(p);
  if (message == kWmLButtonDown) {
    drag_rows(h, message, p, row_height(), top_, drag_y_, drag_top_);
    if (!item) return true;
    const Node* n = find(item);
    // Has to match the indent in paint(): at scale 1 an item of depth 2 is drawn from x 16, and
    // its box column runs from 16 up to 32. The whole column takes the tap, not just the drawn
    // box.
    const int32_t box_right = n->depth * 16 * screen_scale();
    if (p.x < box_right && p.x >= box_right - 16 * screen_scale()) {
      expand(item, !n->open);
      return true;
    }
    select(item);
    return true;
  }
  if (message == kWmLButtonDblClk) {
    if (item) expand(item, !expanded(item));
    return true;
  }
  return false;
}

bool TreeView::key(uint32_t vk) {
  const std::vector<TreeItem> rows = visible_items();
  const int at = static_cast<int>(std::find(rows.begin(), rows.end(), selection_) - rows.begin());
  // A selection that has no row, because there is none or it is hidden under a collapsed parent,
  // is passed on as -1.
  const int current = at < static_cast<int>(rows.size()) ? at : -1;
  const int page = std::max(1, client_height(window) / row_height());
  if (vk == kVkRight || vk == kVkLeft) {
    if (selection_) expand(selection_, vk == kVkRight);
    return true;
  }
  const int row = key_row(vk, current, static_cast<int>(rows.size()), page);
  if (row == kNoMove) return false;
  if (row < top_) top_ = row;
  if (row >= top_ + page) top_ = row - page + 1;
  select(rows[static_cast<size_t>(row)]);
  // Needed besides the repaint in select(), which asks for none when the row is already the
  // selection, although top_ may have changed.
  invalidate();
  return true;
}

void TreeView::wheel(uintptr_t wparam) {
  const int rows = static_cast<int>(visible_items().size());
  const int page = std::max(1, client_height(window) / row_height());
  // Stops when the last page is full: 30 rows with a page of 10 scroll no further than row 20, and
  // a tree shorter than a page stays at 0.
  const int top = std::clamp(top_ + wheel_rows(wparam), 0, std::max(0, rows - page));
  if (top != top_) {
    top_ = top;
    invalidate();
  }
}

void TreeView::invalidate() const { invalidate_window(window); }

}  // namespace plat
