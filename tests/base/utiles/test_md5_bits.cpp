/*
 * Checks MD5 digests and the reading and writing of packed bit streams. The digest tests compare
 * results as hexadecimal text, using known vectors and then the same message hashed whole and in
 * pieces. The bit tests build a stream from 32-bit words, consume it in order from the lowest bit
 * up, and compare values, position and the past-the-end flag. The last test closes the loop: what
 * the writer packs must come back through the reader in the same order, at the expected cost in
 * bits.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/core/DString.h"
#include "base/utiles/MD5.h"
#include "base/utiles/TLectorBits.h"

namespace {

// The digest is copied by count because it may hold zero bytes. The sixteen bytes become 32
// upper-case digits, the form the tables of expected values use.
std::string Hex(const unsigned char digest[16]) {
  DString s;
  s.Copia_Bloque(0, digest, 16);
  s[16] = 0;
  s.A_Hexadecimal(16);
  return s.Cadena();
}

TEST(MD5, SerieDePruebas) {
  struct Caso {
    const char* texto;
    const char* digest;
  };
  const Caso casos[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const Caso& c : casos) {
    unsigned char d[16];
    // A length of -1 makes the function stop at the terminating NUL, so both calls must agree.
    MD5_Texto(c.texto, -1, d);
    EXPECT_EQ(Hex(d), c.digest) << '"' << c.texto << '"';
    MD5_Texto(c.texto, static_cast<int>(std::strlen(c.texto)), d);
    EXPECT_EQ(Hex(d), c.digest) << '"' << c.texto << "\" with its length";
  }
}

TEST(MD5, PorPartesYContextoBorrado) {
  // Messages around the padding limits (55, 56, 63, 64, 65 bytes and more),
  // fed in pieces of every size, give the digest of the whole.
  for (size_t n : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 200u}) {
    // MD5 appends one marker byte and an eight-byte length: 55 + 9 = 64 just fills a block, while
    // 56 spills into a second. 119 and 120 are the same limit one block later.
    std::vector<unsigned char> mensaje(n);
    for (size_t i = 0; i < n; ++i) mensaje[i] = static_cast<unsigned char>(i * 31 + 7);
    unsigned char entero[16];
    TContextoMD5 ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, mensaje.data(), n);
    MD5Final(entero, &ctx);
    for (size_t trozo : {1u, 3u, 17u, 64u}) {
      MD5Init(&ctx);
      // The last piece is cut to what remains: 55 bytes in pieces of 17 go in as 17, 17, 17 and 4.
      for (size_t i = 0; i < n; i += trozo) MD5Update(&ctx, mensaje.data() + i, std::min(trozo, n - i));
      unsigned char partes[16];
      MD5Final(partes, &ctx);
      EXPECT_EQ(Hex(partes), Hex(entero)) << n << " bytes in pieces of " << trozo;
    }
    const TContextoMD5 cero{};
    // MD5Final has to leave the whole context zeroed, so a context can be used again only after
    // another MD5Init.
    EXPECT_EQ(std::memcmp(&ctx, &cero, sizeof ctx), 0);
  }
  // An explicit length takes bytes past a NUL.
  unsigned char con_nul[16], sin_nul[16];
  MD5_Texto("ab\0cd", 5, con_nul);
  // With -1 only "ab" is hashed, which the digest of plain "ab" below confirms.
  MD5_Texto("ab\0cd", -1, sin_nul);
  EXPECT_NE(Hex(con_nul), Hex(sin_nul));
  MD5_Texto("ab", -1, con_nul);
  EXPECT_EQ(Hex(con_nul), Hex(sin_nul));
}

// Little-endian bytes of the given words.
std::vector<uint8_t> Bytes(std::initializer_list<uint32_t> palabras) {
  std::vector<uint8_t> b;
  for (uint32_t w : palabras)
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(w >> (8 * k)));
  return b;
}

TEST(LectorBits, LecturasEntrePalabras) {
  // 8 bits at position 28: bits 28-31 of the first word, then 0-3 of the next.
  const std::vector<uint8_t> b = Bytes({0xA0000000u, 0x0000000Bu});
  TLectorBits l(b.data(), b.size());
  EXPECT_EQ(l.Lee(28), 0u);
  // Bits read first are the low ones of the result: 0xA from the first word is the low nibble and
  // 0xB from the next the high one, giving 0xBA.
  EXPECT_EQ(l.Lee_Bits(8, false), 0xBA);
  EXPECT_EQ(l.Palabra(), 1u);
  EXPECT_EQ(l.Posicion(), 4);

  // 32 bits at once, aligned and across a word boundary.
  const std::vector<uint8_t> c = Bytes({0xDEADBEEFu, 0x12345678u, 0x9ABCDEF0u});
  TLectorBits a(c.data(), c.size());
  EXPECT_EQ(a.Lee(32), 0xDEADBEEFu);
  EXPECT_EQ(a.Lee(4), 0x8u);
  // 36 bits are already consumed, so the 28 left in the second word (0x1234567) form the low part
  // and the low nibble of the third word, 0, the top.
  EXPECT_EQ(static_cast<uint32_t>(a.Lee_Bits(32, true)), 0x01234567u);
  EXPECT_EQ(a.Palabra(), 2u);
  EXPECT_EQ(a.Posicion(), 4);
  EXPECT_EQ(a.Lee_Bits(0, true), 0);
  EXPECT_FALSE(a.Fuera_De_Limite());
}

TEST(LectorBits, ValoresConSigno) {
  struct Caso {
    uint32_t palabra;
    int desplazamiento, bits;
    int32_t esperado;
  };
  const Caso casos[] = {
      {0x00000FFFu, 0, 12, -1},          {0x000007FFu, 0, 12, 2047},
      {0x00000800u, 0, 12, -2048},       {0xFFF00000u, 20, 12, -1},
      {0x0000FFFEu, 0, 16, -2},          {0x80000000u, 0, 32, INT32_MIN},
      {0x00000001u, 0, 1, -1},
  };
  for (const Caso& c : casos) {
    const std::vector<uint8_t> b = Bytes({c.palabra});
    TLectorBits l(b.data(), b.size());
    // Most cases skip zero bits here, which must leave the position at the start.
    l.Lee(c.desplazamiento);
    // The top bit of the field is its sign: 0x800 in 12 bits is 2048 - 4096 = -2048, and a single
    // 1 bit is -1.
    EXPECT_EQ(l.Lee_Bits(c.bits, true), c.esperado) << std::hex << c.palabra << " " << c.bits;
  }
  // A signed value split across two words: 0xFFF with its low 4 bits at the
  // end of the first word.
  const std::vector<uint8_t> b = Bytes({0xF0000000u, 0x000000FFu});
  TLectorBits l(b.data(), b.size());
  l.Lee(28);
  EXPECT_EQ(l.Lee_Bits(12, true), -1);
}

TEST(LectorBits, CuentasYDeltas) {
  struct Caso {
    uint32_t palabra;
    int32_t esperado;
  };
  // 2-bit code, then its payload.
  const Caso deltas[] = {
      {0u, 101},                       // +1
      {1u, 99},                        // -1
      {2u | (0xFFDu << 2), 97},        // signed 12 bits: -3
      {2u | (0x7FFu << 2), 2147},      // signed 12 bits: 2047
      {3u | (5u << 2), 5},             // unsigned 24 bits
      {3u | (0xFFFFFFu << 2), 0xFFFFFF},
  };
  for (const Caso& c : deltas) {
    const std::vector<uint8_t> b = Bytes({c.palabra});
    TLectorBits l(b.data(), b.size());
    // Codes 0 to 2 are relative to the previous value, 100 here: payload 0xFFD is -3, giving 97.
    // Code 3 is absolute and ignores it, so payload 5 gives 5.
    EXPECT_EQ(l.Lee_Delta(100), c.esperado) << std::hex << c.palabra;
  }
  // With bit 3 of the first nibble clear, its low three bits are the count. With it set, they give
  // the payload width minus 8: 9 is 1001, so 8 + 1 = 9 bits follow, and 15 means 15 bits.
  const Caso cuentas[] = {
      {5u, 5},
      {7u, 7},
      {9u | (0x1A5u << 4), 0x1A5},  // 1001 then nine bits
      {8u | (3u << 4), 3},          // a long form may hold a small count
      {15u | (0x7FFFu << 4), 0x7FFF},
  };
  for (const Caso& c : cuentas) {
    const std::vector<uint8_t> b = Bytes({c.palabra});
    TLectorBits l(b.data(), b.size());
    EXPECT_EQ(l.Lee_Cuenta(), c.esperado) << std::hex << c.palabra;
  }
}

TEST(LectorBits, LecturaTrasElFin) {
  // Exactly sized heap buffers: a read outside them would be caught by the
  // address sanitizer.
  std::vector<uint8_t> seis = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  TLectorBits l(seis.data(), seis.size());
  EXPECT_EQ(l.Lee(32), 0x44332211u);
  EXPECT_EQ(l.Lee(16), 0x6655u);
  // Ending exactly on the last bit is not an overrun; only the next read raises the flag.
  EXPECT_FALSE(l.Fuera_De_Limite());
  EXPECT_EQ(l.Lee(8), 0u);
  EXPECT_TRUE(l.Fuera_De_Limite());
  EXPECT_EQ(l.Lee_Bits(32, true), 0);

  // A read that straddles the end keeps the bits before it.
  std::vector<uint8_t> cinco = {0, 0, 0, 0, 0xAB};
  TLectorBits m(cinco.data(), cinco.size());
  m.Lee(32);
  // Only 8 of the 16 bits exist; the missing high ones read as zero.
  EXPECT_EQ(m.Lee(16), 0xABu);
  EXPECT_TRUE(m.Fuera_De_Limite());

  TLectorBits vacio(nullptr, 0);
  // An empty stream yields the same 0 as a genuine zero count, so only the flag tells them apart.
  EXPECT_EQ(vacio.Lee_Cuenta(), 0);
  EXPECT_TRUE(vacio.Fuera_De_Limite());
}

TEST(LectorBits, EscritorDeCodigos) {
  // Values written with the shortest codes read back the same, and each code
  // takes the expected number of bits.
  struct Delta {
    int32_t valor, previo;
    int bits;
  };
  // The shortest form depends on the difference: -1948 from 100 is -2048, the lowest 12-bit value,
  // so 2 + 12 = 14 bits. 5 from 5000 is out of that range and takes 2 + 24 = 26. An unchanged
  // value has no short code and also costs 14.
  const Delta deltas[] = {{101, 100, 2}, {99, 100, 2},      {97, 100, 14},      {2147, 100, 14},
                          {-1948, 100, 14}, {5, 5000, 26}, {0xFFFFFF, 0, 26}, {100, 100, 14}};
  struct Cuenta {
    int32_t cuenta;
    int bits;
  };
  // The long form has at least 8 payload bits, so 8 already costs 4 + 8 = 12, and 256 needs nine,
  // making 13.
  const Cuenta cuentas[] = {{0, 4}, {7, 4}, {8, 12}, {255, 12}, {256, 13}, {0x7FFF, 19}};

  TEscritorBits e;
  for (const Delta& d : deltas) ASSERT_TRUE(e.Escribe_Delta(d.valor, d.previo)) << d.valor;
  for (const Cuenta& c : cuentas) ASSERT_TRUE(e.Escribe_Cuenta(c.cuenta)) << c.cuenta;
  // The codes above add up to 176 bits, so this value starts halfway through a word and crosses
  // into the next.
  e.Escribe_Bits(0xCAFEBABEu, 32);
  e.Escribe_Bits(0x3u, 2);
  // Values no code can hold are refused: counts stop at 15 bits, absolute values at 24 unsigned
  // bits, and -5000 is also too far from 0 for a 12-bit difference.
  EXPECT_FALSE(e.Escribe_Cuenta(0x8000));
  EXPECT_FALSE(e.Escribe_Cuenta(-1));
  EXPECT_FALSE(e.Escribe_Delta(0x1000000, 0));
  EXPECT_FALSE(e.Escribe_Delta(-5000, 0));

  const std::vector<uint8_t> b = e.Bytes();
  EXPECT_EQ(b.size(), e.Palabras().size() * 4);
  TLectorBits l(b.data(), b.size());
  size_t antes = 0;
  // Gives the bits consumed since its previous call, so it must run once after each decoded value;
  // the running position carries over from the deltas to the counts.
  const auto bits_leidos = [&] {
    const size_t ahora = l.Palabra() * 32 + static_cast<size_t>(l.Posicion());
    const size_t n = ahora - antes;
    antes = ahora;
    return static_cast<int>(n);
  };
  for (const Delta& d : deltas) {
    // The stream holds no previous value; the reader must be given the one used when writing.
    EXPECT_EQ(l.Lee_Delta(d.previo), d.valor);
    EXPECT_EQ(bits_leidos(), d.bits) << d.valor;
  }
  for (const Cuenta& c : cuentas) {
    EXPECT_EQ(l.Lee_Cuenta(), c.cuenta);
    EXPECT_EQ(bits_leidos(), c.bits) << c.cuenta;
  }
  EXPECT_EQ(l.Lee(32), 0xCAFEBABEu);
  EXPECT_EQ(l.Lee(2), 0x3u);
  EXPECT_FALSE(l.Fuera_De_Limite());
}

}  // namespace
