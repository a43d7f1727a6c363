// The fast vector map file (.mpvf, .vmap) and its zoom levels.
//
// TMapaVectorialBase holds what every vector map keeps from its file;
// TMapaVectorialFast (element type 20) reads a fast vector map: Abre reads
// the header (versions 4 to 23), the symbol archive (written once into the
// program's "symbols" folder), the layer styles and the heads of up to 100
// zoom levels (TCapaVectorialFast); cells are read later, one at a time,
// by Lee_Celda through the vector cell cache (TCacheCeldasVect).
//
// Soundness beyond the format: a map rectangle of zero width or height, a
// level of fewer than one column or row or a directory beyond the file's
// end refuse the opening; the archive name must be a bare name and the
// archive is written under a temporary name and renamed; a count or length
// that the bytes left cannot hold refuses the header or the cell.
#pragma once
#include <cstdint>

#include "base/TTemps.h"
#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "elements/TElementoGPS.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TRectCoord.h"
#include "graphics/values/TRectIG.h"
#include "maps/vector/TCapasPolilineas.h"
#include "maps/vector/TFicheroThreaded.h"

class TDibVect;
class TMapaVectorialFast;

// One zoom level: a grid of cells over the whole map rectangle.
class TCapaVectorialFast {
 public:
  TCapaVectorialFast(TMapaVectorialFast* mapa, int64_t posicion, int numero)
      : Mapa(mapa), Posicion(posicion), Numero(numero) {}

  // The column and row of a plane point (truncated toward zero); false
  // when it lies outside the level.
  bool Celda_De(double x, double y, int& columna, int& fila) const;

  TMapaVectorialFast* Mapa;
  int64_t Posicion;          // of the level's head
  int64_t Directorio = 0;    // of its cell directory, once the head is read
  TRectReal Rectangulo;      // the map rectangle
  int32_t Columnas = 0;
  int32_t Filas = 0;
  int Numero;                // position in the header's list
  bool Cabecera_Leida = false;
  double Limite = 0;         // serves views of fewer plane units per pixel; below 0.00001 none
  uint8_t Bits = 12;         // bits per point coordinate in its cells
};

class TMapaVectorialBase : public TElementoGPS {
 public:
  explicit TMapaVectorialBase(uint8_t tipo, TElementoGPS* padre = nullptr) : TElementoGPS(tipo, padre) {}

  // Opens a map file: false with the reason in `error` (may be empty).
  virtual int Abre(const DString& ruta, DString& error, TMonitorProc* monitor, bool solo_cabecera) = 0;
  // Bytes the map keeps besides its cells.
  virtual int64_t Retorna_Memoria() { return 0; }

  int32_t Datum = 0;             // index in the datum table
  int32_t Entero_Mapa = 1;       // header field kept, not interpreted
  TTempsUTC Fecha_Datos;         // date of the map data, 00:00:00
  double Real_Mapa = 0;
  DString Texto_Mapa;
  int32_t Flag = 1;
  DString Conjunto_Simbolos;     // the symbol archive or picture folder
  uint32_t Contador_Objetos = 0;
  int32_t Enteros[2] = {0, 0};   // header field of version 23
};

class TMapaVectorialFast : public TMapaVectorialBase {
 public:
  explicit TMapaVectorialFast(TElementoGPS* padre = nullptr);
  ~TMapaVectorialFast() override;

  // The header reader: on success the file stays open for the cells.
  int Abre(const DString& ruta, DString& error, TMonitorProc* monitor, bool solo_cabecera) override;
  // 552 + 88 per zoom level.
  int64_t Retorna_Memoria() override { return 552 + 88 * int64_t(Niveles.Numero()); }

  // Reads one cell of a level through `fichero` (the map's file, or one
  // over the same bytes) into `dib`. False when the column or row lies
  // outside the level or the cell cannot be read; `dib` is empty then.
  bool Lee_Celda(TFicheroJVQ& fichero, const TCapaVectorialFast& nivel, int columna, int fila, TDibVect& dib) const;
  // Drops the zoom levels and their cached cells.
  void Vacia_Niveles();

  TProyeccion Proyeccion;
  TRectCoord Extension;          // the two corners on the configured datum
  TRectReal Rectangulo;          // the map rectangle, plane coordinates
  double Tamanyo_Pixel = 0;
  int32_t Pagina_Codigos = 0;
  int32_t Almacen_Celdas = 0;    // 0 plain, 1 compressed
  TCapasPolilineasMain Capas;
  VectorP<TCapaVectorialFast> Niveles{10, 10, true};
  int32_t Version = 0;
  TFicheroThreaded Fichero;
  int32_t Entero_Cabecera = -1;
  DString Texto_Cabecera;

 private:
  bool Lee_Cabecera(const DString& ruta, DString& error, TMonitorProc* monitor, bool solo_cabecera);
  bool Lee_Simbolos(class TLectorFicheroMPVF& l);
  bool Lee_Niveles(class TLectorFicheroMPVF& l);
};

// Whether a name from a file is a bare file name: not empty, no '\', '/'
// or ':', and no "..".
bool Es_Nombre_Simple(const DString& nombre);
