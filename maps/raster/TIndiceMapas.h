// The map index: the maps, DEMs and data files found in the map folders,
// kept in "indexmap.dat". Its building and file come with the map catalogue;
// the document asks it what it knows and hands it datum changes.
#pragma once
#include "base/core/Vector.h"
#include "elements/TElementoGPS.h"

class TIndiceMapas : public TElementoGPS {
 public:
  TIndiceMapas() : TElementoGPS(ELEMENTO_INDICE_MAPAS) {}

  // Whether the element is one of the indexed maps or DEMs.
  int Contiene(TElementoGPS* elemento) override;
  void Cambia_Datum(int desde, int hasta) override;
  int Num_Hijos() override { return Entradas.Numero(); }

  // The indexed maps and DEMs (owned).
  VectorP<TElementoGPS> Entradas;
};
