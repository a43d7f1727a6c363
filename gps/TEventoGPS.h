// The notifier a device conversation reports through: posted messages to the
// window that waits for it (the transfer dialog or the real-time display).
// The transfer thread installs its own; a null notifier drops every message.
#pragma once
#include <cstdint>

// Messages a conversation posts.
constexpr uint32_t kMensajeDatosGPS = 5202;      // new data; wparam kind (4 = no data arriving)
constexpr uint32_t kMensajeTotal = 5687;         // wparam: total items (-1 unknown)
constexpr uint32_t kMensajePaso = 5688;          // wparam, lparam: step
constexpr uint32_t kMensajeEnInterfaz = 5702;    // lparam: the TPeticionInterfaz to run

class TEventoGPS {
 public:
  virtual ~TEventoGPS() = default;
  virtual void Postea(uint32_t mensaje, intptr_t wparam, intptr_t lparam) = 0;
  // Posts unless a message of that number is already queued; true when it
  // posted. Without a queue to look into, every message is posted.
  virtual bool Envia_Si_No_Hay(uint32_t mensaje, intptr_t wparam, intptr_t lparam) {
    Postea(mensaje, wparam, lparam);
    return true;
  }
};

inline void Postea_Evento(TEventoGPS* notificador, uint32_t mensaje, intptr_t wparam, intptr_t lparam) {
  if (notificador) notificador->Postea(mensaje, wparam, lparam);
}
