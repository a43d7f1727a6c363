// Dialog 163: the full-screen host of the touch command menu. It hands the
// menu its pages (the command list "MenuPPC2", read anew at each opening),
// its paints, keys and stylus, and ends with 1 once a command is chosen.
#include "base/utiles/TVectorComandas.h"
#include "platform/dialogs/dialogs.h"
#include "shell/dialogos/TLibreriasShell.h"
#include "shell/dialogos/TRecursosShell.h"
#include "shell/paneles/Dialogos_Pintados.h"
#include "shell/paneles/Pintado_Dialogo.h"
#include "shell/paneles/TMenuTactil.h"

namespace {

constexpr int kIntro = 13;

struct TEstadoMenu {
  const TValoresAplicacion* aplicacion = nullptr;
  TDatos_LurmaGPS* documento = nullptr;
  int tecla = 0;
  int comando = -1;
};

// After a key or a release: the command read, and the end once one was chosen.
void Tras_Eleccion(TEstadoMenu& e, plat::Hwnd h, bool hecho) {
  e.comando = Menu_Tactil().Comando_Elegido();
  if (hecho && e.comando != -1) plat::end_dialog(h, plat::kIdOk);
}

intptr_t Proc_Menu(TEstadoMenu& e, plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) {
  plat::WindowSystem* ws = plat::window_system();
  TMenuTactil& menu = Menu_Tactil();
  switch (m) {
    case plat::kWmInitDialog: {
      plat::ShellInitDialog datos;
      datos.flags = 0x1B;
      datos.dialog = h;
      Inicia_Dialogo_Shell(datos);
      DString error;
      if (!Comandas_MenuPPC2.Carga(error)) {
        plat::end_dialog(h, plat::kIdCancel);
        return 1;
      }
      menu.Paginas = &Comandas_MenuPPC2;
      menu.Superficie.Asigna_Ventana(plat::window_pointer(h));
      menu.Inicializa();
      menu.Aplicacion = e.aplicacion;
      menu.Documento = e.documento;
      menu.Area = Area_Dialogo(h);
      ws->set_focus(h);
      return 1;
    }
    case plat::kWmPaint:
      Pinta_Dialogo(h, [&menu](IDC& idc, const TRectIG& area) {
        menu.Area = area;
        menu.Pinta(idc);
      });
      return 1;
    case plat::kWmKeyDown:
      menu.Pon_Tecla(static_cast<int>(w));
      return 1;
    case plat::kWmKeyUp: {
      const int tecla = static_cast<int>(w);
      if (tecla == e.tecla) {
        plat::end_dialog(h, plat::kIdOk);
      } else if (tecla != kIntro) {
        bool hecho = false;
        menu.Tecla(tecla, hecho);
        Tras_Eleccion(e, h, hecho);
      }
      return 1;
    }
    case plat::kWmMouseMove:
      menu.Arrastra(TPuntoIG(plat::lparam_point(l).x, plat::lparam_point(l).y));
      return 1;
    case plat::kWmLButtonDown:
      menu.Pulsa(TPuntoIG(plat::lparam_point(l).x, plat::lparam_point(l).y));
      return 1;
    case plat::kWmLButtonUp: {
      ws->release_capture();
      bool hecho = false;
      menu.Suelta(TPuntoIG(plat::lparam_point(l).x, plat::lparam_point(l).y), hecho);
      Tras_Eleccion(e, h, hecho);
      return 1;
    }
    case plat::kWmCommand: {
      const int32_t id = static_cast<int32_t>(w & 0xFFFF);
      if (id == plat::kIdOk) {
        bool hecho = false;
        menu.Tecla(kIntro, hecho);
        e.comando = menu.Comando_Elegido();
        if (hecho) plat::end_dialog(h, plat::kIdOk);
        return 1;
      }
      if (id == plat::kIdCancel) {
        plat::end_dialog(h, plat::kIdCancel);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace

int Dialogo_Menu_Tactil(const TValoresAplicacion* aplicacion, TDatos_LurmaGPS* documento, int tecla) {
  TEstadoMenu e;
  e.aplicacion = aplicacion;
  e.documento = documento;
  e.tecla = tecla;
  const intptr_t fin =
      Ejecuta_Dialogo(163, [&e](plat::Hwnd h, uint32_t m, uintptr_t w, intptr_t l) { return Proc_Menu(e, h, m, w, l); });
  // The window is gone: the menu lets go of its context and of the document.
  TMenuTactil& menu = Menu_Tactil();
  menu.Superficie.Libera();
  menu.Aplicacion = nullptr;
  menu.Documento = nullptr;
  return fin == plat::kIdOk ? e.comando : -1;
}
