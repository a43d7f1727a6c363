// Rectangle regions, their combination and the clip region of a context.
#include <algorithm>
#include <new>

#include "platform/windows/draw.h"
#include "platform/windows/draw_pixels.h"

namespace plat {

namespace {

// Edges are half-open: left and top belong to a rectangle, right and bottom do not, so two
// rectangles that share an edge never both hold a point.
bool inside(const std::vector<Rect>& rects, int32_t x0, int32_t y0) {
  for (const Rect& r : rects)
    if (x0 >= r.left && x0 < r.right && y0 >= r.top && y0 < r.bottom) return true;
  return false;
}

bool apply(int mode, bool a, bool b) {
  switch (mode) {
    case kRgnAnd: return a && b;
    case kRgnOr: return a || b;
    case kRgnXor: return a != b;
    case kRgnDiff: return a && !b;
    default: return a;
  }
}

// The cells of the grid of every edge of both sets, kept where the mode
// says, merged into bands of rectangles.
std::vector<Rect> combine(const std::vector<Rect>& a, const std::vector<Rect>& b, int mode) {
  // Every edge of both sets becomes a grid line, so no edge runs through the inside of a cell and
  // testing its top-left corner settles the whole cell. For a = (0,0,10,10) and b = (5,0,15,10),
  // xs is 0, 5, 10, 15; kRgnXor keeps the cells 0-5 and 10-15 as two rectangles, kRgnOr joins all
  // three into (0,0,15,10).
  std::vector<int32_t> xs, ys;
  for (const auto* set : {&a, &b})
    for (const Rect& r : *set) {
      xs.push_back(r.left);
      xs.push_back(r.right);
      ys.push_back(r.top);
      ys.push_back(r.bottom);
    }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<Rect> out;
  std::vector<Rect> previous_band;  // the rectangles of the band above, for vertical merging
  size_t previous_start = 0;
  for (size_t j = 0; j + 1 < ys.size(); ++j) {
    std::vector<Rect> band;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      if (!apply(mode, inside(a, xs[i], ys[j]), inside(b, xs[i], ys[j]))) continue;
      if (!band.empty() && band.back().right == xs[i])
        band.back().right = xs[i + 1];
      else
        band.push_back(Rect{xs[i], ys[j], xs[i + 1], ys[j + 1]});
    }
    // A band with the same columns as the one just above it extends it.
    bool same = !band.empty() && band.size() == previous_band.size() && out.size() - previous_start == band.size();
    for (size_t k = 0; same && k < band.size(); ++k)
      same = band[k].left == previous_band[k].left && band[k].right == previous_band[k].right &&
             out[previous_start + k].bottom == band[k].top;
    if (same) {
      for (size_t k = 0; k < band.size(); ++k) out[previous_start + k].bottom = band[k].bottom;
    } else {
      // previous_start moves only when a band is appended, so a run of matching bands keeps
      // lengthening the same rectangles.
      previous_start = out.size();
      out.insert(out.end(), band.begin(), band.end());
    }
    previous_band = band;
  }
  return out;
}

}  // namespace

// Swapped corners are put in order, and zero width or height gives an empty region, not null. The
// caller owns the result and frees it with delete_region.
Region* Gdi::create_rect_rgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  auto* r = new (std::nothrow) Region();
  if (!r) return nullptr;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (right > left && bottom > top) r->rects_.push_back(Rect{left, top, right, bottom});
  return r;
}

// dst may also be a or b, because combine builds a new list before the assignment. Rejected
// arguments leave dst unchanged.
int Gdi::combine_rgn(Region* dst, const Region* a, const Region* b, int mode) {
  if (!dst || !a || mode < kRgnAnd || mode > kRgnCopy || (mode != kRgnCopy && !b)) return kRegionError;
  if (mode == kRgnCopy)
    dst->rects_ = a->rects_;
  else
    dst->rects_ = combine(a->rects_, b->rects_, mode);
  return dst->box(nullptr);
}

void Gdi::delete_region(Region* region) { delete region; }

int Gdi::select_clip_rgn(DeviceContext* dc, const Region* region) {
  if (!dc) return kRegionError;
  detail::DcState& s = detail::state_of(dc);
  if (!region) {
    // Without a system clip this clears has_clip, which means unrestricted drawing; an empty list
    // with has_clip set means nothing may be drawn.
    s.has_clip = s.has_system_clip;
    s.clip = s.system_clip;
    return kSimpleRegion;
  }
  s.has_clip = true;
  if (!s.has_system_clip) {
    s.clip = region->rects();
    return region->box(nullptr);
  }
  s.clip = combine(region->rects(), s.system_clip, kRgnAnd);
  // The kind describes what is left after the cut, so a simple region may report kNullRegion or
  // kComplexRegion.
  return s.clip.empty() ? kNullRegion : s.clip.size() == 1 ? kSimpleRegion : kComplexRegion;
}

namespace detail {

// The region a program selected earlier is dropped, not cut again, so it must be selected anew
// after this call.
void set_system_clip(DeviceContext* dc, const std::vector<Rect>& shown) {
  if (!dc) return;
  DcState& s = state_of(dc);
  s.has_system_clip = true;
  s.system_clip = shown;
  s.has_clip = true;
  s.clip = shown;
}

}  // namespace detail

}  // namespace plat
