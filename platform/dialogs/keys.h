// The keyboard and wheel of lists: where a navigation key moves the
// selection and how far a wheel message scrolls.
#pragma once
#include <cstdint>

namespace plat {

// What key_row gives for a key that does not move a selection.
constexpr int kNoMove = -2;
// The row Up, Down, Home, End, PgUp or PgDn moves the selection of a list of
// `count` rows to, `page` rows shown at once (no selection: Down and PgDn
// start at the first row, Up and PgUp at the last); kNoMove for other keys
// and an empty list.
int key_row(uint32_t vk, int selection, int count, int page);
// The rows a WM_MOUSEWHEEL scrolls by: three a notch, negative (towards the
// first row) for a turn away from the user.
int wheel_rows(uintptr_t wparam);
// The notches of a WM_MOUSEWHEEL (positive: away from the user).
int wheel_notches(uintptr_t wparam);

}  // namespace plat
