#include "shell/pocket/TVentanaMapa.h"

#include <cstdlib>

#include "app/documento/TDatos_LurmaGPS.h"
#include "platform/system/clock.h"
#include "platform/windows/draw.h"
#include "shell/dialogos/Menus_Popup.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/pocket/TVentanaPrincipal.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"

TVentanaMapa* Ventana_Mapa_Global = nullptr;

namespace {

// Messages to the main window: bar refresh, panel update, and the timer id
// that makes it update and repaint the panel at once.
constexpr uint32_t kMsgRefrescoBarras = 6102;
constexpr uint32_t kMsgActualizaPanel = 6103;
constexpr uintptr_t kTimerPanelPrincipal = 4;

double Segundos_Tick() { return plat::clock().tick_ms() / 1000.0; }

TTempsUTC Hora_Actual() {
  TTempsUTC t;
  t.Ahora();
  return t;
}

}  // namespace

intptr_t Proc_Ventana_Mapa(plat::Hwnd ventana, uint32_t mensaje, uintptr_t wparam, intptr_t lparam) {
  return Ventana_Mapa_Global ? Ventana_Mapa_Global->Mensaje(ventana, mensaje, wparam, lparam) : 0;
}

TVentanaMapa::TVentanaMapa(TArranquePocket* arranque) : Arranque(arranque) { Ventana_Mapa_Global = this; }

TVentanaMapa::~TVentanaMapa() {
  if (Menu_Popup) plat::destroy_menu(Menu_Popup);
  if (Ventana_Mapa_Global == this) Ventana_Mapa_Global = nullptr;
}

bool TVentanaMapa::Crea(plat::Hwnd principal) {
  Timer_Reintento = 0;
  plat::WindowSystem* ws = plat::window_system();
  if (!ws) return false;
  // A second window of the class (a test, a restart) finds it registered.
  ws->register_class(kClase, &Proc_Ventana_Mapa, plat::kCsDblClks);
  plat::Rect cliente;
  ws->client_rect(principal, cliente);
  plat::CreateWindowArgs args;
  args.class_name = kClase;
  args.style = plat::kWsChild | plat::kWsVisible;
  args.width = cliente.right - cliente.left;
  args.height = (cliente.bottom - cliente.top) * 3 / 4;
  args.parent = principal;
  args.id = kIdControl;
  Padre = principal;
  Ventana = ws->create_window(args);
  if (Menu_Popup) plat::destroy_menu(Menu_Popup);
  Menu_Popup = 0;
  if (Aplicacion) {
    Aplicacion->Segundos_Fin_Pintado = Segundos_Tick();
    Aplicacion->Hora_Referencia = Hora_Actual();
  }
  return Ventana != 0;
}

void TVentanaMapa::Recoloca(int32_t arriba, int32_t abajo) {
  plat::WindowSystem* ws = plat::window_system();
  if (!ws) return;
  plat::Rect cliente;
  ws->client_rect(Padre, cliente);
  ws->move_window(Ventana, 0, arriba, cliente.right - cliente.left, abajo - arriba, true);
}

int32_t TVentanaMapa::Unidad() const {
  const int32_t u = Aplicacion ? Aplicacion->Vista.Multiplicador : 1;
  return u > 0 ? u : 1;
}

intptr_t TVentanaMapa::Mensaje(plat::Hwnd ventana, uint32_t mensaje, uintptr_t wparam, intptr_t lparam) {
  if (ventana != Ventana && Ventana != 0) return 0;
  const plat::Point p = plat::lparam_point(lparam);
  switch (mensaje) {
    case plat::kWmLButtonDown: Lapiz_Pulsado(p.x, p.y, wparam != 0); return 0;
    case plat::kWmMouseMove: Lapiz_Movido(p.x, p.y, wparam != 0); return 0;
    case plat::kWmLButtonUp: Lapiz_Levantado(p.x, p.y, wparam != 0); return 0;
    case plat::kWmLButtonDblClk: Doble_Toque(p.x, p.y); return 0;
    case plat::kWmCommand: Comando_Popup(wparam, lparam); return 0;
    case plat::kWmPaint: Pinta(); return 1;
    case plat::kWmTimer: Timer(wparam); return 0;
    case kMsgRepintado: Repintado_Pausado(); return 0;
    case plat::kWmMouseWheel:
    case MSG_REFRESCA_VISTA:
    case MSG_EDICION_PUNTO:
      if (plat::WindowSystem* ws = plat::window_system())
        ws->post(Padre, mensaje, mensaje == plat::kWmMouseWheel ? wparam : 0, mensaje == plat::kWmMouseWheel ? lparam : 0);
      return 0;
    default: return 0;
  }
}

// ---- the stylus

bool TVentanaMapa::Acepta_Lapiz(int32_t x, int32_t y) const {
  plat::WindowSystem* ws = plat::window_system();
  if (!Aplicacion || !ws || !ws->is_window(Ventana)) return false;
  // Input that reaches the view while a modal loop owns the interface (a
  // dialog or another popup) is not the user's tap on the map.
  if (!ws->is_enabled(Ventana) || (Padre && !ws->is_enabled(Padre)) || plat::tracking_window() != 0) return false;
  plat::Rect cliente;
  ws->client_rect(Ventana, cliente);
  return x >= cliente.left && x < cliente.right && y >= cliente.top && y < cliente.bottom;
}

int32_t TVentanaMapa::Distancia_Lapiz(int32_t x, int32_t y) const {
  const TPuntoIG& l = Aplicacion->Punto_Lapiz;
  return std::abs(l.x - x) + std::abs(l.y - y);
}

void TVentanaMapa::Lapiz_Pulsado(int32_t x, int32_t y, bool pulsado) {
  if (!Acepta_Lapiz(x, y)) return;
  TVisor_LurmaGPSPocket& app = *Aplicacion;
  Movido = false;
  app.Marca_Actividad();
  Gesto_Pendiente = false;
  const TPuntoIG punto(x, y);
  app.Punto_Lapiz = punto;
  // Immediate feedback: a small black cross where the stylus went down,
  // drawn straight on the window whatever surface the view holds between paints.
  if (plat::WindowSystem* ws = plat::window_system()) {
    if (plat::DeviceContext* dc = ws->get_dc(Ventana)) {
      app.Vista.Empuja_DC(dc);
      app.Vista.Asigna_Lapiz(TColorIG::Negro(), 1, 0);
      app.Vista.Pinta_Cruz(punto, 4 * Unidad());
      app.Vista.Recupera_DC();
      ws->release_dc(Ventana, dc);
    }
  }
  if (app.Marcar_Siguiente_Toque) {
    app.Marcar_Siguiente_Toque = false;
    app.Refresca_Ventana();
    Abre_Menu_Contextual();
    return;
  }
  plat::GestureInfo gesto;
  gesto.window = Ventana;
  gesto.point = plat::Point{x, y};
  gesto.flags = SHRG_RETURNCMD_NOTIFYPARENT;
  if (Reconoce_Gesto(gesto) == GN_CONTEXTMENU) {
    const TElementoGPS* editado = app.Elemento_Editado;
    const int tipo = editado ? editado->Tipo : -1;
    if (editado && tipo != ELEMENTO_MAPA && tipo != ELEMENTO_RELIEVE && tipo != ELEMENTO_POLILINEA)
      Abre_Menu_Contextual();
    else
      Gesto_Pendiente = true;  // the popup opens at the stylus-up, unless the stylus moves first
    return;
  }
  app.Lapiz_Abajo(punto, pulsado);
  if (!app.Datos || app.Datos->Flota.Hay_Actividad()) return;
  // The point the data panel reports follows the taps while the moving map is off.
  TPuntoCoord cursor;
  if (app.Vista_Vacia()) {
    cursor.x = 0;
    cursor.y = 0;
  } else {
    app.Vista.Pixel_a_Coord(punto, cursor);
  }
  app.Datos->Punto_Referencia = cursor;
  if (plat::WindowSystem* ws = plat::window_system()) ws->post(Padre, plat::kWmTimer, kTimerPanelPrincipal, 0);
}

void TVentanaMapa::Lapiz_Movido(int32_t x, int32_t y, bool pulsado) {
  plat::WindowSystem* ws = plat::window_system();
  if (!Aplicacion || !ws || !ws->is_window(Ventana)) return;
  if (pulsado) ws->set_capture(Ventana);
  const bool lejos = Distancia_Lapiz(x, y) > 3 * Unidad();
  if (lejos) Movido = true;
  const TPuntoIG punto(x, y);
  if (!Gesto_Pendiente) {
    Aplicacion->Lapiz_Mueve(punto, pulsado);
  } else if (lejos) {
    // The stylus moved away from a tap-and-hold: an ordinary drag after all.
    Gesto_Pendiente = false;
    if (pulsado) Aplicacion->Lapiz_Abajo(punto, pulsado);
  }
}

void TVentanaMapa::Lapiz_Levantado(int32_t x, int32_t y, bool pulsado) {
  plat::WindowSystem* ws = plat::window_system();
  if (!Aplicacion || !ws || !ws->is_window(Ventana)) return;
  ws->release_capture();
  TVisor_LurmaGPSPocket& app = *Aplicacion;
  app.Marca_Actividad();
  const TPuntoIG punto(x, y);
  if (Gesto_Pendiente || !Movido) app.Selecciona_En_Punto(punto, false);
  if (Gesto_Pendiente) {
    Gesto_Pendiente = false;
    Menu_Contextual();
    if (Menu_Popup) Muestra_Popup(punto);
    return;
  }
  app.Lapiz_Arriba(punto, pulsado);
}

void TVentanaMapa::Doble_Toque(int32_t x, int32_t y) {
  if (!Acepta_Lapiz(x, y)) return;
  Aplicacion->Marca_Actividad();
  if (Distancia_Lapiz(x, y) >= 4 * Unidad()) return;
  Aplicacion->Punto_Lapiz = TPuntoIG(x, y);
  Abre_Menu_Contextual();
}

// ---- the popup menu

void TVentanaMapa::Menu_Contextual() {
  if (Menu_Popup) plat::destroy_menu(Menu_Popup);
  Menu_Popup = 0;
  if (!Aplicacion) return;
  Aplicacion->Menu_Contextual(Comandos_Popup, nullptr, 0);
  if (Comandos_Popup.Numero() > 0)
    Menu_Popup = Crea_Menu_Popup(Comandos_Popup, &Aplicacion->Valores, Aplicacion->Datos, true);
}

void TVentanaMapa::Abre_Menu_Contextual() {
  if (!Aplicacion) return;
  const TPuntoIG punto = Aplicacion->Punto_Lapiz;
  Aplicacion->Selecciona_En_Punto(punto, false);
  Menu_Contextual();
  if (Menu_Popup) Muestra_Popup(punto);
}

void TVentanaMapa::Muestra_Popup(const TPuntoIG& punto) {
  plat::WindowSystem* ws = plat::window_system();
  if (!ws) return;
  const plat::Point pantalla = ws->client_to_screen(Ventana, plat::Point{punto.x, punto.y});
  // Left-aligned at the point; the choice comes back as WM_COMMAND.
  plat::track_popup_menu(Menu_Popup, 0, pantalla.x, pantalla.y, Ventana);
}

void TVentanaMapa::Comando_Popup(uintptr_t wparam, intptr_t lparam) {
  if (!Aplicacion) return;
  plat::WindowSystem* ws = plat::window_system();
  Aplicacion->Marca_Actividad();
  TElementoGPS* elemento = Aplicacion->Elemento_Editado;  // what the popup was built for
  const int32_t id = static_cast<int32_t>(wparam & 0xFFFF);
  // Full screen and the other window commands go to the main window, which
  // alone carries them out (also when the interface's I request sends them).
  if (TVentanaPrincipal::Comando_Propio(id)) {
    if (ws) ws->post(Padre, plat::kWmCommand, wparam, lparam);
    return;
  }
  // An item with a parameter text carries an id of its own: back to its
  // command. An id of that range that no item was given runs nothing.
  DString parametro;
  const int32_t comando = TComParam::Busca(id, parametro);
  if (id >= TComParam::kPrimerId && comando == id) {
    Aplicacion->Comando_Desconocido = true;
    return;
  }
  if (!Aplicacion->Ejecuta_Comando_Elemento(comando, elemento)) Aplicacion->Comando_Desconocido = true;
  if (ws) {
    ws->post(Padre, kMsgRefrescoBarras, 0, 0);
    ws->post(Padre, kMsgActualizaPanel, 0, 0);
  }
}

// ---- painting and timers

void TVentanaMapa::Pinta() {
  plat::WindowSystem* ws = plat::window_system();
  if (!ws) return;
  plat::PaintInfo paint;
  plat::DeviceContext* dc = ws->begin_paint(Ventana, paint);
  if (dc && paint.erase) {
    // The class's white background.
    plat::Gdi& gdi = plat::gdi();
    plat::GdiObject* brocha = gdi.create_solid_brush(0x00FFFFFF);
    plat::GdiObject* lapiz = gdi.create_pen(0, 1, 0x00FFFFFF);
    plat::GdiObject* brocha_previa = gdi.select_object(dc, brocha);
    plat::GdiObject* lapiz_previo = gdi.select_object(dc, lapiz);
    gdi.rectangle(dc, paint.rect.left, paint.rect.top, paint.rect.right, paint.rect.bottom);
    gdi.select_object(dc, brocha_previa);
    gdi.select_object(dc, lapiz_previo);
    gdi.delete_object(brocha);
    gdi.delete_object(lapiz);
  }
  if (dc && Aplicacion) {
    IDC_VidavaVOR& vista = Aplicacion->Vista;
    vista.Multiplicador = plat::gdi().device_caps(dc, plat::kCapLogPixelsX) / 96;
    vista.Empuja_DC(dc);
    // The view is drawn into its own 16-bit picture through the software
    // rasteriser, which turns and reprojects raster maps at any angle and
    // keeps the transparency of symbols, then copied to the window at once.
    if (vista.Empieza_Buffer_Propio(vista.Retorna_Rect(), 16) && vista.Usa_Rasterizador()) {
      vista.Borra(TColorIG::Blanco());
      Aplicacion->Pinta_Vista(&vista);
      vista.Termina_Buffer_Propio(nullptr);
    } else {
      vista.Recupera_DC();
      Aplicacion->Pinta_Vista(&vista);
      vista.Recupera_DC();
    }
  }
  ws->end_paint(Ventana, paint);
}

void TVentanaMapa::Timer(uintptr_t id) {
  plat::WindowSystem* ws = plat::window_system();
  if (!ws) return;
  if (id == kTimerAnimacion) {
    if (Aplicacion) Aplicacion->Tick_Simulacion();
    ws->post(Padre, MSG_EDICION_PUNTO, 0, 0);
  } else if (id == kTimerReintento && Timer_Reintento) {
    ws->post(Ventana, kMsgRepintado, 0, 0);
    ws->kill_timer(Ventana, kTimerReintento);
    Timer_Reintento = 0;
  }
}

// The paint pace: a request soon after the last paint waits for a retry.
void TVentanaMapa::Repintado_Pausado() {
  plat::WindowSystem* ws = plat::window_system();
  if (!ws || !Aplicacion) return;
  if (Timer_Reintento) {
    ws->kill_timer(Ventana, kTimerReintento);
    Timer_Reintento = 0;
  }
  const double transcurrido = Segundos_Tick() - Aplicacion->Segundos_Fin_Pintado;
  const double t = 2.0 * Aplicacion->Tiempo_Pintado;
  const double umbral = t < 2.0 ? t + 0.4 : t + 1.0;
  if (transcurrido > umbral) {
    Aplicacion->Repinta_Vista(&Opciones_Repintado);
    Aplicacion->Hora_Referencia = Hora_Actual();
    Aplicacion->Segundos_Fin_Pintado = Segundos_Tick();
  } else if (!Timer_Reintento) {
    ws->set_timer(Ventana, kTimerReintento, kMsReintento);
    Timer_Reintento = kTimerReintento;
  }
}
