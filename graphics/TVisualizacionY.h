// One plotted series of a profile graph: the curve of one field over the
// elements of the graph, with its value range, its vertical axis and labels,
// and the time-step helpers that the axes share.
//
// Graph coordinates are (u, v): u along the horizontal axis in the unit of
// the panel's x axis, v downwards in vertical graph units. A value w of the
// series lies at v = base - (w - minimo) x factor; the series' strip is
// rango x factor units high with maximo at its top.
#pragma once
#include <cstdint>

#include "base/utiles/TTemps.h"
#include "graphics/values/TColorIG.h"

class IDCgraficas;
class TConjuntoElementos;
class TEjeX;
struct TIntervaloTemps;

class TVisualizacionY {
 public:
  double factor = 1;  // vertical graph units per unit of the field's value
  int32_t campo = 0;
  double rango = 0;  // maximo - minimo
  double base = 0;   // v of the strip's bottom
  double minimo = 0;
  double maximo = 0;
  TColorIG color;
  TConjuntoElementos& elementos;
  TEjeX& eje_x;
  double margen_x = 0;  // device x of the vertical axis
  double paso = 100;    // rounding step of the range and step between value ticks

  // The factor and step by field id; range and positions 0.
  TVisualizacionY(int32_t campo, TConjuntoElementos& elementos, TEjeX& eje_x);

  void Fija_Rango(double minimo, double maximo);
  // The range of the field over every element, widened to whole steps.
  void Calcula_Rango();
  // The width of the value labels (and of the title unless compact), in pixels.
  double Ancho_Etiquetas(IDCgraficas& idc, bool compacto);
  void Pinta_Eje_Y(IDCgraficas& idc, bool rejilla, double extension_x, bool compacto);
  // The curve of every element; `intervalo` (or none) limits the points.
  void Pinta_Serie(int32_t desplazamiento_u, IDCgraficas& idc, int estilo, bool compacto, bool compartido,
                   const TIntervaloTemps* intervalo);
  double Valor_a_Pixel_Y(double valor, IDCgraficas& idc) const;
  // The device y of the series' value at a point of an element.
  int32_t Pixel_Y_Punto(int elemento, int32_t punto, IDCgraficas& idc);
  void Fija_Posicion(double margen, double nueva_base) {
    margen_x = margen;
    base = nueva_base;
  }

  // v of a value.
  double V_Valor(double valor) const { return base - (valor - minimo) * factor; }
};

// A rounded time step (seconds) and the period of its labels.
void Paso_Tiempo(double& paso, double& periodo);
// Rounds a date-time down to the step's natural boundary.
void Redondea_Tiempo(TTemps& t, double paso);
// Whole hours of a number of seconds, rounded to the nearest.
int32_t Horas_Enteras(double segundos);
void Anyos_a_Segundos(double anyos, double& segundos);
