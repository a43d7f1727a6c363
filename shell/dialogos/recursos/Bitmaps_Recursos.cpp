// Bitmap 126: our 16 x 16 icons, made from a few shapes each. 0 closed
// folder, 1 open folder, 2 track, 3 map, 4 waypoints, 5 route, 6 elevation
// model, 7 any other file, 8 a tick and 9 a cross for the list dialogs.
// Bitmap 105: the menu bar's five button images (tool-bar resource 117):
// 0 zoom in, 1 zoom out, 2 the receiver (moving map, channel 1), 3 the
// extra tool bars, 4 the panel, drawn by tools/make-command-images as the
// command pictures are. Bitmap 139 stands in Bitmap_Comandos.cpp.
// Bitmap 189: the maps manager's rows, 0 not loaded, 1 loaded.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "shell/dialogos/TRecursosShell.h"

namespace {

constexpr int32_t kLado = 16;
constexpr plat::ColorRef kFondo = 0x00FFFFFF, kNegro = 0, kAmarillo = 0x0040D0F0, kClaro = 0x0080F0FF,
                         kRojo = 0x000000D0, kVerde = 0x0040A040, kAzul = 0x00C04000, kMarron = 0x00206090,
                         kGris = 0x00808080;

using TDibujo = std::array<plat::ColorRef, kLado * kLado>;

void Rect(TDibujo& d, int x0, int y0, int x1, int y1, plat::ColorRef c) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) d[static_cast<size_t>(y * kLado + x)] = c;
}

void Linea(TDibujo& d, int x0, int y0, int x1, int y1, plat::ColorRef c) {
  const int pasos = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= pasos; ++i) {
    const int x = x0 + (pasos ? (x1 - x0) * i / pasos : 0), y = y0 + (pasos ? (y1 - y0) * i / pasos : 0);
    d[static_cast<size_t>(y * kLado + x)] = c;
  }
}

void Pagina(TDibujo& d) {
  Rect(d, 3, 1, 12, 14, kNegro);
  Rect(d, 4, 2, 11, 13, kFondo);
}

TDibujo Icono(int i) {
  TDibujo d;
  d.fill(kFondo);
  switch (i) {
    case 0:
      Rect(d, 1, 3, 6, 4, kNegro);
      Rect(d, 1, 4, 14, 13, kNegro);
      Rect(d, 2, 5, 13, 12, kAmarillo);
      break;
    case 1:
      Rect(d, 1, 3, 6, 4, kNegro);
      Rect(d, 1, 4, 14, 13, kNegro);
      Rect(d, 2, 5, 13, 12, kClaro);
      Linea(d, 1, 13, 4, 7, kNegro);
      Linea(d, 4, 7, 14, 7, kNegro);
      break;
    case 2:
      Pagina(d);
      Linea(d, 5, 11, 7, 5, kRojo);
      Linea(d, 7, 5, 9, 10, kRojo);
      Linea(d, 9, 10, 10, 4, kRojo);
      break;
    case 3:
      Rect(d, 1, 2, 14, 13, kNegro);
      Rect(d, 2, 3, 13, 12, kVerde);
      Linea(d, 2, 10, 13, 5, kAzul);
      break;
    case 4:
      Rect(d, 4, 2, 4, 14, kNegro);
      Rect(d, 5, 2, 11, 7, kRojo);
      break;
    case 5:
      Linea(d, 2, 13, 7, 4, kAzul);
      Linea(d, 7, 4, 13, 10, kAzul);
      Rect(d, 1, 12, 3, 14, kNegro);
      Rect(d, 6, 3, 8, 5, kNegro);
      Rect(d, 12, 9, 14, 11, kNegro);
      break;
    case 6:
      for (int y = 4; y <= 13; ++y) Rect(d, 8 - (y - 4) * 7 / 9, y, 8 + (y - 4) * 7 / 9, y, kMarron);
      Rect(d, 7, 4, 9, 5, kFondo);
      break;
    case 7:
      Pagina(d);
      for (int y = 4; y <= 11; y += 2) Rect(d, 5, y, 10, y, kGris);
      break;
    case 8:
      Linea(d, 2, 8, 6, 12, kVerde);
      Linea(d, 6, 12, 13, 3, kVerde);
      break;
    default:
      Linea(d, 3, 3, 12, 12, kRojo);
      Linea(d, 12, 3, 3, 12, kRojo);
      break;
  }
  return d;
}

TDibujo Icono_Barra(int i) {
  TDibujo d;
  d.fill(kFondo);
  const std::vector<plat::ColorRef> p = Pixeles_Barra_Menu(i);
  if (p.size() == d.size()) std::copy(p.begin(), p.end(), d.begin());
  return d;
}

TDibujo Icono_Carga(int i) {
  TDibujo d;
  d.fill(kFondo);
  Rect(d, 1, 2, 14, 13, i ? kNegro : kGris);
  Rect(d, 2, 3, 13, 12, i ? kVerde : kFondo);
  if (i) Linea(d, 2, 10, 13, 5, kAzul);
  return d;
}

std::shared_ptr<const plat::ImageList> Lista_Iconos(TDibujo (*dibujo)(int), int n) {
  auto lista = std::make_shared<plat::ImageList>(kLado, kLado);
  for (int i = 0; i < n; ++i) {
    const TDibujo d = dibujo(i);
    lista->add(std::vector<plat::ColorRef>(d.begin(), d.end()));
  }
  return lista;
}

}  // namespace

const std::vector<TBotonRecurso>* Barra_Recurso(int numero) {
  constexpr uint8_t kHabilitado = 0x04, kBoton = 0x00;
  // The ids are commands the main window handles, in the order of the menu
  // bar's tool tips:
  //   40070  held zoom out (command 102)   image 1
  //   40071  held zoom in (command 101)    image 0
  //   40109  the extra tool bars           image 3
  //   40077  the moving map (channel 0)    image 2
  //   40126  the reader of port profile 1  image 2
  //   40074  the next panel frame          image 4
  static const std::vector<TBotonRecurso> barra_menu = {
      {1, 40070, kHabilitado, kBoton}, {0, 40071, kHabilitado, kBoton}, {3, 40109, kHabilitado, kBoton},
      {2, 40077, kHabilitado, kBoton}, {2, 40126, kHabilitado, kBoton}, {4, 40074, kHabilitado, kBoton}};
  static const std::vector<TBotonRecurso> barra_extra;
  if (numero == 117) return &barra_menu;
  if (numero == 128) return &barra_extra;
  return nullptr;
}

std::shared_ptr<const plat::ImageList> Imagenes_Recurso(int numero) {
  if (numero == 105) {
    static const std::shared_ptr<const plat::ImageList> barra = Lista_Iconos(Icono_Barra, 5);
    return barra;
  }
  if (numero == 139) return Imagenes_Comandos();
  if (numero == 189) {
    static const std::shared_ptr<const plat::ImageList> carga = Lista_Iconos(Icono_Carga, 2);
    return carga;
  }
  if (numero != 126) return nullptr;
  static const std::shared_ptr<const plat::ImageList> iconos = Lista_Iconos(Icono, 10);
  return iconos;
}
