// Blends what is drawn on a view between construction and Aplica over what
// the view held before, with an opacity from 0 (nothing of the new drawing)
// to 1 (the new drawing alone, then nothing is kept or done).
//
// It works on views drawn through the software rasteriser (their RGB565
// bits): the bits are copied at construction (2 bytes a pixel of the view)
// and each pixel becomes, channel by channel on the 5-6-5 values,
// (new x a + old x (256 - a)) >> 8 with a = opacity x 256. A view drawn
// straight onto a device is left as it was drawn (opaque).
#pragma once
#include <cstdint>
#include <vector>

class IDC;

class TMezclaVista {
 public:
  TMezclaVista(IDC* vista, double opacidad);
  TMezclaVista(const TMezclaVista&) = delete;
  TMezclaVista& operator=(const TMezclaVista&) = delete;
  // Blends the new drawing over the copy; once.
  void Aplica();

 private:
  uint16_t* bits_ = nullptr;
  std::vector<uint16_t> antes_;
  int opacidad_ = 256;
};
