/*
 * Keeps the one sender and its creator under a single mutex; both are reached only through the
 * functions here.
 */
#include "gps/tracking/TEnviadorSeguimiento.h"

#include <memory>
#include <mutex>

namespace {
std::mutex cerrojo;
TCreaEnviador creador_actual = nullptr;
std::unique_ptr<TEnviadorSeguimiento> enviador;
}  // namespace

TCreaEnviador Pon_Creador_Enviador(TCreaEnviador creador) {
  // Declared before the lock, so it is destroyed after the unlocking and the sender's destructor
  // runs without the mutex held.
  std::unique_ptr<TEnviadorSeguimiento> viejo;
  std::lock_guard<std::mutex> l(cerrojo);
  TCreaEnviador antes = creador_actual;
  creador_actual = creador;
  viejo = std::move(enviador);
  return antes;
}

TEnviadorSeguimiento* Enviador_Seguimiento(bool crea) {
  std::lock_guard<std::mutex> l(cerrojo);
  if (!enviador && crea && creador_actual) enviador.reset(creador_actual());
  return enviador.get();
}

void Borra_Enviador_Seguimiento() {
  std::unique_ptr<TEnviadorSeguimiento> viejo;
  std::lock_guard<std::mutex> l(cerrojo);
  viejo = std::move(enviador);
}
