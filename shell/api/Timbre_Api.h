// The doorbell of the running program: the only way a client's "request
// waiting" (0x4522) and a second copy's messages (6050, or a raise to the
// front) reach the window layer. Only datagrams of this user with one of
// these numbers are handed on; the others are logged and dropped. The
// running copy holds the instance lock; a second copy rings instead.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "platform/ipc/api_ipc.h"
#include "platform/windows/windows.h"

constexpr uint32_t kMensajeApi = 0x4522;
constexpr uint32_t kMensajeRecargaMenus = 6050;
// Brings the running copy to the front (a second copy started without a
// command line for it).
constexpr uint32_t kMensajeAlFrente = 0x8001;

bool Mensaje_Timbre_Permitido(uint32_t mensaje);

// The rings of 0x4522 on their way to the interface thread. A ring whose
// kind and version already wait (handed on, not yet taken by Atiende_Api)
// is the same ring: a burst of rings costs the interface one read of the
// queue, not one 50 ms wait each. When the interface has taken a request
// and more wait in its queue it rings itself again, so no request is left
// behind a ring that was merged. While the program is starting (Retiene),
// rings wait here and go on when it is ready (Abre): a request never
// arrives before the files of the command line are open. A start-up that
// waits for the user (a message box) holds them at most kEsperaArranqueMs.
class TTimbresApi {
 public:
  using Destino = std::function<void(uint32_t mensaje, uintptr_t wparam, intptr_t lparam)>;
  static constexpr int kEsperaArranqueMs = 10000;
  // Any thread. Hands the message on (through the destination) unless it is
  // a 0x4522 of a kind and version that waits already or rings are held.
  void Llama(uint32_t mensaje, uintptr_t wparam, intptr_t lparam);
  // The interface thread has taken the ring of this kind and version.
  void Atendido(uintptr_t wparam, intptr_t lparam);
  // Where rings go; none: they are dropped.
  void Pon_Destino(Destino destino);
  // Holds rings from now on; Abre hands on those that came meanwhile.
  void Retiene();
  void Abre();
  // Rings merged into one already waiting, since the start.
  uint64_t Juntados() const;

 private:
  mutable std::mutex cerrojo_;
  Destino destino_;
  std::set<std::pair<uintptr_t, intptr_t>> esperan_;
  bool retenidos_ = false;
  std::chrono::steady_clock::time_point retenidos_desde_;
  uint64_t juntados_ = 0;
};
TTimbresApi& Timbres_Api();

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
