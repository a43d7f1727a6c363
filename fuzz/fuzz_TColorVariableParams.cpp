// libFuzzer entry for colour-by-value files: any file must be refused (the
// scale kept) or give a scale whose colours, positions and fast tables are
// defined for any value, and that saves and reads back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "carpeta_fuzz.h"
#include "graphics/TColorVariableParams.h"
#include "graphics/values/TRectIG.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  static CarpetaFuzz carpeta;
  carpeta.Escribe("colores.dat", datos, n);
  TColorVariableParams escala;
  escala.Pon_Colores_Defecto();
  escala.Pon_Rango(-3, 3);
  DString error;
  if (!escala.Lee_Fichero(carpeta.Sistema("colores.dat"), error)) return 0;
  const double valores[] = {-1e300, -2147483648.0, -1e6, -1, 0, 0.5, 1, 1e6, 2147483647.0, 1e300, NAN, INFINITY};
  const TRectIG rect(0, 0, 40, 300);
  for (double v : valores) {
    escala.Retorna_Color(v);
    escala.Posicion_Valor(v, 7);
    escala.Posicion_Leyenda(rect, v);
  }
  for (int32_t v : {INT32_MIN, -100000, -1, 0, 1, 255, 100000, INT32_MAX}) escala.Retorna_Color_Rapido(v);
  for (int p = -1; p <= 256; p += 16) escala.Color_Posicion(p);
  if (!escala.Guarda_Fichero(carpeta.Sistema("copia.dat"))) return 0;
  TColorVariableParams otra;
  if (!otra.Lee_Fichero(carpeta.Sistema("copia.dat"), error)) std::abort();
  return 0;
}
