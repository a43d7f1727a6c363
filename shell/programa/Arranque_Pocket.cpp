#include "shell/programa/Arranque_Pocket.h"

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "app/documento/TDatos_LurmaGPS_Pocket.h"
#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TRegistra.h"
#include "base/utiles/TTemps.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "gps/TListaProtocolos.h"
#include "graphics/values/TColorIG.h"
#include "platform/dialogs/ui.h"
#include "platform/files/library.h"
#include "platform/files/paths.h"
#include "platform/ipc/remote_control.h"
#include "platform/system/quit_signals.h"
#include "platform/windows/sdl_presenter.h"
#include "plugins/host/TListaMapasPlugIn.h"
#include "shell/api/Timbre_Api.h"
#include "shell/dialogos/Dialogo_Mensaje.h"
#include "shell/dialogos/Dialogos_Valores.h"
#include "shell/dialogos/TEnlaceVentanas.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/pocket/Recursos_Pocket.h"
#include "shell/pocket/TVentanaPrincipal.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"
#include "shell/programa/Dlg_Acerca_De.h"
#include "shell/programa/Ganchos_Programa.h"
#include "shell/programa/TArranquePocket.h"

namespace {

// Stands for the module handle of the resource library.
int Tabla_Recursos = 0;

TTimbreApi& Timbre() {
  static TTimbreApi timbre;
  return timbre;
}

// Where the doorbell's messages go: the main window once it exists (the
// doorbell's thread; posting is safe from any thread).
// A raise goes to the interface thread itself, which brings the main window
// to the front.
void Publica_Timbre(uint32_t mensaje, uintptr_t wparam, intptr_t lparam) {
  plat::WindowSystem* ws = plat::window_system();
  const plat::Hwnd h = hWnd_Principal.load();
  if (!ws || !h) return;
  ws->post(mensaje == kMensajeAlFrente ? 0 : h, mensaje, wparam, lparam);
}

// A quit signal, posted by the signal watcher (wParam its number).
constexpr uint32_t kMensajeSenyal = 0x8003;

void Mensaje_Hilo(plat::UiMessage& m) {
  plat::WindowSystem* ws = plat::window_system();
  const plat::Hwnd h = hWnd_Principal.load();
  if (m.number == kMensajeAlFrente && ws && h) ws->bring_to_top(h);
  if (m.number == kMensajeSenyal && ws) {
    // Before the main window exists there is nothing to keep.
    if (h)
      ws->send(h, TVentanaPrincipal::kMsgFinSenyal, m.wparam, 0);
    else
      ws->quit(0);
  }
}

DString Caption_Programa() { return Idioma_GPS.Texto(1); }

// Without the resource table the program's own box has no template: the
// platform's plain box shows the text then.
void Caja_Error(const char* texto, const char* titulo) {
  Ansi_MessageBox(nullptr, texto, titulo, plat::kMbIconStop | (Handle_Recursos ? 0 : MENSAJE_SISTEMA));
}

// The language names of the definition, each cut at its first "|" and
// without its "&".
void Nombres_Idiomas(Vector<DString>& nombres) {
  for (int i = 0; i < IdiomaDefGPS_Global.Numero_Idiomas(); ++i) {
    DString n = IdiomaDefGPS_Global.Nombre_Idioma(i);
    const int barra = n.Busca_Caracter('|');
    if (barra >= 0) n = n.Subcadena(0, barra);
    n.Quita_Caracter_Todos('&');
    nombres.Inserta(&n);
  }
}

void Elige_Idioma_Primer_Arranque(TConfig& config) {
  const int actual = config.General_num_idioma.Valor();
  Vector<DString> nombres(10, 10);
  Nombres_Idiomas(nombres);
  int elegido = Dialogo_Lista(Caption_Programa().Cadena(), "Select Language:", nombres, actual);
  if (elegido < 0) elegido = 0;
  if (elegido == actual) return;
  config.General_num_idioma.Asigna(elegido);
  const plat::Cursor antes = plat::ui().set_wait_cursor();
  IdiomaDefGPS_Global.Cambia_Idioma(elegido);
  plat::ui().set_cursor(antes);
}

std::u16string Linea_Cortada(const char16_t* linea) {
  std::u16string s = linea ? linea : u"";
  if (s.size() > kLongitudMaximaLinea) s.resize(kLongitudMaximaLinea);
  return s;
}

// The port library of the program folder receives a second copy's command
// line; missing, refused or incomplete, it is skipped without a word.
void Entrega_A_Libreria_Puerto(const char16_t* linea) {
  DString ruta(kLibreriaPuerto);
  En_Directorio_Programa(ruta);
  void* libreria = plat::load_library(ruta.Cadena());
  if (!libreria) return;
  auto init = reinterpret_cast<TPuertoInit>(plat::find_symbol(libreria, "LurmaGPSPort_Init"));
  auto abre = reinterpret_cast<TPuertoAbreFichero>(plat::find_symbol(libreria, "LurmaGPSPort_OpenFile"));
  if (init && abre) {
    const DString texto(linea ? linea : u"");
    init();
    abre(texto.Cadena());
  }
  plat::free_library(libreria);
}

// The full path of the program file.
DString Ruta_Programa() {
  char ruta[4096];
  const ssize_t n = readlink("/proc/self/exe", ruta, sizeof ruta - 1);
  if (n <= 0) return DString();
  ruta[n] = 0;
  return DString(plat::system_path(ruta).c_str());
}

// The headless screen that tells the first frame after start-up.
class TPantallaSinVentana : public plat::HeadlessPresenter {
 public:
  using plat::HeadlessPresenter::HeadlessPresenter;
  void present() override {
    plat::HeadlessPresenter::present();
    if (Arrancado && !visto_ && Opciones_Programa().Primer_Marco) {
      visto_ = true;
      Opciones_Programa().Primer_Marco();
    }
  }
  bool Arrancado = false;  // the main window exists

 private:
  bool visto_ = false;
};

}  // namespace

TOpcionesPrograma& Opciones_Programa() {
  static TOpcionesPrograma opciones;
  return opciones;
}

void* Carga_Recursos() { return Opciones_Programa().Falla_Recursos ? nullptr : &Tabla_Recursos; }

bool Segunda_Instancia(const char16_t* linea) {
  const int e = Timbre().Inicia(Publica_Timbre);
  if (e == 0) return true;
  if (e != EWOULDBLOCK) {
    // No doorbell: this copy runs on alone.
    DString texto("Doorbell not started, error ");
    texto += e;
    Registra_Global(texto);
    return true;
  }
  const std::u16string texto = Linea_Cortada(linea);
  const DString ocho(texto.c_str());
  if (ocho.Compara("/reloadmenu") != 0) Entrega_A_Libreria_Puerto(texto.c_str());
  Avisa_Copia_En_Marcha(ocho.Cadena());
  return false;
}

void Para_Timbre() { Timbre().Para(); }

bool Inicializa1(TArranquePocket& a, DString& error) {
  Registra_Global("Inicializa1-1");
  TConfig& config = *a.Config;
  int idioma = config.General_num_idioma.Valor();
  if (idioma < 0) {
    idioma = 0;
    config.General_num_idioma.Asigna(0);
    Primer_Arranque = true;
  }
  if (!IdiomaDefGPS_Global.Inicializa(idioma, error)) return false;
  if (!Lista_Datums.Lee(error)) return false;
  Lista_Proyecciones.Carga();
  config.CreaCarpetaPuntos();
  TColorIG::Define_Paleta(config.Colores_Basic__Colors.Valor().Cadena());
  Lee_Zona_Horaria();

  a.Aplicacion = new TVisor_LurmaGPSPocket();
  a.Datos = new TDatos_LurmaGPS_Pocket(static_cast<TElementoGPS*>(a.Aplicacion));
  a.Aplicacion->Asigna_Datos(a.Datos);

  config.General_Path_EXE.Asigna(Ruta_Programa());
  Handle_Recursos = Carga_Recursos();
  if (!Handle_Recursos) {
    error = "Error loading LurmaResources.dll";
    return false;
  }
  Registra_Global("Inicializa1-2");
  return true;
}

void Inicializa2_hWnd(TArranquePocket& a, plat::Hwnd principal, void* recursos, plat::Hwnd mapa) {
  hWnd_Principal.store(principal);
  Ventana_Dialogo_Actual = principal;
  Handle_Recursos = recursos;
  a.Ventana_Mapa = mapa;
  Pon_Ventana_Idioma(plat::window_pointer(principal));
  Registra_Global("Inicializa2_hWnd-1");
}

bool Inicializa2(TArranquePocket& a) {
  Registra_Global("Inicializa2-1");
  plat::WindowSystem* ws = plat::window_system();
  const plat::Hwnd principal = hWnd_Principal.load();
  a.Datos->Pon_Ventanas(principal, 0, ws->queue());
  a.Aplicacion->Asigna_Ventana(a.Ventana_Mapa);
  // Never deleted: notifiers made later keep reading it.
  if (!Celda_Ventana_Principal) Celda_Ventana_Principal = new std::atomic<plat::Hwnd>(0);
  Celda_Ventana_Principal->store(principal);
  if (Primer_Arranque) {
    Elige_Idioma_Primer_Arranque(*a.Config);
    Primer_Arranque = false;
  }
  Carga_Plugins_Arranque();
  Lista_Protocolos.Crea_Lista_Protocolos();
  if (Lista_PlugIns.Existe_PlugIn_PNG()) {
    a.Aplicacion->Lee_Mapas();
    return true;
  }
  Caja_Error("Error: LurmaPlugIn_PNG file not loaded", Caption_Programa().Cadena());
  return false;
}

void Carga_Plugins_Arranque() {
  DString error;
  Lista_PlugIns.Carga_PlugIns(error);
  if (!error.Es_Vacia()) Caja_Error(error.Cadena(), Caption_Programa().Cadena());
}

int Bucle_Mensajes(TVentanaPrincipal&) { return plat::window_system()->run(); }

int WinMain(void* instancia, void*, const char16_t* linea, int mostrar) {
  TOpcionesPrograma& opciones = Opciones_Programa();
  Handle_Recursos = instancia;

  // What stands for the device's window manager and its services.
  std::unique_ptr<plat::Presenter> presentador;
  TPantallaSinVentana* sin_ventana = nullptr;
  if (opciones.Sin_Pantalla) {
    auto p = std::make_unique<TPantallaSinVentana>(opciones.Pantalla);
    sin_ventana = p.get();
    presentador = std::move(p);
  } else {
    std::string motivo;
    plat::SdlWindowSettings ajustes;
    // The window is a handheld's screen: at VGA size, one of 192 dpi, so
    // that dialogs, fonts and bars fill it as they filled the small one.
    ajustes.screen.dpi = plat::handheld_dpi(ajustes.screen.width, ajustes.screen.height);
    presentador = plat::choose_presenter(ajustes, &motivo);
    if (!motivo.empty()) Registra_Global(DString(("No window: " + motivo).c_str()));
  }
  plat::WindowSystem ventanas(*presentador);
  std::unique_ptr<plat::RemoteControl> control;
  if (!opciones.Control.empty()) {
    control = std::make_unique<plat::RemoteControl>(ventanas, opciones.Control);
    if (control->ok())
      ventanas.set_before_wait([&control] { control->serve(); });
    else
      Registra_Global(DString(("No control socket at " + opciones.Control).c_str()));
  }
  ventanas.set_thread_handler(Mensaje_Hilo);
  // TERM, HUP and INT end the program through its loop (gone before the windows).
  plat::QuitSignals senyales(
      [&ventanas](int senyal) { ventanas.post(0, kMensajeSenyal, static_cast<uintptr_t>(senyal), 0); });
  TEnlaceVentanas enlace(ventanas);
  TInterfazShell interfaz;
  plat::set_ui(&interfaz);

  int codigo = 0;
  {
    TArranquePocket arranque;
    Handle_Recursos = Carga_Recursos();
    // Requests wait until the window has opened the command line's files.
    Timbres_Api().Retiene();
    if (!Segunda_Instancia(linea)) {
      plat::set_ui(nullptr);
      return 0;
    }
    Instala_Ganchos_Programa();
    arranque.Config->Inicializa();
    if (Handle_Recursos) {
      Registra_Recursos_Pocket();
      plat::register_dialog_templates({Plantilla_Acerca_De()});
    }
    plat::Hwnd splash = 0;
    Muestra_Splash(splash);
    DString error;
    if (!Inicializa1(arranque, error)) {
      Registra_Global(error);
      Caja_Error(error.Cadena(), "LurmaGPS");
      Para_Timbre();
      plat::set_ui(nullptr);
      return 0;
    }
    {
      TVentanaPrincipal ventana(&arranque);
      ventana.Pon_Aplicacion(arranque.Aplicacion, arranque.Datos);
      ventana.Etapa_Dos = [&arranque](TVentanaPrincipal& v) {
        Inicializa2_hWnd(arranque, v.Ventana, Handle_Recursos, v.Mapa.Ventana);
        Inicializa2(arranque);
        Instala_Ganchos_Ventanas(v);
      };
      ventana.Acerca_De = [&ventana] { Muestra_Acerca_De(ventana.Ventana); };
      if (ventana.InitInstance(mostrar, Linea_Cortada(linea).c_str())) {
        Cierra_Splash(splash);
        if (auto* sdl = dynamic_cast<plat::SdlPresenter*>(presentador.get())) sdl->set_main_window(ventana.Ventana);
        if (sin_ventana) sin_ventana->Arrancado = true;
        if (opciones.Antes_Del_Bucle) opciones.Antes_Del_Bucle(ventanas, ventana);
        codigo = Bucle_Mensajes(ventana);
      }
      Cierra_Splash(splash);
      arranque.Aplicacion->Para_Timer();
      arranque.Datos->Flota.Para_Tiempo_Real(-1);
    }
    arranque.Config->Guarda_Fichero_Ini();
    Quita_Ganchos_Ventanas();
    hWnd_Principal.store(0);
    Ventana_Dialogo_Actual = 0;
  }
  Para_Timbre();
  plat::set_ui(nullptr);
  return codigo;
}
