// What the line drawing of a track keeps between frames, so that a frame of
// a long track (400 000 points) looks only at the points it draws:
// - the plane boxes of the points in blocks of 16, of 256, of 4096 and of
//   65 536 points, so that the drawing passes over a run of points outside
//   the view, or a run that the 10-pixel thinning drops whole, without
//   converting its points (the picture stays the same to the pixel);
// - the points that start a segment and those with linked files;
// - the drawing marks still owed: the ranges of points a frame drew with the
//   view's transform (or the ranges marked not drawn), written into the
//   points' marks when someone reads them (Pon_Marcas) or when a range is
//   given up, so that a frame does not write a mark into every point.
// The index holds for one count, storage and version of the track's points
// (TVolGPS::Version_Puntos, raised by every change of the points or their
// plane positions); an appended point extends it. It takes 16 bytes a point
// and a tenth of that for the boxes.
//
// Cost (bench/tracks/pinta_grande.cpp, release build, 400 000 points in an
// 800x480 view): 1.0-3.3 ms a frame at every zoom step from the whole track
// in view to 256 times closer, against 23-28 ms when every point is walked.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "base/core/VectorQ.h"
#include "base/geometria/TMatriz3.h"
#include "graphics/values/vector2D.h"
#include "tracks/TPuntVol.h"

class TIndiceDibujoTrack {
 public:
  static constexpr int kBits = 4;      // 16 points a block, 16 blocks a block above
  static constexpr int kNiveles = 4;   // 16, 256, 4096 and 65 536 points
  struct TCaja {
    double x0, y0, x1, y1;  // plane box; empty while x0 > x1
  };

  // Off: the drawing walks every point (the picture the index must give).
  bool Activo = true;
  // Held while the index is read or changed.
  std::recursive_mutex Cerrojo;

  bool Vigente(const VectorQ<TPuntVol>& puntos, uint64_t version) const;
  void Construye(const VectorQ<TPuntVol>& puntos, uint64_t version);
  // The point appended last joins an index that held the points before it
  // at version `antes`; otherwise nothing (the next frame builds it again).
  void Anyade_Ultimo(const VectorQ<TPuntVol>& puntos, uint64_t antes, uint64_t version);

  // Point i's plane position, kept beside the others (the frame reads
  // these, not the points).
  const vector2D& Plano(int32_t i) const { return planos_[static_cast<size_t>(i)]; }
  // The box of block `bloque` of level `nivel` (16 << (4 * nivel) points).
  const TCaja& Caja(int nivel, int32_t bloque) const { return cajas_[nivel][bloque]; }
  static int32_t Tamanyo_Bloque(int nivel) { return int32_t(1) << (kBits * (nivel + 1)); }
  // As TVolGPS::Fin_Tramo: the point before the next segment start after
  // i, or the count for the last segment.
  int32_t Fin_Tramo(int32_t i) const;
  // The points with linked files, in order.
  const std::vector<int32_t>& Con_Ficheros() const { return ficheros_; }

  // ---- marks owed
  // Points a to b were drawn with the view transform `m` (not drawn: -10000
  // as x, when `fuera`). A short range is written at once; what an older
  // range of them owed is given up, its short remainders written at once
  // and long ones still owed.
  void Debe_Marcas(VectorQ<TPuntVol>& puntos, int32_t a, int32_t b, const TMatriz3& m, bool fuera);
  // Writes every mark owed.
  void Pon_Marcas(VectorQ<TPuntVol>& puntos);

 private:
  struct TDeuda {
    int32_t a, b;
    bool fuera;
    TMatriz3 m;
  };
  static void Escribe(VectorQ<TPuntVol>& puntos, const TDeuda& d);
  // Point i (the next one) joins the boxes and lists.
  void Suma(const TPuntVol& p, int32_t i);

  int32_t n_ = -1;
  uint64_t version_ = 0;
  const TPuntVol* primero_ = nullptr;
  const TPuntVol* ultimo_ = nullptr;
  std::vector<vector2D> planos_;
  std::vector<TCaja> cajas_[kNiveles];
  std::vector<int32_t> inicios_;  // points after the first that start a segment
  std::vector<int32_t> ficheros_;
  std::vector<TDeuda> deudas_;  // disjoint ranges
};
