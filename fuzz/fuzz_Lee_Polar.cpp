// libFuzzer entry for the polar file reader: the bytes are read as a polar
// file, the points sorted and fitted, and the derived values used.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/ficheros/TFicheroJVQdatos.h"
#include "tracks/TPolar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  const std::string copia(reinterpret_cast<const char*>(datos), n);
  TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_TEXTO, copia.data(), static_cast<int32_t>(copia.size()));
  TPolar polar;
  polar.Lee_Puntos(f);
  polar.Ordena_Puntos();
  polar.Ajusta();
  for (int i = 1; i < polar.Puntos.Numero(); ++i)
    if (polar.Puntos[i].x < polar.Puntos[i - 1].x) std::abort();
  if (polar.Formula) {
    // A formula comes with a finite best glide.
    if (!std::isfinite(polar.Max_Planeo) || !std::isfinite(polar.Velocidad_Max_Planeo)) std::abort();
    polar.Velocidad_Optima(1.0, 0.5, 3.0, 2.0);
  }
  return 0;
}
