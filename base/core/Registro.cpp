#include "base/core/Registro.h"

#include "base/core/DString.h"

std::atomic<TRegistraBase*> Registro_Global{nullptr};

TRegistraBase::~TRegistraBase() {
  TRegistraBase* yo = this;
  Registro_Global.compare_exchange_strong(yo, nullptr);
}

void Registra_Global(const char* texto) { Registra_Global(DString(texto)); }

void Registra_Global(const DString& texto) {
  if (TRegistraBase* registro = Registro_Global.load()) registro->Escribe(texto, false);
}
