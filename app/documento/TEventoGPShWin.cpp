/*
 * Wraps each event as a message for the target window and posts it, always or only if none like it
 * is queued.
 */
#include "app/documento/TEventoGPShWin.h"

#include "gps/TEventoGPSWin.h"
#include "platform/windows/ui_queue.h"

bool TEventoGPShWin::Envia(uint32_t mensaje, intptr_t wparam, intptr_t lparam) {
  cola_.post(Mensaje_Evento(ventana_, mensaje, wparam, lparam));
  return true;
}

bool TEventoGPShWin::Envia_Si_No_Hay(uint32_t mensaje, intptr_t wparam, intptr_t lparam) {
  return cola_.post_unless_queued(Mensaje_Evento(ventana_, mensaje, wparam, lparam));
}
