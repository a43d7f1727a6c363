// The handheld's own command numbers; every other number goes to the
// controller. Every number of the table answers true, also when its
// procedure refuses or its window is not installed.
#include "app/documento/Ganchos_Shell.h"
#include "app/visor/Utilidades_Mapa.h"
#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/TCursorEspera.h"
#include "shell/dialogos/Dialogo_Fichero.h"
#include "shell/dialogos/TAhorroPantalla.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"

namespace {

// The message-box style that keeps the box above every window.
constexpr uint32_t kMbSistema = 0x1000;

// The file dialog of a kind with a "Menu" text as its title; true with a path.
bool Pide_Fichero(int tipo, int titulo, DString& ruta, TFiltroFichero filtro = nullptr, void* contexto = nullptr) {
  const DString t = Sin_Ampersand(Idioma_Menu.Texto(titulo));
  return Dialogo_Fichero_Shell(tipo, ruta, 0, t.Cadena(), nullptr, nullptr, nullptr, filtro, contexto) &&
         !ruta.Es_Vacia();
}

}  // namespace

void TVisor_LurmaGPSPocket::Modo_Vista_Desplazamiento() {
  Modo_Insercion = 0;
  Vista.modo = TZoomScrolls::MODO_DESPLAZA;
}

bool TVisor_LurmaGPSPocket::Ejecuta_Comando(int comando) {
  Marca_Actividad();
  try {
    switch (comando) {
      // ---- view and screen
      case 104:
        Modo_Insercion = 0;
        Vista.modo = TZoomScrolls::MODO_ZOOM_RECT;
        Vista.Notifica_Codigo(3);
        Refresca_Ventana();
        return true;
      case 105:
      case 142:
        Modo_Insercion = 0;
        Vista.modo = comando == 105 ? TZoomScrolls::MODO_DESPLAZA : TZoomScrolls::MODO_GIRA;
        Refresca_Ventana();
        return true;
      case 106:
        Vista_Completa();
        Refresca_Ventana();
        return true;
      case 109:
        Alterna_Miniatura();
        Refresca_Ventana();
        return true;
      case 116: Pide_Rotacion(); return true;
      case 141: Ahorro_Pantalla.Apaga(); return true;
      case 143:
        Marcar_Siguiente_Toque = true;
        Refresca_Ventana();
        return true;
      case 564:
        // The platform's windows have no minimised state: the view is hidden.
        if (plat::WindowSystem* ws = plat::window_system(); ws && hWnd_Vista) ws->show_window(hWnd_Vista, false);
        return true;
      case 253:
      case 563:
      case 2513: return true;

      // ---- moving map, rings and status fields
      case 201:
        Inicia_Moving_Map();
        Refresca_Ventana();
        return true;
      case 211:
        Anillos_Variables();
        Repinta_Vista();
        return true;
      case 212:
        Anillo_Fijo();
        Repinta_Vista();
        return true;
      case 230:
      case 2509:
        if (Ganchos_Comandos.Elige_Campos && Config_Global)
          Ganchos_Comandos.Elige_Campos(comando == 230 ? Config_Global->TiempoReal_Campos_Status_MovingMap
                                                       : Config_Global->TiempoReal_Campos_Status_MovingMap2__Air);
        return true;
      case 233:
        if (Config_Global) {
          const bool activo = !Config_Global->Registra_NMEA.load();
          Config_Global->Registra_NMEA.store(activo);
          Registra_Global(activo ? "Log NMEA on" : "Log NMEA off");
        }
        return true;
      case 232:
        if (Ganchos_Comandos.Dialogo_Satelites && Datos) Ganchos_Comandos.Dialogo_Satelites(*Datos);
        return true;
      case 2516:
      case 2517:
      case 2518: Valor_Movil(comando - 2516); return true;
      case 1511:
        if (Datos)
          Datos->Muestra_Mensaje("Now a On-Road demo will start, using the demo map of Castellon",
                                 Idioma_GPS.Texto(1).Cadena(), kMbSistema);
        return true;
      case 1505: Abre_Ayuda(); return true;

      // ---- live channels
      case 242:
        if (!Datos) return true;
        if (Datos->Flota.Canal_Activo(1)) {
          TCursorEspera espera;
          Datos->Desactiva_Canal(0, 1);
          Repinta_Vista(nullptr);
        } else {
          Datos->Activa_Canal(0, true, 0, false, 1);
          Repinta_Vista(nullptr);
          Refresca_Ventana();
        }
        Refresca_Ventana();
        return true;
      case 251: Alterna_Difusion(); return true;
      case 258: Elige_Canal_Difusion(); return true;

      // ---- replay
      case 706:
        if (!Inicia_Reproduccion()) Comando_Fallido = true;
        return true;
      case 707: Pausa_Reproduccion(); return true;
      case 708:
        Reproduccion_Pausada = Retroceso = Avance_Rapido = false;
        Para_Timer();
        Repinta_Vista(nullptr);
        return true;
      case 714:
      case 715:
        if (Timer_Activo == 0 && !Inicia_Reproduccion()) {
          Comando_Fallido = true;
          return true;
        }
        Retroceso = comando == 714;
        Avance_Rapido = comando == 715;
        return true;

      // ---- files and lists
      case 301: {
        DString ruta;
        if (Pide_Fichero(2, 3, ruta, Marca_Mapas_Repetidos, Datos)) Abre_Mapa(ruta, 1, true, 0, DString());
        return true;
      }
      case 327: Abre_Mapa_Indice_Punto(TPuntoIG(), true); return true;
      case 352: Abre_Mapa_Indice_Punto(Punto_Lapiz, false); return true;
      case 351:
        Abre_Mapa_Punto(Punto_Lapiz);
        Refresca_Ventana();
        return true;
      case 554: Pide_Y_Abre_Fichero(DString()); return true;
      case 601: Abre_Relieves_Dialogo(); return true;
      case 701: {
        DString ruta;
        if (Pide_Fichero(0, 6, ruta)) Anyadir_Vuelo_GPS(ruta, false);
        return true;
      }
      case 801: {
        DString ruta;
        if (Datos && Pide_Fichero(5, 18, ruta)) Datos->Abre_Ruta(ruta);
        return true;
      }
      case 402: Carga_Balizas(); return true;
      case 303:
      case 342:
      case 405:
      case 602:
      case 702:
      case 802:
      case 247:
        if (Ganchos_Comandos.Abre_Lista) Ganchos_Comandos.Abre_Lista(*this, comando);
        if (comando == 405 || comando == 702 || comando == 802) {
          Repinta_Vista();
          Refresca_Ventana();
        } else if (comando == 602) {
          Refresca_Ventana();
        }
        return true;
      case 340:
        if (Datos) Propiedades_Elemento(&Datos->Cjto_Mapas);
        return true;
      case 365: Desplaza_Mapa(); return true;
      case 501:
      case 561: Opciones(0); return true;
      case 1013: Opciones(1); return true;
      case 503:
        Cierra(false);
        Modo_Lapiz = LAPIZ_NORMAL;
        Repinta_Vista();
        Repinta_Vista(nullptr);
        Ajusta_Vista_Documento(true, 0);
        return true;

      // ---- waypoints, routes and navigation
      case 227: Ir_A_Baliza_Elegida(); return true;
      case 228: Seguir_Ruta_Elegida(); return true;
      case 229: Baliza_En_Posicion(); return true;
      case 408: Baliza_En_Centro(); return true;
      case 450: Baliza_En_Toque(); return true;
      case 803: Nueva_Ruta(); return true;
      case 343: Todos_Los_Mapas = !Todos_Los_Mapas; return true;
      case 344: Todos_Los_Mapas = true; return true;
      case 345: Todos_Los_Mapas = false; return true;

      // ---- stylus modes
      case 275: Modo_Marca(LAPIZ_MARCA); return true;
      case 805:
        Modo_Lapiz = LAPIZ_NORMAL;
        Repinta_Vista();
        return true;
      case 1903:
      case 1904:
        Modo_Lapiz = comando == 1903 ? LAPIZ_NORMAL : LAPIZ_CREA_BALIZAS;
        Punto_Marcado = TPuntoCoord();
        return true;
      case 1905: Modo_Lapiz = Modo_Lapiz == LAPIZ_MUEVE ? LAPIZ_NORMAL : LAPIZ_MUEVE; return true;

      // ---- GPS transfers
      case 1001: Descarga_Tracks(); return true;
      case 1002: Descarga_Balizas(); return true;
      case 1003:
        if (Modo_Lapiz == LAPIZ_NORMAL) Descarga_Rutas();
        return true;

      default: return TVisor_LurmaGPS_Comun::Ejecuta_Comando(comando);
    }
  } catch (...) {
    DString texto("UEx: EC-");
    texto += comando;
    Registra_Global(texto);
    throw;
  }
}
