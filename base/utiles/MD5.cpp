/*
 * Computes a 16-byte MD5 digest in pieces. A context goes through MD5Init, then MD5Update calls of
 * whatever size, then MD5Final, which pads through MD5Update itself. Whole blocks are hashed
 * straight from the caller's memory; the context's buffer holds only a block split between calls.
 * The low six bits of the byte count double as the buffer's fill level, so count and buffer must
 * change together. MD5Final zeroes the context, so reuse needs MD5Init again.
 */
#include "base/utiles/MD5.h"

#include <cstring>

namespace {

// Needs n from 1 to 31, as a shift by 32 is undefined; the kS amounts all fit.
inline uint32_t Rota(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// The sine table: floor(2^32 * |sin(i + 1)|).
const uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Shift amounts of the four rounds.
const int kS[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

void Transforma(uint32_t estado[4], const uint8_t bloque[64]) {
  uint32_t x[16];
  // Assembling words byte by byte, lowest first, avoids host byte order and alignment: 01 02 03 04
  // gives 0x04030201.
  for (int i = 0; i < 16; ++i)
    x[i] = uint32_t(bloque[4 * i]) | (uint32_t(bloque[4 * i + 1]) << 8) | (uint32_t(bloque[4 * i + 2]) << 16) |
           (uint32_t(bloque[4 * i + 3]) << 24);
  uint32_t a = estado[0], b = estado[1], c = estado[2], d = estado[3];
  for (int i = 0; i < 64; ++i) {
    const int ronda = i >> 4;
    uint32_t f;
    int k;
    switch (ronda) {
      case 0:
        f = F(b, c, d);
        k = i;
        break;
      case 1:
        f = G(b, c, d);
        // The mask is modulo 16: i = 16 picks word 1 (81 & 15), i = 17 word 6.
        k = (5 * i + 1) & 15;
        break;
      case 2:
        f = H(b, c, d);
        k = (3 * i + 5) & 15;
        break;
      default:
        f = I(b, c, d);
        k = (7 * i) & 15;
        break;
    }
    // f already holds the old b, c and d, and a must stay untouched until the new b is computed.
    const uint32_t t = d;
    d = c;
    c = b;
    b = b + Rota(a + f + kT[i] + x[k], kS[ronda][i & 3]);
    a = t;
  }
  estado[0] += a;
  estado[1] += b;
  estado[2] += c;
  estado[3] += d;
}

}  // namespace

void MD5Init(TContextoMD5* ctx) {
  ctx->estado[0] = 0x67452301;
  ctx->estado[1] = 0xefcdab89;
  ctx->estado[2] = 0x98badcfe;
  ctx->estado[3] = 0x10325476;
  ctx->cuenta[0] = 0;
  ctx->cuenta[1] = 0;
}

void MD5Update(TContextoMD5* ctx, const unsigned char* bytes, size_t longitud) {
  size_t usado = ctx->cuenta[0] & 63;
  // The 64-bit sum carries a low-word overflow into the high word.
  const uint64_t total = ((uint64_t(ctx->cuenta[1]) << 32) | ctx->cuenta[0]) + longitud;
  ctx->cuenta[0] = uint32_t(total);
  ctx->cuenta[1] = uint32_t(total >> 32);
  if (usado > 0) {
    // With 60 bytes buffered and 10 arriving, 4 complete the block and 6 are left to start the
    // next.
    const size_t falta = 64 - usado;
    if (longitud < falta) {
      std::memcpy(ctx->bloque + usado, bytes, longitud);
      return;
    }
    std::memcpy(ctx->bloque + usado, bytes, falta);
    Transforma(ctx->estado, ctx->bloque);
    bytes += falta;
    longitud -= falta;
  }
  for (; longitud >= 64; bytes += 64, longitud -= 64) Transforma(ctx->estado, bytes);
  if (longitud > 0) std::memcpy(ctx->bloque, bytes, longitud);
}

void MD5Final(unsigned char digest[16], TContextoMD5* ctx) {
  // Taken before padding, because the MD5Update calls below advance the count.
  const uint64_t bits = ((uint64_t(ctx->cuenta[1]) << 32) | ctx->cuenta[0]) << 3;
  uint8_t longitud[8];
  for (int i = 0; i < 8; ++i) longitud[i] = uint8_t(bits >> (8 * i));
  // A 1 bit, then zeros up to 56 bytes modulo 64, then the bit length.
  static const unsigned char kRelleno[64] = {0x80};
  const size_t usado = ctx->cuenta[0] & 63;
  // With 3 bytes used it adds 53; with 60 it adds 60, reaching 120, so the 8 length bytes end a
  // block exactly.
  MD5Update(ctx, kRelleno, usado < 56 ? 56 - usado : 120 - usado);
  MD5Update(ctx, longitud, 8);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = uint8_t(ctx->estado[i] >> (8 * j));
  // volatile writes so that the clearing is not dropped as a dead store
  volatile unsigned char* p = reinterpret_cast<volatile unsigned char*>(ctx);
  for (size_t i = 0; i < sizeof(*ctx); ++i) p[i] = 0;
}

void MD5_Texto(const char* texto, int longitud, unsigned char digest[16]) {
  TContextoMD5 ctx;
  MD5Init(&ctx);
  // A null text with a negative length hashes as the empty message.
  const size_t n = longitud < 0 ? (texto ? std::strlen(texto) : 0) : size_t(longitud);
  if (n > 0) MD5Update(&ctx, reinterpret_cast<const unsigned char*>(texto), n);
  MD5Final(digest, &ctx);
}
