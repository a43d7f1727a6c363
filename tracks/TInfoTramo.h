// The nearest-point query record of a leg (track and route legs) and of a
// polyline: the caller fills the projection, the request and the limit; the
// search fills the indexes, the position and the distance along.
#pragma once
#include <cstdint>

#include "geodesy/TPuntoCoord.h"

class TProyeccion;

enum : uint32_t {
  INFO_TRAMO_PUNTO = 1,         // search the nearest point
  INFO_TRAMO_SEGMENTO = 2,      // search the nearest segment (polylines)
  INFO_TRAMO_POSICION = 4,      // return the nearest position
  INFO_TRAMO_DISTANCIA = 8,     // return the position and the distance along
  INFO_TRAMO_SEGMENTO_SI_NO = 16,  // segments when no point was found
};

class TInfoTramo {
 public:
  int32_t Primero = 0;   // first track point of the leg
  int32_t Ultimo = -1;   // last track point of the leg
  const TProyeccion* Proyeccion = nullptr;  // not owned; none: plane data
  uint32_t Peticion = 0;
  double Limite = -1;          // metres; below 0 becomes 10
  double Limite_Grados = -1;   // the limit in degrees
  double Limite_Cuadrado = 0;  // squared limit; the best distance afterwards
  int32_t Valor = 0;
  int32_t Indices[5] = {-1, -1, -1, -1, -1};
  TPuntoCoord Posicion;        // the nearest position, when asked
  double Distancia = 0;        // the distance along, when asked

  // Limits as the search prepares them: 10 m for a negative limit, the limit
  // in degrees in place of metres without a projection or for a geographic one.
  void Prepara_Limites();
};
