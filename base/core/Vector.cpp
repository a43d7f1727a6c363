/*
 * Turns numbered container failures into a logged, thrown fatal error.
 */
#include "base/core/Vector.h"

#include "base/core/DString.h"
#include "base/core/Lanza_Error.h"
#include "base/core/Registro.h"

void Error_Vector(int numero) {
  DString texto("VDGerr:");
  texto += numero;
  // Logged first, because Lanza_Error throws and never returns.
  Registra_Global(texto);
  Lanza_Error(texto);
}

void Comprueba_Memoria(const void* puntero) {
  if (!puntero) Error_Vector(15);
}
