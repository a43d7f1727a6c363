// 24-bit BMP files written from a colour function, for tests that need a
// picture file of a given size and content.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

// A 24-bit bottom-up BMP of w x h pixels; color(x, y) is 0x00BBGGRR, y from the top.
inline std::string Bmp24(int w, int h, const std::function<uint32_t(int, int)>& color) {
  std::string b = "BM";
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i));
  };
  auto u16 = [&](uint16_t v) {
    b += static_cast<char>(v);
    b += static_cast<char>(v >> 8);
  };
  const int fila = (w * 3 + 3) / 4 * 4;
  u32(static_cast<uint32_t>(54 + fila * h));
  u32(0);
  u32(54);
  u32(40);
  u32(static_cast<uint32_t>(w));
  u32(static_cast<uint32_t>(h));
  u16(1);
  u16(24);
  for (int i = 0; i < 6; ++i) u32(0);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t c = color(x, y);
      b += static_cast<char>(c >> 16);
      b += static_cast<char>(c >> 8);
      b += static_cast<char>(c);
    }
    b.append(static_cast<size_t>(fila - w * 3), '\0');
  }
  return b;
}

inline void Escribe_Fichero(const std::string& ruta, const std::string& datos) {
  std::filesystem::create_directories(std::filesystem::path(ruta).parent_path());
  std::ofstream(ruta, std::ios::binary) << datos;
}

