// Mercator on the sphere of the datum's semi-major axis, without a central
// meridian (longitudes from Greenwich).
//
// Accuracy (test Tablas/Oraculo.ForwardMatchesAndInverseReturnsTheStartPoint, against PROJ's cs2cs): within 0.1 mm
// both ways, longitudes -179 to 179, latitudes -84 to 84.
#pragma once
#include "geodesy/TProyeccionVirtual.h"

class TProyeccionMercator : public TProyeccionVirtual {
 public:
  TProyeccionMercator() : TProyeccionVirtual(PROY_MERCATOR) {}

  bool Grados_a_Plano(const vector3D& geo, vector3D& plano, int datum) const override;
  bool Plano_a_Grados(const vector3D& plano, vector3D& geo, int datum) const override;
  TProyeccionVirtual* Clona() const override { return new TProyeccionMercator; }
  const char* Retorna_Nombre_Corto() const override { return "Mercator"; }
  DString Retorna_Nombre() const override;
  bool Indicador_Modo(int) const override { return true; }
  bool Retorna_Factores_Escala(const TPuntoCoord& punto, double& kx, double& ky) const override;
};
