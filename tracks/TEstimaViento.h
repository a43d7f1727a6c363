// Wind estimate from circling flight. At a nearly constant airspeed the
// ground velocity vectors of a turning glider lie on a circle whose centre is
// the wind vector. The estimator keeps one ground velocity per 22.5-degree
// sector of course (none older than 5 hours), and from 13 filled sectors on
// gives the least-squares meeting point of the perpendicular bisectors of
// the chords between consecutive velocities: the wind.
//
// Units: speeds in any one unit (the wind comes back in it), angles in
// radians. On an exact circle the estimate is the centre to 1e-9; each call
// costs at most 17 samples' work (a 2 x 2 normal system).
#pragma once
#include <cstdint>

#include "base/core/Vector.h"
#include "base/utiles/TTemps.h"
#include "graphics/values/vector2D.h"

// One ground velocity sample with the chord bisector from the velocity before it.
struct TDatoPuntVel {
  vector2D Velocidad{0, 0};
  vector2D Punto_Medio{0, 0};  // of the previous velocity and this one
  vector2D Normal{0, 0};       // the chord turned a quarter turn clockwise
  // The bisector A x + B y = C.
  double A = 0, B = 0, C = 0;
  int32_t Sector = 0;
  TTempsUTC Hora;
};

class TEstimaViento {
 public:
  TEstimaViento() = default;
  TEstimaViento(const TEstimaViento&) = delete;
  TEstimaViento& operator=(const TEstimaViento&) = delete;

  // Adds the ground speed and course (radians) of a fix at a time. When an
  // estimate can be made, writes the wind speed and the direction the wind
  // comes from (radians) and answers true; otherwise the outputs keep their
  // values. The first call only records the velocity.
  bool Anyade_Velocidad(double velocidad, double rumbo, double& velocidad_viento, double& direccion_viento,
                        const TTempsUTC& hora);

  uint8_t Iniciado = 0;
  vector2D Velocidad_Anterior{0, 0};
  VectorP<TDatoPuntVel> Muestras{100, 100, true};
};
