// The globals of the program come up in the table's order and go in the
// reverse one, after main.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/core/Orden_Globales.h"
#include "entorno_arranque.h"
#include "shell/programa/Globales_Programa.h"

namespace {

std::vector<std::string> Construidos() {
  size_t n = 0;
  const char* const* nombres = Trazas_Construccion(n);
  return std::vector<std::string>(nombres, nombres + n);
}

size_t Posicion(const std::vector<std::string>& v, const std::string& nombre) {
  return static_cast<size_t>(std::find(v.begin(), v.end(), nombre) - v.begin());
}

}  // namespace

TEST(OrdenGlobales, ConstructionFollowsTheTable) {
  Configuracion_Programa();  // the program's own globals are linked in
  const std::vector<std::string> orden = Construidos();
  const std::vector<std::string> esperado = {"configuracion", "secciones", "idioma", "registro", "comandas",
                                             "transporte"};
  std::vector<size_t> posiciones;
  for (const std::string& n : esperado) {
    posiciones.push_back(Posicion(orden, n));
    EXPECT_LT(posiciones.back(), orden.size()) << n << " was not traced";
  }
  EXPECT_TRUE(std::is_sorted(posiciones.begin(), posiciones.end()));
}

TEST(OrdenGlobales, AtExitTheLogClosesBeforeTheLanguageSectionsAndTheQueuesFirst) {
  const std::string fin = En_Hijo([](int salida) {
    Pon_Descriptor_Traza(salida);
    // As a return from main: the registered destructors run now.
    std::exit(0);
  });
  std::vector<std::string> orden;
  std::string linea;
  for (char c : fin) {
    if (c == '\n') {
      orden.push_back(linea);
      linea.clear();
    } else {
      linea += c;
    }
  }
  const std::vector<std::string> esperado = {"~transporte", "~comandas", "~registro", "~idioma", "~secciones",
                                             "~configuracion"};
  EXPECT_EQ(orden, esperado);
}
