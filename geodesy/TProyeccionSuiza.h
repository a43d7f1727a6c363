// The Swiss grid by its polynomial series, on CH-1903 coordinates (the
// datum argument is not used).
//
// Accuracy (test Tablas/Oraculo.ForwardMatchesAndInverseReturnsTheStartPoint, against PROJ's cs2cs): within 1.1 mm
// of EPSG:21781 forward over Switzerland, 0.2 m inverse.
#pragma once
#include "geodesy/TProyeccionVirtual.h"

class TProyeccionSuiza : public TProyeccionVirtual {
 public:
  TProyeccionSuiza();

  bool Grados_a_Plano(const vector3D& geo, vector3D& plano, int datum) const override;
  bool Plano_a_Grados(const vector3D& plano, vector3D& geo, int datum) const override;
  TProyeccionVirtual* Clona() const override { return new TProyeccionSuiza; }
  const char* Retorna_Nombre_Corto() const override { return "Swiss Grid"; }
  DString Retorna_Nombre() const override { return "Swiss Grid"; }
  bool Es_Sistema_Seleccionable() const override { return true; }
  bool Indicador_Modo(int) const override { return true; }
  void Retorna_Area_Valida(TRectCoord& rectangulo) const override;
  // Has no use; 0.
  virtual bool Operacion_Extra() { return false; }
};
