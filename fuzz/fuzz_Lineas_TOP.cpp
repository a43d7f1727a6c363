// libFuzzer entry for Aircotec instrument data: the input, cut at line
// feeds, is read as a TNCOM flight memory and as a fast-format flight
// (header, then fix lines) into tracks, and whole as a waypoint message.
// Failures are the protocol's TErrorPr; nothing may read outside the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/red/TErrorPr.h"
#include "datums_fuzz.h"
#include "elements/TBaliza.h"
#include "gps/protocols/aircotec/TOP_Lineas.h"
#include "tracks/TVolGPS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Carga_Datums_Fuzz();
  const std::string texto(reinterpret_cast<const char*>(data), size);
  std::vector<DString> lineas;
  for (size_t i = 0; i <= texto.size();) {
    size_t fin = texto.find('\n', i);
    if (fin == std::string::npos) fin = texto.size();
    lineas.emplace_back(texto.substr(i, fin - i).c_str());
    i = fin + 1;
  }
  TInstrumentoTOP instrumento;
  instrumento.Nombre = "TOP";
  instrumento.Codigo = "ATN";
  try {
    TVolGPS track;
    TEstadoTOP e;
    for (const DString& l : lineas)
      if (Lee_Linea_TNCOM(l, track, e, instrumento) == kLineaTOP_Fin) break;
  } catch (const TErrorPr&) {
  }
  try {
    TVolGPS track;
    TEstadoTOP e;
    instrumento.Version_4 = size & 1;
    Lee_Cabecera_Rapida(lineas[0], track, e, instrumento);
    for (size_t i = 1; i < lineas.size(); ++i) Lee_Punto_Rapido(lineas[i], track, e);
  } catch (const TErrorPr&) {
  }
  try {
    TBaliza baliza;
    Lee_Mensaje_Baliza_TOP(texto, baliza);
  } catch (const TErrorPr&) {
  }
  return 0;
}
