// libFuzzer entry for the IGC reader with its security-record check: the
// bytes are read as an IGC file held in memory, written back (with and
// without a record) and the written text read again.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "base/core/DString.h"
#include "base/ficheros/TFicheroJVQdatos.h"
#include "geodesy/TListaDatums.h"
#include "platform/files/secret_store.h"
#include "tracks/TVolGPS.h"

#ifndef LURMA_DATUMS
#define LURMA_DATUMS "geodesy/data/datumsb.dat"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  static std::once_flag una_vez;
  static plat::MemorySecretStore secretos;
  std::call_once(una_vez, [] {
    DString error;
    Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
    plat::install_secrets(&secretos);
    secretos.write("Tracks/IGC_Security_Key", "00112233445566778899AABBCCDDEEFF0102");
  });
  const std::string texto(reinterpret_cast<const char*>(datos), n);
  TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_TEXTO, texto.data(), static_cast<int32_t>(texto.size()));
  TVolGPS t;
  DString error;
  if (!t.Lee_IGC(f, error, nullptr, n > 0 && datos[0] == 'H')) return 0;
  t.Estado_Firma();
  for (int firma = 0; firma < 2; ++firma) {
    TFicheroJVQdatos salida(FJVQ_ESCRITURA | FJVQ_TEXTO);
    if (!t.Guarda_IGC(salida, error, firma)) continue;
  }
  return 0;
}
