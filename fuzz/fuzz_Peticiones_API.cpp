// libFuzzer entry for the requests a client program sends through the
// external application interface: the first byte picks the text requests
// ("4" to "7", the rest being the parameter with its code) or a numbered
// request (12, 13, 16, 18); the rest is the parameter. Every waypoint that a
// request stores must lie on the globe; the text replies are one of the
// known forms.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/documento/TDatos_LurmaGPS_Pocket.h"
#include "base/ajustes/TConfig.h"
#include "datums_fuzz.h"
#include "elements/TBaliza.h"
#include "elements/TBalizas.h"
#include "interfaz_muda.h"
#include "platform/dialogs/ui.h"
#include "platform/files/registry_store.h"

namespace {

struct Entorno {
  Entorno() : ambito(registro) { plat::set_ui(&interfaz); }
  plat::MemoryRegistryStore registro;
  plat::ScopedRegistry ambito;
  InterfazMuda interfaz;
  TConfig config;
  TDatos_LurmaGPS_Pocket documento;
};

bool Respuesta_Conocida(const char* r) {
  static const char* const fijas[] = {"ok", "Error:Wrong Parameters", "Error:Out of Range", "Error:Wrong command"};
  for (const char* f : fijas)
    if (std::strcmp(r, f) == 0) return true;
  // A count, or a waypoint: numbers then texts.
  return (*r >= '0' && *r <= '9') || *r == '-';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  if (n < 1) return 0;
  Carga_Datums_Fuzz();
  static Entorno* e = new Entorno;
  TDatos_LurmaGPS& doc = e->documento;
  DString parametro;
  parametro.Copia_N(reinterpret_cast<const char*>(datos + 1), static_cast<int>(n - 1));
  static const int32_t numeros[] = {12, 13, 16, 18};
  if (datos[0] & 0x80) {
    doc.Ejecuta_Peticion_API(numeros[datos[0] & 3], parametro);
  } else {
    DString respuesta;
    doc.Ejecuta_Peticion_API_Texto(parametro, respuesta);
    if (!Respuesta_Conocida(respuesta.Cadena())) __builtin_trap();
  }
  TBalizas* activas = doc.Retorna_Balizas_Activas();
  for (int i = 0; i < activas->Numero(); ++i) {
    const TPuntoCoord& p = activas->Baliza(i)->Posicion_Baliza;
    if (!(std::fabs(p.x) <= 180.0) || !(std::fabs(p.y) <= 90.0)) __builtin_trap();
  }
  if (activas->Numero() > 200) activas->Balizas.Vacia();
  return 0;
}
