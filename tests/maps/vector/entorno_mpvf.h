// What the fast vector map tests share: the layer tests' environment (a
// temporary program folder with the test symbol sets, texts "Section:n"),
// the program's datum table with WGS 84 configured, map files written into
// the program folder, and a small set of styles.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/utiles/TLectorBits.h"
#include "entorno_capas.h"
#include "geodesy/entorno_proyecciones.h"
#include "maps/vector/Lectura_MPVF.h"
#include "maps/vector/TCacheCeldasVect.h"
#include "maps/vector/TDibVect.h"
#include "maps/vector/TMapaVectorialFast.h"
#include "tests/support/Escribe_Capas.h"
#include "tests/support/Escribe_MPVF.h"

class EntornoMPVF : public EntornoCapas {
 protected:
  void SetUp() override {
    EntornoCapas::SetUp();
    Rellena_Seccion(Idioma_GPS, 60);
    Rellena_Seccion(Idioma_Mapas, 230);
    prueba_proy::Asegura_Datums();
    datum_ = std::make_unique<prueba_proy::DatumConfigurado>("WGS 84");
    Llena_Capas_Planas(capas);
    Lista_Proyecciones.Vacia();
    Lista_Proyecciones.Carga();
  }
  void TearDown() override {
    Lista_Proyecciones.Vacia();
    datum_.reset();
    EntornoCapas::TearDown();
  }

  // Writes the bytes as a file of the program folder; its path in the program's form.
  DString Guarda(const std::string& bytes, const std::string& nombre = "mapa.mpvf") {
    std::ofstream(entorno.programa.en(nombre), std::ios::binary).write(bytes.data(),
                                                                       static_cast<std::streamsize>(bytes.size()));
    return DString(entorno.programa.sistema(nombre).c_str());
  }
  // Opens the bytes as a map; the error text in `error`.
  bool Abre(TMapaVectorialFast& mapa, const std::string& bytes, std::string* error = nullptr,
            bool solo_cabecera = false) {
    DString e;
    const bool bien = mapa.Abre(Guarda(bytes), e, nullptr, solo_cabecera) != 0;
    if (error) *error = e.Cadena();
    return bien;
  }

  TCapasPolilineas capas;

 private:
  std::unique_ptr<prueba_proy::DatumConfigurado> datum_;
};

// A map of one level holding the given cells (row by row).
inline TMapaEscrito Mapa_Con(int32_t version, std::vector<TCeldaEscrita> celdas, int32_t columnas = 1,
                            int32_t almacen = 1, uint8_t bits = 12) {
  TMapaEscrito m;
  m.version = version;
  m.almacen = almacen;
  m.archivo = "simbolos_prueba";
  TNivelEscrito n;
  n.columnas = columnas;
  n.filas = static_cast<int32_t>(celdas.size()) / columnas;
  n.bits = bits;
  n.celdas = std::move(celdas);
  m.niveles.push_back(std::move(n));
  return m;
}
