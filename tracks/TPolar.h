// Glider polars: the sink rate of a glider or paraglider as a function of
// its airspeed, kept as a small text file of measured points ("polars"
// folder of the program folder, extension ".pol"). A least-squares parabola
// through the points gives the speed of minimum sink, the speed of best
// glide with its glide ratio, and the speed to fly for an expected climb and
// a wind component.
//
// Units: airspeed x in km/h, vertical speed y in m/s (sink negative); the
// speed to fly is answered in m/s. With exactly three points the parabola
// passes through them (the tests check it to 1e-9); the speed to fly is the
// exact tangent point of the parabola (no iteration).
#pragma once
#include <cstdint>
#include <memory>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "elements/TElementoGPS.h"

class TFicheroJVQ;

// A real function of a real.
class TFuncionMat {
 public:
  virtual ~TFuncionMat() = default;
  virtual double y(double x) const = 0;
};

// A function with the inverse that the speed to fly needs.
class TFuncionMatP : public TFuncionMat {
 public:
  // The speed x at which the line from (-u, -y0) touches the curve, y0 the
  // expected climb as a sink (u a tailwind component).
  virtual double x(double y0, double u) const = 0;
};

// y = (a x + b) x + c.
class TFormulaParabolica : public TFuncionMatP {
 public:
  TFormulaParabolica(double a_, double b_, double c_) : a(a_), b(b_), c(c_) {}
  double y(double x) const override { return (a * x + b) * x + c; }
  // sqrt(u^2 - (b u - c - y0) / a) - u; 0 when the root has no real value.
  double x(double y0, double u) const override;
  double a, b, c;
};

// y = a x^3 + b / x (-100 near x = 0); no inverse (0).
class TFormulaCubica : public TFuncionMatP {
 public:
  TFormulaCubica(double a_, double b_) : a(a_), b(b_) {}
  double y(double x) const override;
  double x(double, double) const override { return 0.0; }
  double a, b;
};

// One measured point: vertical speed y (m/s), airspeed x (km/h) and the
// flag that the file carries as a point's third item.
struct TPuntPolar {
  double y = 0.0;
  double x = 0.0;
  uint8_t marca = 0;
};

class TPolar : public TElementoGPS {
 public:
  // Type 13, no path, no owner, shown; no points, no formula, values -1.
  TPolar();
  ~TPolar() override;

  // 8: writes "version= 1" and one "Point=x,y,flag" line per point (6
  // decimals, truncated) through a safe save.
  int Guarda_Como(const DString& ruta, DString& error, TMonitorProc* monitor) override;
  // 9: reads a polar file (a bare or missing path is looked for in the
  // program folder's "polars"), appends its points, sorts and refits.
  int Lee(const DString& ruta, DString& error, TMonitorProc* monitor) override;
  // 46: a path "polars\polar<n>.pol" of the program folder that does not exist yet.
  void Nombre_Defecto() override;

  // The point lines of an open text file: the first line is skipped, then
  // every "Point=" line with at least three comma-separated items is
  // appended (points whose values are not finite are dropped). Returns the
  // number of points taken.
  int Lee_Puntos(TFicheroJVQ& fichero);
  // Least-squares parabola through the points and the values derived from
  // it. Fewer than three points, no single parabola (fewer than three
  // speeds), points on one line or a fit without a best glide (c / a not
  // positive) leave no formula; the values of a fit that stops keep what
  // they held (-1 for a new polar).
  void Ajusta();
  // Sorts the points by speed (selection of the smallest, swapped in place).
  void Ordena_Puntos();
  // Speed to fly in m/s for an air-mass climb w (m/s) and a wind (m/s,
  // blowing towards `angulo_viento`) on a course; angles in radians.
  // 0 without formula.
  double Velocidad_Optima(double w, double angulo_rumbo, double velocidad_viento, double angulo_viento) const;

  // The default polar (Tracks/Default_Polar), read at the first call with
  // `crea`; none when it cannot be read. It lives until the program ends.
  static TPolar* Defecto(bool crea);
  // Forgets the default polar (program end; tests).
  static void Libera_Defecto();

  Vector<TPuntPolar> Puntos{10, 10, true};
  std::unique_ptr<TFuncionMatP> Formula;
  int32_t Tipo_Ajuste = 1;
  double Velocidad_Min_Descenso = -1.0;  // km/h
  double Velocidad_Max_Planeo = -1.0;    // km/h
  double Min_Descenso = -1.0;            // m/s
  double Max_Planeo = -1.0;              // glide ratio
};
