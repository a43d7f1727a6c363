// libFuzzer entry for the track text readers. The first byte picks the
// reader: even reads the bytes as a track text file (in header-only mode
// when the byte is 2 modulo 4), then writes what was read; odd reads them as
// a PLT track file from a scratch file.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "base/core/DString.h"
#include "base/ficheros/TFicheroJVQdatos.h"
#include "carpeta_fuzz.h"
#include "geodesy/TListaDatums.h"
#include "tracks/TVolGPS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  static std::once_flag datums;
  std::call_once(datums, [] {
    DString error;
    Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
  });
  static CarpetaFuzz carpeta;
  if (n < 1) return 0;
  const int modo = datos[0] % 4;
  DString error;
  TVolGPS t;
  if (modo == 1 || modo == 3) {
    carpeta.Vacia();
    carpeta.Escribe("x.plt", datos + 1, n - 1);
    if (t.Lee_PLT(carpeta.Sistema("x.plt"), error, nullptr)) t.Recalculate();
    return 0;
  }
  std::string copia(reinterpret_cast<const char*>(datos + 1), n - 1);
  TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_TEXTO, copia.data(), static_cast<int32_t>(copia.size()));
  if (!t.Lee_TRK_Datos(f, error, nullptr, modo == 2)) return 0;
  t.Recalculate();
  TFicheroJVQdatos salida(FJVQ_ESCRITURA | FJVQ_TEXTO);
  t.Escribe_TRK(salida, nullptr);
  return 0;
}
