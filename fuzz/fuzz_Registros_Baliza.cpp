// libFuzzer entry for the record lines of waypoints and addresses: "W",
// "w"/"t", "m" and OziExplorer waypoint lines, and the text form of an
// address. Any line must be read or refused; what was read must write out
// again. The first byte picks the reader and the datum of the file; the
// rest is cut at line feeds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/core/DString.h"
#include "elements/TBaliza.h"
#include "elements/TBaliza_Registros.h"
#include "elements/TGeoCode.h"
#include "geodesy/TListaDatums.h"

#ifndef LURMA_DATUMS
#define LURMA_DATUMS "geodesy/data/datumsb.dat"
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  DString error;
  Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  if (n < 1) return 0;
  const int modo = datos[0] % 5;
  const int datum = (datos[0] >> 3) % 4 - 1;
  const int sistema = (datos[0] >> 5) & 1;
  const std::string texto(reinterpret_cast<const char*>(datos + 1), n - 1);
  TBaliza b;
  size_t inicio = 0;
  while (inicio <= texto.size()) {
    size_t fin = texto.find('\n', inicio);
    if (fin == std::string::npos) fin = texto.size();
    DString linea;
    linea.Copia_N(texto.c_str() + inicio, static_cast<int>(fin - inicio));
    DString error;
    switch (modo) {
      case 0: TRegistrosBaliza::Lee_Linea_W(b, linea, datum, error, sistema); break;
      case 1: TRegistrosBaliza::Lee_Linea_Extra(b, linea); break;
      case 2: TRegistrosBaliza::Lee_Linea_M(b, linea, datum, error, sistema); break;
      case 3: TRegistrosBaliza::Lee_Linea_Ozi(b, linea, datum, error); break;
      default: {
        TGeoCode g;
        if (g.Lee_Texto(linea)) {
          DString salida;
          g.Escribe_Texto(salida);
          g.Texto(salida, true);
        }
        g.Lee_Diccionario(linea.Cadena());
        break;
      }
    }
    inicio = fin + 1;
  }
  DString salida;
  TRegistrosBaliza::Escribe_Lineas(b, salida, sistema, datum, true);
  return 0;
}
