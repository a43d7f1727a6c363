// Per-point values of a track: speeds, vertical speed, wind, heading, the
// 3D velocity and turn accelerations, slope, glide ratio and power.
#include <cmath>

#include "base/ajustes/TConfig.h"
#include "tracks/TVolGPS.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// Seconds from point a to point b (0 for two null times).
static double Segundos_Entre(const TPuntVol& a, const TPuntVol& b) {
  try {
    return (b.Hora - a.Hora).segundos;
  } catch (...) {
    // A failed subtraction counts as no elapsed time, so callers fall into their own "too short"
    // branch instead of dividing.
    return 0;
  }
}

// The window i-k..i+k is clamped to the track: with 10 points, i = 1 and k = 3 it spans points 0
// to 4.
double TVolGPS::Velocidad_Punto(int32_t i, int32_t k) {
  const int32_t n = Puntos.Numero();
  if (n == 0) return 0;
  const int32_t a = i - k > 0 ? i - k : 0;
  const int32_t b = i + k < n - 1 ? i + k : n - 1;
  if (a >= b) return 0;
  const TPuntVol &pa = Puntos[a], &pb = Puntos[b];
  double d = static_cast<double>(pb.Distancia_Inicio) - pa.Distancia_Inicio;
  // Without usable running distances the straight line between both ends stands in, which cuts any
  // bends inside the window.
  if ((pa.Distancia_Inicio < -0.9f && pb.Distancia_Inicio < -0.9f) || d < 0) d = pa.Posicion.Distancia(pb.Posicion, 1);
  const double t = Segundos_Entre(pa, pb);
  if (t < 0.001) return 0;
  const double v = d / t;
  return v > 1000 ? 0 : v;
}

// Only the forward end falls back to i; a missing i-k gives 0. With 10 points and k = 4, point 3
// returns 0 and point 8 is measured over 4..8.
double TVolGPS::Velocidad_Vertical(int32_t i, int32_t k) {
  const int32_t b = Puntos.Existe(i + k) ? i + k : i;
  const int32_t a = i - k;
  if (!Puntos.Existe(a) || !Puntos.Existe(b)) return 0;
  const TPuntVol &pa = Puntos[a], &pb = Puntos[b];
  const double ha = pa.Altitud(), hb = pb.Altitud();
  if (ha < -1000 || hb < -1000) return 0;
  const double t = Segundos_Entre(pa, pb);
  if (std::fabs(t) < 0.001) return 0;
  return (hb - ha) / t;
}

// A negative speed means no wind here, so the walk goes back at most 39 points to the nearest
// reading. The result is still negative if none is found.
double TVolGPS::Velocidad_Viento(int32_t i) {
  if (!Puntos.Existe(i)) return -1;
  int32_t j = i;
  for (int pasos = 0; pasos < 39 && j > 0 && Puntos[j].Velocidad_Viento < 0; ++pasos) --j;
  return Puntos[j].Velocidad_Viento;
}

double TVolGPS::Direccion_Viento(int32_t i) {
  if (!Puntos.Existe(i)) return -1;
  int32_t j = i;
  // The test is on the speed, not the direction, so that both getters stop at the same point; keep
  // the two loops alike.
  for (int pasos = 0; pasos < 39 && j > 0 && Puntos[j].Velocidad_Viento < 0; ++pasos) --j;
  return Puntos[j].Direccion_Viento;
}

double TVolGPS::Rumbo_Punto(int32_t i) {
  if (Puntos.Existe(i) && Puntos[i].Rumbo > -0.5f && Puntos[i].Rumbo < 360.1f) return Puntos[i].Rumbo;
  return Azimut_Punto(i);
}

double TVolGPS::Azimut_Punto(int32_t i) {
  const int32_t n = Puntos.Numero();
  if (!Puntos.Existe(i) || n < 2) return 0;
  if (i + 1 < n) return Puntos[i].Posicion.Azimut(Puntos[i + 1].Posicion);
  // The last point has no leg ahead and takes the direction of the one arriving.
  return Puntos[i - 1].Posicion.Azimut(Puntos[i].Posicion);
}

// Central difference over the neighbours, one-sided at the ends. It reads Plano, so the points
// must already be projected.
vector3D TVolGPS::Velocidad_3D(int32_t i) {
  const int32_t n = Puntos.Numero();
  vector3D v(0, 0, 0);
  if (!Puntos.Existe(i) || n < 2) return v;
  int32_t a = i - 1, b = i + 1;
  double r = 1;
  if (i == 0) {
    a = 0;
    b = 1;
  } else if (i == n - 1) {
    a = n - 2;
    b = n - 1;
  } else {
    const vector3D &p0 = Puntos[a].Plano, &p1 = Puntos[i].Plano, &p2 = Puntos[b].Plano;
    const double cuerda = std::hypot(p2.x - p0.x, p2.y - p0.y);
    // Scaling by path over chord restores the length cut at a bend: (0,0), (3,4), (6,0) in 2 s has
    // chord 6 and path 10, so 3 becomes 5. A chord of 1 or less keeps r at 1, avoiding a huge
    // ratio.
    if (cuerda > 1) r = (std::hypot(p2.x - p1.x, p2.y - p1.y) + std::hypot(p1.x - p0.x, p1.y - p0.y)) / cuerda;
  }
  const double t = Segundos_Entre(Puntos[a], Puntos[b]);
  if (t < 0.001) return v;
  const vector3D &pa = Puntos[a].Plano, &pb = Puntos[b].Plano;
  v = vector3D((pb.x - pa.x) / t * r, (pb.y - pa.y) / t * r, (pb.z - pa.z) / t);
  return v;
}

void TVolGPS::Aceleraciones_Giro(int32_t i, bool ancho, double& radio, double& longitudinal, double& lateral) {
  radio = longitudinal = lateral = 0;
  const int32_t n = Puntos.Numero();
  if (i < 2 || i >= n) return;
  // Velocidad_3D below needs plane coordinates, so this call may project the track's points as a
  // side effect.
  if (Proyeccion.Esta_Vacia()) {
    TProyeccion local;
    local.Crea_TM_Meridiano(Puntos[0].Posicion.x);
    Proyecta_Puntos(local);
  }
  const int32_t w = ancho ? 4 : 3;
  int32_t a = i - w > 1 ? i - w : 1, b = i + w < n - 1 ? i + w : n - 1;
  // Sparse points would stretch the average over too long a time: 6 intervals lasting 12 s average
  // 2 s, so the window shrinks to the adjacent points.
  if (b > a && !ancho && Segundos_Entre(Puntos[a], Puntos[b]) / (b - a) > 1.5) {
    a = i - 1 > 1 ? i - 1 : 1;
    b = i + 1 < n - 1 ? i + 1 : n - 1;
  }
  double ax = 0, ay = 0;
  int pares = 0;
  for (int32_t j = a; j < b; ++j) {
    const double t = Segundos_Entre(Puntos[j], Puntos[j + 1]);
    if (t <= 0.001) continue;
    const vector3D v0 = Velocidad_3D(j), v1 = Velocidad_3D(j + 1);
    ax += (v1.x - v0.x) / t;
    ay += (v1.y - v0.y) / t;
    ++pares;
  }
  if (pares == 0) return;
  ax /= pares;
  ay /= pares;
  // Turns a clockwise-from-north azimuth into a counterclockwise-from-x angle. Azimuth pi/2 gives
  // x = 0, hence longitudinal = ax and lateral = -ay, positive to the right.
  const double x = kPi / 2 - Azimut_Punto(i);
  longitudinal = std::cos(x) * ax + std::sin(x) * ay;
  lateral = -(std::cos(x + kPi / 2) * ax + std::sin(x + kPi / 2) * ay);
  // The radius carries the sign of lateral: 20 m/s with 4 m/s² gives 100. Near-straight movement
  // leaves it at 0.
  if (std::fabs(lateral) >= 0.0001) {
    const double v = Velocidad_Punto(i, 1);
    radio = v * v / lateral;
  }
}

double TVolGPS::Velocidad_Ruta(int32_t i) {
  if (Puntos.Numero() < 4 || !Puntos.Existe(i) || !Puntos.Existe(i - 1)) return 0;
  const double t = Segundos_Entre(Puntos[i - 1], Puntos[i]);
  if (t < 0.001) return 0;
  const double v = (static_cast<double>(Puntos[i].Distancia_Ruta) - Puntos[i - 1].Distancia_Ruta) / t;
  return v > 1000 ? 0 : v;
}

double TVolGPS::Planeo_Entre(int32_t i, int32_t k) {
  const double v = Velocidad_Punto(i, k), w = Velocidad_Vertical(i, k);
  if (std::fabs(w) < 0.01 || v < 0.5) return 0;
  // Positive while descending: speed 10 with vertical speed -2 gives 5.
  return v / -w;
}

double TVolGPS::Pendiente_Punto(int32_t i) {
  const int32_t n = Puntos.Numero();
  if (i < 1 || i >= n) return 0;
  const double di = Puntos[i].Distancia_Inicio;
  // Both ends move outwards until 100 away along the track or at its end, which damps altitude
  // noise. A rise of 30 over 200 gives 0.15.
  int32_t a = i, b = i;
  while (a > 0 && di - Puntos[a].Distancia_Inicio < 100) --a;
  while (b < n - 1 && Puntos[b].Distancia_Inicio - di < 100) ++b;
  const double largo = static_cast<double>(Puntos[b].Distancia_Inicio) - Puntos[a].Distancia_Inicio;
  if (largo < 0.001) return 0;
  const double s = (static_cast<double>(Puntos[b].Altitud()) - Puntos[a].Altitud()) / largo;
  return s < -2 ? -2 : (s > 2 ? 2 : s);
}

double TVolGPS::Potencia_Entre(int32_t i, int32_t j) {
  if (!Puntos.Existe(i) || !Puntos.Existe(j)) return 0;
  const double t = Segundos_Entre(Puntos[i], Puntos[j]);
  if (t < 0.5) return 0;
  return (static_cast<double>(Puntos[j].Altitud()) - Puntos[i].Altitud()) * Masa * 9.81 / t;
}

double TVolGPS::Ascenso_En_Punto(int32_t i) {
  if (Puntos.Existe(i) && Puntos[i].Velocidad_Vertical > -100) return Puntos[i].Velocidad_Vertical;
  return Velocidad_Vertical(i, 1);
}

double TVolGPS::Velocidad_En_Punto(int32_t i) {
  if (Puntos.Existe(i) && Puntos[i].Velocidad > 0) return Puntos[i].Velocidad;
  return Velocidad_Punto(i, 1);
}

double TVolGPS::Potencia_Punto(int32_t i) {
  const double v = Velocidad_En_Punto(i);
  // Climbing power plus air drag growing with the cube of speed. For the first four points the
  // climb term is 0, because i - 4 does not exist.
  const double p = Masa * 9.8 * Velocidad_Vertical(i, 4) + Coeficiente_Aire * v * v * v;
  return p < 0 ? 0 : p;
}

double TVolGPS::Planeo_Punto(int32_t i) {
  const double c = Ascenso_En_Punto(i);
  if (std::fabs(c) < 0.01) return 0;
  return -Velocidad_En_Punto(i) / c;
}

double TVolGPS::Velocidad_Media(bool con_paradas) {
  double d = Duracion().segundos;
  // Excluding stops raises the mean: 10000 m in 3600 s with 600 s stopped gives 3.33 instead of
  // 2.78.
  if (!con_paradas) d -= Est_Tiempo_Parado.segundos;
  return d > 1 ? Distancia_Total_2D / d : 0;
}
