// Test support: writes fast vector map files (.mpvf) of versions 4 to 23,
// with plainly stored or compressed cells of every variant, fixed records
// or the object bit stream, raw packed points or the point bit stream, and
// the layer set in its binary form (Escribe_Capas_Binario). The program has
// no writer of its own; this one proves only that reader and writer agree,
// so the tests check the format's edge cases on hand-assembled bytes too.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "maps/vector/TCapasPolilineas.h"
#include "maps/vector/TDibVect.h"

struct TObjetoEscrito {
  int32_t tipo = 0;
  int geometria = GEOM_POLILINEA;
  int modo_nombre = 0;
  bool sentido_unico = false, marcado = false, flag_c = false, flag_d = false;
  int32_t id = -1;
  int velocidad = 0, clase = 0;
  // Polyline attributes (id, flags, classes) in the object bit stream.
  bool atributos = true;
  std::vector<std::pair<float, float>> plano;  // variants below 9
  std::vector<std::pair<int, int>> grid;       // variant 9 and above
  // The name the object reads as: written for mode 2 (variant 9 and above)
  // and for every named object below; with "|" in variant 13, the name and
  // its second line.
  std::string nombre;
  // Point bit stream from variant 12: the object starts with an absolute
  // point (the first object always does).
  bool absoluto = true;
};

struct TEtiquetaEscrita {
  float x = 0, y = 0;
  std::string texto;
  int32_t tipo = 0;
};

struct TCeldaEscrita {
  bool vacia = false;       // variant 9 and above: the single zero byte
  int variante_propia = 0;  // maps of versions 4 to 12: the cell's own variant
  double rect[4] = {0, 0, 1000, 1000};
  bool flujo_puntos = false;  // variant 11 and above
  std::vector<TObjetoEscrito> objetos;
  std::vector<TEtiquetaEscrita> etiquetas;
  uint8_t flags13 = 0;  // variant 13; bit value 2 writes the flag stream
};

struct TNivelEscrito {
  int32_t columnas = 1, filas = 1;
  double limite = 0;
  uint8_t bits = 12;
  bool ausente = false;              // its position in the header is 0
  std::vector<TCeldaEscrita> celdas;  // row by row, column 0 first
};

struct TMapaEscrito {
  int32_t version = 23;
  std::string datum = "WGS 84";
  double esquina1[3] = {2.0, 41.0, 0}, esquina2[3] = {2.1, 41.1, 0};
  std::string proyeccion = "0,UTM,31,N,";
  double rect[4] = {400000, 4540000, 410000, 4550000};
  double pixel = 2.5;
  int32_t entero = 7, pagina = 1252, enteros[2] = {3, 4};
  std::vector<std::string> textos_saltados;  // field 11
  std::string archivo = "simbolos_prueba";   // versions 19 and above
  std::string zip;                            // versions 20 and above
  const TCapasPolilineas* capas = nullptr;    // none: an empty set
  int32_t version_capas = 17;
  std::string idiomas;     // the language list before the layer set
  std::string campo14;     // bytes passed over (none: the byte 0)
  int32_t almacen = 1;
  int32_t entero16 = 5;
  std::string texto16 = "cabecera";
  std::string campo17;
  int32_t anyo = 2020, mes = 5, dia = 17;
  double real = 1.5;
  std::string texto20 = "texto";
  std::vector<TNivelEscrito> niveles;
};

// The whole file.
std::string Escribe_MPVF(const TMapaEscrito& mapa);
// A cell's content (before its storage): `variante` is the map's (0: the
// cell's own, written first), `bits` the level's coordinate bits.
std::string Escribe_Contenido_Celda(const TCeldaEscrita& celda, int variante, int bits);
// The cell block of a storage: the content, or its scrambled lengths and
// the zlib data.
std::string Escribe_Bloque_Celda(const std::string& contenido, int32_t almacen);
// A cell with polylines (attributes, copied attributes, a far id), a
// polygon, a point, names of every mode and two labels, for a variant (the
// cell's own below 9) and its point form.
TCeldaEscrita Celda_Muestra(int variante, bool flujo);
// A cell of many objects of every geometry, with the point bit stream.
TCeldaEscrita Celda_Grande(int objetos);

// The sample maps of tests/data/maps/vector (tools/make-mpvf-fixtures):
// each with an absent level and a level of one row of sample cells.
struct TMuestraMPVF {
  std::string nombre;
  TMapaEscrito mapa;
};
std::vector<TMuestraMPVF> Muestras_MPVF(const TCapasPolilineas* capas);
// The cell variant of a sample's cell.
int Variante_Muestra(const TMuestraMPVF& muestra, int columna);

// Little-endian pieces for hand-assembled bytes.
void Pon_Int(std::string& s, int32_t v);
void Pon_Int64(std::string& s, int64_t v);
void Pon_Short(std::string& s, int16_t v);
void Pon_Float(std::string& s, float v);
void Pon_Double(std::string& s, double v);
void Pon_Texto(std::string& s, const std::string& t);
std::string Comprime(const std::string& datos);
