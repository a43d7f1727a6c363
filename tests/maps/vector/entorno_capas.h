// What the layer tests share: a temporary program folder holding the test
// symbol sets, an icon library of their own, language texts "Section:n",
// a chosen current language, and readers over memory.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/TFicheroJVQdatos.h"
#include "base/TIdiomaDefGPS.h"
#include "base/entorno_config.h"
#include "elements/TBibliotecaSimbolos.h"
#include "maps/vector/TCapasPolilineas.h"

inline std::string Datos_Vector(const std::string& nombre) {
  return std::string(LURMA_TEST_DATA "/maps/vector/") + nombre;
}

inline std::string Lee_Fichero_Entero(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Language number of the current language: 1 "es", 4 "de", 0 "en".
inline int& Idioma_Prueba() {
  static int idioma = 0;
  return idioma;
}

inline void Rellena_Seccion(TIdiomaSeccion& seccion, int n) {
  while (seccion.Numero_Lineas() < n) new TIdiomaLinea("", &seccion);
  for (int i = 0; i < n; ++i)
    seccion.Pon_Texto(i, (std::string(seccion.Nombre()) + ":" + std::to_string(i)).c_str());
}

class EntornoCapas : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(std::string(LURMA_TEST_DATA "/elements/symbols"), entorno.programa.en("symbols"),
                          std::filesystem::copy_options::recursive);
    anterior_ = Cambia_Biblioteca_Simbolos(&biblioteca);
    Rellena_Seccion(Idioma_Capas, 34);
    Rellena_Seccion(Idioma_Menu, 137);
    Rellena_Seccion(Idioma_Mapas, 158);
    Rellena_Seccion(Idioma_GPS, 50);
    Idioma_Prueba() = 0;
    Pon_Lector_Num_Idioma([] { return Idioma_Prueba(); });
  }
  void TearDown() override {
    Pon_Lector_Num_Idioma(nullptr);
    Cambia_Biblioteca_Simbolos(anterior_);
  }

  // The test symbol set garmin.zip in the program's path form.
  DString Conjunto_Garmin() const { return DString(entorno.programa.sistema("symbols\\garmin.zip").c_str()); }

  EntornoConfig entorno;
  TBibliotecaSimbolos biblioteca;

 private:
  TBibliotecaSimbolos* anterior_ = nullptr;
};

// A reader over the bytes of a text (kept alive by the reader's owner).
class LectorMemoria {
 public:
  LectorMemoria(std::string datos, bool texto)
      : datos_(std::move(datos)),
        fichero_(FJVQ_LECTURA | (texto ? FJVQ_TEXTO : FJVQ_BINARIO), datos_.data(),
                 static_cast<int32_t>(datos_.size())) {}
  TFicheroJVQ& operator*() { return fichero_; }

 private:
  std::string datos_;
  TFicheroJVQdatos fichero_;
};

// "id:name" of every layer, sub-layers in braces: "3000:Road{3010:}".
inline std::string Resumen(const TCapasPolilineas& capas) {
  std::string s;
  for (int i = 0; i < capas.Numero(); ++i) {
    const TCapaPolilineas* c = capas.Capa(i);
    if (i) s += ",";
    s += std::to_string(c->Id) + ":" + c->Nombre_Capa.Cadena();
    if (c->Subcapas) s += "{" + Resumen(*c->Subcapas) + "}";
  }
  return s;
}
