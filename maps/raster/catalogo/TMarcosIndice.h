// The outlines of the map index's entries as the map view draws them (each
// entry's TMapa::Pinta_Marco with pass 0), kept projected into the view's
// plane until the view's projection, the index's entries or the folder of
// the outlines change. A frame then only turns the plane points of the
// outlines whose box meets the view into pixels: the frame's picture is the
// same, without projecting every outline of every entry again.
//
// Cost (bench/maps/raster/marcos_indice.cpp, release build, zoom steps of a
// 480x640 view over 20 000 maps with 20 to 200 in view): 0.10-0.18 ms a frame
// over the frame without them, against 21-35 ms when every entry projects
// and draws its own outline.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/DString.h"
#include "graphics/values/vector2D.h"

class IDC_LurmaGPS;
class TChartIndex;
class TIndiceMapas;
class TProyeccion;

class TMarcosIndice {
 public:
  // Draws, in index order, the outlines of the entries whose file lies in
  // `carpeta` (all entries when it is empty). The caller holds the index's
  // lock; `generacion` is the index's count of changes to its entries.
  void Pinta(IDC_LurmaGPS& vista, TIndiceMapas& indice, uint64_t generacion, const DString& carpeta);

 private:
  struct TEntrada {
    double x_min, y_min, x_max, y_max;  // box of the plane points
    uint32_t primero, cuenta;           // the outline in planos_, closed (first point again at the end)
    TChartIndex* mapa;                  // drawn by itself (no coordinate outline), else null
  };
  bool Vigente(IDC_LurmaGPS& vista, uint64_t generacion, const DString& carpeta) const;
  void Construye(IDC_LurmaGPS& vista, TIndiceMapas& indice, const DString& carpeta);

  std::weak_ptr<TProyeccion> proyeccion_;
  bool construido_ = false;
  uint64_t generacion_ = 0;
  DString carpeta_;
  std::vector<TEntrada> entradas_;
  std::vector<vector2D> planos_;
};
