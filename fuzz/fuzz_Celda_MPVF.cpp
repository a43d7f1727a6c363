// libFuzzer entry for the fast vector map cell decoder: the first byte is
// the map's cell variant (0: the cell's own), the second the level's
// coordinate bits (10 + its value modulo 3), the rest the cell's content,
// decoded from memory and through the file class. A cell either decodes
// into objects whose points and names lie within it, or is refused empty;
// both readers agree.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/TFicheroJVQdatos.h"
#include "maps/vector/TDibVect.h"

namespace {

void Comprueba(const TDibVect& d) {
  for (size_t i = 0; i < d.objetos.size(); ++i) {
    const TObjetoVect& o = d.objetos[i];
    if (o.primer_punto < 0 || int64_t(o.primer_punto) + o.Num_Puntos() > d.num_puntos) __builtin_trap();
    if (o.nombre != -1 && (o.nombre < 0 || o.nombre >= d.longitud_textos)) __builtin_trap();
    if (std::strlen(d.Nombre(static_cast<int>(i))) + std::strlen(d.Segunda_Linea(static_cast<int>(i))) >
        static_cast<size_t>(d.longitud_textos))
      __builtin_trap();
  }
  for (int i = 0; i < d.num_puntos; ++i) (void)d.Punto_Plano(i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  if (n < 2) return 0;
  TParamsCeldaMPVF params;
  params.variante = datos[0] % 14;
  params.bits = 10 + datos[1] % 3;
  TDibVect memoria, fichero;
  const bool bien = memoria.Decodifica(datos + 2, n - 2, params);
  if (bien)
    Comprueba(memoria);
  else if (!memoria.objetos.empty())
    __builtin_trap();
  TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_BINARIO, datos + 2, static_cast<int32_t>(n - 2));
  if (fichero.Decodifica(f, params) != bien || fichero.objetos.size() != memoria.objetos.size()) __builtin_trap();
  return 0;
}
