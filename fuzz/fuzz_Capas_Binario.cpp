// libFuzzer entry for the binary layer-set form of vector map files: any
// input either reads into a set whose layers answer their style queries, or
// fails leaving the set as it was.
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
    if (capas.Busca_Id(c->Id) == nullptr) __builtin_trap();
    if (c->Subcapas) Recorre(*c->Subcapas);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  {
    TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_BINARIO, datos, static_cast<int32_t>(n));
    TCapasPolilineas capas;
    DString error;
    if (capas.Lee_Binario(f, error, DString(), 1))
      Recorre(capas);
    else if (capas.Numero() != 0)
      __builtin_trap();
  }
  return 0;
}
