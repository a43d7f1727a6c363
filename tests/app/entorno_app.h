// What the application-core tests share: the element tests' environment
// (settings in memory, the field catalogue, numbered language texts) with
// the datum list loaded and the file kinds installed.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "../elements/entorno_elementos.h"
#include "app/Tipos_Fichero.h"
#include "geodesy/TListaDatums.h"

class EntornoApp : public EntornoElementos {
 protected:
  void SetUp() override {
    EntornoElementos::SetUp();
    Lista_Datums.Vacia();
    DString error;
    const std::string datums = std::string(LURMA_TEST_DATA) + "/../../geodesy/data/datumsb.dat";
    ASSERT_TRUE(Lista_Datums.Lee_Fichero(datums.c_str(), error)) << error.Cadena();
    Instala_Tipos_Fichero();
  }
  void TearDown() override {
    Pon_Tipo_Elemento_Fichero(nullptr);
    EntornoElementos::TearDown();
  }
};
