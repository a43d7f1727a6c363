// An auto-reset, unnamed event, not signalled when created.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/system/sync.h"

class TEvento {
 public:
  static constexpr uint32_t Infinito = plat::kInfinite;

  TEvento() : evento_(std::make_unique<plat::AutoResetEvent>()) {}
  TEvento(const TEvento&) = delete;
  TEvento& operator=(const TEvento&) = delete;

  void Activa() {
    if (evento_) evento_->set();
  }
  // 0 when signalled (the signal is consumed), 258 on time-out.
  uint32_t Espera(uint32_t milisegundos) {
    return evento_ ? evento_->wait(milisegundos) : plat::kWaitTimeout;
  }
  // Closes the handle; a closed event neither signals nor waits. True when it was open.
  bool Cierra() {
    bool abierto = evento_ != nullptr;
    evento_.reset();
    return abierto;
  }

 private:
  std::unique_ptr<plat::AutoResetEvent> evento_;
};
