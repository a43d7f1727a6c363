// Geographic coordinates as a plane: degrees as they are, or (metres mode)
// degrees times the metres per degree of the datum's equator.
#pragma once
#include "geodesy/TProyeccionVirtual.h"

class TProyeccionLatLon : public TProyeccionVirtual {
 public:
  TProyeccionLatLon();

  bool Grados_a_Plano(const vector3D& geo, vector3D& plano, int datum) const override;
  bool Plano_a_Grados(const vector3D& plano, vector3D& geo, int datum) const override;
  TProyeccionVirtual* Clona() const override;
  const char* Retorna_Nombre_Corto() const override { return "Lat/Long"; }
  DString Retorna_Nombre() const override;
  void Anyade_Parametros(VectorP<TParamProy>& lista, int flag) override;
  void Asigna_Metros(bool metros) override { metros_ = metros ? 1 : 0; }
  bool Es_Sistema_Seleccionable() const override { return true; }
  bool Indicador_Modo(int) const override { return true; }
  bool Retorna_Factores_Escala(const TPuntoCoord& punto, double& kx, double& ky) const override;
};

// The Lat/Long projection that the factory makes for id 17 (its own id is 1).
class TProyeccionLatLonGrados : public TProyeccionLatLon {
 public:
  TProyeccionLatLonGrados() = default;
};
