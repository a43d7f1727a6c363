// libFuzzer entry for set files: the bytes are read as a set. No list may
// hold more entries than the input has lines (a count never makes the
// reader grow beyond the file), and a set that reads is written and read
// again to the same lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/documento/TCjtoFicheros.h"
#include "base/ajustes/TConfig.h"
#include "datums_fuzz.h"
#include "platform/files/registry_store.h"

namespace {

struct Entorno {
  Entorno() : ambito(registro) { Carga_Datums_Fuzz(); }
  plat::MemoryRegistryStore registro;
  plat::ScopedRegistry ambito;
  TConfig config;
};

template <class L>
std::string Une(const L& lista) {
  std::string s;
  for (int i = 0; i < lista.Numero(); ++i) {
    s += lista.Existe(i) ? lista[i].Cadena() : "<hole>";
    s += '\n';
  }
  return s;
}

std::string Listas(const TCjtoFicheros& c) {
  std::string s;
  for (int i = 0; i < c.Mapas.Numero(); ++i) s += std::string(c.Mapas[i].Fichero.Cadena()) + '\n';
  return s + "|" + Une(c.Vuelos) + "|" + Une(c.Relieves) + "|" + Une(c.Rutas) + "|" + Une(c.Balizas) + "|" +
         Une(c.Otros_Nombres);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  static Entorno entorno;
  int64_t lineas = 1;
  for (size_t i = 0; i < n; ++i) lineas += datos[i] == '\n';
  TCjtoFicheros c;
  DString error;
  const bool bien = Lee_Perfil_Texto(c, reinterpret_cast<const char*>(datos), n, "f.cjt", error);
  const int64_t entradas = c.Mapas.Numero() + c.Vuelos.Numero() + c.Relieves.Numero() + c.Rutas.Numero() +
                           c.Balizas.Numero() + c.Otros_Nombres.Numero();
  if (entradas > lineas) std::abort();
  if (!bien) return 0;
  const std::string escrito = Texto_Perfil(c);
  TCjtoFicheros otra;
  if (!Lee_Perfil_Texto(otra, escrito.data(), escrito.size(), "g.cjt", error)) std::abort();
  if (Listas(otra) != Listas(c)) std::abort();
  return 0;
}
