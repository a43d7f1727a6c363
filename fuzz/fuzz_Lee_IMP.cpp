// libFuzzer entry for the IMP calibration text: the bytes are read as an
// IMP file (keyed or earlier form, naming files of its folder or itself)
// and as a text held in memory; a map read is converted and written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/ficheros/TFicheroJVQdatos.h"
#include "carpeta_fuzz.h"
#include "geodesia_fuzz.h"
#include "maps/raster/mapa/TMapa.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  static CarpetaFuzz carpeta;
  Prepara_Geodesia();
  carpeta.Vacia();
  carpeta.Escribe("m.imp", datos, n);
  carpeta.Escribe("otro.imp", datos, n);
  DString error;
  TMapa mapa;
  if (mapa.Lee(carpeta.Sistema("m.imp"), error, nullptr)) {
    TPuntoCoord p;
    mapa.Pixel_a_Coord(vector2D(mapa.Ancho / 2.0, mapa.Alto / 2.0), p);
    mapa.Contiene_Coordenada(p);
    mapa.Memoria_Estimada();
    TFicheroJVQdatos salida(FJVQ_ESCRITURA | FJVQ_TEXTO);
    mapa.Escribe_IMP(salida);
  }
  const std::string texto(reinterpret_cast<const char*>(datos), n);
  DString en_memoria;
  en_memoria.Copia_N(texto.c_str(), static_cast<int>(texto.size()));
  TMapa memoria;
  bool calibrado = false;
  memoria.Lee_IMP_Memoria(carpeta.Sistema("memoria.imp"), en_memoria, error, calibrado);
  return 0;
}
