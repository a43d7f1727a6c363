// MD5 message digests (RFC 1321).
#pragma once
#include <cstddef>
#include <cstdint>

struct TContextoMD5 {
  uint32_t estado[4];  // A, B, C, D
  uint32_t cuenta[2];  // bytes processed: low word, high word
  uint8_t bloque[64];  // bytes of the block being filled
};

// The initial state, byte count 0.
void MD5Init(TContextoMD5* contexto);
// Adds bytes to the message.
void MD5Update(TContextoMD5* contexto, const unsigned char* bytes, size_t longitud);
// Pads, appends the bit length, writes the 16-byte digest and clears the
// context.
void MD5Final(unsigned char digest[16], TContextoMD5* contexto);
// The digest of a text in one call; a negative length means up to the
// terminating NUL.
void MD5_Texto(const char* texto, int longitud, unsigned char digest[16]);
