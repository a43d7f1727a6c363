// The notifier of the main window: worker threads (real-time readers, the
// fleet) tell the interface thread that something happened by posting to
// its message queue; they never touch a window.
//
// Envia_Si_No_Hay checks and posts under the queue's one lock, so a reader
// posting "new data" in a loop never has two of them waiting, and none is
// lost: one is queued whenever one was asked for and not yet taken.
#pragma once
#include <cstdint>

#include "gps/TEventoGPS.h"

namespace plat {
class UiQueue;
}

class TEventoGPShWin : public TEventoGPS {
 public:
  // Posts to `cola` with `ventana` as the target window.
  TEventoGPShWin(plat::UiQueue& cola, uint32_t ventana) : cola_(cola), ventana_(ventana) {}

  bool Envia(uint32_t mensaje, intptr_t wparam, intptr_t lparam);
  void Postea(uint32_t mensaje, intptr_t wparam, intptr_t lparam) override { Envia(mensaje, wparam, lparam); }
  bool Envia_Si_No_Hay(uint32_t mensaje, intptr_t wparam, intptr_t lparam) override;

  uint32_t Ventana() const { return ventana_; }

 private:
  plat::UiQueue& cola_;
  uint32_t ventana_;
};
