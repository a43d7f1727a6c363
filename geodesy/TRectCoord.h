// Bounding rectangles of positions: TRectCoord, whose corners are generic
// coordinates (geographic, UTM across zones, or a projection's plane), and
// the light TRectFloat of four floats in degrees. Datum -1 (the configured
// datum) throughout.
#pragma once
#include <cstdint>

#include "geodesy/TCoordenada.h"
#include "geodesy/TPuntoCoord.h"

class TProyeccionVirtual;
class TRectFloat;
class TRectReal;
class TVolGPS;

class TRectCoord {
 public:
  TCoordenada esquina1;  // minimum corner
  TCoordenada esquina2;  // maximum corner
  bool valido = false;

  TRectCoord() = default;
  // Corners a and b as geographic coordinates, latitudes clamped; valid.
  TRectCoord(const TPuntoCoord& a, const TPuntoCoord& b);

  void Vacia() { valido = false; }
  // Extends the rectangle to the point; a margin of 0.1 m or more turns
  // it into UTM and widens it by the margin on each side. With the flag,
  // points that are not valid are ignored and the latitudes clamped.
  void Anyade_Punto(const TPuntoCoord& p, double margen = 0, bool solo_validos = true);
  void Anyade_Coordenada(const TCoordenada& c, double margen = 0, bool solo_validos = true);
  void Anyade_UTM(const TPuntoUTM& u);
  bool Anyade_Rect(const TRectCoord& otro);
  bool Anyade_RectFloat(const TRectFloat& r);
  void Desde_RectFloat(const TRectFloat& r);

  // Corners given on datum 0, kept on the configured datum.
  void Asigna_Esquinas(double x1, double y1, double x2, double y2);
  // The corners on datum 0; four zeros when not valid.
  void Retorna_Esquinas(double& x1, double& y1, double& x2, double& y2) const;
  void Asigna_Rect(TRectReal& r) const;
  // Minimum and maximum longitude, maximum and minimum latitude.
  void Retorna_Rect_Grados(double& lon_min, double& lon_max, double& lat_max, double& lat_min) const;
  // (x1, y1), (x2, y1), (x2, y2), (x1, y2) as geographic points.
  void Esquinas(TPuntoCoord esquinas[4]) const;
  TPuntoCoord Esquina_Sup_Izq() const;
  TPuntoCoord Esquina_Inf_Der() const;
  TPuntoCoord Esquina_Inf_Izq() const;
  TPuntoCoord Esquina_Sup_Der() const;

  // Borders belong to the rectangle; the valid flag is not consulted.
  bool Contiene(const TPuntoCoord& p) const;
  // Touching rectangles intersect.
  bool Intersecta(const TRectCoord& otro) const;
  bool Retorna_Centro(TPuntoCoord& centro) const;
  // -1 when a conversion fails.
  double Retorna_Ancho_Metros() const;
  double Retorna_Alto_Metros() const;
  double Retorna_Tamanyo_Metros() const;
  double Retorna_Alto_Altitud() const;
  // Valid, and under 50 m wide and high.
  bool Es_Pequenyo() const;
  // The first corner is geographic, or the corners' zones are more than 2 apart.
  bool Requiere_Grados() const;
  // Grows by d metres on every side.
  void Infla_Metros(double d);
  // Grows by the larger of two distances.
  void Infla_Metros(double d1, double d2) { Infla_Metros(d1 > d2 ? d1 : d2); }
  // Moves the rectangle by metres east and north.
  void Desplaza_Metros(double este, double norte);
  // Orders the corners.
  void Normaliza();
  bool Limita_Latitudes(double minima, double maxima);
  bool Limita_Longitudes(double minima, double maxima);
  // Both latitudes within 90 degrees less a margin.
  bool Limita_Polos(double margen);
  void Limita_Y();
  // Sets a corner's x from a point (converted to the corner's kind), y kept.
  void Pon_X(TCoordenada& esquina, const TPuntoCoord& p) const;
  // Sets a corner's y from a point's latitude.
  void Pon_Y(TCoordenada& esquina, const TPuntoCoord& p) const;
  // Moves both corners into the first corner's UTM zone.
  bool A_Una_Zona();
  bool Tiene_Nulo() const { return false; }

  // Through a projection, on the configured datum. False (and the rectangle
  // or the output left as it was) when a corner does not convert.
  // The geographic bounding box of a plane rectangle's four corners.
  bool Desde_Rect_Plano(const TRectReal& plano, const TProyeccionVirtual& proyeccion);
  // The plane bounding box of this rectangle's four corners.
  bool Rect_Plano(const TProyeccionVirtual& proyeccion, TRectReal& plano) const;
  // The four corners in the plane, closed by the first one again.
  bool Contorno_Plano(const TProyeccionVirtual& proyeccion, vector2D contorno[5]) const;
};

// Four floats in degrees: minimum x, minimum y, maximum x, maximum y; all
// -1000 when empty.
class TRectFloat {
 public:
  float x_min = -1000, y_min = -1000, x_max = -1000, y_max = -1000;

  void Vacia() { x_min = y_min = x_max = y_max = -1000; }
  bool Tiene_Algo() const { return y_min >= -200; }
  void Anyade_Punto(const vector2D& p);
  // Strictly inside, widened by the margin.
  bool Contiene(const vector2D& p, double margen) const;
  // Touching rectangles intersect.
  bool Intersecta(const TRectFloat& otro) const;
  bool Centro(TPuntoCoord& centro) const;
  void Anyade_Rect(const TRectFloat& otro);
  double Ancho_Metros() const;
  double Alto_Metros() const;
  double Tamanyo_Metros() const;
};

// What the track point reduction works on.
struct TParamReduccion {
  int32_t proteccion = 1;
  TVolGPS* vuelo = nullptr;
  int32_t reservado = 0;

  explicit TParamReduccion(TVolGPS* v) : vuelo(v) {}
};
