// libFuzzer entry for elevation grid headers and offset files: the input,
// read from memory as a header and as an offset file, must give a header
// or an error, never a fault, and a grid from any header must answer
// altitudes, covering and profiles without samples and, when the input is
// long enough, with its last bytes as the samples (NaN or huge floats too).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/ficheros/TFicheroJVQdatos.h"
#include "terrain/Tdem.h"

namespace {

// Altitudes, covering and a profile of about fifty samples, whatever the
// grid's size.
void Prueba(const Tdem& d) {
  const vector2D centro((d.Rect_Plano.x_min + d.Rect_Plano.x_max) / 2, (d.Rect_Plano.y_min + d.Rect_Plano.y_max) / 2);
  for (int modo = 0; modo <= 4; ++modo) d.Altura_Plano(centro, modo, -9999);
  d.Cubre_Plano(centro, true, true);
  d.Valor_Celda(d.Columnas, d.Filas);
  VectorP<TPuntoCoord> puntos;
  TOpcionesPerfil o;
  o.convierte = false;
  const vector3D a(d.Rect_Plano.x_min, d.Rect_Plano.y_min, 0), b(d.Rect_Plano.x_max, d.Rect_Plano.y_max, 0);
  o.paso = (std::fabs(b.x - a.x) + std::fabs(b.y - a.y)) / 50;
  d.Perfil_Plano(a, b, puntos, o);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  const int32_t longitud = static_cast<int32_t>(n);
  Tdem d;
  DString error;
  TFicheroJVQdatos cabecera(FJVQ_LECTURA | FJVQ_TEXTO, datos, longitud);
  const bool bien = d.Lee_HDR(cabecera, error);
  TFicheroJVQdatos offsets(FJVQ_LECTURA | FJVQ_TEXTO, datos, longitud);
  d.Lee_EXT(offsets);
  if (bien && d.Comprueba_Celdas(error)) {
    d.Calcula_Rectangulo();
    Prueba(d);
    const int64_t muestras = d.Tamanyo_Datos();
    if (muestras > 0 && muestras <= longitud && (d.Bytes_Muestra == 2 || d.Bytes_Muestra == 4)) {
      auto* bloque = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(muestras)));
      std::memcpy(bloque, datos + (n - static_cast<size_t>(muestras)), static_cast<size_t>(muestras));
      d.Pon_Datos(bloque, static_cast<int32_t>(muestras), std::free);
      Prueba(d);
      d.Calcula_Max_Min();
    }
  }
  return 0;
}
