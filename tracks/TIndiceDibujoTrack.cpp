/*
 * Keeps drawing data beside a track's points: their plane coordinates, bounding boxes of blocks at
 * several levels, and the indices of segment starts and of points with files. The index holds for
 * one state of the point list, recognised by count, version and end addresses. Separately, pixel
 * marks are put off as owed ranges, each with its matrix, and Pon_Marcas must settle them before
 * the marks are read.
 */
#include "tracks/TIndiceDibujoTrack.h"

#include <algorithm>
#include <limits>

#include "graphics/TInterfaceGraficoCVAR.h"

namespace {

// A remainder of an owed range up to this many points is written at once.
constexpr int32_t kDeudaCorta = 4096;
// Beyond this many owed ranges every one is written.
constexpr size_t kMaximoDeudas = 64;

constexpr double kInf = std::numeric_limits<double>::infinity();

// A NaN coordinate leaves the box unchanged, because the comparison fails and the box's own side
// is kept.
void Anyade_A_Caja(TIndiceDibujoTrack::TCaja& c, double x, double y) {
  c.x0 = std::min(c.x0, x);
  c.y0 = std::min(c.y0, y);
  c.x1 = std::max(c.x1, x);
  c.y1 = std::max(c.y1, y);
}

}  // namespace

bool TIndiceDibujoTrack::Vigente(const VectorQ<TPuntVol>& puntos, uint64_t version) const {
  const int32_t n = puntos.Numero();
  if (n != n_ || version != version_) return false;
  // The addresses reveal storage that has moved even when count and version agree; an empty list
  // has no elements to compare.
  return n == 0 || (&puntos[0] == primero_ && &puntos[n - 1] == ultimo_);
}

void TIndiceDibujoTrack::Construye(const VectorQ<TPuntVol>& puntos, uint64_t version) {
  const int32_t n = puntos.Numero();
  for (auto& c : cajas_) c.clear();
  planos_.clear();
  planos_.reserve(static_cast<size_t>(n));
  inicios_.clear();
  ficheros_.clear();
  // Suma must get the points in ascending order from 0, since it adds at most one new box per
  // level.
  for (int32_t i = 0; i < n; ++i) Suma(puntos[i], i);
  n_ = n;
  version_ = version;
  primero_ = n ? &puntos[0] : nullptr;
  ultimo_ = n ? &puntos[n - 1] : nullptr;
}

void TIndiceDibujoTrack::Anyade_Ultimo(const VectorQ<TPuntVol>& puntos, uint64_t antes, uint64_t version) {
  const int32_t i = puntos.Numero() - 1;
  // Appending is valid only if the index covered exactly the points before the new one, at the
  // version before it. Otherwise -1, which no count equals, makes Vigente answer false.
  if (i < 0 || n_ != i || version_ != antes || (i > 0 && (&puntos[0] != primero_ || &puntos[i - 1] != ultimo_))) {
    n_ = -1;  // built again by the next frame
    return;
  }
  Suma(puntos[i], i);
  n_ = i + 1;
  version_ = version;
  primero_ = &puntos[0];
  ultimo_ = &puntos[i];
}

void TIndiceDibujoTrack::Suma(const TPuntVol& p, int32_t i) {
  planos_.emplace_back(p.Plano.x, p.Plano.y);
  for (int nivel = 0; nivel < kNiveles; ++nivel) {
    // Each level's block covers 2^kBits times as many points as the one below.
    const size_t bloque = static_cast<size_t>(i >> (kBits * (nivel + 1)));
    if (cajas_[nivel].size() <= bloque) cajas_[nivel].push_back(TCaja{kInf, kInf, -kInf, -kInf});
    Anyade_A_Caja(cajas_[nivel][bloque], p.Plano.x, p.Plano.y);
  }
  if (i > 0 && p.Datos_Tramo) inicios_.push_back(i);
  if (p.Ficheros) ficheros_.push_back(i);
}

int32_t TIndiceDibujoTrack::Fin_Tramo(int32_t i) const {
  if (i + 1 >= n_) return i + 1;
  // Suma appends the starts in ascending order, as the binary search needs. A point that itself
  // starts a segment finds the following start.
  const auto k = std::upper_bound(inicios_.begin(), inicios_.end(), i < 0 ? 0 : i);
  return k == inicios_.end() ? n_ : *k - 1;
}

void TIndiceDibujoTrack::Escribe(VectorQ<TPuntVol>& puntos, const TDeuda& d) {
  // The range is cut to the points that exist now, as the list may have changed since the debt was
  // noted.
  const int32_t b = std::min(d.b, puntos.Numero() - 1);
  for (int32_t i = std::max(d.a, 0); i <= b; ++i) {
    TPuntVol& p = puntos[i];
    if (d.fuera) {
      // Points outside get only this X value; their Marca_Y keeps what it had.
      p.Marca_X = -10000;
      continue;
    }
    const vector2D s = d.m * vector2D(p.Plano.x, p.Plano.y);
    p.Marca_X = Redondea_Pixel(s.x);
    p.Marca_Y = Redondea_Pixel(s.y);
  }
}

void TIndiceDibujoTrack::Debe_Marcas(VectorQ<TPuntVol>& puntos, int32_t a, int32_t b, const TMatriz3& m,
                                     bool fuera) {
  std::vector<TDeuda> quedan;
  quedan.reserve(deudas_.size() + 2);
  auto resto = [&](TDeuda d, int32_t desde, int32_t hasta) {
    if (desde > hasta) return;
    d.a = desde;
    d.b = hasta;
    if (hasta - desde + 1 <= kDeudaCorta)
      Escribe(puntos, d);
    else
      quedan.push_back(d);
  };
  for (const TDeuda& d : deudas_) {
    // A new range replaces the older ones where they overlap, so owed ranges stay disjoint. With
    // 0-16999 owed and 5000-14999 new, 0-4999 stays owed with its old matrix, while 15000-16999,
    // only 2000 points, is written at once.
    if (d.b < a || d.a > b) {
      quedan.push_back(d);
      continue;
    }
    resto(d, d.a, a - 1);
    resto(d, b + 1, d.b);
  }
  const TDeuda nueva{a, b, fuera, m};
  if (b - a + 1 <= kDeudaCorta)
    Escribe(puntos, nueva);
  else
    quedan.push_back(nueva);
  deudas_.swap(quedan);
  // Bounds the list, which every call walks in full.
  if (deudas_.size() > kMaximoDeudas) Pon_Marcas(puntos);
}

void TIndiceDibujoTrack::Pon_Marcas(VectorQ<TPuntVol>& puntos) {
  // The order is free because the ranges do not overlap.
  for (const TDeuda& d : deudas_) Escribe(puntos, d);
  deudas_.clear();
}
