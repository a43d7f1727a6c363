/*
 * Hosts the panel's frames in one child window and leaves their content to Frames, supplying the
 * surface, the popup menu and the visibility. A tap or a change of height is not settled here: it
 * is posted to the main window, which owns the layout. A popup choice returns as a command message
 * and goes to the frames first; what they leave to the application reaches Aplicacion, which may
 * be null. Superficie is shared by both painting paths, so each must detach it before giving up
 * its device context.
 */
#include "shell/pocket/TVentanaPolivalente.h"

#include "app/documento/TDatos_LurmaGPS.h"
#include "base/ajustes/TConfig.h"
#include "base/utiles/Comandos.h"
#include "shell/dialogos/Menus_Popup.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/pocket/TDialogoCampos.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"

TVentanaPolivalente* Ventana_Polivalente_Global = nullptr;

namespace {

int Dpi() {
  plat::WindowSystem* ws = plat::window_system();
  // Without a window system, 96 dpi is assumed.
  return ws ? ws->presenter().dpi() : 96;
}

}  // namespace

intptr_t Proc_Ventana_Polivalente(plat::Hwnd ventana, uint32_t mensaje, uintptr_t wparam, intptr_t lparam) {
  // Even with no object, a paint message is answered with 1, as Mensaje does.
  return Ventana_Polivalente_Global ? Ventana_Polivalente_Global->Mensaje(ventana, mensaje, wparam, lparam)
                                    : (mensaje == plat::kWmPaint ? 1 : 0);
}

TVentanaPolivalente::TVentanaPolivalente(TArranquePocket* arranque) : Arranque(arranque) {
  // The setting is read just once, here, so the configuration must be loaded before the object is
  // built.
  Visible = Config_Global ? Config_Global->Windows_WinPolivalenteVisible.Valor() : true;
  Ventana_Polivalente_Global = this;
}

TVentanaPolivalente::~TVentanaPolivalente() {
  if (Menu_Popup) plat::destroy_menu(Menu_Popup);
  // A newer object may have taken the global pointer, which must then stay.
  if (Ventana_Polivalente_Global == this) Ventana_Polivalente_Global = nullptr;
}

bool TVentanaPolivalente::Crea(plat::Hwnd principal, TDatos_LurmaGPS* documento) {
  Principal = principal;
  Documento = documento;
  plat::WindowSystem* ws = plat::window_system();
  if (!ws) return false;
  ws->register_class(kClase, &Proc_Ventana_Polivalente);
  plat::Rect cliente;
  ws->client_rect(principal, cliente);
  plat::CreateWindowArgs a;
  a.class_name = kClase;
  a.style = plat::kWsChild | plat::kWsVisible;
  a.x = cliente.left;
  a.y = cliente.bottom * 3 / 4;
  a.width = cliente.right;
  // For a client height of 320 the window starts at 240 and is 320 - 240 - 26 = 54 high. This
  // placement lasts only until the main window's first layout.
  a.height = cliente.bottom - a.y - 26;
  a.parent = principal;
  a.id = kIdControl;
  Ventana = ws->create_window(a);
  if (!Ventana) return false;
  // The frames are built once; a second call makes a new window around the existing ones.
  if (Frames.Numero() == 0) Frames.Crea_Frames(documento);
  if (!Visible) ws->show_window(Ventana, false);
  return true;
}

void TVentanaPolivalente::Pinta(bool completo) {
  plat::WindowSystem* ws = plat::window_system();
  if (!ws || !ws->is_window(Ventana)) return;
  // Draws at once on the window's own context, without waiting for a paint message.
  plat::DeviceContext* dc = ws->get_dc(Ventana);
  if (!dc) return;
  plat::Rect r;
  ws->client_rect(Ventana, r);
  Superficie.Asigna_DC(dc);
  Frames.Pinta(Superficie, TRectIG(r.left, r.top, r.right, r.bottom), completo ? 1 : 0, Dpi());
  // The selections are undone while the context is still attached, and the context is released
  // last.
  Superficie.Libera_Selecciones();
  Superficie.Asigna_DC(nullptr);
  ws->release_dc(Ventana, dc);
}

void TVentanaPolivalente::Actualiza() {
  if (TFramePoliv* f = Frames.Actual()) f->Actualiza();
}

bool TVentanaPolivalente::Incrementa() {
  TFramePoliv* f = Frames.Actual();
  // False tells the main window that the frame had no use for the step, and the zoom then goes to
  // the map.
  if (!f || !f->Incrementa()) return false;
  Pinta(true);
  return true;
}

bool TVentanaPolivalente::Decrementa() {
  TFramePoliv* f = Frames.Actual();
  if (!f || !f->Decrementa()) return false;
  Pinta(true);
  return true;
}

int TVentanaPolivalente::Altura_Preferida() {
  TFramePoliv* f = Frames.Actual();
  return f ? f->Altura_Preferida() : 0;
}

void TVentanaPolivalente::Recoloca(int32_t arriba, int32_t abajo) {
  plat::WindowSystem* ws = plat::window_system();
  if (!ws) return;
  plat::Rect cliente;
  ws->client_rect(Principal, cliente);
  ws->move_window(Ventana, 0, arriba, cliente.right - cliente.left, abajo - arriba, true);
  ws->invalidate(Ventana, nullptr, false);
}

// Changes and stores the visibility only. The caller must ask for a new layout, or the map keeps
// its old height.
void TVentanaPolivalente::Conmuta_Visible() {
  Visible = !Visible;
  if (plat::WindowSystem* ws = plat::window_system()) ws->show_window(Ventana, Visible);
  if (Config_Global) Config_Global->Windows_WinPolivalenteVisible.Asigna(Visible);
}

void TVentanaPolivalente::Siguiente_Frame(bool sin_frame_tras_ultimo, bool repinta) {
  // Noted before the change, because the step can end with no current frame and the old picture
  // must still be painted over.
  const bool habia = Frames.Actual() != nullptr;
  Frames.Siguiente(sin_frame_tras_ultimo);
  if (habia && repinta) Pinta(true);
}

void TVentanaPolivalente::Pon_Frame(int indice) {
  if (Frames.Pon_Actual(indice)) Pinta(true);
}

void TVentanaPolivalente::Elige_Campos() {
  if (!Config_Global) return;
  Dialogo_Campos.Elige(Config_Global->TiempoReal_Campos_Status_MovingMap);
  if (TFramePoliv* f = Frames.Actual()) {
    f->Pon_Propietario(Documento);
    Pinta(true);
  }
}

void TVentanaPolivalente::Invalida() {
  if (plat::WindowSystem* ws = plat::window_system()) ws->invalidate(Ventana, nullptr, false);
}

void TVentanaPolivalente::Ejecuta_Aplicacion(int comando) {
  if (Aplicacion) Aplicacion->Ejecuta_Comando(comando);
}

void TVentanaPolivalente::Comando(int comando) {
  plat::WindowSystem* ws = plat::window_system();
  if (comando == Command_MovingMap_Panel_Datos) {
    Conmuta_Visible();
    // Posted, so the layout runs after this command has returned.
    if (ws) ws->post(Principal, kMsgRecoloca);
    return;
  }
  // The frames answer with what is left to do: a new layout when heights may differ, a repaint, or
  // nothing more when the application took the command.
  switch (Frames.Comando(comando, [this](int c) { Ejecuta_Aplicacion(c); })) {
    case TFramesPanel::TResultado::Recoloca:
      if (ws) ws->post(Principal, kMsgRecoloca);
      break;
    case TFramesPanel::TResultado::Repinta: Pinta(true); break;
    case TFramesPanel::TResultado::Aplicacion: break;
  }
}

void TVentanaPolivalente::Lapiz_Abajo(int32_t x, int32_t y) {
  plat::WindowSystem* ws = plat::window_system();
  if (!ws) return;
  plat::GestureInfo gesto;
  gesto.window = Ventana;
  gesto.point = plat::Point{x, y};
  gesto.flags = SHRG_RETURNCMD_NOTIFYPARENT;
  TFramePoliv* f = Frames.Actual();
  // Without a current frame a tap-and-hold counts as a tap and asks for the next frame.
  if (Reconoce_Gesto(gesto) == GN_CONTEXTMENU && f) {
    TVectorComandas lista;
    f->Menu_Contextual(TPuntoIG(x, y), lista);
    // A hold on a frame with an empty menu does nothing, and the previous menu stays owned.
    if (lista.Numero() == 0) return;
    // The last menu is kept after its popup closes, and is destroyed here or in the destructor.
    if (Menu_Popup) plat::destroy_menu(Menu_Popup);
    Menu_Popup = Crea_Menu_Popup(lista, Aplicacion ? &Aplicacion->Valores : nullptr, Documento, true);
    // The stylus point is relative to the window, while the popup menu is placed in screen
    // coordinates.
    const plat::Point p = ws->client_to_screen(Ventana, plat::Point{x, y});
    plat::track_popup_menu(Menu_Popup, 0, p.x, p.y, Ventana);
    return;
  }
  ws->post(Principal, kMsgSiguienteFrame);
}

intptr_t TVentanaPolivalente::Mensaje(plat::Hwnd ventana, uint32_t mensaje, uintptr_t wparam, intptr_t lparam) {
  plat::WindowSystem* ws = plat::window_system();
  switch (mensaje) {
    case plat::kWmPaint: {
      if (!ws) return 1;
      plat::PaintInfo paint;
      plat::DeviceContext* dc = ws->begin_paint(ventana, paint);
      plat::Rect r;
      ws->client_rect(ventana, r);
      Superficie.Asigna_DC(dc);
      Frames.Pinta(Superficie, TRectIG(r.left, r.top, r.right, r.bottom), 1, Dpi());
      Superficie.Libera_Selecciones();
      Superficie.Asigna_DC(nullptr);
      ws->end_paint(ventana, paint);
      return 1;
    }
    // The low 16 bits carry the command; the high word may hold a notification code.
    case plat::kWmCommand: Comando(static_cast<int>(wparam & 0xFFFF)); return 0;
    case plat::kWmLButtonDown: {
      const plat::Point p = plat::lparam_point(lparam);
      Lapiz_Abajo(p.x, p.y);
      return 0;
    }
    default: return 0;
  }
}
