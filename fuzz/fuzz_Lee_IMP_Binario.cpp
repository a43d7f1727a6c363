// libFuzzer entry for the binary IMP record of the map index: any bytes
// give a record or a refusal; a record read is written again and the
// written bytes read back to the same size and points.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/ficheros/TFicheroJVQdatos.h"
#include "geodesia_fuzz.h"
#include "geodesy/TProyeccion.h"
#include "maps/raster/mapa/TMapa.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  Prepara_Geodesia();
  TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_BINARIO, datos, static_cast<int32_t>(n));
  TMapa mapa;
  DString error;
  if (!Lee_IMP_Binario(mapa, f, error)) return 0;
  // Only records whose projection text reads back are compared: the text
  // form of some projections (the earth-centred one) is not read by name.
  DString texto;
  mapa.Proyeccion.Retorna_Texto(texto);
  TProyeccion prueba;
  if (!prueba.Lee_Texto(texto, error)) return 0;
  TFicheroJVQdatos salida(FJVQ_ESCRITURA | FJVQ_BINARIO);
  if (!Guarda_IMP_Binario(mapa, salida)) std::abort();
  int32_t longitud = 0;
  char* bytes = salida.Quita_Buffer(longitud);
  TFicheroJVQdatos otra(FJVQ_LECTURA | FJVQ_BINARIO, bytes, longitud);
  TMapa vuelta;
  if (!Lee_IMP_Binario(vuelta, otra, error)) {
    std::fprintf(stderr, "written record refused: %s [%s]\n", error.Cadena(), texto.Cadena());
    std::abort();
  }
  if (vuelta.Ancho != mapa.Ancho || vuelta.Alto != mapa.Alto || vuelta.Puntos.Numero() != mapa.Puntos.Numero())
    std::abort();
  delete[] bytes;
  return 0;
}
