#include "maps/raster/catalogo/TMarcosIndice.h"

#include <algorithm>

#include "base/ficheros/Nombres_Fichero.h"
#include "graphics/IDC_LurmaGPS.h"
#include "maps/raster/catalogo/TIndiceMapas.h"

namespace {

// Pixels around the view within which an outline is still drawn: a box
// beyond it puts no pixel of a one-pixel line into the view.
constexpr double kMargen = 8.0;

struct TCaja {
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// The box of four corners, each converted by `convierte` (point in, point out).
template <class F>
TCaja Caja_De(const vector2D (&esquinas)[4], F convierte) {
  TCaja c;
  for (int k = 0; k < 4; ++k) {
    vector2D p(0, 0);
    convierte(esquinas[k], p);
    c.x0 = k ? std::min(c.x0, p.x) : p.x;
    c.x1 = k ? std::max(c.x1, p.x) : p.x;
    c.y0 = k ? std::min(c.y0, p.y) : p.y;
    c.y1 = k ? std::max(c.y1, p.y) : p.y;
  }
  return c;
}

bool Misma(const std::weak_ptr<TProyeccion>& a, const std::shared_ptr<TProyeccion>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

bool TMarcosIndice::Vigente(IDC_LurmaGPS& vista, uint64_t generacion, const DString& carpeta) const {
  return construido_ && generacion == generacion_ && Misma(proyeccion_, vista.Proyeccion_Compartida()) &&
         carpeta.Compara(carpeta_) == 0;
}

void TMarcosIndice::Construye(IDC_LurmaGPS& vista, TIndiceMapas& indice, const DString& carpeta) {
  entradas_.clear();
  planos_.clear();
  for (int i = 0; i < indice.Num_Mapas(); ++i) {
    TChartIndex* m = indice.Mapa(i);
    if (!m || !(carpeta.Es_Vacia() || Esta_Dentro_De(carpeta, m->Ruta))) continue;
    m->Completa_Poligono_Coords();
    const int n = m->Poligono_Coords.Num_Puntos();
    if (n == 0) {
      entradas_.push_back(TEntrada{0, 0, 0, 0, 0, 0, m});
      continue;
    }
    TEntrada e{0, 0, 0, 0, static_cast<uint32_t>(planos_.size()), static_cast<uint32_t>(n + 1), nullptr};
    bool completo = true;
    for (int k = 0; k < n && completo; ++k) {
      vector2D p(0, 0);
      completo = vista.Coord_a_Plano(m->Poligono_Coords.Puntos[k], p);
      planos_.push_back(p);
    }
    if (!completo) {  // an outline with a point that does not convert is not drawn
      planos_.resize(e.primero);
      continue;
    }
    planos_.push_back(planos_[e.primero]);
    const auto [xa, xb] = std::minmax_element(planos_.begin() + e.primero, planos_.end(),
                                              [](const vector2D& a, const vector2D& b) { return a.x < b.x; });
    const auto [ya, yb] = std::minmax_element(planos_.begin() + e.primero, planos_.end(),
                                              [](const vector2D& a, const vector2D& b) { return a.y < b.y; });
    e.x_min = xa->x;
    e.x_max = xb->x;
    e.y_min = ya->y;
    e.y_max = yb->y;
    entradas_.push_back(e);
  }
  proyeccion_ = vista.Proyeccion_Compartida();
  carpeta_ = carpeta;
  construido_ = true;
}

void TMarcosIndice::Pinta(IDC_LurmaGPS& vista, TIndiceMapas& indice, uint64_t generacion, const DString& carpeta) {
  if (!Vigente(vista, generacion, carpeta)) {
    Construye(vista, indice, carpeta);
    generacion_ = generacion;
  }
  int ancho = 0, alto = 0;
  vista.Retorna_Tamanyo(ancho, alto);
  const bool recorta = !vista.Tiene_Perspectiva();
  // The plane box of the view and its margin: an outline whose box misses
  // it is not looked at any further.
  TCaja plano_vista;
  if (recorta) {
    const vector2D esquinas[4] = {{-kMargen, -kMargen}, {ancho + kMargen, -kMargen}, {-kMargen, alto + kMargen},
                                  {ancho + kMargen, alto + kMargen}};
    plano_vista = Caja_De(esquinas, [&](const vector2D& a, vector2D& b) { vista.Pantalla_a_Mundo(a, b); });
  }
  // Every outline of pass 0 takes the same pen.
  if (!entradas_.empty()) vista.Asigna_Lapiz(TMapa::Color_Marco(0), 1);
  std::vector<TPuntoIG> puntos;
  for (const TEntrada& e : entradas_) {
    if (e.mapa) {
      e.mapa->Pinta_Marco(&vista, 0);
      continue;
    }
    if (recorta) {
      const TCaja& v = plano_vista;
      if (e.x_max < v.x0 || e.x_min > v.x1 || e.y_max < v.y0 || e.y_min > v.y1) continue;
      // The affine image of the box holds every pixel of the outline.
      const vector2D esquinas[4] = {{e.x_min, e.y_min}, {e.x_max, e.y_min}, {e.x_min, e.y_max}, {e.x_max, e.y_max}};
      const TCaja s = Caja_De(esquinas, [&](const vector2D& a, vector2D& b) { vista.Mundo_a_Pantalla(a, b); });
      if (s.x1 < -kMargen || s.y1 < -kMargen || s.x0 > ancho + kMargen || s.y0 > alto + kMargen) continue;
    }
    puntos.clear();
    for (uint32_t k = 0; k < e.cuenta; ++k) {
      vector2D s(0, 0);
      vista.Mundo_a_Pantalla(planos_[e.primero + k], s);
      puntos.emplace_back(s);
    }
    vista.Pinta_Polilinea_Simple(puntos.data(), static_cast<int>(puntos.size()));
  }
}
