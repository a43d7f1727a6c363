// libFuzzer entry for the language cache IDIOMA.FST: a damaged cache must be
// refused (the definition is then parsed again) or read into tables that
// stay within their bounds. The input edits a valid cache: its first two
// bytes give the length kept (or extended with zeros), then every three
// bytes set one byte (16-bit offset, value).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/core/Lanza_Error.h"
#include "base/idioma/TIdiomaDef.h"
#include "carpeta_fuzz.h"
#include "platform/files/paths.h"

namespace {

class TTablaFuzz : public TIdiomaDef {
 public:
  TTablaFuzz() : TIdiomaDef("idioma.def") {
    Anyade_Seccion(&Idiomas());
    Anyade_Seccion(&Uno);
    Anyade_Seccion(&Dos);
  }
  TIdiomaSeccion Uno{"Uno", 'B'};
  TIdiomaSeccion Dos{"Dos", 'C'};
};

const char kDefinicion[] =
    "[Idiomas]\n\"English|en\"\n\"Deutsch|de|1252\"\nFINIDIOMA\n"
    "[Uno]\nnumero=3\n\"one\"\n\"eins\"\nFINIDIOMA\n&Key=\"two {C0}\"\n\"zwei <d/x>\"\nFINIDIOMA\n"
    "\"three\"\nFINIDIOMA\n"
    "[Dos]\nnumero=1\n\"uno\"\n\"ein\"\nFINIDIOMA\n";

// The cache's path as the platform finds it: the program's own form has
// backslashes and the name's case of the definition's reader.
std::string Ruta_Cache() { return plat::resolve_path(Texto_A_UTF8(Ruta_Idioma_FST().Cadena())); }

// A valid cache, made once from the definition above.
const std::string& Cache_Valida(const CarpetaFuzz& carpeta) {
  static const std::string cache = [&] {
    carpeta.Escribe("idioma.def", reinterpret_cast<const uint8_t*>(kDefinicion), sizeof kDefinicion - 1);
    TTablaFuzz tabla;
    DString error;
    tabla.Inicializa(1, error, 0);
    tabla.Carga(error, true);
    std::ifstream f(Ruta_Cache(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }();
  return cache;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  static CarpetaFuzz carpeta;
  plat::set_program_folder(carpeta.Ruta());
  std::string cache = Cache_Valida(carpeta);
  if (cache.empty()) return 0;
  if (n >= 2) cache.resize((datos[0] | (datos[1] << 8)) % (cache.size() + 64));
  for (size_t i = 2; i + 3 <= n && !cache.empty(); i += 3)
    cache[(datos[i] | (datos[i + 1] << 8)) % cache.size()] = static_cast<char>(datos[i + 2]);
  {
    std::ofstream f(Ruta_Cache(), std::ios::binary | std::ios::trunc);
    f.write(cache.data(), static_cast<std::streamsize>(cache.size()));
  }
  // Without the definition the cache is read as it is.
  std::filesystem::remove(carpeta.En("idioma.def"));
  TTablaFuzz tabla;
  DString error;
  tabla.Inicializa(1, error, 0);
  try {
    if (tabla.Lee_FST(false)) {
      tabla.Aplica_Macros();
      tabla.Aplica_Variantes();
    }
  } catch (const TErrorFatal&) {
  }
  return 0;
}
