// The doorbell of the running program: the only way a client's "request
// waiting" (0x4522) and a second copy's messages (6050, or a raise to the
// front) reach the window layer. Only datagrams of this user with one of
// these numbers are handed on; the others are logged and dropped. The
// running copy holds the instance lock; a second copy rings instead.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/api_ipc.h"
#include "platform/windows.h"

constexpr uint32_t kMensajeApi = 0x4522;
constexpr uint32_t kMensajeRecargaMenus = 6050;
// Brings the running copy to the front (a second copy started without a
// command line for it).
constexpr uint32_t kMensajeAlFrente = 0x8001;

bool Mensaje_Timbre_Permitido(uint32_t mensaje);

// A second copy's hand-off to the running one: "/reloadmenu" rings 6050,
// any other command line (none too) brings the running copy to the front.
// 0 or an errno value.
int Avisa_Copia_En_Marcha(const char* linea_comandos);

class TTimbreApi {
 public:
  // Where an allowed message goes (the main window's queue); called on
  // the doorbell's thread.
  using Publica = std::function<void(uint32_t mensaje, uintptr_t wparam, intptr_t lparam)>;

  // Takes the instance lock and starts the doorbell: 0, EWOULDBLOCK when
  // another copy runs (nothing started), or another errno value.
  int Inicia(Publica publica);
  // What the program hands to Inicia: a post to its main window.
  static Publica Publica_En_Ventana(plat::WindowSystem& ventanas, plat::Hwnd ventana);
  void Para();
  bool Activo() const { return timbre_ && timbre_->running(); }
  const plat::ApiDoorbell* Timbre() const { return timbre_.get(); }

 private:
  plat::InstanceLock cerrojo_;
  std::unique_ptr<plat::ApiDoorbell> timbre_;
};
