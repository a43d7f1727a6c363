/*
 * Holds what the tiled viewers share: the placeholder bitmap, the dropping of filtered cells, and
 * the reduction ratio from which derived viewers choose a layer in their Lee_Zona.
 */
#include "maps/raster/motor/TVisorLurmaGPSFormat_BASE.h"

#include <cmath>

#include "base/geometria/TMatriz3.h"
#include "graphics/IDC.h"
#include "maps/raster/motor/TCacheCeldas_BASE.h"

TVisorLurmaGPSFormat_BASE::TVisorLurmaGPSFormat_BASE() { Placeholder(); }

TDibIGformat& TVisorLurmaGPSFormat_BASE::Placeholder() {
  // Lives until the program ends, whatever the order of static destruction.
  static TDibIGformat* const placeholder = [] {
    auto* dib = new TDibIGformat();
    dib->Crea(64, 64, 16);
    dib->Rellena(TColorIG(0x99, 0x99, 0x99));
    return dib;
  }();
  return *placeholder;
}

void TVisorLurmaGPSFormat_BASE::Refresca_Filtro() {
  if (!directo_ && cache_) cache_->Invalida_Capa(this);
}

bool TVisorLurmaGPSFormat_BASE::Calcula_Reduccion(const TRectIG& origen, const TRectIG& destino,
                                                  const TParamsZona& params, double& r) const {
  if (destino.Ancho() < 1) return false;
  int32_t derecha = origen.right;
  if (derecha == ancho_) --derecha;
  // For a 1000-pixel-wide image drawn whole into 500 pixels, the right edge becomes 999 and r is
  // 2.
  r = (static_cast<double>(derecha) - origen.left + 1.0) / destino.Ancho();
  if (params.idc && params.matriz_vista) {
    TMatriz3 inversa;
    if (params.matriz_vista->Inversa(inversa)) {
      const TPuntoIG c = params.idc->Retorna_Rect().Centro();
      const vector3D a = inversa * vector3D(c.x, c.y, 1.0);
      const vector3D b = inversa * vector3D(c.x + 10.0, c.y, 1.0);
      // A zero z has no finite image point, so the first estimate stands.
      if (a.z != 0.0 && b.z != 0.0) {
        const double dx = a.x / a.z - b.x / b.z, dy = a.y / a.z - b.y / b.z;
        // The two points are 10 device pixels apart, so 0.2 gives twice the source pixels per
        // device pixel: a distance of 30 yields 6. Taking the minimum can only lead to a finer
        // layer.
        r = std::min(r, 0.2 * std::sqrt(dx * dx + dy * dy));
      }
    }
  }
  return true;
}
