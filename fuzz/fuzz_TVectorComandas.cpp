// libFuzzer entry for command-definition list files: any file must be
// refused (the list kept) or read into a list that saves and reads back
// equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "base/core/Lanza_Error.h"
#include "base/utiles/TVectorComandas.h"
#include "carpeta_fuzz.h"

namespace {

std::string Lee(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  static CarpetaFuzz carpeta;
  carpeta.Escribe("barra.lgp", datos, n);
  TVectorComandas lista;
  DString error;
  try {
    if (!lista.Lee(carpeta.Sistema("barra.lgp").Cadena(), error)) return 0;
  } catch (const TErrorFatal&) {
    return 0;  // deeper or longer than any list may be
  }
  DString comprobacion;
  lista.Comprueba_Teclas(comprobacion);
  if (!lista.Guarda(carpeta.Sistema("uno.lgp").Cadena())) return 0;
  TVectorComandas otra;
  if (!otra.Lee(carpeta.Sistema("uno.lgp").Cadena(), error)) std::abort();
  if (!otra.Guarda(carpeta.Sistema("dos.lgp").Cadena())) return 0;
  if (Lee(carpeta.En("uno.lgp")) != Lee(carpeta.En("dos.lgp"))) std::abort();
  return 0;
}
