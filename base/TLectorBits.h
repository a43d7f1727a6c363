// Reading and writing of bit-packed streams: a sequence of little-endian
// 32-bit words, values packed least significant bit first (bit 0 of a word
// comes first). Besides plain values of up to 32 bits there are two small
// codes, one for counts and one for slowly changing values.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class TLectorBits {
 public:
  // Reads the given bytes; nothing beyond them is touched. Bits past the
  // end read as 0 and set the end flag.
  TLectorBits(const void* datos, size_t bytes);

  // n bits (0 to 32), normally within the current word.
  uint32_t Lee(int n);
  // n bits (0 to 32), continuing into the next word where needed; with
  // con_signo the n-bit value is sign-extended from bit n - 1.
  int32_t Lee_Bits(int n, bool con_signo);
  // 4 bits c: c when c < 8, else the next c bits.
  int32_t Lee_Cuenta();
  // 2-bit code: 0 gives previo + 1, 1 gives previo - 1, 2 gives previo plus
  // a signed 12-bit value, 3 an unsigned 24-bit value.
  int32_t Lee_Delta(int32_t previo);

  // Whether any read went past the end of the data.
  bool Fuera_De_Limite() const { return fuera_; }
  // Index of the current word and bit position inside it (0-31).
  size_t Palabra() const { return palabra_; }
  int Posicion() const { return posicion_; }

 private:
  uint32_t Palabra_En(size_t indice);

  const uint8_t* datos_;
  size_t bytes_;
  size_t palabra_ = 0;
  int posicion_ = 0;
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
