// A device that also draws in world coordinates: the base of the graph and
// map-view drawing interfaces. Adds the drawing of tracks under perspective
// and with per-vertex widths.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/IDC.h"
#include "graphics/TInterfaceGraficoCVAR.h"

class IDCvar : public IDC, public TInterfaceGraficoCVAR {
 public:
  IDCvar();
  ~IDCvar() override;

  // Two homogeneous device points (x, y, w) to pixels. With perspective a
  // segment wholly behind the viewer gives false; one with an end behind has
  // that end moved along the segment onto the bottom row of the area.
  bool Proyecta_Segmento(const vector3D& a, const vector3D& b, TPuntoIG& pa, TPuntoIG& pb);
  // A polyline whose width is a size in world units at each vertex's row,
  // turned into pixels and never below the minimum.
  void Pinta_Polilinea_Anchos(const TPuntoIG* puntos, int n, double factor, double minimo);

 private:
  std::vector<int32_t> anchos_;  // reused between calls
};
