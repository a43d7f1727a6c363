// The simplification of a track to a tolerance in metres.
#include <cmath>
#include <utility>
#include <vector>

#include "elements/TThreadBlockElem.h"
#include "tracks/TReductorPuntos.h"
#include "tracks/TVolGPS.h"

int TReductorPuntos::Simplifica(double tolerancia) {
  TVolGPS& track = *Parametros.vuelo;
  TThreadBlockElem guarda(&track, true);
  const int32_t n = track.Puntos.Numero();
  // The negated test also turns away a tolerance that is not a number, which a plain "tolerancia <
  // 0" would let through.
  if (n < 3 || !(tolerancia >= 0)) return 0;
  Calcula_UTM();
  // The distance in metres from point k to the chord from i to j.
  auto distancia = [&](int32_t i, int32_t j, int32_t k) {
    const TPosicionUTM& a = Posiciones[static_cast<size_t>(i)];
    const TPosicionUTM& b = Posiciones[static_cast<size_t>(j)];
    const TPosicionUTM& c = Posiciones[static_cast<size_t>(k)];
    vector2D cuerda(0, 0), punto(0, 0);
    if (!a.valida || !b.valida || !c.valida) return 0.0;
    if (!TPuntoUTM::Vector_UTM(a.utm, b.utm, cuerda) || !TPuntoUTM::Vector_UTM(a.utm, c.utm, punto)) return 0.0;
    const double largo2 = cuerda.x * cuerda.x + cuerda.y * cuerda.y;
    // t is the foot of the perpendicular as a fraction of the chord, held to 0..1 so that a point
    // beyond an end is measured to that end: chord (10, 0) and point (13, 4) give 1.3, then 1, and
    // a distance of 5.
    double t = largo2 > 0 ? (punto.x * cuerda.x + punto.y * cuerda.y) / largo2 : 0.0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(punto.x - t * cuerda.x, punto.y - t * cuerda.y);
  };
  // The interior points all start as deleted; a flag is cleared only for a protected point or the
  // farthest one of a span.
  std::vector<uint8_t> borra(static_cast<size_t>(n), 1);
  borra.front() = borra.back() = 0;
  if (Parametros.proteccion)
    for (int32_t i = 1; i + 1 < n; ++i)
      if (track.Puntos[i].Tiene_Adjuntos()) borra[static_cast<size_t>(i)] = 0;
  // Kept points split the track into spans that are simplified on their own.
  std::vector<std::pair<int32_t, int32_t>> pendientes;
  for (int32_t i = 0, j = 1; j < n; ++j)
    if (!borra[static_cast<size_t>(j)]) {
      pendientes.emplace_back(i, j);
      i = j;
    }
  while (!pendientes.empty()) {
    const auto [i, j] = pendientes.back();
    pendientes.pop_back();
    double mayor = -1;
    int32_t lejano = -1;
    for (int32_t k = i + 1; k < j; ++k)
      if (const double d = distancia(i, j, k); d > mayor) {
        mayor = d;
        lejano = k;
      }
    // lejano is still -1 in a span without interior points. Within the tolerance, the flags of the
    // span stay set and its points go.
    if (lejano < 0 || mayor <= tolerancia) continue;
    borra[static_cast<size_t>(lejano)] = 0;
    pendientes.emplace_back(i, lejano);
    pendientes.emplace_back(lejano, j);
  }
  const int32_t borrados = Compacta(borra);
  if (borrados > 0) track.Marca_Modificado();
  return borrados;
}
