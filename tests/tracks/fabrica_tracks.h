// Synthetic tracks for the track tests: points at given positions, altitudes
// and seconds after a fixed start, and a straight line of steps.
#pragma once
#include <cmath>
#include <initializer_list>

#include "tracks/TVolGPS.h"

inline const TTemps& Inicio_Prueba() {
  static const TTemps inicio(2021, 6, 12, 10, 0, 0);
  return inicio;
}

// A point `segundos` after the test start, GPS altitude `altitud` (no value below -999).
inline TPuntVol* Punto_Prueba(double lon, double lat, float altitud, double segundos) {
  TPuntVol* p = new TPuntVol();
  p->Posicion = TPuntoCoord(lon, lat, altitud);
  if (altitud > -999) p->Altitud_GPS = altitud;
  TTempsUTC t(Inicio_Prueba());
  t += segundos;
  p->Hora = t;
  return p;
}

struct TPuntoFabrica {
  double lon, lat;
  float altitud;
  double segundos;
};

inline void Llena_Track(TVolGPS& t, std::initializer_list<TPuntoFabrica> puntos) {
  for (const TPuntoFabrica& p : puntos) t.Anyade_Punto(Punto_Prueba(p.lon, p.lat, p.altitud, p.segundos));
}

// n points going north from (lon, lat) by `paso_m` metres every `dt` seconds,
// altitude from `altitud` by `dh` a point.
inline void Linea_Norte(TVolGPS& t, int n, double lon, double lat, double paso_m, double dt, float altitud = 500,
                        float dh = 0) {
  t.Reserva_Puntos(t.Num_Puntos() + n, false);
  for (int i = 0; i < n; ++i)
    t.Anyade_Punto(Punto_Prueba(lon, lat + i * paso_m / 111194.9266, altitud + dh * i, i * dt));
}

// The great-circle distance (6371 km sphere) computed here, apart from the geodesy code.
inline double Haversine(double lon1, double lat1, double lon2, double lat2) {
  const double r = 3.14159265358979323846 / 180;
  const double a = std::sin((lat2 - lat1) * r / 2), b = std::sin((lon2 - lon1) * r / 2);
  const double h = a * a + std::cos(lat1 * r) * std::cos(lat2 * r) * b * b;
  return 2 * 6371000.0 * std::asin(std::sqrt(h));
}
