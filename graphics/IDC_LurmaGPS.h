// The map view: scale, rotation, perspective tilt and scroll offset, from
// which the world-to-device transform is built, driven by the zoom-and-scroll
// model. It centres the view on a position, fits it to a rectangle of
// positions, and saves and restores whole views.
//
// Without perspective a plane point p goes to the pixel
//   origin - scroll offset + scale x R(rotation - rotation offset) x B p
// with B the base matrix; with the construction values the plane's y axis
// points down the screen, so the owner supplies any mirror through B.
#pragma once
#include <cstdint>

#include "base/geometria/TMatriz3.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TRectCoord.h"
#include "graphics/IDCcoord.h"
#include "graphics/TZoomScrolls.h"

// A saved view: every field of the view's transform and scroll state.
class TVistaIDCgps : public TVistaIDC {
 public:
  TRectCoord extension_mapa;
  double escala = 1.0;
  double multiplicador_escala = 1.0;
  double rotacion = 0;
  double rotacion_total = 0;
  double offset_rotacion = 0;
  TProyeccion proyeccion;  // left empty; the caller fills it when it needs one
  TRectIG rect_contenido;
  vector2D desplazamiento{0, 0};
  vector2D origen{0, 0};
  vector2D centro_zoom{0, 0};
  TRectIG rect_ventana;
  TRectIG rect_seleccion;
};

class IDC_LurmaGPS : public IDCcoord, public TZoomScrolls {
 public:
  static constexpr double ESCALA_MINIMA = 1e-5;
  static constexpr double ESCALA_MAXIMA = 5000;
  static constexpr double INCLINACION_MAXIMA = 0.87;

  IDC_LurmaGPS();
  ~IDC_LurmaGPS() override;

  // ---- device
  // The size and area of the fixed window rectangle (the area is (0, 0,
  // width, height) unless the rectangle's flag is set).
  void Retorna_Tamanyo(int& ancho, int& alto) const override;
  TRectIG Retorna_Rect() const override;
  double Retorna_Angulo() override { return rotacion; }
  double Retorna_Escala() override { return escala_asignada; }
  virtual void Asigna_Escala(double e) { escala_asignada = e; }

  // Rebuilds the transform; false when it cannot be inverted (the inverse
  // then stays as it was).
  bool Calcula_Transformacion();
  // Puts the position at the centre of the area at the given scale (under
  // perspective the scale is not applied).
  void Centra_En_Coord(const TPuntoCoord& c, double nueva_escala);
  // Fits the view to the rectangle (with a 10% margin when asked); false
  // when it has no centre.
  bool Ajusta_A_Rect(const TRectCoord& r, bool margen);
  // Centres on the position when its pixel lies outside the area.
  void Asegura_Visible(const TPuntoCoord& c);
  // The position at the zoom centre and the scale; false without a projection.
  bool Retorna_Centro(TPuntoCoord& c, double& escala_actual);
  void Guarda_Vista_En(TVistaIDCgps& vista);
  // Installs the saved view as it is; the transform is not rebuilt.
  void Recupera_Vista(const TVistaIDCgps& vista);
  virtual int Antes_De_Pintar() { return 0; }
  virtual void Despues_De_Pintar() {}
  virtual void Notifica_Codigo(int /*codigo*/) {}

  // ---- the zoom-and-scroll model's operations
  void Zoom(double factor, const TPeticionRepintado* peticion) override;
  void Gira(const vector2D& paso) override;
  void Inclina(const vector2D& paso) override;
  void Empieza_Arrastre(const vector2D& paso) override;
  void Termina_Arrastre(bool movido) override;
  void Ajusta_Ventana() override;
  void Calcula_Extension() override;
  void Centra_En_Pixel(const TPuntoIG& pixel, vector2D& mundo) override;
  bool Mundo_a_Pantalla_Vista(const vector2D& mundo, vector2D& pantalla) override;
  bool Mundo_a_Pixel_Vista(const vector2D& mundo, TPuntoIG& pixel) override;

  double escala = 1.0;  // pixels per projection unit
  double multiplicador_escala = 1.0;
  double rotacion = 0;  // radians
  double rotacion_total = 0;
  double offset_rotacion = 0;
  double inclinacion = INCLINACION_MAXIMA;  // radians; used only with perspective
  vector2D origen{0, 0};
  TPuntoIG desplazamiento_arrastre;
  bool repinta_todo = true;
  bool permite_desplazar = false;
  bool limita_escala = true;
  bool arrastrando = false;
  // Set while the view animates a zoom: lists draw less (or nothing) then.
  bool dibujo_rapido = false;
  // How vector maps draw: 0 everything, 1 polygons only, 2 lines and points
  // with polygons only where their style asks for them.
  int32_t modo_vectorial = 0;
  // Vector maps draw only the cells already cached (no file reads).
  bool solo_cache = false;
  TRectCoord extension_mapa;
  TRectIG rect_fijo;
  bool rect_fijo_activo = false;
  double escala_asignada = 1.0;
  TMatriz3 matriz_base;
  int32_t alto_horizonte = 0;
  // The integer size factor of the drawing (printing and large screens).
  int32_t factor_tamanyo = 1;
  // 0 north up; 1 and 2 rotation modes (2 keeps the view's own matrix out
  // of the maps' zone transforms).
  int32_t modo_rotacion = 0;
  // Maps draw only what their caches already hold.
  bool solo_buscar = false;
  // 2 while raster and vector maps are drawn together, else 0.
  int32_t modo_mixto = 0;

 private:
  // One correction of the offset under the current transform: moves the
  // position's device point onto the target; the correction applied.
  vector2D Corrige_Centro(const TPuntoCoord& c, const vector2D& objetivo);
};
