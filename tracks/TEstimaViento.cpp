#include "tracks/TEstimaViento.h"

#include <cmath>

#include "base/geometria/TMatrizNM.h"
#include "geodesy/Angulos.h"

namespace {

// Samples older than this relative to the newest are dropped (seconds).
constexpr double kEdadMaxima = 18000.0;
// One sector per 22.5 degrees.
constexpr double kSectoresPorGrado = 0.044444444444444446;
// An estimate needs this many samples (compared as a real).
constexpr double kMuestrasMinimas = 12.8;

}  // namespace

bool TEstimaViento::Anyade_Velocidad(double velocidad, double rumbo, double& velocidad_viento,
                                     double& direccion_viento, const TTempsUTC& hora) {
  const vector2D v(velocidad * std::cos(rumbo), velocidad * std::sin(rumbo));
  if (Muestras.Numero() == 0 && !Iniciado) {
    Velocidad_Anterior = v;
    Iniciado = 1;
    return false;
  }
  auto* dato = new TDatoPuntVel();
  dato->Velocidad = v;
  dato->Hora = hora;
  const double grados = Normaliza_Angulo_Positivo(rumbo) * (180.0 / M_PI);
  // A course that is not a usable angle gets a sector of its own below 0.
  dato->Sector = grados >= 0.0 && grados <= 360.0 ? static_cast<int32_t>(grados * kSectoresPorGrado) : -1;

  for (int i = Muestras.Numero() - 1; i >= 0; --i) {
    const TDatoPuntVel& m = Muestras[i];
    if (m.Sector == dato->Sector || (hora - m.Hora).segundos > kEdadMaxima) Muestras.Borra_Elem(i);
  }
  Muestras.Anyade(dato);

  dato->Punto_Medio = (Velocidad_Anterior + v) * 0.5;
  dato->Normal = (v - Velocidad_Anterior).Perpendicular();
  dato->A = dato->Normal.y;
  dato->B = -dato->Normal.x;
  dato->C = dato->Punto_Medio.x * dato->Normal.y - dato->Punto_Medio.y * dato->Normal.x;
  Velocidad_Anterior = v;

  const int n = Muestras.Numero();
  if (n < kMuestrasMinimas) return false;

  // W = (M^T M)^-1 M^T c over the rows (A_i, B_i) and the right sides C_i.
  TMatrizNM m(n, 2);
  vectorN c(n);
  for (int i = 0; i < n; ++i) {
    m.Elem(i, 0) = Muestras[i].A;
    m.Elem(i, 1) = Muestras[i].B;
    c.Elem(i) = Muestras[i].C;
  }
  TMatrizNM mt(2, n);
  m.Traspuesta(mt);
  TMatrizNM inversa(2, 2);
  if (!(mt * m).Inversa2x2(inversa)) return false;
  const vectorN w = inversa * (mt * c);
  const double wx = w.Elem(0), wy = w.Elem(1);

  double x_min = Muestras[0].Velocidad.x, x_max = x_min;
  double y_min = Muestras[0].Velocidad.y, y_max = y_min;
  for (int i = 1; i < n; ++i) {
    const vector2D& u = Muestras[i].Velocidad;
    x_min = std::fmin(x_min, u.x);
    x_max = std::fmax(x_max, u.x);
    y_min = std::fmin(y_min, u.y);
    y_max = std::fmax(y_max, u.y);
  }
  if (!(wx > x_min && wx < x_max && wy > y_min && wy < y_max)) return false;
  velocidad_viento = std::sqrt(wx * wx + wy * wy);
  direccion_viento = velocidad_viento > 1e-5 ? std::atan2(wy, wx) + M_PI : 0.0;
  return true;
}
