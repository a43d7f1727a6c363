/*
 * Tracks how far a long operation has gone, with nested monitors linked both ways: progress and
 * texts are gathered downwards through hijo_, while a cancel is looked up through padre_. Counters
 * and flags are atomic; links are set, and texts and the cancel callback used, under
 * Bloqueo_Progreso, while the end notice has its own mutex. A child must be destroyed before its
 * parent, because its destructor writes to the parent.
 */
#include "base/utiles/TMonitorProc.h"

TSeccionCritica Bloqueo_Progreso;

TMonitorProc::TMonitorProc() { Inicializa(); }

TMonitorProc::~TMonitorProc() { marca_ = 0; }

void TMonitorProc::Inicializa() {
  TBloqueo bloqueo(Bloqueo_Progreso);
  hechos_ = -1;
  total_ = 10;
  texto_ = "";
  cancelado_ = false;
  terminado_ = false;
  padre_ = nullptr;
  hijo_ = nullptr;
}

void TMonitorProc::Inicia(int32_t n) {
  total_ = n;
  hechos_ = 0;
  cancelado_ = false;
}

void TMonitorProc::Avanza(int32_t n) { hechos_ += n; }

void TMonitorProc::Cancela() {
  // Set before the lock, so that Cancelado sees it at once.
  cancelado_ = true;
  TBloqueo bloqueo(Bloqueo_Progreso);
  // Runs with the lock held, and the child's Cancela takes that lock again on the same thread, so
  // it has to be re-entrant.
  if (callback_) callback_(argumento_callback_);
  if (hijo_) hijo_->Cancela();
}

bool TMonitorProc::Cancelado() const {
  for (const TMonitorProc* m = this; m; m = m->padre_)
    if (m->cancelado_) return true;
  return false;
}

double TMonitorProc::Retorna_Progreso() {
  TBloqueo bloqueo(Bloqueo_Progreso);
  int32_t total = total_;
  if (total < 1) return 0;
  double parte_hijo = 0;
  if (hijo_) {
    double p = hijo_->Retorna_Progreso();
    if (p < 0) p = 0;
    // The child's percentage is scaled to its share: 4 of 10 done plus a child worth 3 at 50
    // percent is 5.5, so 55 percent.
    parte_hijo = p * 0.01 * hijo_->parte_;
  }
  double q = (hechos_ + parte_hijo) / total;
  if (q < 0) q = 0;
  return q * 100;
}

DString TMonitorProc::Texto() {
  TBloqueo bloqueo(Bloqueo_Progreso);
  if (hijo_) {
    DString t = hijo_->Texto();
    if (!t.Es_Vacia()) return t;
  }
  DString t(texto_);
  if (!detalle_.Es_Vacia()) {
    t += "  ";
    t += detalle_;
  }
  return t;
}

void TMonitorProc::Borra_Textos() {
  TBloqueo bloqueo(Bloqueo_Progreso);
  texto_ = "";
  detalle_ = "";
}

void TMonitorProc::Pon_Texto(const DString& texto) {
  TBloqueo bloqueo(Bloqueo_Progreso);
  texto_ = texto;
}

void TMonitorProc::Pon_Detalle(const DString& detalle) {
  TBloqueo bloqueo(Bloqueo_Progreso);
  detalle_ = detalle;
}

DString TMonitorProc::Detalle() {
  TBloqueo bloqueo(Bloqueo_Progreso);
  return detalle_;
}

void TMonitorProc::Pon_Terminado(bool terminado) {
  // Held while the notice runs, so the notice must not call this or Pon_Aviso_Terminado on the
  // same monitor: a std::mutex cannot be locked twice by one thread.
  std::lock_guard<std::mutex> l(cerrojo_aviso_);
  terminado_.store(terminado);
  if (terminado && aviso_terminado_) aviso_terminado_(argumento_aviso_);
}

void TMonitorProc::Pon_Aviso_Terminado(TCallbackCancelacion aviso, void* argumento) {
  std::lock_guard<std::mutex> l(cerrojo_aviso_);
  aviso_terminado_ = aviso;
  argumento_aviso_ = argumento;
  if (aviso && terminado_.load()) aviso(argumento);
}

void TMonitorProc::Pon_Callback_Cancelacion(TCallbackCancelacion callback, void* argumento) {
  TBloqueo bloqueo(Bloqueo_Progreso);
  callback_ = callback;
  argumento_callback_ = argumento;
}

TMonitorProcHijo::TMonitorProcHijo(TMonitorProc* padre, int32_t parte) {
  TBloqueo bloqueo(Bloqueo_Progreso);
  padre_ = padre;
  parte_ = parte;
  if (padre_) {
    cancelado_ = padre_->cancelado_.load();
    padre_->hijo_ = this;
  }
}

TMonitorProcHijo::~TMonitorProcHijo() {
  TBloqueo bloqueo(Bloqueo_Progreso);
  if (padre_) {
    // The whole share is added even if the child stopped early. Unlinking under the same lock
    // keeps Retorna_Progreso from counting the share twice.
    padre_->hechos_ += parte_;
    if (padre_->hijo_ == this) padre_->hijo_ = nullptr;
    // A cancel seen by the child is kept; the parent's own is never undone.
    if (cancelado_) padre_->cancelado_ = true;
  }
}
