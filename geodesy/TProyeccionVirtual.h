// The map projection interface: every projection of the system derives from
// TProyeccionVirtual, which carries its type id (also the code under which a
// coordinate system is stored in settings and files) and the virtual
// operations between geographic coordinates and the projection plane, the
// parameter texts, names, zones, scale factors and the valid area.
//
// Geographic points are vector3D values holding longitude (x, degrees east),
// latitude (y, degrees north) and altitude (z, metres); plane points hold
// easting, northing and height. A datum is an index of the datum table, -1
// meaning the configured datum.
//
// TParamProy describes one editable parameter of a projection; a projection
// publishes its descriptors with Anyade_Parametros and two holders compare
// projections by comparing their descriptor lists.
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "geodesy/TPuntoUTM.h"
#include "graphics/values/vector2D.h"

class TCoordenada;
class TPuntoCoord;
class TPuntoProyZona;
class TRectCoord;
class TDatum;

// Type ids of the projection classes (ids 13, 15, 16, 20 and 22 are unused;
// 100 and above are the user Transverse Mercator projections).
enum : int32_t {
  PROY_UTM = 0,
  PROY_LATLON = 1,
  PROY_MERCATOR = 2,
  PROY_TRANSVERSAL_MERCATOR = 3,
  PROY_LAMBERT_2SP = 4,
  PROY_LAMBERT_1SP = 5,
  PROY_BNG = 6,
  PROY_IRISH = 7,
  PROY_LAMBERT_I = 8,
  PROY_LAMBERT_II = 9,
  PROY_LAMBERT_III = 10,
  PROY_LAMBERT_IV = 11,
  PROY_LAMBERT_II_ETENDU = 12,
  PROY_SUIZA = 14,
  PROY_LATLON_GRADOS = 17,  // factory id only: the object reports id 1
  PROY_POLYCONIC = 18,
  PROY_DEFAULT = 19,
  PROY_LAMBERT_ALPS = 21,
  PROY_ECEF = 23,
  PROY_ECEF_ESFERA = 24,
  PROY_ALBERS = 25,
  PROY_TM_FICHERO = 100,
};

// Degrees to radians and back, as used throughout the projections.
constexpr double kGradosARadianes = 0.017453292519943295;
constexpr double kRadianesAGrados = 57.29577951308232;

// Kinds of parameter descriptor.
enum : int32_t {
  PARAM_REAL_OPCION = 1,  // a double with an option byte
  PARAM_REAL = 2,
  PARAM_ENTERO = 3,  // a 32-bit integer with a range
  PARAM_LOGICO = 4,  // a byte flag
  PARAM_BYTE = 5,    // a signed byte with a range
};

// One parameter descriptor. The value pointers point into the projection
// that published it, so a descriptor list is valid only while it lives.
class TParamProy {
 public:
  int32_t tipo = 0;
  double* valor_real = nullptr;
  int32_t* valor_entero = nullptr;
  int32_t minimo = -9999;
  int32_t maximo = -9999;
  uint8_t opcion = 0;
  DString nombre;
  uint8_t* valor_logico = nullptr;
  int8_t* valor_byte = nullptr;
};

// The builders append a new descriptor to the list and return its index.
int Anyade_Param_Real_Opcion(VectorP<TParamProy>& lista, double* valor, const char* nombre,
                             uint8_t opcion);
int Anyade_Param_Real(VectorP<TParamProy>& lista, double* valor, const char* nombre);
int Anyade_Param_Entero(VectorP<TParamProy>& lista, int32_t* valor, const char* nombre,
                        int32_t minimo, int32_t maximo);
int Anyade_Param_Logico(VectorP<TParamProy>& lista, uint8_t* valor, const char* nombre);
int Anyade_Param_Byte(VectorP<TParamProy>& lista, int8_t* valor, const char* nombre,
                      int32_t minimo, int32_t maximo);

// True when both descriptors hold the same value: same kind (not 0), equal
// option bytes for kind 1, doubles within 1e-6, equal integers or bytes; a
// null value pointer on either side never compares equal.
bool Compara_Param(const TParamProy& a, const TParamProy& b);

class TProyeccionVirtual {
 public:
  explicit TProyeccionVirtual(int32_t tipo);
  virtual ~TProyeccionVirtual();
  // Projections are copied only through Clona.
  TProyeccionVirtual(const TProyeccionVirtual&) = delete;
  TProyeccionVirtual& operator=(const TProyeccionVirtual&) = delete;

  // Appends the parameters to a text, each followed by ","; the caller has
  // set 8 decimals.
  virtual void Escribe_Parametros(DString& texto) const;
  // Reads the parameters from a field list whose element 0 is the
  // projection's name and whose next elements are those Escribe_Parametros
  // writes; recomputes the derived values.
  virtual bool Lee_Parametros(const VectorI<DString>& campos);
  // Reads the parameters from the fields of a MAP file's "Projection Setup"
  // line (element 0 is the line's key).
  virtual bool Lee_Parametros_MAP(const VectorI<DString>& campos);
  // No meaning is given to it; 0.
  virtual bool Operacion_Reservada();
  // Forward and inverse projection. The output is unspecified on failure.
  virtual bool Grados_a_Plano(const vector3D& geo, vector3D& plano, int datum) const = 0;
  virtual bool Plano_a_Grados(const vector3D& plano, vector3D& geo, int datum) const = 0;
  // A new object of the same class with the same parameters; the caller owns it.
  virtual TProyeccionVirtual* Clona() const = 0;
  // The short name used in the text form.
  virtual const char* Retorna_Nombre_Corto() const = 0;
  // The display name (some come from the language texts, hence a copy).
  virtual DString Retorna_Nombre() const = 0;
  // The display name with the unit word; returns `nombre`.
  virtual DString& Retorna_Nombre_Unidades(DString& nombre) const;
  // Appends the parameter descriptors; Lat/Long and Automatic add nothing
  // when the flag is non-zero.
  virtual void Anyade_Parametros(VectorP<TParamProy>& lista, int flag);
  // Any coordinate to the plane, and the plane to a coordinate.
  virtual bool Coordenada_a_Plano(const TCoordenada& coordenada, vector3D& plano, int datum) const;
  virtual bool Plano_a_Coordenada(const vector3D& plano, TCoordenada& coordenada, int datum) const;
  // Recomputes the derived constants; false when the parameters are unusable.
  virtual bool Inicializa();
  // Sets the zone; UTM answers whether the zone is southern.
  virtual bool Asigna_Zona(const TZonaUTM& zona);
  // The base writes 0 into the number and leaves the letter.
  virtual void Retorna_Zona(TZonaUTM& zona) const;
  virtual void Asigna_Metros(bool metros);
  // The projection may be offered as the display coordinate system.
  virtual bool Es_Sistema_Seleccionable() const;
  virtual bool Indicador_Modo(int modo) const;
  // The plane point with its zone text (grid letters, UTM zone) and back.
  virtual bool Plano_a_PuntoZona(const vector3D& plano, TPuntoProyZona& punto) const;
  virtual bool PuntoZona_a_Plano(const TPuntoProyZona& punto, vector3D& plano) const;
  virtual bool Usa_Zona() const;
  virtual bool Usa_Hemisferio() const;
  // Ground metres per plane unit along x and along y at the point.
  virtual bool Retorna_Factores_Escala(const TPuntoCoord& punto, double& kx, double& ky) const;
  // Clamps a rectangle to the area where the projection is usable.
  virtual void Retorna_Area_Valida(TRectCoord& rectangulo) const;
  // Chooses the zone that contains the point (UTM answers whether southern).
  virtual bool Asigna_Zona_De_Coord(const TPuntoCoord& punto);

  int32_t Tipo() const { return tipo_; }
  bool Es_Metros() const { return metros_ != 0; }
  const DString& Otros_Nombres() const { return otros_nombres_; }
  int32_t Datum_Preferido() const { return datum_preferido_; }
  void Pon_Datum_Preferido(int32_t datum) { datum_preferido_ = datum; }

 protected:
  int32_t tipo_;
  uint8_t metros_ = 1;
  DString otros_nombres_;
  int32_t datum_preferido_ = -1;
};

// The ellipsoid of a datum of the table (-1 = the configured one): semi-major
// axis, eccentricity and its square, and the resolved table index. False when
// the table holds no such datum.
struct TElipsoide {
  int32_t indice = -1;
  double a = 0;
  double b = 0;
  double e = 0;
  double e2 = 0;
};
bool Elipsoide_Datum(int datum, TElipsoide& elipsoide);
// The table index of a datum by name; -1 when the table has no such datum.
int32_t Indice_Datum_Por_Nombre(const char* nombre);

// Multiplies the three components of a vector by one factor.
void Escala_Vector3D(vector3D& v, double factor);
