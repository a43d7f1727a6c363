// Reduced copies of an RGB565 picture, each half the size of the one before
// (a pixel the mean of the 2 x 2 it covers, rounded up at an odd edge): a
// picture drawn shrunk or turned is sampled from the copy nearest its
// scale, so that its thin lines stay whole instead of being skipped by
// nearest-pixel sampling. The copies are made when first asked for and kept
// while the picture stays the same (the same pixels at the same place).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/TRasterizadorIG.h"

class TPiramideIG {
 public:
  // Forgets copies of another picture than `fuente`.
  void Prepara(const TRasterizadorIG& fuente);
  // Copy `nivel` (1: half size, 2: a quarter, ...), made down to it when
  // missing; the smallest there is when the picture gets below 2 pixels
  // first; null for nivel < 1 or before Prepara.
  const TRasterizadorIG* Nivel(int nivel);
  int Niveles_Hechos() const { return static_cast<int>(niveles_.size()); }

 private:
  struct Copia {
    std::vector<uint16_t> bits;
    TRasterizadorIG r;
  };
  // What identifies the picture: its bits, size and a sample of its pixels.
  struct Huella {
    const uint16_t* bits = nullptr;
    int ancho = 0, alto = 0, paso = 0;
    uint64_t muestra = 0;
    bool operator==(const Huella&) const = default;
  };
  static Huella Huella_De(const TRasterizadorIG& r);
  const TRasterizadorIG* fuente_ = nullptr;
  Huella huella_;
  std::vector<std::unique_ptr<Copia>> niveles_;
};
