// libFuzzer entry for what a client program sends to the external
// interface: the request framing of the transport, then the request run by
// the dispatcher over a controller and a document (the F parameters and
// the letters that reach the document). The reply queue is closed, so the
// replies go nowhere. A framed request must be the input's first line split
// at its first "|"; an F reply is never empty.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/documento/TDatos_LurmaGPS_Pocket.h"
#include "base/ajustes/TConfig.h"
#include "datums_fuzz.h"
#include "elements/TBalizas.h"
#include "interfaz_muda.h"
#include "platform/dialogs/ui.h"
#include "platform/files/registry_store.h"
#include "shell/api/Atiende_Api.h"
#include "shell/api/TTransporteApi.h"
#include "tests/graphics/vista_memoria.h"
#include "tests/shell/api/visor_mudo.h"

namespace {

struct Entorno {
  Entorno() : ambito(registro) {
    plat::set_ui(&interfaz);
    visor.Datos = &documento;
  }
  plat::MemoryRegistryStore registro;
  plat::ScopedRegistry ambito;
  InterfazMuda interfaz;
  TConfig config;
  TDatos_LurmaGPS_Pocket documento;
  VistaMemoria vista{64, 64, TZonaUTM(31, 'T')};
  VisorMudo visor{&vista};
  AnfitrionMudo anfitrion;
  TTransporteApi transporte;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  Carga_Datums_Fuzz();
  static Entorno* e = new Entorno;
  // The transport reads at most 200 bytes of a request.
  const size_t leidos = n < TTransporteApi::kMaximoPeticion ? n : TTransporteApi::kMaximoPeticion;
  const char* bytes = reinterpret_cast<const char*>(datos);
  DString codigo, parametro, error;
  if (!TTransporteApi::Separa_Peticion(bytes, leidos, codigo, parametro, error)) {
    if (std::memchr(bytes, '|', strnlen(bytes, leidos)) && !std::memchr(bytes, '\n', leidos)) __builtin_trap();
    return 0;
  }
  const std::string linea(bytes, leidos);
  const std::string visto = std::string(codigo.Cadena()) + "|" + parametro.Cadena();
  if (std::memchr(parametro.Cadena(), '\n', static_cast<size_t>(parametro.Longitud()))) __builtin_trap();
  if (std::strlen(codigo.Cadena()) == static_cast<size_t>(codigo.Longitud()) &&
      std::strlen(parametro.Cadena()) == static_cast<size_t>(parametro.Longitud()) &&
      linea.find('\0') == std::string::npos && linea.rfind(visto, 0) != 0)
    __builtin_trap();
  if (codigo.Compara("F") == 0 && Respuesta_F(e->visor, parametro).Es_Vacia()) __builtin_trap();
  // Opening files from fuzzed paths would reach the disk: D is only checked.
  // Whatever the open operation would take for a program or library
  // (the text, or its leading quoted part) must be refused.
  if (codigo.Compara("D") == 0) {
    const std::string p = parametro.Cadena();
    std::string dentro = p;
    if (!p.empty() && p[0] == '"' && p.find('"', 1) != std::string::npos) dentro = p.substr(1, p.find('"', 1) - 1);
    for (const std::string& r : {p, dentro}) {
      const size_t punto = r.rfind('.');
      if (punto == std::string::npos || r.find_first_of("\\/", punto) != std::string::npos) continue;
      std::string ext = r.substr(punto + 1);
      for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if ((ext == "exe" || ext == "dll") && !Es_Ejecutable(parametro)) __builtin_trap();
    }
    return 0;
  }
  Ejecuta_Peticion_Api(e->visor, e->anfitrion, codigo, parametro, 4, e->transporte);
  TBalizas* activas = e->documento.Retorna_Balizas_Activas();
  if (activas->Numero() > 200) activas->Balizas.Vacia();
  return 0;
}
