// Small arithmetic shared by the rasteriser's files: colour conversion and
// conversions that saturate instead of overflowing.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

#include "graphics/values/TColorIG.h"

namespace raster_detalle {

// 0x00BBGGRR to RGB565.
inline uint16_t A_565(TColorIG c) {
  return static_cast<uint16_t>((c.Retorna_Rojo() >> 3) << 11 | (c.Retorna_Verde() >> 2) << 5 | (c.Retorna_Azul() >> 3));
}

// Truncation toward zero, held to +-2^62 (NaN gives 0).
inline int64_t Entero_Saturado(double v) {
  constexpr double kLimite = 4611686018427387904.0;  // 2^62
  if (!(v == v)) return 0;
  if (v >= kLimite) return int64_t{1} << 62;
  if (v <= -kLimite) return -(int64_t{1} << 62);
  return static_cast<int64_t>(v);
}

inline int32_t A_Int32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Raiz_Redondeada for values past the 64-bit range of its argument.
int64_t Raiz_Redondeada_128(unsigned __int128 v);

}  // namespace raster_detalle
