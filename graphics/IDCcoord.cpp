/*
 * Converts positions to pixels in two steps, first through the projection to a plane point and
 * then through the view's transform, and goes back the opposite way. On top of this it tests
 * visibility, measures the ground scale and draws distance lines. The projection is a shared copy
 * that is replaced as a whole and never changed after it is installed here, so code holding the
 * old one can go on using it.
 */
#include "graphics/IDCcoord.h"

#include "base/utiles/TEnumUnidades.h"
#include "geodesy/TProyeccion.h"

namespace {

// Conversions leave a position that should sit on a whole pixel a few
// billionths short of it (a centred point at 119.999999999 rather than 120);
// such a value belongs to the whole pixel, not to the one before it.
constexpr double kHolguraPixel = 1e-6;

// The slack is far smaller than a pixel, so 119.5 still gives 119.
int32_t Pixel_De_Real(double v) { return Trunca_Pixel(v + kHolguraPixel); }

}  // namespace

IDCcoord::IDCcoord() {}

IDCcoord::~IDCcoord() {}

void IDCcoord::Sin_Posicion(TPuntoCoord& c) {
  c = TPuntoCoord();
  c.altitud = -9999;
}

double IDCcoord::Retorna_Escala_Real(double y) {
  // Interpolates between the two ends: with 0.1 at the top, 0.3 at the bottom and 320 rows, row
  // 160 gives 0.2.
  if (perspectiva) return escala_superior + y * (escala_inferior - escala_superior) / alto_linea_escala;
  // The scale line is zero until it is first measured; until then the view's own scale answers.
  if (escala_superior > 0.0001) return escala_superior;
  return Retorna_Escala();
}

// ---- conversions

bool IDCcoord::Coord_a_Plano(const TPuntoCoord& c, vector2D& plano) const {
  if (!proyeccion_ || !c.Tiene_Posicion()) return false;
  return proyeccion_->Coord_a_XY(c, plano, -1);
}

bool IDCcoord::Coord_a_Pantalla(const TPuntoCoord& c, vector2D& pantalla) {
  vector2D plano(0, 0);
  if (!Coord_a_Plano(c, plano)) {
    pantalla = vector2D(FUERA, FUERA);
    return false;
  }
  Mundo_a_Pantalla(plano, pantalla);
  return true;
}

bool IDCcoord::Coord_a_Pixel(const TPuntoCoord& c, TPuntoIG& pixel) {
  vector2D plano(0, 0);
  // The pixel keeps its old value here, so callers that ignore the result must fill it beforehand,
  // as Rect_Coord_Visible does.
  if (!Coord_a_Plano(c, plano)) return false;
  Plano_Coord_a_Pixel(plano, pixel);
  return true;
}

void IDCcoord::Plano_Coord_a_Pixel(const vector2D& plano, TPuntoIG& pixel) {
  vector2D p(0, 0);
  Mundo_a_Pantalla(plano, p);
  // Coord_a_Pixel ends here as well, so callers that keep plane points get exactly the same
  // rounding.
  pixel = TPuntoIG(Pixel_De_Real(p.x), Pixel_De_Real(p.y));
}

bool IDCcoord::Coord_a_Pantalla3D(const TPuntoCoord& c, vector3D& homogeneo) {
  vector2D plano(0, 0);
  if (!Coord_a_Plano(c, plano)) {
    homogeneo = vector3D(FUERA, FUERA, 1.0);
    return false;
  }
  Mundo_a_Homogeneo(plano, homogeneo);
  return true;
}

bool IDCcoord::Pantalla_a_Coord(const vector2D& pantalla, TPuntoCoord& c) {
  vector2D plano(0, 0);
  // Each step needs the one before it, and the chain stops at the first failure.
  if (!proyeccion_ || !Pantalla_a_Mundo(pantalla, plano) || !proyeccion_->XY_a_Coord(plano, c, -1)) {
    Sin_Posicion(c);
    return false;
  }
  // A position that converts but is not valid stays in c, although the result is false.
  return c.Es_Valida();
}

bool IDCcoord::Pixel_a_Coord(const TPuntoIG& pixel, TPuntoCoord& c) {
  return Pantalla_a_Coord(vector2D(pixel.x, pixel.y), c);
}

bool IDCcoord::Plano_a_Pixel(const vector2D& plano, TPuntoIG& pixel) {
  if (!proyeccion_) {
    pixel = TPuntoIG(static_cast<int32_t>(FUERA), static_cast<int32_t>(FUERA));
    return false;
  }
  return Mundo_a_Pixel(plano, pixel);
}

bool IDCcoord::Vector3D_a_Pixel(const vector3D& v, TPuntoIG& pixel) {
  TPuntoCoord c;
  c.Asigna_Vector3D(v);
  return Coord_a_Pixel(c, pixel);
}

void IDCcoord::Rect_Visible(TRectFloat& r) {
  int ancho = 0, alto = 0;
  Retorna_Tamanyo(ancho, alto);
  const vector2D esquinas[4] = {{0, 0}, {double(ancho), 0}, {0, double(alto)}, {double(ancho), double(alto)}};
  for (const vector2D& e : esquinas) {
    TPuntoCoord c;
    // Corners that do not convert are skipped, and r is not emptied first, so it grows from
    // whatever it already holds.
    if (Pantalla_a_Coord(e, c)) r.Anyade_Punto(vector2D(c.x, c.y));
  }
}

bool IDCcoord::Rect_A_Pixeles(const TRectCoord& r, TRectIG& pixeles) {
  if (!r.valido) return false;
  TPuntoIG a, b;
  Coord_a_Pixel(r.esquina1.A_Coord(-1), a);
  Coord_a_Pixel(r.esquina2.A_Coord(-1), b);
  pixeles = TRectIG(a, b);
  return true;
}

void IDCcoord::Rect_De_Pixeles(const TRectIG& pixeles, TRectCoord& r) {
  // Emptied first, so the rectangle stays unset if neither corner converts; a single converted
  // corner gives just that point.
  r.Vacia();
  TPuntoCoord c;
  if (Pixel_a_Coord(pixeles.Sup_Izq(), c)) r.Anyade_Punto(c);
  if (Pixel_a_Coord(pixeles.Inf_Der(), c)) r.Anyade_Punto(c);
}

bool IDCcoord::Rect_Coord_Visible(const TRectCoord& r) {
  if (!r.valido) return false;
  TPuntoCoord esquinas[4];
  r.Esquinas(esquinas);
  TPuntoIG p[4];
  bool alguna = false;
  for (int i = 0; i < 4; ++i) {
    // A corner that cannot be converted stays at -10000, and so counts as left of and above the
    // area.
    p[i] = TPuntoIG(static_cast<int32_t>(FUERA), static_cast<int32_t>(FUERA));
    if (Coord_a_Pixel(esquinas[i], p[i])) alguna = true;
  }
  // Under perspective a corner behind the viewer can land on a misleading pixel, so one converted
  // corner is enough to count as visible.
  if (perspectiva) return alguna;
  const TRectIG area = Retorna_Rect();
  bool izquierda = true, derecha = true, arriba = true, abajo = true;
  for (const TPuntoIG& q : p) {
    // The rectangle is ruled out only when all four corners lie on or beyond the same edge. One
    // reaching from x = -500 to 900 over an area 240 wide fails both side tests, so it is kept
    // although no corner is inside.
    izquierda = izquierda && q.x <= area.left;
    derecha = derecha && q.x >= area.right;
    arriba = arriba && q.y <= area.top;
    abajo = abajo && q.y >= area.bottom;
  }
  return !(izquierda || derecha || arriba || abajo);
}

double IDCcoord::Retorna_Inversa_Escala() {
  const double escala = Retorna_Escala();
  return escala < 1e-5 ? 0.0 : 1.0 / escala;
}

double IDCcoord::Escala_En_Coord(const TPuntoCoord& c) {
  if (!perspectiva) return Retorna_Escala();
  vector2D p(0, 0);
  if (!Coord_a_Pantalla(c, p)) return 0;
  return Retorna_Escala_Real(p.y);
}

void IDCcoord::Pinta_Distancia(const TPuntoCoord& a, const TPuntoCoord& b, int32_t largo_flecha, bool rellena,
                               int32_t separacion) {
  TPuntoIG pa, pb;
  if (!Coord_a_Pixel(a, pa) || !Coord_a_Pixel(b, pb)) return;
  double distancia = a.Distancia(b, 0);
  int32_t unidad = 0;
  DString etiqueta;
  TUnidades::Texto_Distancia(distancia, unidad, etiqueta);
  Pinta_Cota(pa, pb, largo_flecha, rellena, etiqueta.Cadena(), separacion, 1);
}

// ---- projection

TProyeccion* IDCcoord::Retorna_Proyeccion() const {
  // The caller does not own the pointer. After a replacement the list keeps the object for a
  // while, but Borra_Proyeccion releases it without storing it there.
  return proyeccion_ && !proyeccion_->Esta_Vacia() ? proyeccion_.get() : nullptr;
}

void IDCcoord::Asigna_Proyeccion(const TProyeccion& p) {
  // An equal projection leaves the current object in place, so pointers to it stay good and the
  // list does not fill up with duplicates.
  if (proyeccion_ && proyeccion_->Es_Igual(p)) return;
  auto copia = std::make_shared<TProyeccion>(p);
  copia->Asigna_Metros_LatLon(true);
  if (proyeccion_) {
    // The oldest is dropped before adding, so the list never exceeds ten; the dropped object still
    // lives while someone shares it.
    if (reemplazadas_.size() >= static_cast<size_t>(PROYECCIONES_GUARDADAS)) reemplazadas_.pop_front();
    reemplazadas_.push_back(proyeccion_);
  }
  proyeccion_ = std::move(copia);
}

void IDCcoord::Calcula_Linea_Escala(double escala_por_defecto) {
  const TRectIG area = Retorna_Rect();
  const int32_t cx = (area.left + area.right) / 2;
  int32_t cy = (area.top + area.bottom) / 2;
  if (cy < 1) cy = 1;
  // Retorna_Escala_Real divides by this height, and cy being at least 1 keeps it from being zero.
  alto_linea_escala = 2.0 * cy;
  TPuntoCoord abajo1, abajo2, arriba1, arriba2;
  // Measures the ground covered by 100 pixels along the bottom row and along the top row. If they
  // span 50 m, the scale there is 2 pixels per metre.
  const bool convierten = Pixel_a_Coord(TPuntoIG(cx, 2 * cy), abajo1) &&
                          Pixel_a_Coord(TPuntoIG(cx + 100, 2 * cy), abajo2) &&
                          Pixel_a_Coord(TPuntoIG(cx, 0), arriba1) && Pixel_a_Coord(TPuntoIG(cx + 100, 0), arriba2);
  if (convierten) {
    const double d_arriba = arriba1.Distancia(arriba2, 0);
    const double d_abajo = abajo1.Distancia(abajo2, 0);
    // Two pixels that convert to nearly the same place would give an enormous or infinite scale,
    // so the given one is used for both ends instead.
    if (d_arriba > 1e-6 && d_abajo > 1e-6) {
      escala_superior = 100.0 / d_arriba;
      escala_inferior = 100.0 / d_abajo;
      return;
    }
  }
  escala_superior = escala_inferior = escala_por_defecto;
}
