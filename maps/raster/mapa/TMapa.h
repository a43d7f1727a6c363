// A calibrated map: a picture (or a vector map, or a set of layers) and the
// calibration that ties its pixels to the ground. TChartBase holds the
// calibration machinery, TMapa the map's files and display state.
//
// Pixels: x right, y down, origin at the image's top-left corner. Plane:
// the map projection's coordinates (x east, y north). The forward transform
// takes plane positions (plus the plane offset) to (pixel x, -pixel y); it
// is fitted to the valid calibration points: two give a similarity (or two
// independent scales for geographic maps), three an exact affine, four or
// more a least-squares affine.
//
// Accuracy (test Tablas/CalibracionGDAL.CadaPixelDeLaRejilla, against GDAL's
// transformer on the same calibrations): geographic maps of 4 and 3 points
// agree within 1e-9 degrees on a 400 x 300 picture; a UTM map within 1 mm in
// metres and 1e-8 degrees.
//
// Cost (bench/maps/raster/calibracion.cpp, release build): reading a .MAP
// file and converting 10,000 pixels to coordinates takes about 0.36 ms,
// 0.36 of the time GDAL takes to open the same file and run the same pixels
// through its generic image-projection transformer.
//
// Loading (bench/maps/raster/carga_mapas.cpp, release build): Lee of 1,000
// IMP and .MAP files takes 2.57 times the time of a bare open-and-read of
// the same files (lee/bruto). An IMP outline of 100,000 points takes 106
// times the time of 1,000 (imp_escala.cpp). Drawing (pinta_mapa.cpp): a 1000 x 1000 picture
// into a 480 x 640 window takes 0.03 ms north up and 0.6 ms turned by
// 0.3 rad through the rasteriser.
//
// Readers: the IMP text (Lee_IMP, Lee_IMP_Texto, Lee_IMP_Memoria), the
// binary record of the map index (Lee_IMP_Binario, Guarda_IMP_Binario) and
// .MAP files of other programs (Lee_MAP_Ozi). Every count and length read
// from a file is checked against the bytes left; calibration files that
// name other files ("File", hyper-map layers) nest at most 8 deep and never
// reread a file that is being read.
//
// Virtual operations: the 83 of the element base, then slot 83
// Actualiza_Flags (TChartBase), 84 Abre_Datos, 85 Es_Relieve and 86
// Es_Indice (TMapa).
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/geometria/TMatriz3.h"
#include "base/utiles/TTemps.h"
#include "elements/TElementoGPS.h"
#include "geodesy/TCoordenada.h"
#include "geodesy/TProyeccion.h"
#include "graphics/TPiramideIG.h"
#include "graphics/values/vector2D.h"
#include "maps/raster/motor/TParamsZona.h"
#include "tracks/TPolilineaCoords.h"

class IDCcoord;
class TDibIGformat;
class TFicheroJVQ;
class TInterfazVectorial;
struct TInfoPuntoVect;
struct TObjetoMapaVect;
class TMapa;
class TRectReal;
class TRectIG;

// Told of a map's drawing progress (code 4: repaint). Called from loader
// threads: the answer must be safe from any thread (post to the UI queue).
class TObservadorMapa {
 public:
  virtual ~TObservadorMapa() = default;
  virtual void Notifica(TMapa* mapa, int codigo) = 0;
};

// Map kind bits (also the "Type" value of the IMP text).
enum : int32_t {
  MAPA_TIPO_1 = 1,
  MAPA_TIPO_2 = 2,            // set exactly when bit 1 is clear
  MAPA_TIPO_VECTORIAL = 4,
  MAPA_TIPO_IMAGEN = 8,
  MAPA_TIPO_REMOTO = 64,
};

// Coordinate kinds of calibration points in map files.
enum : int32_t {
  COORDS_PLANO = -1,
  COORDS_UTM = 0,
  COORDS_GEOGRAFICAS = 1,
};

// The setting DEM/Pintar_Grid_Todo__DEM: DEMs shown as maps draw their
// picture.
inline std::atomic<bool> Pinta_Relieves_Completos{true};

// The deepest nesting of calibration files naming other files.
constexpr int kProfundidadMaximaMapas = 8;
// The most calibration points a binary record may hold.
constexpr uint32_t kMaximoPuntosBinario = 1000;

// One calibration point.
//
// Its members are defined by theme in:
//   TMapa_Binario.cpp  the binary IMP record
//   TMapa_IMP.cpp      the IMP calibration text
//   TMapa_Ozi.cpp      .MAP calibration lines
class TPuntoUnion {
 public:
  vector2D Pixel{-1, -1};          // image position
  vector2D Destino{0, 0};          // (pixel x, -pixel y), refreshed by every fit
  TCoordenada Coordenada;          // as read, in the map datum
  TCoordenada Coordenada_Trabajo;  // in the working datum
  vector2D Plano{0, 0};            // the working coordinate in the map projection
  vector2D Plano_Dado{-1, -1};     // read directly when the points are plane points
  uint8_t Valido = 1;

  // Takes part in the calibration: valid flag set, neither pixel
  // coordinate below -0.5.
  bool Es_Valido() const { return Valido && Pixel.x >= -0.5 && Pixel.y >= -0.5; }

  // The IMP value: pixel x, pixel y, then "A", longitude, latitude (8
  // decimals) for geographic points, or zone, easting, northing.
  void Texto_IMP(DString& texto) const;
  // Reads an IMP value for a coordinate kind; false when it has fewer than
  // five fields or an empty pixel field.
  bool Lee_Texto_IMP(const DString& valor, int tipo_coordenadas);
  // One point of the binary record.
  void Guarda_Binario(TFicheroJVQ& fichero, int tipo_coordenadas) const;
  bool Lee_Binario(TFicheroJVQ& fichero, int tipo_coordenadas);
  // One "Point" line of a .MAP file, pixels divided by the scale factor;
  // grid positions go through the projection on a datum. False when the
  // line gives no point.
  bool Lee_Ozi(const DString& linea, const TProyeccion& proyeccion, int datum, double escala);
};

// The calibration points: owning, capacity 2, growth 8.
class TPuntosUnion : public VectorP<TPuntoUnion> {
 public:
  TPuntosUnion() : VectorP<TPuntoUnion>(2, 8, true) {}
  // The point at an index, created when the list has none there.
  TPuntoUnion& Punto(int i);
};

// The layers of a hyper map: maps and DEMs, and other elements.
class TCapasHipermapa {
 public:
  VectorP<TMapa> Mapas{0, 10, true};
  VectorP<TElementoGPS> Otros{0, 10, true};
};

class TChartBase : public TElementoGPS {
 public:
  explicit TChartBase(TElementoGPS* padre = nullptr) : TElementoGPS(ELEMENTO_MAPA, padre) {}

  // 83: recomputes the kind bits (nothing in the base).
  virtual void Actualiza_Flags() {}

  DString Nombre_Imagen;
  DString Nombre_Vectorial;
  TPuntosUnion Puntos;
  int32_t Ancho = -1;
  int32_t Alto = -1;
  int32_t Datum_Mapa = 0;            // -1: the working datum
  TProyeccion Proyeccion;
  TProyeccion* Proyeccion_Vista = nullptr;  // owned
  TPolilineaCoords Poligono_Coords;
  VectorP<vector2D> Poligono_Bitmap{4, 10, true};
  int32_t Bits_Pixel = 0;
  int32_t Ejes_Independientes = 0;
  uint8_t Campo_806 = 0;
  uint8_t Pixel_Propio = 0;
  vector2D Offset{0, 0};
  uint8_t Marca_Fuente_Vectorial = 0;
  TCapasHipermapa* Capas = nullptr;  // owned
  int32_t Tipo_Bits = 0;
  TTempsUTC Fecha_Fichero;
  int32_t Memoria_Uso = -1;
  uint8_t Remoto = 0;
  TMatriz3 Directa;                  // plane to (pixel x, -pixel y)
  TMatriz3 Inversa;
  double Error_Relativo = 0;
  uint8_t Mundo = 0;
};

// Its members are defined by theme in:
//   TMapa.cpp           record, conversions, calibration, scale, extents, memory
//   TMapa_Carga.cpp     reading the description, opening the data
//   TMapa_Elemento.cpp  the element: names, icons, fields, menu, children
//   TMapa_IMP.cpp       the IMP calibration text
//   TMapa_Ozi.cpp       .MAP calibration files (read only)
//   TMapa_Pinta.cpp     drawing into a map view
class TMapa : public TChartBase {
 public:
  explicit TMapa(TElementoGPS* padre = nullptr);
  ~TMapa() override;

  // ---- element operations
  int Lee(const DString& ruta, DString& error, TMonitorProc* monitor) override;
  int Guarda_Como(const DString& ruta, DString& error, TMonitorProc* monitor) override;
  int Esta_Vacio() override;
  int Anyade_a_Rectangulo(TRectCoord& rect, int peticion = 0) override;
  void Pinta(IDC_LurmaGPS* vista, int pasada, int64_t seleccion = -1) override;
  void Nombre(DString& texto, int64_t indice = -30000) override;
  // The display name, else the file name; a hyper-map archive's
  // "mainfile.imp" is named after the archive.
  void Nombre_Fichero(DString& texto) override;
  DString Fichero() override;
  void Cambia_Datum(int desde, int hasta) override;
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) override;
  void Anyade_Hijos(VectorP<TElementoGPS>& hijos) override;
  int Num_Hijos() override { return 0; }
  int Icono(int& icono, DString& nombre) override;
  int Formato_Guardable() override;
  int Formato_Solo_Exportar(const char* /*extension*/) override { return 0; }
  void Lista_Campos(VectorP<TDatosCampo>& lista) override;
  int Campo_Modificable(int32_t /*campo*/) override { return 0; }
  int Pon_Val_Campo(int32_t /*campo*/, const TValCampo& /*valor*/, DString* /*error*/) override { return 1; }
  // Moves a map layer by a step; step 0 tells whether there are two to order.
  int Mueve_Hijo(TElementoGPS* hijo, int paso) override;
  int Consulta_43() override { return 0; }
  int Consulta_44() override { return 1; }
  int Contiene(TElementoGPS* elemento) override { return elemento == this; }
  void Marca_Modificado() override;
  // With an owner context (the flag) by the map's content; without one
  // only other files (35).
  int Acepta_Tipo(TElementoGPS* elemento, int flag) override;
  int Anyade_Fichero(TElementoGPS* /*fichero*/) override { return 0; }
  int Borra_Hijo(TElementoGPS* hijo) override;
  int Capacidades() override { return 15; }
  // Opens the data (flags 1) under the monitor.
  int Prepara_Datos(TMonitorProc* monitor) override;
  int Comandos_Menu(TVectorComandas& lista, int en_edicion, int solo_elemento, int64_t indice = -1) override;
  int Ruta_Simbolos(DString& ruta, int tipo) override;
  int Datos_En_Memoria() override { return 1; }
  int Carga_Datos() override { return 0; }
  void Libera_Datos() override {}

  // ---- drawing; pass bits: 1 red outline, 2 blue outline, 4 the picture
  void Pinta_Mapa(IDC_LurmaGPS* vista, int pasada, int a, int b, TParamsZona* peticion);
  void Pinta_Marco(IDC_LurmaGPS* vista, int pasada);
  // The outline's pen colour for a pass word.
  static TColorIG Color_Marco(int pasada);
  // An empty coordinate outline derived from the calibration (the pixel
  // outline is then emptied), as the outline drawing does first.
  void Completa_Poligono_Coords();
  bool Pinta_Imagen(IDC_LurmaGPS* vista, DString& error, TMonitorProc* monitor, bool calidad, int a, int b,
                    TParamsZona* peticion);
  bool Pinta_Raster(IDC_LurmaGPS* vista, DString& error, TMonitorProc* monitor, bool calidad, int a, int b,
                    TParamsZona* peticion);
  // The image zone in view and its screen rectangle.
  bool Zona_Visible(IDC_LurmaGPS* vista, TRectIG& zona, TRectIG& pantalla);
  // Whether the rotated picture serves this angle (below 0.0005 the
  // picture itself does; a copy within 0.001 is reused).
  bool Cache_Giro(double angulo);
  void Libera_Giro();
  void Libera_Imagen();
  // Stores the progress (when not negative) and tells the observer.
  void Fin_Pintado(float valor);
  static void Fin_Pintado_Contexto(void* mapa, float valor);

  // ---- queries of the map set and the map index
  // The ready, vector and spare flags and the display factor; answers
  // whether the open picture draws through a raster viewer (1 without one).
  int Estado_Dibujo(bool& listo, bool& vectorial, bool& reserva, double& factor) const;
  const TProyeccion& Proyeccion_Para_Vista() const;
  bool Info_Vectorial(const TPuntoCoord& punto, TInfoPuntoVect& info, double escala, double rumbo);
  bool Busca_Vectorial(const TPuntoCoord& punto, TObjetoMapaVect& resultado, double valor, double q);
  static bool Menor_Ruta(const TMapa* a, const TMapa* b);
  static bool Ruta_Igual(const TMapa* a, const DString& texto);
  void Actualiza_Flags() override;
  // 84: opens the map's data: the picture, the vector map, or the layers
  // of a hyper map (then calibrated over their joint extent). Flags: 1
  // ordinary, 2 background, 4 mark the data as opened. With a monitor the
  // work runs at once; without one as a slow job.
  virtual int Abre_Datos(int flags, DString& error, bool& falta_fichero, int flag_trabajo, TMonitorProc* monitor,
                         int opcion_imagen);
  // 85
  virtual int Es_Relieve() { return 0; }
  // 86
  virtual int Es_Indice() { return 0; }

  // ---- loading (readers by file kind)
  bool Lee_Calibracion_PlugIn(const DString& ruta, DString& error);
  // The archive's "mainfile.imp".
  bool Lee_Hipermapa(const DString& ruta, DString& error);
  // The calibration text of the RMAP file's extra block.
  bool Lee_RMAP(const DString& ruta, DString& error);
  bool Lee_Vectorial(const DString& ruta, DString& error, TMonitorProc* monitor);
  // The ".prj" beside the file, else "default.prj" in its folder.
  bool Lee_Proyeccion_PRJ(const DString& ruta, DString& error);
  // Creates the vector map for a vector map name ending in "mpvf" or "vmap".
  bool Crea_Vectorial();
  // A virtual image of one scale for both axes whose longer side spans its
  // limit; rectangles past 8000000 m of northing use geographic
  // coordinates.
  bool Calibra_Desde_Rectangulo(const TRectCoord& rect, double ancho, double alto, const TProyeccion* proyeccion);
  bool Calibra_Desde_Vectorial();
  // The picture's name as it is opened: remote names as written, other
  // relative names against the map's folder.
  DString Ruta_Imagen() const;
  bool Abre_Imagen(DString& error, bool& falta_fichero, int flag_trabajo, TMonitorProc* monitor, int opcion_imagen);
  bool Abre_Vectorial(DString& error, bool informa, int flag_trabajo, TMonitorProc* monitor);
  static bool Tarea_Lee_Imagen(void* contexto, DString& error, TMonitorProc& monitor);
  static bool Tarea_Abre_Vectorial(void* contexto, DString& error, TMonitorProc& monitor);

  // ---- conversions (false when the projection cannot convert)
  bool Coord_a_Plano(const TCoordenada& c, vector2D& plano) const;
  bool Coord_a_Plano(const TPuntoCoord& c, vector2D& plano) const;
  // A coordinate in the working datum, of the projection's own kind.
  bool Plano_a_Coord(const vector2D& plano, TCoordenada& c) const;
  bool Plano_a_Pixel(const vector2D& plano, vector2D& pixel) const;
  bool Pixel_a_Plano(const vector2D& pixel, vector2D& plano) const;
  bool Coord_a_Pixel(const TPuntoCoord& c, vector2D& pixel) const;
  bool Coord_a_Pixel(const TCoordenada& c, vector2D& pixel) const;
  bool Pixel_a_Coord(const vector2D& pixel, TCoordenada& c) const;
  bool Pixel_a_Coord(const vector2D& pixel, TPuntoCoord& c) const;
  // The pixel corners (0,0), (w,0), (w,h), (0,h), clamped to their kind's
  // range unless the map is its own plane; false when one fails.
  bool Esquinas(TCoordenada esquinas[4]) const;
  // The midpoints of the sides (top, right, bottom, left).
  bool Medios_Lados(TCoordenada medios[4]) const;

  // ---- calibration
  void Prepara_Calibracion();
  bool Proyecta_Calibracion(DString& error);
  bool Calcula_Transformacion();
  bool Calcula_Calibracion(DString& error);
  bool Calcula_Error_Relativo(DString& error);
  void Marca_Mundo();

  // ---- scale
  double Pixeles_Por_Metro() const;
  double Pixeles_Por_Metro_Datos() const;
  double Metros_Pixel() const;

  // ---- tests and extents
  bool Contiene_Coordenada(const TPuntoCoord& p);
  void Rectangulo_Plano(TRectReal& rect);
  bool Visible_A_Escala(double inversa_escala) const;
  int Tipo_Remoto() const;
  int32_t Tipo_Mapa() const { return Tipo_Bits; }
  bool Tiene_Vectorial() const { return !Nombre_Vectorial.Es_Vacia() || Vectorial != nullptr; }
  bool Tiene_Imagen() const { return !Nombre_Imagen.Es_Vacia() || Imagen != nullptr; }
  bool Es_Hipermapa() const { return Capas && Capas->Mapas.Numero() > 0; }
  TMapa* Busca_Capa(TMapa* capa) const;

  // ---- outlines
  void Poligono_Bitmap_Desde_Coords();
  void Poligono_Coords_Desde_Bitmap();
  void Poligono_Por_Defecto();

  // ---- views
  void Matriz_Plano_a_Pixel(TMatriz3& matriz, double& angulo) const;
  double Angulo_En_Vista(IDCcoord& vista) const;
  bool Esquinas_En_Vista(IDCcoord& vista, vector2D pantalla[4], double margen) const;

  // ---- memory
  // Width x height x bits / 8 in 64 bits, clamped to INT32_MAX.
  int32_t Memoria_Estimada();
  uint32_t Memoria_Usada(bool estimar);
  int32_t Calcula_Bits_Pixel();

  void Reinicia();

  // ---- IMP text
  bool Lee_IMP(const DString& ruta, DString& error);
  bool Lee_IMP_Texto(const DString& base, TFicheroJVQ& fichero, DString& error, bool& calibrado);
  bool Lee_IMP_Memoria(const DString& ruta, const DString& texto, DString& error, bool& calibrado);
  bool Escribe_IMP(TFicheroJVQ& fichero);
  bool Guarda_IMP(const DString& ruta, DString& error);
  bool Guarda_Formato(const DString& ruta, DString& error);

  // ---- .MAP files of other programs
  bool Lee_MAP_Ozi(const DString& ruta, DString& error);
  // Each pass looks at the file's logical lines, read once.
  bool Lee_Proyeccion_Ozi(const VectorI<DString>& lineas, DString& error);
  bool Lee_Puntos_Ozi(const VectorI<DString>& lineas, DString& error, double escala);
  void Lee_Extension_Ozi(const VectorI<DString>& lineas, double escala);

  // The text of the map datum (the configured datum's for -1).
  DString Nombre_Datum() const;

  TInterfazVectorial* Vectorial = nullptr;  // owned
  uint8_t Preferido = 0;
  // Drawn blended over what lies below it, with this opacity (0 to 1).
  uint8_t Mezclado = 0;
  double Opacidad = 1.0;
  int32_t Color_Transparente = 0x894317;
  uint8_t Tolerancia_Transparente = 0;
  double Factor_Escala = 1.0;
  double Tiempo_Recarga = 0;
  TTempsUTC Fecha_Datos;
  TDibIGformat* Imagen = nullptr;  // owned
  TDibIGformat* Imagen_Rotada = nullptr;  // owned unless it is Imagen
  // The picture's reduced copies for shrunk and turned views.
  std::unique_ptr<TPiramideIG> Piramide = std::make_unique<TPiramideIG>();
  double Angulo_Rotada = 0;
  // The map's on-screen angle for the view's next rotation (the map set's
  // Calcula_Giro_Mapas).
  double Angulo_Vista = 0;
  uint8_t Abriendo_Segundo_Plano = 0;
  int32_t Puntos_Plano = 0;
  TObservadorMapa* Observador = nullptr;  // not owned
  // Written by loader threads (Fin_Pintado), read by the interface thread.
  std::atomic<double> Progreso_Pintado{1.0};
  double Escala_Pintado = -1.0;
  uint8_t Mapa_Vacio = 0;
  float Zoom_Maximo = -1.0f;
  float Zoom_Minimo = -1.0f;
  DString Nombre_Mostrado;
  uint8_t Datos_Abiertos = 0;
  // The end-of-drawing notification of the map's zone requests.
  TNotificacionZona Notificacion_Pintado;

 private:
  bool Lee_IMP_Antiguo(const DString& ruta, TFicheroJVQ& fichero, const DString& primera, DString& error);
  bool Lee_Hipercapas(const DString& base, TFicheroJVQ& fichero, DString& error);
  bool Lee_Capa(const DString& ruta, DString& error);
  void Libera_Imagenes();
};

// The whole of a calibration file (at most 16 MiB are taken): reading it at
// once and parsing its lines in memory is several times faster than
// reading the file line by line.
bool Lee_Fichero_Calibracion(const DString& ruta, std::string& contenido);

// A language text, or the English literal when the language lacks it.
DString Texto_O_Literal(const DString& texto, const char* literal);
// The path of the empty placeholder map ("Mapas" 143).
DString Texto_Mapa_Vacio();

// The error text of a datum name that the datum table does not know: the
// language's "datum not found" text followed by the name.
DString Texto_Datum_No_Encontrado(const DString& nombre);

// Moves a map of the list by a step (step 0: whether there are two to
// order); false when the map is not there or the step leaves the list.
int Mueve_Mapa_En_Lista(VectorP<TMapa>& mapas, TElementoGPS* hijo, int paso);

// The binary record of the map index.
bool Guarda_IMP_Binario(TMapa& mapa, TFicheroJVQ& fichero);
bool Lee_IMP_Binario(TMapa& mapa, TFicheroJVQ& fichero, DString& error);

// Guards the nesting of calibration files: entering a path fails when the
// path is already being read on this thread or 8 are open.
class TLecturaAnidada {
 public:
  explicit TLecturaAnidada(const DString& ruta);
  ~TLecturaAnidada();
  TLecturaAnidada(const TLecturaAnidada&) = delete;
  TLecturaAnidada& operator=(const TLecturaAnidada&) = delete;
  bool Permitida() const { return permitida_; }

 private:
  bool permitida_ = false;
};
