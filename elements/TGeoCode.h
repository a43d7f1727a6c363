// Postal addresses with their positions (TGeoCode), as geocoders deliver
// them, and the sorted list of addresses with one home entry that is saved
// as a ".gwpt" file (TListaGeoCodes).
//
// Text form of an address: 13 fields, each followed by "|": position,
// type, country, city, street (empty when the short street is given; it is
// composed again on reading), prefix, short street, suffix, postcode, note,
// second note, house number, name. A "|", CR or LF inside a text is written
// as a blank and a ";" (a comment of the file class) as ",".
#pragma once
#include <cstdint>

#include "base/core/DString.h"
#include "base/core/Vector.h"
#include "elements/TElementoGPS.h"
#include "geodesy/TPuntoCoord.h"

constexpr int32_t kGeoCodeCasa = 5;

class TGeoCode : public TPuntoCoord {
 public:
  TGeoCode() = default;
  TGeoCode(const TGeoCode& otro) : TPuntoCoord(otro) { Copia(otro); }
  TGeoCode& operator=(const TGeoCode& otro) {
    Copia(otro);
    return *this;
  }
  ~TGeoCode() = default;

  // Every member but the position back to its initial value.
  void Vacia();
  // The position and every member.
  void Copia(const TGeoCode& otro);

  // The display text; 1 when it is not empty.
  int Texto(DString& texto, bool con_rango = false) const;
  // The street, or prefix, short street and suffix joined by blanks.
  void Texto_Calle(DString& texto) const;
  // "12+345" for a kilometre point, else kilometres from the metres; 0 when neither.
  int Texto_PK(DString& texto) const;
  void Escribe_Texto(DString& texto) const;
  // 0 (nothing changed) for fewer than 13 fields.
  int Lee_Texto(const DString& texto);
  // Clears the address and fills it from "key=value" pairs separated by
  // ";", CR or LF.
  void Lee_Diccionario(const char* texto);
  // The home entry first, then by name, city, street and short street, and
  // by place in memory, so that two entries never compare equal.
  static int Compara(const TGeoCode& a, const TGeoCode& b);

  int32_t Tipo = 0;
  DString Pais;
  DString Ciudad;
  DString Calle;
  DString Codigo_Postal;
  DString Prefijo;
  DString Calle_Corta;
  DString Sufijo;
  DString Nota;
  DString Nota_2;  // stored, not shown
  DString Nota_3;  // copied, not stored
  DString Nombre;
  int32_t Valor_1 = -1;
  int32_t Valor_2 = -1;
  int32_t Pk = -1;
  int32_t Numero_Calle = -1;
  int32_t Rango_Desde = 0;
  int32_t Rango_Hasta = 0;
  double Pk_Metros = -1.0;
  double Real_1 = -1.0;
  double Real_2 = -1.0;
};

class TListaGeoCodes : public TElementoGPS {
 public:
  TListaGeoCodes();
  ~TListaGeoCodes() override;

  // Safe save; 0 without text for another extension than "gwpt".
  int Guarda_Como(const DString& ruta, DString& error, TMonitorProc* monitor) override;
  // Appends the file's addresses (a line that does not read is skipped),
  // then sorts.
  int Lee(const DString& ruta, DString& error, TMonitorProc* monitor) override;

  // The first home entry, or null.
  TGeoCode* Casa() const;
  // Makes the address (owned by the list from now on) the only home entry.
  void Pon_Casa(TGeoCode* direccion);
  void Ordena();

  class TVector : public VectorP<TGeoCode> {
   public:
    TVector() : VectorP<TGeoCode>(100, 100, true) {}
    TGeoCode*& Casilla(int s) { return this->slots_[s]; }
  };
  TVector Direcciones;

 private:
  void Ordena(int bajo, int alto);
};
