// The five-parameter Transverse Mercator and the projections built on it:
// the British National Grid and the Irish Grid with their grid letters, and
// the user-defined Transverse Mercator read from a definition file.
//
// Accuracy (test Tablas/Oraculo.ForwardMatchesAndInverseReturnsTheStartPoint, against PROJ's cs2cs): the British
// grid within 1 mm forward and 3 mm inverse over Great Britain, the Irish Grid (EPSG:29902) within 0.1 and 0.5 mm;
// the British grid equals EPSG:27700 within 1 mm once its scale factor's difference is taken out
// (OraculoBNG.DiffersFromTheEpsgGridOnlyByTheScaleFactor).
#pragma once
#include "geodesy/TProyeccionVirtual.h"
#include "geodesy/TransversaMercator.h"

class TProyeccionTransversalMercator : public TProyeccionVirtual {
 public:
  TProyeccionTransversalMercator();

  void Escribe_Parametros(DString& texto) const override;
  bool Lee_Parametros(const VectorI<DString>& campos) override;
  bool Lee_Parametros_MAP(const VectorI<DString>& campos) override;
  bool Grados_a_Plano(const vector3D& geo, vector3D& plano, int datum) const override;
  bool Plano_a_Grados(const vector3D& plano, vector3D& geo, int datum) const override;
  TProyeccionVirtual* Clona() const override;
  const char* Retorna_Nombre_Corto() const override { return "Transversal Mercator"; }
  DString Retorna_Nombre() const override { return Retorna_Nombre_Corto(); }
  bool Indicador_Modo(int) const override { return true; }
  void Retorna_Area_Valida(TRectCoord& rectangulo) const override;

  // Central meridian, latitude of origin, false northing, false easting, scale.
  TParamTM parametros;

 protected:
  TProyeccionTransversalMercator(int32_t tipo, const TParamTM& p);
};

// Grids whose parameters are fixed: the readers accept and ignore fields.
class TProyeccion_TM_Rejilla : public TProyeccionTransversalMercator {
 public:
  void Escribe_Parametros(DString&) const override {}
  bool Lee_Parametros(const VectorI<DString>&) override { return true; }
  bool Lee_Parametros_MAP(const VectorI<DString>&) override { return true; }
  bool Es_Sistema_Seleccionable() const override { return true; }
  bool Usa_Zona() const override { return true; }

 protected:
  TProyeccion_TM_Rejilla(int32_t tipo, const TParamTM& p, const char* datum);
};

// Grid letters of the British and Irish grids: five rows counted northward
// and five columns eastward from the grid's south-west corner.
extern const char* const kLetrasRejilla[5];

class TProyeccion_TM_BNG : public TProyeccion_TM_Rejilla {
 public:
  TProyeccion_TM_BNG();
  TProyeccionVirtual* Clona() const override;
  const char* Retorna_Nombre_Corto() const override { return "BGN (British National Grid)"; }
  DString Retorna_Nombre() const override { return Retorna_Nombre_Corto(); }
  // Two letters of the 500 km and 100 km squares, "--" outside the grid.
  bool Plano_a_PuntoZona(const vector3D& plano, TPuntoProyZona& punto) const override;
  bool PuntoZona_a_Plano(const TPuntoProyZona& punto, vector3D& plano) const override;
};

class TProyeccion_TM_Irish : public TProyeccion_TM_Rejilla {
 public:
  TProyeccion_TM_Irish();
  TProyeccionVirtual* Clona() const override;
  const char* Retorna_Nombre_Corto() const override { return "Irish Grid"; }
  DString Retorna_Nombre() const override { return Retorna_Nombre_Corto(); }
  // One letter of the 100 km square, "--" outside the grid.
  bool Plano_a_PuntoZona(const vector3D& plano, TPuntoProyZona& punto) const override;
  bool PuntoZona_a_Plano(const TPuntoProyZona& punto, vector3D& plano) const override;
};

// A Transverse Mercator defined by a user file "projections\LurmaTMProy_*.dat"
// of KEY=VALUE lines.
class TProyeccion_TM_File : public TProyeccionTransversalMercator {
 public:
  TProyeccion_TM_File(const DString& ruta, int32_t tipo);

  // Reads the definition file; false when it is rejected (values read up
  // to the rejection stay in the object).
  bool Lee_Fichero();

  void Escribe_Parametros(DString&) const override {}
  bool Lee_Parametros(const VectorI<DString>&) override { return true; }
  bool Lee_Parametros_MAP(const VectorI<DString>&) override { return true; }
  TProyeccionVirtual* Clona() const override;
  const char* Retorna_Nombre_Corto() const override { return nombre_.Cadena(); }
  DString Retorna_Nombre() const override { return nombre_; }
  bool Es_Sistema_Seleccionable() const override { return true; }

  const DString& Ruta() const { return ruta_; }

 private:
  // One KEY=VALUE line; false rejects the file.
  bool Lee_Linea(const DString& linea, bool& vista_version, bool& vista_clave);

  DString ruta_;
  DString nombre_;
};
