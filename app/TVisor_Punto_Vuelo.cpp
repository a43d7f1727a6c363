// The nearest point of the shown tracks to a screen point, measured on the
// pixels where each point was drawn last.
#include <cmath>

#include "app/TDatos_LurmaGPS.h"
#include "app/TVisor_LurmaGPS_Comun.h"
#include "base/vector2D.h"
#include "elements/TThreadBlockElem.h"
#include "tracks/TVolGPS.h"

namespace {

// Legs are searched only on tracks of fewer points than this.
constexpr int32_t kMaximoPuntosTramos = 10000;
// In pixels, compared with the sum of the horizontal and vertical offsets: a point 6 across and 5
// down counts as 11, so the legs are searched too.
constexpr double kDistanciaPuntos = 10.0;

}  // namespace

void TVisor_LurmaGPS_Comun::Busca_Punto_Vuelo(const TPuntoIG& punto, double& distancia, int& track, int& indice) {
  distancia = -1.0;
  track = -1;
  indice = -1;
  if (!Datos) return;
  VectorP<TElementoGPS>& tracks = Datos->Vuelos.Tracks;
  auto toma = [&](double d, int t, int i) {
    // The track test lets the first candidate in, since no distance is below the initial -1. On a
    // tie the earlier candidate stays.
    if (d < distancia || track < 0) {
      distancia = d;
      track = t;
      indice = i;
    }
  };
  for (int t = 0; t < tracks.Numero(); ++t) {
    auto* vuelo = dynamic_cast<TVolGPS*>(tracks.Puntero(t));
    if (!vuelo || !vuelo->Visible()) continue;
    TThreadBlockElem guarda(vuelo, false);
    for (int32_t i = 0; i < vuelo->Puntos.Numero(); ++i) {
      const TPuntVol& p = vuelo->Puntos[i];
      toma(std::abs(punto.x - p.Marca_X) + std::abs(punto.y - p.Marca_Y), t, i);
    }
  }
  // This also returns when no point was found, as distancia is then still -1.
  if (distancia <= kDistanciaPuntos) return;
  const vector2D q(punto.x, punto.y);
  for (int t = 0; t < tracks.Numero(); ++t) {
    auto* vuelo = dynamic_cast<TVolGPS*>(tracks.Puntero(t));
    if (!vuelo || !vuelo->Visible()) continue;
    TThreadBlockElem guarda(vuelo, false);
    const int32_t n = vuelo->Puntos.Numero();
    if (n <= 1 || n >= kMaximoPuntosTramos) continue;
    for (int32_t i = 0; i + 1 < n; ++i) {
      const TPuntVol &a = vuelo->Puntos[i], &b = vuelo->Puntos[i + 1];
      // Unido on the later point says whether a leg joins it to the one before; gaps are skipped.
      if (!b.Unido) continue;
      const double d = Distancia_Punto_Segmento(q, vector2D(a.Marca_X, a.Marca_Y), vector2D(b.Marca_X, b.Marca_Y));
      // A negative result is dropped, as it would otherwise win as the smallest distance. A leg is
      // reported by the index of its end point.
      if (d >= 0) toma(d, t, i + 1);
    }
  }
}
