// Earth-centred Cartesian coordinates (X, Y, Z in metres) on the ellipsoid
// of datum 0 of the table, or on the sphere of its semi-major axis.
//
// Accuracy (test Tablas/Oraculo.ForwardMatchesAndInverseReturnsTheStartPoint, against PROJ's cs2cs): within 0.1 mm
// both ways on the ellipsoid and on the sphere, heights up to 12 km.
#pragma once
#include "geodesy/TProyeccionVirtual.h"

class TProyeccionECEF : public TProyeccionVirtual {
 public:
  // Type id 23 (ellipsoid) or 24 (sphere).
  explicit TProyeccionECEF(int32_t tipo = PROY_ECEF);

  bool Grados_a_Plano(const vector3D& geo, vector3D& plano, int datum) const override;
  bool Plano_a_Grados(const vector3D& plano, vector3D& geo, int datum) const override;
  TProyeccionVirtual* Clona() const override;
  const char* Retorna_Nombre_Corto() const override { return "ECEF"; }
  DString Retorna_Nombre() const override { return "Earth Centered Proyection, XYZ"; }
  bool Es_Sistema_Seleccionable() const override { return true; }
  bool Indicador_Modo(int) const override { return true; }

  bool Es_Esfera() const { return esfera_ != 0; }

 private:
  // a and e^2 of the surface in use.
  bool Superficie(double& a, double& e2) const;

  uint8_t esfera_;
};
