/*
 * Passes each global entry to the registered log, if any; a log being destroyed deregisters only
 * itself, never a successor.
 */
#include "base/Registro.h"

#include "base/DString.h"

std::atomic<TRegistra*> Registro_Global{nullptr};

TRegistra::~TRegistra() {
  TRegistra* yo = this;
  Registro_Global.compare_exchange_strong(yo, nullptr);
}

void Registra_Global(const char* texto) { Registra_Global(DString(texto)); }

void Registra_Global(const DString& texto) {
  if (TRegistra* registro = Registro_Global.load()) registro->Escribe(texto, false);
}
