// Writes the binary layer fixtures into the folder given as the argument.
#include <cstdio>
#include <string>

#include "tests/support/Escribe_Capas.h"

namespace {

bool Escribe(const std::string& carpeta, const char* nombre, const TCapasPolilineas& capas, int32_t version) {
  TFicheroJVQ f;
  DString ruta((carpeta + "/" + nombre).c_str());
  // A file that does not open ends here; otherwise the error state is read after closing.
  if (!f.Abre(ruta, FJVQ_ESCRITURA | FJVQ_BINARIO)) return false;
  Escribe_Capas_Binario(f, capas, version);
  f.Cierra();
  return !f.Hay_Error();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  TCapasPolilineas tres, planas;
  Llena_Capas_Tres_Niveles(tres);
  Llena_Capas_Planas(planas);
  // The three-level layers go only into version 17, the flat ones into 10 and 1. The first failure
  // skips the remaining files and makes the exit status 1.
  bool bien = Escribe(argv[1], "capas_v17.bin", tres, 17) && Escribe(argv[1], "capas_v10.bin", planas, 10) &&
              Escribe(argv[1], "capas_v1.bin", planas, 1);
  return bien ? 0 : 1;
}
