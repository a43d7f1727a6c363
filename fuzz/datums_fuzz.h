// The datum table, read once for the targets whose readers convert
// positions between datums.
#pragma once
#include "base/core/DString.h"
#include "geodesy/TListaDatums.h"

#ifndef LURMA_DATUMS
#define LURMA_DATUMS "geodesy/data/datumsb.dat"
#endif

inline void Carga_Datums_Fuzz() {
  static const bool leidos = [] {
    DString error;
    return Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
  }();
  (void)leidos;
}
