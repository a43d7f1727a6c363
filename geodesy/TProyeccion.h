// The projection holder: the coordinate system of a plane as the rest of the
// system passes it around (a map's projection, a view's, the default
// projection setting). It holds at most one projection and adds plane units
// for x and y, a false offset and an altitude scale; it creates projections
// from type ids, writes and reads the one-line text form of calibration
// files and settings, converts points and compares two holders.
//
// Text form: "<id>,<short name>,<parameters each followed by ','>" and, when
// units, scale or offset differ from their defaults, the tail
// "|<unit x>,<unit y>,<altitude scale>,<offset x>,<offset y>"; reals with
// 8 decimals. Examples: "0,UTM,31,N," and
// "0,UTM,31,N,|m,m,1.00000000,250.00000000,-100.00000000".
//
// The projection is shared: code that keeps pointing at a holder's
// projection takes Proyeccion_Compartida(), and a projection replaced in
// the holder lives on until the last such user lets it go.
#pragma once
#include <cstdint>
#include <memory>

#include "base/core/DString.h"
#include "base/geometria/TMatriz3.h"
#include "geodesy/TProyeccionVirtual.h"
#include "graphics/values/vector2D.h"

class TCoordenada;
class TPuntoCoord;
class TPuntoProyZona;
class TRectReal;

class TProyeccion {
 public:
  TProyeccion() = default;
  // A copy holds a clone of the other's projection, its units and offset
  // (the altitude scale is the default one, as for an assignment).
  TProyeccion(const TProyeccion& otro);
  virtual ~TProyeccion() = default;

  // Holds a clone of the other's projection (nothing when it has none) and
  // copies its units and offset; the altitude scale is kept.
  TProyeccion& operator=(const TProyeccion& otro);
  // The same from a holder that may be absent (null empties this one).
  void Asigna(const TProyeccion* otro);

  void Borra() { proyeccion_.reset(); }
  bool Esta_Vacia() const { return !proyeccion_; }
  // Creates the projection of a type id (kept unchanged when the one held
  // already has it); ids the factory does not build are cloned from the
  // projection list. False when nothing can be created.
  bool Crea_Proyeccion(int tipo);
  // A Transverse Mercator with its defaults and this longitude of origin.
  void Crea_TM_Meridiano(double longitud_origen);
  // Holds a projection (taking ownership); null empties the holder.
  void Pon_Proyeccion(TProyeccionVirtual* proyeccion);

  TProyeccionVirtual* Proyeccion() const { return proyeccion_.get(); }
  std::shared_ptr<TProyeccionVirtual> Proyeccion_Compartida() const { return proyeccion_; }

  int Retorna_Tipo() const { return proyeccion_ ? proyeccion_->Tipo() : -1; }
  // The projection's name with its unit word; empty when none.
  DString& Retorna_Nombre(DString& nombre) const;
  void Asigna_Zona(const TZonaUTM& zona);
  void Retorna_Zona(TZonaUTM& zona) const;
  void Asigna_Metros_LatLon(bool metros);
  bool Es_Metros() const;
  void Retorna_Factores_Escala(const TPuntoCoord& punto, double& kx, double& ky) const;
  // The preferred datum of the projection; -1 when none.
  int Datum_Preferido() const;
  bool Asigna_Zona_De_Coord(const TPuntoCoord& punto);
  // A geographic point as a plane point with its zone text.
  bool Coord_a_PuntoZona(const TPuntoCoord& punto, TPuntoProyZona& salida, int datum) const;
  // The projection's name for ECW files; false for projections they lack.
  bool Nombre_ECW(DString& nombre) const;

  // ---- conversions (false when no projection is held or it refuses the point)
  bool Coord_a_Plano(const TPuntoCoord& punto, vector3D& plano, int datum) const;
  bool Coord_a_XY(const TPuntoCoord& punto, vector2D& plano, int datum) const;
  bool Coordenada_a_Plano(const TCoordenada& coordenada, vector3D& plano, int datum) const;
  bool Plano_a_Coord(const vector3D& plano, TPuntoCoord& punto, int datum) const;
  // The coordinate comes out in the projection's own kind.
  bool Plano_a_Coordenada(const vector3D& plano, TCoordenada& coordenada, int datum) const;
  bool XY_a_Coord(const vector2D& plano, TPuntoCoord& punto, int datum) const;
  // A zone point to a geographic point, without units, offsets or altitude scale.
  bool Plano_Zona_a_Coord(const TPuntoProyZona& zona, TPuntoCoord& punto, int datum) const;

  // ---- text form
  // Appends the text form (nothing when no projection is held).
  void Retorna_Texto(DString& texto) const;
  // Reads a text form; on failure the error text says why.
  bool Lee_Texto(const DString& texto, DString& error);

  // Same projection: the same object, or the same type id with equal
  // parameter descriptors.
  bool Es_Igual(const TProyeccion& otro) const;

  // True when units, altitude scale and offset are the defaults.
  bool Estado_Por_Defecto() const;

  int32_t unidad_x = 10;  // unit codes of the plane; 10 = metres
  int32_t unidad_y = 10;
  vector3D desplazamiento{0, 0, 0};  // false offset in plane units (z unused)
  double escala_altitud = 1.0;

 private:
  void Metros_a_Plano(vector3D& p) const;
  void Plano_a_Metros(vector3D& p) const;
  // Holds the factory's projection of the type id when its short name is `nombre`.
  bool Crea_Por_Tipo(int tipo, const DString& nombre);

  std::shared_ptr<TProyeccionVirtual> proyeccion_;
};

// How Lee_Texto turns a projection name into a projection: empties the
// holder and, when the name is recognised, makes it hold that projection.
// The projection import installs its full recognition here; until it does,
// the names of the projection list are recognised (Reconoce_Nombre_Lista).
using TReconoceNombre = bool (*)(TProyeccion& proyeccion, const DString& nombre);
TReconoceNombre Pon_Reconoce_Nombre(TReconoceNombre funcion);
TReconoceNombre Reconoce_Nombre_Actual();
// The list step of the recognition: a clone of the list's projection of
// that name (short, long or other name).
bool Reconoce_Nombre_Lista(TProyeccion& proyeccion, const DString& nombre);

// Fits the plane-to-plane transform of a rectangle of the source holder's
// plane into the target holder's plane through three of its corners.
bool Calcula_Calibracion_Esquinas(const TRectReal& rectangulo, const TProyeccion& origen,
                                  int datum_origen, const TProyeccion& destino, int datum_destino,
                                  TMatriz3& matriz);
