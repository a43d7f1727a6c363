// libFuzzer entry for the fast vector map header reader: any input opens
// or fails, and the cells of an opened map (a few per level, through the
// cell cache) decode or are refused. The program folder is a scratch folder,
// whose "symbols" folder receives the archives the inputs carry.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "base/ficheros/Nombres_Fichero.h"
#include "carpeta_fuzz.h"
#include "geodesy/TListaDatums.h"
#include "geodesy/TListaProyecciones.h"
#include "maps/vector/TCacheCeldasVect.h"
#include "maps/vector/TMapaVectorialFast.h"

#ifndef LURMA_DATUMS
#define LURMA_DATUMS "geodesy/data/datumsb.dat"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  static CarpetaFuzz carpeta;
  static bool preparado = [] {
    Fija_Directorio_Programa(carpeta.Sistema());
    DString error;
    Lista_Datums.Lee_Fichero(LURMA_DATUMS, error);
    Pon_Indice_Datum_Configurado(Lista_Datums.Busca_Datum("WGS 84"));
    Lista_Proyecciones.Carga();
    return true;
  }();
  (void)preparado;
  carpeta.Vacia();
  std::filesystem::create_directories(carpeta.En("symbols"));
  carpeta.Escribe("mapa.mpvf", datos, n);
  TMapaVectorialFast mapa;
  DString error;
  if (mapa.Abre(carpeta.Sistema("mapa.mpvf"), error, nullptr, false)) {
    for (int i = 0; i < mapa.Niveles.Numero() && i < 3; ++i) {
      TCapaVectorialFast* nivel = mapa.Niveles.Puntero(i);
      for (int f = 0; f < nivel->Filas && f < 2; ++f)
        for (int c = 0; c < nivel->Columnas && c < 2; ++c) {
          TBlockerCelda guarda;
          TCeldaVect* celda = Cache_Celdas_Vect.Busca_o_Carga(mapa.Fichero, nivel, f, c, guarda);
          if (celda && (celda->Columna != c || celda->Fila != f)) __builtin_trap();
        }
    }
  } else if (mapa.Niveles.Numero() != 0) {
    __builtin_trap();
  }
  return 0;
}
