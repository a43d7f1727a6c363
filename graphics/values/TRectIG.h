// Integer points, sizes and rectangles of device coordinates (x grows to
// the right, y downwards), and the rectangle of reals of world and map
// coordinates (y grows upwards).
#pragma once
#include <cstdint>

#include "graphics/values/vector2D.h"

class TPuntoIG {
 public:
  int32_t x = 0, y = 0;

  TPuntoIG() = default;
  TPuntoIG(int32_t px, int32_t py) : x(px), y(py) {}
  // Both coordinates truncated toward zero.
  explicit TPuntoIG(const vector2D& v);

  TPuntoIG operator+(const TPuntoIG& o) const { return TPuntoIG(x + o.x, y + o.y); }
  TPuntoIG operator-(const TPuntoIG& o) const { return TPuntoIG(x - o.x, y - o.y); }
  TPuntoIG& operator+=(const TPuntoIG& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  // Each coordinate multiplied in doubles and truncated toward zero.
  TPuntoIG& operator*=(double f);
  bool operator==(const TPuntoIG& o) const { return x == o.x && y == o.y; }
  bool operator!=(const TPuntoIG& o) const { return !(*this == o); }

  double Modulo() const;
  // Inside the coordinate range that the drawing calls accept.
  bool Cabe_En_GDI() const;
};

// Squared distance of two device points.
double Distancia2(const TPuntoIG& a, const TPuntoIG& b);

class TTamanyoIG {
 public:
  int32_t cx = 0, cy = 0;

  TTamanyoIG() = default;
  TTamanyoIG(int32_t ancho, int32_t alto) : cx(ancho), cy(alto) {}
};

class TRectReal;

// left, top, right, bottom; nothing keeps the corners ordered.
class TRectIG {
 public:
  int32_t left = 0, top = 0, right = 0, bottom = 0;

  TRectIG() = default;
  TRectIG(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
  TRectIG(const TPuntoIG& origen, const TTamanyoIG& tamanyo)
      : left(origen.x), top(origen.y), right(origen.x + tamanyo.cx), bottom(origen.y + tamanyo.cy) {}
  // The rectangle spanned by two points.
  TRectIG(const TPuntoIG& a, const TPuntoIG& b);
  // Each bound rounded to the nearer integer (ties down); top from the
  // maximum y, bottom from the minimum y.
  explicit TRectIG(const TRectReal& r);
  // Each bound plus 0.5 truncated; top from the minimum y, bottom from the maximum y.
  static TRectIG Desde_Real_Truncado(const TRectReal& r);

  TPuntoIG Sup_Izq() const { return TPuntoIG(left, top); }
  TPuntoIG Sup_Der() const { return TPuntoIG(right, top); }
  TPuntoIG Inf_Der() const { return TPuntoIG(right, bottom); }
  TPuntoIG Inf_Izq() const { return TPuntoIG(left, bottom); }

  int32_t Ancho() const { return right - left; }
  int32_t Alto() const { return bottom - top; }
  TPuntoIG Centro() const { return TPuntoIG((left + right) / 2, (top + bottom) / 2); }

  void Infla(int32_t dx, int32_t dy);
  void Desplaza(int32_t dx, int32_t dy);
  void Desplaza(const TPuntoIG& d) { Desplaza(d.x, d.y); }
  void Normaliza();
  void Anyade_Punto(const TPuntoIG& p);
  void Anyade_Rect(const TRectIG& otro);

  // The overlap; true when it is not empty (shared borders count). When the
  // x range is already empty the y fields of `salida` are not written.
  bool Interseccion(const TRectIG& otro, TRectIG& salida) const;
  // False when the other lies wholly to one side; borders count.
  bool Toca(const TRectIG& otro) const;
  bool Contiene(const TPuntoIG& p) const;
  // True when this rectangle lies inside the other (borders count).
  bool Contiene_Rect(const TRectIG& otro) const;

  // The same rows counted from the bottom of an image h rows high.
  void Invierte_Vertical(int32_t h);
  // Height / width; 10000 when the width is 0.
  double Aspecto() const;
  // Grows this rectangle (never shrinks it) to the aspect of the model.
  void Ajusta_Aspecto(const TRectIG& modelo);
  // The centred square whose side is the smaller of width and height.
  TRectIG Cuadrado_Inscrito() const;

  bool operator==(const TRectIG& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// Four doubles: minimum x, maximum x, maximum y, minimum y.
class TRectReal {
 public:
  double x_min = 0, x_max = 0, y_max = 0, y_min = 0;

  TRectReal() = default;
  // The rectangle spanned by two corners.
  TRectReal(const vector2D& a, const vector2D& b);

  void Infla(double dx, double dy);
  void Anyade_Punto(double x, double y);
  void Anyade_Punto(const vector2D& p) { Anyade_Punto(p.x, p.y); }
  // Swaps reversed bounds.
  void Ordena();
  bool Contiene(const vector2D& p) const;
  // Strict containment.
  bool Contiene_Estricto(float x, float y) const;
  // The overlap; false as soon as the x range is empty (y not written
  // then), else whether the y range is not empty.
  bool Interseccion(const TRectReal& otro, TRectReal& salida) const;
  // False when the other lies wholly to one side on either axis.
  bool Toca(const TRectReal& otro) const;

  // (min x, min y) with the flag set, (min x, max y) with it clear.
  vector2D Esquina_Izquierda(bool inferior) const;
  // (max x, max y) with the flag set, (max x, min y) with it clear.
  vector2D Esquina_Derecha(bool superior) const;
  // (max x, max y) for 0, (max x, min y) for 1.
  vector2D Esquina_Superior_Derecha(int invertida) const;
  // (min x, min y) for 0, (min x, max y) for 1.
  vector2D Esquina_Inferior_Izquierda(int invertida) const;
};

// Squared distance of two points given as pairs of floats: differences in
// single precision, squares summed in double.
double Distancia2_Floats(float x1, float y1, float x2, float y2);
