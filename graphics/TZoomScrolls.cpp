/*
 * Turns stylus gestures, zoom commands and paging into changes of a scroll offset and a content
 * rectangle, and leaves the visible effect to the view's virtual operations. A gesture runs
 * through Pulsa, Mueve and Suelta; modo picks the branch in each, and the start point kept by
 * Pulsa is what the other two measure from. Desplaza, paging and the miniature change
 * desplazamiento and rect_contenido by opposite amounts, report a one-step drag and finish in
 * Actualiza_Scrolls. Zooms to a rectangle or about a point meet in Zoom_A_Rect, which sets
 * centro_zoom before it calls Zoom.
 */
#include "graphics/TZoomScrolls.h"

#include <cstdlib>

#include "graphics/IDC.h"
#include "graphics/TRecta.h"

namespace {

// Cuts towards zero, so 2.7 gives 2 and -2.7 gives -2; equal moves in opposite directions stay
// symmetric.
int32_t Trunca(double v) { return static_cast<int32_t>(v); }

vector2D A_Vector(const TPuntoIG& p) { return vector2D(p.x, p.y); }

}  // namespace

TZoomScrolls::TZoomScrolls() {}

// ---- stylus

void TZoomScrolls::Pulsa(const TPuntoIG& p) {
  // pulsado is not set here but by the next Mueve, so no zoom rectangle is painted between the
  // press and the first move.
  switch (modo) {
    case MODO_DESPLAZA:
    case MODO_GIRA:
    case MODO_INCLINA:
      inicio_arrastre = A_Vector(p);
      ultimo_arrastre = inicio_arrastre;
      break;
    case MODO_SELECCION:
      punto_pulsado = p;
      // An empty rectangle at the pressed point replaces the previous selection until the stylus
      // moves.
      rect_seleccion = TRectIG(p.x, p.y, p.x, p.y);
      break;
    case MODO_ZOOM_RECT:
      punto_pulsado = p;
      break;
    default:
      break;
  }
}

// The pressed state is stored before the mode is looked at, because Pinta_Rect_Zoom depends on it.
// The zoom and selection branches also need idc_zoom; without it the move is reported as not
// handled.
bool TZoomScrolls::Mueve(const TPuntoIG& p, bool pulsado_ahora) {
  pulsado = pulsado_ahora;
  const vector2D punto = A_Vector(p);
  if (modo == MODO_DESPLAZA && pulsado && Hay_Arrastre()) {
    // The step is measured from the last handled point, not from the start. From (100, 100) to
    // (110, 95) it is (10, -5): the offset drops by that amount and the content rectangle moves by
    // it.
    const vector2D d = punto - ultimo_arrastre;
    desplazamiento = desplazamiento - d;
    rect_contenido.Desplaza(Trunca(d.x), Trunca(d.y));
    ultimo_arrastre = punto;
    Empieza_Arrastre(d);
    Actualiza_Scrolls();
    return true;
  }
  if (!pulsado) return false;
  if ((modo == MODO_GIRA || modo == MODO_INCLINA) && Hay_Arrastre()) {
    const vector2D d = punto - ultimo_arrastre;
    if (modo == MODO_GIRA)
      Gira(d);
    else
      Inclina(d);
    ultimo_arrastre = punto;
    Empieza_Arrastre(d);
    Actualiza_Scrolls();
    return true;
  }
  if (modo == MODO_ZOOM_RECT && idc_zoom) {
    rect_zoom = TRectIG(punto_pulsado, p);
    if (contorno_xor) Contorno_Xor();
    // The view hears of every size of rectangle; the flag tells it whether both sides reach the
    // minimum, so it can show that a release now would zoom.
    Rect_Zoom_Cambiado(rect_zoom, rect_zoom.Ancho() >= LADO_MINIMO_ZOOM && rect_zoom.Alto() >= LADO_MINIMO_ZOOM);
    return true;
  }
  if (modo == MODO_SELECCION && idc_zoom) {
    rect_seleccion = TRectIG(punto_pulsado, p);
    Rect_Seleccion_Cambiado(rect_seleccion);
    return true;
  }
  return false;
}

bool TZoomScrolls::Suelta(const TPuntoIG& p) {
  pulsado = false;
  bool resultado = false;
  const vector2D punto = A_Vector(p);
  switch (modo) {
    case MODO_DESPLAZA:
      if (Hay_Arrastre()) {
        const vector2D d1 = punto - ultimo_arrastre;
        const vector2D d2 = punto - inicio_arrastre;
        // Covers the stretch between the last handled move and the release; it is zero when the
        // release comes at the same point.
        if (d1.x != 0 || d1.y != 0) {
          desplazamiento = desplazamiento - d1;
          Actualiza_Scrolls();
        }
        // Measured from the start of the drag, so a stylus that returns to its starting pixel
        // reports no movement even if the content travelled in between.
        const bool movido = std::abs(Trunca(d2.x)) >= 1 || std::abs(Trunca(d2.y)) >= 1;
        Termina_Arrastre(movido);
      }
      // Ends the drag: Hay_Arrastre is false from here on, and moves do not pan until the next
      // Pulsa.
      inicio_arrastre.x = SIN_ARRASTRE;
      break;
    case MODO_ZOOM_RECT:
      Quita_Xor();
      // The rectangle is rebuilt from the release point instead of taken from rect_zoom, which
      // holds the last move. With the size check on, a mere tap returns false, and Zoom_Terminado
      // is told so.
      resultado = Zoom_A_Rect(TRectIG(punto_pulsado, p), true, true, nullptr, true);
      Zoom_Terminado(resultado);
      break;
    case MODO_SELECCION:
      Quita_Xor();
      rect_seleccion = TRectIG(punto_pulsado, p);
      Rect_Seleccion_Terminado(rect_seleccion, p);
      break;
    default:
      break;
  }
  return resultado;
}

// Uses idc_zoom without a test; Mueve calls it after checking the pointer.
void TZoomScrolls::Contorno_Xor() {
  idc_zoom->Empieza_Xor_Propio();
  idc_zoom->Asigna_Lapiz(TColorIG::Negro(), 1, 0);
  idc_zoom->Pinta_Marco(rect_zoom);
  idc_zoom->Termina_Xor();
}

void TZoomScrolls::Quita_Xor() {
  if (idc_zoom) idc_zoom->Borra_Handle_Xor();
}

void TZoomScrolls::Pinta_Rect_Zoom(TColorIG color) {
  if (!pulsado || modo != MODO_ZOOM_RECT || !idc_zoom) return;
  if (rect_zoom.Ancho() >= LADO_MINIMO_ZOOM && rect_zoom.Alto() >= LADO_MINIMO_ZOOM) {
    idc_zoom->Asigna_Brocha(TColorIG::Azul());
    idc_zoom->Pinta_Rect_Transparente(rect_zoom, 51);
    idc_zoom->Asigna_Lapiz(color, 2, 0);
  } else {
    idc_zoom->Asigna_Lapiz(color, 1, 0);
  }
  idc_zoom->Pinta_Marco(rect_zoom);
}

void TZoomScrolls::Pinta_Extension() {
  if (idc_zoom) idc_zoom->Pinta_Marco(rect_contenido);
}

// ---- zoom

bool TZoomScrolls::Zoom_A_Rect(TRectIG r, bool comprueba, bool anota, const TPeticionRepintado* peticion,
                               bool guarda) {
  Ajusta_Ventana();
  if (comprueba && (r.Ancho() < LADO_MINIMO_ZOOM || r.Alto() < LADO_MINIMO_ZOOM)) return false;
  r.Ajusta_Aspecto(rect_ventana);
  // Tested even when comprueba is false; it also keeps the width from being zero in the division
  // below.
  if (r.Ancho() < 2) return false;
  if (guarda) Guarda_Vista();
  if (anota) Anota_Rect(r);
  Centra_En_Pixel(r.Centro(), centro_zoom);
  Zoom(static_cast<double>(rect_ventana.Ancho()) / r.Ancho(), peticion);
  return true;
}

void TZoomScrolls::Zoom_Factor(double f, const TPuntoIG* punto, bool guarda) {
  Ajusta_Ventana();
  const TPuntoIG c = rect_ventana.Centro();
  if (punto) {
    const TPuntoIG q = *punto;
    TRectIG r(q.x, q.y, q.x, q.y);
    // Builds the rectangle that must fill the window for the point to keep its place. With an 800
    // x 600 window, f = 0.8 and the point (200, 150), the half sides are 320 and 240 and the
    // centre moves by (160, 120) to (360, 270). The zoom is 800 / 640 = 1.25, and the point lands
    // at 400 + (200 - 360) x 1.25 = 200 again.
    r.Infla(Trunca(rect_ventana.Ancho() / 2 * f), Trunca(rect_ventana.Alto() / 2 * f));
    r.Desplaza(Trunca((c.x - q.x) * f), Trunca((c.y - q.y) * f));
    Zoom_A_Rect(r, false, false, nullptr, guarda);
    return;
  }
  // Without a point centro_zoom keeps its value, and f = 0.8 becomes a scale factor of 1.25.
  if (guarda) Guarda_Vista();
  Zoom(1.0 / f, nullptr);
}

void TZoomScrolls::Recentra() {
  const TPuntoIG c = rect_ventana.Centro();
  vector2D pantalla(0, 0);
  Mundo_a_Pantalla_Vista(centro_zoom, pantalla);
  // Subtracting this distance from the offset moves the content by the same distance on the
  // screen, which puts the zoom centre on the window centre. rect_contenido and the scroll bars
  // are not updated here.
  const vector2D d = A_Vector(c) - pantalla;
  desplazamiento = desplazamiento - d;
}

// ---- scrolling

void TZoomScrolls::Desplaza(const TPuntoIG& d) {
  desplazamiento = desplazamiento - A_Vector(d);
  rect_contenido.Desplaza(d);
  Empieza_Arrastre(A_Vector(d));
  Termina_Arrastre(true);
  Actualiza_Scrolls();
}

// Moving the offset by (dx, dy) moves the content on the screen by
// (-dx, -dy); the content rectangle follows it.
void TZoomScrolls::Pagina(int32_t dx, int32_t dy) {
  desplazamiento.x += dx;
  desplazamiento.y += dy;
  rect_contenido.Desplaza(-dx, -dy);
  Empieza_Arrastre(vector2D(-dx, -dy));
  Termina_Arrastre(true);
  Actualiza_Scrolls();
}

void TZoomScrolls::Pagina_Abajo(double f) {
  // A negative f selects a quarter of the window: 600 pixels of height give a page of 150. Zero is
  // kept and moves nothing.
  if (f < 0) f = 0.25;
  Pagina(0, Trunca(rect_ventana.Alto() * f));
}

void TZoomScrolls::Pagina_Arriba(double f) {
  if (f < 0) f = 0.25;
  Pagina(0, -Trunca(rect_ventana.Alto() * f));
}

void TZoomScrolls::Pagina_Derecha(double f) {
  if (f < 0) f = 0.25;
  Pagina(Trunca(rect_ventana.Ancho() * f), 0);
}

void TZoomScrolls::Pagina_Izquierda(double f) {
  if (f < 0) f = 0.25;
  Pagina(-Trunca(rect_ventana.Ancho() * f), 0);
}

// Asks the view for fresh content and window rectangles first, since both positions and
// proportions derive from them. Content 1000 high with its top at -100, in a window 400 high with
// its top at 0, gives the proportion 0.4 and the position 100 / 600, about 0.17.
void TZoomScrolls::Actualiza_Scrolls() {
  Calcula_Extension();
  Ajusta_Ventana();
  const int32_t alto_contenido = rect_contenido.Alto();
  // Content without height leaves both bars as they were and avoids a division by zero.
  if (alto_contenido < 1) return;
  const double alto_ventana = rect_ventana.Alto();
  const double proporcion_v = alto_ventana / alto_contenido;
  double posicion_v = 0;
  // Content that fits in the window has nothing to scroll, so the position stays 0; the clamps
  // below cover content dragged past an edge.
  if (alto_contenido - alto_ventana > 0) {
    posicion_v = (rect_ventana.top - rect_contenido.top) / (alto_contenido - alto_ventana);
    if (posicion_v < 0) posicion_v = 0;
    if (posicion_v > 1) posicion_v = 1;
  }
  double ancho_contenido = rect_contenido.Ancho();
  if (ancho_contenido < 1e-6) ancho_contenido = 1e-6;
  const double ancho_ventana = rect_ventana.Ancho();
  const double proporcion_h = ancho_ventana / ancho_contenido;
  double posicion_h = 0;
  if (ancho_contenido - ancho_ventana > 0) {
    posicion_h = (rect_ventana.left - rect_contenido.left) / (ancho_contenido - ancho_ventana);
    if (posicion_h < 0) posicion_h = 0;
    if (posicion_h > 1) posicion_h = 1;
  }
  // Lets code reached from the two calls below tell a programmed change of the bars from one made
  // by the user.
  actualizando = true;
  Asigna_Scroll_Vertical(posicion_v, proporcion_v);
  Asigna_Scroll_Horizontal(posicion_h, proporcion_h);
  actualizando = false;
}

void TZoomScrolls::Oculta_Scrolls(int banderas) {
  if (banderas & 1) Asigna_Scroll_Vertical(0, -1.0);
  if (banderas & 2) Asigna_Scroll_Horizontal(0, -1.0);
}

// ---- overview picture

void TZoomScrolls::Rect_Miniatura(const TRectIG& r, TRectIG& ajustado, TRectIG& ventana_en_miniatura) const {
  ajustado = r;
  const int32_t ancho = rect_contenido.Ancho(), alto = rect_contenido.Alto();
  // With an empty content or target rectangle, ajustado is simply r and ventana_en_miniatura keeps
  // what the caller passed in.
  if (ancho < 1 || alto < 1 || r.Ancho() < 1 || r.Alto() < 1) return;
  const double sx = static_cast<double>(r.Ancho()) / ancho;
  const double sy = static_cast<double>(r.Alto()) / alto;
  if (sx > sy)
    ajustado.right = Trunca(ancho * sy);
  else
    ajustado.bottom = Trunca(alto * sx);
  ventana_en_miniatura = TRecta::Mapa_Rects(rect_contenido, ajustado).Aplica(rect_ventana);
}

void TZoomScrolls::Centra_En_Miniatura(const TRectIG& miniatura, const TRectIG& elegido) {
  const TRectIG en_contenido = TRecta::Mapa_Rects(miniatura, rect_contenido).Aplica(elegido);
  // The shift that brings the chosen rectangle's top left corner to the window's. With the
  // window's left at 0 and a choice that maps to content pixel 200, d.x is -200: the content moves
  // 200 left and the offset grows by 200.
  const TPuntoIG d(rect_ventana.left - en_contenido.left, rect_ventana.top - en_contenido.top);
  desplazamiento = desplazamiento - A_Vector(d);
  rect_contenido.Desplaza(d);
  Empieza_Arrastre(A_Vector(d));
  Termina_Arrastre(true);
  Actualiza_Scrolls();
}

void TZoomScrolls::Miniatura_a_Pixel(const TRectIG& miniatura, const TPuntoIG& p, TPuntoIG& salida) const {
  salida = TRecta::Mapa_Rects(miniatura, rect_contenido).Aplica(p);
}
