// Writes the sample fast vector maps and the cell seeds of the cell fuzzer
// into the folder given as the argument.
#include <cstdio>
#include <fstream>
#include <string>

#include "maps/vector/Lectura_MPVF.h"
#include "tests/support/Escribe_Capas.h"
#include "tests/support/Escribe_MPVF.h"

namespace {

bool Escribe(const std::string& ruta, const std::string& bytes) {
  std::ofstream f(ruta, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <map folder> <cell seed folder>\n", argv[0]);
    return 2;
  }
  TCapasPolilineas planas;
  Llena_Capas_Planas(planas);
  bool bien = true;
  for (const TMuestraMPVF& m : Muestras_MPVF(&planas)) {
    bien = bien && Escribe(std::string(argv[1]) + "/" + m.nombre, Escribe_MPVF(m.mapa));
    // Cell seeds: the variant (0: the cell's own), the coordinate bits, the content.
    const std::vector<TCeldaEscrita>& celdas = m.mapa.niveles[1].celdas;
    for (size_t c = 0; c < celdas.size(); ++c) {
      const int v = Variante_Celdas_MPVF(m.mapa.version);
      std::string semilla(1, static_cast<char>(v));
      semilla += static_cast<char>(12);
      semilla += Escribe_Contenido_Celda(celdas[c], v, 12);
      const std::string nombre = m.nombre.substr(0, m.nombre.find('.')) + "_" + std::to_string(c);
      bien = bien && Escribe(std::string(argv[2]) + "/" + nombre, semilla);
    }
  }
  return bien ? 0 : 1;
}
