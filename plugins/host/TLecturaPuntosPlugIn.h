// The point reading record handed to LurmaPlugIn_Read_Track2 and
// LurmaPlugIn_Read_Wpts2: its point function converts each point from
// WGS 84 (datum 0 of the datum table) to the configured datum and passes
// it, with the file's header, to the document being filled. A point that
// cannot be converted (no finite position within +-180 and +-90 degrees,
// or a failed datum transform) is not taken: the function answers 0.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "geodesy/TPuntoCoord.h"
#include "plugins/include/lurma_plugin.h"

struct TCabeceraLeidaPlugIn {
  int32_t Numero_Puntos = 0;  // announced; above 0 lets a track reserve room
  DString Nombre_Corto;
  DString Descripcion;
  DString Despegue;
};

struct TPuntoLeidoPlugIn {
  TPuntoCoord Posicion;       // configured datum; its altitude is the GPS altitude
  double Altitud = 0;         // metres: GPS altitude of a track point, altitude of a waypoint
  double Altitud_Presion = 0; // metres (tracks)
  double Tiempo = 0;          // seconds since 1970-01-01 00:00 UTC (tracks)
  DString Nombre;             // waypoints
  DString Comentario;
  DString Simbolo;
};

// Implemented by the documents a plug-in reader fills (tracks, waypoint files).
class TReceptorPuntosPlugIn {
 public:
  virtual ~TReceptorPuntosPlugIn() = default;
  // The file's header, offered with every point (a track takes it while it
  // has no points; a waypoint file ignores it).
  virtual void Cabecera(const TCabeceraLeidaPlugIn&) {}
  // True when the point was taken.
  virtual bool Toma_Punto(const TPuntoLeidoPlugIn& punto) = 0;
};

class TLecturaPuntosPlugIn : public TLecturaPlugIn {
 public:
  explicit TLecturaPuntosPlugIn(TReceptorPuntosPlugIn& receptor);
  TLecturaPuntosPlugIn(const TLecturaPuntosPlugIn&) = delete;
  TLecturaPuntosPlugIn& operator=(const TLecturaPuntosPlugIn&) = delete;
};

// The conversion the point function applies: false when the point is not taken.
bool Convierte_Punto_PlugIn(const TPuntoPlugIn& punto, TPuntoLeidoPlugIn& leido);
