/*
 * Pure arithmetic that turns navigation keys and wheel messages into row moves, with no state
 * between calls.
 */
#include "platform/dialogs/keys.h"

#include <algorithm>

#include "platform/windows/windows.h"

namespace plat {

int key_row(uint32_t vk, int selection, int count, int page) {
  if (count <= 0) return kNoMove;
  page = std::max(1, page);
  const bool none = selection < 0 || selection >= count;
  int row = 0;
  switch (vk) {
    case kVkUp: row = none ? count - 1 : selection - 1; break;
    case kVkDown: row = none ? 0 : selection + 1; break;
    case kVkPageUp: row = none ? count - 1 : selection - page; break;
    case kVkPageDown: row = none ? 0 : selection + page; break;
    case kVkHome: row = 0; break;
    case kVkEnd: row = count - 1; break;
    default: return kNoMove;
  }
  // Ten rows, selection 7, page 5: Page Down gives 12, cut to 9.
  return std::clamp(row, 0, count - 1);
}

int wheel_notches(uintptr_t wparam) {
  const int delta = static_cast<int16_t>(static_cast<uint16_t>(wparam >> 16));
  // A remainder rounds away from zero, so a turn smaller than a notch still counts as one.
  return delta / kWheelDelta + (delta % kWheelDelta != 0 ? (delta > 0 ? 1 : -1) : 0);
}

int wheel_rows(uintptr_t wparam) { return -3 * wheel_notches(wparam); }

}  // namespace plat
