/*
 * Widens RGB565 pixels to 32 bits in steps of falling size: blocks of 16 with AVX2 where the
 * processor has it, blocks of 8 with SSE2, then single pixels. Each helper returns how many pixels
 * it finished, and the next stage starts there. All stages use the same multipliers, so a pixel's
 * result does not depend on the stage that handled it.
 */
#include "platform/windows/rgb565_widen.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace plat {

namespace {

// With 16-bit lanes: 5 bits to 8 is (v * 1053) >> 7, 6 bits to 8 is the
// high half of (8v * 33110).
constexpr short kCinco = 1053;
// 33110 does not fit a signed short and is stored as a negative number with the same bits. The
// vector code therefore needs the unsigned high multiply, and the scalar code casts back to
// uint16_t. For v = 32, 256 * 33110 >> 16 is 129, the same as 4 * 32 + 32 / 24.
constexpr short kSeis = static_cast<short>(33110);

#if defined(__x86_64__)

// Compiled for AVX2 whatever the rest of the build targets, so it may run only after the processor
// check.
__attribute__((target("avx2"))) size_t widen_avx2(const uint16_t* in, uint32_t* out, size_t n) {
  const __m256i five = _mm256_set1_epi16(0x1F), six = _mm256_set1_epi16(0x3F);
  const __m256i k5 = _mm256_set1_epi16(kCinco), k6 = _mm256_set1_epi16(kSeis);
  const __m256i alpha = _mm256_set1_epi16(static_cast<short>(0xFF00));
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i r = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(p, 11), k5), 7);
    const __m256i g = _mm256_mulhi_epu16(_mm256_slli_epi16(_mm256_and_si256(_mm256_srli_epi16(p, 5), six), 3), k6);
    const __m256i b = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(p, five), k5), 7);
    // Little-endian B, G, R, A bytes: (G << 8 | B) and (A << 8 | R)
    // interleaved, which AVX2 does within each 128-bit half.
    const __m256i low = _mm256_or_si256(b, _mm256_slli_epi16(g, 8)), high = _mm256_or_si256(r, alpha);
    // a holds pixels 0-3 and 8-11, c holds 4-7 and 12-15; the two permutes below join the low
    // halves into 0-7 and the high halves into 8-15.
    const __m256i a = _mm256_unpacklo_epi16(low, high), c = _mm256_unpackhi_epi16(low, high);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute2x128_si256(a, c, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 8), _mm256_permute2x128_si256(a, c, 0x31));
  }
  return i;
}

size_t widen_sse2(const uint16_t* in, uint32_t* out, size_t n) {
  const __m128i five = _mm_set1_epi16(0x1F), six = _mm_set1_epi16(0x3F);
  const __m128i k5 = _mm_set1_epi16(kCinco), k6 = _mm_set1_epi16(kSeis);
  const __m128i alpha = _mm_set1_epi16(static_cast<short>(0xFF00));
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i r = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(p, 11), k5), 7);
    const __m128i g = _mm_mulhi_epu16(_mm_slli_epi16(_mm_and_si128(_mm_srli_epi16(p, 5), six), 3), k6);
    const __m128i b = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(p, five), k5), 7);
    const __m128i low = _mm_or_si128(b, _mm_slli_epi16(g, 8)), high = _mm_or_si128(r, alpha);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(low, high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi16(low, high));
  }
  return i;
}

#endif

}  // namespace

void widen_rgb565(const uint16_t* in, uint32_t* out, size_t n) {
  size_t i = 0;
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) i = widen_avx2(in, out, n);
  // With n = 29 and AVX2, 16 pixels are done above, 8 here and 5 in the loop below.
  i += widen_sse2(in + i, out + i, n - i);
#endif
  for (; i < n; ++i) {
    const uint32_t p = in[i];
    const uint32_t r = ((p >> 11) * kCinco) >> 7, b = ((p & 0x1F) * kCinco) >> 7;
    const uint32_t g = (((p >> 5) & 0x3F) * 8 * static_cast<uint16_t>(kSeis)) >> 16;
    out[i] = 0xFF000000u | r << 16 | g << 8 | b;
  }
}

}  // namespace plat
