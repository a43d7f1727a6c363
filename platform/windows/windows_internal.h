// Inside the window layer: what its files share (rectangle arithmetic and
// the record of a context handed out).
#pragma once
#include <algorithm>
#include <vector>

#include "platform/windows/draw.h"
#include "platform/windows/windows.h"

namespace plat::detail {

inline Rect intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

inline Rect unite(const Rect& a, const Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

inline Rect offset(const Rect& r, int32_t dx, int32_t dy) {
  return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

inline bool contains(const Rect& r, Point p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace plat::detail

namespace plat {

struct WindowSystem::DcRecord {
  Surface* surface = nullptr;   // the view, or the stand-in of a window left or above the screen
  GdiObject* previous = nullptr;
  bool stand_in = false;
  Point origin;                 // of the window on the screen
  std::vector<Rect> copy_back;  // stand-in: window coordinates shown on the screen
};

}  // namespace plat
