// libFuzzer entry for the layer table "layers_mp.dat": any text gives rows or
// none, and every row's record can be announced.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/ficheros/TFicheroJVQdatos.h"
#include "plugins/mp/Lee_Mapa_MP.h"
#include "plugins/mp/TCapaMP.h"

namespace {

void Capa(TFuncionesMapaVectorial*, const TObjetoVectorialPlugIn* c) {
  if (c->nombre == nullptr) std::abort();
}

const char kMapa[] =
    "[POLYLINE]\nType=0x06\nData0=(1,2)\n[END]\n[POI]\nType=0x2A00\nData0=(1,2)\n[END]\n"
    "[POLYGON]\nType=0x50\nData0=(1,2)\n[END]\n[POLYLINE]\nType=Road\nData0=(1,2)\n[END]\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  if (n > 1 << 20) return 0;
  TFicheroJVQdatos texto(FJVQ_LECTURA | FJVQ_TEXTO, datos, static_cast<int32_t>(n));
  TTablaCapas tabla;
  tabla.Lee(texto);
  // The rows' records reach a host through the layers of a map.
  TFicheroJVQdatos mapa(FJVQ_LECTURA | FJVQ_TEXTO, kMapa, sizeof kMapa - 1);
  TFuncionesMapaVectorial host{32, 0, 0, Capa, nullptr, nullptr, 0, nullptr};
  DString error;
  if (!Lee_Mapa_MP(mapa, tabla, host, nullptr, error)) std::abort();
  return 0;
}
