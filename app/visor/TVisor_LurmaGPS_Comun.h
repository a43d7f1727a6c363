// The platform-neutral application controller: the one object through which
// commands, popup menus, element commands, real-time messages and the
// opening and closing of files reach the data document and the map view's
// drawing interface. It owns no window: what needs the platform goes
// through its virtual operations (the hooks below), which the handheld's
// application object overrides. Only the interface thread enters it.
//
// This file holds the object, its fields, the forty operations in slot
// order, the stack of pending operations, the view operations (moving,
// zooming, fitting and repainting the map view) and the fitting of the view
// to the document and to maps.
//
// Cost: fitting the view to a document of 1000 tracks of 100 points takes
// about 6 ms of CPU (release build), nearly all of it the walk over the
// tracks for the document's extent (bench/app/ajuste_vista_documento.cpp).
// The popup list of a track takes 1.8 us, 1.15 times building the same list
// directly (bench/app/menu_contextual.cpp).
#pragma once
#include <cstdint>
#include <functional>

#include "app/visor/TValoresAplicacion.h"
#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/utiles/TTemps.h"
#include "elements/TRangoValores.h"
#include "geodesy/TPuntoCoord.h"
#include "geodesy/TRectCoord.h"
#include "graphics/TColorVariableParams.h"
#include "graphics/TZoomScrolls.h"

class IDC;
class IDC_LurmaGPS;
class TBaliza;
class TBalizas;
class TChartIndex;
class TCjtoFicheros;
class TCursorMapa;
class TDatosMovilMovingMap;
class TDatos_LurmaGPS;
class TMonitorProc;
class TRelieve;
class TElementoGPS;
class TListaFitxCont;
class TMapa;
class TProyeccion;
class TVectorComandas;
class TVolGPS;

// The request of every repaint "with the default options" (a full repaint).
extern const TPeticionRepintado Opciones_Repintado;

class TVisor_LurmaGPS_Comun;

// What the command states read of the controller: the view's readiness,
// mode and vector-layer value, the tilt speed, and the selection. The handheld's
// application object answers the rest (operation mode, full screen, marks).
class TValoresVisor : public TValoresAplicacion {
 public:
  explicit TValoresVisor(TVisor_LurmaGPS_Comun& visor) : visor_(visor) {}
  bool Vista_Preparada() const override;
  TElementoGPS* Elemento_Seleccionado() const override;
  int32_t Modo_Vista() const override;
  int32_t Modo_Operacion() const override { return 0; }
  int32_t Valor_Capas_Vectoriales() const override;
  double Angulo_Vista() const override;
  bool Opcion_Recentrar() const override { return false; }
  bool Herramienta_Ruta() const override { return false; }
  // 269: the perspective view is on.
  bool Interruptor(int32_t comando) const override;

 private:
  TVisor_LurmaGPS_Comun& visor_;
};

// Its members are defined by theme in:
//   TVisor_LurmaGPS_Comun.cpp      the stack of pending operations
//   TVisor_Abre.cpp                opening files of every kind
//   TVisor_Ajuste.cpp              fitting the view to the document and to maps
//   TVisor_Cierre.cpp              closing and saving documents, the set file
//   TVisor_Comandos_Movil.cpp      element and moving-map commands, transfers
//   TVisor_Descargas.cpp           tracks received from a receiver
//   TVisor_Ejecuta_Comando.cpp     the command table
//   TVisor_Elementos.cpp           the popup command list, commands on one element
//   TVisor_Elementos_Track.cpp     commands on one track, nearest track point
//   TVisor_Ficheros_Asociados.cpp  opening an element's linked files
//   TVisor_Listas.cpp              commands on whole lists of documents
//   TVisor_Peticion_Api.cpp        the external interface's requests
//   TVisor_Tiempo_Real.cpp         the moving map's notices and new positions
//   TVisor_Vista.cpp               repainting, zooming, centring, view toggles
class TVisor_LurmaGPS_Comun {
 public:
  // One pending operation: its code (table of Operacion_Pendiente) and element.
  struct TElemPilaDlgStats {
    int Codigo = 0;
    TElementoGPS* Elemento = nullptr;  // not owned
  };
  // Operation codes of Operacion_Pendiente and Pila_Operaciones.
  enum {
    OP_SELECTOR_FICHERO = 9,
    OP_PUNTOS_REDUCCION = 10,
    OP_TOLERANCIA_SIMPLIFICA = 11,
    OP_GUARDA = 17,
    OP_PREGUNTA_Y_CIERRA = 18,
    OP_GUARDA_COMO_Y_CIERRA = 19,
    OP_CIERRA_TODO_CONJUNTO = 20,
    OP_CIERRA_TODO = 21
  };
  // Bits of Menu_Contextual's flags: the popup of an element in edit, and
  // the element's own entries only.
  enum { MENU_EN_EDICION = 1, MENU_SOLO_ELEMENTO = 2 };
  // A callback slot: function and context word.
  struct TCallback {
    void* Funcion = nullptr;
    uintptr_t Contexto = 0;
  };

  explicit TVisor_LurmaGPS_Comun(IDC_LurmaGPS* vista);
  TVisor_LurmaGPS_Comun(const TVisor_LurmaGPS_Comun&) = delete;
  TVisor_LurmaGPS_Comun& operator=(const TVisor_LurmaGPS_Comun&) = delete;

  // ---- the forty operations, in slot order (0 is the destructor)
  virtual ~TVisor_LurmaGPS_Comun();
  virtual bool Cierra(bool escribe_conjunto);
  virtual void Menu_Contextual(TVectorComandas& lista, TElementoGPS* elemento, int flags);
  virtual bool Ejecuta_Comando(int comando);
  virtual bool Ejecuta_Comando_Elemento(int comando, TElementoGPS* elemento);
  virtual bool Cierra_Elemento(TElementoGPS* elemento) = 0;
  virtual void Muestra_Error(const char* /*texto*/) {}
  virtual void GPS_Desconectado() {}
  virtual void Muestra_Aviso(TElementoGPS* /*elemento*/, const char* /*texto*/, uint32_t /*a*/, uint32_t /*b*/) {}
  virtual void Borra_Aviso() {}
  virtual bool Pregunta_Guardar_Todo(bool pregunta);
  virtual bool Propiedades_Elemento(TElementoGPS* /*elemento*/) { return false; }
  virtual bool Reservada_12(bool& salida) {
    salida = false;
    return false;
  }
  virtual void Reservada_13() {}
  virtual bool Reservada_14() { return false; }
  virtual bool Inicia_Timer() { return false; }
  virtual void Inicia_Moving_Map() {}
  virtual bool Reservada_17() { return false; }
  virtual bool Edita_Campo(TElementoGPS* /*elemento*/, int32_t /*campo*/) { return false; }
  virtual int Estado_Simulacion() { return 0; }
  virtual void Reservada_20(uintptr_t /*palabra*/) {}
  virtual bool Editando() { return false; }
  virtual int MsgTiempoReal(int tipo, intptr_t datos);
  virtual void Reanuda_Moving_Map() {}
  virtual void Antes_De_Centrar() {}
  // The element under a pixel: none in this program.
  virtual bool Reservada_25(uintptr_t /*palabra*/, uintptr_t salida[2]) {
    salida[0] = salida[1] = 0;
    return false;
  }
  virtual void Reservada_26() {}
  virtual void Antes_De_Guardar(TElementoGPS* /*elemento*/) {}
  virtual void Tras_Reiniciar_Vista() {}
  virtual void Antes_De_Cerrar() {}
  virtual void Tras_Ajustar_Vista(uintptr_t /*a*/, uintptr_t /*b*/) {}
  virtual void Tras_Ajustar_Vista_2() {}
  virtual void Refresca_Lista_Mapas(uintptr_t /*palabra*/) {}
  virtual void Refresca_Ventana() = 0;
  virtual void Pinta_Vista(IDC* dispositivo) = 0;
  virtual bool En_Primer_Plano() { return true; }
  virtual void Antes_Vista_Completa() {}
  virtual bool Marcando_Punto() { return false; }
  virtual void Reservada_38() {}
  virtual bool Reservada_39() { return false; }

  // ---- requests of the external interface: the codes 12 (add), 13
  // (delete), 16 (move a waypoint) and 18 (a message box) go to the
  // document; 17, 19 and 20 do nothing. Always true.
  bool Atiende_Peticion_Api(int codigo, const DString& parametro);

  // ---- the command table (TVisor_Ejecuta_Comando.cpp): the view's and the
  // moving map's parts; true when the number is theirs.
  bool Ejecuta_Comando_Vista(int comando);
  bool Ejecuta_Comando_Movil(int comando);
  // A transfer to or from the receiver with the moving map stopped; a
  // running moving map starts again afterwards, whatever the transfer did.
  void En_Pausa(const std::function<void()>& transferencia);

  // ---- whole lists of documents (TVisor_Listas.cpp)
  // Command 302: every map, after the question on modified maps.
  void Cierra_Mapas();
  // Commands 709 and 806: every track (route), after the questions.
  void Cierra_Vuelos();
  void Cierra_Rutas();
  // Command 414: every waypoint file, after a question on each modified one.
  void Cierra_Todas_Balizas();
  // Command 403: one waypoint file (the named one when the document holds
  // it, else the active one) when several are allowed and loaded; else 414.
  void Cierra_Balizas(TElementoGPS* nombrado);
  // Commands 406, 407, 413 and 205.
  void Guarda_Balizas();
  void Guarda_Balizas_Como();
  void Nuevas_Balizas();
  void Marca_Baliza_Y_Guarda();
  // Command 236: the DEM of the map index at the current moving object.
  void Relieve_Posicion_Movil();

  // ---- element commands and the popup (TVisor_Elementos.cpp,
  // TVisor_Elementos_Track.cpp, TVisor_Ficheros_Asociados.cpp)
  // The nearest point of a shown track to a screen point, as a Manhattan
  // distance in pixels to the point's last drawn position (segments between
  // points when no point lies within 10 pixels); -1, -1, -1 when none.
  void Busca_Punto_Vuelo(const TPuntoIG& punto, double& distancia, int& vuelo, int& indice);
  // Whether a signed track may be changed (asks before its signature goes).
  bool Permite_Editar(TElementoGPS* vuelo, bool flag);
  // A file linked to the element: index below 0 its own sound, pictures and
  // (unless kind 6 is asked) document; else entry `indice` of the list.
  void Abre_Fichero_Asociado(TElementoGPS* elemento, TListaFitxCont* lista, int tipo, int indice);
  // Command 150: the files of the waypoint in edit; with a name, that file.
  void Abre_Ficheros_Baliza(TElementoGPS* elemento, const DString& nombre);
  // Command 452: a waypoint leaves the document; for a route, its point at
  // Indice_Edicion.
  void Borra_Baliza_Elemento(TElementoGPS* elemento);
  // Clears every pointer of the controller and the fleet to an element
  // about to be deleted.
  void Olvida_Elemento(TElementoGPS* elemento);
  // The track commands at the stylus point and on the whole track; false
  // for the numbers that are not track commands.
  bool Ejecuta_Comando_Vuelo(int comando, TElementoGPS* elemento);
  // The Yes/No question before a segment is deleted; true on Yes.
  bool Confirma_Borrar_Tramo();
  // 768 split, 769 delete, 788 save as a new track: the segment at Punto_Lapiz.
  void Comando_Tramo(int comando, TVolGPS* vuelo);
  void Guarda_Tramo(TVolGPS* vuelo, int32_t indice);
  // 754 and 2207: the prompt, then the document's simplification (a
  // tolerance of at least 3 m) or the reduction to fewer points.
  void Simplifica_Vuelo(TVolGPS* vuelo);
  void Reduce_Vuelo(TVolGPS* vuelo);
  void Cierra_Otros_Vuelos(TVolGPS* vuelo);
  // 861: "Track from <route>.trk", new and modified.
  void Vuelo_Desde_Ruta(TElementoGPS* ruta);

  // ---- the pending-operation stack (last in, first out)
  void Apila_Operacion(int codigo, TElementoGPS* elemento);
  // The last entry's element, its code in `codigo`; null and 0 when empty.
  TElementoGPS* Desapila_Operacion(int& codigo);
  void Vacia_Operaciones();

  // ---- view operations
  void Repinta_Vista(const TPeticionRepintado* opciones = &Opciones_Repintado);
  void Pon_Rectangulo_Vista(TRectCoord& rect, bool segun_opciones);
  void Vista_Completa();
  void Ajusta_Vista_Rect(const TRectCoord& rect, double margen_metros);
  bool Zoom_A_Elemento(TElementoGPS* elemento, double valor);
  void Proyeccion_Ultimo_Mapa();
  // The view takes the map's projection and, as its base matrix, the map's
  // pixel grid (orientation, mirror, aspect) in metres on the ground, so that
  // the view's scale is in pixels per metre whatever the map's pixel size or
  // plane units are. False (the base a plain mirror) when the map has no
  // pixel grid that converts.
  bool Base_Desde_Mapa(TMapa& mapa);
  // A blank map of the rectangle in the projection (none: geographic), of
  // the view's client size (500 x 500 when it has none); it joins the map
  // set and the view is set from it. False when it could not be made.
  bool Crea_Mapa_Ventana(const TRectCoord& rect, const TProyeccion* proyeccion);
  bool Rectangulo_Visible(TRectCoord& rect, double fraccion);
  bool Vista_Vacia();
  bool Coordenadas_Centro(TPuntoCoord& punto);
  double Relacion_Escala();
  void Centra_Mapa_Zoom(const TPuntoIG* punto, bool gancho, double valor);
  void Centra_Mapa_Escala(const TPuntoIG* punto, bool gancho, double valor);
  void Centra_Mapa(int modo, const TPuntoIG& punto);
  void Centra_En_Posicion(const TPuntoCoord& posicion);
  void Zoom_Mapa(double pixeles_por_pixel);
  void Cambia_Perspectiva();
  void Conmuta_Vision_Nocturna();
  void Conmuta_Transparencia();
  void Conmuta_Cursor();
  bool Tecla_Cursor(int tecla);
  // Commands 101 and 102: one step out or in, about the active cursor.
  void Zoom_Comando(int comando);

  // ---- fitting the view to the document and to maps
  void Ajusta_Vista_Documento(bool ajusta, uintptr_t palabra);
  void Ajusta_Vista(const TRectCoord& rect, bool ajusta, uintptr_t palabra);
  void Reinicia_Vista(bool mantiene, const TRectCoord& extension, double escala);
  void Cierra_Mapa_Vista(TMapa* mapa);
  void Muestra_Mapa(TMapa* mapa);
  bool Proyecta_Calibracion_Vista(TMapa* mapa);

  // ---- opening files (TVisor_Abre.cpp)
  // Any file by its extension: a program starts (its quoted path may be
  // followed by one argument text, passed unchanged), a library's named
  // function is called, maps, tracks, routes, waypoint files, DEMs and sets
  // open. The element opened, or null (also for programs, libraries and sets).
  TElementoGPS* Abre_Fichero(const DString& ruta, bool interactivo, uintptr_t palabra = 0, bool silencioso = false,
                             const DString& opciones = DString());
  // One map: mode 1 opens its data now, 2 in the background. A map of that
  // file already open comes to the top without a reload.
  TMapa* Abre_Mapa(const DString& ruta, int modo, bool informa, uintptr_t palabra, const DString& opciones);
  // The best map of the map index at a position (kind 1-4 of the index's
  // search; 4 closes the open maps first); true when one was opened.
  bool Elige_Mapa_Automatico(const TPuntoCoord& posicion, int modo, int indice, DString* ruta, int tipo);
  bool Elige_Mapa_Rectangulo(const TPuntoCoord& a, const TPuntoCoord& b, int flag);
  bool Abre_Mapa_Centro(int tipo);
  bool Abre_Mapa_Pantalla();
  bool Abre_Mapa_Punto(const TPuntoIG& punto);
  // A track file (direct: read here, else through the load dialog with
  // progress); the track added, or null.
  TVolGPS* Anyadir_Vuelo_GPS(const DString& ruta, bool directo);
  // False when a track of that file is loaded already.
  bool Anyade_Vuelo(TVolGPS* track);
  TBalizas* Abre_Balizas(const DString& ruta);
  void Abre_Reciente(int numero);
  bool Pide_Y_Abre_Fichero(const DString& inicial);
  bool Abre_Lista_Ficheros(const VectorI<DString>& lista);
  // A set file, or a GPX, KML or KMZ file.
  bool Abre_Conjunto(const DString& ruta, bool informa);
  // Every file of the set; a map that fails is reported and the rest still
  // opens (the result is then false).
  bool Abre_Objetos_Conjunto(TCjtoFicheros& cjto);
  bool Abre_Relieves_Dialogo();
  void Abre_Mapa_Indice(TChartIndex* entrada);
  // A DEM, tried twice; the second failure is shown when `informa`.
  TRelieve* Abre_Relieve(const DString& ruta, bool informa);

  // ---- tracks received from a GPS receiver (TVisor_Descargas.cpp)
  void Procesa_Vuelos_Descargados(bool descarga_correcta);

  // ---- real-time position handling (TVisor_Tiempo_Real.cpp)
  bool Procesa_Punto_Seguido();
  // The fleet's newest fix through moving object `indice`, then its display.
  bool Nuevo_Punto_Moving_Map(int indice, uint32_t palabra, bool actualiza, bool repinta);
  int Repaint_Nuevo_Punto_Moving_Map(int indice, bool repinta, bool fuerza_repintado, uint8_t byte = 0);
  // One NMEA sentence as text (the external interface, the demonstration).
  void Procesa_Sentencia_NMEA(const DString& texto);
  // A DEM of the map index around the position; false when none covers it.
  bool Carga_Relieve_Posicion(const TPuntoCoord& posicion);

  // ---- element and moving-map commands (TVisor_Comandos_Movil.cpp)
  bool Cierra_Elemento_Preguntando(TElementoGPS* elemento);
  void Pregunta_Guardar_Pendiente(TElementoGPS* elemento);
  void Guarda_Elemento_Comando(TElementoGPS* elemento);
  void Reabre_Mapa(TElementoGPS* elemento);
  // A linked file to the desktop's program; what is missing, executable or
  // a desktop entry is refused with a message.
  void Abre_Con_Shell(const DString& ruta);
  bool Pide_Texto_Dialogo(const char* titulo, const char* pregunta, DString& respuesta, bool& pendiente);
  bool Documento_Vacio();
  void Alturas_De_Relieves();
  bool Para_Moving_Map();
  void Siguiente_Baliza();
  void Conmuta_Grabacion();
  void Para_Navegacion();
  void Conmuta_Autozoom();
  void Pon_Modo_Carretera();
  void Marca_Casa();
  void Selecciona_Movil(TDatosMovilMovingMap* movil);
  void Navega_A_Movil(TElementoGPS* elemento);
  void Navega_A_Baliza(TBaliza* baliza);
  void Moving_Map_Goto_Waypoint(TElementoGPS* elemento);
  void Sigue_Ruta(TElementoGPS* elemento, int inicio);
  void Sigue_Elemento(TElementoGPS* elemento);
  void Envia_Baliza_GPS(TElementoGPS* elemento);
  void Envia_Ruta_GPS(TElementoGPS* elemento);
  void Ajusta_Reloj_GPS();
  void Comprueba_Envio_Posiciones();

  // ---- closing, saving and the chain of save questions (TVisor_Cierre.cpp)
  void Cierra_Todo(bool escribe_conjunto);
  // The end asked for from outside (a signal): no question; the readers
  // stop, the recorded tracks are saved, every other modified document is
  // left as it is on disk and named in the log. Closing is refused from
  // then on; the caller ends the program.
  void Termina_Sin_Preguntas();
  // The set file of the open documents: the visible rectangle, the maps
  // that are not empty, the tracks, waypoint files, DEMs and routes that
  // have a file of their own. False, nothing written, when the view shows
  // nothing.
  bool Guarda_Conjunto(const DString& ruta, DString& error);
  void Siguiente_Operacion();
  void Guarda_Elemento_Pendiente(TElementoGPS* elemento, bool cierra);
  // Saves the elements of the list, the last first.
  void Guarda_Varios(VectorP<TElementoGPS>& lista);
  // The list does not own its elements; the closed ones leave it. True when
  // everything was closed at once.
  bool Cierra_Varios(VectorP<TElementoGPS>& lista);

  // The moving object that steers: the own one, else the selected one.
  TDatosMovilMovingMap* Movil_Actual();
  // A waypoint come within its alarm distance: its own sound and pictures,
  // else the alarm sound of the settings.
  void Anuncia_Baliza(TBaliza* baliza);

  // ---- fields, in order
  IDC_LurmaGPS* Interfaz_Vista;
  TDatos_LurmaGPS* Datos = nullptr;
  VectorP<TVolGPS> Vuelos_Descargados{1, 1, true};
  DString Fichero_Conjunto;
  double Tiempo_Pintado = 0;
  double Tiempo_Lapiz = 0;
  double Segundos_Fin_Pintado = 0;
  TTempsUTC Hora_Referencia;
  bool Rehacer_Miniatura = false;
  bool Vista_Pintada = false;
  double Velocidad_Inclinacion = 0;
  TElementoGPS* Elemento_Seleccionado = nullptr;
  TElementoGPS* Elemento_Editado = nullptr;
  TElementoGPS* Elemento_Arrastrado = nullptr;
  int64_t Indice_Punto_Seleccionado = 0;
  int64_t Indice_Edicion = 0;
  int32_t Indice_Punto_Arrastrado = 0;
  TPuntoIG Punto_Toque;
  TPuntoIG Punto_Lapiz;
  bool Todos_Los_Mapas = false;
  TBaliza* Baliza_Alarma = nullptr;
  TCursorMapa* Cursor = nullptr;  // owned
  TRangoValores Rango_Color{"Colorv"};
  TColorVariableParams Colores_Campo;
  bool Acepta_Sentencias = true;
  // Set by a command that could not do its work (a replay without anything
  // to replay, ...); whoever runs a command and wants to know clears it first.
  bool Comando_Fallido = false;
  // Set when the map view was given a number that nothing runs.
  bool Comando_Desconocido = false;
  // While Cierra asks its questions: a second close meanwhile (a request
  // of the interface answered inside a question) is refused.
  bool Cerrando = false;
  TCallback Selector_Ficheros;
  TCallback Pide_Texto;
  TCallback Tras_Cerrar_Todo;
  int Operacion_Pendiente = 0;
  TElementoGPS* Elemento_Pendiente = nullptr;
  int Modo_Insercion = 0;
  uint32_t Insercion_Activa = 0;
  bool Pintado_Lento = false;
  DString Ultima_Sentencia;
  VectorP<TElemPilaDlgStats> Pila_Operaciones{10, 10, true};
  // When moving object 0 was first seen stopped (automatic disconnection).
  TTempsUTC Hora_Parada;
  bool Parada_Conocida = false;
  // Handed to the command states (Estado_Comando).
  TValoresVisor Valores{*this};

 protected:
  // The view's metres per pixel (0 without a scale).
  double Metros_Pixel_Vista();
};

class TAplicacionElementos;
// The opener of linked files that the element dialogs call (to be installed
// with Pon_Abre_Fichero_Asociado): linked file `indice` of the element
// through the application object when that is a controller; false otherwise.
bool Abre_Fichero_Asociado_Aplicacion(TAplicacionElementos* aplicacion, TElementoGPS* elemento, int indice);

class TMonitorProc;
// The slow-job body that reads a GPX or KML file for Abre_Conjunto; its
// context holds the element list and the path.
bool Lee_GPX_KML_Lento(void* contexto, DString& error, TMonitorProc& monitor);
// The open dialog's filter (the document as context): an indexed map is
// listed under its calibration file, the picture it names hidden beside it.
bool Marca_Mapas_Repetidos(const DString& ruta, void* contexto);
