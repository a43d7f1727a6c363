/*
 * Feeds the points a plug-in reads into a document: the constructor stores the receiver as the
 * record's context, the plug-in calls the point function back with that record, and each point is
 * checked, moved to the configured datum and offered to the receiver, which must outlive the read.
 */
#include "plugins/host/TLecturaPuntosPlugIn.h"

#include <cmath>

#include "geodesy/TListaDatums.h"
#include "geodesy/TPuntoGrados.h"
#include "plugins/host/TTextoPlugIn.h"

namespace {

int32_t Punto(TLecturaPlugIn* lectura, const TCabeceraPlugIn* cabecera, const TPuntoPlugIn* punto) {
  if (!lectura || !lectura->contexto || !punto) return 0;
  try {
    auto& receptor = *static_cast<TReceptorPuntosPlugIn*>(lectura->contexto);
    if (cabecera) {
      TCabeceraLeidaPlugIn c;
      c.Numero_Puntos = cabecera->num_puntos;
      c.Nombre_Corto = Texto_Seguro(cabecera->nombre_corto);
      c.Descripcion = Texto_Seguro(cabecera->descripcion);
      c.Despegue = Texto_Seguro(cabecera->despegue);
      // The header goes out before the point is converted, so a point that is then rejected has
      // still delivered it.
      receptor.Cabecera(c);
    }
    TPuntoLeidoPlugIn leido;
    if (!Convierte_Punto_PlugIn(*punto, leido)) return 0;
    return receptor.Toma_Punto(leido) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace

bool Convierte_Punto_PlugIn(const TPuntoPlugIn& punto, TPuntoLeidoPlugIn& leido) {
  double lon = punto.longitud, lat = punto.latitud;
  // The finite test is needed because a NaN passes both range comparisons; 180 is accepted, 180.5
  // is not.
  if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lon) > 180 || std::fabs(lat) > 90) return false;
  TPuntoGrados grados(lon, lat, punto.altitud);
  DString error;
  if (!Transforma_Grados_Datum(grados, 0, -1, error)) return false;
  if (!std::isfinite(grados.x) || !std::isfinite(grados.y)) return false;
  // The altitude is the plug-in's own, not the one in the transformed position.
  leido.Posicion = TPuntoCoord(grados.x, grados.y, static_cast<float>(punto.altitud));
  leido.Altitud = punto.altitud;
  leido.Altitud_Presion = punto.altitud_presion;
  leido.Tiempo = punto.tiempo;
  leido.Nombre = Texto_Seguro(punto.nombre);
  leido.Comentario = Texto_Seguro(punto.comentario);
  leido.Simbolo = Texto_Seguro(punto.simbolo);
  return true;
}

TLecturaPuntosPlugIn::TLecturaPuntosPlugIn(TReceptorPuntosPlugIn& receptor) : TLecturaPlugIn{} {
  tamanyo = sizeof(TLecturaPlugIn);
  contexto = &receptor;
  punto = Punto;
}
