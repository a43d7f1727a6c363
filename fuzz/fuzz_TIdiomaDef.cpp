// libFuzzer entry for language definitions: any idioma.def must load or be
// refused with a fatal error, never touch memory outside the tables; what
// loaded is written to the cache, which must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/core/Lanza_Error.h"
#include "base/idioma/TIdiomaDef.h"
#include "carpeta_fuzz.h"
#include "platform/files/paths.h"

namespace {

class TTablaFuzz : public TIdiomaDef {
 public:
  TTablaFuzz() : TIdiomaDef("idioma.def") {
    Anyade_Seccion(&Idiomas());
    Anyade_Seccion(&Uno);
    Anyade_Seccion(&Dos);
  }
  TIdiomaSeccion Uno{"Uno", 'B'};
  TIdiomaSeccion Dos{"Dos", 'C'};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  static CarpetaFuzz carpeta;
  carpeta.Vacia();
  plat::set_program_folder(carpeta.Ruta());
  carpeta.Escribe("idioma.def", datos, n);
  TTablaFuzz tabla;
  DString error;
  tabla.Inicializa(1, error, 0);
  bool cargada = false;
  try {
    cargada = tabla.Carga(error, true);
  } catch (const TErrorFatal&) {
    return 0;
  }
  if (!cargada) return 0;
  // The cache written by the load serves a second table.
  TTablaFuzz otra;
  otra.Inicializa(1, error, 0);
  if (!otra.Lee_FST(true)) std::abort();
  return 0;
}
