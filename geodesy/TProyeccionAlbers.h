// The Albers equal-area conic on the ellipsoid of the datum of the
// conversion (the configured one when it is -1).
//
// Inicializa stores the constants for the datum of the last initialisation;
// a conversion with another datum (the configured datum resolved to its
// table index first) computes them for that datum without storing them, so
// a projection shared by several users is never written by a conversion.
//
// Accuracy (test Tablas/Oraculo.ForwardMatchesAndInverseReturnsTheStartPoint, against PROJ's cs2cs): within 0.1 mm
// both ways on WGS 84 over the conterminous United States and on the Airy ellipsoid.
#pragma once
#include "geodesy/TProyeccionVirtual.h"

class TProyeccionAlbers : public TProyeccionVirtual {
 public:
  TProyeccionAlbers() : TProyeccionVirtual(PROY_ALBERS) {}

  void Escribe_Parametros(DString& texto) const override;
  bool Lee_Parametros(const VectorI<DString>& campos) override;
  bool Grados_a_Plano(const vector3D& geo, vector3D& plano, int datum) const override;
  bool Plano_a_Grados(const vector3D& plano, vector3D& geo, int datum) const override;
  TProyeccionVirtual* Clona() const override;
  const char* Retorna_Nombre_Corto() const override { return "Albers"; }
  DString Retorna_Nombre() const override { return "Albers"; }
  bool Inicializa() override;
  bool Indicador_Modo(int) const override { return true; }
  // Does nothing.
  virtual void Operacion_Extra() {}

  double longitud_origen = 0.0;  // degrees
  double latitud_origen = 30.0;
  double falso_este = 0.0;  // metres
  double falso_norte = 0.0;
  double paralelo_1 = 30.0;  // degrees
  double paralelo_2 = 45.0;

  struct TConstantes {
    int32_t datum = -2;  // table index they hold; -2 = none yet
    double a = 0, b = 0, c = 0, es = 0, e = 0, rho0 = 0, n = 0;
  };
  const TConstantes& Constantes() const { return constantes_; }
  // The datum of the constants Inicializa uses (negative: the configured one).
  void Pon_Datum(int32_t datum) { datum_inicial_ = datum; }

 private:
  bool Calcula(int datum, TConstantes& c) const;
  const TConstantes* Actuales(int datum, TConstantes& local) const;

  int32_t datum_inicial_ = -1;
  TConstantes constantes_;
};
