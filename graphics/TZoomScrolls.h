// The interaction model of a map view: stylus gestures turned into panning,
// zoom to a dragged rectangle, rotation and tilt; zooming by a factor about a
// point, paging, keeping the scroll bars in step with the content, and the
// mapping between the view and a small overview picture.
//
// It knows nothing of coordinates or projections: every effect goes through
// the virtual operations below, which the map view gives their meaning.
// Pixels grow right and down; the scroll offset is subtracted from the view's
// translation, so content drawn at pixel p moves to p - (change of offset).
#pragma once
#include <cstdint>

#include "graphics/values/TColorIG.h"
#include "graphics/values/TRectIG.h"
#include "graphics/values/vector2D.h"

class IDC;

// A repaint request: synchronous (paint now) or queued, or skipped. Passing
// none means a queued repaint.
struct TPeticionRepintado {
  bool sincrono = false;
  bool omite = false;
};

class TZoomScrolls {
 public:
  // Stylus modes.
  enum {
    MODO_ZOOM_RECT = 0,    // zoom to a dragged rectangle
    MODO_DESPLAZA = 1,     // pan by dragging
    MODO_NINGUNO = 2,      // nothing (any other value too)
    MODO_SELECCION = 3,    // select a rectangle
    MODO_GIRA = 5,         // rotate by dragging
    MODO_INCLINA = 6       // tilt by dragging
  };
  // The drag start's x while no drag is under way.
  static constexpr double SIN_ARRASTRE = -10000.0;
  // Smallest side of a zoom rectangle that counts as a deliberate drag.
  static constexpr int32_t LADO_MINIMO_ZOOM = 20;

  TZoomScrolls();
  // Not a base through which views are destroyed.
  TZoomScrolls(const TZoomScrolls&) = default;
  TZoomScrolls& operator=(const TZoomScrolls&) = default;

  // ---- operations the view gives their meaning (empty here)
  virtual void Guarda_Vista() {}
  virtual void Rect_Zoom_Cambiado(const TRectIG& /*rect*/, bool /*suficiente*/) {}
  virtual void Zoom_Terminado(bool /*resultado*/) {}
  virtual void Empieza_Arrastre(const vector2D& /*paso*/) {}
  virtual void Gira(const vector2D& /*paso*/) {}
  virtual void Inclina(const vector2D& /*paso*/) {}
  virtual void Termina_Arrastre(bool /*movido*/) {}
  virtual void Ajusta_Ventana() {}
  virtual void Calcula_Extension() {}
  virtual void Rect_Seleccion_Cambiado(const TRectIG& /*rect*/) {}
  virtual void Rect_Seleccion_Terminado(const TRectIG& /*rect*/, const TPuntoIG& /*punto*/) {}
  // Multiplies the scale, then repaints as requested.
  virtual void Zoom(double /*factor*/, const TPeticionRepintado* /*peticion*/) {}
  // Position 0..1 and the visible proportion; a proportion of -1 hides the bar.
  virtual void Asigna_Scroll_Vertical(double /*posicion*/, double /*proporcion*/) {}
  virtual void Asigna_Scroll_Horizontal(double /*posicion*/, double /*proporcion*/) {}
  // The world point under a pixel.
  virtual void Centra_En_Pixel(const TPuntoIG& pixel, vector2D& mundo) = 0;
  virtual bool Mundo_a_Pantalla_Vista(const vector2D& mundo, vector2D& pantalla) = 0;
  virtual bool Mundo_a_Pixel_Vista(const vector2D& mundo, TPuntoIG& pixel) = 0;
  virtual void Anota_Rect(const TRectIG& /*rect*/) {}

  // ---- stylus
  void Pulsa(const TPuntoIG& p);
  // Returns whether the move was handled.
  bool Mueve(const TPuntoIG& p, bool pulsado_ahora);
  // Returns the zoom result in the zoom-to-rectangle mode, false otherwise.
  bool Suelta(const TPuntoIG& p);
  // While pressed in the zoom-to-rectangle mode, draws the zoom rectangle.
  void Pinta_Rect_Zoom(TColorIG color);

  // ---- zoom
  bool Zoom_A_Rect(TRectIG r, bool comprueba, bool anota, const TPeticionRepintado* peticion, bool guarda);
  // Zooms by 1 / f, about the point when one is given (the point keeps its
  // place on the screen), else about the window centre.
  void Zoom_Factor(double f, const TPuntoIG* punto, bool guarda);
  void Acerca(const TPuntoIG* punto) { Zoom_Factor(0.8, punto, true); }
  void Aleja(const TPuntoIG* punto) { Zoom_Factor(1.25, punto, true); }
  // Brings the zoom centre back to the window centre.
  void Recentra();

  // ---- scrolling
  void Desplaza(const TPuntoIG& d);
  // f: fraction of the window; below 0 means 0.25.
  void Pagina_Abajo(double f = -1);
  void Pagina_Arriba(double f = -1);
  void Pagina_Derecha(double f = -1);
  void Pagina_Izquierda(double f = -1);
  void Actualiza_Scrolls();
  // Bit 0 hides the vertical bar, bit 1 the horizontal one.
  void Oculta_Scrolls(int banderas);
  void Pinta_Extension();

  // ---- overview picture
  void Rect_Miniatura(const TRectIG& r, TRectIG& ajustado, TRectIG& ventana_en_miniatura) const;
  void Centra_En_Miniatura(const TRectIG& miniatura, const TRectIG& elegido);
  void Miniatura_a_Pixel(const TRectIG& miniatura, const TPuntoIG& p, TPuntoIG& salida) const;

  bool Hay_Arrastre() const { return inicio_arrastre.x != SIN_ARRASTRE; }

  TRectIG rect_contenido;
  vector2D desplazamiento{0, 0};
  vector2D centro_zoom{0, 0};
  TRectIG rect_ventana;
  TRectIG rect_seleccion;
  TRectIG rect_zoom;
  bool pulsado = false;
  IDC* idc_zoom = nullptr;  // where the zoom rectangle is drawn; not owned
  int32_t modo = MODO_NINGUNO;
  bool contorno_xor = false;
  vector2D inicio_arrastre{SIN_ARRASTRE, 0};
  vector2D ultimo_arrastre{0, 0};
  TPuntoIG punto_pulsado;
  bool actualizando = false;  // set while the scroll-bar operations run

 protected:
  ~TZoomScrolls() = default;

 private:
  void Pagina(int32_t dx, int32_t dy);
  // Outlines the zoom rectangle in XOR mode through a renewed XOR handle.
  void Contorno_Xor();
  // Deletes the drawing device's XOR handle.
  void Quita_Xor();
};
