// Dialog 130: the profile graph of one track over the whole client area.
#include <memory>

#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "base/ajustes/TConfig.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "graphics/IDCgraficas.h"
#include "graphics/TBufferIG.h"
#include "graphics/TPanelGraficas.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/menus.h"
#include "shell/dialogos/Menus_Popup.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/dialogos/Textos_Ventana.h"
#include "shell/paneles/Dialogos_Pintados.h"
#include "shell/paneles/Pintado_Dialogo.h"
#include "tracks/TVolGPS.h"

namespace {

// These are the ids of the popup menu entries, which come back to Proc_Grafica as command
// messages. The axis setting holds other numbers: 1 for distance and 0 for time.
constexpr int32_t kEjeDistancia = 2101, kEjeTiempo = 2102;

// Lives on the stack of Dialogo_Grafica_Track while the modal dialog runs. The panel is only
// borrowed from the unique_ptr there, while the menu handle belongs to this state and goes through
// Destruye_Menu.
struct TEstadoGrafica {
  TPanelGraficas* panel = nullptr;
  TVisor_LurmaGPS_Comun* aplicacion = nullptr;
  plat::Hmenu menu = 0;
};

// Clearing the handle lets this run both before each new menu and after the dialog ends without
// destroying a menu twice.
void Destruye_Menu(TEstadoGrafica& e) {
  if (e.menu) plat::destroy_menu(e.menu);
  e.menu = 0;
}

// The panel draws from its origin: into a buffer of the client's size,
// cleared to white, copied below the caption bar.
void Pinta(TEstadoGrafica& e, IDC& idc, const TRectIG& cliente) {
  const int w = cliente.Ancho(), alto = cliente.Alto();
  TBufferIG buffer;
  if (w <= 0 || alto <= 0 || !buffer.Crea(w, alto, 0) || !buffer.Tiene_DC()) return;
  IDCgraficas& g = *e.panel->interfaz;
  // From here to Recupera_DC the panel's own interface draws into the buffer. The buffer is local,
  // so the context has to be popped before this function returns.
  g.Empuja_DC(buffer.Retorna_DC());
  // A new buffer holds no face: the graph goes on the dialog's white one.
  const TColorIG fondo = TColorIG::Blanco();
  g.Asigna_Brocha(fondo);
  g.Asigna_Lapiz(fondo);
  g.Pinta_Rectangulo(TRectIG(0, 0, w, alto));
  g.Asigna_Color_Fondo(fondo);
  // The size is set at each paint, so the graph follows the client area.
  g.ancho = w;
  g.alto = alto;
  e.panel->desplazamiento_x = 0;
  e.panel->Pinta();
  g.Recupera_DC();
  idc.Pinta_Buffer(buffer, cliente);
}

// Changes the open panel and, if there is a configuration, the stored setting. The invalidation
// then brings the paint that shows the new axis.
void Eje_X(TEstadoGrafica& e, plat::Hwnd h, int32_t tipo) {
  e.panel->tipo_x = tipo;
  if (Config_Global) Config_Global->Graficas_ParamX_Graficas.Asigna(tipo);
  plat::window_system()->invalidate(h, nullptr, true);
}

void Menu_Contextual(TEstadoGrafica& e, plat::Hwnd h, plat::Point punto) {
  plat::GestureInfo gesto;
  gesto.window = h;
  gesto.point = punto;
  gesto.flags = SHRG_RETURNCMD_NOTIFYPARENT;
  if (Reconoce_Gesto(gesto) != GN_CONTEXTMENU) return;
  TVectorComandas lista;
  lista.Anyade_Comando(kEjeDistancia);
  lista.Anyade_Comando(kEjeTiempo);
  // The menu stays alive after it has been shown, so the previous one is released here and the
  // last one when the dialog has ended.
  Destruye_Menu(e);
  TVisor_LurmaGPS_Comun* a = e.aplicacion;
  e.menu = Crea_Menu_Popup(lista, a ? &a->Valores : nullptr, a ? a->Datos : nullptr, false);
  // The tap arrives in client coordinates, but the popup is placed in screen coordinates.
  const plat::Point pantalla = plat::window_system()->client_to_screen(h, punto);
  plat::track_popup_menu(e.menu, 0, pantalla.x, pantalla.y, h);
}

intptr_t Proc_Grafica(TEstadoGrafica& e, plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
  switch (m) {
    case plat::kWmInitDialog: {
      DString titulo = Idioma_Vuelos.Texto(41);
      titulo.Quita_Caracter('&');
      plat::window_system()->set_text(h, Texto_Ancho(titulo));
      plat::ShellInitDialog datos;
      datos.flags = 0xB;
      datos.dialog = h;
      Inicia_Dialogo_Shell(datos);
      return 1;
    }
    case plat::kWmPaint:
      Pinta_Dialogo(h, [&e](IDC& idc, const TRectIG& area) { Pinta(e, idc, area); });
      return 1;
    case plat::kWmCommand: {
      const int32_t id = static_cast<int32_t>(w & 0xFFFF);
      if (id == plat::kIdOk || id == plat::kIdCancel) plat::end_dialog(h, id);
      else if (id == kEjeDistancia) Eje_X(e, h, 1);
      else if (id == kEjeTiempo) Eje_X(e, h, 0);
      else return 0;
      return 1;
    }
    case plat::kWmLButtonDown:
      Menu_Contextual(e, h, plat::lparam_point(l));
      return 1;
    default:
      return 0;
  }
}

}  // namespace

void Dialogo_Grafica_Track(TVolGPS* track, TVisor_LurmaGPS_Comun* aplicacion) {
  if (!track) return;
  track->Recalculate();
  // The panel receives the address of this interval; being static, it outlives each panel.
  static const TIntervaloTemps sin_intervalo{};
  TEstadoGrafica e;
  auto panel = std::make_unique<TPanelGraficas>(track, &sin_intervalo, false);
  e.panel = panel.get();
  e.aplicacion = aplicacion;
  Ejecuta_Dialogo(130, [&e](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) { return Proc_Grafica(e, h, m, w, l); });
  Destruye_Menu(e);
}
