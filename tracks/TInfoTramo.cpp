/*
 * Turns the limit of a nearest-point query into the unit of its coordinates and squares it.
 */
#include "tracks/TInfoTramo.h"

#include "geodesy/TProyeccion.h"
#include "geodesy/TProyeccionVirtual.h"

void TInfoTramo::Prepara_Limites() {
  if (Limite < 0) Limite = 10;
  Limite_Grados = Limite * 8.814735309704973e-06;
  if (!Proyeccion || Proyeccion->Retorna_Tipo() == PROY_LATLON) Limite = Limite_Grados;
  Limite_Cuadrado = Limite * Limite;
}
