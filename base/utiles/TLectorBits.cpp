/*
 * Packs values into 32-bit words from the low bit up. The count and delta codes write a short
 * prefix and then the value, both through Escribe_Bits, which alone changes the words and the
 * position.
 */
#include "base/utiles/TLectorBits.h"

namespace {

inline uint32_t Mascara(int n) { return n >= 32 ? 0xFFFFFFFFu : ((1u << n) - 1u); }

}  // namespace

void TEscritorBits::Escribe_Bits(uint32_t valor, int n) {
  if (n <= 0) return;
  if (n > 32) n = 32;
  valor &= Mascara(n);
  while (n > 0) {
    if (posicion_ == 0) palabras_.push_back(0);
    const int cabe = 32 - posicion_;
    const int toma = n < cabe ? n : cabe;
    palabras_.back() |= (valor & Mascara(toma)) << posicion_;
    // Shifting a 32-bit value by 32 is undefined, hence the separate case.
    valor = toma >= 32 ? 0 : valor >> toma;
    n -= toma;
    posicion_ = (posicion_ + toma) & 31;
  }
}

bool TEscritorBits::Escribe_Cuenta(int32_t cuenta) {
  if (cuenta < 0 || cuenta > 0x7FFF) return false;
  if (cuenta < 8) {
    Escribe_Bits(uint32_t(cuenta), 4);
    return true;
  }
  // Prefixes below 8 are counts themselves, so widths start at 8. A count of 300 needs 9 bits:
  // prefix 9, then 300, 13 bits in all.
  int bits = 8;
  while ((uint32_t(cuenta) >> bits) != 0) ++bits;
  Escribe_Bits(uint32_t(bits), 4);
  Escribe_Bits(uint32_t(cuenta), bits);
  return true;
}

bool TEscritorBits::Escribe_Delta(int32_t valor, int32_t previo) {
  const int64_t d = int64_t(valor) - int64_t(previo);
  if (d == 1) {
    Escribe_Bits(0, 2);
  } else if (d == -1) {
    Escribe_Bits(1, 2);
  } else if (d >= -2048 && d <= 2047) {
    Escribe_Bits(2, 2);
    Escribe_Bits(uint32_t(d), 12);
  } else {
    if (valor < 0 || valor > 0xFFFFFF) return false;
    Escribe_Bits(3, 2);
    Escribe_Bits(uint32_t(valor), 24);
  }
  return true;
}

std::vector<uint8_t> TEscritorBits::Bytes() const {
  std::vector<uint8_t> b;
  b.reserve(palabras_.size() * 4);
  for (uint32_t w : palabras_)
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(w >> (8 * k)));
  return b;
}
