// The drawing interface of a map view that owns a map projection and
// converts between geographic positions and screen pixels.
//
// Failures give the device point (-10000, -10000) or a position without a
// position (altitude -9999); drawing code skips such points.
//
// The view's projection is shared: code that keeps pointing at it takes
// Proyeccion_Compartida(). A replaced projection stays in a list of the
// last ten replaced ones and, beyond that, lives on as long as anybody
// still holds it.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>

#include "base/core/DString.h"
#include "geodesy/TPuntoCoord.h"
#include "geodesy/TRectCoord.h"
#include "graphics/IDCvar.h"
#include "graphics/TZoomScrolls.h"

class TProyeccion;

class IDCcoord : public IDCvar {
 public:
  // How many replaced projections the view keeps itself.
  static constexpr int PROYECCIONES_GUARDADAS = 10;
  // The device value of a point that could not be converted.
  static constexpr double FUERA = -10000.0;

  IDCcoord();
  ~IDCcoord() override;

  // ---- device operations of the map views
  // The rotation of the view.
  virtual double Retorna_Angulo() { return 0.0; }
  // A repaint request (none: a queued repaint).
  virtual void Repinta(const TPeticionRepintado* /*peticion*/) {}
  // The same with the request given by its two flags.
  virtual void Repinta_Con(bool /*sincrono*/, bool /*omite*/) {}
  // Posts a message to the view's window.
  virtual void Envia_Mensaje(uint32_t /*mensaje*/, uintptr_t /*parametro*/) {}

  // The scale at a screen row in pixels per metre (see Calcula_Linea_Escala).
  double Retorna_Escala_Real(double y) override;

  // ---- conversions
  bool Coord_a_Plano(const TPuntoCoord& c, vector2D& plano) const;
  // The result does not tell whether the point lies behind the viewer.
  bool Coord_a_Pantalla(const TPuntoCoord& c, vector2D& pantalla);
  // Truncated toward zero; the pixel is left untouched on failure.
  bool Coord_a_Pixel(const TPuntoCoord& c, TPuntoIG& pixel);
  // The homogeneous device point (u, v, w), not divided.
  bool Coord_a_Pantalla3D(const TPuntoCoord& c, vector3D& homogeneo);
  // The pixel Coord_a_Pixel gives for a position whose plane point
  // (Coord_a_Plano) is `plano`, for callers that keep plane points.
  void Plano_Coord_a_Pixel(const vector2D& plano, TPuntoIG& pixel);
  // True when the position found is valid.
  bool Pantalla_a_Coord(const vector2D& pantalla, TPuntoCoord& c);
  bool Pixel_a_Coord(const TPuntoIG& pixel, TPuntoCoord& c);
  bool Plano_a_Pixel(const vector2D& plano, TPuntoIG& pixel);
  bool Vector3D_a_Pixel(const vector3D& v, TPuntoIG& pixel);
  // Adds the positions of the four corners of the drawing area.
  void Rect_Visible(TRectFloat& r);
  // The pixels of both corners spanned; false when the rectangle is not set.
  bool Rect_A_Pixeles(const TRectCoord& r, TRectIG& pixeles);
  void Rect_De_Pixeles(const TRectIG& pixeles, TRectCoord& r);
  // Whether some of the rectangle may show in the drawing area.
  bool Rect_Coord_Visible(const TRectCoord& r);
  // 1 / scale; 0 for a scale below 1e-5.
  double Retorna_Inversa_Escala();
  // The scale at the position's screen row; 0 when it cannot be converted.
  double Escala_En_Coord(const TPuntoCoord& c);
  // A dimension line between two positions labelled with their distance.
  void Pinta_Distancia(const TPuntoCoord& a, const TPuntoCoord& b, int32_t largo_flecha, bool rellena,
                       int32_t separacion);

  // ---- projection
  // The projection when one is set and not empty, else null.
  TProyeccion* Retorna_Proyeccion() const;
  std::shared_ptr<TProyeccion> Proyeccion_Compartida() const { return proyeccion_; }
  // Installs a copy (in metres for Lat/Long) unless the current one is equal.
  void Asigna_Proyeccion(const TProyeccion& p);
  void Borra_Proyeccion() { proyeccion_.reset(); }
  int Numero_Proyecciones_Reemplazadas() const { return static_cast<int>(reemplazadas_.size()); }

  DString texto;
  // The scale line: pixels per metre at the top and bottom rows.
  double escala_superior = 0;
  double escala_inferior = 0;
  double alto_linea_escala = 1;  // rows between the two

 protected:
  // Measures the ground scale at the top and bottom centre of the area;
  // without a usable measure both ends get the given scale.
  void Calcula_Linea_Escala(double escala_por_defecto);
  // A position without position.
  static void Sin_Posicion(TPuntoCoord& c);

 private:
  std::shared_ptr<TProyeccion> proyeccion_;
  std::deque<std::shared_ptr<TProyeccion>> reemplazadas_;
};
