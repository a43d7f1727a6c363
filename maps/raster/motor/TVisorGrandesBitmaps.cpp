/*
 * Serves single pixels from a strip of rows read through the viewer's own Lee_Zona. A pixel
 * outside the strip replaces it, so going along rows costs far fewer reads than going down
 * columns.
 */
#include "maps/raster/motor/TVisorGrandesBitmaps.h"

#include <algorithm>

bool TVisorGrandesBitmaps::Lee_Zona(const TRectIG&, const TRectIG&, TParamsZona&) { return false; }

bool TVisorGrandesBitmaps::Tamanyo_Manejable() { return ancho_ < 1100 && Alto_Abs() < 1100; }

TColorIG TVisorGrandesBitmaps::Color_Pixel(int x, int y, double) {
  TParamsZona params;
  return Color_Pixel_Franja(x, y, params);
}

bool TVisorGrandesBitmaps::Carga_Franja(int x, int y, TParamsZona& params) {
  if (franja_ && x >= rect_franja_.left && x <= rect_franja_.right && y >= rect_franja_.top &&
      y <= rect_franja_.bottom)
    return true;
  if (ancho_ < 1) return false;
  franja_ = std::make_unique<TDibIGformat>();
  // With a width of 1000 a strip has 128 rows: for y 300 of 1000 it reads 300 to 427 and then
  // answers for 300 to 426.
  const int32_t filas = std::max<int32_t>(128000 / ancho_, 1);
  const int32_t alto = Alto_Abs();
  TRectIG banda(0, y, ancho_, std::min<int32_t>(y + filas - 1, alto));
  // The caller's request is left pointing at the strip, which lasts only until the next one
  // replaces it.
  params.dib = franja_.get();
  params.idc = nullptr;
  params.notificacion = nullptr;
  const bool ok = Lee_Zona(banda, TRectIG(0, 0, ancho_, filas), params);
  // The band's last row is read again as the first row of the next band.
  if (banda.bottom < alto - 1) --banda.bottom;
  rect_franja_ = banda;
  return ok;
}

TColorIG TVisorGrandesBitmaps::Color_Pixel_Franja(int x, int y, TParamsZona& params) {
  Carga_Franja(x, y, params);
  if (!franja_) return TColorIG(0, 0, 0);
  return franja_->Retorna_Color(x - rect_franja_.left, y - rect_franja_.top);
}

uint32_t TVisorGrandesBitmaps::Valor_Pixel(int x, int y, double) {
  TParamsZona params;
  params.multithread = false;
  Carga_Franja(x, y, params);
  if (!franja_) return 0;
  return franja_->Retorna_Indice_Pixel(x - rect_franja_.left, y - rect_franja_.top);
}
