/*
 * Keeps a copy of a view's RGB565 pixels and later mixes the new drawing with it in place; bits_
 * stays null when there is nothing to blend, which makes Aplica do nothing.
 */
#include "graphics/TMezclaVista.h"

#include <algorithm>
#include <cmath>

#include "graphics/IDC.h"
#include "graphics/TRasterizadorIG.h"

TMezclaVista::TMezclaVista(IDC* vista, double opacidad) {
  opacidad_ = static_cast<int>(std::lround(std::clamp(opacidad, 0.0, 1.0) * 256));
  TRasterizadorIG* r = vista ? vista->Retorna_Rasterizador() : nullptr;
  if (opacidad_ >= 256 || !r || !r->Retorna_Bits() || r->Retorna_Formato() != TRasterizadorIG::FORMATO_565) return;
  bits_ = r->Retorna_Bits();
  antes_.assign(bits_, bits_ + static_cast<size_t>(r->Retorna_Paso()) * static_cast<size_t>(std::abs(r->Retorna_Alto())));
}

void TMezclaVista::Aplica() {
  if (!bits_) return;
  // The weights add up to 256, so unchanged pixels keep their value; at opacity 0.5, red 31 over 0
  // gives 31 x 128 >> 8 = 15.
  const uint32_t a = static_cast<uint32_t>(opacidad_), b = 256 - a;
  for (size_t i = 0; i < antes_.size(); ++i) {
    const uint32_t n = bits_[i], v = antes_[i];
    const uint32_t rojo = (((n >> 11) & 31) * a + ((v >> 11) & 31) * b) >> 8;
    const uint32_t verde = (((n >> 5) & 63) * a + ((v >> 5) & 63) * b) >> 8;
    const uint32_t azul = ((n & 31) * a + (v & 31) * b) >> 8;
    bits_[i] = static_cast<uint16_t>((rojo << 11) | (verde << 5) | azul);
  }
  bits_ = nullptr;
}
