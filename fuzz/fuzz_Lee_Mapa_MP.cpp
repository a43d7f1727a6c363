// libFuzzer entry for the MP map reader and the calibration's datum search:
// any text must be read or refused, every point going to an object the host
// began.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/ficheros/TFicheroJVQdatos.h"
#include "plugins/mp/Calibracion_MP.h"
#include "plugins/mp/Lee_Mapa_MP.h"
#include "plugins/mp/TCapaMP.h"

namespace {

const char kTabla[] =
    "0x06, polyline, Major road, Roads, 0x0000FF, 0x00FF00, 3, 1, 2\n"
    "0x2A00, poi, Restaurant,, 255|0|0\n";

// The callbacks get only the address of f and cast it back to Host, so f must stay the first
// member.
struct Host {
  TFuncionesMapaVectorial f;
  int32_t objetos;
};

void Capa(TFuncionesMapaVectorial*, const TObjetoVectorialPlugIn* c) {
  if (c->nombre == nullptr) std::abort();
}
int32_t Objeto(TFuncionesMapaVectorial* f, const TObjetoVectorialPlugIn* o) {
  if (o->nombre == nullptr || o->num_puntos < 1) std::abort();
  // The handle is the count before the increment: after three objects 0, 1 and 2 are valid, and 3
  // aborts in Punto and Parte.
  return reinterpret_cast<Host*>(f)->objetos++;
}
void Punto(TFuncionesMapaVectorial* f, int32_t objeto, const TPuntoVectorialPlugIn*, int32_t ultimo) {
  if (objeto < 0 || objeto >= reinterpret_cast<Host*>(f)->objetos || (ultimo != 0 && ultimo != 1)) std::abort();
}
void Parte(TFuncionesMapaVectorial* f, int32_t objeto) {
  if (objeto < 0 || objeto >= reinterpret_cast<Host*>(f)->objetos) std::abort();
}

// The table is parsed on the first call, then shared by later inputs and never freed.
const TTablaCapas& Tabla() {
  static TTablaCapas* tabla = [] {
    auto* t = new TTablaCapas;
    // The - 1 leaves out the terminating NUL.
    TFicheroJVQdatos texto(FJVQ_LECTURA | FJVQ_TEXTO, kTabla, sizeof kTabla - 1);
    t->Lee(texto);
    return t;
  }();
  return *tabla;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  // 1048576 bytes still pass; the limit keeps the int32_t casts below in range.
  if (n > 1 << 20) return 0;
  {
    TFicheroJVQdatos mapa(FJVQ_LECTURA | FJVQ_TEXTO, datos, static_cast<int32_t>(n));
    Host host{{32, 0, 0, Capa, Objeto, Punto, 0, Parte}, 0};
    DString error;
    Lee_Mapa_MP(mapa, Tabla(), host.f, nullptr, error);
  }
  {
    // A fresh reader starts the datum search at the first byte, wherever the map reader stopped.
    TFicheroJVQdatos mapa(FJVQ_LECTURA | FJVQ_TEXTO, datos, static_cast<int32_t>(n));
    Lee_Datum_MP(mapa);
  }
  return 0;
}
