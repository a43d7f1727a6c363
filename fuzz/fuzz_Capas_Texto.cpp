// libFuzzer entry for layer style files: lines, sections, nested layer sets
// and field groups of any text.
#include <cstddef>
#include <cstdint>

#include "base/ficheros/TFicheroJVQdatos.h"
#include "maps/vector/TCapasPolilineas.h"

namespace {

void Recorre(TCapasPolilineas& capas) {
  for (int i = 0; i < capas.Numero(); ++i) {
    TCapaPolilineas* c = capas.Capa(i);
    c->Visible(10.0);
    c->Retorna_Ancho(true);
    DString nombre;
    c->Nombre_Fichero(nombre);
    if (c->Subcapas) Recorre(*c->Subcapas);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  {
    TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_TEXTO, datos, static_cast<int32_t>(n));
    TCapasPolilineas capas;
    if (capas.Lee_Texto(f, DString(), 0)) Recorre(capas);
  }
  return 0;
}
