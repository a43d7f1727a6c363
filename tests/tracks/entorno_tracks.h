// What the track tests share: the element environment with the datum table
// of the source tree loaded.
#pragma once
#include <string>

#include "elements/entorno_elementos.h"
#include "geodesy/TListaDatums.h"

class EntornoTracks : public EntornoElementos {
 protected:
  void SetUp() override {
    EntornoElementos::SetUp();
    Lista_Datums.Vacia();
    DString error;
    const std::string datums = std::string(LURMA_TEST_DATA "/../../geodesy/data/datumsb.dat");
    ASSERT_TRUE(Lista_Datums.Lee_Fichero(datums.c_str(), error)) << error.Cadena();
  }
};
