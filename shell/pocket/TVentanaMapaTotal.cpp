/*
 * Shows a reduced picture of the map in a small popup, with a frame that the stylus can drag over
 * it. The picture belongs to the application object; Total and Marco come in through
 * Pon_Extension. Stylus-down and drag move only Marco on the screen, and the stylus-up passes
 * Total and Marco to the view. Closing the window also clears its setting and refreshes the view.
 */
#include "shell/pocket/TVentanaMapaTotal.h"

#include "base/ajustes/TConfig.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "platform/system/codepage.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/paneles/TFramePoliv.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"

TVentanaMapaTotal Ventana_Mapa_Total;

namespace {
const TColorIG kBlanco(255, 255, 255), kNegro(0, 0, 0);
}  // namespace

intptr_t Proc_Ventana_Mapa_Total(plat::Hwnd ventana, uint32_t mensaje, uintptr_t wparam, intptr_t lparam) {
  return Ventana_Mapa_Total.Mensaje(ventana, mensaje, wparam, lparam);
}

void TVentanaMapaTotal::Abre(TVisor_LurmaGPSPocket* aplicacion) {
  if (Ventana) return;
  plat::WindowSystem* ws = plat::window_system();
  if (!ws) return;
  // Until Pon_Extension gives the real extent, the whole client area, 100 by 70, counts as the
  // map.
  Total = Cliente;
  Aplicacion = aplicacion;
  ws->register_class(kClase, &Proc_Ventana_Mapa_Total);
  plat::CreateWindowArgs a;
  a.class_name = kClase;
  a.title = plat::to_utf16(Idioma_GPS.Texto(86).Cadena(), Pagina_Codigos_Actual);
  a.style = plat::kWsPopup | plat::kWsVisible | plat::kWsCaption | plat::kWsSysMenu;
  a.x = kX;
  a.y = kY;
  a.width = Cliente.Ancho();
  // The caption's room is added so that the picture keeps its height: 70 + 24 = 94 pixels for the
  // window.
  a.height = Cliente.Alto() + kAlturaTitulo;
  a.parent = aplicacion ? aplicacion->hWnd_Vista : 0;
  Ventana = ws->create_window(a);
  if (Ventana) ws->update_window(Ventana);
  // From here no frame is drawn and drags change nothing until Pon_Extension decides again.
  Ampliable = false;
}

void TVentanaMapaTotal::Cierra() {
  if (!Ventana) return;
  const plat::Hwnd ventana = Ventana;
  // Cleared before the destruction, so that messages sent meanwhile fail the handle test in
  // Mensaje and a nested call returns at once.
  Ventana = 0;
  if (plat::WindowSystem* ws = plat::window_system()) ws->destroy_window(ventana);
  if (Config_Global) Config_Global->Vistas_Ver_Mapa_Miniatura.Asigna(false);
  if (Aplicacion) Aplicacion->Refresca_Ventana();
}

bool TVentanaMapaTotal::Abierta() const {
  plat::WindowSystem* ws = plat::window_system();
  return Ventana && ws && ws->is_window(Ventana);
}

void TVentanaMapaTotal::Pon_Extension(const TRectIG& total, const TRectIG& marco) {
  Total = total;
  Marco = marco;
  // The frame is useless only when it exceeds the extent both ways. For an extent of 100 by 70, a
  // frame of 120 by 80 gives false, but 120 by 60 still gives true.
  Ampliable = !(Marco.Ancho() > Total.Ancho() && Marco.Alto() > Total.Alto());
  Invalida();
}

void TVentanaMapaTotal::Invalida() {
  if (plat::WindowSystem* ws = plat::window_system(); ws && Ventana) ws->invalidate(Ventana, nullptr, false);
}

void TVentanaMapaTotal::Pinta() {
  plat::WindowSystem* ws = plat::window_system();
  plat::PaintInfo paint;
  plat::DeviceContext* dc = ws->begin_paint(Ventana, paint);
  plat::Rect r;
  ws->client_rect(Ventana, r);
  const TRectIG cliente(r.left, r.top, r.right, r.bottom);
  IDCdir superficie;
  superficie.Asigna_DC(dc);
  // Brush and pen are both white, so the filler rectangles show no outline.
  superficie.Asigna_Brocha(kBlanco);
  superficie.Asigna_Lapiz(kBlanco, 1);
  TBufferIG* imagen = Aplicacion ? &Aplicacion->Buffer_Miniatura : nullptr;
  if (imagen && imagen->Tiene_DC()) {
    const TRectIG& donde = imagen->Retorna_Rect();
    superficie.Pinta_Buffer_En_Su_Rect(*imagen);
    // The picture may be smaller than the client area: one 80 wide in a client of 100 leaves the
    // strip from 80 to 100 to be filled.
    if (donde.right < cliente.right) superficie.Pinta_Rectangulo(TRectIG(donde.right, 0, cliente.right, cliente.bottom));
    if (donde.bottom < cliente.bottom)
      superficie.Pinta_Rectangulo(TRectIG(0, donde.bottom, cliente.right, cliente.bottom));
  } else {
    superficie.Pinta_Rectangulo(cliente);
  }
  if (Ampliable) {
    superficie.Asigna_Lapiz(kNegro, 1);
    superficie.Pinta_Marco(Marco);
  }
  superficie.Libera_Selecciones();
  superficie.Asigna_DC(nullptr);
  ws->end_paint(Ventana, paint);
}

void TVentanaMapaTotal::Centra_Marco(int32_t x, int32_t y) {
  if (!Ampliable) return;
  // Halves are truncated, so an odd size shrinks once: a width of 31 gives 15 on each side, hence
  // 30, which then stays 30.
  const int32_t medio_ancho = static_cast<int32_t>(0.5 * Marco.Ancho());
  const int32_t medio_alto = static_cast<int32_t>(0.5 * Marco.Alto());
  Marco = TRectIG(x - medio_ancho, y - medio_alto, x + medio_ancho, y + medio_alto);
  Invalida();
}

void TVentanaMapaTotal::Lapiz_Arriba(int32_t x, int32_t y) {
  // Released before the Ampliable test, because a drag takes the capture even when there is no
  // frame to move.
  if (plat::WindowSystem* ws = plat::window_system()) ws->release_capture();
  if (!Ampliable) return;
  Centra_Marco(x, y);
  if (Aplicacion) Aplicacion->Vista.Centra_En_Miniatura(Total, Marco);
}

intptr_t TVentanaMapaTotal::Mensaje(plat::Hwnd ventana, uint32_t mensaje, uintptr_t wparam, intptr_t lparam) {
  // While create_window runs, Ventana is still 0, so messages for the new window end here.
  if (ventana != Ventana) return mensaje == plat::kWmPaint ? 1 : 0;
  plat::WindowSystem* ws = plat::window_system();
  const plat::Point p = plat::lparam_point(lparam);
  switch (mensaje) {
    case plat::kWmPaint: Pinta(); return 1;
    case plat::kWmClose: Cierra(); return 0;
    case plat::kWmLButtonDown: {
      plat::GestureInfo gesto;
      gesto.window = ventana;
      gesto.point = p;
      gesto.flags = SHRG_RETURNCMD_NOTIFYPARENT;
      // A tap-and-hold leaves the frame where it is.
      if (Reconoce_Gesto(gesto) != GN_CONTEXTMENU) Centra_Marco(p.x, p.y);
      return 0;
    }
    case plat::kWmMouseMove:
      if (wparam & plat::kMkLButton) {
        // The capture keeps the moves coming when the stylus leaves this small window.
        ws->set_capture(ventana);
        Centra_Marco(p.x, p.y);
      }
      return 0;
    case plat::kWmLButtonUp: Lapiz_Arriba(p.x, p.y); return 0;
    default: return 0;
  }
}
