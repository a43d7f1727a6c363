#include "base/core/TThreadJVQ.h"

TThreadJVQ::TThreadJVQ(const char* nombre) : nombre_(nombre) {}

TThreadJVQ::~TThreadJVQ() {
  // A thread cannot wait for itself; its owner ends it by the stop pattern.
  if (hilo_.valid() && !plat::is_current_thread(hilo_)) plat::join_thread(hilo_);
}

void TThreadJVQ::Espera_Fin() {
  if (hilo_.valid() && !plat::is_current_thread(hilo_)) plat::join_thread(hilo_);
}

bool TThreadJVQ::Start() {
  if (hilo_.valid()) return false;  // started at most once
  hilo_ = plat::start_thread(&TThreadJVQ::Entrada, this, Tamanyo_Pila);
  return hilo_.valid();
}

void TThreadJVQ::Entrada(void* objeto) {
  auto* hilo = static_cast<TThreadJVQ*>(objeto);
  hilo->activo_.store(1);
  try {
    hilo->Run();
  } catch (...) {
    // Whatever leaves the work, the fatal error included, ends the thread quietly.
  }
  hilo->activo_.store(0);
}
