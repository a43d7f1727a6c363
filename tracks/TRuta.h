// The route document (element type 1): an ordered list of route points, each
// a waypoint owned by the route, through which a user plans and follows a
// walk, a drive or a flight. A route point may own the path of the leg that
// leaves it (a road followed by a router, a piece of track); a leg without a
// path is the straight line to the next point.
//
// Lengths are in metres: a leg counts the great-circle distance between its
// points, or its path's length when the path is longer. Points are also
// counted globally: each route point is one global point and a point with a
// leg path adds one global point per path point (sub-index 0 is the route
// point, sub-index k >= 1 path point k - 1).
//
// An FAI route (mode 1) is a triangle task: the points carry observation
// cylinders (2500 m at the ends, 400 m at the turn points), its task distance
// is the length less the cylinders, and a four-point triangle is kept closed
// while its first or last point is moved.
//
// Costs: leg lengths are summed once and kept while the points keep their
// positions and leg paths (checking that is linear in the points between
// the two asked, without trigonometry); global indexes walk the legs.
// Measured (bench/tracks/rutas.cpp, release build): Actualiza_Progreso
// (TTrackRutaBase) 1.7 us a position along a 500-point route, 2.0 us with
// leg paths; drawing a 1000-point route with leg paths into 800x480 0.3 ms
// (the points' symbols cost more: 36 ms when no symbol set holds them).
// Mode 2 of the following also measures every point at each position.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/DString.h"
#include "base/utiles/TTemps.h"
#include "geodesy/TPuntoCoord.h"
#include "graphics/TElementoGrafica.h"
#include "tracks/TPolilineaCoords.h"
#include "tracks/TTrackRutaBase.h"

class IDC_LurmaGPS;
class TFicheroJVQ;
class TItemXML;
class TMonitorProc;
class TProyeccion;
class TPuntoIG;

// The leg description that route names and lists show (distance and
// azimuth from one point to the next), appended to the text. Installed by
// the application core; without it nothing is appended.
using TTextoTramo = void (*)(const TPuntoCoord& desde, const TPuntoCoord& hasta, DString& texto);
TTextoTramo Pon_Texto_Tramo(TTextoTramo funcion);
void Texto_Tramo(const TPuntoCoord& desde, const TPuntoCoord& hasta, DString& texto);

// Its members are defined by theme in:
//   TRuta.cpp           points, legs, distances, times, editing
//   TRuta_Campos.cpp    field values and the FAI mode
//   TRuta_Ficheros.cpp  .rte files, IGC task declarations, GPX
//   TRuta_Pinta.cpp     drawing into a map view
class TRuta : public TTrackRutaBase, public TElementoGrafica {
 public:
  explicit TRuta(TElementoGPS* padre = nullptr);
  ~TRuta() override;

  // ---- element operations
  void Pinta(IDC_LurmaGPS* vista, int pasada, int64_t seleccion = -1) override;
  void Nombre(DString& texto, int64_t indice = -30000) override;
  void Vacia() override;
  TElementoGPS* Consulta_11(int32_t) override { return nullptr; }
  int Consulta_12() override { return 0; }
  void Cambia_Datum(int desde, int hasta) override;
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) override;
  // A point's value by its global index (the graphs ask it so).
  int Retorna_Val_Campo_Punto(int32_t campo, int32_t punto, TValCampo& valor, int bruto, int unidad) override;
  int Anyade_a_Rectangulo(TRectCoord& rect, int peticion = 0) override;
  int64_t Indice_Hijo(TElementoGPS* hijo) override;
  int Copia_De(int tipo, TElementoGPS* destino) override;
  int Icono(int& icono, DString& nombre) override;
  void Lista_Campos(VectorP<TDatosCampo>& lista) override;
  int Campo_Modificable(int32_t campo) override { return campo >= 1204 && campo <= 1207; }
  int Pon_Val_Campo(int32_t campo, const TValCampo& valor, DString* error) override;
  int Valores_Campo(TElementoGPS* contexto, int32_t campo, VectorP<TValCampo>& valores) override;
  int Consulta_44() override { return 1; }
  void Marca_Modificado() override;
  int Modificado() override;
  int Modo_Edicion(int modo) override { return modo == 2 ? 2 : 0; }
  int Acepta_Tipo(TElementoGPS* elemento, int flag) override;
  int Inserta_Punto(const TPuntoCoord& posicion, int64_t& indice, TElementoGPS* origen, DString& error) override;
  int Anyade_Fichero(TElementoGPS*) override { return 0; }
  int Capacidades() override { return 15; }
  int Comandos_Menu(TVectorComandas& lista, int argumento, int flag, int64_t indice = -1) override;

  // ---- track and route operations
  int32_t Num_Puntos() override;
  int32_t Indice_Punto_Hora(const TTemps&, int) override { return -1; }
  bool Existe_Punto(int32_t) override { return true; }
  bool Rango_Campo(int32_t campo, double& minimo, double& maximo, int bruto, int32_t desde,
                   int32_t hasta) override;
  bool Sin_Horas() override { return true; }
  TTempsUTC Hora_Inicio() override;
  TTempsUTC Hora_Final() override;
  using TTrackRutaBase::Hora_Punto;
  using TTrackRutaBase::Hora_Punto_Tramo;
  double Distancia_Total() override { return Distancia_Entre(0, Numero() - 1); }
  double Distancia_Punto(int32_t n) override;
  double Distancia_Punto_Tramo(int32_t i, int32_t k) override;
  DString Nombre_Punto(int32_t i) override;
  int32_t Indice_Punto_Distancia(double d) override;
  bool Punto_a_Tramo(int32_t n, int32_t& punto, int32_t& sub) override;
  bool Retorna_Val_Campo_Tramo(int32_t campo, int32_t i, int32_t k, TValCampo& valor, int flags) override;
  bool Tiene_Altitudes() override { return true; }
  double Distancia_Entre(int32_t i, int32_t j) override;
  bool Tiene_Tramos() override { return Numero() > 0 && Tramo(0); }
  bool Tiene_Tramo(int32_t i) override { return Tramo(i) != nullptr; }
  bool Info_Tramo(int32_t i, const TPuntoCoord& posicion, TInfoTramo& info) override;
  // `posicion` is the point index (truncated); `a` the distance along its
  // leg path going in, the direction (radians) coming out; `b` and `c` the
  // longitude and latitude found.
  bool Dato_Tramo(double posicion, double& a, double& b, double& c) override;
  // The position on the leg path timed around `hora`; Indice is the leg.
  bool Estado_En_Hora(const TTemps& hora, TEstadoTrack& estado) override;

  /* 112 */ virtual int Retorna_Val_Campo_Baliza(int32_t i, int32_t campo, TValCampo& valor, int bruto, int unidad);
  /* 113 */ virtual void Invierte();
  /* 114 */ virtual void Intercambia_Puntos(int i, int j);

  // ---- as the graphs see it
  int32_t Tipo_Elemento() override { return ELEMENTO_RUTA; }
  void Hora_Punto(TTempsUTC& hora, int32_t i) override { hora = Hora_Punto(i); }
  void Hora_Punto_Tramo(TTempsUTC& hora, int32_t tramo, int32_t i) override { hora = Hora_Punto_Tramo(tramo, i); }
  const char* Nombre_Punto(int32_t tramo, int32_t i) override;
  int Tramo_De_Punto(int32_t punto, int32_t& tramo, int32_t& indice) override;
  int Val_Campo_Punto_Tramo(int32_t campo, int32_t tramo, int32_t i, TValCampo& valor, int bruto,
                            int unidad) override;
  TColorIG Color_Linea() override { return TColorIG(Color()); }

  // ---- own operations
  // A new point (owned by the route) at the end, then marked modified.
  void Anyade_Punto(const TPuntoCoord& posicion, const char* nombre);
  // Point i's new leg path (the route owns it; null removes the path; for
  // a point that does not exist the path is deleted).
  void Pon_Tramo(TPolilineaCoords* tramo, int i);
  // Removes and deletes point i; the leg into it loses its path.
  void Borra_Punto(int i);
  void Pon_Color(uint32_t color);
  uint32_t Color() const { return Palabras[0]; }
  // Radians clockwise from north (north 2 pi) from point i - 1 to point i;
  // 0 for i < 1 or past the last point.
  double Azimut_Tramo(int i);
  // The FAI task distance: the length less the points' cylinders (the ends
  // once, the turn points twice); may be negative.
  double Distancia_Sin_Radios();
  // Square metres of the points' polygon (all points in the UTM zone of
  // point 0).
  double Area();
  // The combined path of the whole route, created when missing.
  TPolilineaCoords& Camino();
  // The combined path, or null when none was made.
  const TPolilineaCoords* Camino_Si_Hay() const { return camino_.get(); }
  // Copies the path, the route number and copies of the points into
  // `destino`; colour, widths, FAI mode and leg paths are not copied.
  void Copia(TRuta& destino);
  // The leg path of point i, or null.
  TPolilineaCoords* Tramo(int i) const;
  // The length of the leg from point k to point k + 1.
  double Longitud_Tramo(int k) const;
  // The global points of route point i (1, plus its path's points).
  int Contribucion(int i) const;
  // The non-virtual form of Dato_Tramo.
  bool Dato_Tramo(int i, double distancia, TPuntoCoord& posicion, double& direccion);

  // ---- route files (TRuta_Ficheros.cpp)
  // Opening: only .rte (the flag: only the "z" rectangle is read).
  // Cost: 100,000 route points take 65 times the time of 1,000 (bench_lectura_escala).
  int Lee(const DString& ruta, DString& error, TMonitorProc* monitor) override;
  int Lee_Opciones(const DString& ruta, DString& error, TMonitorProc* monitor, int solo_rectangulo,
                   const char* opciones) override;
  int Lee_Fichero_Ruta(const DString& ruta, DString& error, TMonitorProc* monitor, int solo_rectangulo);
  int Lee_Texto(TFicheroJVQ& fichero, DString& error, TMonitorProc* monitor, int solo_rectangulo);
  // Saving: only .rte; a bare name goes to the routes folder.
  int Guarda_Como(const DString& ruta, DString& error, TMonitorProc* monitor) override;
  int Guarda_Fichero_Ruta(DString& error, TMonitorProc* monitor);
  int Guarda_Texto(TFicheroJVQ& fichero, TMonitorProc* monitor);
  // IGC task declaration: one C record (the first with the flag), and all of them.
  void Lee_Linea_IGC(const DString& linea, int primera);
  void Guarda_IGC(TFicheroJVQ& fichero, const TTemps& fecha_vuelo);
  // GPX: the rte name child (1 for "name"), the whole rte item, and the rte children written.
  int Lee_Nombre_GPX(const TItemXML& item);
  int Lee_GPX(TItemXML& item, DString& error);
  int Escribe_GPX(TItemXML& rte, DString& error);
  int Lee_Fichero_GPX(TItemXML& documento, DString& error);
  int Guarda_Fichero_GPX(DString& error);
  // The first route of a GPX or KML file.
  int Lee_GPX_KML_Ruta(const DString& ruta, DString& error);
  // ---- end of the route files

  // ---- drawing
  void Pinta_Ruta(IDC_LurmaGPS* vista, int pasada, int64_t seleccion, int primero, int ultimo, bool etiquetas);
  void Pinta_Flecha_Tramo(IDC_LurmaGPS* vista, const TPuntoIG& desde, const TPuntoIG& hasta);
  void Pinta_Seleccion(IDC_LurmaGPS* vista, int i);

  int32_t Numero_Ruta = -1;
  int32_t Ancho = 1;          // pixels per view pixel factor
  float Ancho_Metros = -1.0f;  // -1: unset
  TTempsUTC Hora_Declaracion;
  DString Numero_Tarea;
  int32_t Modo_FAI = 0;        // 0 none, 1 FAI triangle
  TPuntoCoord Inicio_Recordado;  // the last known position of point 0

 private:
  void Cierre_FAI();
  void Estilo_Tramos(void (*cambio)(TEstiloPolilinea&, const TRuta&));
  int Campo_Global(int32_t campo, TValCampo& valor, bool& formatea);
  int Campo_Baliza(int32_t i, int32_t campo, TValCampo& valor, bool& formatea, int bruto, int unidad);

  // The length from point 0 to each point, and what it was computed from;
  // valid for the differences between points i and j.
  const std::vector<double>& Acumulados(int i, int j);
  struct THuellaPunto {
    double x, y;
    const TElementoGPS* tramo;
    float longitud;
  };
  std::vector<THuellaPunto> huella_;
  std::vector<double> acumulados_;

  // The points in the plane of the view they were last drawn in, kept
  // between frames: each stands while the view's projection and the
  // configured datum are the same and the point has not moved.
  struct TPlanoPunto {
    double x, y;
    float altitud;
    bool ok;
    vector2D plano;
  };
  void Prepara_Planos(IDC_LurmaGPS& vista);
  const TPlanoPunto& Plano_Punto(IDC_LurmaGPS& vista, int i);
  std::vector<TPlanoPunto> planos_;
  std::weak_ptr<TProyeccion> proyeccion_planos_;
  int32_t datum_planos_ = 0;

  std::unique_ptr<TPolilineaCoords> camino_;
  DString nombre_punto_;  // what the graphs' Nombre_Punto points at
};
