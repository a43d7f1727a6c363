// The American polyconic projection on the sphere of the datum's semi-major
// axis. The y origin lies at latitude -180 degrees: y = a pi on the equator.
//
// Accuracy (test Tablas/Oraculo.ForwardMatchesAndInverseReturnsTheStartPoint, against PROJ's cs2cs): within 0.1 mm
// both ways, longitudes -80 to -28, latitudes -55 to 70.
#pragma once
#include "geodesy/TProyeccionVirtual.h"

class TProyeccionPolyconic : public TProyeccionVirtual {
 public:
  TProyeccionPolyconic() : TProyeccionVirtual(PROY_POLYCONIC) {}

  void Escribe_Parametros(DString& texto) const override;
  bool Lee_Parametros(const VectorI<DString>& campos) override;
  bool Lee_Parametros_MAP(const VectorI<DString>& campos) override;
  bool Grados_a_Plano(const vector3D& geo, vector3D& plano, int datum) const override;
  bool Plano_a_Grados(const vector3D& plano, vector3D& geo, int datum) const override;
  TProyeccionVirtual* Clona() const override;
  const char* Retorna_Nombre_Corto() const override { return "Polyconic"; }
  DString Retorna_Nombre() const override { return "Polyconic"; }
  void Anyade_Parametros(VectorP<TParamProy>& lista, int flag) override;
  bool Inicializa() override;
  bool Indicador_Modo(int) const override { return true; }
  void Retorna_Area_Valida(TRectCoord& rectangulo) const override;

  double longitud_origen = 0.0;  // degrees
  double longitud_origen_rad = 0.0;
};
