// Reading and writing of bit-packed streams: a sequence of little-endian
// 32-bit words, values packed least significant bit first (bit 0 of a word
// comes first). Besides plain values of up to 32 bits there are two small
// codes, one for counts and one for slowly changing values.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class TLectorBits {
 public:
  // Reads the given bytes; nothing beyond them is touched. Bits past the
  // end read as 0 and set the end flag.
  TLectorBits(const void* datos, size_t bytes)
      : datos_(static_cast<const uint8_t*>(datos)), bytes_(datos ? bytes : 0) {}

  // n bits (0 to 32). The words are little-endian and their bits come least
  // significant first, so the stream is read as one run of bits: a value
  // more than 8 bytes before the end is taken inline with one 64-bit load
  // (the vector map cells read most of their values so).
  uint32_t Lee(int n) {
    const uint64_t byte = bit_ >> 3;
    if (byte + 8 <= bytes_ && static_cast<unsigned>(n) <= 32u) {
      uint64_t w;
      std::memcpy(&w, datos_ + byte, 8);
      if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
      const uint32_t v = static_cast<uint32_t>((w >> (bit_ & 7)) & ((uint64_t(1) << n) - 1));
      bit_ += uint64_t(n);
      return v;
    }
    return Lee_Lento(n);
  }
  // n bits (0 to 32), continuing into the next word where needed; with
  // con_signo the n-bit value is sign-extended from bit n - 1.
  int32_t Lee_Bits(int n, bool con_signo) {
    if (n <= 0) return 0;
    if (n > 32) n = 32;
    const uint32_t v = Lee(n);
    if (!con_signo || n == 32) return static_cast<int32_t>(v);
    return static_cast<int32_t>(v << (32 - n)) >> (32 - n);
  }
  // 4 bits c: c when c < 8, else the next c bits.
  int32_t Lee_Cuenta() {
    const int c = static_cast<int>(Lee(4));
    if (c < 8) return c;
    return static_cast<int32_t>(Lee(c));
  }
  // 2-bit code: 0 gives previo + 1, 1 gives previo - 1, 2 gives previo plus
  // a signed 12-bit value, 3 an unsigned 24-bit value.
  int32_t Lee_Delta(int32_t previo) {
    switch (Lee(2)) {
      case 0:
        return previo + 1;
      case 1:
        return previo - 1;
      case 2:
        return previo + Lee_Bits(12, true);
      default:
        return static_cast<int32_t>(Lee(24));
    }
  }

  // Whether any read went past the end of the data.
  bool Fuera_De_Limite() const { return fuera_; }
  // Index of the current word and bit position inside it (0-31).
  size_t Palabra() const { return static_cast<size_t>(bit_ >> 5); }
  int Posicion() const { return static_cast<int>(bit_ & 31); }

 private:
  static uint32_t Mascara(int n) { return n >= 32 ? 0xFFFFFFFFu : ((1u << n) - 1u); }
  // The last bytes, and n outside 0 to 32. Inline as well: a reader whose
  // address never leaves its caller keeps its state in registers.
  uint32_t Lee_Lento(int n) {
    if (n <= 0) return 0;
    if (n > 32) n = 32;
    // The bits past the data read as 0; the flag tells the caller.
    if (bit_ + uint64_t(n) > uint64_t(bytes_) * 8) fuera_ = true;
    const uint64_t byte = bit_ >> 3;
    uint64_t w = 0;
    for (uint64_t k = 0; k < 5; ++k)
      if (byte + k < bytes_) w |= uint64_t(datos_[byte + k]) << (8 * k);
    const uint32_t v = static_cast<uint32_t>(w >> (bit_ & 7)) & Mascara(n);
    bit_ += uint64_t(n);
    return v;
  }

  const uint8_t* datos_;
  size_t bytes_;
  uint64_t bit_ = 0;  // bits read
  bool fuera_ = false;
};

// Writes the codes that TLectorBits reads, into whole words that start
// zeroed.
class TEscritorBits {
 public:
  // The low n bits (0 to 32) of the value.
  void Escribe_Bits(uint32_t valor, int n);
  // A count in its shortest form; false (nothing written) for a negative
  // count or one above 15 bits.
  bool Escribe_Cuenta(int32_t cuenta);
  // valor relative to previo: codes 0 and 1 for +1 and -1, code 2 for a
  // difference that fits a signed 12-bit value, otherwise code 3 with valor
  // as an unsigned 24-bit value; false (nothing written) when valor does
  // not fit it.
  bool Escribe_Delta(int32_t valor, int32_t previo);

  const std::vector<uint32_t>& Palabras() const { return palabras_; }
  // The words as little-endian bytes.
  std::vector<uint8_t> Bytes() const;

 private:
  std::vector<uint32_t> palabras_;
  int posicion_ = 0;  // bit position in the last word; 0 means a new word is due
};
