#include "terrain/Imagen_Dem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "base/ajustes/TConfig.h"
#include "base/utiles/TMonitorProc.h"
#include "geodesy/TListaDatums.h"
#include "maps/raster/mapa/TMapa.h"
#include "maps/raster/motor/TDibIGformat.h"
#include "terrain/TFiltroDibDem.h"
#include "terrain/Tdem.h"

bool Calibra_Mapa_Dem(const Tdem& dem, TMapa& mapa) {
  mapa.Proyeccion = dem.Proyeccion_Dem;
  mapa.Puntos.Vacia();
  mapa.Ancho = dem.Columnas;
  mapa.Alto = dem.Filas;
  const int32_t c1 = static_cast<int32_t>(0.1 * dem.Columnas), c9 = static_cast<int32_t>(0.9 * dem.Columnas);
  const int32_t f1 = static_cast<int32_t>(0.1 * dem.Filas), f9 = static_cast<int32_t>(0.9 * dem.Filas);
  const int32_t celdas[3][2] = {{c1, f1}, {c9, f9}, {c1, f9}};
  for (const auto& c : celdas) {
    TPuntoCoord p;
    dem.Punto_Celda(c[0], c[1], 1, p);
    auto* punto = new TPuntoUnion;
    punto->Pixel = vector2D(c[0], c[1]);
    punto->Coordenada = TCoordenada(p);
    mapa.Puntos.Anyade(punto);
  }
  mapa.Datum_Mapa = Indice_Datum_Configurado();
  DString error;
  return mapa.Proyecta_Calibracion(error) && mapa.Calcula_Transformacion();
}

void Tras_Abrir_Mapa_Dem(TMapa& mapa) {
  mapa.Poligono_Coords.Puntos.Vacia();
  mapa.Poligono_Bitmap.Vacia();
  mapa.Poligono_Por_Defecto();
  mapa.Marca_Mundo();
  mapa.Actualiza_Flags();
  mapa.Mapa_Vacio = 0;
  mapa.Datos_Abiertos = 1;
}

void Crea_Imagen_Dem(Tdem& dem, bool forzar, TMonitorProc* monitor) {
  TMapa* mapa = dynamic_cast<TMapa*>(dem.Mapa_Imagen());
  if (dem.Mapa_Imagen() && !forzar) return;
  const int32_t maximo = Config_Global ? Config_Global->DEM_DEM_Max_Size_Filtering.Valor() : 3000000;
  const bool buffer = 1 < dem.Tamanyo_Buffer && dem.Tamanyo_Buffer < maximo && dem.Bytes_Muestra != 0 && dem.Datos();
  if (!buffer && !dem.Lector()) return;
  if (monitor) monitor->Pon_Texto("Creating ipsometric colors...");
  if (!mapa) {
    if (dem.Mapa_Imagen()) return;  // a picture map of another kind
    mapa = new TMapa(&dem);
    dem.Pon_Mapa_Propio(mapa);
  }
  Calibra_Mapa_Dem(dem, *mapa);
  mapa->Ruta = dem.Ruta;
  mapa->Nombre_Imagen = dem.Ruta;

  if (!dem.Lector()) {
    if (!buffer || dem.Bytes_Muestra != 2) return;
    auto imagen = std::make_unique<TDibIGformat>();
    if (!imagen->Crea(dem.Columnas, -dem.Filas, 16) || !imagen->Retorna_Bits()) return;
    // Row by row: the grid's rows may be longer than the bitmap's, and the
    // buffer may be shorter than its header says.
    const int64_t fila_dib = imagen->Retorna_Bytes_Linea();
    const int64_t copia = std::min<int64_t>(fila_dib, std::max<int32_t>(dem.Bytes_Fila, 0));
    for (int32_t y = 0; y < dem.Filas; ++y) {
      const int64_t desde = static_cast<int64_t>(y) * dem.Bytes_Fila;
      const int64_t n = std::min<int64_t>(copia, dem.Tamanyo_Buffer - desde);
      if (n <= 0) break;
      std::memcpy(imagen->Retorna_Bits() + y * fila_dib, dem.Datos() + desde, static_cast<size_t>(n));
    }
    if (mapa->Imagen_Rotada != mapa->Imagen) delete mapa->Imagen_Rotada;
    mapa->Imagen_Rotada = nullptr;
    delete mapa->Imagen;
    mapa->Imagen = imagen.release();
  } else {
    // The map's own data source (the reader's file), not a map's override:
    // a DEM shown as a map rebuilds its picture from its Abre_Datos.
    DString error;
    bool falta = false;
    if (!mapa->TMapa::Abre_Datos(0, error, falta, 0, monitor, 0)) return;
  }
  Tras_Abrir_Mapa_Dem(*mapa);
  if (!dem.Filtro())
    dem.Pon_Filtro(std::make_unique<TFiltroDibDem>(dem.Little_Endian,
                                                   static_cast<int32_t>(2 * dem.Tamanyo_Celda_Medio), dem.Nodata));
  // The relief picture replaces the raw samples. A map's picture hands a
  // filter to its delegate only: one drawn through a delegate gets it there,
  // one held whole (the samples copied above, or read whole by the map) is
  // rendered here by the bitmap's own filtering.
  if (TDibIG* imagen = mapa->Imagen) {
    if (imagen->Es_Delegado())
      imagen->Aplica_Filtro(dem.Filtro());
    else
      imagen->TDibIG::Aplica_Filtro(dem.Filtro());
  }
}
