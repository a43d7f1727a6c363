/*
 * Makes a thread wait until an element is free for reading or writing, and marks it as busy for as
 * long as the guard object lives. The constructor raises one of the element's two counts and the
 * destructor lowers the same one, chosen by Exclusivo, so that member and Elemento must not change
 * in between. The wait settings are shared by the whole process and read once per guard.
 */
#include "elements/TThreadBlockElem.h"

#include <atomic>

#include "base/core/DString.h"
#include "base/core/Registro.h"
#include "elements/TElementoGPS.h"
#include "platform/system/thread.h"

namespace {
std::atomic<int> sondeos_maximos{1000};
std::atomic<int> ms_sondeo{10};
}  // namespace

TSeccionCritica& Cerrojo_Elementos() {
  static TSeccionCritica cerrojo;
  return cerrojo;
}

void Pon_Espera_Bloqueo(int sondeos, int ms, int* sondeos_antes, int* ms_antes) {
  int a = sondeos_maximos.exchange(sondeos);
  int b = ms_sondeo.exchange(ms);
  if (sondeos_antes) *sondeos_antes = a;
  if (ms_antes) *ms_antes = b;
}

TThreadBlockElem::TThreadBlockElem(TElementoGPS* elemento, bool exclusivo)
    : Elemento(elemento), Exclusivo(exclusivo ? 1 : 0) {
  if (!Elemento) return;
  const int maximo = sondeos_maximos.load();
  const int ms = ms_sondeo.load();
  // With a maximum of 1000 there are up to 1001 tests and 1000 sleeps; with 0 the first test
  // already takes the guard.
  for (int sondeo = 0;; ++sondeo) {
    {
      // The test that ends the wait and the raise of the count under one
      // hold, so two threads cannot both pass the test before either raised.
      TBloqueo bloqueo(Cerrojo_Elementos());
      // The counts do not record which thread holds them, so an exclusive guard inside a shared
      // one on the same thread waits for itself.
      const bool libre = Exclusivo ? (Elemento->Bloqueos_Compartidos == 0 && Elemento->Bloqueos_Exclusivos == 0)
                                   : Elemento->Bloqueos_Exclusivos == 0;
      if (libre || sondeo >= maximo) {
        if (!libre) {
          DString aviso("TThreadBlockElem: lock of element type ");
          aviso += static_cast<int>(Elemento->Tipo);
          aviso += " broken after waiting (exclusive ";
          aviso += static_cast<int>(Elemento->Bloqueos_Exclusivos.load());
          aviso += ", shared ";
          aviso += static_cast<int>(Elemento->Bloqueos_Compartidos.load());
          aviso += ")";
          Elemento->Bloqueos_Exclusivos = 0;
          // A shared guard was blocked by the exclusive count alone, so it leaves the other
          // readers' count standing.
          if (Exclusivo) Elemento->Bloqueos_Compartidos = 0;
          Registra_Global(aviso);
        }
        std::atomic<uint8_t>& cuenta = Exclusivo ? Elemento->Bloqueos_Exclusivos : Elemento->Bloqueos_Compartidos;
        cuenta.store(static_cast<uint8_t>(cuenta.load() + 1));
        return;
      }
    }
    plat::sleep_ms(static_cast<uint32_t>(ms));
  }
}

TThreadBlockElem::~TThreadBlockElem() {
  if (!Elemento) return;
  TBloqueo bloqueo(Cerrojo_Elementos());
  std::atomic<uint8_t>& cuenta = Exclusivo ? Elemento->Bloqueos_Exclusivos : Elemento->Bloqueos_Compartidos;
  const uint8_t actual = cuenta.load();
  // A forced break may have zeroed the count already; lowering it again would wrap to 255 and make
  // the element look busy.
  if (actual != 0) cuenta.store(static_cast<uint8_t>(actual - 1));
}
