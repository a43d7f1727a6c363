// What the map readers' fuzz targets need once: the program's datum table
// and the projection list.
#pragma once
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"

#ifndef LURMA_DATUMS
#define LURMA_DATUMS "geodesy/data/datumsb.dat"
#endif

inline void Prepara_Geodesia() {
  static const bool listo = [] {
    DString error;
    Lista_Proyecciones.Carga();
    return Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
  }();
  (void)listo;
}
