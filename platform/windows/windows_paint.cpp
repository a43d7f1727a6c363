// Painting of the window layer: invalidation, the paint messages' contexts
// over the screen surface, and the clipping to what of a window shows.
#include <cstring>
#include <memory>
#include <vector>

#include "platform/system/clock.h"
#include "platform/windows/draw_pixels.h"
#include "platform/windows/windows.h"
#include "platform/windows/windows_internal.h"

namespace plat {

using detail::intersect;
using detail::offset;
using detail::unite;

namespace {

// The parts of `rects` outside `cut`.
void subtract(std::vector<Rect>& rects, const Rect& cut) {
  // An empty cut hides nothing, so the list stays as it is.
  if (cut.empty()) return;
  std::vector<Rect> out;
  for (const Rect& r : rects) {
    // Each rectangle that meets the cut is replaced by up to four strips that don't overlap: full
    // width above and below, then left and right at the height of the overlap. (0,0,10,10) cut by
    // (2,3,5,6) leaves (0,0,10,3), (0,6,10,10), (0,3,2,6) and (5,3,10,6). A rectangle wholly
    // inside the cut leaves nothing.
    const Rect i = intersect(r, cut);
    if (i.empty()) {
      out.push_back(r);
      continue;
    }
    if (r.top < i.top) out.push_back(Rect{r.left, r.top, r.right, i.top});
    if (i.bottom < r.bottom) out.push_back(Rect{r.left, i.bottom, r.right, r.bottom});
    if (r.left < i.left) out.push_back(Rect{r.left, i.top, i.left, i.bottom});
    if (i.right < r.right) out.push_back(Rect{i.right, i.top, r.right, i.bottom});
  }
  rects.swap(out);
}

// Copies a rectangle between surfaces of one format (8 bits a pixel or more).
void copy_pixels(Surface& dst, int32_t dx, int32_t dy, const Surface& src, int32_t sx, int32_t sy, int32_t w,
                 int32_t h) {
  const int bytes = dst.bits_per_pixel() / 8;
  // Byte offset of a row counted from the top. Bottom-up surfaces store the last row first, so in
  // one 10 rows high, y 0 is stored row 9. Source and destination are worked out separately and
  // may differ in direction.
  auto row = [](const Surface& s, int32_t y) {
    const int32_t height = s.height() < 0 ? -s.height() : s.height();
    return static_cast<int64_t>(s.top_down() ? y : height - 1 - y) * s.stride();
  };
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(dst.bits() + row(dst, dy + y) + int64_t{dx} * bytes,
                src.bits() + row(src, sy + y) + int64_t{sx} * bytes, static_cast<size_t>(w) * bytes);
}

}  // namespace

// ---- Painting

void WindowSystem::add_invalid(Window& w, const Rect& client) {
  const Rect r = intersect(client, Rect{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top});
  if (r.empty()) return;
  // One bounding rectangle is kept, not a list: (0,0,10,10) and then (50,50,60,60) give
  // (0,0,60,60), so pixels in between are painted again too. The old rectangle counts only while
  // `invalid` is set, since clearing the flag leaves it stale.
  w.invalid_rect = w.invalid ? unite(w.invalid_rect, r) : r;
  w.invalid = true;
}

bool WindowSystem::invalidate(Hwnd h, const Rect* rect, bool erase) {
  Window* w = find(h);
  if (!w) return false;
  const Rect all{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  const Rect r = rect ? intersect(*rect, all) : all;
  // Nothing of the rectangle lies in the window, but the handle is alive, so the call still
  // succeeds.
  if (r.empty()) return true;
  add_invalid(*w, r);
  // Once asked for, erasing stays due until begin_paint or validate clears it, even if later calls
  // pass false.
  w->erase = w->erase || erase;
  // The parent's paint covers its children: they paint again after it.
  for (Hwnd c : std::vector<Hwnd>(w->children)) {
    const Window* child = find(c);
    if (!child || !(child->style & kWsVisible)) continue;
    const Rect part = intersect(r, child->rect);
    if (part.empty()) continue;
    // Into the child's own coordinates: for a child at (20,30), the part (25,35,40,50) becomes
    // (5,5,20,20). The recursive call then does the same for its children.
    const Rect local = offset(part, -child->rect.left, -child->rect.top);
    invalidate(c, &local, erase);
  }
  return true;
}

void WindowSystem::invalidate_screen(const Rect& screen) {
  // Windows covered by others are marked as well; make_dc later clips away what doesn't show.
  // Children are reached through invalidate.
  for (Hwnd h : std::vector<Hwnd>(top_)) {
    const Window* w = find(h);
    if (!w || !(w->style & kWsVisible)) continue;
    const Rect part = intersect(screen, w->rect);
    if (part.empty()) continue;
    const Rect local = offset(part, -w->rect.left, -w->rect.top);
    invalidate(h, &local, true);
  }
}

bool WindowSystem::validate(Hwnd h) {
  Window* w = find(h);
  if (!w) return false;
  // Only this window is cleared; children that were invalidated along with it still paint.
  w->invalid = false;
  w->erase = false;
  return true;
}

bool WindowSystem::update_rect(Hwnd h, Rect& rect) const {
  const Window* w = find(h);
  if (!w || !w->invalid) return false;
  rect = w->invalid_rect;
  return true;
}

bool WindowSystem::update_window(Hwnd h) {
  Window* w = find(h);
  if (!w) return false;
  // A hidden window keeps its invalid rectangle and is not painted here.
  if (w->invalid && visible(*w)) {
    UiMessage m{h, kWmPaint, 0, 0, nullptr, clock().tick_ms()};
    dispatch(m);
  }
  return true;
}

DeviceContext* WindowSystem::begin_paint(Hwnd h, PaintInfo& paint) {
  paint = PaintInfo{};
  Window* w = find(h);
  if (!w) return nullptr;
  // The rectangle and erase flag are read before they are cleared below. Clearing them before any
  // drawing means that an invalidate made during the paint counts towards the next one.
  paint.rect = w->invalid ? w->invalid_rect : Rect{};
  paint.erase = w->erase;
  w->paint_begun = true;
  w->invalid = false;
  w->erase = false;
  paint.dc = make_dc(*w, &paint.rect);
  return paint.dc;
}

void WindowSystem::end_paint(Hwnd h, PaintInfo& paint) {
  release_dc(h, paint.dc);
  paint.dc = nullptr;
}

DeviceContext* WindowSystem::make_dc(Window& w, const Rect* clip_client) {
  Surface& screen = presenter_.screen();
  const int32_t screen_h = screen.height() < 0 ? -screen.height() : screen.height();
  const Rect sr = screen_rect(w);
  // What of the window shows: inside its parents and the screen, outside
  // the windows above it and above its parents.
  Rect shown = intersect(sr, Rect{0, 0, screen.width(), screen_h});
  if (clip_client) shown = intersect(shown, offset(*clip_client, sr.left, sr.top));
  // Each ancestor narrows the result, so a child never shows outside any window it is nested in.
  for (const Window* p = find(w.parent); p; p = find(p->parent)) shown = intersect(shown, screen_rect(*p));
  std::vector<Rect> parts;
  if (!shown.empty()) parts.push_back(shown);
  // Siblings later in a list are higher, so at the window's own level and at every ancestor's, the
  // visible ones after it are cut out. The window's own children are not cut out: its painting
  // goes over them, which is why invalidate marks them too.
  for (const Window* level = &w; level; level = find(level->parent)) {
    const std::vector<Hwnd>& list = level->parent ? find(level->parent)->children : top_;
    auto it = std::find(list.begin(), list.end(), level->handle);
    for (++it; it != list.end(); ++it) {
      const Window* above = find(*it);
      if (above->style & kWsVisible) subtract(parts, screen_rect(*above));
    }
  }
  // From screen to window coordinates, which the context, the clip and the copies use.
  for (Rect& r : parts) r = offset(r, -sr.left, -sr.top);

  auto record = std::make_unique<DcRecord>();
  record->origin = Point{sr.left, sr.top};
  const int32_t width = sr.right - sr.left, height = sr.bottom - sr.top;
  // copy_pixels works in whole bytes per pixel, so formats below 8 bits take the view branch
  // instead.
  if ((sr.left < 0 || sr.top < 0) && width > 0 && height > 0 && screen.bits_per_pixel() >= 8) {
    // A window whose origin is off the screen paints into a stand-in of its
    // size; what shows is copied in now and back at the release.
    BitmapInfoHeader header = screen.header();
    header.biWidth = width;
    header.biHeight = screen.top_down() ? -height : height;
    header.biClrUsed = 0;
    record->surface = gdi().create_dib_section(header, screen.masks(), nullptr, nullptr);
    record->stand_in = record->surface != nullptr;
    if (record->stand_in)
      for (const Rect& r : parts)
        copy_pixels(*record->surface, r.left, r.top, screen, r.left + sr.left, r.top + sr.top, r.right - r.left,
                    r.bottom - r.top);
    record->copy_back = parts;
  } else if (width > 0 && height > 0) {
    // A view shares the screen's pixels, so nothing has to be copied at release. A window without
    // width or height gets a context with no surface selected.
    record->surface = create_surface_view(screen, sr.left, sr.top, width, height);
  }
  DeviceContext* dc = gdi().create_compatible_dc(nullptr);
  if (!dc) {
    // The record is not in dcs_ yet, so release_dc could never free this surface.
    gdi().delete_object(record->surface);
    return nullptr;
  }
  if (record->surface) record->previous = gdi().select_object(dc, record->surface);
  // What shows stays the limit whatever clip the window's painting selects
  // (or removes): a window never paints over the windows above it.
  Region* region = gdi().create_rect_rgn(0, 0, 0, 0);
  for (const Rect& r : parts) {
    Region* piece = gdi().create_rect_rgn(r.left, r.top, r.right, r.bottom);
    gdi().combine_rgn(region, region, piece, kRgnOr);
    gdi().delete_region(piece);
  }
  // The region is in window coordinates, one piece for each visible part.
  detail::set_system_clip(dc, region->rects());
  gdi().delete_region(region);
  // release_dc finds the surface and the object to select back through this entry.
  dcs_.emplace(dc, std::move(record));
  return dc;
}

DeviceContext* WindowSystem::get_dc(Hwnd h) {
  if (!on_interface_thread()) return nullptr;
  // The screen's own context gets no system clip, so drawing through it is not held back by the
  // windows.
  if (h == 0) {
    Surface& screen = presenter_.screen();
    auto record = std::make_unique<DcRecord>();
    record->surface = create_surface_view(screen, 0, 0, screen.width(), screen.height() < 0 ? -screen.height() : screen.height());
    DeviceContext* dc = gdi().create_compatible_dc(nullptr);
    if (!dc) {
      gdi().delete_object(record->surface);
      return nullptr;
    }
    if (record->surface) record->previous = gdi().select_object(dc, record->surface);
    dcs_.emplace(dc, std::move(record));
    return dc;
  }
  Window* w = find(h);
  // Without a clip rectangle the whole visible part can be drawn, and the window's invalid state
  // is left alone, unlike in begin_paint.
  return w ? make_dc(*w, nullptr) : nullptr;
}

bool WindowSystem::release_dc(Hwnd /*h*/, DeviceContext* dc) {
  auto it = dcs_.find(dc);
  // Also the way out for the null context end_paint passes on when begin_paint failed.
  if (it == dcs_.end()) return false;
  DcRecord& record = *it->second;
  if (record.stand_in) {
    Surface& screen = presenter_.screen();
    for (const Rect& r : record.copy_back)
      copy_pixels(screen, r.left + record.origin.x, r.top + record.origin.y, *record.surface, r.left, r.top,
                  r.right - r.left, r.bottom - r.top);
  }
  // The surface is deselected before the context and then the surface are deleted, and the copy
  // above has to come before all of them.
  if (record.surface) gdi().select_object(dc, record.previous);
  gdi().delete_dc(dc);
  gdi().delete_object(record.surface);
  dcs_.erase(it);
  dirty_ = true;
  return true;
}

}  // namespace plat
