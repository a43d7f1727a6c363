// Progress and cancel monitors of long operations.
//
// The operation advances the monitor (often on a worker thread) while the
// user interface reads the percentage and the current text and may cancel.
// A child monitor covers a share of its parent's range; its destruction adds
// that share to the parent. Links, the cancel walk and the progress
// computation run under the global lock Bloqueo_Progreso.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/core/DString.h"
#include "base/core/TSeccionCritica.h"

// Guards the parent/child links and the progress of every monitor.
extern TSeccionCritica Bloqueo_Progreso;

typedef void (*TCallbackCancelacion)(void* argumento);

class TMonitorProc {
 public:
  TMonitorProc();
  virtual ~TMonitorProc();
  TMonitorProc(const TMonitorProc&) = delete;
  TMonitorProc& operator=(const TMonitorProc&) = delete;

  // Sets the cancelled flag, then (under the lock) runs the cancel callback
  // and cancels the attached child.
  virtual void Cancela();
  // Not started: done -1, total 10, no text, not cancelled, no links (the detail stays).
  virtual void Inicializa();
  // A hook without effect.
  virtual void Notifica() {}
  // The percentage, the attached child's part included.
  virtual double Retorna_Progreso();
  // Total n, done 0, not cancelled.
  virtual void Inicia(int32_t n);
  // done += n.
  virtual void Avanza(int32_t n);

  // This monitor or one up its parent chain was cancelled.
  bool Cancelado() const;
  // The text of the deepest monitor of the chain that has one (with the
  // detail after two blanks).
  DString Texto();
  bool Es_Valido() const { return marca_ == kMarcaValida; }
  void Borra_Textos();

  int32_t Hechos() const { return hechos_.load(); }
  void Pon_Hechos(int32_t n) { hechos_.store(n); }
  int32_t Total() const { return total_.load(); }
  bool Cancelado_Propio() const { return cancelado_.load(); }
  // The operation has ended (set by whoever runs it, read by its progress
  // display); cleared by Inicializa. Setting it runs the end notice.
  void Pon_Terminado(bool terminado = true);
  bool Terminado() const { return terminado_.load(); }
  // Called on the thread that marks the end, at once when the end is
  // already marked; null removes it. Once this returns, an old notice is
  // not running any more: its argument may go.
  void Pon_Aviso_Terminado(TCallbackCancelacion aviso, void* argumento);

  // What the operation is doing now, and a second text shown after it.
  // Set them before handing the monitor to another thread or under the lock.
  void Pon_Texto(const DString& texto);
  void Pon_Detalle(const DString& detalle);
  DString Detalle();

  // Called by Cancela (to abort blocking work); none by default.
  void Pon_Callback_Cancelacion(TCallbackCancelacion callback, void* argumento);

  TMonitorProc* Padre() const { return padre_; }
  TMonitorProc* Hijo() const { return hijo_; }
  int32_t Parte() const { return parte_; }

 protected:
  std::atomic<int32_t> hechos_{-1};
  std::atomic<int32_t> total_{10};
  std::atomic<bool> cancelado_{false};
  std::atomic<bool> terminado_{false};
  DString texto_;
  DString detalle_;
  TMonitorProc* padre_ = nullptr;
  TMonitorProc* hijo_ = nullptr;
  int32_t parte_ = 0;

 private:
  static constexpr uint32_t kMarcaValida = 0xABCD;
  uint32_t marca_ = kMarcaValida;
  TCallbackCancelacion callback_ = nullptr;
  void* argumento_callback_ = nullptr;
  std::mutex cerrojo_aviso_;
  TCallbackCancelacion aviso_terminado_ = nullptr;
  void* argumento_aviso_ = nullptr;

  friend class TMonitorProcHijo;
};

// A monitor of a sub-operation covering `parte` units of its parent's range.
class TMonitorProcHijo : public TMonitorProc {
 public:
  TMonitorProcHijo(TMonitorProc* padre, int32_t parte);
  ~TMonitorProcHijo() override;
};
