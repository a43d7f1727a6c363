/*
 * Builds the matrix that takes plane points to device pixels, and its inverse, from the scale,
 * rotation, scroll offset, origin and tilt. Turning and tilting change one field and then go
 * through Zoom, which clamps the scale, rebuilds the matrix, recentres and repaints. Centring
 * measures where a position lands under the current matrix and shifts the offset by the error, so
 * a rebuild has to come before each measurement and after each shift.
 */
#include "graphics/IDC_LurmaGPS.h"

#include <cmath>
#include <numbers>

namespace {

// Half the field of view of the tilted view.
const double kTanMedioCampo = std::tan(std::numbers::pi / 8);
// Tilt from which the horizon band appears, and the span over which it
// grows to a tenth of the area at the tilt limit.
constexpr double kInclinacionHorizonte = 0.5;
// The span is 0.87 - 0.5 = 0.37 rad. A tilt of 0.685 is halfway along it, so an area 480 pixels
// high gets a band of about 24 rows.
constexpr double kRecorridoHorizonte = IDC_LurmaGPS::INCLINACION_MAXIMA - kInclinacionHorizonte;

// Corrections of the offset under perspective: tries per round, rounds.
constexpr int kIntentosCentrado = 10;
constexpr int kRondasCentrado = 2;
constexpr double kToleranciaCentrado = 0.01;

}  // namespace

IDC_LurmaGPS::IDC_LurmaGPS() { idc_zoom = this; }

IDC_LurmaGPS::~IDC_LurmaGPS() {}

void IDC_LurmaGPS::Retorna_Tamanyo(int& ancho, int& alto) const {
  ancho = rect_fijo.Ancho();
  alto = rect_fijo.Alto();
}

TRectIG IDC_LurmaGPS::Retorna_Rect() const {
  if (rect_fijo_activo) return rect_fijo;
  int ancho = 0, alto = 0;
  // The call is virtual, so a derived view that overrides the size, such as one bound to a window,
  // gets its own area here.
  Retorna_Tamanyo(ancho, alto);
  return TRectIG(0, 0, ancho, alto);
}

// The transform is built in normalised coordinates (-1..1, y up) so that
// the perspective acts about the centre of the area:
//   M = Wnd x [P] x Wi x T x S x R x B
// Without perspective Wnd and Wi cancel.
bool IDC_LurmaGPS::Calcula_Transformacion() {
  entero_valido = false;
  const TRectIG area = Retorna_Rect();
  const int32_t cx = (area.left + area.right) / 2;
  int32_t cy = (area.top + area.bottom) / 2;
  // Without any height, wnd would have a row of zeros and could not be inverted.
  if (cy < 1) cy = 1;

  TMatriz3 wnd;
  // For a 240 x 320 area, cx = 120 and cy = 160: the normalised point (0, 0) goes to pixel (120,
  // 160) and (1, 1) to (240, 0).
  wnd[0][0] = cx;
  wnd[0][2] = cx;
  wnd[1][1] = -cy;
  wnd[1][2] = cy;
  TMatriz3 wi;
  wnd.Inversa(wi);

  TMatriz3 p;
  alto_horizonte = 0;
  if (perspectiva) {
    const double t = inclinacion;
    // The divisor is 1 + y sin(t) tan(pi/8), so points higher up shrink more and the centre stays
    // put. At t = 0.87, y = 1 goes to about 0.32 and y = -1 to about -0.61.
    p[0][0] = std::cos(t);
    p[1][1] = std::cos(t) * std::cos(t);
    p[2][1] = std::sin(t) * kTanMedioCampo;
    const double f = (t - kInclinacionHorizonte) / kRecorridoHorizonte;
    if (f > 0) alto_horizonte = static_cast<int32_t>((area.bottom - area.top) * f * 0.1);
  }

  TMatriz3 t, s, r;
  // The offset is subtracted, so a larger one moves the picture left and up. Corrige_Centro
  // depends on this sign.
  t.Traslacion(origen - desplazamiento);
  s.Escala(escala);
  rotacion_total = rotacion - offset_rotacion;
  r.Rotacion(rotacion_total);

  TMatriz3 v;
  v *= wi;
  v *= t;
  v *= s;
  v *= r;
  v *= matriz_base;
  // P goes on the left because it must act last, on normalised coordinates, before wnd turns them
  // into pixels.
  if (perspectiva) v = p * v;
  matriz_vista = v;

  transformacion = wnd * v;
  TMatriz3 inv;
  if (!transformacion.Inversa(inv)) return false;
  inversa = inv;
  // The scale line is measured by converting pixels back to positions, so it needs the new inverse
  // in place.
  Calcula_Linea_Escala(escala);
  return true;
}

// ---- the zoom-and-scroll model

void IDC_LurmaGPS::Zoom(double factor, const TPeticionRepintado* peticion) {
  // A factor of 1.0 keeps the scale and serves just to rebuild and repaint. With the limits on,
  // 4000 times 2 is cut to 5000.
  escala *= factor;
  if (limita_escala) {
    if (escala < ESCALA_MINIMA) escala = ESCALA_MINIMA;
    if (escala > ESCALA_MAXIMA) escala = ESCALA_MAXIMA;
  }
  const int32_t con_perspectiva = perspectiva;
  // Recentring and the scroll bars work on the flat view. The first rebuild shows Recentra the new
  // scale, and the second takes in the offset it may have moved.
  perspectiva = 0;
  Calcula_Transformacion();
  Recentra();
  Calcula_Transformacion();
  Actualiza_Scrolls();
  perspectiva = con_perspectiva;
  // A flat view already has its final matrix; a tilted one needs it built again with the
  // perspective restored.
  if (perspectiva) Calcula_Transformacion();
  repinta_todo = true;
  Repinta(peticion);
  Asigna_Escala(escala);
}

// One unit of paso.x turns the view by 0.01 rad, so 157 units make about a quarter turn. The angle
// is not wrapped.
void IDC_LurmaGPS::Gira(const vector2D& paso) {
  rotacion += paso.x * 0.01;
  Zoom(1.0, nullptr);
}

// The whole tilt range of 0 to 0.87 rad takes 870 units of paso.y.
void IDC_LurmaGPS::Inclina(const vector2D& paso) {
  if (!perspectiva) return;
  inclinacion += paso.y * 0.001;
  if (inclinacion < 0) inclinacion = 0;
  if (inclinacion > INCLINACION_MAXIMA) inclinacion = INCLINACION_MAXIMA;
  Zoom(1.0, nullptr);
}

// The shift is measured from the start of the drag on each call, so truncation does not add up:
// 12.7 and then 25.9 pixels give 12 and then 25.
void IDC_LurmaGPS::Empieza_Arrastre(const vector2D& /*paso*/) {
  Calcula_Transformacion();
  arrastrando = true;
  if (permite_desplazar) {
    const vector2D d = ultimo_arrastre - inicio_arrastre;
    desplazamiento_arrastre = TPuntoIG(Trunca_Pixel(d.x), Trunca_Pixel(d.y));
  } else {
    repinta_todo = true;
  }
  Repinta(nullptr);
}

void IDC_LurmaGPS::Termina_Arrastre(bool movido) {
  arrastrando = false;
  desplazamiento_arrastre = TPuntoIG(0, 0);
  repinta_todo = true;
  // Without movement no repaint is requested, but the flag stays set for the next one.
  if (movido) Repinta(nullptr);
}

void IDC_LurmaGPS::Ajusta_Ventana() {
  rect_ventana = rect_fijo_activo ? rect_fijo : Retorna_Rect();
  const TPuntoIG c = rect_ventana.Centro();
  // Uses the current inverse, so the matrix must be up to date. Retorna_Centro later converts this
  // point.
  Pantalla_a_Mundo(vector2D(c.x, c.y), centro_zoom);
}

// All four corners are needed because in a rotated view two opposite ones do not bound the rest.
// An unset extension leaves rect_contenido as it was.
void IDC_LurmaGPS::Calcula_Extension() {
  if (!extension_mapa.valido) return;
  TPuntoCoord esquinas[4];
  extension_mapa.Esquinas(esquinas);
  TRectIG r;
  for (int i = 0; i < 4; ++i) {
    TPuntoIG p(0, 0);
    Coord_a_Pixel(esquinas[i], p);
    if (i == 0)
      r = TRectIG(p.x, p.y, p.x, p.y);
    else
      r.Anyade_Punto(p);
  }
  rect_contenido = r;
}

void IDC_LurmaGPS::Centra_En_Pixel(const TPuntoIG& pixel, vector2D& mundo) {
  Pantalla_a_Mundo(vector2D(pixel.x, pixel.y), mundo);
}

bool IDC_LurmaGPS::Mundo_a_Pantalla_Vista(const vector2D& mundo, vector2D& pantalla) {
  return Mundo3D_a_Pantalla(vector3D(mundo.x, mundo.y, 0), pantalla);
}

bool IDC_LurmaGPS::Mundo_a_Pixel_Vista(const vector2D& mundo, TPuntoIG& pixel) {
  return Mundo3D_a_Pixel(vector3D(mundo.x, mundo.y, 0), pixel);
}

// ---- centring and fitting

// The offset moves by the difference of real device points, so the
// position lands on the target itself rather than anywhere within the
// pixel that a truncated point would leave.
vector2D IDC_LurmaGPS::Corrige_Centro(const TPuntoCoord& c, const vector2D& objetivo) {
  vector2D p(0, 0);
  // A failed conversion gives -10000, which would throw the offset far away.
  if (!Coord_a_Pantalla(c, p)) p = vector2D(0, 0);
  const vector2D d = p - objetivo;
  // A point at (150, 100) with target (120, 160) gives d = (30, -60); after the next rebuild it
  // lies 30 pixels further left and 60 further down.
  desplazamiento += d;
  return d;
}

void IDC_LurmaGPS::Centra_En_Coord(const TPuntoCoord& c, double nueva_escala) {
  const TPuntoIG centro = Retorna_Rect().Centro();
  const vector2D objetivo(centro.x, centro.y);
  if (!perspectiva) {
    const double actual = Retorna_Escala();
    // Zoom multiplies, so it is given the ratio: going from 2 to 5 passes 2.5.
    if (nueva_escala != actual) Zoom(nueva_escala / actual, nullptr);
    // One correction is enough here, since without perspective the offset moves all device points
    // equally.
    Corrige_Centro(c, objetivo);
    Calcula_Transformacion();
    Calcula_Extension();
    Actualiza_Scrolls();
    Repinta(nullptr);
    Asigna_Escala(nueva_escala);
    return;
  }
  bool centrado = false;
  for (int ronda = 0; ronda < kRondasCentrado && !centrado; ++ronda) {
    for (int intento = 0; intento < kIntentosCentrado && !centrado; ++intento) {
      Calcula_Transformacion();
      const vector2D d = Corrige_Centro(c, objetivo);
      Calcula_Transformacion();
      // Under perspective a shift of the offset does not move the point by the same number of
      // pixels, so the correction is repeated until the last one is at most 0.01 pixel on both
      // axes.
      centrado = std::fabs(d.x) <= kToleranciaCentrado && std::fabs(d.y) <= kToleranciaCentrado;
    }
    if (centrado) break;
    // Corrects once on the flat view, whose centre the tilt keeps in place.
    perspectiva = 0;
    Calcula_Transformacion();
    Corrige_Centro(c, objetivo);
    Calcula_Transformacion();
    perspectiva = 1;
    Calcula_Transformacion();
    Corrige_Centro(c, objetivo);
    Calcula_Transformacion();
  }
  Calcula_Extension();
  Actualiza_Scrolls();
  Repinta(nullptr);
  Asigna_Escala(Retorna_Escala());
}

bool IDC_LurmaGPS::Ajusta_A_Rect(const TRectCoord& r, bool margen) {
  TPuntoCoord centro;
  if (!r.Retorna_Centro(centro)) return false;
  const double wm = r.Retorna_Ancho_Metros(), hm = r.Retorna_Alto_Metros();
  Ajusta_Ventana();
  const double ww = rect_ventana.Ancho() < 1 ? 1 : rect_ventana.Ancho();
  const double wh = rect_ventana.Alto() < 1 ? 1 : rect_ventana.Alto();
  double nueva;
  // Sides under a metre are left out of the fit, to avoid dividing by almost nothing. If both are
  // that short, the view stays where it is and the call still succeeds.
  if (wm < 1) {
    if (hm < 1) return true;
    nueva = wh / hm;
  } else if (hm < 1) {
    nueva = ww / wm;
  } else {
    // The smaller ratio lets both sides fit: 1200 x 3200 m in a 240 x 320 window gives 0.2 and
    // 0.1, so 0.1 is used, or 0.09 with the margin.
    nueva = std::fmin(ww / wm, wh / hm);
  }
  if (margen) nueva *= 0.9;
  Centra_En_Coord(centro, nueva);
  Repinta(nullptr);
  return true;
}

void IDC_LurmaGPS::Asegura_Visible(const TPuntoCoord& c) {
  TPuntoIG p;
  if (!Coord_a_Pixel(c, p)) return;
  const TRectIG area = Retorna_Rect();
  // Passing the current scale means a flat view is shifted without zooming.
  if (!area.Contiene(p)) Centra_En_Coord(c, Retorna_Escala());
}

bool IDC_LurmaGPS::Retorna_Centro(TPuntoCoord& c, double& escala_actual) {
  // The scale is filled in even when the call then fails for lack of a projection.
  escala_actual = Retorna_Escala();
  TProyeccion* p = Retorna_Proyeccion();
  if (!p) return false;
  return p->XY_a_Coord(centro_zoom, c, -1);
}

// ---- saved views

void IDC_LurmaGPS::Guarda_Vista_En(TVistaIDCgps& vista) {
  // The list must match Recupera_Vista: a field added on one side alone would be lost or come back
  // with its default value.
  Retorna_Estado(vista);
  vista.extension_mapa = extension_mapa;
  vista.escala = escala;
  vista.multiplicador_escala = multiplicador_escala;
  vista.rotacion = rotacion;
  vista.rotacion_total = rotacion_total;
  vista.offset_rotacion = offset_rotacion;
  vista.rect_contenido = rect_contenido;
  vista.desplazamiento = desplazamiento;
  vista.origen = origen;
  vista.centro_zoom = centro_zoom;
  vista.rect_ventana = rect_ventana;
  vista.rect_seleccion = rect_seleccion;
}

void IDC_LurmaGPS::Recupera_Vista(const TVistaIDCgps& vista) {
  Asigna_Estado(vista);
  extension_mapa = vista.extension_mapa;
  escala = vista.escala;
  multiplicador_escala = vista.multiplicador_escala;
  rotacion = vista.rotacion;
  rotacion_total = vista.rotacion_total;
  offset_rotacion = vista.offset_rotacion;
  rect_contenido = vista.rect_contenido;
  desplazamiento = vista.desplazamiento;
  origen = vista.origen;
  centro_zoom = vista.centro_zoom;
  rect_ventana = vista.rect_ventana;
  rect_seleccion = vista.rect_seleccion;
}
