// The base class of every worker thread.
#pragma once
#include <atomic>
#include <cstdint>

#include "base/core/DString.h"
#include "platform/system/thread.h"

class TThreadJVQ {
 public:
  // Stack the original asked for; the platform layer raises it to a size that
  // can exist here.
  static constexpr size_t Tamanyo_Pila = 5000;

  explicit TThreadJVQ(const char* nombre);
  TThreadJVQ(const TThreadJVQ&) = delete;
  TThreadJVQ& operator=(const TThreadJVQ&) = delete;
  // Waits for a started thread to end, so the work never outlives the object.
  // The derived part is gone by then: a subclass whose Run uses its own
  // members stops the work (Stop, then wait) in its own destructor.
  virtual ~TThreadJVQ();

  virtual void Run() = 0;
  // Asks the work to end; subclasses set their own flag and signal their event.
  virtual void Stop() {}

  // Starts the thread at once; false when it could not be created.
  bool Start();
  // Waits until a started thread has ended (nothing when not started or
  // called from the thread itself); for owners whose Run uses their members.
  void Espera_Fin();
  // 1 from construction until Run has returned, 0 afterwards.
  int Esta_Activo() const { return activo_.load(); }

  const DString& Nombre() const { return nombre_; }
  uint32_t Id() const { return hilo_.id; }

 private:
  static void Entrada(void* objeto);

  DString nombre_;
  plat::ThreadHandle hilo_;
  std::atomic<int> activo_{1};
};
