// Loads a datum table into the program's table for a test and restores the
// configured datum afterwards.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/core/DString.h"
#include "geodesy/TListaDatums.h"

// The small table of the tests and the table shipped with the program.
inline std::string Ruta_Tabla_Pruebas() { return LURMA_TEST_DATA "/geodesy/datumsb.dat"; }
inline std::string Ruta_Tabla_Programa() { return std::string(LURMA_TEST_DATA "/../../geodesy/data/datumsb.dat"); }

class ConTablaDatums : public ::testing::Test {
 protected:
  void SetUp() override { Carga(Ruta_Tabla_Pruebas()); }
  void TearDown() override { Pon_Indice_Datum_Configurado(0); }

  static void Carga(const std::string& ruta) {
    Lista_Datums.Vacia();
    DString error;
    ASSERT_TRUE(Lista_Datums.Lee_Fichero(ruta.c_str(), error)) << error.Cadena();
    Pon_Indice_Datum_Configurado(0);
  }
};

// The lines of a reference table without its '#' comments, split in words.
inline std::vector<std::vector<std::string>> Lee_Tabla(const std::string& nombre) {
  std::ifstream f(std::string(LURMA_TEST_DATA "/geodesy/") + nombre);
  std::vector<std::vector<std::string>> filas;
  std::string linea;
  while (std::getline(f, linea)) {
    if (linea.empty() || linea[0] == '#') continue;
    std::istringstream s(linea);
    std::vector<std::string> campos;
    for (std::string c; s >> c;) campos.push_back(c);
    filas.push_back(campos);
  }
  return filas;
}
