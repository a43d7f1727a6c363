// libFuzzer entry for Digifly instrument data: the first byte chooses a
// flight (header and fix records, decoded from memory into a track) or a
// memory dump (three address bytes, then the dump: its checks and the walk
// of its flight chain). Failures are the protocol's TErrorPr; nothing may
// read outside the bytes or loop without end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/red/TErrorPr.h"
#include "datums_fuzz.h"
#include "elements/Listas_Documentos.h"
#include "gps/protocols/digifly/Digifly_Memoria.h"
#include "tracks/TVolGPS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Carga_Datums_Fuzz();
  if (size < 1) return 0;
  try {
    if (data[0] & 1) {
      TVolGPS track;
      TFuenteMemoriaDigifly fuente(data + 1, size - 1);
      Lee_Vuelo_Digifly(track, fuente, nullptr, nullptr);
    } else if (size >= 4) {
      const uint32_t direccion = (uint32_t{data[1]} << 16) | (uint32_t{data[2]} << 8) | data[3];
      const std::string volcado(reinterpret_cast<const char*>(data + 4), size - 4);
      TVecVuelos tracks;
      // The walk also runs on dumps that fail their checks, so that it is tried on anything.
      try {
        Comprueba_Volcado_Digifly(volcado, 0, 0);
      } catch (const TErrorPr&) {
      }
      Recorre_Volcado_Digifly(volcado, direccion, (data[0] & 2) != 0, tracks, nullptr, nullptr);
    }
  } catch (const TErrorPr&) {
  }
  return 0;
}
