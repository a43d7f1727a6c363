// What the element tests share: elements that hold children, and an
// environment with settings in memory, the field catalogue installed and
// language texts "section:n" from tests/data/elements/idioma_campos.txt
// (a caller of Carga_Idioma_Campos holds an IdiomaGuardado: the texts and
// the lines it adds are put back after the test).
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/ajustes/TConfig.h"
#include "base/entorno_config.h"
#include "base/idioma/TIdiomaDefGPS.h"
#include "elements/Catalogo_Campos.h"
#include "elements/TElementoGPS.h"
#include "support/idioma_guardado.h"

// An element whose children are held, not owned, in insertion order.
class TContenedorPrueba : public TElementoGPS {
 public:
  explicit TContenedorPrueba(TElementoGPS* padre = nullptr) : TElementoGPS(ELEMENTO_AUXILIAR, padre) {}
  void Anyade_Hijos(VectorP<TElementoGPS>& lista) override {
    for (TElementoGPS* h : hijos) lista.Anyade(h);
  }
  int Num_Hijos() override { return static_cast<int>(hijos.size()); }
  std::vector<TElementoGPS*> hijos;
};

// The global language sections by name.
inline TIdiomaSeccion* Seccion_Global(const std::string& nombre) {
  for (TIdiomaSeccion* s : Secciones_Idioma_Globales())
    if (nombre == s->Nombre()) return s;
  return nullptr;
}

inline void Carga_Idioma_Campos() {
  std::ifstream f(std::string(LURMA_TEST_DATA "/elements/idioma_campos.txt"));
  ASSERT_TRUE(f) << "missing language fixture";
  std::string linea;
  while (std::getline(f, linea)) {
    if (linea.empty() || linea[0] == '#') continue;
    std::istringstream in(linea);
    std::string nombre;
    int n = 0;
    in >> nombre >> n;
    TIdiomaSeccion* s = Seccion_Global(nombre);
    ASSERT_NE(s, nullptr) << nombre;
    std::string texto;
    if (std::getline(in >> std::ws, texto)) {
      s->Pon_Texto(n, texto.c_str());
      continue;
    }
    while (s->Numero_Lineas() < n) new TIdiomaLinea("", s);
    for (int i = 0; i < n; ++i) s->Pon_Texto(i, (nombre + ":" + std::to_string(i)).c_str());
  }
}

class EntornoElementos : public ::testing::Test {
 protected:
  void SetUp() override {
    Carga_Idioma_Campos();
    Instala_Catalogo_Campos();
  }
  void TearDown() override { Pon_Catalogo_Campos(nullptr); }
  IdiomaGuardado idioma_guardado_;
  EntornoConfig entorno;
  TConfig config;
};
