// libFuzzer entry for the fast vector map cell decoder: the first byte is
// the map's cell variant (0: the cell's own), the second the level's
// coordinate bits (10 + its value modulo 3), the rest the cell's content,
// decoded from memory and through the file class. A cell either decodes
// into objects whose points and names lie within it, or is refused empty;
// both readers agree. A decoded cell is then searched.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/ficheros/TFicheroJVQdatos.h"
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

// The searches of a decoded cell: at its centre, with and without a heading.
void Busca(TDibVect& d, bool polilineas) {
  const TRectReal& r = d.rectangulo;
  const vector2D centro((r.x_min + r.x_max) / 2, (r.y_min + r.y_max) / 2);
  for (double rumbo : {0.0, 2.0}) {
    int vertice = 0;
    vector2D cercano(0, 0);
    const int i = d.Busca_Objeto(centro, rumbo, 1.0, polilineas, vertice, &cercano);
    if (i < -1 || i >= static_cast<int>(d.objetos.size())) __builtin_trap();
    if (i >= 0 && (vertice < -1 || vertice >= d.objetos[size_t(i)].Num_Puntos())) __builtin_trap();
  }
  if (d.Tiene_Direcciones() && d.direcciones.size() != static_cast<size_t>(d.num_puntos)) __builtin_trap();
  for (uint8_t v : d.direcciones)
    if (v > 180) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  if (n < 2) return 0;
  TParamsCeldaMPVF params;
  params.variante = datos[0] % 14;
  params.bits = 10 + datos[1] % 3;
  TDibVect memoria, fichero;
  const bool bien = memoria.Decodifica(datos + 2, n - 2, params);
  if (bien) {
    Comprueba(memoria);
    Busca(memoria, datos[1] & 4);
  }
  else if (!memoria.objetos.empty())
    __builtin_trap();
  TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_BINARIO, datos + 2, static_cast<int32_t>(n - 2));
  if (fichero.Decodifica(f, params) != bien || fichero.objetos.size() != memoria.objetos.size()) __builtin_trap();
  return 0;
}
