// RGB565 pixels widened to 32-bit XRGB, as the SDL presenter puts the
// screen into a texture of the window's format: each channel takes the
// value SDL's own conversion gives it (5 bits: floor(v * 255 / 31); 6 bits:
// 4v + v / 24), the top byte 0xFF.
//
// Cost (release build, loaded machine): a 480 x 640 frame in 50 to 60 us
// with AVX2 (chosen at run time), about twice that with SSE2 alone; a
// memcpy of the 16-bit frame takes about 25 us.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

void widen_rgb565(const uint16_t* in, uint32_t* out, size_t n);

}  // namespace plat
