/*
 * Joins the application object, the document, the map window, the panel and the tool bars under
 * one main window. InitInstance creates the window, whose create message comes back through
 * Mensaje to Crea, then the children and the first layout, and posts the deferred start. Buttons,
 * menus and keys end as command messages in Comando, which handles some itself and passes the
 * others to the application object. Recoloca is the one place where the space is shared out. The
 * full-screen flag lives in the application object and must be set before Pantalla_Completa is
 * called to apply it.
 */
#include "shell/pocket/TVentanaPrincipal.h"

#include <cstdlib>

#include "app/documento/TDatos_LurmaGPS_Pocket.h"
#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/utiles/Comandos.h"
#include "base/utiles/TCursorEspera.h"
#include "base/utiles/TVectorComandas.h"
#include "platform/dialogs/command_bar.h"
#include "platform/dialogs/ui.h"
#include "platform/system/shell_services.h"
#include "platform/windows/fonts.h"
#include "platform/windows/quit.h"
#include "shell/api/Atiende_Api.h"
#include "shell/api/TTransporteApi.h"
#include "shell/api/Timbre_Api.h"
#include "shell/dialogos/Menus_Popup.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "platform/dialogs/keys.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/paneles/Dialogos_Pintados.h"
#include "shell/paneles/TFrameCamposMovingMap.h"
#include "shell/pocket/TDialogoCampos.h"
#include "shell/pocket/TVentanaMapaTotal.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"

TVentanaPrincipal* Ventana_Principal_Global = nullptr;
plat::Font* Fuente_Interfaz = nullptr;
uint32_t Ultima_Tecla = 0;

namespace {

constexpr uint32_t kWmActivate = 0x0006, kWmSettingChange = 0x001A;
constexpr uint32_t kWaInactivo = 0;
constexpr uint32_t kTeclaEnter = 13;
// Bit 30 of a key message's lparam gives the key's previous state; a key-up without it is ignored.
constexpr intptr_t kTeclaEstabaAbajo = intptr_t{1} << 30;
// Shell flags of full-screen mode: hide the task bar, the input-panel
// button and the start icon; and back: task bar and start icon shown.
constexpr uint32_t kFlagsPantallaCompleta = 0x2 | 0x8 | 0x20, kFlagsVentana = 0x1 | 0x8 | 0x10;
// Windows/WindowsMaximizeModePl value that starts in full-screen mode.
constexpr int kModoMaximizado = 3;
// Step factors of a held zoom: normal, after a slow paint, while the fleet moves.
constexpr double kFactorZoom = 0.92, kFactorZoomLento = 0.8, kFactorZoomFlota = 0.75;

TConfig* C() { return Config_Global; }

// The member pointer lets one function read any boolean setting, and the given default serves
// while no configuration exists.
bool Ajuste(TboolConfig TConfig::*miembro, bool defecto) {
  return C() ? (C()->*miembro).Valor() : defecto;
}

// What the interface dispatcher needs of the windows.
class TAnfitrionPrincipal : public TAnfitrionApi {
 public:
  explicit TAnfitrionPrincipal(TVentanaPrincipal& principal) : principal_(principal) {}
  // Run at once (not posted) so that the reply can tell whether it worked.
  TResultado Comando_Vista(int comando) override {
    plat::WindowSystem* ws = plat::window_system();
    TVisor_LurmaGPSPocket* visor = principal_.Aplicacion;
    if (!ws || !visor || !ws->is_window(visor->hWnd_Vista)) return TResultado::Fallido;
    // Both flags may still hold the result of an earlier command. They are cleared first and read
    // after send, which returns only when the command has been handled; an unknown command takes
    // precedence over a failed one.
    visor->Comando_Fallido = visor->Comando_Desconocido = false;
    ws->send(visor->hWnd_Vista, plat::kWmCommand, static_cast<uintptr_t>(comando), 0);
    if (visor->Comando_Desconocido) return TResultado::Desconocido;
    return visor->Comando_Fallido ? TResultado::Fallido : TResultado::Hecho;
  }
  void Procesa_Sentencia_NMEA(const DString& sentencia) override {
    if (principal_.Aplicacion) principal_.Aplicacion->Procesa_Sentencia_NMEA(sentencia);
  }
  void Destruye_Ventana_Principal() override {
    // The destroy message that follows removes the menus and ends the message loop.
    if (plat::WindowSystem* ws = plat::window_system()) ws->destroy_window(principal_.Ventana);
  }

 private:
  TVentanaPrincipal& principal_;
};

}  // namespace

intptr_t Proc_Ventana_Principal(plat::Hwnd ventana, uint32_t mensaje, uintptr_t wparam, intptr_t lparam) {
  return Ventana_Principal_Global ? Ventana_Principal_Global->Mensaje(ventana, mensaje, wparam, lparam) : 0;
}

TVentanaPrincipal::TVentanaPrincipal(TArranquePocket* arranque) : Arranque(arranque), Panel(arranque), Mapa(arranque) {
  for (TBarraHerramientas& b : Barras) b.Propietario = this;
  // Published before any window exists, because the window procedure needs the object as soon as
  // create_window sends its first messages.
  Ventana_Principal_Global = this;
  Lee_Pantalla();
  plat::WindowSystem* ws = plat::window_system();
  const int dpi = ws ? ws->presenter().dpi() : 96;
  // Scaling starts above 150 dpi: 192 dpi gives Escala 2.0 and doubles the bar height, while 144
  // dpi keeps both defaults.
  if (dpi > 150) {
    Escala = dpi * (1.0 / 96);
    Altura_Barra = static_cast<int32_t>(Escala * kAlturaBarra);
  }
  plat::FontRecord fuente;
  // The font follows the bar height in the fixed proportion kFuente to kAlturaBarra.
  fuente.height = Altura_Barra * kFuente / kAlturaBarra;
  const char16_t arial[] = u"Arial";
  // The count includes the closing null, so six units are copied for the five letters.
  for (size_t i = 0; i < sizeof arial / sizeof arial[0]; ++i) fuente.face[i] = arial[i];
  // The font is shared through a global, so one made by an earlier object is deleted before it is
  // replaced.
  if (Fuente_Interfaz) plat::gdi().delete_object(Fuente_Interfaz);
  Fuente_Interfaz = plat::gdi().create_font(fuente);
}

TVentanaPrincipal::~TVentanaPrincipal() {
  // After a normal end the window is already destroyed, and its timers with it; they are stopped
  // here only if it still exists.
  if (plat::WindowSystem* ws = plat::window_system(); ws && Ventana && ws->is_window(Ventana)) {
    ws->kill_timer(Ventana, kTimerZoom);
    ws->kill_timer(Ventana, kTimerPanel);
  }
  // Only the object that is still published frees the font. If a newer one has taken over, the
  // font is the newer one's.
  if (Ventana_Principal_Global == this) {
    Ventana_Principal_Global = nullptr;
    if (Fuente_Interfaz) plat::gdi().delete_object(Fuente_Interfaz);
    Fuente_Interfaz = nullptr;
  }
}

void TVentanaPrincipal::Lee_Pantalla() {
  plat::WindowSystem* ws = plat::window_system();
  if (!ws) return;
  plat::Surface& s = ws->presenter().screen();
  Ancho_Pantalla = s.width();
  // A surface height can carry a minus sign for its row order; only its size matters here.
  Alto_Pantalla = std::abs(s.height());
}

void TVentanaPrincipal::Pon_Aplicacion(TVisor_LurmaGPSPocket* visor, TDatos_LurmaGPS_Pocket* datos) {
  Aplicacion = visor;
  Documento = datos;
  Mapa.Aplicacion = visor;
  Panel.Aplicacion = visor;
  // With a null application object the pointers in the map and the panel are cleared too, but no
  // hooks are installed.
  if (!visor) return;
  // The overview window, the field chooser and the satellite dialog that
  // the application's commands open.
  visor->Ganchos.Existe_Miniatura = [] { return Ventana_Mapa_Total.Abierta(); };
  visor->Ganchos.Area_Miniatura = [](TRectIG& area) { area = Ventana_Mapa_Total.Cliente; };
  // The hook keeps the raw pointer of the very object that stores it, so it must not be copied
  // into something that outlives that object.
  visor->Ganchos.Mueve_Miniatura = [visor](const TRectIG& rect) {
    plat::WindowSystem* ws = plat::window_system();
    if (!ws || !Ventana_Mapa_Total.Abierta()) return;
    // The rectangle is relative to the view, whereas the popup is moved in screen coordinates. A
    // rectangle 100 by 70 gives a window 94 high with its caption, and the extent passed on starts
    // again at 0, 0.
    const plat::Point p = ws->client_to_screen(visor->hWnd_Vista, plat::Point{rect.left, rect.top});
    ws->move_window(Ventana_Mapa_Total.Ventana, p.x, p.y, rect.Ancho(), rect.Alto() + TVentanaMapaTotal::kAlturaTitulo);
    Ventana_Mapa_Total.Pon_Extension(TRectIG(0, 0, rect.Ancho(), rect.Alto()), visor->Marco_Miniatura);
  };
  visor->Ganchos_Comandos.Abre_Miniatura = [](TVisor_LurmaGPSPocket& v) { Ventana_Mapa_Total.Abre(&v); };
  visor->Ganchos_Comandos.Cierra_Miniatura = [] { Ventana_Mapa_Total.Cierra(); };
  visor->Ganchos_Comandos.Elige_Campos = [](TstringConfig& campos) { Dialogo_Campos.Elige(campos); };
  // Command 232: the satellite status of the document, refreshing itself.
  visor->Ganchos_Comandos.Dialogo_Satelites = [](TDatos_LurmaGPS& datos) { Dialogo_Satelites(&datos, nullptr); };
  // The data-field frame's command 230 runs the same chooser.
  Pon_Elige_Campos([](TstringConfig& campos) { return Dialogo_Campos.Elige(campos); });
}

bool TVentanaPrincipal::Crea_Ventana(const void* /*recursos*/, int /*mostrar*/) {
  plat::WindowSystem* ws = plat::window_system();
  if (!ws) return false;
  ws->register_class(kClase, &Proc_Ventana_Principal);
  Lee_Pantalla();
  plat::CreateWindowArgs a;
  a.class_name = kClase;
  a.title = u"LurmaPocket";
  a.style = plat::kWsVisible;
  a.width = Ancho_Pantalla;
  a.height = Alto_Pantalla;
  // The create message arrives during this call, so Crea has already stored Ventana and built the
  // command bar when it returns.
  Ventana = ws->create_window(a);
  return Ventana != 0;
}

bool TVentanaPrincipal::InitInstance(int mostrar, const char16_t* linea) {
  Linea_Comandos = linea ? linea : u"";
  Mapa.Aplicacion = Aplicacion;
  if (!Crea_Ventana(nullptr, mostrar)) return false;
  plat::WindowSystem* ws = plat::window_system();
  Ventana_Dialogo_Actual = Ventana;
  Mapa.Crea(Ventana);
  // This hook runs between the two children: a document set here is the one the panel's frames
  // receive just below.
  if (Etapa_Dos) Etapa_Dos(*this);
  Panel.Crea(Ventana, Documento);
  ws->show_window(Ventana, true);
  // The size message the first showing gives: the first layout, now that
  // the panel exists.
  Recoloca();
  ws->update_window(Ventana);
  Actualiza_Barras();
  // Posted, so the deferred start waits for the message loop and the window is on the screen by
  // then.
  ws->post(Ventana, kMsgTrasCreacion);
  ws->set_timer(Ventana, kTimerPanel, kMsPanel);
  return true;
}

intptr_t TVentanaPrincipal::Crea(plat::Hwnd ventana) {
  Ventana = ventana;  // the bars' boxes are owned by it already
  // The structure must state its own size before the shell is given it with a setting change.
  Activacion.cbSize = sizeof(TInfoActivacion);
  if (!Crea_Barra_Comandos(ventana)) {
    plat::ui().message_box(plat::window_pointer(ventana), u"Error loading CommandBar", u"LurmaGPS",
                           plat::kMbIconStop);
    // Without a command bar the program cannot be operated, so the message loop is told to end.
    plat::post_quit(0);
    return 1;
  }
  Asocia_Teclas(ventana);
  return 0;
}

void TVentanaPrincipal::Recoloca() {
  plat::WindowSystem* ws = plat::window_system();
  // Size messages can come before the window is known or after it has gone.
  if (!ws || !ws->is_window(Ventana)) return;
  plat::Rect r;
  ws->client_rect(Ventana, r);
  Lee_Pantalla();
  const bool completa = Aplicacion && Aplicacion->Pantalla_Completa;
  // The menu bar is our child at the bottom of the client area: the bars
  // stack above it, each overlapping the one below by a pixel or two.
  int32_t h = r.bottom - r.top;
  if (!completa && Barra_Menu) h -= Altura_Barra;
  const bool extra = Ajuste(&TConfig::Windows_Extra_Toolbar, true);
  for (int i = 0; i < 3; ++i) {
    TBarraHerramientas& b = Barras[i];
    if (!b.Ventana) continue;
    // The first two bars follow the setting and the third its own flag; a bar without buttons is
    // hidden in either case.
    const bool quiere = i < 2 ? extra : Tercera_Barra;
    if (quiere && b.Numero_Botones > 0 && !completa) {
      // The bar reaches one pixel past each side: with a client width of 240 it runs from -1 to
      // 241, which puts its side borders out of sight.
      ws->move_window(b.Ventana, -1, h - Altura_Barra + (i == 0 ? 1 : 2), r.right + 2, Altura_Barra, true);
      ws->show_window(b.Ventana, true);
      // From here h is the lower limit for whatever comes next. At scale 1, an h of 294 becomes
      // 270 after one bar; hidden bars take nothing.
      h = static_cast<int32_t>(h - Escala * 24);
    } else {
      ws->show_window(b.Ventana, false);
    }
  }
  int32_t arriba = h;
  if (Panel.Visible && Panel.Ventana) {
    // The panel's preferred height is given for 96 dpi, so it is scaled before the top edge is
    // worked out. Without a panel the map reaches down to h.
    arriba = Top_Panel(h, Altura_Panel(Panel.Altura_Preferida(), Escala));
    Panel.Recoloca(arriba, h);
  }
  Mapa.Recoloca(0, arriba);
  if (Aplicacion) Aplicacion->Repinta_Vista();
}

void TVentanaPrincipal::Pantalla_Completa(bool mueve) {
  plat::WindowSystem* ws = plat::window_system();
  if (!ws || !ws->is_window(Ventana)) return;
  Lee_Pantalla();
  const int32_t w = Ancho_Pantalla, h = Alto_Pantalla;
  ws->bring_to_top(Ventana);
  // The flag is only read here; the caller has already changed it. With mueve false the window
  // keeps its rectangle and just the shell and the bars are adapted.
  if (Aplicacion && Aplicacion->Pantalla_Completa) {
    Aplicacion->Marca_Actividad();  // the view tells how to leave full screen
    if (mueve) ws->move_window(Ventana, 0, 0, w, h, true);
    Pantalla_Completa_Shell(Ventana, kFlagsPantallaCompleta);
    if (Barra_Menu) ws->show_window(Barra_Menu, false);
    Actualiza_Barras();
  } else {
    // Outside full screen the window starts one bar height below the top and is shorter by the
    // same amount.
    if (mueve) ws->move_window(Ventana, 0, Altura_Barra, w, h - Altura_Barra, true);
    Pantalla_Completa_Shell(Ventana, kFlagsVentana);
    if (Barra_Menu) ws->show_window(Barra_Menu, true);
    if (Barras[0].Ventana) ws->update_window(Barras[0].Ventana);
  }
  // Moving the window may already have caused a layout, but the menu bar was shown or hidden after
  // that, so the space is shared out again.
  Recoloca();
}

void TVentanaPrincipal::Tras_Creacion() {
  if (Aplicacion) Aplicacion->Inicio_Diferido(Linea_Comandos.c_str());
  // The flag is set directly. The full-screen command would refuse while the view is empty, which
  // it may be at the start.
  if (C() && C()->Windows_WindowsMaximizeModePl.Valor() == kModoMaximizado && Aplicacion) {
    Aplicacion->Pantalla_Completa = true;
    Pantalla_Completa(true);
  }
  // The command line's files are open: the interface's requests may come.
  Timbres_Api().Abre();
}

void TVentanaPrincipal::Activacion_Ventana(uintptr_t wparam) {
  // Activation can arrive while the window is still being created.
  if (!Ventana) return;
  // The low word holds the activation state; the high word, which tells whether the window is
  // minimised, is masked off.
  if ((wparam & 0xFFFF) != kWaInactivo) {
    Preferencia_Teclado(Ventana, plat::kSipDown);
  } else if (Aplicacion && Aplicacion->Pantalla_Completa) {
    // Full screen ends when another window becomes active, so that the task bar and the start icon
    // come back for it.
    Aplicacion->Pantalla_Completa = false;
    Pantalla_Completa(true);
  }
}

void TVentanaPrincipal::Tiempo_Real(uintptr_t wparam, intptr_t lparam) {
  const int cambio = Aplicacion ? Aplicacion->MsgTiempoReal(static_cast<int>(wparam), lparam) : 0;
  // The frame's data are brought up to date on each message, but it is painted only when the
  // application object reports a change.
  Panel.Actualiza();
  if (cambio) Panel.Pinta(false);
}

void TVentanaPrincipal::Timer(uintptr_t id) {
  if (id == kTimerZoom) {
    Repite_Zoom();
  } else if (id == kTimerPanel) {
    Panel.Actualiza();
    Panel.Pinta(false);
  }
}

intptr_t TVentanaPrincipal::Mensaje(plat::Hwnd ventana, uint32_t mensaje, uintptr_t wparam, intptr_t lparam) {
  plat::WindowSystem* ws = plat::window_system();
  switch (mensaje) {
    case plat::kWmCreate: return Crea(ventana);
    case plat::kWmDestroy:
      Borra_Menus();
      if (Barra_Menu && ws) ws->destroy_window(Barra_Menu);
      Barra_Menu = 0;
      plat::post_quit(0);
      return 0;
    case plat::kWmSize: Recoloca(); return 0;
    case kWmActivate: Activacion_Ventana(wparam); return 0;
    case kWmSettingChange: return Cambio_Configuracion_Shell(ventana, wparam, lparam, &Activacion);
    case plat::kWmNotify: Notificacion(lparam); return 0;
    case plat::kWmKeyDown:
      // Keys that act on the map are used up on the press and are not remembered; the others wait
      // for their release.
      if (!Tecla_Mapa(static_cast<uint32_t>(wparam))) Ultima_Tecla = static_cast<uint32_t>(wparam);
      return 0;
    case plat::kWmMouseWheel: Rueda(wparam, lparam); return 0;
    case plat::kWmKeyUp:
      if (!(lparam & kTeclaEstabaAbajo)) return 0;
      // Enter counts only if its press was seen here too. When a dialog closes on the press of
      // Enter, the release lands in this window with Ultima_Tecla at 0 and must not start a
      // command.
      if (!(wparam == kTeclaEnter && Ultima_Tecla != kTeclaEnter)) Tecla_Soltada(static_cast<uint32_t>(wparam));
      Ultima_Tecla = 0;
      return 0;
    case plat::kWmCommand: return Comando(ventana, wparam, lparam);
    case plat::kWmTimer: Timer(wparam); return 0;
    case plat::kWmLButtonDblClk: return 0;
    case kMsgTiempoReal: Tiempo_Real(wparam, lparam); return 0;
    case kMsgTrasCreacion: Tras_Creacion(); return 0;
    case kMsgRecargaMenus: Recarga_Menus(); return 0;
    case kMsgActualizaBarras: Actualiza_Barras(); return 0;
    case kMsgActualizaPanel: Panel.Actualiza(); return 0;
    case kMsgParaMovingMap:
      // Without activity in the fleet there is nothing to stop, and the bars stay as they are.
      if (Documento && Aplicacion && Documento->Flota.Hay_Actividad()) {
        Aplicacion->Para_Moving_Map_Pocket();
        Actualiza_Barras();
      }
      return 0;
    case kMsgPanelTimer:
      Panel.Actualiza();
      Panel.Pinta(false);
      return 0;
    case TVentanaPolivalente::kMsgSiguienteFrame:
      // No repaint is asked for, because the layout that follows gives the panel the new frame's
      // height.
      Panel.Siguiente_Frame(false, false);
      Recoloca();
      return 0;
    case TVentanaPolivalente::kMsgRecoloca: Recoloca(); return 0;
    case kMsgApi:
      if (Aplicacion) {
        // The host object lives on the stack for this one request, so nothing may keep a reference
        // to it.
        TAnfitrionPrincipal anfitrion(*this);
        Atiende_Api(*Aplicacion, anfitrion, wparam, lparam, Transporte_Api);
      }
      return 0;
    case kMsgIgnorado: return 0;
    case kMsgFinSenyal: Fin_Por_Senyal(static_cast<int>(wparam)); return 0;
    default: return 0;
  }
}

void TVentanaPrincipal::Fin_Por_Senyal(int senyal) {
  DString texto("Signal ");
  texto += senyal;
  texto += ": the program ends without questions";
  Registra_Global(texto, true);
  if (Aplicacion) {
    Aplicacion->Para_Timer();
    Aplicacion->Termina_Sin_Preguntas();
  }
  // The dialogs it owns go with it: a question on the screen ends unanswered.
  plat::WindowSystem* ws = plat::window_system();
  // Comes last, since the destroy message ends the message loop. The window may already have gone
  // by now.
  if (ws && ws->is_window(Ventana)) ws->destroy_window(Ventana);
}

// ---- held zoom buttons

void TVentanaPrincipal::Notificacion(intptr_t lparam) {
  const auto* n = reinterpret_cast<const plat::NotifyToolbar*>(lparam);
  if (!n || (n->item != kBotonZoomMas && n->item != kBotonZoomMenos) || !Aplicacion) return;
  plat::WindowSystem* ws = plat::window_system();
  if (n->header.code == plat::kTbnBeginDrag) {
    // With continuous zoom switched off, Zoom_Repetido stays untouched and the button's click
    // zooms as a normal command.
    if (!Ajuste(&TConfig::Vistas_Continuous_Zoom, true)) return;
    // If the timer is already running, a new press only changes the direction below.
    if (!Timer_Zoom) {
      ws->set_timer(Ventana, kTimerZoom, kMsZoom);
      Timer_Zoom = kTimerZoom;
      Aplicacion->Vista.dibujo_rapido = true;
    }
    // Stays set after the release on purpose: Comando uses it to recognise and drop the click that
    // ends the hold.
    Zoom_Repetido = n->item == kBotonZoomMas ? Command_Vistas_Zoom_Mas : Command_Vistas_Zoom_Menos;
  } else if (n->header.code == plat::kTbnEndDrag) {
    if (!Timer_Zoom) return;
    ws->kill_timer(Ventana, kTimerZoom);
    Timer_Zoom = 0;
    Aplicacion->Vista.dibujo_rapido = false;
    // The steps were drawn in quick mode, so the view is drawn once more after that mode is off.
    Aplicacion->Repinta_Vista(nullptr);
  }
}

void TVentanaPrincipal::Repite_Zoom() {
  if (!Aplicacion) return;
  // Eight ticks at 0.92 scale the view by about 1.95, and so do three at 0.8: when painting is
  // slow, fewer and larger steps cover the same change.
  double factor = Aplicacion->Vista_Lenta ? kFactorZoomLento : kFactorZoom;
  // Fleet activity overrides both other factors, whatever the last paint took.
  if (Documento && Documento->Flota.Hay_Actividad()) factor = kFactorZoomFlota;
  // Both controller calls scale the view by 1 / value: the zoom-out step
  // passes the inverse of the factor, so that it zooms out by the factor.
  if (Zoom_Repetido == Command_Vistas_Zoom_Mas) Aplicacion->Centra_Mapa_Escala(nullptr, false, factor);
  else if (Zoom_Repetido == Command_Vistas_Zoom_Menos) Aplicacion->Centra_Mapa_Zoom(nullptr, false, 1.0 / factor);
}

void TVentanaPrincipal::Zoom(int comando, bool pregunta_panel) {
  // The panel's frame is asked first, and if it uses the step the map does not zoom. Keys pass
  // false and go straight to the map.
  if (pregunta_panel && (comando == Command_Vistas_Zoom_Mas ? Panel.Incrementa() : Panel.Decrementa())) return;
  if (!Aplicacion) return;
  if (comando == Command_Vistas_Zoom_Mas) Aplicacion->Centra_Mapa_Escala(nullptr, true, -1);
  else Aplicacion->Centra_Mapa_Zoom(nullptr, true, -1);
}

// ---- keys

void TVentanaPrincipal::Tecla_Soltada(uint32_t tecla) {
  // The first entry for the key wins. Its command is posted as a command message, so it takes the
  // same path through Comando as a button or a menu.
  for (int i = 0; i < Comandas_KeysPPC.Numero(); ++i) {
    const TItemComanda* item = Comandas_KeysPPC.Puntero(i);
    if (item && static_cast<uint32_t>(item->Parametro) == tecla) {
      if (plat::WindowSystem* ws = plat::window_system())
        ws->post(Ventana, plat::kWmCommand, static_cast<uintptr_t>(item->Comando), 0);
      return;
    }
  }
}

bool TVentanaPrincipal::Tecla_Mapa(uint32_t tecla) {
  // Without an application object no key is used up, so the caller remembers it for its release.
  if (!Aplicacion) return false;
  switch (tecla) {
    case plat::kVkAdd:
    case plat::kVkPageUp: Zoom(Command_Vistas_Zoom_Mas, false); return true;
    case plat::kVkSubtract:
    case plat::kVkPageDown: Zoom(Command_Vistas_Zoom_Menos, false); return true;
    case plat::kVkLeft:
    case plat::kVkUp:
    case plat::kVkRight:
    case plat::kVkDown:
      // A step of the view, or of the map cursor while it is shown.
      Aplicacion->Tecla_Cursor(static_cast<int>(tecla));
      return true;
    case plat::kVkEsc:
      // Outside full screen the key is left unused, and its release can then run a command
      // assigned to it.
      if (!Aplicacion->Pantalla_Completa) return false;
      Aplicacion->Pantalla_Completa = false;
      Pantalla_Completa(true);
      return true;
    default: return false;
  }
}

void TVentanaPrincipal::Rueda(uintptr_t wparam, intptr_t lparam) {
  plat::WindowSystem* ws = plat::window_system();
  // The sign gives the direction. A value of 0 ends the method below, so movement short of a notch
  // does nothing.
  const int muescas = plat::wheel_notches(wparam);
  if (!Aplicacion || !ws || !muescas || !ws->is_window(Aplicacion->hWnd_Vista)) return;
  // About the point under the pointer, which stays where it is.
  const plat::Point pantalla = plat::lparam_point(lparam);
  // Wheel messages give screen coordinates, so the view's origin is subtracted: a pointer at 130,
  // 90 over a view at 10, 40 means the point 120, 50.
  const plat::Point origen = ws->client_to_screen(Aplicacion->hWnd_Vista, plat::Point{0, 0});
  const TPuntoIG punto(pantalla.x - origen.x, pantalla.y - origen.y);
  // One complete step for each notch: -3 zooms out three times about the same point.
  for (int i = 0; i < std::abs(muescas); ++i) {
    if (muescas > 0) Aplicacion->Centra_Mapa_Escala(&punto, true, -1);
    else Aplicacion->Centra_Mapa_Zoom(&punto, true, -1);
  }
}

// ---- commands

void TVentanaPrincipal::Elige_Comando() {
  // The key assigned to this command is handed to the menu dialog, -1 when there is none. With
  // several entries the last one counts, as the loop does not stop at a match.
  int tecla = -1;
  for (int i = 0; i < Comandas_KeysPPC.Numero(); ++i)
    if (const TItemComanda* item = Comandas_KeysPPC.Puntero(i); item && item->Comando == Command_Elige_Comando)
      tecla = item->Parametro;
  const bool completa = Aplicacion && Aplicacion->Pantalla_Completa;
  const int elegido = Dialogo_Menu_Tactil(Aplicacion ? &Aplicacion->Valores : nullptr, Documento, tecla);
  if (completa) Pantalla_Completa(true);
  // -1 means that nothing was chosen. The choice is posted, so it runs after this command has
  // finished.
  if (elegido != -1)
    if (plat::WindowSystem* ws = plat::window_system())
      ws->post(Ventana, plat::kWmCommand, static_cast<uintptr_t>(elegido), 0);
}

void TVentanaPrincipal::Canal_Puerto_1() {
  if (!Documento || !Aplicacion) return;
  // The state of port 1 decides the direction, so the same command switches the channel on and
  // off.
  if (!Documento->Flota.Canal_Activo(1)) {
    Documento->Activa_Canal(0, true, 0, false, 1);
    Aplicacion->Repinta_Vista(nullptr);
    Aplicacion->Refresca_Ventana();
  } else {
    // The wait cursor lasts until the end of this block and so covers the closing of the channel
    // and the repaint.
    TCursorEspera espera;
    Documento->Desactiva_Canal(0, 1);
    Aplicacion->Repinta_Vista(nullptr);
  }
}

bool TVentanaPrincipal::Comando_Propio(int32_t comando) {
  // The list is narrower than what Comando handles: the zoom commands, for example, are answered
  // there but give false here.
  switch (comando) {
    case Command_Elige_Comando:
    case Command_Vistas_Pantalla_Completa:
    case Command_MovingMap_Panel_Datos:
    case Command_MovingMap_Activa_GPS_Silencio:
    case Command_Archivo_Salir:
    case Command_Ayuda_Acerca_De: return true;
    default: return false;
  }
}

intptr_t TVentanaPrincipal::Comando(plat::Hwnd ventana, uintptr_t wparam, intptr_t /*lparam*/) {
  if (Aplicacion) Aplicacion->Marca_Actividad();
  int32_t id = static_cast<int32_t>(wparam & 0xFFFF);
  // The button ids are translated first, because Zoom_Repetido holds commands and the comparison
  // below would otherwise never match.
  if (id == kBotonZoomMas) id = Command_Vistas_Zoom_Mas;
  else if (id == kBotonZoomMenos) id = Command_Vistas_Zoom_Menos;
  // This is the click that follows a held zoom button. The timer has done the zooming already, so
  // it is dropped once and the mark is cleared.
  if (id == Zoom_Repetido) {
    Zoom_Repetido = -1;
    return 1;
  }
  DString parametro;
  // An id can stand for a command with a text; the text is kept in parametro for the application
  // object further down.
  const int32_t comando = TComParam::Busca(id, parametro);
  plat::WindowSystem* ws = plat::window_system();
  switch (comando) {
    case Command_Elige_Comando: Elige_Comando(); return 0;
    case Command_Vistas_Zoom_Mas:
    case Command_Vistas_Zoom_Menos: Zoom(comando, true); return 0;
    case Command_Vistas_Pantalla_Completa:
      if (Aplicacion) {
        // Leaving full screen is always possible, but entering it needs a view that is not empty.
        Aplicacion->Pantalla_Completa = !Aplicacion->Pantalla_Completa && !Aplicacion->Vista_Vacia();
        Pantalla_Completa(true);
      }
      return 0;
    case Command_MovingMap_Activa_GPS:
    case 40077:
      if (Aplicacion) Aplicacion->Inicia_Moving_Map();
      Actualiza_Barras();
      return 0;
    case Command_MovingMap_Panel_Datos:
      Panel.Conmuta_Visible();
      Recoloca();
      return 0;
    case Command_MovingMap_Campos_Estado: Panel.Elige_Campos(); return 0;
    // Starts the same as the command above, but leaves the bars as they are.
    case Command_MovingMap_Activa_GPS_Silencio:
      if (Aplicacion) Aplicacion->Inicia_Moving_Map();
      return 0;
    case Command_MovingMap_Activa_Amigos:
    case 40126:
      Canal_Puerto_1();
      Actualiza_Barras();
      return 0;
    case Command_Archivo_Salir:
    case 40002:
      // The application object can refuse to close, and then the window stays.
      if (Aplicacion && Aplicacion->Cierra(true) && ws) ws->destroy_window(ventana);
      return 0;
    case Command_Archivo_559: return 0;
    case Command_Ayuda_Acerca_De:
    case 40003:
      if (Acerca_De) Acerca_De();
      return 0;
    case 40046:
      if (Aplicacion) Aplicacion->Modo_Marca(LAPIZ_COORDENADAS);
      return 0;
    case 40074:
      // Here the step after the last frame shows no frame at all, unlike a tap on the panel, which
      // passes false.
      Panel.Siguiente_Frame(true, false);
      Recoloca();
      return 0;
    case 40109:
      if (C()) C()->Windows_Extra_Toolbar.Asigna(!C()->Windows_Extra_Toolbar.Valor());
      // The bars come before the layout, because Recoloca hides a bar that has no buttons.
      Actualiza_Barras();
      Recoloca();
      return 0;
    default: break;
  }
  if (!Aplicacion) return 0;
  // The text is valid only during this one call. It is emptied afterwards so that a later command
  // without a text does not find it.
  Aplicacion->Texto_Parametro = parametro;
  const bool hecho = Aplicacion->Ejecuta_Comando(comando);
  Aplicacion->Texto_Parametro = DString();
  // The bars are brought up to date only after a command that was carried out.
  if (!hecho) return 0;
  Actualiza_Barras();
  return 0;
}
