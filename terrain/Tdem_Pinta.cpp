// Drawing a grid's picture into a map view when DEMs are not shown as maps:
// through the picture map's own drawing, half-transparent on request. The
// half-transparency keeps the view's pixels of the picture's screen area
// from before the drawing and averages them with what the drawing left,
// half and half per channel, on the view's device context or, for a view
// drawn by the software rasteriser, on its 565 pixels.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/ajustes/TConfig.h"
#include "graphics/IDC_LurmaGPS.h"
#include "graphics/TDibIG.h"
#include "graphics/TRasterizadorIG.h"
#include "maps/raster/mapa/TMapa.h"
#include "platform/windows/draw.h"
#include "terrain/Tdem.h"

namespace {

// The pixels of a view rectangle, taken before a drawing and averaged with
// the drawing's afterwards.
class TMezclaMitad {
 public:
  TMezclaMitad(IDC_LurmaGPS& vista, const TRectIG& zona) : vista_(vista) {
    TRectIG r;
    if (!zona.Interseccion(vista.Retorna_Rect(), r) || r.Ancho() <= 0 || r.Alto() <= 0) return;
    rect_ = r;
    if (TRasterizadorIG* ras = vista.Retorna_Rasterizador(); ras && ras->Retorna_Bits()) {
      TRectIG lienzo(0, 0, ras->Retorna_Ancho(), ras->Retorna_Alto());
      if (!rect_.Interseccion(lienzo, r) || r.Ancho() <= 0 || r.Alto() <= 0) return;
      rect_ = r;
      for (int32_t y = rect_.top; y < rect_.bottom; ++y) {
        const uint16_t* fila = ras->Retorna_Bits() + static_cast<size_t>(y) * ras->Retorna_Paso();
        antes_565_.insert(antes_565_.end(), fila + rect_.left, fila + rect_.right);
      }
      valida_ = true;
      return;
    }
    valida_ = Captura(antes_);
  }

  void Mezcla() {
    if (!valida_) return;
    if (TRasterizadorIG* ras = vista_.Retorna_Rasterizador(); ras && ras->Retorna_Bits()) {
      size_t i = 0;
      for (int32_t y = rect_.top; y < rect_.bottom; ++y) {
        uint16_t* fila = ras->Retorna_Bits() + static_cast<size_t>(y) * ras->Retorna_Paso();
        for (int32_t x = rect_.left; x < rect_.right; ++x, ++i) fila[x] = Media_565(fila[x], antes_565_[i]);
      }
      return;
    }
    TDibIG despues;
    if (!Captura(despues)) return;
    const int64_t linea = despues.Retorna_Bytes_Linea();
    const int64_t bytes = static_cast<int64_t>(rect_.Ancho()) * 3;
    for (int32_t y = 0; y < rect_.Alto(); ++y) {
      uint8_t* d = despues.Retorna_Bits() + y * linea;
      const uint8_t* a = antes_.Retorna_Bits() + y * linea;
      for (int64_t k = 0; k < bytes; ++k) d[k] = static_cast<uint8_t>((d[k] + a[k] + 1) / 2);
    }
    plat::DeviceContext* origen = despues.Retorna_DC(vista_.Retorna_DC());
    if (origen)
      plat::gdi().bit_blt(vista_.Retorna_DC(), rect_.left, rect_.top, rect_.Ancho(), rect_.Alto(), origen, 0, 0,
                          plat::kSrcCopy);
  }

 private:
  // The rectangle's pixels into a top-down 24-bit bitmap.
  bool Captura(TDibIG& dib) {
    if (!vista_.Retorna_DC() || !dib.Crea(rect_.Ancho(), -rect_.Alto(), 24) || !dib.Retorna_Bits()) return false;
    plat::DeviceContext* destino = dib.Retorna_DC(vista_.Retorna_DC());
    return destino && plat::gdi().bit_blt(destino, 0, 0, rect_.Ancho(), rect_.Alto(), vista_.Retorna_DC(), rect_.left,
                                          rect_.top, plat::kSrcCopy);
  }
  // Each 565 channel halved and summed: the low bit of every channel goes.
  static uint16_t Media_565(uint16_t a, uint16_t b) {
    return static_cast<uint16_t>(((a >> 1) & 0x7BEF) + ((b >> 1) & 0x7BEF));
  }

  IDC_LurmaGPS& vista_;
  TRectIG rect_;
  bool valida_ = false;
  TDibIG antes_;
  std::vector<uint16_t> antes_565_;
};

}  // namespace

bool Tdem::Pinta_Imagen(IDC_LurmaGPS* vista, TMonitorProc* monitor, bool semitransparencia_permitida) {
  if (!vista) return false;
  if (Config_Global && !Config_Global->DEM_Pintar_Grid_Todo__DEM.Valor()) return false;
  if (!mapa_) Crea_Imagen(false, nullptr);
  TMapa* mapa = dynamic_cast<TMapa*>(mapa_);
  if (!mapa || !mapa->Imagen) return false;
  // Shown as maps, the DEMs are drawn by the map set.
  if (!Config_Global || Config_Global->Mapa_Dems_as_Maps.Valor()) return false;
  const bool mitad = semitransparencia_permitida && Config_Global->Mapa_Pintar_mapas_halftone.Valor();
  TRectIG zona, pantalla;
  std::unique_ptr<TMezclaMitad> mezcla;
  if (mitad && mapa->Zona_Visible(vista, zona, pantalla)) mezcla = std::make_unique<TMezclaMitad>(*vista, pantalla);
  DString error;
  const bool pintada = mapa->Pinta_Imagen(vista, error, monitor, true, -1, -1, nullptr);
  if (pintada && mezcla) mezcla->Mezcla();
  return pintada;
}
