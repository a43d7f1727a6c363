// The fast vector map file (.mpvf, .vmap) and its zoom levels.
//
// TMapaVectorialBase holds what every vector map keeps from its file;
// TMapaVectorialFast (element type 20) reads a fast vector map: Abre reads
// the header (versions 4 to 23), the symbol archive (written once into the
// program's "symbols" folder), the layer styles and the heads of up to 100
// zoom levels (TCapaVectorialFast); cells are read later, one at a time,
// by Lee_Celda through the vector cell cache (TCacheCeldasVect). Drawing
// and queries (TMapaVectorialFast_Pinta.cpp): the first zoom level fine
// enough for the view whose visible part spans at most 4 cells is drawn,
// each cell through a transform to the view's plane when the view's
// projection or the configured datum differs from the map's; the road at a
// position (Info_Punto) and the object under it (Busca_Objeto).
//
// Soundness beyond the format: a map rectangle of zero width or height, a
// level of fewer than one column or row or a directory beyond the file's
// end refuse the opening; the archive name must be a bare name and the
// archive is written under a temporary name and renamed; a count or length
// that the bytes left cannot hold refuses the header or the cell.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/utiles/TTemps.h"
#include "elements/TElementoGPS.h"
#include "geodesy/TProyeccion.h"
#include "geodesy/TPuntoCoord.h"
#include "geodesy/TRectCoord.h"
#include "graphics/values/TRectIG.h"
#include "maps/raster/mapa/TInterfazVectorial.h"
#include "maps/vector/TCapasPolilineas.h"
#include "maps/vector/TFicheroThreaded.h"

class IDC_LurmaGPS;
class TCeldaVect;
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

// An object of a fast vector map is named by two integers: the object
// reference (zoom level index & 255) + (object index << 8) and the cell
// reference (column & 0xFFFF) + (row << 16). The element operations that
// take one 64-bit index (Pinta, Nombre) carry the object reference in its
// low half and the cell reference in its high half, so -1 names nothing.
inline int64_t Referencia_Objeto_Vect(int32_t objeto, int32_t celda) {
  return static_cast<int64_t>(uint64_t(uint32_t(celda)) << 32 | uint32_t(objeto));
}
inline int32_t Referencia_Celda_Vect(int columna, int fila) {
  return static_cast<int32_t>((uint32_t(columna) & 0xFFFF) | uint32_t(fila) << 16);
}

// What every vector map keeps from its file. Its 27 vector-map operations
// are those of TInterfazVectorial (the interface maps hold it by), in slot
// order after the 83 of the element; those without a name answer constants.
class TMapaVectorialBase : public TInterfazVectorial {
 public:
  explicit TMapaVectorialBase(uint8_t tipo, TElementoGPS* padre = nullptr) : TInterfazVectorial(tipo, padre) {}

  // The symbol set path; 0 and an empty text when the map has none.
  int Ruta_Simbolos(DString& ruta, int tipo) override;
  // The "<Layers>" block of an IMP text into the layer set.
  int Lee_Bloque_Capas(TFicheroJVQ& fichero, const DString& ruta_simbolos) override;

  int32_t Entero_Mapa = 1;       // header field kept, not interpreted
  TTempsUTC Fecha_Datos;         // date of the map data, 00:00:00
  double Real_Mapa = 0;
  DString Texto_Mapa;
  DString Conjunto_Simbolos;     // the symbol archive or picture folder
  uint32_t Contador_Objetos = 0;
  int32_t Enteros[2] = {0, 0};   // header field of version 23
};

class TMapaVectorialFast : public TMapaVectorialBase {
 public:
  explicit TMapaVectorialFast(TElementoGPS* padre = nullptr);
  ~TMapaVectorialFast() override;

  // ---- element operations
  // Draws one object highlighted: `flags` bit 2 set, `seleccion` its two
  // references (Referencia_Objeto_Vect); the cell must be cached.
  void Pinta(IDC_LurmaGPS* vista, int flags, int64_t seleccion = -1) override;
  // The object's name (and "\r\n" and its second line) from its two
  // references; empty when its cell is not cached.
  void Nombre(DString& texto, int64_t indice = -30000) override;
  void Cambia_Datum(int, int) override {}
  // 819 the object counter, 821 and 822 from 0; others "Internal Error".
  int Retorna_Val_Campo_Global(int32_t campo, TValCampo& valor, int bruto, int unidad) override;
  int Anyade_a_Rectangulo(TRectCoord& rect, int peticion = 0) override;
  void Anyade_Hijos(VectorP<TElementoGPS>& hijos) override { hijos.Anyade(&Capas); }
  int Num_Hijos() override { return 1; }
  int Contiene(TElementoGPS* elemento) override { return Capas.Contiene(elemento); }
  void Marca_Modificado() override {}
  int Modificado() override { return 0; }

  // ---- vector-map operations
  // The header reader: on success the file stays open for the cells.
  int Abre(const DString& ruta, DString& error, TMonitorProc* monitor, bool solo_cabecera) override;
  // Draws the first zoom level fine enough for the view's scale whose
  // visible part spans at most 4 cells (see TMapaVectorialFast_Pinta.cpp).
  int Pinta_Capas(IDC_LurmaGPS* vista) override;
  TCapasPolilineas* Retorna_Capas() override { return &Capas; }
  double Retorna_Tamanyo_Pixel() override { return Tamanyo_Pixel; }
  TProyeccion* Retorna_Proyeccion() override { return &Proyeccion; }
  // 552 + 88 per zoom level.
  int64_t Retorna_Memoria() override { return 552 + 88 * int64_t(Niveles.Numero()); }
  bool Info_Punto(const TPuntoCoord& posicion, TInfoPuntoVect& info, double escala, double rumbo) override;
  bool Busca_Objeto(const TPuntoCoord& posicion, TObjetoMapaVect& resultado, double valor, double q) override;
  // The file is opened by Abre alone.
  int Abre_Con_Proyeccion(const DString&, DString&, const TProyeccion*, int) override { return 1; }
  int Acepta_Datum(int) override { return 1; }
  bool Retorna_Entero_Cabecera(int32_t& entero, DString& texto) override;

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
  // The code page of the map's texts: the one it gives, else (older files)
  // the Western page they were written in.
  int Pagina_Textos() const { return Pagina_Codigos != 0 ? Pagina_Codigos : 1252; }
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
  // One zoom level: false when its visible part spans 5 cells or more, or
  // when drawing from the cache only found none of them cached.
  bool Pinta_Nivel(IDC_LurmaGPS& vista, TCapaVectorialFast& nivel);
  // A plane point of the map from a geographic position (configured datum).
  bool A_Plano(const TPuntoCoord& posicion, vector2D& plano) const;
};

// Whether a name from a file is a bare file name: not empty, no '\', '/'
// or ':', and no "..".
bool Es_Nombre_Simple(const DString& nombre);
