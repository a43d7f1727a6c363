// A track becomes a route that can be followed: a route point "Start" at the
// first track point, one at every track point with linked files (named by
// them), one at each turning point that a reduced copy of the track keeps
// (named "1", "2", ...) and "End" at the last point. The leg leaving each
// route point keeps the whole shape of the track up to the next one as its
// path. The track itself is not changed.
//
// Cost: two copies of the track (one reduced) and one walk of its points.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "elements/TBaliza.h"
#include "elements/TFitxCont.h"
#include "elements/TThreadBlockElem.h"
#include "tracks/TPolilineaCoords.h"
#include "tracks/TReductorPuntos.h"
#include "tracks/TRuta.h"
#include "tracks/TVolGPS.h"

namespace {

// The speed of the times given to a track without usable ones, m/s.
constexpr double kVelocidadSintetica = 100;
// A track lasting less than this many seconds has no usable times.
constexpr double kDuracionMinima = 2;

bool Con_Ficheros(const TPuntVol& p) { return p.Ficheros && p.Ficheros->Numero() > 0; }

// The reduction's target from the number asked: its integer part, 0 when it
// is not a number or below 1, at most the largest count.
int32_t Objetivo(double puntos) {
  if (!(puntos >= 1)) return 0;
  if (puntos >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(puntos);
}

std::unique_ptr<TVolGPS> Copia_Completa(TVolGPS& origen) {
  auto copia = std::make_unique<TVolGPS>();
  copia->Copia(origen, 0, origen.Puntos.Numero() - 1);
  return copia;
}

}  // namespace

void TVolGPS::A_Ruta(TRuta& ruta, double puntos) {
  // Shared: a live recording cannot append while the points are read.
  TThreadBlockElem guarda(this, false);

  // The source: the track, or a copy with times for a constant speed.
  TVolGPS* fuente = this;
  std::unique_ptr<TVolGPS> con_horas;
  if (Sin_Horas() || !(Duracion().segundos >= kDuracionMinima)) {
    con_horas = Copia_Completa(*this);
    TTempsUTC ahora;
    ahora.Ahora();
    con_horas->Pon_Horas_Velocidad(ahora, kVelocidadSintetica);
    fuente = con_horas.get();
  }
  const int32_t n = fuente->Puntos.Numero();

  // The times of the turning points a reduced copy keeps. A target
  // below 3 leaves no room for any between the ends (the reduction refuses
  // it and would keep every point).
  std::vector<TTempsUTC> giros;
  const int32_t objetivo = Objetivo(puntos);
  int32_t con_ficheros = 0;
  for (int32_t i = 0; i < n; ++i)
    if (Con_Ficheros(fuente->Puntos[i])) ++con_ficheros;
  if (objetivo >= 3 && con_ficheros <= 2) {
    std::unique_ptr<TVolGPS> reducida = Copia_Completa(*fuente);
    TParamReduccion parametros(reducida.get());
    TReductorPuntos(parametros).Reduce(objetivo);
    giros.reserve(static_cast<size_t>(reducida->Puntos.Numero()));
    for (int32_t i = 0; i < reducida->Puntos.Numero(); ++i) giros.push_back(reducida->Puntos[i].Hora);
  }
  const int32_t k = static_cast<int32_t>(giros.size());

  // The route points and their leg paths.
  ruta.Balizas.Vacia();
  std::unique_ptr<TPolilineaCoords> tramo;
  int32_t c = 1;
  for (int32_t i = 0; i < n; ++i) {
    const TPuntVol& p = fuente->Puntos[i];
    TPuntoCoord posicion = p.Posicion;
    posicion.altitud = p.Altitud();
    if (i == 0) {
      ruta.Anyade_Punto(posicion, "Start");
      tramo = std::make_unique<TPolilineaCoords>(&ruta);
    }
    tramo->Anyade_Punto(posicion);

    const bool ficheros = Con_Ficheros(p);
    bool nombrado = true;
    DString nombre;
    if (ficheros)
      p.Ficheros->Nombres(nombre);
    else if (c < k && !(giros[static_cast<size_t>(c)] > p.Hora))
      nombre = std::to_string(c++).c_str();
    else
      nombrado = false;
    if (i == n - 1) {
      nombre = "End";
      nombrado = true;
    }
    if (!nombrado) continue;

    ruta.Pon_Tramo(tramo.release(), ruta.Numero() - 1);
    ruta.Anyade_Punto(posicion, nombre.Cadena());
    if (ficheros) {
      TBaliza& punto = *ruta.Baliza(ruta.Numero() - 1);
      punto.Crea_Lista_Fitx();
      punto.Ficheros->Copia_De(*p.Ficheros);
      if (const TFitxCont* icono = p.Ficheros->Busca_Tipo(FITX_ICONO_PUNTO)) punto.Pon_Simbolo(icono->Ruta);
    }
    tramo = std::make_unique<TPolilineaCoords>(&ruta);
    tramo->Anyade_Punto(posicion);
  }
  // The path left open after the last point and the copies go here.
}
