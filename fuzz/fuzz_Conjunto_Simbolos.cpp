// libFuzzer entry for symbol sets: the input is a zip archive placed in the
// symbols folder of a temporary program folder; the index, the lookups, a
// whole-set load and the set's values must cope with any archive.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/core/DString.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "elements/TBibliotecaSimbolos.h"
#include "graphics/TElementoGrafica.h"

namespace {

std::string Carpeta() {
  static std::string carpeta = [] {
    std::string plantilla = (std::filesystem::temp_directory_path() / "lurma-fuzz-XXXXXX").string();
    const char* p = mkdtemp(plantilla.data());
    std::string c = p ? p : "/tmp";
    std::filesystem::create_directories(c + "/symbols");
    Fija_Directorio_Programa(Ruta_De_Plataforma(c));
    return c;
  }();
  return carpeta;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  const std::string carpeta = Carpeta();
  {
    std::ofstream f(carpeta + "/symbols/garmin.zip", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(datos), static_cast<std::streamsize>(n));
  }
  TBibliotecaSimbolos biblioteca;
  biblioteca.Busca_Simbolo("Pin");
  biblioteca.Busca_Simbolo("..\\Waypoint.bmp");
  biblioteca.Carga_Conjunto("garmin");
  VectorP<TValCampo> valores(10, 10, true);
  biblioteca.Valores_Conjunto("garmin", valores, true);
  for (int i = 0; i < valores.Numero() && i < 8; ++i) Busca_o_Carga_Icono(biblioteca, valores[i].texto);
  return 0;
}
