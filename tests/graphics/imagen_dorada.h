// Golden images as ASCII art in a file under tests/data: the art drawn is
// compared with the file (LURMA_ESCRIBE_IMAGENES=1 rewrites the file first);
// on a mismatch the window's pixels go to fallos_graficos/<name>.png.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "idc_memoria.h"
#include "lienzo.h"

inline ::testing::AssertionResult Coincide_Imagen_Dorada(const std::string& arte, const std::string& ruta,
                                                        const VentanaMemoria& ventana, const std::string& nombre) {
  namespace fs = std::filesystem;
  if (const char* e = std::getenv("LURMA_ESCRIBE_IMAGENES"); e && std::string(e) == "1") {
    fs::create_directories(fs::path(ruta).parent_path());
    std::ofstream(ruta) << arte;
  }
  std::ifstream f(ruta);
  if (!f) return ::testing::AssertionFailure() << "missing " << ruta;
  const std::string esperado((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (arte == esperado) return ::testing::AssertionSuccess();
  std::vector<uint16_t> pixeles;
  for (int y = 0; y < ventana.alto(); ++y)
    for (int x = 0; x < ventana.ancho(); ++x) pixeles.push_back(ventana.bruto(x, y));
  fs::create_directories("fallos_graficos");
  Escribe_PNG("fallos_graficos/" + nombre + ".png", ventana.ancho(), ventana.alto(), pixeles);
  return ::testing::AssertionFailure() << "differs from " << ruta << ":\n" << arte;
}
