/*
 * Encodes a surface as a PNG held in memory and can write it to a file. The surface is selected
 * into a temporary device context, its pixels are read through a canvas into unfiltered RGB rows,
 * and the rows are packed with zlib and wrapped in checksummed chunks. Failures come back as an
 * empty vector, which the file writer turns into false.
 */
#include "platform/windows/png.h"

#include <zlib.h>

#include <cstdio>

#include "platform/windows/draw.h"
#include "platform/windows/draw_pixels.h"

namespace plat {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
  // Highest byte first, the order PNG uses for its integers.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  // The checksum covers the type and the data but not the length before them.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + start, static_cast<uInt>(out.size() - start));
  put32(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<uint8_t> encode_png(const Surface& surface) {
  const int32_t width = surface.width();
  // The height may be negative; the image needs its magnitude.
  const int32_t height = surface.height() < 0 ? -surface.height() : surface.height();
  // Filter byte 0 then RGB for every row.
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 3 + 1));
  DeviceContext* dc = gdi().create_compatible_dc(nullptr);
  if (!dc) return {};
  GdiObject* previous = gdi().select_object(dc, const_cast<Surface*>(&surface));
  {
    // The inner block ends the canvas before its surface is deselected and the context deleted.
    detail::Canvas canvas(dc);
    for (int32_t y = 0; y < height; ++y) {
      raw.push_back(0);
      for (int32_t x = 0; x < width; ++x) {
        // An unusable canvas gives black pixels, not a failure.
        const ColorRef c = canvas.ok() ? canvas.format().color(canvas.read(x, y)) : 0;
        raw.push_back(static_cast<uint8_t>(c));
        raw.push_back(static_cast<uint8_t>(c >> 8));
        raw.push_back(static_cast<uint8_t>(c >> 16));
      }
    }
  }
  // The earlier object goes back first, so the context is not deleted with the caller's surface
  // selected.
  gdi().select_object(dc, previous);
  gdi().delete_dc(dc);

  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return {};
  // compressBound gave the worst case; compress2 has since stored the real size.
  packed.resize(packed_size);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put32(header, static_cast<uint32_t>(width));
  put32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filter 0, no interlace
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", {});
  return out;
}

bool write_png(const std::string& path, const Surface& surface) {
  const std::vector<uint8_t> bytes = encode_png(surface);
  if (bytes.empty()) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write, and a failed close counts as failure because
  // buffered bytes may be lost then.
  return std::fclose(f) == 0 && written;
}

}  // namespace plat
