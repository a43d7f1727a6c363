// Checked little-endian readers of fast vector map files (.mpvf, .vmap) and
// the values that their reader and writers share.
//
// Two readers with the same operations: one over a block of memory (the
// uncompressed content of a cell), one over the file class (the header, and
// cells stored plainly). The first short read fails every later one and
// yields zeros, so a decoder may read a group of values and test once.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/core/DString.h"
#include "base/ficheros/TFicheroJVQ.h"

// Lengths of compressed cells are stored scrambled: stored = constant - 2 x length.
constexpr int32_t kConstanteLongitudesMPVF = 0x3A5B7C9D;  // odd
// The longest compressed or uncompressed cell block.
constexpr int32_t kMaxLongitudCeldaMPVF = 16777216;
constexpr int32_t kVersionMinimaMPVF = 4;
constexpr int32_t kVersionMaximaMPVF = 23;
constexpr int32_t kMaxNivelesMPVF = 100;

inline int32_t Codifica_Longitud_MPVF(int32_t longitud) {
  return static_cast<int32_t>(int64_t(kConstanteLongitudesMPVF) - 2 * int64_t(longitud));
}
// False for a length below 0 or above kMaxLongitudCeldaMPVF.
inline bool Decodifica_Longitud_MPVF(int32_t almacenada, int32_t& longitud) {
  const int64_t n = (int64_t(kConstanteLongitudesMPVF) - int64_t(almacenada)) / 2;
  if (n < 0 || n > kMaxLongitudCeldaMPVF) return false;
  longitud = static_cast<int32_t>(n);
  return true;
}

// The cell encoding variant of a map version; 0 for versions whose cells
// carry their own.
inline int Variante_Celdas_MPVF(int32_t version) {
  if (version >= 23) return 13;
  if (version == 22) return 12;
  if (version >= 20) return 11;
  if (version >= 15) return 10;
  if (version >= 13) return 9;
  return 0;
}

// Bits of the typed reads, shared by both readers.
template <class Derivada>
class TLectorBaseMPVF {
 public:
  bool Bien() const { return bien_; }
  uint8_t Byte() {
    uint8_t b[1] = {0};
    self().Bytes(b, 1);
    return b[0];
  }
  int16_t Short() {
    uint8_t b[2] = {0, 0};
    self().Bytes(b, 2);
    return static_cast<int16_t>(b[0] | b[1] << 8);
  }
  int32_t Int() {
    uint8_t b[4] = {0, 0, 0, 0};
    self().Bytes(b, 4);
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
  }
  int64_t Int64() {
    uint8_t b[8] = {};
    self().Bytes(b, 8);
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | b[i];
    return static_cast<int64_t>(v);
  }
  float Float() {
    const uint32_t bits = static_cast<uint32_t>(Int());
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  double Double() {
    const uint64_t bits = static_cast<uint64_t>(Int64());
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  // A text: 16-bit length n, n bytes, a zero. False (and the reader
  // failed) when the bytes left cannot hold it.
  bool Texto(DString& texto) {
    texto.Vacia();
    const uint16_t n = static_cast<uint16_t>(Short());
    if (!bien_ || int64_t(n) + 1 > self().Restantes()) return Falla();
    if (n > 0) {
      texto.Reserva(n);
      if (!self().Bytes(&texto[0], n)) return false;
      texto[n] = 0;
    }
    Byte();
    return bien_;
  }
  // A length or count read from the data: at least `minimo` and, at
  // `bytes_por_unidad` bytes each, within the bytes left.
  bool Cabe(int64_t cuenta, int64_t bytes_por_unidad, int64_t minimo = 0) {
    if (!bien_ || cuenta < minimo || cuenta * bytes_por_unidad > self().Restantes()) return Falla();
    return true;
  }
  bool Falla() {
    bien_ = false;
    return false;
  }

 protected:
  bool bien_ = true;

 private:
  Derivada& self() { return static_cast<Derivada&>(*this); }
};

// Over a block of memory that the caller keeps alive.
class TLectorMemoriaMPVF : public TLectorBaseMPVF<TLectorMemoriaMPVF> {
 public:
  TLectorMemoriaMPVF(const void* datos, size_t bytes) : datos_(static_cast<const uint8_t*>(datos)), bytes_(bytes) {}
  int64_t Restantes() const { return static_cast<int64_t>(bytes_ - pos_); }
  bool Bytes(void* destino, size_t n) {
    if (n == 0) return bien_;
    if (!bien_ || n > bytes_ - pos_) {
      std::memset(destino, 0, n);
      return Falla();
    }
    std::memcpy(destino, datos_ + pos_, n);
    pos_ += n;
    return true;
  }
  // The next n bytes in place (no copy); null when they are not there.
  const uint8_t* Bloque(size_t n, std::vector<uint8_t>&) {
    if (!bien_ || n > bytes_ - pos_) {
      Falla();
      return nullptr;
    }
    const uint8_t* p = datos_ + pos_;
    pos_ += n;
    return p;
  }

 private:
  const uint8_t* datos_;
  size_t bytes_;
  size_t pos_ = 0;
};

// Over the file class, from its position on.
class TLectorFicheroMPVF : public TLectorBaseMPVF<TLectorFicheroMPVF> {
 public:
  explicit TLectorFicheroMPVF(TFicheroJVQ& fichero) : f_(fichero) {}
  int64_t Restantes() {
    const int64_t r = f_.Retorna_Longitud() - f_.Retorna_Posicion();
    return r > 0 ? r : 0;
  }
  bool Bytes(void* destino, size_t n) {
    if (n == 0) return bien_;
    if (!bien_ || int64_t(n) > Restantes() || !f_.Lee_Bloque(destino, static_cast<int64_t>(n))) {
      std::memset(destino, 0, n);
      return Falla();
    }
    return true;
  }
  // The next n bytes, read into `auxiliar`; null when they are not there.
  const uint8_t* Bloque(size_t n, std::vector<uint8_t>& auxiliar) {
    auxiliar.resize(n);
    if (!Bytes(auxiliar.data(), n)) return nullptr;
    return auxiliar.data();
  }
  TFicheroJVQ& Fichero() { return f_; }

 private:
  TFicheroJVQ& f_;
};
