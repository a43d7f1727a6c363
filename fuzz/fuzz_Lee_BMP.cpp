// libFuzzer target of the BMP reader: any bytes, read as a BMP file with and
// without its file header, must fail cleanly or give a bitmap whose every
// pixel can be read, converted and turned. Built and run by tools/run-fuzzers.
#include <cstddef>
#include <cstdint>

#include "base/core/DString.h"
#include "base/ficheros/TFicheroJVQdatos.h"
#include "graphics/TDibIG.h"

namespace {

void Usa(TDibIG& dib) {
  const int32_t ancho = dib.Retorna_Ancho();
  const int32_t filas = dib.Retorna_Alto() < 0 ? -dib.Retorna_Alto() : dib.Retorna_Alto();
  uint32_t suma = 0;
  for (int32_t y = 0; y < filas; ++y)
    for (int32_t x = 0; x < ancho; ++x) suma += dib.Retorna_Color(x, y).Valor() + dib.Retorna_Indice_Pixel(x, y);
  (void)suma;
  if (static_cast<int64_t>(ancho) * filas <= 4096) {
    TDibIG girado;
    girado.Rota(dib, 0.7, TColorIG::Magenta(), true, TColorIG::Negro(), nullptr);
  }
  dib.Convierte_Bits(16);
  dib.Orienta_Filas(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamanyo) {
  if (tamanyo > (1u << 24)) return 0;
  for (bool cabecera : {true, false}) {
    TFicheroJVQdatos fichero(FJVQ_LECTURA | FJVQ_BINARIO, datos, static_cast<int32_t>(tamanyo));
    TDibIG dib;
    DString error;
    if (dib.Lee_BMP_Fichero(fichero, cabecera, error)) Usa(dib);
  }
  return 0;
}
