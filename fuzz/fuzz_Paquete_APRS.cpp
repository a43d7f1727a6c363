// libFuzzer entry for APRS monitor lines: the input, cut at line feeds, is
// read line by line into one fix as the receiver's lines reach the
// protocol. Nothing may read outside the lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/ajustes/TConfigPuerto.h"
#include "base/red/TErrorPr.h"
#include "datums_fuzz.h"
#include "gps/protocols/aprs/TProtocolo_APRS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Carga_Datums_Fuzz();
  static TProtocolo_APRS aprs;
  const std::string texto(reinterpret_cast<const char*>(data), size);
  TConfigPuerto perfil;
  perfil.Opcion = size & 1 ? 0 : -1;
  TDatosGPSActual fix;
  for (size_t i = 0; i < texto.size();) {
    size_t fin = texto.find('\n', i);
    if (fin == std::string::npos) fin = texto.size();
    DString linea(texto.substr(i, fin - i).c_str());
    TErrorPr error;
    bool lleno = false;
    aprs.Interpreta_Paquete_APRS(linea, fix, perfil, error, lleno);
    i = fin + 1;
  }
  return 0;
}
