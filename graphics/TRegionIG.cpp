/*
 * Builds rectangular regions from rectangles, point sets or quadrilaterals and holds each one
 * until its holder is destroyed. The device layer's clip calls at the end use the same regions,
 * and set or remove the clip of the rasteriser and of the device context together.
 */
#include "graphics/TRegionIG.h"

#include <algorithm>

#include "graphics/Cuadrilateros.h"
#include "graphics/IDC.h"
#include "graphics/TRasterizadorIG.h"

namespace {
plat::Region* Region_De(const TRectIG& r) { return plat::gdi().create_rect_rgn(r.left, r.top, r.right, r.bottom); }

// Coordinates far outside any surface are kept within what the drawing calls accept.
constexpr int32_t kLimite = 8000;
}  // namespace

TRegionIG::TRegionIG() : Region(Region_De(TRectIG())) {}

TRegionIG::TRegionIG(const TRectIG& r) : Region(Region_De(r)) {}

TRegionIG::TRegionIG(TPuntoIG* puntos, int n) {
  for (int i = 0; puntos && i < n; ++i) {
    // The caller's array itself is changed: an x of 9000 comes back as 8000.
    puntos[i].x = std::clamp(puntos[i].x, -kLimite, kLimite);
    puntos[i].y = std::clamp(puntos[i].y, -kLimite, kLimite);
  }
  TRectIG caja;
  if (puntos && n >= 1) caja = TRectIG(puntos[0], puntos[0]);
  for (int i = 1; puntos && n >= 2 && i < n; ++i) caja.Anyade_Punto(puntos[i]);
  Region = Region_De(caja);
}

TRegionIG::TRegionIG(const vector2D esquinas[4], int modo) {
  TRectIG r;
  switch (modo) {
    case 1:
      r = TRectIG::Desde_Real_Truncado(Caja_Real_Cuadrilatero(esquinas));
      break;
    case 2:
      r = Rect_Equivalente_Cuadrilatero(esquinas);
      break;
    default:
      r = Caja_Cuadrilatero(esquinas);
      break;
  }
  Region = Region_De(r);
}

TRegionIG::~TRegionIG() {
  plat::gdi().delete_region(Region);
  Region = nullptr;
}

int TRegionIG::Combina(TRegionIG& destino, const TRegionIG& a, const TRegionIG& b, int modo) {
  return plat::gdi().combine_rgn(destino.Region, a.Region, b.Region, modo);
}

void TRegionIG::Toma(TRegionIG& destino, TRegionIG& fuente) {
  // Taking from itself would delete the region and leave the holder with the empty one.
  if (&destino == &fuente) return;
  plat::gdi().delete_region(destino.Region);
  destino.Region = fuente.Region;
  // The source needs a region of its own again, since both holders delete theirs on destruction.
  fuente.Region = Region_De(TRectIG());
}

int TRegionIG::Caja(TRectIG& caja) const {
  if (!Region) {
    caja = TRectIG();
    return plat::kRegionError;
  }
  plat::Rect r;
  const int tipo = Region->box(&r);
  caja = TRectIG(r.left, r.top, r.right, r.bottom);
  return tipo;
}

// ---- Clipping of the device layer

void IDC::Asigna_Region_Clip(const TRegionIG& region) {
  plat::gdi().select_clip_rgn(DC_Actual, region.Retorna_Region());
}

void IDC::Recorta_A_Rect(const TRectIG& r) {
  if (Usa_Rasterizador()) Retorna_Rasterizador()->Pon_Recorte(r);
  // The rasteriser may be in use without a device context, so its clip is set before this return.
  if (!DC_Actual) return;
  plat::Region* temporal = Region_De(r);
  plat::gdi().select_clip_rgn(DC_Actual, temporal);
  plat::gdi().delete_region(temporal);
}

void IDC::Quita_Clip() {
  if (Usa_Rasterizador()) Retorna_Rasterizador()->Quita_Recorte();
  if (DC_Actual) plat::gdi().select_clip_rgn(DC_Actual, nullptr);
}

void IDC::Rellena_Region(const TRegionIG& region) {
  Asigna_Region_Clip(region);
  Pinta_Rectangulo(Retorna_Rect());
  // The fill works by clipping a rectangle over the whole device to the region. A clip selected
  // earlier is not restored: the context ends with none.
  if (DC_Actual) plat::gdi().select_clip_rgn(DC_Actual, nullptr);
}
