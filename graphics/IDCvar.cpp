/*
 * Projects track segments from homogeneous device points to pixels, and turns world-unit widths
 * into per-vertex pixel widths before handing them to the pixel polyline.
 */
#include "graphics/IDCvar.h"

#include <cmath>

#include "graphics/TBufferIG.h"

IDCvar::IDCvar() {}

IDCvar::~IDCvar() { transformacion.Identidad(); }

bool IDCvar::Proyecta_Segmento(const vector3D& a, const vector3D& b, TPuntoIG& pa, TPuntoIG& pb) {
  if (!perspectiva) {
    pa = TPuntoIG(Trunca_Pixel(a.x), Trunca_Pixel(a.y));
    pb = TPuntoIG(Trunca_Pixel(b.x), Trunca_Pixel(b.y));
    return true;
  }
  if (a.z < 0 && b.z < 0) return false;
  pa = TPuntoIG(Trunca_Pixel(a.x / a.z), Trunca_Pixel(a.y / a.z));
  pb = TPuntoIG(Trunca_Pixel(b.x / b.z), Trunca_Pixel(b.y / b.z));
  const bool delante_a = a.z > 0, delante_b = b.z > 0;
  if (delante_a && delante_b) return true;
  // The first test looks only for two negative depths, so a pair such as z = 0 and z = -1 is
  // refused here.
  if (!delante_a && !delante_b) return false;
  const int32_t fila = Retorna_Rect().Alto();
  if (delante_a)
    Mueve_A_Horizontal(pb, pa, fila);
  else
    Mueve_A_Horizontal(pa, pb, fila);
  return true;
}

void IDCvar::Pinta_Polilinea_Anchos(const TPuntoIG* puntos, int n, double factor, double minimo) {
  if (n < 2) return;
  anchos_.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // With factor 10 and minimo 1, a row of scale 0.5 gives 5 and one of scale 0.05 is raised to
    // 1.
    const double ancho = Retorna_Escala_Real(puntos[i].y) * factor;
    anchos_[static_cast<size_t>(i)] = Trunca_Pixel(ancho > minimo ? ancho : minimo);
  }
  Pinta_Polilinea_Anchos_Pixel(puntos, anchos_.data(), n);
}
