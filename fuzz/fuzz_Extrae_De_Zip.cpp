// libFuzzer entry for zip reading: any archive must be listed, walked and
// extracted into a fresh folder or refused, reading and writing nothing
// outside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "base/comprimidos/Extrae_De_Zip.h"
#include "base/core/Vector.h"
#include "base/ficheros/Nombres_Fichero.h"
#include "carpeta_fuzz.h"

namespace {

void Recibe(void* contexto, const DString&, const DString&, int32_t tamanyo, const unsigned char* datos) {
  // Every byte handed over is readable.
  unsigned suma = 0;
  for (int32_t i = 0; i < tamanyo; ++i) suma += datos[i];
  *static_cast<unsigned*>(contexto) += suma;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  static CarpetaFuzz carpeta;
  carpeta.Vacia();
  carpeta.Escribe("a.zip", datos, n);
  std::filesystem::create_directory(carpeta.En("out"));
  const DString archivo = carpeta.Sistema("a.zip");
  unsigned suma = 0;
  Recorre_Zip(archivo, &suma, Recibe);
  Vector<DString> nombres(20, 20, true);
  Lista_Zip(archivo, nombres);
  for (int i = 0; i < nombres.Numero() && i < 16; ++i) {
    if (!nombres.Existe(i)) continue;
    // Each entry under its name part, as the program's callers extract.
    DString destino;
    Une_Directorio(destino, carpeta.Sistema("out"), Nombre_Fichero(nombres[i]));
    Extrae_De_Zip(archivo, nombres[i], destino, i == 0);
  }
  Extrae_De_Zip(archivo, DString("absent.txt"), carpeta.Sistema("out/first.bin"), true);
  // Nothing but the archive and the output folder beside each other.
  int entradas = 0;
  for (const auto& e : std::filesystem::directory_iterator(carpeta.Ruta())) {
    (void)e;
    ++entradas;
  }
  if (entradas != 2) std::abort();
  return 0;
}
