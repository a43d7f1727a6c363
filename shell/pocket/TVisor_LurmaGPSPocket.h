// The application object of the handheld program: the controller with the
// handheld's own behaviour, and at the same time the root element of the
// document tree (element type 24), so that lists and dialogs that walk
// elements start from it. It embeds the map view's drawing interface and
// owns the map view's window handle, the 200 ms timer of replay and
// animation, the stylus state of the map and the overview picture.
//
// One object lives for the whole program; start-up links it with the data
// document. Everything here runs on the interface thread; worker threads
// reach it only through posted messages.
#pragma once
#include <cstdint>
#include <functional>

#include "app/documento/TDatos_LurmaGPS_Pocket.h"
#include "app/visor/TVisor_LurmaGPS_Comun.h"
#include "base/core/DString.h"
#include "base/utiles/TTemps.h"
#include "elements/TElementoGPS.h"
#include "elements/TGeoCode.h"
#include "geodesy/TPuntoCoord.h"
#include "graphics/IDC_VidavaVOR.h"
#include "graphics/TBufferIG.h"
#include "platform/windows/windows.h"
#include "shell/dialogos/Dialogo_Propiedades.h"

class TDatosGPSActual;
class TTrackRutaBase;
class TVisor_LurmaGPSPocket;

// Messages of the program's windows.
constexpr uint32_t MSG_INICIO_DIFERIDO = 6030;  // main window: start-up work
constexpr uint32_t MSG_REFRESCA_VISTA = 6102;   // map view: refresh
constexpr uint32_t MSG_REFRESCA_PANEL = 6113;   // main window: panel and map refresh
constexpr uint32_t MSG_EDICION_PUNTO = 6114;    // map view: panel and map refresh after an edit
// The map view's timer of replay and animation, and its period.
constexpr uintptr_t TIMER_SIMULACION = 1;
constexpr uint32_t PERIODO_TIMER_SIMULACION = 200;

// Stylus modes of the map (Modo_Lapiz).
enum {
  LAPIZ_NORMAL = 0,
  LAPIZ_CREA_BALIZAS = 1,
  LAPIZ_COORDENADAS = 2,
  LAPIZ_MUEVE = 3,
  LAPIZ_EDITA = 4,
  LAPIZ_MARCA = 5
};

// States of Estado_Simulacion.
enum {
  SIM_INCLINANDO = 0,
  SIM_REPRODUCIENDO = 1,
  SIM_PAUSADA = 2,
  SIM_PARADA = 3,
  SIM_RETROCESO = 4,
  SIM_AVANCE_RAPIDO = 5
};

// What the program's windows lend the application object. Each is installed
// by the window that owns it; an empty one does nothing.
struct TGanchosPocket {
  // Shows a picture file in the picture viewer (an open viewer shows the new file).
  std::function<void(TVisor_LurmaGPSPocket& visor, const char* fichero)> Muestra_Foto;
  // Whether the overview window exists, and moving it to a screen rectangle.
  std::function<bool()> Existe_Miniatura;
  std::function<void(const TRectIG& rect)> Mueve_Miniatura;
  // The size the overview asks for (its client area), written into `area`;
  // without it the sizes of Vistas/Pos_X_Mapa_Miniatura and Pos_Y.
  std::function<void(TRectIG& area)> Area_Miniatura;
};

// The document's view requests, answered by the application object.
class TAplicacionPocket : public TAplicacionDocumento {
 public:
  explicit TAplicacionPocket(TVisor_LurmaGPSPocket& visor) : visor_(visor) {}
  void Ajusta_Vista_Documento(int a, int b) override;
  void Repinta_Vista() override;
  bool Vista_Vacia() override;
  double Escala_Vista() override;
  double Factor_Zoom() override;

 private:
  TVisor_LurmaGPSPocket& visor_;
};

// Also what the element dialogs ask of the application (its field editors
// and element commands), and the owner of the map view's window.
//
// Its members are defined by theme in:
//   TVisor_LurmaGPSPocket.cpp     construction, small overrides, start-up work
//   Canales_Difusion.cpp          the broadcast channels
//   TVisor_Pocket_Ajustes.cpp     settings and view commands through small dialogs
//   TVisor_Pocket_Balizas.cpp     waypoints, routes and maps of the map index
//   TVisor_Pocket_Comandos.cpp    the handheld's own command numbers
//   TVisor_Pocket_Descargas.cpp   downloads from the receiver
//   TVisor_Pocket_Elementos.cpp   the popup menu, commands on one element
//   TVisor_Pocket_Lapiz.cpp       the stylus on the map, hit tests
//   TVisor_Pocket_Listas.cpp      rows of the list forms
//   TVisor_Pocket_Pinta.cpp       painting the map view and the overview
//   TVisor_Pocket_Simulacion.cpp  replay of tracks, timer animations
class TVisor_LurmaGPSPocket : public TVisor_LurmaGPS_Comun,
                              public TElementoGPS,
                              public TPropietarioVista,
                              public TAplicacionElementos {
 public:
  // The program's version text "2.72" times 100.
  static constexpr int VERSION_PROGRAMA = 272;

  TVisor_LurmaGPSPocket();
  ~TVisor_LurmaGPSPocket() override;

  // ---- own operations
  // Stores the map view window and binds the view to it and to this object.
  void Asigna_Ventana(plat::Hwnd ventana);
  // Links the document (both document pointers, and the document's own
  // pointer back to this object).
  void Asigna_Datos(TDatos_LurmaGPS_Pocket* datos);
  // Refreshes the map index of the map folders in a slow job.
  void Lee_Mapas();
  // Sets the stylus mode and clears the marked point; mode 5 also flattens
  // the view with a rotation of 0.01 rad and repaints.
  void Modo_Marca(int modo);
  bool Existe_DLL_Zlib() { return true; }
  int Retorna_Version_Programa() { return VERSION_PROGRAMA; }
  // The version in the high word of `version` with the build text's letter
  // or number in the low word; `extra` 0x10000000.
  void Retorna_Palabra_Version(uint32_t& version, uint32_t& extra);
  // Stops the moving map: the backlight hold is released, channel 0 of the
  // fleet switched off, and a repaint asked.
  void Para_Moving_Map_Pocket();
  // The user gave a command now.
  void Marca_Actividad();
  // The parameter text of the command being run (a generated menu item's),
  // set by the main window around Ejecuta_Comando; empty otherwise.
  DString Texto_Parametro;
  // The start-up work of message 6030, with the command line (may be null).
  void Inicio_Diferido(const char16_t* linea);

  // ---- the controller's operations (the rest are inherited)
  bool Cierra_Elemento(TElementoGPS* elemento) override;
  void Muestra_Error(const char* texto) override;
  void GPS_Desconectado() override;
  void Muestra_Aviso(TElementoGPS* elemento, const char* texto, uint32_t a, uint32_t b) override;
  void Borra_Aviso() override {}
  bool Propiedades_Elemento(TElementoGPS* elemento) override;
  bool Inicia_Timer() override;
  void Inicia_Moving_Map() override;
  bool Edita_Campo(TElementoGPS* elemento, int32_t campo) override;
  int Estado_Simulacion() override;
  void Reservada_20(uintptr_t) override {}
  bool Editando() override { return Modo_Lapiz == LAPIZ_EDITA; }
  int MsgTiempoReal(int tipo, intptr_t datos) override;
  void Reanuda_Moving_Map() override { Inicia_Moving_Map(); }
  void Refresca_Lista_Mapas(uintptr_t) override {}
  void Refresca_Ventana() override;
  void Pinta_Vista(IDC* dispositivo) override;
  bool En_Primer_Plano() override;
  bool Marcando_Punto() override { return Modo_Lapiz == LAPIZ_MARCA; }

  // ---- the element side (type 24)
  // Field 831: the memory the map index holds, in kB.
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) override;
  // The map set, track list, waypoint-file list and route list.
  void Anyade_Hijos(VectorP<TElementoGPS>& hijos) override;
  int Num_Hijos() override { return 1; }
  // "ZarazERI" text 1.
  void Nombre(DString& texto, int64_t indice = -30000) override;
  int Icono(int& icono, DString& nombre) override;

  // ---- the map view's owner: the overview follows the view's scrolling
  void Actualiza_Miniatura() override { Coloca_Miniatura(); }

  // ---- painting the map view (TVisor_Pocket_Pinta.cpp)
  // The body shared by the map view and the overview picture; the overview
  // form leaves out every overlay. Painting errors end the paint quietly.
  void Pinta_Con_Capas(IDC_LurmaGPS* vista, bool miniatura);
  // Renders the overview picture when it is out of date.
  void Pinta_Miniatura();
  // Places the overview window in its corner of the view.
  void Coloca_Miniatura();

  // The overview's frame of the map view (set with Rect_Miniatura), and the
  // view state the overview picture was painted with.
  TRectIG Marco_Miniatura;
  TVistaIDCgps Vista_Miniatura;
  // The last paint took more than 0.5 s (outside quick drawing).
  bool Vista_Lenta = false;

  // ---- replay, simulation (TVisor_Pocket_Simulacion.cpp)
  // Starts a replay; false without a track or a start time.
  bool Inicia_Reproduccion();
  // Starts the timer and the simulated moving object for the replay clock.
  void Arranca_Reproduccion();
  void Pausa_Reproduccion();
  void Para_Timer();
  // Replays from the time of the tapped point of a track.
  void Reproduce_Desde_Punto();
  // One tick of timer 1: tilt, extrapolation, replay.
  void Tick_Simulacion();

  // Pocket commands and their procedures (TVisor_Pocket_Comandos.cpp)
  // The number's command: true for every number of the handheld's table,
  // else the controller's answer. An exception is logged ("UEx: EC-" and
  // the number) and thrown on.
  bool Ejecuta_Comando(int comando) override;
  // Interaction mode 1 with insertion mode 0, without a refresh.
  void Modo_Vista_Desplazamiento();
  // Settings and view (TVisor_Pocket_Ajustes.cpp).
  void Alterna_Miniatura();
  void Pide_Rotacion();
  void Anillos_Variables();
  void Anillo_Fijo();
  // Arms or disarms value 0-2 (the countdowns) of the followed moving object.
  void Valor_Movil(int indice);
  // The options sheet (page set 0: all pages, 1: communications), then the
  // changed datum and language applied.
  void Opciones(int paginas);
  void Desplaza_Mapa();
  // Waypoints, maps and routes (TVisor_Pocket_Balizas.cpp).
  // At the view centre (`centro`) or at a screen point.
  void Abre_Mapa_Indice_Punto(const TPuntoIG& punto, bool centro);
  void Carga_Balizas();
  void Baliza_En_Posicion();
  // The new waypoint's index in the active waypoint file; -1 when none was made.
  int Baliza_En_Centro();
  void Baliza_En_Toque();
  // Commands 227 (go to a waypoint), 228 (follow a route), 803 (new route).
  void Ir_A_Baliza_Elegida();
  void Seguir_Ruta_Elegida();
  void Nueva_Ruta();
  // GPS transfers with the moving map paused (TVisor_Pocket_Descargas.cpp).
  // A failed waypoint download keeps the active file as it was.
  void Descarga_Tracks();
  void Descarga_Balizas();
  void Descarga_Rutas();
  // Live-broadcast channel 2 (Canales_Difusion.cpp).
  void Alterna_Difusion();
  void Elige_Canal_Difusion();
  void Alterna_Canal_Difusion();
  // Counter of the waypoint downloads of this run.
  int Descargas_Balizas = 0;
  // The windows and forms these commands open that belong to other parts
  // of the program: each is installed by its owner; while one is missing
  // its command does nothing (and still answers true).
  struct TGanchosComandos {
    // The overview window: opened for the application object, closed.
    std::function<void(TVisor_LurmaGPSPocket& visor)> Abre_Miniatura;
    std::function<void()> Cierra_Miniatura;
    // The field chooser on a list setting (TiempoReal/Campos_Status_...).
    std::function<void(class TstringConfig& campos)> Elige_Campos;
    // The satellite status dialog.
    std::function<void(TDatos_LurmaGPS& datos)> Dialogo_Satelites;
    // A list form by its command (303, 342, 405, 602, 702, 802, 247).
    std::function<void(TVisor_LurmaGPSPocket& visor, int comando)> Abre_Lista;
    // The choosers: a waypoint of a file, a route of the document, the
    // start point of a route (-1: none), a map of the map index at a
    // coordinate (true with its file).
    std::function<TElementoGPS*(TBalizas& fichero)> Elige_Baliza;
    std::function<TElementoGPS*(TVecRutas& rutas)> Elige_Ruta;
    std::function<int(TElementoGPS& ruta)> Elige_Inicio;
    std::function<bool(const TPuntoCoord& punto, DString& fichero)> Elige_Mapa_Indice;
  };
  TGanchosComandos Ganchos_Comandos;

  // Element commands, popup menu and list hooks (TVisor_Pocket_Elementos.cpp)
  void Menu_Contextual(TVectorComandas& lista, TElementoGPS* elemento, int flags) override;
  bool Ejecuta_Comando_Elemento(int comando, TElementoGPS* elemento) override;
  void Propiedades_Mapa(TElementoGPS* mapa);
  void Anyade_Baliza_Ruta(TElementoGPS* elemento);
  void Borra_Fichero_Track(TElementoGPS* track);
  void Renombra_Track(TElementoGPS* track);
  void Edita_Track(TElementoGPS* track);
  void Edita_Ruta(TElementoGPS* ruta);
  void Tramo_Track();
  void Sigue_Con_Inicio(TElementoGPS* elemento);
  void Nueva_Ruta_Desde(TElementoGPS* baliza);
  void Nuevo_Track_En_Toque(TElementoGPS* baliza);
  // List kinds: 0 maps and DEMs, 1 tracks, 2 waypoints, 3 routes.
  void Elementos_Lista(int tipo, VectorP<TElementoGPS>& lista);
  void Abre_Entrada_Lista(int tipo, TElementoGPS* elemento);
  void Mueve_Entrada_Lista(int tipo, int desde, int hasta);

  // Stylus on the map (TVisor_Pocket_Lapiz.cpp)
  void Lapiz_Abajo(const TPuntoIG& punto, bool pulsado);
  void Lapiz_Mueve(const TPuntoIG& punto, bool pulsado);
  void Lapiz_Arriba(const TPuntoIG& punto, bool pulsado);
  bool Selecciona_En_Punto(const TPuntoIG& punto, bool solo_mapas);
  // The hit test in its order: waypoint, moving object (10 px), route leg
  // (index -1 - leg, under 10 px), track point (under 10 px), index-map
  // outline (under 4 px), the map under the point (a vector map's feature
  // as the index), a DEM. Over one track of 100,000 points it takes about
  // 0.8 ms (release build), 1.07 times a plain nearest-point loop over the
  // same marks (bench/shell/pocket/busca_elemento.cpp).
  TElementoGPS* Busca_Elemento_En_Pixel(const TPuntoIG& punto, int64_t& indice, bool solo_mapas);
  // The hit test's body (Busca_Elemento_En_Pixel times it and catches).
  TElementoGPS* Elemento_En_Pixel(const TPuntoIG& punto, int64_t& indice, bool solo_mapas);
  // Mode 4: starts the drag of the edited element's point under the stylus.
  bool Toma_Punto_Edicion(const TPuntoIG& punto);
  // Mode 4: inserts a point at the tapped coordinate.
  void Inserta_Punto_Edicion(const TPuntoIG& punto, const TPuntoCoord& c);
  // The view's scroll offset, rotation and tilt at the stylus-down: the
  // stylus-up tells from them whether the gesture moved the map.
  vector2D Desplazamiento_Pulsado{0, 0};
  double Giro_Pulsado = 0;
  double Inclinacion_Pulsado = 0;

  // ---- fields
  TDatos_LurmaGPS_Pocket* Datos_Pocket = nullptr;  // not owned
  IDC_VidavaVOR Vista;
  plat::Hwnd hWnd_Vista = 0;
  TBufferIG Buffer_Miniatura;
  bool Pantalla_Completa = false;
  bool Actividad_Reciente = true;
  TTempsUTC Hora_Ultima_Orden;
  bool Marcar_Siguiente_Toque = false;
  bool Animar_Extrapolacion = false;
  int Modo_Lapiz = LAPIZ_NORMAL;
  bool Lapiz_Pendiente = false;
  TPuntoIG Punto_Pulsado;
  TPuntoCoord Punto_Marcado;
  TGeoCode Direccion_Marcada;
  TRectIG Rect_Miniatura;
  TTempsUTC Reloj_Reproduccion;
  uint32_t Tick_Anterior = 0;
  uint32_t Timer_Activo = 0;
  bool Reproduccion_Pausada = false;
  bool Retroceso = false;
  bool Avance_Rapido = false;
  int Indice_Demo_NMEA = 0;
  TPuntoIG Punto_Arrastre;
  DString Texto_Etiqueta;
  TPuntoCoord Pos_Etiqueta;
  // The fleet's index of the simulated moving object.
  int Movil_Simulado = -1;
  TGanchosPocket Ganchos;
  TAplicacionPocket Aplicacion_Documento{*this};

 protected:
  // Pieces of the paint.
  void Pinta_Marcas_Edicion();
  // The last map's name, its box ending left of `limite` (view pixels).
  void Pinta_Nombre_Mapa(IDC_LurmaGPS& vista, int limite);
  // The zoom box in the top right corner; its left edge.
  int Pinta_Zoom(IDC_LurmaGPS& vista);
  void Pinta_Aviso_Pantalla_Completa(IDC_LurmaGPS& vista);
  void Pinta_Estado_Lapiz(IDC_LurmaGPS& vista);
  void Pinta_Etiqueta();
  void Pinta_Cabecera();
  void Registra_Fallo_Pintado();

  // The three parts of a tick; each tells whether it keeps the timer.
  bool Paso_Inclinacion();
  bool Paso_Extrapolacion();
  bool Paso_Reproduccion(double dt);
  // The track (not a live recording) or timed route the replay follows; none
  // when it has no times or a single point.
  TTrackRutaBase* Elemento_Reproduccion();
  // The replayed fix through the simulated port or to the controller.
  void Envia_Fix_Simulado(TDatosGPSActual& fix);
  // Where the extrapolated followed object was drawn last.
  TPuntoIG Pixel_Extrapolado{-30000, -30000};

  // The zoom value the zoom box showed last (-1: none yet).
  int Zoom_Dibujado = -1;
  // Re-entry guards of the two questions.
  bool Error_Abierto = false;
  bool Preguntando_Desconexion = false;
  // A paint failed already (logged once).
  bool Fallo_Pintado = false;
};

// Pauses the moving map for a scope: stopped at construction, restarted at
// the end when it was running.
class TPausaMovingMap {
 public:
  explicit TPausaMovingMap(TVisor_LurmaGPSPocket& visor) : visor_(visor), estaba_(visor.Para_Moving_Map()) {}
  ~TPausaMovingMap() {
    if (estaba_) visor_.Reanuda_Moving_Map();
  }
  TPausaMovingMap(const TPausaMovingMap&) = delete;
  TPausaMovingMap& operator=(const TPausaMovingMap&) = delete;

 private:
  TVisor_LurmaGPSPocket& visor_;
  bool estaba_;
};

// The files of a command line whose arguments arrive joined by blanks: the
// whole line when it names a file, else each run of words that names an
// existing file, in order, and what is left at the end as it stands.
void Ficheros_Linea(const DString& linea, Vector<DString>& ficheros);
