// Dialog 173: the picture viewer. The window takes the picture's
// proportions (at most 230 px a side, small pictures grown by at most 4 %,
// never under 50 px a side), centred on the screen; a tap closes it.
#include <algorithm>
#include <cstdlib>

#include "maps/raster/motor/TDibIGformat.h"
#include "platform/dialogs/dialogs.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/dialogos/Textos_Ventana.h"
#include "shell/paneles/Dialogos_Pintados.h"
#include "shell/paneles/Pintado_Dialogo.h"

namespace {

// The viewer's state: one set, the dialog being modal.
struct TEstadoFoto {
  TDibIGformat foto;
  DString fichero;
  DString error;
  plat::Hwnd ventana = 0;
  bool abierto = false;
  int32_t ancho = kLadoFoto, alto = kLadoFoto;
};
// Built on the first call and kept until the program ends, so the dialog's callback can hold a
// reference to it.
TEstadoFoto& Estado() {
  static TEstadoFoto e;
  return e;
}

// A DIB stored top-down has a negative height, so the sign is dropped before any scaling.
int32_t Alto_Foto(const TDibIGformat& foto) { return std::abs(foto.Retorna_Alto()); }

// Reads the file, sizes the window to the picture and asks for a repaint. On failure the window
// becomes the default square and e.error is left non-empty, which makes Pinta show text in place
// of the picture.
void Carga(TEstadoFoto& e, plat::Hwnd h) {
  plat::WindowSystem* ws = plat::window_system();
  e.error = "";
  e.foto.Libera();
  const bool leida = e.foto.Lee_Fichero(e.fichero, e.error);
  e.ancho = e.alto = kLadoFoto;
  if (leida && !Tamanyo_Foto(e.foto.Retorna_Ancho(), e.foto.Retorna_Alto(), e.ancho, e.alto)) {
    // The scales divide by the sides: a picture without pixels is unreadable.
    e.foto.Libera();
    e.error = e.fichero;
    e.error += ": 0 x 0";
  } else if (!leida && e.error.Es_Vacia()) {
    e.error = e.fichero;
  }
  plat::Surface& pantalla = ws->presenter().screen();
  const int32_t x = std::max(0, (pantalla.width() - e.ancho) / 2);
  const int32_t y = std::max(0, (std::abs(pantalla.height()) - e.alto) / 2);
  ws->move_window(h, x, y, e.ancho, e.alto);
  ws->invalidate(h, nullptr, true);
}

void Pinta(TEstadoFoto& e, IDC& idc, TRectIG cliente) {
  const int32_t w = e.foto.Retorna_Ancho(), alto = Alto_Foto(e.foto);
  if (!e.error.Es_Vacia() || w <= 0 || alto <= 0) {
    idc.Asigna_Color_Texto(0);
    idc.Asigna_Modo_Fondo(1);
    idc.Pinta_Texto_Rect(e.error.Cadena(), cliente, plat::kDtWordBreak);
    return;
  }
  // The smaller ratio keeps the whole picture inside the client area. The scale is worked out
  // again here because the minimum side can change the window's proportions: a 460 x 46 picture in
  // a 230 x 50 client is drawn 230 x 23, with the rest split above and below.
  const double s = std::min(static_cast<double>(cliente.Ancho()) / w, static_cast<double>(cliente.Alto()) / alto);
  const int32_t dw = static_cast<int32_t>(w * s), dh = static_cast<int32_t>(alto * s);
  const int32_t x = cliente.left + (cliente.Ancho() - dw) / 2, y = cliente.top + (cliente.Alto() - dh) / 2;
  idc.Pinta_Dib(TRectIG(x, y, x + dw, y + dh), TRectIG(0, 0, w, alto), e.foto, plat::kSrcCopy);
}

intptr_t Proc_Foto(TEstadoFoto& e, plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t) {
  switch (m) {
    case plat::kWmInitDialog:
      e.ventana = h;
      // Loading is posted, not done here, so it runs after initialisation has returned and shares
      // one path with a later change of picture.
      plat::window_system()->post(h, kMensajeCargaFoto);
      return 1;
    case kMensajeCargaFoto:
      Carga(e, h);
      return 1;
    case plat::kWmPaint:
      Pinta_Dialogo(h, [&e](IDC& idc, const TRectIG& area) { Pinta(e, idc, area); });
      return 1;
    case plat::kWmLButtonDown:
      plat::end_dialog(h, plat::kIdCancel);
      return 1;
    case plat::kWmCommand: {
      const int32_t id = static_cast<int32_t>(w & 0xFFFF);
      if (id != plat::kIdOk && id != plat::kIdCancel) return 0;
      plat::end_dialog(h, id);
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace

bool Foto_Abierta() { return Estado().abierto; }

// Both results are set to the default side before the check, so they are usable even when it
// returns false. Otherwise one scale serves both sides: 460 x 46 gives 0.5, hence 230 x 23, and
// the height is then raised to 50; 100 x 50 grows to 104 x 52.
bool Tamanyo_Foto(int32_t w, int32_t h, int32_t& ancho, int32_t& alto) {
  ancho = alto = kLadoFoto;
  h = std::abs(h);
  if (w <= 0 || h <= 0) return false;
  const double sx = std::min(1.04, static_cast<double>(kLadoFoto) / w);
  const double sy = std::min(1.04, static_cast<double>(kLadoFoto) / h);
  const double s = std::min(sx, sy);
  ancho = std::max(kLadoMinimoFoto, static_cast<int32_t>(w * s));
  alto = std::max(kLadoMinimoFoto, static_cast<int32_t>(h * s));
  return true;
}

void Dialogo_Foto(const char* ruta) {
  TEstadoFoto& e = Estado();
  e.fichero = ruta ? ruta : "";
  e.foto.Libera();
  // With the viewer already open, the new path is only stored and a load is posted to that window;
  // the call returns at once and no second dialog starts.
  if (e.abierto) {
    plat::window_system()->post(e.ventana, kMensajeCargaFoto);
    return;
  }
  // Set before the modal call, which returns only when the dialog ends, so that calls made
  // meanwhile take the branch above.
  e.abierto = true;
  Ejecuta_Dialogo(173, [&e](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) { return Proc_Foto(e, h, m, w, l); });
  e.abierto = false;
  e.ventana = 0;
  // The state outlives the dialog, so the pixels must be released explicitly.
  e.foto.Libera();
}
