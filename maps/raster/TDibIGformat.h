// The picture class of map images. For now it is the bitmap that cells of
// the tiled raster engine and the pixel strips of raster viewers are read
// into; loading pictures by file extension is built on it later.
#pragma once
#include "graphics/TDibIG.h"

class TDibIGformat : public TDibIG {
 public:
  TDibIGformat() = default;
  ~TDibIGformat() override = default;
};
