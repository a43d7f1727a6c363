// Drawing helpers of the dialog layer shared with the property sheet.
#pragma once
#include <string_view>

#include "platform/windows/draw.h"

namespace plat {
// A black-framed rectangle filled with the colour.
void dialog_frame(DeviceContext* dc, const Rect& r, ColorRef fill_color);
// The dialog font ("Arial", 11 px at 96 dpi, scaled), shared by menus and bars.
Font* dialog_ui_font();
// Text in the dialog font.
void dialog_text(DeviceContext* dc, std::u16string_view s, Rect r, uint32_t format);
}  // namespace plat
