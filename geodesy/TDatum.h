// A geodetic datum: its ellipsoid, its shift to the common reference frame
// and the names it is known by.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"

class TDatum {
 public:
  TDatum() = default;
  // Copies names, code and the five numbers, then derives the rest.
  TDatum(const TDatum& otro);
  TDatum& operator=(const TDatum& otro);

  DString nombre;
  // Alternative names separated by ';'.
  DString otros_nombres;
  // The alternative names one by one (rebuilt by Calcula).
  Vector<DString> lista_otros_nombres;
  // Numeric identifier used by device protocols; -1 when not set.
  int32_t codigo = -1;
  DString nombre_corto;

  double inverso_aplanamiento = 0;  // 1/f; 0 stands for a sphere
  double a = 0;                     // semi-major axis, metres
  double dx = 0, dy = 0, dz = 0;    // shift to the reference frame, metres

  // Derived by Calcula.
  double b = 0;    // semi-minor axis
  double ep2 = 0;  // second eccentricity squared
  double e = 0;    // first eccentricity
  double e1 = 0;   // series parameter of the footpoint latitude
  double e2 = 0;   // first eccentricity squared
  double c = 0;    // polar radius of curvature a^2 / b

  // The flattening: 1 / (1/f), and 0 for a sphere (1/f = 0).
  static double Aplanamiento(double inverso);
  double Aplanamiento() const { return Aplanamiento(inverso_aplanamiento); }

  // Derives b, e, e2, e'2, e1 and c from a and 1/f and rebuilds the list
  // of other names. A negative flattening is a fatal error.
  void Calcula();

  // The short name, or the name cut to 15 characters when it has none.
  DString Nombre_Corto() const;
};
