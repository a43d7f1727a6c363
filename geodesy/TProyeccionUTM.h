// UTM as a projection with one zone, and the Automatic projection, a UTM
// whose zone callers choose from the point being shown.
//
// Accuracy: the engine's (TransversaMercator.h, within 1 mm of GeoConvert). Cost (bench_utm): geographic to UTM and
// back at 3.17 million points a second, and 2.57 million through PROJ's C API in the same program (LURMA_BENCH_PROJ).
#pragma once
#include "geodesy/TProyeccionVirtual.h"

class TProyeccionUTM : public TProyeccionVirtual {
 public:
  // Zone 0 means not chosen yet; the letter starts as 'T' (northern) or 'D'.
  explicit TProyeccionUTM(int zona = 0, bool norte = true);

  void Escribe_Parametros(DString& texto) const override;
  bool Lee_Parametros(const VectorI<DString>& campos) override;
  bool Grados_a_Plano(const vector3D& geo, vector3D& plano, int datum) const override;
  bool Plano_a_Grados(const vector3D& plano, vector3D& geo, int datum) const override;
  TProyeccionVirtual* Clona() const override;
  const char* Retorna_Nombre_Corto() const override { return "UTM"; }
  DString Retorna_Nombre() const override;
  DString& Retorna_Nombre_Unidades(DString& nombre) const override;
  void Anyade_Parametros(VectorP<TParamProy>& lista, int flag) override;
  bool Coordenada_a_Plano(const TCoordenada& coordenada, vector3D& plano, int datum) const override;
  // The result is a UTM coordinate, never a geographic one.
  bool Plano_a_Coordenada(const vector3D& plano, TCoordenada& coordenada, int datum) const override;
  bool Inicializa() override;
  bool Asigna_Zona(const TZonaUTM& zona) override;
  void Retorna_Zona(TZonaUTM& zona) const override;
  bool Es_Sistema_Seleccionable() const override { return true; }
  bool Indicador_Modo(int) const override { return true; }
  bool Plano_a_PuntoZona(const vector3D& plano, TPuntoProyZona& punto) const override;
  bool PuntoZona_a_Plano(const TPuntoProyZona& punto, vector3D& plano) const override;
  bool Usa_Zona() const override { return true; }
  bool Usa_Hemisferio() const override { return true; }
  void Retorna_Area_Valida(TRectCoord& rectangulo) const override;
  bool Asigna_Zona_De_Coord(const TPuntoCoord& punto) override;
  // Has no use; 0.
  virtual bool Operacion_Extra() { return false; }

  // Reads a "ZONE" text ("Zone 31N", "ZONE_31_S", ...): the digits are the
  // zone number, the last other character the hemisphere ('N' northern).
  // Nothing changes when the number is 0.
  void Lee_Texto_Zona(const DString& texto);

  int Numero_Zona() const { return zona_.numero; }
  char Letra_Zona() const { return zona_.letra; }
  bool Es_Norte() const { return norte_ != 0; }

 protected:
  TZonaUTM zona_;
  uint8_t norte_ = 1;
};

class TProyeccionDefault : public TProyeccionUTM {
 public:
  TProyeccionDefault();

  // Reads nothing (the zone is chosen from the points shown).
  bool Lee_Parametros(const VectorI<DString>&) override { return true; }
  TProyeccionVirtual* Clona() const override;
  const char* Retorna_Nombre_Corto() const override { return "Automatic"; }
  DString Retorna_Nombre() const override;
  void Anyade_Parametros(VectorP<TParamProy>& lista, int flag) override;
  bool Es_Sistema_Seleccionable() const override { return false; }
  bool Indicador_Modo(int modo) const override { return modo == 0; }
};
