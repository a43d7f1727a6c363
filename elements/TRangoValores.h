// TRangoValores: an optional upper and lower limit for the values of one
// field, kept in one text setting (section, key = the field id):
// "1,max on,max,min on,min,flag,text", the reals with 8 decimals
// (truncated), the text running to the end of the value.
#pragma once
#include <cstdint>

#include "base/core/DString.h"

class TRangoValores {
 public:
  explicit TRangoValores(const char* seccion);

  // Sets the number and reads the range from its setting. An empty or short
  // (fewer than 5 parts) setting leaves the range as it was; with 5 or 6
  // parts the flag becomes 0 and the text stays.
  void Lee_Config(int32_t numero);
  void Guarda_Config();
  // The setting's text form of the range.
  void A_Texto(DString& texto) const;
  // Reads the text form (the rules of Lee_Config).
  void Lee_Texto(const DString& texto);
  // 1 when an enabled limit is passed; a value equal to a limit is inside.
  int Fuera_de_Rango(double valor) const;

  double Maximo = 0;
  double Minimo = 0;
  uint8_t Maximo_Activo = 0;
  uint8_t Minimo_Activo = 0;
  int32_t Numero = 0;
  uint8_t Flag = 0;
  DString Texto;
  DString Seccion;
};
