// Bitmap 139: the command images of the tool bars and the touch menu, 164
// pictures of 16 x 16 in the command catalogue's image order. The commands
// of the shipped bars and pages have pictures of what they do, drawn by
// tools/make-command-images (Imagenes_Comandos.inc); every other picture i
// is shape i / 8 (21 shapes) drawn in colour i % 8 on white, so that no two
// pictures are alike and a command keeps its picture wherever it is shown.
#include <array>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "shell/dialogos/TRecursosShell.h"

namespace {

constexpr int32_t kLado = 16;
constexpr plat::ColorRef kBlanco = 0x00FFFFFF, kNegro = 0;
constexpr std::array<plat::ColorRef, 8> kColores = {0x000000C0, 0x0000A000, 0x00C00000, 0x00008CC8,
                                                    0x00A000A0, 0x00A0A000, 0x00404040, 0x000060E0};

using TPixeles = std::array<plat::ColorRef, kLado * kLado>;

struct TColorPaleta {
  char letra;
  plat::ColorRef color;
};
struct TImagenDibujada {
  int indice;
  const char* filas[kLado];
};
#include "shell/dialogos/recursos/Imagenes_Comandos.inc"

const TImagenDibujada* Dibujada(int i) {
  for (const TImagenDibujada& d : kImagenesDibujadas)
    if (d.indice == i) return &d;
  return nullptr;
}

TPixeles Pixeles(const char* const (&filas)[kLado]) {
  TPixeles p;
  for (int y = 0; y < kLado; ++y)
    for (int x = 0; x < kLado; ++x) {
      plat::ColorRef color = kBlanco;
      for (const TColorPaleta& c : kPaletaImagenes)
        if (c.letra == filas[y][x]) color = c.color;
      p[static_cast<size_t>(y * kLado + x)] = color;
    }
  return p;
}

// Whether pixel (x, y), taken from the picture's centre (dx, dy in half
// pixels: -15 .. 15), belongs to shape `forma`.
bool Dentro(int forma, int x, int y) {
  const int dx = 2 * x - 15, dy = 2 * y - 15, ax = std::abs(dx), ay = std::abs(dy);
  const int r2 = dx * dx + dy * dy;
  switch (forma) {
    case 0: return r2 <= 169;                            // disc
    case 1: return r2 <= 196 && r2 >= 64;                // ring
    case 2: return ax <= 11 && ay <= 11;                 // square
    case 3: return (ax <= 11 && ay <= 11) && !(ax <= 5 && ay <= 5);  // frame
    case 4: return ax + ay <= 14;                        // diamond
    case 5: return ay <= 13 && 2 * ax <= dy + 13;        // triangle up
    case 6: return ay <= 13 && 2 * ax <= 13 - dy;        // triangle down
    case 7: return ax <= 13 && 2 * ay <= dx + 13;        // triangle left
    case 8: return ax <= 13 && 2 * ay <= 13 - dx;        // triangle right
    case 9: return (ax <= 3 && ay <= 13) || (ay <= 3 && ax <= 13);  // plus
    case 10: return std::abs(dx - dy) <= 4 || std::abs(dx + dy) <= 4;  // cross
    case 11: return ay <= 3 && ax <= 13;                 // bar
    case 12: return ax <= 3 && ay <= 13;                 // pillar
    case 13: return (y % 5) < 2 && ax <= 13;             // stripes
    case 14: return (x % 5) < 2 && ay <= 13;             // columns
    case 15: return ((x / 4 + y / 4) % 2) == 0;          // chequer
    case 16: return ax <= 13 && ay <= 13 && (ax >= 10 || ay >= 10 || ax + ay <= 4);  // box with a dot
    case 17: return (dx <= 0 && ax <= 13 && ay <= 13) || r2 <= 25;  // half and dot
    case 18: return (dy <= 0 && r2 <= 169) || (dy > 0 && ax <= 3 && ay <= 13);  // pin
    case 19: return std::abs(dx + dy) <= 3 || (ax + ay <= 6);  // diagonal
    default: return ax + ay <= 14 && ax + ay >= 8;       // hollow diamond
  }
}

TPixeles Imagen(int i) {
  if (const TImagenDibujada* d = Dibujada(i)) return Pixeles(d->filas);
  TPixeles p;
  const int forma = i / static_cast<int>(kColores.size());
  const plat::ColorRef color = kColores[static_cast<size_t>(i) % kColores.size()];
  for (int y = 0; y < kLado; ++y)
    for (int x = 0; x < kLado; ++x) p[static_cast<size_t>(y * kLado + x)] = Dentro(forma, x, y) ? color : kBlanco;
  // A dark edge on the lower right lifts the shape off the background.
  for (int y = kLado - 2; y >= 1; --y)
    for (int x = kLado - 2; x >= 1; --x) {
      const size_t k = static_cast<size_t>(y * kLado + x);
      if (p[k] == kBlanco && p[k - kLado - 1] != kBlanco && p[k - kLado - 1] != kNegro) p[k] = kNegro;
    }
  return p;
}

}  // namespace

bool Imagen_Dibujada(int indice) { return Dibujada(indice) != nullptr; }

std::vector<plat::ColorRef> Pixeles_Barra_Menu(int indice) {
  if (indice < 0 || indice >= static_cast<int>(std::size(kImagenesBarraMenu))) return {};
  const TPixeles p = Pixeles(kImagenesBarraMenu[indice]);
  return std::vector<plat::ColorRef>(p.begin(), p.end());
}

std::shared_ptr<const plat::ImageList> Imagenes_Comandos() {
  static const std::shared_ptr<const plat::ImageList> lista = [] {
    auto l = std::make_shared<plat::ImageList>(kLado, kLado);
    for (int i = 0; i < kImagenesComandos; ++i) {
      const TPixeles p = Imagen(i);
      l->add(std::vector<plat::ColorRef>(p.begin(), p.end()));
    }
    return l;
  }();
  return lista;
}
