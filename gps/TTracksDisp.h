// The tracks a device holds, as a protocol lists them: a display text and
// the number by which the protocol asks for that track later.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"

class TTracksDisp {
 public:
  TTracksDisp() = default;
  TTracksDisp(const char* texto, int32_t id) : Texto(texto), Id(id) {}
  DString Texto;
  int32_t Id = 0;
};

class TVectorTracksDisp : public VectorP<TTracksDisp> {
 public:
  TVectorTracksDisp() : VectorP<TTracksDisp>(10, 10, true) {}
};
