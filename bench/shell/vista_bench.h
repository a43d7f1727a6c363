// What the map view benchmarks share: UTM zone 31T, a track of 2000 points
// winding east from (499000, 4979000), and the view north up at 4 m a
// pixel around (500000, 4980000).
#pragma once
#include <cmath>

#include "app/documento/TDatos_LurmaGPS.h"
#include "geodesy/TPuntoUTM.h"
#include "graphics/IDC_VidavaVOR.h"
#include "tracks/TVolGPS.h"

inline const TZonaUTM kZonaBench(31, 'T');

inline TPuntoCoord UTM_Bench(double este, double norte) {
  TPuntoCoord c;
  c.Asigna_UTM(TPuntoUTM(este, norte, kZonaBench, 0));
  return c;
}

inline void Anyade_Track_Bench(TDatos_LurmaGPS& doc) {
  auto* track = new TVolGPS(&doc.Vuelos);
  for (int i = 0; i < 2000; ++i) {
    auto* p = new TPuntVol;
    p->Posicion = UTM_Bench(499000 + i, 4979000 + 600 * std::sin(i / 150.0));
    track->Anyade_Punto(p);
  }
  doc.Vuelos.Anyade(track);
}

inline void Prepara_Vista_Bench(IDC_VidavaVOR& v) {
  v.matriz_base[1][1] = -1;
  TProyeccion utm;
  utm.Crea_Proyeccion(0);
  utm.Asigna_Zona(kZonaBench);
  v.Asigna_Proyeccion(utm);
  v.Calcula_Transformacion();
  for (int i = 0; i < 2; ++i) v.Centra_En_Coord(UTM_Bench(500000, 4980000), 0.25);  // 4 m a pixel
}
