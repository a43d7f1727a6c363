// PNG files of surfaces: 8-bit RGB, no interlace, one zlib stream.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows/surface.h"

namespace plat {

// The PNG bytes of a surface of any depth (colours as the surface shows them).
std::vector<uint8_t> encode_png(const Surface& surface);
// Writes them to a native path; false when the file cannot be written whole.
bool write_png(const std::string& path, const Surface& surface);

}  // namespace plat
