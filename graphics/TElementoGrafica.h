// What the profile graphs need of the documents they plot, declared here so
// that the graphics layer does not depend on the element model and the
// tracks above it:
//   - the field records TDatosCampo (an entry of a field list) and TValCampo
//     (a field value), which the element model fills;
//   - the field catalogue, a hook that the element model installs at
//     start-up (names, unit kinds and the text form of field lists);
//   - TElementoGrafica, the operations of a track or route that the graphs
//     call, which the track and route classes implement.
#pragma once
#include <atomic>
#include <cstdint>
#include <utility>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "base/utiles/TTemps.h"
#include "graphics/values/TColorIG.h"

class TColorVariableParams;

// One entry of a field list: a field id, the number written after ":" in the
// text form (-1 when absent) and an optional owned sub-list.
class TDatosCampo {
 public:
  int32_t id = 0;
  int32_t cuenta = -1;
  VectorP<TDatosCampo>* sublista = nullptr;
  int32_t reservado1 = 0;
  int32_t reservado2 = 0;

  TDatosCampo() = default;
  explicit TDatosCampo(int32_t campo) : id(campo) {}
  TDatosCampo(const TDatosCampo& otro)
      : id(otro.id), cuenta(otro.cuenta), reservado1(otro.reservado1), reservado2(otro.reservado2) {
    if (otro.sublista) sublista = new VectorP<TDatosCampo>(*otro.sublista);
  }
  TDatosCampo& operator=(const TDatosCampo& otro) {
    if (this != &otro) {
      TDatosCampo copia(otro);
      std::swap(id, copia.id);
      std::swap(cuenta, copia.cuenta);
      std::swap(sublista, copia.sublista);
      std::swap(reservado1, copia.reservado1);
      std::swap(reservado2, copia.reservado2);
    }
    return *this;
  }
  virtual ~TDatosCampo() { delete sublista; }
};

// A field list: owning, initial capacity 20, growth step 10.
class TListaCampos : public VectorP<TDatosCampo> {
 public:
  TListaCampos() : VectorP<TDatosCampo>(20, 10, true) {}
};

// The value of one field: the value in the base unit of its kind (or the
// user's unit where the caller asks for it), its text and the unit code of
// the text. The two attachments carry objects that go with the value and
// that the record does not own.
class TValCampo {
 public:
  int32_t id = 0;
  uintptr_t adjunto1 = 0;
  uintptr_t adjunto2 = 0;
  double valor = 0;
  DString texto;
  int32_t unidad = 0;

  TValCampo() = default;
  TValCampo(double v, const char* t, int32_t campo) : id(campo), valor(v), texto(t) {}
};

// The field catalogue of the element model.
class TCatalogoCampos {
 public:
  virtual ~TCatalogoCampos() = default;
  // The field's long display name.
  virtual void Nombre_Campo(int32_t campo, DString& texto, int flag) = 0;
  // The field's unit kind: 10 is a time of day in seconds since 1970; equal
  // kinds are comparable values.
  virtual int32_t Unidad_Campo(int32_t campo) = 0;
  // The name of the user's unit for the field's unit kind.
  virtual DString Nombre_Unidad_Campo(int32_t campo) = 0;
  // Appends one entry per field of a field-list text ("6,3:2,"); an empty
  // text appends nothing.
  virtual void Texto_a_Campos(VectorP<TDatosCampo>& lista, const DString& texto) = 0;
};

// The installed catalogue; none until the element model installs its own.
extern std::atomic<TCatalogoCampos*> Catalogo_Campos_Global;
// Installs a catalogue (not owned; null: none); returns the previous one.
TCatalogoCampos* Pon_Catalogo_Campos(TCatalogoCampos* catalogo);
// The installed catalogue, or one that knows no field (empty names, unit
// kind 0, lists left empty) when none is installed.
TCatalogoCampos& Catalogo_Campos();

// A track or route as the graphs see it. Points are numbered from 0; a point
// may also be named by leg and index (a track has one leg, 0). Values are in
// the user's units. The defaults are those of an element without points.
class TElementoGrafica {
 public:
  virtual ~TElementoGrafica() = default;

  // ---- as a document of the element model
  // The element's type code; 1 is a route.
  virtual int32_t Tipo_Elemento() { return -1; }
  // Non-zero when the element has a value for the field (the graphs ask
  // field 169, the element's own colour, with flags 1 and 0).
  virtual int Retorna_Val_Campo_Global(int32_t /*campo*/, TValCampo& /*valor*/, int /*bruto*/, int /*unidad*/) {
    return 0;
  }
  // The value of the field at a point, in the user's units (flags 0, 0).
  virtual int Retorna_Val_Campo_Punto(int32_t /*campo*/, int32_t /*punto*/, TValCampo& /*valor*/, int /*bruto*/,
                                      int /*unidad*/) {
    return 0;
  }

  // ---- as a track or route
  virtual int32_t Num_Puntos() { return 0; }
  // The first point whose time is not before the given one, the last when
  // there is none, -1 without points; with `fuerza` 0 also -1 for a time
  // before the first point's or after the last point's.
  virtual int32_t Indice_Punto_Hora(const TTemps& /*hora*/, int /*fuerza*/) { return -1; }
  virtual bool Existe_Punto(int32_t /*i*/) { return false; }
  // The smallest and largest value of the field over the points from
  // `desde` to `hasta` (-1: the first, the last), in the user's units when
  // `bruto` is 0; false when there is none.
  virtual bool Rango_Campo(int32_t /*campo*/, double& /*minimo*/, double& /*maximo*/, int /*bruto*/,
                           int32_t /*desde*/, int32_t /*hasta*/) {
    return false;
  }
  // True when the point times are not to be used (left out of a time axis).
  virtual bool Sin_Horas() { return true; }
  // The universal time of a point.
  virtual void Hora_Punto(TTempsUTC& hora, int32_t /*i*/) { hora = TTempsUTC(); }
  virtual void Hora_Punto_Tramo(TTempsUTC& hora, int32_t /*tramo*/, int32_t i) { Hora_Punto(hora, i); }
  // Lengths in metres: the whole, and from the first point to a point.
  virtual double Distancia_Total() { return 0; }
  virtual double Distancia_Punto(int32_t /*i*/) { return 0; }
  virtual double Distancia_Punto_Tramo(int32_t /*tramo*/, int32_t i) { return Distancia_Punto(i); }
  // The point's name, or null for none (an empty name counts as none).
  virtual const char* Nombre_Punto(int32_t /*tramo*/, int32_t /*i*/) { return nullptr; }
  // The leg and index of a point number; 1.
  virtual int Tramo_De_Punto(int32_t punto, int32_t& tramo, int32_t& indice) {
    tramo = 0;
    indice = punto;
    return 1;
  }
  // The value of a field at a point given by leg and index.
  virtual int Val_Campo_Punto_Tramo(int32_t campo, int32_t /*tramo*/, int32_t i, TValCampo& valor, int bruto,
                                    int unidad) {
    return Retorna_Val_Campo_Punto(campo, i, valor, bruto, unidad);
  }
  // The line colour, and the optional colour-by-value scale (null: none).
  virtual TColorIG Color_Linea() { return TColorIG(); }
  virtual TColorVariableParams* Colores_Por_Valor() { return nullptr; }
};
