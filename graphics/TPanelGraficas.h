// The profile graph of a track or route (or of a list of them): the choice
// of what the horizontal axis measures (time, distance or a field value),
// one plotted series per field of the user's list, stacked in strips or
// overlaid in one, fitted to the drawing area, with curves, axes, ticks,
// labels and grid.
#pragma once
#include <cstdint>
#include <memory>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/utiles/TTemps.h"
#include "graphics/TVisualizacionY.h"
#include "graphics/values/vector2D.h"

class IDCgraficas;
class TDatosCampo;
class TElementoGrafica;

// A pair of date-times, start and end.
struct TIntervaloTemps {
  TTempsUTC inicio;
  TTempsUTC fin;
};

// The elements a graph shows: one element or a list (not owned).
class TConjuntoElementos {
 public:
  TElementoGrafica* resaltado = nullptr;
  VectorI<TElementoGrafica>* lista = nullptr;
  TElementoGrafica* elemento = nullptr;

  explicit TConjuntoElementos(TElementoGrafica* uno) : elemento(uno) {}
  explicit TConjuntoElementos(VectorI<TElementoGrafica>* varios) : lista(varios) {}

  // 1 for a single element, else the list's count.
  int Numero() const { return lista ? lista->Numero() : 1; }
  bool Existe(int i) const { return lista ? lista->Existe(i) : (i == 0 && elemento != nullptr); }
  // The element, or null when it does not exist.
  TElementoGrafica* Elemento(int i) const { return lista ? lista->Puntero(i) : (i == 0 ? elemento : nullptr); }
  // A list of two or more elements.
  bool Son_Varios() const { return lista && lista->Numero() >= 2; }
};

// The horizontal axis: kind 0 seconds since `inicio`, kind 1 distance (m)
// from `origen`, kind 2 the value of a field.
class TEjeX {
 public:
  int32_t& tipo_x;
  int32_t& campo_x;
  TTempsUTC inicio;
  double origen = 0;
  TTempsUTC fin;
  bool corto = true;
  TConjuntoElementos& conjunto;
  double extension = 0;

  TEjeX(int32_t& tipo, int32_t& campo, TConjuntoElementos& elementos)
      : tipo_x(tipo), campo_x(campo), conjunto(elementos) {}

  // 0 when there is nothing to draw, else 1 (the extent may be 0).
  int Calcula(const TIntervaloTemps* recorte);
  double Segundos_Desde_Inicio(const TTemps& t) const;
  double Segundos(double s) const { return tipo_x == 0 ? s : 0; }
  TTempsUTC Tiempo_En(double u) const;
  double Distancia_En(double u) const { return origen + u; }
  double Extension() const { return extension; }
  // The u of a point of element `elemento`, by point number or by leg and index.
  double X_Punto(int elemento, int32_t punto);
  double X_Punto(int elemento, int32_t tramo, int32_t indice);
};

class TPanelGraficas {
 public:
  int32_t estilo = -1;
  bool eje_compartido = false;
  int32_t tipo_x = 1;
  int32_t campo_x = 35;
  bool autoajuste = true;
  bool compacto = false;
  bool linea_extra = false;
  std::unique_ptr<IDCgraficas> interfaz;
  TConjuntoElementos conjunto;
  TElementoGrafica* elemento_resaltado = nullptr;
  const TIntervaloTemps* intervalo_resaltado = nullptr;
  const TIntervaloTemps* intervalo_recorte = nullptr;
  VectorP<TVisualizacionY> series;
  TEjeX eje_x;
  double margen_izquierdo = 4.0;
  double margen_derecho = 6.0;
  double desplazamiento_x = 0;

  TPanelGraficas(TElementoGrafica* elemento, const TIntervaloTemps* resaltado, bool compacto);
  // The same for a list of elements.
  TPanelGraficas(VectorI<TElementoGrafica>* lista, const TIntervaloTemps* resaltado, bool compacto);
  ~TPanelGraficas();
  TPanelGraficas(const TPanelGraficas&) = delete;
  TPanelGraficas& operator=(const TPanelGraficas&) = delete;

  void Inicializa(bool es_ruta, bool compacto, VectorP<TDatosCampo>* campos, const int32_t* campo_x);
  void Asigna_Campos(VectorP<TDatosCampo>& campos);
  void Pinta();
  void Pinta_Ejes(double margen_inferior, double extension, double margen_superior);
  void Pinta_Eje_X(const vector2D& inicio, const vector2D& final, int32_t arriba);

  int32_t Tiempo_a_Pixel(const TTemps& t);
  double Distancia_a_Pixel(double distancia);
  double Valor_a_Pixel_Y(double valor);
  void Pixel_a_Tiempo(int32_t x, TTemps& t);
  int Elemento_Mas_Cercano(const TTemps& t, int32_t y);
  bool Mismas_Unidades();

 private:
  void Construye(bool es_ruta);
};

// A rounded step: 1, 2 or 5 times a power of ten (1 below 1).
double Paso_Redondo(double paso);
// The label of a time tick for a label period in seconds.
void Texto_Marca_Tiempo(const TTemps& t, DString& texto, double periodo, bool con_unidad);
// Whether a time falls on a whole period since its day's start (never for
// periods of a day or more).
bool Es_Marca_Principal(const TTemps& t, double periodo);
