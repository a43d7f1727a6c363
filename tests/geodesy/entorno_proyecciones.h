// What the projection tests share: the program's datum table loaded from
// its committed copy, the configured datum chosen by name for one test, the
// oracle tables of tests/data/geodesy/projections, and a temporary program
// folder for user projection files.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Nombres_Fichero.h"
#include "base/core/DString.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"

namespace prueba_proy {

inline std::string Datos(const std::string& nombre) {
  return std::string(LURMA_TEST_DATA "/geodesy/projections/") + nombre;
}

// Loads the program's datum table (the tests of other files load tables of
// their own, so every test loads it again).
inline void Asegura_Datums() {
  Lista_Datums.Vacia();
  DString error;
  const std::string ruta = std::string(LURMA_TEST_DATA "/../../geodesy/data/datumsb.dat");
  ASSERT_TRUE(Lista_Datums.Lee_Fichero(ruta.c_str(), error)) << error.Cadena();
}

inline int Datum(const char* nombre) {
  const int i = Lista_Datums.Busca_Datum(nombre);
  EXPECT_GE(i, 0) << nombre;
  return i;
}

// Sets the configured datum for the life of the object.
class DatumConfigurado {
 public:
  explicit DatumConfigurado(const char* nombre) : anterior_(Indice_Datum_Configurado()) {
    Pon_Indice_Datum_Configurado(Datum(nombre));
  }
  ~DatumConfigurado() { Pon_Indice_Datum_Configurado(anterior_); }

 private:
  int32_t anterior_;
};

struct Caso {
  double lon, lat, h, x, y, z;
};

// The cases of an oracle table: "lon lat h  x y z" per line after comments.
inline std::vector<Caso> Lee_Oraculo(const std::string& nombre) {
  std::vector<Caso> casos;
  std::ifstream f(Datos(nombre));
  EXPECT_TRUE(f.good()) << nombre;
  std::string linea;
  while (std::getline(f, linea)) {
    if (linea.empty() || linea[0] == '#') continue;
    Caso c;
    if (std::sscanf(linea.c_str(), "%lf %lf %lf %lf %lf %lf", &c.lon, &c.lat, &c.h, &c.x, &c.y, &c.z) == 6)
      casos.push_back(c);
  }
  EXPECT_FALSE(casos.empty()) << nombre;
  return casos;
}

// A program folder of its own with a "projections" folder, and the
// projection list loaded from it; the list is emptied again at the end.
class CarpetaPrograma {
 public:
  CarpetaPrograma() : anterior_(Directorio_Programa()) {
    char plantilla[] = "/tmp/lurma_proy_XXXXXX";
    raiz_ = mkdtemp(plantilla);
    std::filesystem::create_directories(raiz_ / "projections");
    Fija_Directorio_Programa(raiz_.c_str());
  }
  ~CarpetaPrograma() {
    Lista_Proyecciones.Vacia();
    Fija_Directorio_Programa(anterior_);
    std::error_code ec;
    std::filesystem::remove_all(raiz_, ec);
  }
  void Escribe(const std::string& nombre, const std::string& contenido) {
    std::ofstream(raiz_ / "projections" / nombre, std::ios::binary) << contenido;
  }
  void Copia_Fixture(const std::string& nombre) {
    std::filesystem::copy_file(Datos(nombre), raiz_ / "projections" / nombre);
  }
  void Carga() {
    Lista_Proyecciones.Vacia();
    Lista_Proyecciones.Carga();
  }
  const std::filesystem::path& Raiz() const { return raiz_; }

 private:
  DString anterior_;
  std::filesystem::path raiz_;
};

}  // namespace prueba_proy
