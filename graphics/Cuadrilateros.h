// Boxes and areas of quadrilaterals given by four corners, used to turn a
// transformed rectangle into a rectangle region.
#pragma once
#include "graphics/values/TRectIG.h"
#include "graphics/values/vector2D.h"

// The corners top-left, top-right, bottom-right, bottom-left.
void Esquinas_De_Rect(const TRectIG& r, vector2D esquinas[4]);
// The box of the corners' truncated coordinates.
TRectIG Caja_Cuadrilatero(const vector2D esquinas[4]);
TRectReal Caja_Real_Cuadrilatero(const vector2D esquinas[4]);
// Signed area: the sum over the edges of (x - previous x) (y + previous y) / 2.
double Area_Cuadrilatero(const vector2D esquinas[4]);
// A rectangle of the box's aspect and about the quadrilateral's area,
// centred on the box.
TRectIG Rect_Equivalente_Cuadrilatero(const vector2D esquinas[4]);
