#include "base/core/Registro.h"

#include <mutex>
#include <shared_mutex>

#include "base/core/DString.h"

std::atomic<TRegistraBase*> Registro_Global{nullptr};

namespace {

// Held shared by every global write and exclusively by a log that leaves.
// Never destroyed: worker threads may still log while the program exits.
std::shared_mutex& Cerrojo_Global() {
  static std::shared_mutex* cerrojo = new std::shared_mutex;
  return *cerrojo;
}

}  // namespace

void TRegistraBase::Deja_De_Ser_Global() {
  TRegistraBase* yo = this;
  if (!Registro_Global.compare_exchange_strong(yo, nullptr)) return;
  // Writers that took this log before it was withdrawn finish first.
  std::unique_lock<std::shared_mutex> espera(Cerrojo_Global());
}

TRegistraBase::~TRegistraBase() { Deja_De_Ser_Global(); }

void Registra_Global(const char* texto) { Registra_Global(DString(texto)); }

void Registra_Global(const DString& texto, bool con_hora) {
  std::shared_lock<std::shared_mutex> uso(Cerrojo_Global());
  if (TRegistraBase* registro = Registro_Global.load()) registro->Escribe(texto, con_hora);
}
