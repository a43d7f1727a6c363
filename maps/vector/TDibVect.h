// TDibVect: one decoded cell of a fast vector map, with its objects
// (polylines, polygons and points), their points, the text block of their
// names and the cell's labels. The decoder (Decodifica_Celda_MPVF.cpp)
// reads every cell variant (1, 2, 4 to 13) into the same form: one
// TObjetoVect per object and either plane points (floats, variants below
// 9) or packed grid points (3 bytes each, variant 9 and above).
//
// Every count and length of a cell is checked against the bytes left before
// it is used; a cell that fails any check is refused as a whole.
//
// Cost (bench/maps/vector/celdas_mpvf.cpp, release build): reading and
// decoding a compressed version-23 cell of 1000 objects and 8041 points
// (object and point bit streams, compressed names) takes 2.75 to 2.85 times
// zlib's uncompress of the same block alone, timed in the same iterations
// (about 108 us against 39 us, on a busy machine); the decoding alone, from
// memory, about 66 us, half of it the point stream (about 4 ns a point: both
// deltas of a point in one read, grid boxes on the way), a quarter the
// object stream.
//
// Drawing (Pinta_Celda_MPVF.cpp): Pinta draws one pass of the cell into a
// map view, Pinta_Objeto one object highlighted. Packed points go through
// the view's integer copy of the transform, set up once per cell. Search
// (Busca_Objeto_MPVF.cpp): Busca_Objeto finds the object nearest a plane
// point, optionally weighted by a heading against the per-point direction
// table, which is built once per cell under the cell's own lock.
//
// Cost (bench/maps/vector/pinta_mpvf.cpp, release build, busy machine): a
// 480 x 640 RGB565 frame of 4 cached cells of 2000 polylines each through
// the rasteriser takes 7 to 8 ms (400 to 800 times a memcpy of the frame,
// whose own time varied from 8 to 20 us); the road under a position with a
// heading, about 10 us.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/geometria/TMatriz3.h"
#include "graphics/values/TRectIG.h"

class IDC_LurmaGPS;
class TFicheroJVQ;
class TCapaPolilineas;
class TCapasPolilineas;

// Geometry codes of a decoded object.
enum : int { GEOM_POLILINEA = 0, GEOM_PUNTO = 1, GEOM_POLIGONO = 3 };

// One decoded object. `cabecera` and `bytes` are the first eight bytes of
// the decoded record as the format defines it:
//   cabecera bits 0-13 type code, 14-24 point count, 25 one-way,
//   26-27 geometry, 28-29 name mode, 30 marked, 31 flag C;
//   bytes[0..2] the 24-bit signed object id, bytes[3] bits 0-3 speed class
//   (units of 10 km/h), 4-6 road class, 7 flag D.
// The memory size of a cell counts 28 bytes per object, whatever this
// struct's own size.
struct TObjetoVect {
  uint32_t cabecera = 0;
  uint8_t bytes[4] = {0, 0, 0, 0};
  TCapaPolilineas* estilo = nullptr;  // the style of the type code, or none
  int32_t primer_punto = 0;
  int32_t nombre = -1;                // offset in the text block, -1 none
  int16_t caja[4] = {0, 0, 0, 0};     // grid box: minimum x, minimum y, maximum x, maximum y

  int32_t Tipo() const { return static_cast<int32_t>(cabecera & 0x3FFF); }
  int32_t Num_Puntos() const { return static_cast<int32_t>((cabecera >> 14) & 0x7FF); }
  bool Sentido_Unico() const { return (cabecera >> 25) & 1; }
  int Geometria() const { return static_cast<int>((cabecera >> 26) & 3); }
  int Modo_Nombre() const { return static_cast<int>((cabecera >> 28) & 3); }
  bool Marcado() const { return (cabecera >> 30) & 1; }
  bool Flag_C() const { return (cabecera >> 31) & 1; }
  int32_t Id() const {
    const int32_t v = int32_t(bytes[0]) | int32_t(bytes[1]) << 8 | int32_t(bytes[2]) << 16;
    return (v & 0x800000) ? v - 0x1000000 : v;
  }
  int Velocidad() const { return bytes[3] & 15; }
  int Clase_Via() const { return (bytes[3] >> 4) & 7; }
  bool Flag_D() const { return (bytes[3] >> 7) & 1; }

  void Pon_Tipo(int32_t t) { cabecera = (cabecera & ~0x3FFFu) | (uint32_t(t) & 0x3FFF); }
  void Pon_Num_Puntos(int32_t n) { cabecera = (cabecera & ~(0x7FFu << 14)) | (uint32_t(n) & 0x7FF) << 14; }
  void Pon_Bit(int bit, bool v) { cabecera = v ? cabecera | (1u << bit) : cabecera & ~(1u << bit); }
  void Pon_Geometria(int g) { cabecera = (cabecera & ~(3u << 26)) | (uint32_t(g) & 3) << 26; }
  void Pon_Modo_Nombre(int m) { cabecera = (cabecera & ~(3u << 28)) | (uint32_t(m) & 3) << 28; }
  void Pon_Id(int32_t id) {
    bytes[0] = uint8_t(id);
    bytes[1] = uint8_t(id >> 8);
    bytes[2] = uint8_t(id >> 16);
  }
};

// A label: its position (grid units in packed cells, plane units
// otherwise), its text and the style of its type.
class TLabelFast {
 public:
  float x = 0, y = 0;
  DString Texto;
  TCapaPolilineas* Estilo = nullptr;
  int32_t Tipo = 0;
};

// What a cell is decoded with: its map's variant (0: the cell carries its
// own), the level's coordinate bits and the map's styles (may be none).
struct TParamsCeldaMPVF {
  int variante = 0;
  int bits = 12;
  const TCapasPolilineas* capas = nullptr;
};

// Its members are defined by theme in:
//   Decodifica_Celda_MPVF.cpp  decoding a cell
//   Pinta_Celda_MPVF.cpp       drawing a decoded cell
//   Busca_Objeto_MPVF.cpp      the nearest object to a point
class TDibVect {
 public:
  TDibVect() = default;
  virtual ~TDibVect() = default;
  TDibVect(const TDibVect&) = delete;
  TDibVect& operator=(const TDibVect&) = delete;

  // Decodes a cell's content (after its storage was undone). False, and
  // the cell emptied, when it cannot be decoded.
  bool Decodifica(const void* datos, size_t bytes, const TParamsCeldaMPVF& params);
  // The same, reading a plainly stored cell from the file's position.
  bool Decodifica(TFicheroJVQ& fichero, const TParamsCeldaMPVF& params);
  void Vacia();

  // The object's name and the second line after it; empty when none.
  const char* Nombre(int objeto) const;
  const char* Segunda_Linea(int objeto) const;
  // (points + 36) x 8 + objects x 28 + text length, in bytes.
  int64_t Retorna_Memoria() const;

  // A point of the cell in plane coordinates (both point forms).
  vector2D Punto_Plano(int i) const;
  // A point in the cell's point space: grid units (packed) or plane units.
  vector2D Punto_Celda(int i) const {
    if (!puntos_float.empty()) return vector2D(puntos_float[2 * size_t(i)], puntos_float[2 * size_t(i) + 1]);
    return vector2D(Grid_X(i), Grid_Y(i));
  }

  // ---- drawing
  // Draws one pass of the cell: 0 polygons and the outer lines of the road
  // styles 6 and 7, 1 everything else and the labels, 2 polygons only, -1
  // everything. `visible` is the visible part of the view in the cell's
  // plane; `k` the plane units per pixel at the cell, against the styles'
  // scale limits; `modo` the view's vector drawing mode (0 everything, 1
  // polygons only, 2 polygons only where their style asks); `pagina` the
  // code page of the names.
  void Pinta(IDC_LurmaGPS& vista, const TRectIG& rect_vista, const TRectReal& visible, int pasada, int modo,
             double k, int pagina);
  // Draws one object alone, highlighted in red (blue where its style is red).
  void Pinta_Objeto(IDC_LurmaGPS& vista, int objeto, int flags, int pagina);

  // ---- search
  // The object nearest a plane point: its index, or -1 when none lies within
  // 20 grid units of its bounding box. `rumbo` in radians (0.001 or less:
  // none) weights lines by the difference from their direction in degrees;
  // `escala` (plane units per pixel) tests the styles' scale limits. In
  // polyline mode polygons are skipped, single points count as lines and no
  // limit is tested; otherwise points are preferred. `vertice` is the
  // nearest vertex (-1 inside a segment); `cercano` the nearest place in
  // plane coordinates.
  int Busca_Objeto(const vector2D& punto, double rumbo, double escala, bool modo_polilineas, int& vertice,
                   vector2D* cercano = nullptr);
  // Builds the direction table once (safe from several threads): for each
  // point the compass direction of the segment that starts there, in
  // degrees halved (0 to 180); an object's last point repeats the direction
  // of the segment before it, a one-point object gets 0.
  void Construye_Direcciones();
  bool Tiene_Direcciones() const { return direcciones_listas_.load(std::memory_order_acquire); }
  // The grid coordinates of a packed point.
  int Grid_X(int i) const { return puntos_empaquetados[3 * i] | (puntos_empaquetados[3 * i + 1] & 15) << 8; }
  int Grid_Y(int i) const { return puntos_empaquetados[3 * i + 1] >> 4 | puntos_empaquetados[3 * i + 2] << 4; }
  bool Empaquetada() const { return !puntos_empaquetados.empty() || (num_puntos == 0 && variante >= 9); }

  TRectReal rectangulo;
  float tolerancia = 0;
  int32_t num_puntos = 0;
  std::vector<TObjetoVect> objetos;
  // The text block with two spare zero bytes after its `longitud_textos` bytes.
  std::vector<char> textos;
  int32_t longitud_textos = 0;
  Vector<TLabelFast> etiquetas{100, 100, true};
  std::vector<float> puntos_float;             // x, y pairs (variants below 9)
  std::vector<uint8_t> puntos_empaquetados;    // 3 bytes per point (variant 9 and above)
  std::vector<uint8_t> direcciones;            // built on demand by the search
  int bits = 12;
  int grid_max = 4093;
  TMatriz3 grid_a_plano;
  TMatriz3 plano_a_grid;
  int variante = 0;  // the variant the cell was decoded with

 private:
  std::mutex bloqueo_direcciones_;
  std::atomic<bool> direcciones_listas_{false};
};

// The top grid value M of a level's coordinate bits (10, 11 or 12); 0 for others.
inline int Grid_Max_MPVF(int bits) { return bits == 10 ? 1022 : bits == 11 ? 2046 : bits == 12 ? 4093 : 0; }
// Bytes of a fixed-size object record of a variant; 0 when it has none.
int Tamanyo_Registro_MPVF(int variante);
