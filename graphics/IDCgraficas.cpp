/*
 * Draws figures given in plane coordinates by turning each point into a pixel with Vector_a_Pixel
 * and handing the result to the pixel drawing calls. IDCgraficas supplies that mapping with one
 * scale per axis and a vertical shift.
 */
#include "graphics/IDCgraficas.h"

void IDCvector2D::Mueve_A_Vector(const vector2D& v) {
  TPuntoIG p;
  Vector_a_Pixel(v, p);
  Mueve_A(p);
}

void IDCvector2D::Linea_A_Vector(const vector2D& v) {
  TPuntoIG p;
  Vector_a_Pixel(v, p);
  Linea_A(p);
}

void IDCvector2D::Pinta_Polilinea_Vector(const vector2D* puntos, int n, const TColorIG* colores, int ancho) {
  if (n < 1) return;
  // One spare entry repeats the last point.
  TPuntoIG* p = Retorna_Buffer_Puntos(n + 1);
  for (int i = 0; i < n; ++i) Vector_a_Pixel(puntos[i], p[i]);
  p[n] = p[n - 1];
  // The count stays n, so the spare entry is not part of the line.
  Pinta_Polilinea_Estilo(p, n, colores, ancho);
}

void IDCvector2D::Pinta_Poligono_Vector(const vector2D* puntos, int n) {
  if (n < 1) return;
  TPuntoIG* p = Retorna_Buffer_Puntos(n);
  for (int i = 0; i < n; ++i) Vector_a_Pixel(puntos[i], p[i]);
  Pinta_Poligono(p, n);
}

void IDCvector2D::Pinta_Circulo_Vector(const vector2D& centro, double radio) {
  TPuntoIG c;
  Vector_a_Pixel(centro, c);
  // The radius uses a single scale for both directions, so the circle stays round.
  Pinta_Circulo(c, radio * Retorna_Escala());
}

void IDCvector2D::Pinta_Circulo_Relleno_Vector(const vector2D& centro, double radio) {
  TPuntoIG c;
  Vector_a_Pixel(centro, c);
  Pinta_Circulo_Relleno(c, radio * Retorna_Escala());
}

void IDCvector2D::Pinta_Rect_Vector(const TRectReal& r) {
  TPuntoIG a, b;
  // Takes y as growing upwards: with escala_y = -2 and desplazamiento_y = 100, a y_max of 40 lands
  // on row 20 and a y_min of 10 on row 80.
  Vector_a_Pixel(vector2D(r.x_min, r.y_max), a);
  Vector_a_Pixel(vector2D(r.x_max, r.y_min), b);
  Pinta_Rectangulo(TRectIG(a, b));
}

int IDCgraficas::Vector_a_Pantalla(const vector2D& v, vector2D& pantalla) {
  pantalla = vector2D(v.x * escala_x, v.y * escala_y + desplazamiento_y);
  return 1;
}

int IDCgraficas::Vector_a_Pixel(const vector2D& v, TPuntoIG& pixel) {
  vector2D d;
  Vector_a_Pantalla(v, d);
  pixel = TPuntoIG(Trunca_Pixel(d.x), Trunca_Pixel(d.y));
  return 1;
}

int IDCgraficas::Pixel_a_Vector(const TPuntoIG& pixel, vector2D& v) {
  v = vector2D(pixel.x / escala_x, pixel.y / escala_y);
  return 1;
}
