// Lists of key=value pairs parsed from a text, as services and plug-ins
// answer them ("country=ES;city=Madrid", or one pair per line).
#pragma once
#include "base/core/DString.h"
#include "base/core/Vector.h"

// One pair of a list.
class TItemDicc {
 public:
  TItemDicc() = default;
  TItemDicc(const DString& clave, const DString& valor) : Clave(clave), Valor(valor) {}
  virtual ~TItemDicc() = default;

  DString Clave;
  DString Valor;
};

// The list owns its pairs; users create it with 100 slots and growth 100.
typedef VectorP<TItemDicc> TDiccionario;

// Empties the list, then splits the text at any of the separators (carriage
// return and line feed when none are given) and appends every part of the
// form key=value: the key trimmed of spaces and tabs, the value as it is.
// Parts without "=", with "=" first or with an empty key are dropped.
void Lee_Diccionario(VectorP<TItemDicc>& lista, const char* texto, const char* separadores = nullptr);
// A copy of the value of the first pair whose key equals `clave` exactly
// (case-sensitive); empty when there is none.
DString Valor_Diccionario(const VectorP<TItemDicc>& lista, const char* clave);
// The same with a found flag.
bool Busca_Diccionario(const VectorP<TItemDicc>& lista, const char* clave, DString& valor);
// Trims spaces and tabs at both ends of every value.
void Limpia_Valores(VectorP<TItemDicc>& lista);
// Reads a whole text file and parses it with one pair per line. When the
// file cannot be opened the error text says so and the result is false.
bool Lee_Fichero_Diccionario(VectorP<TItemDicc>& lista, const DString& ruta, DString& error);
