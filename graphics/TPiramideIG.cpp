/*
 * Builds a chain of ever smaller averaged copies of a bitmap on demand. Prepara must run first: it
 * takes the source and drops the copies when its fingerprint differs. Nivel then extends the
 * chain, reading each copy from the one before. The source is held by pointer, so it must outlive
 * the calls to Nivel.
 */
#include "graphics/TPiramideIG.h"

#include <algorithm>

TPiramideIG::Huella TPiramideIG::Huella_De(const TRasterizadorIG& r) {
  Huella h{r.Retorna_Bits(), r.Retorna_Ancho(), r.Retorna_Alto(), r.Retorna_Paso(), 0};
  if (!h.bits || h.ancho <= 0 || h.alto <= 0) return h;
  // The first, middle and last rows, mixed: a picture loaded anew at the
  // same place almost always differs there.
  for (int y : {0, h.alto / 2, h.alto - 1}) {
    const uint16_t* fila = h.bits + static_cast<size_t>(y) * static_cast<size_t>(h.paso);
    // The added 1 lets black pixels, whose value is 0, change the sum too.
    for (int x = 0; x < h.ancho; ++x) h.muestra = h.muestra * 1099511628211ull + fila[x] + 1;
  }
  return h;
}

void TPiramideIG::Prepara(const TRasterizadorIG& fuente) {
  const Huella h = Huella_De(fuente);
  // This frees the copies, so pointers returned earlier by Nivel no longer hold.
  if (!(h == huella_)) niveles_.clear();
  huella_ = h;
  fuente_ = &fuente;
}

namespace {

// The mean of up to four RGB565 pixels, channel by channel, rounded.
uint16_t Media(const uint16_t* p, int n) {
  int r = 0, g = 0, b = 0;
  for (int i = 0; i < n; ++i) {
    r += (p[i] >> 11) & 31;
    g += (p[i] >> 5) & 63;
    b += p[i] & 31;
  }
  // Adding n / 2 rounds to nearest: reds 1, 1, 0, 0 give (2 + 2) / 4 = 1.
  return static_cast<uint16_t>((r + n / 2) / n << 11 | (g + n / 2) / n << 5 | (b + n / 2) / n);
}

}  // namespace

const TRasterizadorIG* TPiramideIG::Nivel(int nivel) {
  if (nivel < 1 || !fuente_ || !huella_.bits) return nullptr;
  while (static_cast<int>(niveles_.size()) < nivel) {
    const TRasterizadorIG& de = niveles_.empty() ? *fuente_ : niveles_.back()->r;
    const int w = de.Retorna_Ancho(), h = de.Retorna_Alto();
    // A 9 x 6 picture gives 5 x 3 and stops there, whatever level is asked.
    if (w < 4 || h < 4) break;
    auto c = std::make_unique<Copia>();
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    const int paso = (cw + 1) & ~1;  // rows of an even length, as the rasteriser takes them
    c->bits.assign(static_cast<size_t>(paso) * static_cast<size_t>(ch), 0);
    const uint16_t* bits = de.Retorna_Bits();
    const size_t de_paso = static_cast<size_t>(de.Retorna_Paso());
    for (int y = 0; y < ch; ++y) {
      const uint16_t* f0 = bits + static_cast<size_t>(2 * y) * de_paso;
      // At an odd height the last row pairs with itself, keeping reads inside the bitmap.
      const uint16_t* f1 = 2 * y + 1 < h ? f0 + de_paso : f0;
      uint16_t* fila = c->bits.data() + static_cast<size_t>(y) * static_cast<size_t>(paso);
      for (int x = 0; x < cw; ++x) {
        const int x1 = std::min(2 * x + 1, w - 1);
        const uint16_t cuatro[4] = {f0[2 * x], f0[x1], f1[2 * x], f1[x1]};
        fila[x] = Media(cuatro, 4);
      }
    }
    c->r.Asocia_Bits(cw, ch, TRasterizadorIG::FORMATO_565, c->bits.data());
    // Moving the pointer leaves the Copia in place, so r still points at its bits.
    niveles_.push_back(std::move(c));
  }
  if (niveles_.empty()) return nullptr;
  return &niveles_[static_cast<size_t>(std::min<int>(nivel, static_cast<int>(niveles_.size())) - 1)]->r;
}
