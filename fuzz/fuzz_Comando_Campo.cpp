// Field commands reach a moving object from the live-tracking service (a
// fix's message "PRMLP:X<field>=<value>"): none may crash, and the icon and
// picture files they set stay bare names (no folder, parent, drive or URL).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/movil/TDatosMovilMovingMap.h"

namespace {
bool Desnudo(const DString& nombre) {
  const std::string s = nombre.Cadena();
  return s.find_first_of("\\/:") == std::string::npos && s.find("..") == std::string::npos;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  static TDatosMovilMovingMap* movil = [] {
    auto* m = new TDatosMovilMovingMap(nullptr, nullptr);
    m->Nombre = "amigo";
    return m;
  }();
  static TVolGPS track;
  movil->Pon_Track_Grabacion(&track);
  std::string texto(reinterpret_cast<const char*>(datos), n);
  if (texto.rfind("PRMLP:X", 0) != 0) texto = "PRMLP:X" + texto;
  movil->Fichero_Icono = "icono.bmp";
  movil->Fichero_Imagen = "";
  movil->Aplica_Comando_Campo(DString(texto.c_str()));
  if (!Desnudo(movil->Fichero_Icono) || !Desnudo(movil->Fichero_Imagen)) std::abort();
  TValCampo v;
  for (int32_t c : {611, 612, 904, 905, 906, 907})
    movil->Retorna_Val_Campo_Global(c, v, 1, 0);
  return 0;
}
