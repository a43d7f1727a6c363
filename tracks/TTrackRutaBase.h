// The common base of routes and tracks. It adds operations 83 to 111 to the
// 83 of the element, through which graphs, data panels and the moving object
// ask either kind for its points, times, distances and legs. A leg runs from
// one waypoint of the point owner's list to the next (route points, or the
// markers of a track).
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/utiles/TTemps.h"
#include "elements/TBalizas.h"
#include "graphics/values/vector2D.h"

class TInfoTramo;
class TProyeccion;
class TListaFitxCont;
class TValCampo;

// The line through a route point used to decide that it was passed: the
// point and a direction, in UTM metres.
class TLineaPaso {
 public:
  vector2D Punto{0, 0};
  vector2D Direccion{0, 0};
};

// What operation 111 answers: the state at a time (filled by the subclasses).
class TEstadoTrack {
 public:
  TPuntoCoord Posicion;
  int32_t Indice = -1;
  double Fraccion = 0;
  // What the caller asks (ESTADO_* bits) and, for ESTADO_CAMPO, which field.
  uint32_t Peticion = 0;
  int32_t Campo = 0;
  uint8_t Despues_Del_Final = 0;  // the time lies more than 1 s after the point found
  uint8_t Interpolado = 0;        // 0: at or before the first point
  float Rumbo = 0;                // radians clockwise from grid north
  double Velocidad_Aire = 0, Altitud_1 = 0, Altitud_2 = 0, Inclinacion = 0, Ascenso = 0, Velocidad = 0;
  double Valor_Campo = 0;
  TListaFitxCont* Adjunto = nullptr;  // not owned
  double Segundos_Tramo = 0;          // since the start of the segment of the attachment
};

enum : uint32_t {
  ESTADO_POSICION = 0x1,
  ESTADO_RUMBO_NORTE_SUR = 0x2,
  ESTADO_VELOCIDAD_AIRE = 0x4,
  ESTADO_ALTITUD_1 = 0x10,
  ESTADO_ALTITUD_2 = 0x20,
  ESTADO_INCLINACION = 0x40,
  ESTADO_ASCENSO = 0x100,
  ESTADO_VELOCIDAD = 0x200,
  ESTADO_ADJUNTO = 0x800,
  ESTADO_CAMPO = 0x1000,
};

class TTrackRutaBase : public TBalizasBase {
 public:
  TTrackRutaBase(TElementoGPS* padre, uint8_t tipo);
  ~TTrackRutaBase() override;

  /* 83 */ virtual int32_t Num_Puntos() { return 0; }
  /* 84 */ virtual int32_t Indice_Punto_Hora(const TTemps& /*hora*/, int /*fuerza*/) { return -1; }
  /* 85 */ virtual bool Existe_Punto(int32_t /*i*/) { return false; }
  /* 86 */ virtual bool Rango_Campo(int32_t /*campo*/, double& /*minimo*/, double& /*maximo*/, int /*bruto*/,
                                    int32_t /*desde*/, int32_t /*hasta*/) {
    return false;
  }
  /* 87 */ virtual bool Sin_Horas() { return true; }
  /* 88 */ virtual TTempsUTC Hora_Inicio() = 0;
  /* 89 */ virtual TTempsUTC Hora_Final() = 0;
  /* 90 */ virtual TTempsLocal Hora_Local_Punto(int32_t /*i*/) { return TTempsLocal(); }
  /* 91 */ virtual TTempsUTC Hora_Punto(int32_t /*i*/) { return TTempsUTC(); }
  /* 92 */ virtual TTempsUTC Hora_Punto_Tramo(int32_t /*tramo*/, int32_t i) { return Hora_Punto(i); }
  /* 93 */ virtual double Distancia_Total() { return 0; }
  /* 94 */ virtual double Distancia_Punto(int32_t /*i*/) { return 0; }
  /* 95 */ virtual double Distancia_Punto_Tramo(int32_t /*tramo*/, int32_t i) { return Distancia_Punto(i); }
  // Null (no buffer) when the point has no name to give.
  /* 96 */ virtual DString Nombre_Punto(int32_t /*i*/) { return DString(); }
  /* 97 */ virtual bool Tiene_Nombres() { return true; }
  /* 98 */ virtual int32_t Indice_Punto_Distancia(double /*metros*/) { return -1; }
  /* 99 */ virtual bool Punto_a_Tramo(int32_t /*i*/, int32_t& /*tramo*/, int32_t& /*indice*/) { return false; }
  /* 100 */ virtual bool Retorna_Val_Campo_Tramo(int32_t /*campo*/, int32_t /*tramo*/, int32_t /*i*/,
                                                 TValCampo& /*valor*/, int /*flags*/) {
    return false;
  }
  /* 101 */ virtual bool Tiene_Altitudes() { return true; }
  /* 102 */ virtual bool Consulta_102() { return false; }
  /* 103 */ virtual bool Consulta_103() { return false; }
  /* 104 */ virtual double Distancia_Hasta(int32_t i) { return Distancia_Entre(0, i); }
  /* 105 */ virtual double Distancia_Entre(int32_t a, int32_t b) = 0;
  /* 106 */ virtual double Distancia_Desde(int32_t i) { return Distancia_Entre(i, Ultima_Baliza()); }
  /* 107 */ virtual bool Tiene_Tramos() { return true; }
  /* 108 */ virtual bool Tiene_Tramo(int32_t /*tramo*/) { return true; }
  /* 109 */ virtual bool Info_Tramo(int32_t tramo, const TPuntoCoord& posicion, TInfoTramo& info) = 0;
  /* 110 */ virtual bool Dato_Tramo(double /*posicion*/, double& /*a*/, double& /*b*/, double& /*c*/) { return false; }
  /* 111 */ virtual bool Estado_En_Hora(const TTemps& /*hora*/, TEstadoTrack& /*estado*/) { return false; }

  // The last waypoint index of the point owner: the smaller of its count and
  // capacity, minus 1.
  int32_t Ultima_Baliza() const;

  // ---- following a route or track with the live position (Seguimiento.cpp)
  // Updates the progress index (leg + fraction covered, -1 not started) and
  // the progress distance (metres from the start) kept by the caller. With
  // leg paths the nearest path point is searched (`encontrado` and
  // `cercano`); otherwise arrival at the next point is tested. The answer:
  // the leg changed (leg paths) or a point was reached (waypoints).
  bool Actualiza_Progreso(double& progreso, double& distancia, const TPuntoCoord& posicion, uint8_t& encontrado,
                          TPuntoCoord& cercano, const TProyeccion* proyeccion);
  // The pass line of waypoint `indice`; false with fewer than 2 waypoints.
  bool Geometria_Punto(int32_t indice, TLineaPaso& linea);

  TBalizasBase* Duenyo_Puntos;
  uint32_t Palabras[2] = {0, 0};  // a route's colour in the first
};
