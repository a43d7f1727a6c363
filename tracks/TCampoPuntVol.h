// One extension column of IGC fix records: a field of the catalogue (or -1)
// and its first and last column (1-based, inclusive).
#pragma once
#include <cstdint>

#include "base/core/Vector.h"

class DString;
class TDatosCampo;

class TCampoPuntVol {
 public:
  int32_t Campo = -1;
  int32_t Primera = -1;
  int32_t Ultima = -1;

  // One 7-character entry of an "I" record: first and last column, IGC code.
  void Lee_Definicion(const DString& texto);
  // Appends "%02d%02d" and the code; a field without code takes `nombre`
  // when that is not empty.
  void Escribe_Definicion(DString& texto, const DString& nombre) const;
  // The value of this column of a fix record, in the field's base unit.
  double Lee_Valor(const DString& linea) const;
  // The same on a line of `longitud` characters.
  double Lee_Valor(const char* linea, int longitud) const;
  // Writes a base-unit value into the columns of a fix record and cuts the
  // line after the last column. A value the columns cannot hold is written
  // as the largest one they can (all nines, with the sign of climb rates).
  void Escribe_Valor(double valor, DString& linea) const;
  // Registers the field that a field-declaration L record ("LXLG FIELD:")
  // names and appends it to the declared fields. A record that declares no
  // field appends -1, so the later declarations keep the places that "I"
  // record entries name them by.
  static void Anyade_Campo_Registro_L(const DString& linea, VectorP<TDatosCampo>& campos);
};
