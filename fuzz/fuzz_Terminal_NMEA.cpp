// The NMEA terminal's sentence stream: received bytes cut into sentences by
// the receive text and applied to fixes, as a receiver's stream is read;
// the protocol state (GLL acceptance, depth) carries from one to the next.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gps/TPuertoCom.h"
#include "gps/protocols/nmea/TProtocoloNMEA.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The receive text is a C text: a NUL ends what a read appends.
  std::string texto(reinterpret_cast<const char*>(data), size);
  texto = texto.substr(0, texto.find('\0'));
  TPuertoCom puerto;  // no port: reads return nothing at once
  puerto.Texto_Recibido() = texto.c_str();
  TProtocolo_Kenwood_Nmea kenwood;
  TProtocoloNMEA nmea;
  TProtocolo_Terminal* protocolos[] = {&nmea, &kenwood};
  VectorP<TDatosGPSActual> fixes;
  fixes.Anyade(new TDatosGPSActual);
  for (int vuelta = 0; vuelta < 2; ++vuelta) {
    puerto.Texto_Recibido() = texto.c_str();
    TErrorPr error;
    for (int i = 0; i < 10000; ++i)
      if (!protocolos[vuelta]->Pregunta_Datos_Actual(fixes, puerto, nullptr, false, error, nullptr) &&
          puerto.Texto_Recibido().Busca_Caracter('\n') < 0)
        break;
  }
  return 0;
}
