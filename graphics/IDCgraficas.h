// The drawing interfaces of the profile graphs: IDCvector2D, a device that
// maps 2D vectors of its own coordinates to pixels and draws shapes given in
// them, and IDCgraficas, whose coordinates are graph units (u, v): u along
// the horizontal axis, v downwards, v = 0 at the top of the first strip.
#pragma once
#include <cstdint>

#include "graphics/IDCvar.h"
#include "graphics/values/TColorIG.h"
#include "graphics/values/TFontIG.h"
#include "graphics/values/TRectIG.h"
#include "graphics/values/vector2D.h"

class IDCvector2D : public IDCvar {
 public:
  IDCvector2D() = default;
  ~IDCvector2D() override = default;

  virtual int Vector_a_Pantalla(const vector2D& v, vector2D& pantalla) = 0;
  virtual int Vector_a_Pixel(const vector2D& v, TPuntoIG& pixel) = 0;
  virtual int Pixel_a_Vector(const TPuntoIG& pixel, vector2D& v) = 0;

  // Shapes given in the interface's own coordinates.
  void Mueve_A_Vector(const vector2D& v);
  void Linea_A_Vector(const vector2D& v);
  // Through IDC::Pinta_Polilinea_Estilo with the colours (or none) and width.
  void Pinta_Polilinea_Vector(const vector2D* puntos, int n, const TColorIG* colores, int ancho);
  void Pinta_Poligono_Vector(const vector2D* puntos, int n);
  // Radius in the interface's units: radius x Retorna_Escala pixels.
  void Pinta_Circulo_Vector(const vector2D& centro, double radio);
  void Pinta_Circulo_Relleno_Vector(const vector2D& centro, double radio);
  // The pixels of (min x, max y) and (max x, min y) span the rectangle.
  void Pinta_Rect_Vector(const TRectReal& r);
};

class IDCgraficas : public IDCvector2D {
 public:
  int32_t ancho = 0;
  int32_t alto = 0;
  double escala_y = 1.0;  // pixels per vertical graph unit
  double escala_x = 1.0;  // pixels per horizontal graph unit
  double desplazamiento_y = 0;  // device y of v = 0
  double escala_fija = 0.25;    // scale of both axes when the graph is not fitted
  int32_t alto_texto = 0;       // height of "W" in the label font
  // The label font that the panel selects (the device keeps only its handle).
  TFontIG fuente;

  IDCgraficas() = default;
  // The fonts are let go before the descriptor that owns them.
  ~IDCgraficas() override { Libera_Selecciones(); }

  void Retorna_Tamanyo(int& w, int& h) const override {
    w = ancho;
    h = alto;
  }
  // (u x escala_x, v x escala_y + desplazamiento_y).
  int Vector_a_Pantalla(const vector2D& v, vector2D& pantalla) override;
  // The same truncated.
  int Vector_a_Pixel(const vector2D& v, TPuntoIG& pixel) override;
  // (x / escala_x, y / escala_y): desplazamiento_y is not taken off.
  int Pixel_a_Vector(const TPuntoIG& pixel, vector2D& v) override;
  double Retorna_Escala() override { return 0; }
};
