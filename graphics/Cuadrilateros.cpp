/*
 * Turns four corners into boxes, a signed area and a rectangle of similar area. The boxes grow
 * from the first corners by adding the others, so corner order matters only to the area, whose
 * sign Rect_Equivalente_Cuadrilatero drops.
 */
#include "graphics/Cuadrilateros.h"

#include <algorithm>
#include <cmath>

#include "graphics/Aritmetica_Raster.h"

using namespace raster_detalle;

void Esquinas_De_Rect(const TRectIG& r, vector2D esquinas[4]) {
  esquinas[0] = vector2D(r.left, r.top);
  esquinas[1] = vector2D(r.right, r.top);
  esquinas[2] = vector2D(r.right, r.bottom);
  esquinas[3] = vector2D(r.left, r.bottom);
}

TRectIG Caja_Cuadrilatero(const vector2D esquinas[4]) {
  const auto entero = [](double v) { return A_Int32(Entero_Saturado(v)); };
  TRectIG caja(entero(esquinas[0].x), entero(esquinas[0].y), entero(esquinas[0].x), entero(esquinas[0].y));
  for (int i = 1; i < 4; ++i) caja.Anyade_Punto(TPuntoIG(entero(esquinas[i].x), entero(esquinas[i].y)));
  return caja;
}

TRectReal Caja_Real_Cuadrilatero(const vector2D esquinas[4]) {
  TRectReal caja(esquinas[0], esquinas[1]);
  caja.Anyade_Punto(esquinas[2]);
  caja.Anyade_Punto(esquinas[3]);
  return caja;
}

// With the corners of Esquinas_De_Rect a 10 by 4 rectangle at the origin gives -40; the reverse
// order gives 40.
double Area_Cuadrilatero(const vector2D esquinas[4]) {
  double area = 0;
  for (int i = 0; i < 4; ++i) {
    const vector2D& previa = esquinas[(i + 3) % 4];
    area += (esquinas[i].x - previa.x) * (esquinas[i].y + previa.y) * 0.5;
  }
  return area;
}

TRectIG Rect_Equivalente_Cuadrilatero(const vector2D esquinas[4]) {
  const TRectIG caja = Caja_Cuadrilatero(esquinas);
  const double alto = static_cast<double>(caja.bottom) - caja.top;
  const double ancho = static_cast<double>(caja.right) - caja.left;
  // A box without height or width has no aspect to keep.
  if (alto < 1 || ancho < 1) return caja;
  const double aspecto = ancho / alto;
  // s is the height and s * aspecto the width. A 20 by 10 box around an area of 100 has aspect 2,
  // so s is about 7.07, the width 14.14 and their product 100.
  const double s = std::sqrt(std::fabs(Area_Cuadrilatero(esquinas)) / aspecto);
  const int64_t cx = (int64_t{caja.left} + caja.right) / 2, cy = (int64_t{caja.top} + caja.bottom) / 2;
  const int64_t gx = Entero_Saturado(s * aspecto * 0.5), gy = Entero_Saturado(s * 0.5);
  return TRectIG(A_Int32(cx - gx), A_Int32(cy - gy), A_Int32(cx + gx), A_Int32(cy + gy));
}
