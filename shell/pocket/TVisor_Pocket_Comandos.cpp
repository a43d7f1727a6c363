// The handheld's own command numbers; every other number goes to the
// controller. Every number of the table answers true, also when its
// procedure refuses or its window is not installed.
#include "app/documento/Ganchos_Shell.h"
#include "app/visor/Utilidades_Mapa.h"
#include "base/ajustes/TConfig.h"
#include "base/core/Registro.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "base/utiles/Comandos.h"
#include "base/utiles/TCursorEspera.h"
#include "shell/dialogos/Dialogo_Fichero.h"
#include "shell/dialogos/TAhorroPantalla.h"
#include "shell/pocket/TVisor_LurmaGPSPocket.h"

namespace {

// The message-box style that keeps the box above every window.
constexpr uint32_t kMbSistema = 0x1000;

// The file dialog of a kind with a "Menu" text as its title; true with a path.
bool Pide_Fichero(int tipo, int titulo, DString& ruta, TFiltroFichero filtro = nullptr, void* contexto = nullptr) {
  // t owns the title text; the dialog only gets a bare pointer into it, so t has to stay alive
  // until the dialog returns.
  const DString t = Sin_Ampersand(Idioma_Menu.Texto(titulo));
  // An accepted dialog with an empty path counts as a cancel, so callers may open ruta without a
  // test of their own.
  return Dialogo_Fichero_Shell(tipo, ruta, 0, t.Cadena(), nullptr, nullptr, nullptr, filtro, contexto) &&
         !ruta.Es_Vacia();
}

}  // namespace

// Only sets the state and neither repaints nor refreshes the window, unlike the drag-mode command
// below; a caller that needs the window brought up to date must do that itself.
void TVisor_LurmaGPSPocket::Modo_Vista_Desplazamiento() {
  Modo_Insercion = 0;
  Vista.modo = TZoomScrolls::MODO_DESPLAZA;
}

// The result says whether the number was recognised, not whether the action worked. A replay that
// cannot start reports it through Comando_Fallido instead, which this method sets but never
// clears.
bool TVisor_LurmaGPSPocket::Ejecuta_Comando(int comando) {
  // Runs before the switch, so every number counts as activity, including those that do nothing
  // here and those passed on to the controller.
  Marca_Actividad();
  try {
    switch (comando) {
      // ---- view and screen
      case Command_Vistas_Modo_Seleccion:
        // While Insercion_Activa is set, a zero Modo_Insercion makes Inserta_Punto_Edicion return
        // at once, so choosing a view mode also stops taps from inserting points.
        Modo_Insercion = 0;
        Vista.modo = TZoomScrolls::MODO_ZOOM_RECT;
        Vista.Notifica_Codigo(3);
        Refresca_Ventana();
        return true;
      case Command_Vistas_Modo_Desplaza:
      case Command_Vistas_Modo_Gira:
        Modo_Insercion = 0;
        // Two numbers share this body: anything that is not the drag command selects the turning
        // mode, so a third case label added above would turn the map too.
        Vista.modo = comando == Command_Vistas_Modo_Desplaza ? TZoomScrolls::MODO_DESPLAZA : TZoomScrolls::MODO_GIRA;
        Refresca_Ventana();
        return true;
      case Command_Vistas_Vista_Completa:
        Vista_Completa();
        Refresca_Ventana();
        return true;
      case Command_Vistas_Miniatura:
        Alterna_Miniatura();
        Refresca_Ventana();
        return true;
      case Command_Vistas_Pide_Rotacion: Pide_Rotacion(); return true;
      case Command_Vistas_Apaga_Pantalla: Ahorro_Pantalla.Apaga(); return true;
      case Command_Vistas_Menu_Siguiente_Toque:
        Marcar_Siguiente_Toque = true;
        Refresca_Ventana();
        return true;
      case Command_Archivo_Volver:
        // The platform's windows have no minimised state: the view is hidden.
        if (plat::WindowSystem* ws = plat::window_system(); ws && hWnd_Vista) ws->show_window(hWnd_Vista, false);
        return true;
      // These numbers have no action on the handheld. The true keeps them from falling through to
      // the controller's handler.
      case Command_MovingMap_Empieza_Difusion:
      case Command_Archivo_Ext2:
      case Command_Navegacion_Calcula_Ruta: return true;

      // ---- moving map, rings and status fields
      case Command_MovingMap_Activa_GPS:
        Inicia_Moving_Map();
        Refresca_Ventana();
        return true;
      case Command_MovingMap_Anillo_Variable:
        Anillos_Variables();
        Repinta_Vista();
        return true;
      case Command_MovingMap_Anillo_Fijo:
        Anillo_Fijo();
        Repinta_Vista();
        return true;
      case Command_MovingMap_Campos_Estado:
      case Command_MovingMap_Campos_Estado_2:
        // The hook is a pointer that may be unset, and the configuration may be absent; either way
        // the command ends quietly. The two commands share one dialog, each with its own list of
        // fields.
        if (Ganchos_Comandos.Elige_Campos && Config_Global)
          Ganchos_Comandos.Elige_Campos(comando == Command_MovingMap_Campos_Estado
                                            ? Config_Global->TiempoReal_Campos_Status_MovingMap
                                            : Config_Global->TiempoReal_Campos_Status_MovingMap2__Air);
        return true;
      case Command_MovingMap_Log_NMEA:
        if (Config_Global) {
          // The new state is worked out once, so the stored flag and the line in the log cannot
          // disagree.
          const bool activo = !Config_Global->Registra_NMEA.load();
          Config_Global->Registra_NMEA.store(activo);
          Registra_Global(activo ? "Log NMEA on" : "Log NMEA off");
        }
        return true;
      case Command_MovingMap_Estado_GPS:
        // The hook takes the document by dereference, so both pointers are tested before the call.
        if (Ganchos_Comandos.Dialogo_Satelites && Datos) Ganchos_Comandos.Dialogo_Satelites(*Datos);
        return true;
      case Command_MovingMap_Lista_1:
      case Command_MovingMap_Lista_2:
      // The subtraction relies on the three list constants being consecutive: list 1 gives 0, list
      // 2 gives 1 and list 3 gives 2. Renumbering one of them would pick the wrong value.
      case Command_MovingMap_Lista_3: Valor_Movil(comando - Command_MovingMap_Lista_1); return true;
      case Command_Ayuda_Demo_Carretera:
        if (Datos)
          Datos->Muestra_Mensaje("Now a On-Road demo will start, using the demo map of Castellon",
                                 Idioma_GPS.Texto(1).Cadena(), kMbSistema);
        return true;
      case Command_Ayuda_Abre: Abre_Ayuda(); return true;

      // ---- live channels
      case Command_MovingMap_Activa_Amigos:
        if (!Datos) return true;
        // The state of channel 1 decides the direction, so the same command switches it on and
        // off.
        if (Datos->Flota.Canal_Activo(1)) {
          // The wait cursor lasts to the end of this branch and so covers the repaint as well as
          // the disconnection.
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
      case Command_MovingMap_Alterna_Difusion: Alterna_Difusion(); return true;
      case Command_MovingMap_Elige_Canal_Difusion: Elige_Canal_Difusion(); return true;

      // ---- replay
      case Command_Vuelos_Reproduce:
        if (!Inicia_Reproduccion()) Comando_Fallido = true;
        return true;
      case Command_Vuelos_Pausa: Pausa_Reproduccion(); return true;
      case Command_Vuelos_Para:
        // All three flags are cleared along with the timer, so that a stopped replay leaves no
        // pause, rewind or fast-forward behind for the next start.
        Reproduccion_Pausada = Retroceso = Avance_Rapido = false;
        Para_Timer();
        Repinta_Vista(nullptr);
        return true;
      case Command_Vuelos_Retrocede:
      case Command_Vuelos_Avance_Rapido:
        // With the timer already running, only the direction flags change and the replay goes on
        // from where it is. With no timer, a replay is started first, and a failed start returns
        // before the flags below are touched.
        if (Timer_Activo == 0 && !Inicia_Reproduccion()) {
          Comando_Fallido = true;
          return true;
        }
        // Both flags are rewritten from the command, so rewind and fast-forward can never be on
        // together: rewinding during a fast-forward switches the latter off.
        Retroceso = comando == Command_Vuelos_Retrocede;
        Avance_Rapido = comando == Command_Vuelos_Avance_Rapido;
        return true;

      // ---- files and lists
      case Command_Mapas_Abre: {
        DString ruta;
        // Of the file dialogs opened here, only this one passes a filter; the document travels
        // with it as the context pointer.
        if (Pide_Fichero(2, 3, ruta, Marca_Mapas_Repetidos, Datos)) Abre_Mapa(ruta, 1, true, 0, DString());
        return true;
      }
      case Command_Mapas_Abre_Indice_Centro: Abre_Mapa_Indice_Punto(TPuntoIG(), true); return true;
      case Command_Mapas_Abre_Indice_Punto: Abre_Mapa_Indice_Punto(Punto_Lapiz, false); return true;
      case Command_Mapas_Abre_Mapa_Punto:
        Abre_Mapa_Punto(Punto_Lapiz);
        Refresca_Ventana();
        return true;
      case Command_Archivo_Abre_Fichero: Pide_Y_Abre_Fichero(DString()); return true;
      case Command_Relieves_Abre: Abre_Relieves_Dialogo(); return true;
      case Command_Vuelos_Abre: {
        DString ruta;
        if (Pide_Fichero(0, 6, ruta)) Anyadir_Vuelo_GPS(ruta, false);
        return true;
      }
      case Command_Rutas_Abre: {
        DString ruta;
        // The document is tested first, so without one the user is not asked for a file that could
        // not be opened.
        if (Datos && Pide_Fichero(5, 18, ruta)) Datos->Abre_Ruta(ruta);
        return true;
      }
      case Command_Waypoints_Abre: Carga_Balizas(); return true;
      case Command_Mapas_Lista:
      case Command_Mapas_Gestor:
      case Command_Waypoints_Lista:
      case Command_Relieves_Lista:
      case Command_Vuelos_Lista:
      case Command_Rutas_Lista:
      case Command_MovingMap_Amigos_En_Mapa:
        // One hook serves all seven lists and tells them apart by the command number. The updates
        // below depend on that number alone and run even when the hook is unset.
        if (Ganchos_Comandos.Abre_Lista) Ganchos_Comandos.Abre_Lista(*this, comando);
        if (comando == Command_Waypoints_Lista || comando == Command_Vuelos_Lista || comando == Command_Rutas_Lista) {
          Repinta_Vista();
          Refresca_Ventana();
        } else if (comando == Command_Relieves_Lista) {
          Refresca_Ventana();
        }
        return true;
      case Command_Mapas_Propiedades_Conjunto:
        if (Datos) Propiedades_Elemento(&Datos->Cjto_Mapas);
        return true;
      case Command_Mapas_Desplaza: Desplaza_Mapa(); return true;
      case Command_Archivo_Opciones:
      case Command_Archivo_Idiomas: Opciones(0); return true;
      case Command_GPS_Opciones: Opciones(1); return true;
      case Command_Archivo_Cierra_Todo:
        Cierra(false);
        // The stylus returns to normal so that no editing or marking mode outlives the elements
        // closed above.
        Modo_Lapiz = LAPIZ_NORMAL;
        Repinta_Vista();
        Repinta_Vista(nullptr);
        Ajusta_Vista_Documento(true, 0);
        return true;

      // ---- waypoints, routes and navigation
      case Command_MovingMap_Ir_A_Baliza: Ir_A_Baliza_Elegida(); return true;
      case Command_MovingMap_Sigue_Ruta: Seguir_Ruta_Elegida(); return true;
      case Command_MovingMap_Baliza_En_Posicion: Baliza_En_Posicion(); return true;
      case Command_Waypoints_Baliza_En_Centro: Baliza_En_Centro(); return true;
      case Command_Waypoints_Baliza_En_Toque: Baliza_En_Toque(); return true;
      case Command_Rutas_Nueva: Nueva_Ruta(); return true;
      // The three commands toggle, set and clear one flag; none of them repaints, so the change
      // shows only when something else reads the flag.
      case Command_Mapas_Todos_Alterna: Todos_Los_Mapas = !Todos_Los_Mapas; return true;
      case Command_Mapas_Todos_Si: Todos_Los_Mapas = true; return true;
      case Command_Mapas_Todos_No: Todos_Los_Mapas = false; return true;

      // ---- stylus modes
      case Command_MovingMap_Ruta_Hasta_Aqui: Modo_Marca(LAPIZ_MARCA); return true;
      case Command_Rutas_Herramienta:
        Modo_Lapiz = LAPIZ_NORMAL;
        Repinta_Vista();
        return true;
      case Command_Lapiz_Normal:
      case Command_Lapiz_Crea_Balizas:
        Modo_Lapiz = comando == Command_Lapiz_Normal ? LAPIZ_NORMAL : LAPIZ_CREA_BALIZAS;
        // Drops a point left by an earlier stylus-down in LAPIZ_MARCA, so that a stale mark is not
        // carried into the new mode.
        Punto_Marcado = TPuntoCoord();
        return true;
      // A second use returns to the normal mode; from any other mode, such as LAPIZ_EDITA, the
      // first use goes straight to moving. Lapiz_Abajo then picks up the element under the stylus
      // instead of the map.
      case Command_Lapiz_Mueve: Modo_Lapiz = Modo_Lapiz == LAPIZ_MUEVE ? LAPIZ_NORMAL : LAPIZ_MUEVE; return true;

      // ---- GPS transfers
      case Command_GPS_Descarga_Tracks: Descarga_Tracks(); return true;
      case Command_GPS_Descarga_Balizas: Descarga_Balizas(); return true;
      case Command_GPS_Descarga_Rutas:
        // In any other stylus mode the download is refused without a message, and the number still
        // counts as handled.
        if (Modo_Lapiz == LAPIZ_NORMAL) Descarga_Rutas();
        return true;

      default: return TVisor_LurmaGPS_Comun::Ejecuta_Comando(comando);
    }
  } catch (...) {
    // The controller call in the default case is inside the try too, so its exceptions are logged
    // with the command number as well. The rethrow passes the same exception on, and the caller
    // gets no result.
    DString texto("UEx: EC-");
    texto += comando;
    Registra_Global(texto);
    throw;
  }
}
