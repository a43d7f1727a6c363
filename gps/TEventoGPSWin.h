// The notifier that posts to the window whose handle a variable holds at
// the moment of posting (the transfer dialog's caller keeps its window
// there). Messages go to the interface thread's queue.
#pragma once
#include <cstdint>

#include "gps/TEventoGPS.h"

#include "platform/windows/ui_queue.h"

// The interface-thread message of a GPS event for window `ventana`.
plat::UiMessage Mensaje_Evento(uint32_t ventana, uint32_t numero, intptr_t wparam, intptr_t lparam);

class TEventoGPSWin : public TEventoGPS {
 public:
  TEventoGPSWin(plat::UiQueue& cola, const uint32_t* ventana) : cola_(cola), ventana_(ventana) {}
  void Postea(uint32_t mensaje, intptr_t wparam, intptr_t lparam) override;
  bool Envia_Si_No_Hay(uint32_t mensaje, intptr_t wparam, intptr_t lparam) override;

 private:
  plat::UiQueue& cola_;
  const uint32_t* ventana_;
};
