// Segments of a track (split with a colour unlike its neighbours, delete)
// and the insertion of live points in time order, which keeps the distances
// and the cheap statistics current without a full recalculation.
#include <cmath>

#include "base/ajustes/TConfig.h"
#include "elements/TThreadBlockElem.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TVolGPS.h"

// Splits by duplication: point i stays as the end of the first part, and a copy at i + 1 starts
// the second, so both parts meet at one position. An index below 2, a missing point or one with
// Unido unset changes nothing, and the result is 0 either way.
int TVolGPS::Divide_Tramo(int32_t i) {
  if (i < 2 || !Puntos.Existe(i) || !Puntos[i].Unido) return 0;
  {
    TThreadBlockElem guarda(this, true);
    TPuntVol* copia = new TPuntVol(Puntos[i]);
    copia->Unido = 0;
    TDatosTramoTrack& datos = copia->Crea_Datos_Tramo();
    Puntos.Anyade(copia, i + 1);
    // Colours to avoid, taken from the starts of the first part and of the segment after the new
    // one; either may hold none.
    uint32_t evitar[2];
    int n_evitar = 0;
    if (const TDatosTramoTrack* d = Puntos[Inicio_Tramo(i)].Datos_Tramo) evitar[n_evitar++] = d->Color;
    const int32_t siguiente = Fin_Tramo(i + 1) + 1;
    if (Puntos.Existe(siguiente) && Puntos[siguiente].Datos_Tramo) evitar[n_evitar++] = Puntos[siguiente].Datos_Tramo->Color;
    uint32_t color = 0;
    // The tries are bounded: after 100 clashes the last colour drawn is used even if it matches a
    // neighbour.
    for (int intento = 0; intento < 100; ++intento) {
      color = TColorIG::Siguiente_De_Paleta_No_Blanco().Valor();
      bool igual = false;
      for (int k = 0; k < n_evitar; ++k) igual = igual || evitar[k] == color;
      if (!igual) break;
    }
    datos.Color = color;
  }
  Estadisticas_Pendientes = 1;
  Recalculate();
  Marca_Modificado();
  return 0;
}

// An index out of range is clamped to the nearest point; an empty track is left untouched and
// unmarked.
void TVolGPS::Borra_Tramo(int32_t i) {
  {
    TThreadBlockElem guarda(this, true);
    const int32_t n = Puntos.Numero();
    if (n == 0) return;
    if (i < 0) i = 0;
    if (i > n - 1) i = n - 1;
    const int32_t s = Inicio_Tramo(i);
    int32_t e = n - 1;
    // The segment ends just before the next point with segment data: with such data at 4 and 7, i
    // = 5 stops at k = 7 and gives e = 6.
    if (i < n - 1)
      for (int32_t k = i + 1; k < n; ++k)
        if (Puntos[k].Datos_Tramo) {
          e = k - 1;
          break;
        }
    if (i == n - 1) e = i;
    // Runs backwards so that the indices still to be deleted do not shift.
    for (int32_t k = e; k >= s; --k) Puntos.Borra_Elem(k);
  }
  Estadisticas_Pendientes = 1;
  Recalculate();
  Marca_Modificado();
}

int32_t TVolGPS::Anyade_Punto_Ordenado(const TPuntVol& P, double hueco_maximo) {
  ++Version_Puntos;  // the drawing index is built again
  auto segundos = [](const TPuntVol& a, const TPuntVol& b) {
    try {
      return (b.Hora - a.Hora).segundos;
    } catch (...) {
      // Times that cannot be subtracted count as a gap of 0 seconds.
      return 0.0;
    }
  };
  TThreadBlockElem guarda(this, true);
  int32_t n = Puntos.Numero();
  // Stays -1 for an empty track, a null time or a time later than the last point's.
  int32_t posicion = -1;
  if (n > 0 && !P.Hora.Es_Nulo() && P.Hora <= Puntos[n - 1].Hora) {
    posicion = Indice_Punto_Hora(P.Hora, 1);
    const TPuntVol& q = Puntos[posicion];
    // A repeat of the point found, under 0.001 s and under 2 in distance apart, is not inserted.
    if (std::fabs(segundos(q, P)) < 0.001 && q.Posicion.Distancia(P.Posicion, 1) < 2) return -1;
  }
  const int32_t k = Inserta_Punto(P, posicion, true);
  n = Puntos.Numero();
  // Distances from the last point that still holds one.
  int32_t j = k;
  while (j > 0 && Puntos[j].Distancia_Inicio < 0.5f) --j;
  // An insertion in the middle lengthens or shortens the path, so each later point is summed again
  // too.
  for (int32_t m = j; m < n; ++m) {
    TPuntVol& p = Puntos[m];
    p.Distancia_Inicio =
        m == 0 ? 0.0f
               : static_cast<float>(Puntos[m - 1].Distancia_Inicio + Puntos[m - 1].Posicion.Distancia(p.Posicion, 1));
  }
  Distancia_Total_2D = Puntos[n - 1].Distancia_Inicio;
  if (hueco_maximo > 0) {
    // The limit itself breaks the line: with a maximum of 10, a gap of 9.9 s joins and 10 s does
    // not.
    if (k > 0) Puntos[k].Unido = segundos(Puntos[k - 1], Puntos[k]) < hueco_maximo ? 1 : 0;
    if (k + 1 < n) Puntos[k + 1].Unido = segundos(Puntos[k], Puntos[k + 1]) < hueco_maximo ? 1 : 0;
  }
  // Stopped time grows only for a point added at the end: 4 of distance in 8 s gives 0.5, below
  // the fallback limit of 1.0, and adds 8 s.
  if (k == n - 1 && k > 0) {
    const double t = segundos(Puntos[k - 1], Puntos[k]);
    const double parado = Config_Global ? Config_Global->Tracks_Stopped_Points_Speed.Valor() : 1.0;
    if (t > 0.1 && Puntos[k - 1].Posicion.Distancia(Puntos[k].Posicion, 1) / t < parado) Est_Tiempo_Parado += t;
    if (Puntos[k].Hora > TTemps(1990, 1, 1)) Sin_Tiempos = 0;
  }
  return k;
}
