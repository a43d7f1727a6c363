// What the map tests share: the datum table, the working datum WGS 84, a
// temporary folder for written files and the fixtures' folder.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "base/core/DString.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "maps/raster/mapa/TMapa.h"
#include "platform/carpeta_temporal.h"

inline const std::string kCalibracion = std::string(LURMA_TEST_DATA "/maps/calibracion/");

class EntornoMapas : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Lista_Datums.Numero() == 0) {
      DString error;
      const std::string datums = std::string(LURMA_TEST_DATA "/../../geodesy/data/datumsb.dat");
      ASSERT_TRUE(Lista_Datums.Lee_Fichero(datums.c_str(), error)) << error.Cadena();
    }
    if (Lista_Proyecciones.Num_Elementos() == 0) Lista_Proyecciones.Carga();
    Pon_Indice_Datum_Configurado(0);
  }
  // Writes a file in the temporary folder; its path in the program's form.
  DString Escribe(const std::string& nombre, const std::string& texto) {
    carpeta.escribe(nombre, texto);
    return Ruta(nombre);
  }
  DString Ruta(const std::string& nombre) const { return DString(carpeta.sistema(nombre).c_str()); }
  CarpetaTemporal carpeta;
};
