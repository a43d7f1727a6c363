/*
 * Pairs moving objects with their tracks by position: the track of Moviles entry i is
 * Tracks_Moviles entry i, so both lists must grow and shrink together.
 */
#include "app/TControlFlota.h"

#include "geodesy/TRectCoord.h"

TElementoGPS* TControlFlota::Busca_Movil(TElementoGPS* elemento) {
  if (!elemento) return nullptr;
  for (int i = 0; i < Moviles.Numero(); ++i) {
    TElementoGPS* m = Moviles.Puntero(i);
    if (m && (m == elemento || Track_De(m) == elemento)) return m;
  }
  return nullptr;
}

TElementoGPS* TControlFlota::Track_De(TElementoGPS* movil) {
  for (int i = 0; i < Moviles.Numero(); ++i)
    if (Moviles.Puntero(i) == movil) return Tracks_Moviles.Puntero(i);
  return nullptr;
}

int TControlFlota::Anyade_a_Rectangulo(TRectCoord& rect, int peticion) {
  int n = 0;
  for (int i = 0; i < Moviles.Numero(); ++i)
    if (TElementoGPS* m = Moviles.Puntero(i)) n += m->Anyade_a_Rectangulo(rect, peticion);
  // The sum of what the moving objects report; their tracks are not asked.
  return n;
}
