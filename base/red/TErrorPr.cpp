/*
 * Builds the protocol errors and reports them to the program's log, when one is registered, while
 * they are being constructed.
 */
#include "base/red/TErrorPr.h"

#include "base/utiles/TRegistra.h"

TErrorPr::TErrorPr(uint8_t codigo_, const char* mensaje_, const char* contexto_, const char* extra)
    : mensaje(mensaje_), contexto(contexto_), codigo(codigo_) {
  if (extra) {
    contexto += " ";
    contexto += extra;
  }
  try {
    if (TRegistraGPS* registro = Registro_GPS.load()) registro->Registra_Error(mensaje, contexto);
  } catch (...) {
    mensaje += "(...)";
  }
}

// The defaulted copy constructor does not log, so throwing a copy adds no second entry.
void TErrorPr::Lanza() const { throw TErrorPr(*this); }

void Lanza_TErrorPr(uint8_t codigo, const char* mensaje, const char* contexto, const char* extra) {
  TErrorPr(codigo, mensaje, contexto, extra).Lanza();
}
