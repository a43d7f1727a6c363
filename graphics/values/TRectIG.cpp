/*
 * Does the arithmetic of integer device rectangles and real world rectangles: conversion, growth,
 * overlap, containment and aspect. Reals reach the integer side through Entero, which truncates,
 * with or without a rounding step before it. Both rectangle types are plain bounds that can become
 * reversed; Normaliza and Ordena put them in order on request, and the size, overlap and
 * containment results count on that order. Borders belong to the rectangle except in
 * Contiene_Estricto.
 */
#include "graphics/values/TRectIG.h"

#include <algorithm>
#include <cmath>

namespace {

// The nearer of floor and ceil; ties go to floor.
double Redondea_Real(double v) {
  const double abajo = std::floor(v), arriba = std::ceil(v);
  return (arriba - v < v - abajo) ? arriba : abajo;
}

int32_t Entero(double v) { return static_cast<int32_t>(v); }

}  // namespace

// ---- TPuntoIG

TPuntoIG::TPuntoIG(const vector2D& v) : x(Entero(v.x)), y(Entero(v.y)) {}

TPuntoIG& TPuntoIG::operator*=(double f) {
  x = Entero(static_cast<double>(x) * f);
  y = Entero(static_cast<double>(y) * f);
  return *this;
}

double TPuntoIG::Modulo() const {
  // Doubles keep the squares from overflowing: 50000 squared is already past the signed 32-bit
  // range.
  const double dx = x, dy = y;
  return std::sqrt(dx * dx + dy * dy);
}

bool TPuntoIG::Cabe_En_GDI() const { return std::abs(x) <= 32000 && std::abs(y) <= 32000; }

double Distancia2(const TPuntoIG& a, const TPuntoIG& b) {
  const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
  return dx * dx + dy * dy;
}

// ---- TRectIG

TRectIG::TRectIG(const TPuntoIG& a, const TPuntoIG& b)
    : left(std::min(a.x, b.x)), top(std::min(a.y, b.y)), right(std::max(a.x, b.x)), bottom(std::max(a.y, b.y)) {}

// The y axis is not flipped: y from 10 to 20 gives top 20 and bottom 10, so Alto is -10 until
// Normaliza swaps them.
TRectIG::TRectIG(const TRectReal& r)
    : left(Entero(Redondea_Real(r.x_min))),
      top(Entero(Redondea_Real(r.y_max))),
      right(Entero(Redondea_Real(r.x_max))),
      bottom(Entero(Redondea_Real(r.y_min))) {}

TRectIG TRectIG::Desde_Real_Truncado(const TRectReal& r) {
  return TRectIG(Entero(r.x_min + 0.5), Entero(r.y_min + 0.5), Entero(r.x_max + 0.5), Entero(r.y_max + 0.5));
}

void TRectIG::Infla(int32_t dx, int32_t dy) {
  left -= dx;
  right += dx;
  top -= dy;
  bottom += dy;
}

void TRectIG::Desplaza(int32_t dx, int32_t dy) {
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
}

void TRectIG::Normaliza() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

void TRectIG::Anyade_Punto(const TPuntoIG& p) {
  if (p.x < left) left = p.x;
  if (p.x > right) right = p.x;
  if (p.y < top) top = p.y;
  if (p.y > bottom) bottom = p.y;
}

void TRectIG::Anyade_Rect(const TRectIG& otro) {
  Anyade_Punto(otro.Sup_Izq());
  Anyade_Punto(otro.Inf_Der());
}

// Touching ranges count: x 0..10 against 10..20 leaves left = right = 10. salida may be one of the
// two inputs, since each bound is computed only from the bounds of the same name.
bool TRectIG::Interseccion(const TRectIG& otro, TRectIG& salida) const {
  salida.left = std::max(left, otro.left);
  salida.right = std::min(right, otro.right);
  if (salida.left > salida.right) return false;
  salida.top = std::max(top, otro.top);
  salida.bottom = std::min(bottom, otro.bottom);
  return salida.top <= salida.bottom;
}

bool TRectIG::Toca(const TRectIG& otro) const {
  // Both edges of the other are tested, so its corners may be reversed; this rectangle must be
  // ordered.
  if (otro.left < left && otro.right < left) return false;
  if (otro.left > right && otro.right > right) return false;
  if (otro.top < top && otro.bottom < top) return false;
  if (otro.top > bottom && otro.bottom > bottom) return false;
  return true;
}

bool TRectIG::Contiene(const TPuntoIG& p) const {
  return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

bool TRectIG::Contiene_Rect(const TRectIG& otro) const {
  const double l = left, t = top, r = right, b = bottom;
  return l >= otro.left && r <= otro.right && t >= otro.top && b <= otro.bottom;
}

void TRectIG::Invierte_Vertical(int32_t h) {
  // The old top is still needed after top is overwritten. With h = 100, rows 10 to 30 become 70 to
  // 90.
  const int32_t t = top;
  top = h - bottom;
  bottom = h - t;
}

double TRectIG::Aspecto() const {
  const int32_t ancho = Ancho();
  if (ancho == 0) return 10000.0;
  return static_cast<double>(Alto()) / ancho;
}

void TRectIG::Ajusta_Aspecto(const TRectIG& modelo) {
  const double am = modelo.Aspecto(), a = Aspecto();
  if (am < a && Alto() > 0) {
    // Too tall for the model, so widen. A 100 x 100 rectangle at the origin and a model of aspect
    // 0.5 give g = (200 - 100) / 2 = 50, hence left -50 and right 150.
    const double g = (Alto() / am - Ancho()) / 2.0;
    left = Entero(left - g);
    right = Entero(right + g);
  } else if (am > a) {
    const double g = (Ancho() * am - Alto()) / 2.0;
    top = Entero(top - g);
    bottom = Entero(bottom + g);
  }
}

TRectIG TRectIG::Cuadrado_Inscrito() const {
  const int32_t lado = std::min(Ancho(), Alto());
  const TPuntoIG c = Centro();
  // Integer halving drops an odd unit: 7 x 10 gives a half side of 3 and a square of side 6.
  const int32_t medio = lado / 2;
  return TRectIG(c.x - medio, c.y - medio, c.x + medio, c.y + medio);
}

// ---- TRectReal

TRectReal::TRectReal(const vector2D& a, const vector2D& b)
    : x_min(std::min(a.x, b.x)), x_max(std::max(a.x, b.x)), y_max(std::max(a.y, b.y)), y_min(std::min(a.y, b.y)) {}

void TRectReal::Infla(double dx, double dy) {
  x_min -= dx;
  x_max += dx;
  y_min -= dy;
  y_max += dy;
}

void TRectReal::Anyade_Punto(double x, double y) {
  if (x < x_min) x_min = x;
  if (x > x_max) x_max = x;
  if (y < y_min) y_min = y;
  if (y > y_max) y_max = y;
}

void TRectReal::Ordena() {
  if (x_min > x_max) std::swap(x_min, x_max);
  if (y_min > y_max) std::swap(y_min, y_max);
}

bool TRectReal::Contiene(const vector2D& p) const {
  return x_min <= p.x && p.x <= x_max && y_min <= p.y && p.y <= y_max;
}

bool TRectReal::Contiene_Estricto(float x, float y) const {
  return x_min < x && x < x_max && y_min < y && y < y_max;
}

bool TRectReal::Interseccion(const TRectReal& otro, TRectReal& salida) const {
  salida.x_min = std::max(x_min, otro.x_min);
  salida.x_max = std::min(x_max, otro.x_max);
  if (salida.x_min > salida.x_max) return false;
  salida.y_min = std::max(y_min, otro.y_min);
  salida.y_max = std::min(y_max, otro.y_max);
  return salida.y_min <= salida.y_max;
}

// Tests one edge of the other per side, so unlike the integer version it needs both rectangles
// ordered.
bool TRectReal::Toca(const TRectReal& otro) const {
  if (otro.x_max < x_min || otro.x_min > x_max) return false;
  if (otro.y_max < y_min || otro.y_min > y_max) return false;
  return true;
}

vector2D TRectReal::Esquina_Izquierda(bool inferior) const {
  return inferior ? vector2D(x_min, y_min) : vector2D(x_min, y_max);
}

vector2D TRectReal::Esquina_Derecha(bool superior) const {
  return superior ? vector2D(x_max, y_max) : vector2D(x_max, y_min);
}

// Only the value 1 selects the flipped frame, where the smallest y is the upper border; other
// values give the ordinary corner.
vector2D TRectReal::Esquina_Superior_Derecha(int invertida) const {
  return invertida == 1 ? vector2D(x_max, y_min) : vector2D(x_max, y_max);
}

vector2D TRectReal::Esquina_Inferior_Izquierda(int invertida) const {
  return invertida == 1 ? vector2D(x_min, y_max) : vector2D(x_min, y_min);
}

double Distancia2_Floats(float x1, float y1, float x2, float y2) {
  const float dx = x1 - x2, dy = y1 - y2;
  return static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
}
