/*
 * Turns GPS events into interface-queue messages, reading the window handle through a pointer at
 * each call, so a later change of handle redirects later events.
 */
#include "gps/TEventoGPSWin.h"

#include "platform/windows/ui_queue.h"

plat::UiMessage Mensaje_Evento(uint32_t ventana, uint32_t numero, intptr_t wparam, intptr_t lparam) {
  plat::UiMessage m;
  m.target = ventana;
  m.number = numero;
  m.wparam = static_cast<uintptr_t>(wparam);
  m.lparam = lparam;
  return m;
}

void TEventoGPSWin::Postea(uint32_t mensaje, intptr_t wparam, intptr_t lparam) {
  cola_.post(Mensaje_Evento(ventana_ ? *ventana_ : 0, mensaje, wparam, lparam));
}

bool TEventoGPSWin::Envia_Si_No_Hay(uint32_t mensaje, intptr_t wparam, intptr_t lparam) {
  // With a null pointer the target is 0.
  return cola_.post_unless_queued(Mensaje_Evento(ventana_ ? *ventana_ : 0, mensaje, wparam, lparam));
}
