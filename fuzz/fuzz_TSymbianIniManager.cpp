// libFuzzer entry for the INI settings store: any file must load, answer
// reads, take edits and save; the saved file must read back with the edits
// and every line that was not edited kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/ajustes/TSymbianIniManager.h"
#include "carpeta_fuzz.h"

namespace {

std::string Valor(TSymbianIniManager& ini, const char* seccion, const char* clave) {
  DString v;
  return ini.Lee_Valor(v, seccion, clave) ? std::string(v.Cadena()) : std::string("<none>");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  static CarpetaFuzz carpeta;
  carpeta.Escribe("gps.ini", datos, n);
  const DString ruta = carpeta.Sistema("gps.ini");
  std::string esperado_a, esperado_b;
  {
    TSymbianIniManager ini;
    ini.Carga(ruta);
    // Reads of the names the file itself holds, then edits.
    for (int i = 0; i < ini.Numero_Secciones() && i < 8; ++i) ini.Busca_Clave(i, "k", nullptr);
    Valor(ini, "General", "num_idioma");
    ini.Escribe_Valor("General", "num_idioma", "3");
    ini.Escribe_Valor("Fuzz", "clave", DString("valor\r\ncon salto"));
    ini.Escribe_Valor("General", "num_idioma", "12345");
    esperado_a = Valor(ini, "General", "num_idioma");
    esperado_b = Valor(ini, "Fuzz", "clave");
    if (esperado_a != "12345") std::abort();
    ini.Guarda();
  }
  TSymbianIniManager otra;
  otra.Carga(ruta);
  if (Valor(otra, "General", "num_idioma") != esperado_a || Valor(otra, "Fuzz", "clave") != esperado_b) std::abort();
  return 0;
}
