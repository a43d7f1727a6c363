// The data document: the one object that owns what the user loaded (maps,
// tracks, waypoint files, routes, elevation models, the fleet and the map
// index) and answers what the application, the windows, the command states
// and the fleet ask about it. Exactly one exists; TDatos_LurmaGPS_Pocket
// binds its view operations to the application.
//
// Everything runs on the interface thread except Busca_o_Crea_Track, which
// the fleet calls from a reader thread: the track list is changed and walked
// under Cerrojo_Listas.
#pragma once
#include <cstdint>
#include <memory>

#include "app/movil/TControlFlota.h"
#include "base/core/DString.h"
#include "base/core/TSeccionCritica.h"
#include "elements/Listas_Documentos.h"
#include "geodesy/TPuntoCoord.h"
#include "gps/TEventoGPS.h"
#include "maps/raster/catalogo/TCjtoCharts.h"
#include "maps/raster/catalogo/TIndiceMapas.h"
#include "terrain/TRelieves.h"

class IDC_LurmaGPS;
class TBaliza;
class TBalizas;
class TBalizasBase;
class TPuntoIG;

class TGeoCode;
class TMonitorProc;
class TRectCoord;
class TValCampo;
class TPolilineaCoords;
class TRuta;
class TTrackRutaBase;
class TVolGPS;

// The message hook that may stand for the message box (none is installed by
// the program).
using TGanchoMensaje = int (*)(uint32_t contexto, const char* texto, const char* titulo, uint32_t estilo,
                               uint32_t extra);

// The result of a nearest-element search.
struct TDatosPuntoCercano {
  TElementoGPS* Elemento = nullptr;
  int32_t Indice = -1;
  uint32_t Palabras[2] = {0, 0};
  double Distancias[2] = {-1.0, -1.0};
  uint8_t Flag = 0;
  int32_t Indices[5] = {-1, -1, -1, -1, -1};
  TPuntoCoord Posicion;
  uint32_t Palabras_Fin[2] = {0, 0};
};

// Its members are defined by theme in:
//   TDatos_LurmaGPS.cpp           searches, DEM altitudes, questions before saving, extents
//   TDatos_LurmaGPS_Comandos.cpp  device, live-tracking and external interface commands
//   TDatos_LurmaGPS_Pinta.cpp     drawing and the hit tests of a tap
//   TDatos_LurmaGPS_Rutas.cpp     routes to tracks and back, simplification
class TDatos_LurmaGPS {
 public:
  explicit TDatos_LurmaGPS(TElementoGPS* aplicacion = nullptr);
  virtual ~TDatos_LurmaGPS();
  TDatos_LurmaGPS(const TDatos_LurmaGPS&) = delete;
  TDatos_LurmaGPS& operator=(const TDatos_LurmaGPS&) = delete;

  // ---- Virtual operations
  // Style bit 30: silent, answers 1.
  virtual int Muestra_Mensaje(const char* texto, const char* titulo, uint32_t estilo, uint32_t extra = 0);
  virtual void Ajusta_Vista(int a, int b) = 0;
  virtual void Repinta() = 0;
  virtual void Repinta_2() = 0;
  virtual double Retorna_Escala() { return 1.0; }
  virtual double Retorna_Inversa_Escala() { return 1.0; }
  virtual bool Contiene_Elemento(TElementoGPS* elemento);

  // ---- Lookups: the element, or null when the document does not hold it
  TElementoGPS* Busca_Vuelo(TElementoGPS* elemento);
  TElementoGPS* Busca_Movil(TElementoGPS* elemento);
  TBaliza* Busca_Baliza(TElementoGPS* elemento);
  TBalizas* Busca_Balizas(TElementoGPS* elemento);
  TElementoGPS* Busca_Ruta(TElementoGPS* elemento);
  TElementoGPS* Busca_Mapa(TElementoGPS* elemento);
  TRelieve* Busca_Relieve(TElementoGPS* elemento);
  TRelieve* Relieve_En_Punto(const TPuntoCoord& p, TRelieve** salida = nullptr);
  double Retorna_Altura(const TPuntoCoord& p, double defecto);
  // The address at a coordinate through the map set; any exception is
  // logged (error 12001) and answers false.
  bool Coords_a_Geocode(const TPuntoCoord& punto, TGeoCode& direccion);
  // The first file flagged shown, else the first; an empty one is created
  // when there is none.
  TBalizas* Retorna_Balizas_Activas();

  // ---- Loaders
  TRelieve* Abre_Relieve(const DString& ruta, TMonitorProc* monitor, bool informa, const DString& opciones);
  TElementoGPS* Abre_Ruta(const DString& ruta);
  TVolGPS* Busca_o_Crea_Track(const DString& ruta);
  bool Anyade_Balizas(TBalizas* fichero);
  bool Anyade_Elemento_Conjunto(TElementoGPS* elemento);

  // ---- Conversions
  // Fills the track with the route's course: its points at 10 m/s from now,
  // each route point naming the track point at it (or, for a route with a
  // path and no leg paths, the path's points at one fixed time).
  void Ruta_a_Track(TTrackRutaBase& ruta, TVolGPS& track);
  // A new route from the track, marked modified and added to the route
  // list; null without a route creator or a track-to-route conversion.
  TElementoGPS* Track_a_Ruta(TVolGPS& track);

  // ---- Edits
  // The track without the points that lie within `tolerancia` metres of
  // the line of the others (first, last and points with linked files or
  // segment data kept); statistics recalculated when any went.
  void Simplifica_Vuelo(TVolGPS& track, double tolerancia);
  bool Pon_Altitudes_Relieve(TBalizasBase& lista);
  bool Renombra_Fichero(TElementoGPS* elemento, const DString& nombre);
  void Cambia_Datum_Documento(int desde, int hasta);

  // ---- Questions
  bool Documento_Vacio();
  bool Pregunta_Guardar_Documento(int flag);
  bool Pregunta_Guardar_Balizas(int flag);
  bool Pregunta_Guardar_Tracks(int flag);
  bool Pregunta_Guardar_Rutas(int flag);
  bool Pregunta_Guardar_Mapas(int flag);
  // False when the user answered No: the signature state stays as it was.
  bool Pregunta_Firma(TElementoGPS* elemento, bool flag);
  void Retorna_Rectangulo(TRectCoord& rect, bool segun_opciones);
  bool Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor);

  // ---- Devices, tracking channels and the external interface
  // (TDatos_LurmaGPS_Comandos.cpp). GPS commands run on port profile 0.
  // The active waypoint file to the device; a file without waypoints is
  // refused with a message.
  void Envia_Balizas_Dispositivo();
  // Every loaded route, after a Yes/No/Cancel question when there are two
  // or more.
  void Envia_Rutas_Dispositivo();
  // Asks the route's number (1 to 20) when the protocol wants one, then
  // sends it; another number is refused with a message and nothing is sent.
  void Envia_Ruta_Dispositivo(TRuta& ruta);
  // Every loaded track, after a Yes/No/Cancel question when there are two
  // or more.
  void Envia_Tracks_Dispositivo();
  // Identifies the device and shows model, serial number, version and extra text.
  void Muestra_Identificacion();
  // Switches live-tracking channel `canal` on (with `inicia`; after the
  // login unless `sin_login`), or off when it is on or the login failed.
  void Activa_Canal(int ignorado, bool inicia, int opcion_parada, bool sin_login, int canal);
  void Desactiva_Canal(int opcion_parada, int canal);
  // The numbered requests of the external interface: 12 adds, 13 deletes,
  // 16 moves a waypoint of the active file, 18 shows a message. Positions
  // come in WGS 84 degrees; one that is no number or lies outside the
  // globe changes nothing.
  void Ejecuta_Peticion_API(int32_t numero, const DString& parametro);
  // The text requests "4" to "7": waypoint count, one waypoint, add, delete.
  void Ejecuta_Peticion_API_Texto(const DString& parametro, DString& respuesta);

  // ---- Drawing and hit tests (TDatos_LurmaGPS_Pinta.cpp); pixel distances
  // are Manhattan distances, the hit tolerance Tolerancia_Pixels.
  // The DEM grid, the maps, routes, tracks, waypoint files and (not partial)
  // the map frames of the index.
  void Pinta_Documento(IDC_LurmaGPS* vista, bool parcial);
  void Pinta_Rutas(IDC_LurmaGPS* vista);
  void Pinta_Relieves(IDC_LurmaGPS* vista);
  void Pinta_Marcos_Mapas(IDC_LurmaGPS* vista);
  // The list's waypoint nearest the coordinate when its pixel is nearer the
  // tap than `mejor` (negative: none yet, then any); -1 otherwise.
  int Baliza_Cercana_Lista(TBalizasBase& lista, const TPuntoCoord& c, double& mejor, const TPuntoIG& pixel,
                           IDC_LurmaGPS* vista);
  // The waypoint of a shown route, waypoint file or moving object under the tap.
  TBaliza* Busca_Baliza_Cercana(const TPuntoCoord& c, double& mejor, const TPuntoIG& pixel, IDC_LurmaGPS* vista);
  // A shown route's waypoint under the tap (leg -1), else its nearest leg
  // (waypoint -1); every output -1 when no route is shown.
  void Busca_Tramo_Cercano(const TPuntoCoord& c, double& distancia, int& ruta, int& tramo, int& baliza,
                           IDC_LurmaGPS* vista);
  // The index map whose frame is nearest the tap (corners count one more).
  void Busca_Marco_Cercano(const TPuntoIG& pixel, double& distancia, int& mapa, IDC_LurmaGPS* vista);

  // ---- Start-up and small services
  void Pon_Nombres_Listas();
  int Fichero_Guardado(const DString&) { return 0; }

  // ---- Members, in construction order
  TCjtoCharts Cjto_Mapas;
  TVecVuelos Vuelos;
  TVecBalizas Ficheros_Balizas;
  TVecBalizas Ficheros_Balizas_2;
  TVecRutas Rutas;
  TEventoGPS* Notificador = nullptr;
  // The notifier when the document created it: declared before the fleet,
  // so it outlives the readers that the fleet stops on destruction.
  std::unique_ptr<TEventoGPS> Notificador_Propio;
  TRelieves Relieves;
  TControlFlota Flota;
  std::unique_ptr<TIndiceMapas> Indice_Mapas;
  TPuntoCoord Punto_Referencia;
  int32_t Tolerancia_Pixels = 10;
  // The view follows the selected moving object by itself.
  bool Sigue_Movil_Seleccionado = false;
  TGanchoMensaje Gancho_Mensaje = nullptr;
  uint32_t Contexto_Mensaje = 0;
  // Held over every change and walk of the track list.
  TSeccionCritica Cerrojo_Listas;
  // Display names of the lists (Pon_Nombres_Listas): map set, tracks,
  // waypoint files, routes, DEMs, fleet.
  DString Nombres_Listas[6];

 private:
  bool Confirma_Envio(const DString& pregunta, const DString& negativa);
  bool Pregunta_Lista(VectorP<TElementoGPS>& lista, int flag);
  void Anyade_Rectangulo_Pasada(TRectCoord& rect, bool segun_opciones);
};

// ---- Hooks of the document's pieces: the route class, the track-to-route
// conversion and the device texts are installed with the document's pieces
// (Instala_Piezas_Documento); the DEM drawing and the memory reader are set
// by tests only.

// A new route to load from a file, owned by `lista` (null until the route
// class is installed: no route can be opened).
using TCreaRuta = TElementoGPS* (*)(TVecRutas* lista);
TCreaRuta Pon_Creador_Rutas(TCreaRuta creador);
TElementoGPS* Crea_Ruta(TVecRutas* lista);
// A route's leg path of point i and its whole path (null when it has none),
// answered by the route class once installed; until then routes have none.
using TTramoRuta = const TPolilineaCoords* (*)(TTrackRutaBase& ruta, int i);
using TCaminoRuta = const TPolilineaCoords* (*)(TTrackRutaBase& ruta);
struct TCaminosRuta {
  TTramoRuta Tramo = nullptr;
  TCaminoRuta Camino = nullptr;
};
TCaminosRuta Pon_Caminos_Ruta(const TCaminosRuta& caminos);
// The track-to-route conversion (flight tools): fills the route from the
// track under the monitor; false on failure. None until installed.
using TTrackARuta = bool (*)(TVolGPS& track, TElementoGPS& ruta, TMonitorProc* monitor);
TTrackARuta Pon_Conversor_Track_Ruta(TTrackARuta conversor);
// The two device texts of the protocol of port profile 0 (fields 603 and
// 604): empty until the device catalogue installs its reader.
using TTextoDispositivo = DString (*)(int cual);
TTextoDispositivo Pon_Textos_Dispositivo(TTextoDispositivo lector);
// Draws one DEM of the list as a grid, told how many the list holds (none
// installed: DEMs draw no grid).
using TPintaRelieve = void (*)(TElementoGPS* relieve, IDC_LurmaGPS* vista, int numero);
TPintaRelieve Pon_Pintor_Relieves(TPintaRelieve pintor);
// Free physical memory in bytes (sysinfo until set).
using TMemoriaLibre = uint64_t (*)();
TMemoriaLibre Pon_Lector_Memoria(TMemoriaLibre lector);

// The remembered folder of each file-dialog kind (0..57), which the file
// dialogs read through the plug-in host's hook (installed at construction of
// the first document).
void Pon_Directorio_Tipo(int tipo, const DString& carpeta);
DString Directorio_Tipo(int tipo);
