// The plain geographic point stored in tracks, waypoints, routes and maps:
// altitude, a spare value, longitude x and latitude y, on the configured
// datum. x = 200 means no position.
#pragma once
#include "graphics/values/vector2D.h"

class TFicheroJVQ;
class DString;
class TPuntoGrados;
class TPuntoUTM;

class TPuntoCoord {
 public:
  float altitud = 0;
  float reserva = 0;  // the spare value; not copied
  double x = 200.0;
  double y = 0;

  TPuntoCoord() = default;
  TPuntoCoord(double lon, double lat, float alt = 0) : altitud(alt), x(lon), y(lat) {}
  TPuntoCoord(const TPuntoCoord& o) : altitud(o.altitud), x(o.x), y(o.y) {}
  TPuntoCoord& operator=(const TPuntoCoord& o) {
    altitud = o.altitud;
    x = o.x;
    y = o.y;
    return *this;
  }

  // Extra value 2 is the spare value; any other reads -1 and writes nothing.
  double Valor_Extra(int numero) const { return numero == 2 ? reserva : -1.0; }
  void Pon_Valor_Extra(int numero, double valor) {
    if (numero == 2) reserva = static_cast<float>(valor);
  }

  bool Tiene_Posicion() const;
  bool Es_Valida() const;
  bool Es_Igual(const TPuntoCoord& o) const;
  int Compara_X(const TPuntoCoord& o) const;
  int Compara_Y(const TPuntoCoord& o) const;
  double Menor_Y(const TPuntoCoord& o) const { return y < o.y ? y : o.y; }
  double Mayor_Y(const TPuntoCoord& o) const { return y > o.y ? y : o.y; }
  // A copy of the point with the smaller (greater) x; ties give b.
  static TPuntoCoord Menor_X(const TPuntoCoord& a, const TPuntoCoord& b);
  static TPuntoCoord Mayor_X(const TPuntoCoord& a, const TPuntoCoord& b);
  void Limita_Latitud();
  void Limita_Longitud();

  void Asigna_XY(const vector2D& v) {
    x = v.x;
    y = v.y;
  }
  void A_Vector2D(vector2D& v) const {
    v.x = x;
    v.y = y;
  }
  void Asigna_Floats(const float v[2]) {
    x = v[0];
    y = v[1];
  }
  void Asigna_Vector3D(const vector3D& v) {
    x = v.x;
    y = v.y;
    altitud = static_cast<float>(v.z);
  }
  bool A_Vector3D(vector3D& v) const {
    v.x = x;
    v.y = y;
    v.z = altitud;
    return true;
  }
  TPuntoGrados A_Grados() const;
  // Appends " x=", x, "y=", y.
  void Texto_Depuracion(DString& texto) const;

  // A geographic point record (flag set) or a UTM point record in the
  // zone of the point's own longitude on the configured datum (flag clear).
  void Lee(TFicheroJVQ& f, bool geografico);
  void Guarda(TFicheroJVQ& f, bool geografico) const;

  // ---- conversions
  // From a UTM point on the configured datum. When the point cannot be
  // converted (northing out of range) the position becomes "no position".
  void Asigna_UTM(const TPuntoUTM& u);
  // To UTM on a datum in the zone of the point's own longitude; always true.
  bool A_UTM(TPuntoUTM& u, int datum) const;
  // Datum change when the datums differ and |latitude| <= 89.9.
  void Cambia_Datum(int desde, int hacia);
  // Moves the point by metres (x east, y north, z up) in its own UTM zone.
  bool Desplaza_Vector(const vector3D& v);
  // The point at a distance (metres) along a bearing (radians clockwise from north).
  void Desplaza_Rumbo(TPuntoCoord& salida, double rumbo, double distancia) const;
  // The plane vector in metres from this point to the other; false when
  // either point is not valid.
  bool Vector_Metros(const TPuntoCoord& otro, vector2D& salida) const;
  // Metres by a method (0 UTM, 1-5 as TPuntoGrados::Distancia).
  double Distancia(const TPuntoCoord& otro, int metodo) const;
  // Azimuth to the other point, radians clockwise from north.
  double Azimut(const TPuntoCoord& otro) const;
};
