// The generic coordinate: UTM, geographic or the plane of a projection of
// the projection list (by type id), and the labelled plane point that
// projections hand back for display.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "geodesy/TPuntoUTM.h"
#include "graphics/values/vector2D.h"

class TPuntoCoord;
class TPuntoGrados;

class TCoordenada : public vector2D {
 public:
  static constexpr uint8_t kUTM = 0;
  static constexpr uint8_t kGeografica = 1;

  float altitud = 0;
  // 0 UTM, 1 geographic, any other value the type id of a projection.
  uint8_t tipo = kGeografica;
  TZonaUTM zona;

  TCoordenada() : vector2D(200.0, 0) {}
  TCoordenada(const TCoordenada&) = default;
  TCoordenada& operator=(const TCoordenada&) = default;
  explicit TCoordenada(const TPuntoCoord& p) : vector2D(0, 0) { Asigna_Coord(p); }
  ~TCoordenada() override {}

  void Asigna_Coord(const TPuntoCoord& p);
  void Asigna_Vector3D(const vector3D& v);
  void Asigna_XY(const vector2D& v) {
    x = v.x;
    y = v.y;
  }
  void Asigna_Floats(const float v[2]) {
    x = v[0];
    y = v[1];
  }
  void Asigna_UTM(const TPuntoUTM& u);
  TPuntoUTM Como_UTM() const { return TPuntoUTM(x, y, zona, altitud); }

  bool Tiene_Posicion() const;
  void Limita_Y();
  void Limita_X();

  // ---- conversions (the datum is that of the geographic and UTM forms)
  bool A_Grados(TPuntoGrados& g, int datum) const;
  // Always true; the UTM point is left as it was when the coordinate
  // cannot be made geographic.
  bool A_UTM(TPuntoUTM& u, int datum) const;
  // Changes the kind, converting the position when asked.
  bool Cambia_Tipo(int nuevo, bool convertir, int datum);
  // Sets the zone, moving a UTM form of the position into it when asked.
  void Asigna_Zona(const TZonaUTM& z, bool convertir);
  void Cambia_Datum(int desde, int hacia);
  // The position as a geographic point; no position when it cannot be converted.
  TPuntoCoord A_Coord(int datum) const;
  bool A_Coord(TPuntoCoord& p, int datum) const;

  // ---- comparisons across kinds (configured datum)
  static int Compara_X(const TCoordenada& a, const TCoordenada& b);
  static int Compara_Y(const TCoordenada& a, const TCoordenada& b);
  static TCoordenada Menor_X(const TCoordenada& a, const TCoordenada& b);
  static TCoordenada Mayor_X(const TCoordenada& a, const TCoordenada& b);
  static double Menor_Y(const TCoordenada& a, const TCoordenada& b);
  static double Mayor_Y(const TCoordenada& a, const TCoordenada& b);
};

// A plane point with its zone label, as a projection shows it.
class TPuntoProyZona : public vector3D {
 public:
  DString zona;
  uint8_t norte = 1;  // 1 = northern hemisphere

  TPuntoProyZona() : vector3D(0, 0, 0) {}
  ~TPuntoProyZona() override {}
};
