/*
 * Creates the top-level window and routes its messages. The window system calls a plain function,
 * which forwards to the object published in Ventana_Principal_Objeto, so the object must exist
 * before its window does. Mensaje passes most of the work to Aplicacion and skips it while that
 * pointer is null. API requests go through a short-lived adapter that turns what the dispatcher
 * asks for into window and application calls.
 */
#include "shell/programa/TVentanaPrincipal.h"

#include "base/TVectorComandas.h"
#include "base/core/Registro.h"
#include "gps/TEventoGPS.h"
#include "shell/api/Atiende_Api.h"
#include "shell/api/TTransporteApi.h"
#include "shell/api/Timbre_Api.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"
#include "shell/programa/TArranquePocket.h"

TVentanaPrincipal* Ventana_Principal_Objeto = nullptr;

namespace {

// What the request dispatcher asks of the windows.
class TAnfitrionVentana : public TAnfitrionApi {
 public:
  explicit TAnfitrionVentana(TVentanaPrincipal& v) : v_(v) {}
  void Comando_Vista(int comando) override {
    // Posted to the map window, so the command runs from the message queue and not inside the
    // request being served.
    if (plat::WindowSystem* ws = plat::window_system())
      ws->post(v_.Mapa.Ventana, plat::kWmCommand, static_cast<uintptr_t>(comando), 0);
  }
  void Procesa_Sentencia_NMEA(const DString& sentencia) override {
    if (v_.Aplicacion) v_.Aplicacion->Procesa_Sentencia_NMEA(sentencia);
  }
  void Destruye_Ventana_Principal() override {
    if (plat::WindowSystem* ws = plat::window_system()) ws->destroy_window(v_.hWnd);
  }

 private:
  TVentanaPrincipal& v_;
};

intptr_t Proc_Ventana_Principal(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
  return Ventana_Principal_Objeto ? Ventana_Principal_Objeto->Mensaje(h, m, w, l) : 0;
}

}  // namespace

TVentanaPrincipal::TVentanaPrincipal(TArranquePocket* arranque) : Arranque(arranque), Mapa(arranque) {
  Ventana_Principal_Objeto = this;
}

TVentanaPrincipal::~TVentanaPrincipal() {
  plat::WindowSystem* ws = plat::window_system();
  // The window may already have gone through kWmClose, which leaves hWnd set, hence the is_window
  // check. The global pointer is cleared afterwards, so that messages raised by the destruction
  // still reach Mensaje.
  if (ws && hWnd && ws->is_window(hWnd)) ws->destroy_window(hWnd);
  if (Ventana_Principal_Objeto == this) Ventana_Principal_Objeto = nullptr;
}

bool TVentanaPrincipal::Crea_Ventana(void*, int mostrar) {
  plat::WindowSystem* ws = plat::window_system();
  if (!ws) return false;
  ws->register_class(kClase, Proc_Ventana_Principal);
  plat::Rect pantalla{0, 0, ws->presenter().screen().width(), ws->presenter().screen().height()};
  plat::CreateWindowArgs a;
  a.class_name = kClase;
  a.title = u"LurmaPocket";
  a.style = mostrar ? plat::kWsVisible : 0;
  a.width = pantalla.right;
  a.height = pantalla.bottom;
  hWnd = ws->create_window(a);
  return hWnd != 0;
}

void TVentanaPrincipal::Actualiza_Barras() {}

intptr_t TVentanaPrincipal::Mensaje(plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
  plat::WindowSystem* ws = plat::window_system();
  switch (m) {
    case plat::kWmPaint: {
      plat::PaintInfo paint;
      ws->begin_paint(h, paint);
      ws->end_paint(h, paint);
      return 0;
    }
    case plat::kWmClose:
      // A false from Cierra keeps the window open; with no application object the window closes at
      // once.
      if (!Aplicacion || Aplicacion->Cierra(true)) ws->destroy_window(h);
      return 0;
    case plat::kWmDestroy:
      ws->kill_timer(h, kTimerPanel);
      // The shared handle goes to 0 before the loop is told to quit, so its readers stop finding a
      // destroyed window.
      Ventana_Principal_Global.store(0);
      ws->quit(0);
      return 0;
    case MSG_INICIO_DIFERIDO:
      if (Aplicacion) Aplicacion->Inicio_Diferido(Linea_Comandos.c_str());
      return 0;
    case kMensajeRecargaMenus: {
      DString error;
      // A list that fails to load does not stop the ones after it, and the counter goes up either
      // way.
      for (int i = 0; i < kNumeroListasComandas; ++i) Lista_Comandas_Global(i)->Carga(error);
      ++Recargas_Menus;
      return 0;
    }
    case kMensajeAlFrente:
      ws->bring_to_top(h);
      return 0;
    case kMensajeApi:
      if (Aplicacion) {
        TAnfitrionVentana anfitrion(*this);
        Atiende_Api(*Aplicacion, anfitrion, w, l, Transporte_Api);
      }
      return 0;
    case kMensajeDatosGPS:
      if (Aplicacion) Aplicacion->MsgTiempoReal(static_cast<int>(w), l);
      return 0;
    default:
      return 0;
  }
}
