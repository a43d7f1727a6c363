// What the route tests share: positions given in metres east and north of a
// point at 46 N on the central meridian of UTM zone 32 (9 E), routes built
// from them, leg paths, and a stand-in for the application's leg text.
#pragma once
#include <initializer_list>
#include <utility>

#include "geodesy/TPuntoUTM.h"
#include "tracks/TRuta.h"
#include "tracks/entorno_tracks.h"

inline const TZonaUTM kZonaRutas(32, 'T');
constexpr double kNorteRutas = 5094800.0;  // about 46 N

inline TPuntoCoord Punto_Ruta(double este, double norte, float altitud = 0) {
  TPuntoCoord c;
  c.Asigna_UTM(TPuntoUTM(500000 + este, kNorteRutas + norte, kZonaRutas, altitud));
  c.altitud = altitud;
  return c;
}

// Points without name and symbol appended (none draws a label or symbol).
inline void Llena_Ruta(TRuta& r, std::initializer_list<std::pair<double, double>> puntos) {
  for (auto [e, n] : puntos) {
    r.Anyade_Punto(Punto_Ruta(e, n), "");
    r.Baliza(r.Numero() - 1)->Pon_Simbolo(DString(""));
  }
}

// A leg path through the positions.
inline TPolilineaCoords* Camino_Ruta(std::initializer_list<std::pair<double, double>> puntos) {
  auto* t = new TPolilineaCoords();
  for (auto [e, n] : puntos) t->Anyade_Punto(Punto_Ruta(e, n));
  return t;
}

// "leg" and the two points' eastings rounded, as the application's text stands.
inline void Texto_Tramo_Prueba(const TPuntoCoord& a, const TPuntoCoord& b, DString& texto) {
  TPuntoUTM ua, ub;
  a.A_UTM(ua, -1);
  b.A_UTM(ub, -1);
  DString t;
  t.Formatea("leg %d-%d", static_cast<int>(ua.x + 0.5) - 500000, static_cast<int>(ub.x + 0.5) - 500000);
  texto += t;
}

class EntornoRutas : public EntornoTracks {
 protected:
  void SetUp() override {
    EntornoTracks::SetUp();
    Pon_Texto_Tramo(Texto_Tramo_Prueba);
  }
  void TearDown() override {
    Pon_Texto_Tramo(nullptr);
    EntornoTracks::TearDown();
  }
};
