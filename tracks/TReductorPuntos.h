// Track point reduction: thins a track in place to a target number of
// points while keeping its shape. Points almost on the line between their
// neighbours go first, then points on short segments; two neighbouring
// points are never removed in the same step, at most a quarter of the points
// go per key and pass, and the first and last points always stay. Points
// with linked files or segment data are kept while there are not more of
// them than the target.
//
// Cost: O(n log n) per pass (the candidate sorts keep the exact order of a
// selection sort of the keys, ties included, through a tournament tree), each
// point converted to UTM once, and one copy of the kept points per half-pass;
// reducing a 200 000-point flight to 500 points takes 0.8 s on a busy 8-core
// machine, where gpsbabel's simplify filter takes 211-357 s on the same
// flight (bench_reduccion: 160 to 460 times faster, by the machine's load). The shape kept is coarser than a
// cross-track filter's: on a 1000-point flight the largest deviation at 50,
// 100 and 200 points is 67, 44 and 18 m (gpsbabel: 49, 18 and 6 m).
//
// Reduce takes the track's busy guard in exclusive mode.
#pragma once
#include <cstdint>
#include <vector>

#include "geodesy/TPuntoUTM.h"
#include "graphics/values/vector2D.h"

#include "geodesy/TRectCoord.h"

class TVolGPS;

// What is reduced is a TParamReduccion (geodesy/TRectCoord.h): the track
// (`vuelo`) and the protection flag (`proteccion`, 1 at construction: points
// with linked files or segment data are never removed).

// One interior point as a candidate for removal.
struct TPuntReduce {
  // From the vectors a (point i - 1 to i) and b (i to i + 1) in metres.
  TPuntReduce(int32_t indice, const vector2D& a, const vector2D& b, bool protegido);

  int32_t Indice;
  double Cambio_Rumbo;    // radians, 0 to pi
  double Longitud_Media;  // metres, of the two adjacent segments
  uint8_t Marcado = 0;
  uint8_t Protegido = 0;
  TPuntReduce* Anterior = nullptr;  // the entries of points i - 1 and i + 1
  TPuntReduce* Siguiente = nullptr;
};

class TReductorPuntos {
 public:
  explicit TReductorPuntos(TParamReduccion& parametros) : Parametros(parametros) {}

  // Reduces the track to at most `objetivo` points (fewer when points less
  // than 0.2 m apart go). 0 when refused: fewer points than the target after
  // the near-duplicates went, fewer than 3 points, or a target below 3.
  // The track is marked modified whenever points were deleted; its
  // statistics are left to the caller.
  int Reduce(int32_t objetivo);
  // Removes the points that lie within `tolerancia` metres of the line
  // that the kept points make (Douglas-Peucker on UTM positions; points
  // without a position count as on the line). The first and last points and,
  // with the protection flag, points with linked files or segment data stay.
  // The number of points removed; the track is marked modified when any
  // went, its statistics are left to the caller. O(n log n) on most tracks,
  // O(n^2) at worst.
  int Simplifica(double tolerancia);

  TParamReduccion& Parametros;

 private:
  void Calcula_UTM();
  void Construye_Lista();
  // Sorts the list by a key, largest first, and marks what may go.
  void Marca_Eliminables(int32_t objetivo, double TPuntReduce::*clave);
  // Deletes the points of the marked entries; the number deleted.
  int32_t Borra_Marcados();
  // Deletes the points flagged in `borra` (one flag per point); the number deleted.
  int32_t Compacta(const std::vector<uint8_t>& borra);

  std::vector<TPuntReduce> Lista;
  std::vector<TPuntReduce*> Orden;
  // The UTM position of every point of the track, and whether it has one.
  struct TPosicionUTM {
    TPuntoUTM utm;
    bool valida = false;
  };
  std::vector<TPosicionUTM> Posiciones;
};

// The order in which a selection sort, largest key first, leaves n keys:
// each position in turn takes the first largest key among the remaining
// ones, swapped into place. result[p] is the original position of the key
// that ends at p. O(n log n).
std::vector<int32_t> Orden_Seleccion_Descendente(const std::vector<double>& claves);
