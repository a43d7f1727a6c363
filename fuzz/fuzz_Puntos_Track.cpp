// libFuzzer entry for the track point lines ("T" and "t") and the binary
// polyline reader. The first byte picks the reader: 0 and 1 read every line
// as a point line (UTM or geographic) and write what was taken, 2 reads
// segment lines, 3 reads the bytes as a binary polyline (version 20 or 21).
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "base/core/DString.h"
#include "base/ficheros/TFicheroJVQdatos.h"
#include "geodesy/TListaDatums.h"
#include "tracks/TPolilineaCoords.h"
#include "tracks/TPuntVol.h"

#ifndef LURMA_DATUMS
#define LURMA_DATUMS "geodesy/data/datumsb.dat"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  static std::once_flag datums;
  std::call_once(datums, [] {
    DString error;
    Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
  });
  if (n < 1) return 0;
  const int modo = datos[0] % 6;
  if (modo >= 4) {
    std::string copia(reinterpret_cast<const char*>(datos + 1), n - 1);
    TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_BINARIO, copia.data(), static_cast<int32_t>(copia.size()));
    f.Pon_Version(modo == 4 ? 20 : 21);
    TPolilineaCoords p;
    p.Tipo_Coordenadas = 2;
    if (p.Lee_Binario(f)) {
      p.Calcula_Distancias(nullptr);
      TPuntoCoord pos;
      double rumbo = 0;
      p.Punto_A_Distancia(p.Longitud / 2, pos, rumbo);
    }
    return 0;
  }
  const std::string texto(reinterpret_cast<const char*>(datos + 1), n - 1);
  size_t inicio = 0;
  TPuntVol punto;
  while (inicio <= texto.size()) {
    size_t fin = texto.find('\n', inicio);
    if (fin == std::string::npos) fin = texto.size();
    DString linea;
    linea.Copia_N(texto.c_str() + inicio, static_cast<int>(fin - inicio));
    if (modo == 2 || modo == 3) {
      punto.Lee_Linea_Tramo(linea);
    } else if (punto.Lee_Linea(linea, modo)) {
      DString salida;
      punto.Escribe_Linea(salida, modo);
    }
    inicio = fin + 1;
  }
  DString salida;
  punto.Escribe_Linea(salida, 1);
  return 0;
}
