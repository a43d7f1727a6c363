/*
 * Packs and unpacks integers bit by bit, with counts and deltas built on the plain bit calls. The
 * stream carries no type marks, so a reader must repeat the writer's sequence of calls and widths
 * exactly. Reading past the end does not stop the reader, so callers check the flag afterwards.
 */
#include "base/TLectorBits.h"

namespace {

// Shifting a 32-bit value by 32 is undefined in C++, hence the separate full-width case.
inline uint32_t Mascara(int n) { return n >= 32 ? 0xFFFFFFFFu : ((1u << n) - 1u); }

}  // namespace

TLectorBits::TLectorBits(const void* datos, size_t bytes)
    : datos_(static_cast<const uint8_t*>(datos)), bytes_(datos ? bytes : 0) {}

uint32_t TLectorBits::Palabra_En(size_t indice) {
  uint32_t w = 0;
  const size_t inicio = indice * 4;
  // Assembling single bytes works for any host byte order and alignment, and zero-fills a partial
  // last word.
  for (size_t k = 0; k < 4; ++k)
    if (inicio + k < bytes_) w |= uint32_t(datos_[inicio + k]) << (8 * k);
  return w;
}

uint32_t TLectorBits::Lee(int n) {
  if (n <= 0) return 0;
  if (n > 32) n = 32;
  // The bits past the data read as 0; the flag tells the caller.
  const uint64_t fin = (uint64_t(palabra_) * 32 + uint64_t(posicion_) + uint64_t(n));
  if (fin > uint64_t(bytes_) * 8) fuera_ = true;
  const int resto = 32 - posicion_;
  uint32_t v = Palabra_En(palabra_) >> posicion_;
  if (n < resto) {
    posicion_ += n;
    return v & Mascara(n);
  }
  // The value reaches the end of this word and may continue into the next.
  ++palabra_;
  // At position 28 with n = 12, resto is 4: four bits come from the old word, the new position is
  // 8, and the next word's low 8 bits go in above them.
  posicion_ = n - resto;
  if (posicion_ > 0) v |= (Palabra_En(palabra_) & Mascara(posicion_)) << resto;
  return v & Mascara(n);
}

int32_t TLectorBits::Lee_Bits(int n, bool con_signo) {
  if (n <= 0) return 0;
  if (n > 32) n = 32;
  uint32_t v = Lee(n);
  // The 12-bit value 0xFFB becomes 0xFFFFFFFB, which is -5; at 32 bits the cast alone is enough.
  if (con_signo && n < 32 && (v >> (n - 1)) & 1u) v |= ~Mascara(n);
  return static_cast<int32_t>(v);
}

int32_t TLectorBits::Lee_Cuenta() {
  const int c = static_cast<int>(Lee(4));
  if (c < 8) return c;
  return static_cast<int32_t>(Lee(c));
}

int32_t TLectorBits::Lee_Delta(int32_t previo) {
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

void TEscritorBits::Escribe_Bits(uint32_t valor, int n) {
  if (n <= 0) return;
  if (n > 32) n = 32;
  valor &= Mascara(n);
  while (n > 0) {
    if (posicion_ == 0) palabras_.push_back(0);
    const int cabe = 32 - posicion_;
    const int toma = n < cabe ? n : cabe;
    palabras_.back() |= (valor & Mascara(toma)) << posicion_;
    valor = toma >= 32 ? 0 : valor >> toma;
    n -= toma;
    // A full word wraps the position to 0, which makes the next pass append a new word.
    posicion_ = (posicion_ + toma) & 31;
  }
}

bool TEscritorBits::Escribe_Cuenta(int32_t cuenta) {
  if (cuenta < 0 || cuenta > 0x7FFF) return false;
  if (cuenta < 8) {
    Escribe_Bits(uint32_t(cuenta), 4);
    return true;
  }
  // Prefixes 0 to 7 are counts themselves, so widths start at 8: 10 is stored as 8 plus eight
  // bits, 300 as 9 plus nine bits.
  int bits = 8;
  while ((uint32_t(cuenta) >> bits) != 0) ++bits;
  Escribe_Bits(uint32_t(bits), 4);
  Escribe_Bits(uint32_t(cuenta), bits);
  return true;
}

bool TEscritorBits::Escribe_Delta(int32_t valor, int32_t previo) {
  // The 64-bit difference cannot overflow for distant values. An unchanged value gives 0 and takes
  // code 2.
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
