// libFuzzer entry for tar.gz extraction: any archive (the input is the tar,
// compressed here, or with a gzip header a .tar.gz as it is) must be
// extracted into a fresh folder or refused, writing nothing outside it and
// nothing but plain files inside it.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/comprimidos/Extrae_TarGz.h"
#include "carpeta_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  static CarpetaFuzz carpeta;
  carpeta.Vacia();
  if (n >= 2 && datos[0] == 0x1F && datos[1] == 0x8B) {
    carpeta.Escribe("a.tar.gz", datos, n);
  } else {
    // Compressed here, so that the fuzzer works on the tar itself.
    gzFile gz = gzopen(carpeta.En("a.tar.gz").c_str(), "wb1");
    if (!gz) return 0;
    if (n > 0) gzwrite(gz, datos, static_cast<unsigned>(n));
    gzclose(gz);
  }
  std::filesystem::create_directory(carpeta.En("out"));
  Extrae_TarGz(carpeta.Sistema("a.tar.gz"), carpeta.Sistema("out"));
  int entradas = 0;
  for (const auto& e : std::filesystem::directory_iterator(carpeta.Ruta())) {
    (void)e;
    ++entradas;
  }
  if (entradas != 2) std::abort();
  for (const auto& e : std::filesystem::recursive_directory_iterator(carpeta.En("out")))
    if (!e.is_regular_file() || e.is_symlink()) std::abort();
  return 0;
}
