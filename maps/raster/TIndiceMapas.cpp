/*
 * Scans the indexed entries by pointer identity and passes datum changes on to each one that is
 * not null.
 */
#include "maps/raster/TIndiceMapas.h"

int TIndiceMapas::Contiene(TElementoGPS* elemento) {
  for (int i = 0; i < Entradas.Numero(); ++i)
    if (Entradas.Puntero(i) == elemento) return 1;
  return 0;
}

void TIndiceMapas::Cambia_Datum(int desde, int hasta) {
  for (int i = 0; i < Entradas.Numero(); ++i)
    if (TElementoGPS* e = Entradas.Puntero(i)) e->Cambia_Datum(desde, hasta);
}
