// Drawing in world coordinates: a full 3x3 homogeneous transform from world
// units (metres of a projection plane, graph units, vector-map units) to
// device pixels and back, a stack of transforms for drawing in a local frame,
// a fixed-point copy of the transform for the fast integer conversion of
// many vertices, and the perspective (tilted) view in which the third row of
// the transform divides.
//
// Device coordinates grow right and down. World to pixel rounds as
// trunc(v + 0.5).
#pragma once
#include <cstdint>

#include "base/core/Vector.h"
#include "base/geometria/TMatriz3.h"
#include "graphics/values/TRectIG.h"
#include "graphics/values/vector2D.h"

// A saved pair of matrices: the transform and its inverse.
class TVistaIDC {
 public:
  TVistaIDC() = default;
  virtual ~TVistaIDC() = default;
  virtual void Vacia() {}

  TMatriz3 transformacion;
  TMatriz3 inversa;
};

class TInterfaceGraficoCVAR {
 public:
  // The largest coordinate magnitude the fixed-point path is sized for.
  static constexpr int32_t COORD_MAXIMA_ENTERA = 4080;

  TInterfaceGraficoCVAR();
  virtual ~TInterfaceGraficoCVAR();
  TInterfaceGraficoCVAR(const TInterfaceGraficoCVAR&) = delete;
  TInterfaceGraficoCVAR& operator=(const TInterfaceGraficoCVAR&) = delete;

  // ---- conversions. With perspective the results tell whether the point
  // lies in front of the viewer (the divided coordinates are written anyway);
  // without it they are always true.
  virtual bool Mundo_a_Pantalla(const vector2D& mundo, vector2D& pantalla);
  virtual bool Mundo_a_Pixel(const vector2D& mundo, TPuntoIG& pixel);
  // Only x and y of the point are used.
  virtual bool Mundo3D_a_Pantalla(const vector3D& mundo, vector2D& pantalla);
  virtual bool Mundo3D_a_Pixel(const vector3D& mundo, TPuntoIG& pixel);
  virtual bool MundoF_a_Pantalla(float x, float y, vector2D& pantalla);
  virtual bool MundoF_a_Pixel(float x, float y, TPuntoIG& pixel);
  // An integer world point through the fixed-point copy when it is valid;
  // with perspective only for points with 3 < x, y < limite.
  virtual bool MundoI_a_Pixel(const TPuntoIG& mundo, TPuntoIG& pixel, int32_t limite);
  virtual bool Pantalla_a_Mundo(const vector2D& pantalla, vector2D& mundo);
  // With perspective the world point with a third coordinate of 1; without
  // it a third coordinate of 0.
  virtual bool Pixel_a_Mundo3D(const TPuntoIG& pixel, vector3D& mundo);
  virtual bool Pixel_a_Mundo(const TPuntoIG& pixel, vector2D& mundo);

  // Pixels per world unit.
  virtual double Retorna_Escala() = 0;
  // The scale at a screen row; the same at every row here.
  virtual double Retorna_Escala_Real(double /*y*/) { return Retorna_Escala(); }

  // Pushes the transform, then replaces it by a (compone false) or composes
  // it: orden 0 gives M x a (a acts first, in world units), orden 1 gives
  // a x M (a acts after M, in device units). The inverse is recomputed; a
  // singular transform keeps the old inverse.
  virtual void Multiplica_Transformacion(const TMatriz3& a, int orden, bool compone);
  // Pops the transform pushed last. An empty stack is a container error.
  virtual void Recupera_Transformacion();
  // Both matrices in and out; the stack and the fixed-point copy are not touched.
  virtual void Asigna_Estado(const TVistaIDC& vista);
  virtual void Retorna_Estado(TVistaIDC& vista);

  // The full product M x (x, y, 1) with perspective, without division;
  // (u, v, 1) without it.
  void Mundo_a_Homogeneo(const vector2D& mundo, vector3D& homogeneo) const;
  // Copies the nine values in (row after row) and recomputes the inverse.
  void Asigna_Transformacion(const double valores[9]);
  // (Re)builds the fixed-point copy of the transform.
  void Calcula_Transformacion_Entera();

  const TMatriz3& Transformacion() const { return transformacion; }
  const TMatriz3& Inversa() const { return inversa; }
  bool Tiene_Perspectiva() const { return perspectiva != 0; }
  int Profundidad_Pila() const { return pila.Numero(); }

  int32_t perspectiva = 0;
  TMatriz3 transformacion;  // world to device
  TMatriz3 inversa;         // device to world
  TMatriz3 matriz_vista;    // the view part of the transform, filled by the map views
  int32_t coef_entero[9] = {};
  int32_t bits_entero = 16;
  bool entero_valido = false;
  bool bandera_2 = false;  // kept for derived classes; not read here

 protected:
  void Recalcula_Inversa();

  // Owning stack of pushed transforms (capacity 5, growth 5).
  VectorP<TMatriz3> pila;
};

// Rounding of world-to-pixel conversions: truncation toward zero of v + 0.5.
// Values beyond the 32-bit range (points near the horizon of a tilted view)
// are held at its ends; NaN gives 0.
int32_t Redondea_Pixel(double v);
// Truncation toward zero with the same limits.
int32_t Trunca_Pixel(double v);
