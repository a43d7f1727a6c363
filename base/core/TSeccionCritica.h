// A re-entrant critical section and the scoped lock over one.
#pragma once
#include "platform/system/sync.h"

class TSeccionCritica {
 public:
  TSeccionCritica() = default;
  TSeccionCritica(const TSeccionCritica&) = delete;
  TSeccionCritica& operator=(const TSeccionCritica&) = delete;

  // Blocks until owned; the owning thread may enter again (one Sale per entry).
  void Entra() { seccion_.lock(); }
  bool Intenta_Entrar() { return seccion_.try_lock(); }
  void Sale() { seccion_.unlock(); }

 private:
  plat::CriticalSection seccion_;
};

// Holds a section for a scope; it may be released early and taken again.
class TBloqueo {
 public:
  explicit TBloqueo(TSeccionCritica* seccion, bool bloquea = true) : seccion_(seccion) {
    if (bloquea && seccion_) {
      seccion_->Entra();
      tomado_ = true;
    }
  }
  explicit TBloqueo(TSeccionCritica& seccion, bool bloquea = true) : TBloqueo(&seccion, bloquea) {}
  TBloqueo(const TBloqueo&) = delete;
  TBloqueo& operator=(const TBloqueo&) = delete;
  ~TBloqueo() {
    if (tomado_ && seccion_) seccion_->Sale();
  }

  void Bloquea() {
    if (!seccion_) return;
    seccion_->Entra();
    tomado_ = true;
  }

  bool Intenta_Bloquear() {
    if (!seccion_) return true;
    if (!seccion_->Intenta_Entrar()) return false;
    tomado_ = true;
    return true;
  }

  // Leaves the section when held and forgets it, so the destructor does nothing.
  void Desbloquea() {
    if (tomado_ && seccion_) seccion_->Sale();
    tomado_ = false;
    seccion_ = nullptr;
  }

 private:
  TSeccionCritica* seccion_;
  bool tomado_ = false;
};
