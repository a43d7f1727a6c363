// A document element holding a sequence of coordinate points: a route leg's
// path, a map border, a line or area of a vector layer. It answers
// nearest-point queries, measures distances along itself and keeps its
// points projected into one plane as a cache.
//
// Costs: a point query on a polyline of 256 points or more searches a grid
// built at its first query (rings of cells, nearest first); measured
// (bench/tracks/puntos.cpp, release build) 10,000 queries on 100,000 points
// in 84 ms of CPU time, 35 times faster than a scan of every point.
// Segment queries test every segment's box.
#pragma once
#include <cstdint>
#include <vector>

#include "base/core/VectorQ.h"
#include "elements/TElementoGPS.h"
#include "geodesy/TPuntoCoord.h"
#include "geodesy/TRectCoord.h"
#include "graphics/values/vector2D.h"

class IDC_LurmaGPS;
class TFicheroJVQ;
class TInfoTramo;
class TProyeccion;
class TSimboloIG;
class TTrackRutaBase;

// The polyline's own drawing style; every value unset at creation.
class TEstiloPolilinea {
 public:
  float Opacidad = -1;
  uint32_t Color = 0xFFFFFFFFu;        // top byte 0xFF: unset
  uint32_t Color_Relleno = 0xFFFFFFFFu;
  int8_t Modo_Relleno = -1;            // 1: areas as outline only
  int16_t Estilo = -1;                 // line-style code
  int32_t Ancho = -1;                  // pixels
  float Ancho_Metros = -1;
  TSimboloIG* Simbolo = nullptr;       // not owned
  float Limite_Visible = 0;            // metres per pixel; above 0 limits drawing
  float Valor = -9999;
  float Valor_Reserva = -9999;
};

// The point counts of the parts (outer ring and holes) of an area.
class TPartesPolilinea {
 public:
  VectorQ<int32_t> Cuentas;
  int32_t Modo = 0;  // 1: the counts are given; a last part covers the rest
};

// The label font.
class TFuentePolilinea {
 public:
  DString Nombre;
  float Tamanyo = 0;
  int32_t Peso = 0;
};

// The drawing values of the layer a polyline belongs to; unset values as in
// TEstiloPolilinea (the layer's own are set when its colour's top byte is
// below 0xFF, its widths above 0, its style above 0, its fill mode 0 or more).
class TEstiloCapaPolilinea {
 public:
  float Opacidad = -1;
  uint32_t Color = 0xFFFFFFFFu;
  uint32_t Color_Relleno = 0xFFFFFFFFu;
  int Modo_Relleno = -1;
  int Estilo = -1;
  int Ancho = -1;
  float Ancho_Metros = -1;
  TSimboloIG* Simbolo = nullptr;  // not owned
  bool Etiquetas = true;          // the layer's label switch
};

// The style of a layer element, installed by the vector-map layers: false
// when the element gives none.
using TEstiloDeCapa = bool (*)(TElementoGPS* capa, TEstiloCapaPolilinea& estilo);
TEstiloDeCapa Pon_Estilo_De_Capa(TEstiloDeCapa funcion);

// Drawing modes.
enum : int {
  PINTA_POLILINEA_NORMAL = 0,
  PINTA_POLILINEA_SELECCIONADA = 1,
  PINTA_POLILINEA_RESALTADA = 2,
  PINTA_POLILINEA_TODOS = 23,  // every point, no thinning
};

class TPolilineaCoords : public TElementoGPS {
 public:
  TPolilineaCoords() : TPolilineaCoords(nullptr) {}
  explicit TPolilineaCoords(TElementoGPS* padre);
  ~TPolilineaCoords() override;

  // Draws in normal mode, checking the scale.
  void Pinta(IDC_LurmaGPS* vista, int pasada, int64_t seleccion = -1) override;
  void Nombre(DString& texto, int64_t indice = -30000) override;
  void Nombre_Fichero(DString& texto) override { texto = Ruta; }
  void Vacia() override;
  void Cambia_Datum(int desde, int hacia) override;
  int Anyade_a_Rectangulo(TRectCoord& rect, int peticion = 0) override;
  // The view's contents also take the pixel of every point.
  int Anyade_a_Rectangulo_Vista(IDC_LurmaGPS* vista, int peticion) override;
  void Marca_Modificado() override;

  TEstiloPolilinea& Crea_Estilo();
  void Copia_Estilo(const TPolilineaCoords& otra);
  void Copia(const TPolilineaCoords& otra) { Copia_Tramo(otra, -1, -1); }
  // The points from `primero` to `ultimo` (negative: 0 and the last point).
  void Copia_Tramo(const TPolilineaCoords& otra, int primero, int ultimo);
  void Anyade_Puntos(const TPolilineaCoords& otra);
  void Anyade_Punto(const TPuntoCoord& p) { Puntos.Inserta_Nuevo() = p; }
  // The positions of a route's points (the waypoints of its point owner).
  void Desde_Ruta(const TTrackRutaBase& ruta);
  void Invierte();
  void Calcula_Rectangulo();
  void Calcula_Longitud();
  double Valor() const;
  // `escala` in pixels per metre.
  bool Visible_A_Escala(double escala) const;

  // Fills the projection cache; false when a point could not be projected.
  bool Proyecta(const TProyeccion* proyeccion, bool solo_copia);
  void Quita_Cache();
  void Calcula_Distancias(const TProyeccion* proyeccion);
  float Distancia_Entre(int i, int j) const;
  bool Punto_A_Distancia(double distancia, TPuntoCoord& posicion, double& direccion);

  void Prepara_Consulta(TPuntoCoord& posicion, TInfoTramo& consulta);
  bool Punto_Mas_Cercano(const TPuntoCoord& posicion, TInfoTramo& consulta);

  // Kind, count and the points (with the kilometre marks of coordinate kind
  // 2 from version 21); reading refuses a count the bytes left cannot hold.
  void Escribe_Binario(TFicheroJVQ& fichero) const;
  bool Lee_Binario(TFicheroJVQ& fichero);

  int Num_Puntos() const { return Puntos.Numero(); }

  // Draws in a mode; `capa` null: the style of the polyline's layer, when it
  // has one. With `comprueba_escala` a polyline beyond its visibility limit
  // is left out in mode 0.
  void Pinta_Modo(IDC_LurmaGPS* vista, int modo, const TEstiloCapaPolilinea* capa, bool comprueba_escala);
  // The fill of an area (three points or more), then its outline when the
  // fill is translucent.
  void Pinta_Area(IDC_LurmaGPS* vista, const TEstiloCapaPolilinea* capa);

  VectorQ<TPuntoCoord> Puntos;
  uint8_t Tipo_Polilinea = 0;  // 0 an open line (see the header of the .cpp)
  uint32_t Palabras[2] = {0, 0};
  TElementoGPS* Capa = nullptr;
  int8_t Indicadores[2] = {-1, 0};
  TPartesPolilinea* Partes = nullptr;
  TFuentePolilinea* Fuente = nullptr;
  TEstiloPolilinea* Estilo = nullptr;
  uint8_t Tipo_Coordenadas = 0;  // 2: each point's spare value is a kilometre mark
  int32_t Palabra = -1;
  TRectFloat Rectangulo;
  const TProyeccion* Proyeccion_Cache = nullptr;
  bool Fallo_Proyeccion = false;
  VectorQ<vector2D> Proyectados;
  VectorQ<float>* Distancias = nullptr;
  float Longitud = 0;

 private:
  void Calcula_Partes();
  // The nearest point by a uniform grid over the searched coordinates
  // (built on the first query of long polylines, dropped with the cache or
  // when the count changes); the same result as a scan of every point.
  int Punto_Cercano_Rejilla(const TProyeccion* proyeccion, const vector2D& q, double& mejor);

  const TProyeccion* rejilla_fuente_ = nullptr;
  int rejilla_n_ = -1;
  int rejilla_ancho_ = 0, rejilla_alto_ = 0;
  double rejilla_x0_ = 0, rejilla_y0_ = 0, rejilla_celda_ = 1;
  std::vector<int32_t> rejilla_inicio_, rejilla_indices_;
};
