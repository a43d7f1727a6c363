// The state of a track at a time: the values asked for, interpolated
// linearly between the two points around the time, and a heading that turns
// smoothly from one step's direction to the next around the steps' middles.
#include <cmath>

#include "elements/TThreadBlockElem.h"
#include "tracks/TDatosTramoTrack.h"
#include "tracks/TVolGPS.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// East and north metres of the step from a to b; false when either is not valid.
bool Paso(const TPuntVol& a, const TPuntVol& b, vector2D& v) { return a.Posicion.Vector_Metros(b.Posicion, v); }

// A step of at most 0.1 metres on both axes is too short to give a usable direction.
bool Paso_Medible(const vector2D& v) { return std::fabs(v.x) > 0.1 || std::fabs(v.y) > 0.1; }

}  // namespace

bool TVolGPS::Estado_En_Hora(const TTemps& hora, TEstadoTrack& e) {
  // These are reset first because the early returns below leave some of them unset, and values of
  // an earlier call must not show through.
  e.Rumbo = 0;
  e.Inclinacion = 0;
  e.Valor_Campo = 0;
  e.Adjunto = nullptr;
  e.Segundos_Tramo = 0;
  e.Despues_Del_Final = 0;
  // Both guards are taken in the order Recalculate uses, and it is called below while they are
  // held; the recursive mutex allows that.
  TThreadBlockElem guarda(this, false);
  std::lock_guard<std::recursive_mutex> cerrojo(Cerrojo_Calculo);
  const int32_t n = Puntos.Numero();
  if (n == 0) return false;
  Recalculate();
  const int32_t i = Indice_Punto_Hora(hora, 1);
  e.Indice = i;
  // At or before the first point there is nothing to interpolate. Point 0 fills the values
  // whatever Peticion asks; heading, field value and attachment stay at their reset values.
  if (i <= 0) {
    const TPuntVol& p = Puntos[0];
    e.Interpolado = 0;
    e.Fraccion = 0;
    e.Posicion = p.Posicion;
    e.Posicion.altitud = p.Altitud();
    e.Altitud_1 = p.Altitud_GPS;
    e.Altitud_2 = p.Altitud_Presion;
    e.Ascenso = Ascenso_En_Punto(0);
    e.Velocidad_Aire = e.Velocidad = e.Inclinacion = 0;
    return true;
  }
  e.Interpolado = 1;
  const TPuntVol &a = Puntos[i - 1], &b = Puntos[i];
  const double t0 = a.Hora.Segundos_Desde_1970(), t1 = b.Hora.Segundos_Desde_1970();
  double tt = hora.Segundos_Desde_1970();
  // Only a time more than 1 second past b is flagged and held at b. Within that second the line is
  // extended: times 100 and 110 asked at 111 give a fraction of 1.1.
  if (tt > t1 + 1) {
    e.Despues_Del_Final = 1;
    tt = t1;
  }
  // Two points with the same time give 0, that is, the values of the earlier one, and no division
  // by zero.
  const double f = t1 > t0 ? (tt - t0) / (t1 - t0) : 0;
  e.Fraccion = f;
  auto mezcla = [f](double va, double vb) { return va + f * (vb - va); };
  const uint32_t pide = e.Peticion;
  if (pide & ESTADO_POSICION) {
    // Copying b first fills the members of the position that are not interpolated.
    e.Posicion = b.Posicion;
    e.Posicion.x = mezcla(a.Posicion.x, b.Posicion.x);
    e.Posicion.y = mezcla(a.Posicion.y, b.Posicion.y);
    e.Posicion.altitud = static_cast<float>(mezcla(a.Altitud(), b.Altitud()));
  }
  if (pide & ESTADO_ALTITUD_1) e.Altitud_1 = mezcla(a.Altitud_GPS, b.Altitud_GPS);
  if (pide & ESTADO_ALTITUD_2) e.Altitud_2 = mezcla(a.Altitud_Presion, b.Altitud_Presion);
  if (pide & ESTADO_VELOCIDAD_AIRE) e.Velocidad_Aire = mezcla(a.Velocidad_Aire, b.Velocidad_Aire);
  if (pide & ESTADO_VELOCIDAD) e.Velocidad = mezcla(Velocidad_En_Punto(i - 1), Velocidad_En_Punto(i));
  if (pide & ESTADO_ASCENSO) e.Ascenso = mezcla(Ascenso_En_Punto(i - 1), Ascenso_En_Punto(i));
  if (pide & ESTADO_INCLINACION) {
    double r, lo, la0, la1;
    Aceleraciones_Giro(i - 1, false, r, lo, la0);
    Aceleraciones_Giro(i, false, r, lo, la1);
    // The angles are mixed, not the accelerations; an acceleration of 9.8 gives pi / 4, or 45
    // degrees.
    e.Inclinacion = mezcla(std::atan(la0 / 9.8), std::atan(la1 / 9.8));
  }
  if (pide & ESTADO_CAMPO) {
    TValCampo va, vb;
    Retorna_Val_Campo_Punto(e.Campo, i - 1, va, 1, 0);
    Retorna_Val_Campo_Punto(e.Campo, i, vb, 1, 0);
    e.Valor_Campo = mezcla(va.valor, vb.valor);
  }
  if (pide & ESTADO_ADJUNTO) {
    if (a.Ficheros) {
      e.Adjunto = a.Ficheros;
    } else {
      // Attachments of the point itself come first; without them, those of the start of its
      // segment are used.
      const int32_t s = Inicio_Tramo(i - 1);
      if (const TDatosTramoTrack* d = Puntos[s].Datos_Tramo) {
        e.Adjunto = d->Ficheros;
        // Counted from hora and not from the held tt, so the seconds go on running after the end
        // of the track.
        e.Segundos_Tramo = hora.Segundos_Desde_1970() - Puntos[s].Hora.Segundos_Desde_1970();
      }
    }
  }

  // Heading.
  vector2D paso;
  if (!Paso(a, b, paso)) return true;
  // A step that is almost purely north-south gets a heading only on request; otherwise Rumbo stays
  // 0 and the call still succeeds.
  if (!(std::fabs(paso.x) > 0.1 || (std::fabs(paso.y) > 0.1 && (pide & ESTADO_RUMBO_NORTE_SUR)))) return true;
  double h = std::atan2(paso.y, paso.x);
  const double medio = (t0 + t1) / 2;
  const bool anterior = tt < medio;
  // In the first half of the step the neighbour is the step before, in the second half the one
  // after: for i = 5, points 3 and 4 or points 5 and 6.
  const int32_t va = anterior ? i - 2 : i, vb = anterior ? i - 1 : i + 1;
  vector2D vecino;
  if (Puntos.Existe(va) && Puntos.Existe(vb) && Paso(Puntos[va], Puntos[vb], vecino) && Paso_Medible(vecino)) {
    const double hv = std::atan2(vecino.y, vecino.x);
    const double tv = (Puntos[va].Hora.Segundos_Desde_1970() + Puntos[vb].Hora.Segundos_Desde_1970()) / 2;
    const double inicio = anterior ? tv : medio, fin = anterior ? medio : tv;
    const double temprano = anterior ? hv : h;
    double tardio = anterior ? h : hv;
    const double w = fin > inicio ? (tt - inicio) / (fin - inicio) : 0;
    // Together with the correction below, this takes the shorter way round. From 3.0 to -3.0, the
    // later angle becomes 3.28 and the turn 0.28, not -6; from 0 to -1, the 5.28 found first
    // becomes -1.
    if (tardio < temprano) tardio += 2 * kPi;
    double diferencia = tardio - temprano;
    if (diferencia > kPi) diferencia -= 2 * kPi;
    h = temprano + diferencia * w;
    if (h < 0) h += 2 * kPi;
  }
  // The angle h runs anticlockwise from east, Rumbo clockwise from north: east gives pi / 2 and
  // north 0. The result can be negative, as west gives -pi / 2.
  e.Rumbo = static_cast<float>(kPi / 2 - h);
  return true;
}
