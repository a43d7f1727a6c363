// The tracks stored in a device, as a protocol lists them before a track
// download: a display text and the identifier by which the protocol asks
// for that track later.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"

class TTracksDisp {
 public:
  TTracksDisp() = default;
  TTracksDisp(const DString& texto, int32_t identificador) : Texto(texto), Identificador(identificador) {}

  DString Texto;
  int32_t Identificador = 0;
};

// Owns its entries (capacity 30, growth 30).
class TVectorTracksDisp : public VectorP<TTracksDisp> {
 public:
  TVectorTracksDisp() : VectorP<TTracksDisp>(30, 30, true) {}
  int32_t Valor = 0;
};
