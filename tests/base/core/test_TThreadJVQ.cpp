/*
 * Exercises the locking and thread primitives together with the error text and log that they share
 * across threads. Lock state is probed from a second thread, because the section is reentrant and
 * would let its owner in again. The thread tests derive from TThreadJVQ, let Run end on request,
 * by throwing or after a delay, and then look at Esta_Activo or a flag. The fatal error text and
 * Registro_Global are global state, so what one test leaves there can be seen by later code.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "base/core/DString.h"
#include "base/core/Lanza_Error.h"
#include "base/core/Registro.h"
#include "base/core/TEvento.h"
#include "base/core/TSeccionCritica.h"
#include "base/core/TThreadJVQ.h"
#include "platform/system/thread.h"

namespace {

// True when another thread can take the section right now.
bool Libre_Para_Otro_Hilo(TSeccionCritica& seccion) {
  // Arg lives on this stack, so the join has to come before the return: it keeps the pointer valid
  // and puts the worker's write to libre before the read.
  struct Arg {
    TSeccionCritica* seccion;
    bool libre = false;
  } arg{&seccion};
  plat::ThreadHandle t = plat::start_thread(
      [](void* p) {
        auto* a = static_cast<Arg*>(p);
        a->libre = a->seccion->Intenta_Entrar();
        if (a->libre) a->seccion->Sale();
      },
      &arg, 0);
  plat::join_thread(t);
  return arg.libre;
}

TEST(TBloqueo, HoldsAndReleasesItsSection) {
  TSeccionCritica seccion;
  {
    TBloqueo bloqueo(&seccion, true);
    EXPECT_FALSE(Libre_Para_Otro_Hilo(seccion));
    bloqueo.Desbloquea();
    EXPECT_TRUE(Libre_Para_Otro_Hilo(seccion));
  }  // destruction after Desbloquea leaves nothing more
  EXPECT_TRUE(Libre_Para_Otro_Hilo(seccion));
  {
    TBloqueo bloqueo(&seccion, false);
    EXPECT_TRUE(Libre_Para_Otro_Hilo(seccion));
    // A guard built with false remembers the section without entering it; once this try succeeds,
    // its destructor has a lock to release.
    EXPECT_TRUE(bloqueo.Intenta_Bloquear());
    EXPECT_FALSE(Libre_Para_Otro_Hilo(seccion));
  }
  EXPECT_TRUE(Libre_Para_Otro_Hilo(seccion));
}

TEST(TBloqueo, NullSectionDoesNothing) {
  TBloqueo bloqueo(static_cast<TSeccionCritica*>(nullptr), true);
  EXPECT_TRUE(bloqueo.Intenta_Bloquear());
  bloqueo.Bloquea();
  bloqueo.Desbloquea();
}

TEST(TSeccionCritica, IsReentrantForItsOwner) {
  TSeccionCritica seccion;
  seccion.Entra();
  // Each entry needs its own exit: after the first Sale one entry is still held and other threads
  // stay out.
  EXPECT_TRUE(seccion.Intenta_Entrar());
  seccion.Sale();
  EXPECT_FALSE(Libre_Para_Otro_Hilo(seccion));
  seccion.Sale();
  EXPECT_TRUE(Libre_Para_Otro_Hilo(seccion));
}

TEST(TEvento, AutoResetAndClose) {
  TEvento evento;
  // Espera gives 258 when the time runs out and 0 when the event was set. The successful wait uses
  // up the signal, so the next one times out again.
  EXPECT_EQ(evento.Espera(5), 258u);
  evento.Activa();
  EXPECT_EQ(evento.Espera(TEvento::Infinito), 0u);
  EXPECT_EQ(evento.Espera(5), 258u);
  EXPECT_TRUE(evento.Cierra());
  EXPECT_FALSE(evento.Cierra());
  EXPECT_EQ(evento.Espera(0), 258u);
}

class THiloPrueba : public TThreadJVQ {
 public:
  enum class Fin { Normal, Fatal, Otra };
  explicit THiloPrueba(Fin fin) : TThreadJVQ("prueba"), fin_(fin) {}
  ~THiloPrueba() override {
    Stop();
  }
  void Run() override {
    while (!parar_) espera_.Espera(1000);
    if (fin_ == Fin::Fatal) Lanza_Error("fallo en el hilo");
    if (fin_ == Fin::Otra) throw 42;
  }
  void Stop() override {
    // The flag goes first, so that Run, once woken, finds it set. In the other order it could
    // wake, see false and wait up to another 1000 ms.
    parar_ = true;
    espera_.Activa();
  }

 private:
  Fin fin_;
  std::atomic<bool> parar_{false};
  TEvento espera_;
};

void Espera_Fin(const TThreadJVQ& hilo) {
  // The limit of 5000 rounds turns a thread that never ends into a failed expectation instead of
  // an endless wait here.
  for (int i = 0; i < 5000 && hilo.Esta_Activo(); ++i) plat::sleep_ms(1);
}

TEST(TThreadJVQ, ActiveFromConstructionUntilRunReturns) {
  for (auto fin : {THiloPrueba::Fin::Normal, THiloPrueba::Fin::Fatal, THiloPrueba::Fin::Otra}) {
    THiloPrueba hilo(fin);
    EXPECT_EQ(hilo.Esta_Activo(), 1);  // never started still reads active
    ASSERT_TRUE(hilo.Start());
    EXPECT_FALSE(hilo.Start());  // started at most once
    EXPECT_EQ(hilo.Esta_Activo(), 1);
    hilo.Stop();
    Espera_Fin(hilo);
    EXPECT_EQ(hilo.Esta_Activo(), 0);
  }
  // The Fatal round ran second; the int thrown in the last round set no text, so the earlier
  // message still stands.
  EXPECT_EQ(Texto_Error_Fatal(), "fallo en el hilo");
}

// Touched by the worker only, so that it uses nothing of the object being destroyed.
std::atomic<bool> lento_dentro{false};
std::atomic<bool> lento_terminado{false};

TEST(TThreadJVQ, DestructorWaitsForTheWork) {
  class TLento : public TThreadJVQ {
   public:
    TLento() : TThreadJVQ("lento") {}
    void Run() override {
      lento_dentro = true;
      plat::sleep_ms(50);
      lento_terminado = true;
    }
  };
  {
    TLento hilo;
    ASSERT_TRUE(hilo.Start());
    // Waits until Run has begun, so that the destructor meets work in progress.
    for (int i = 0; i < 5000 && !lento_dentro; ++i) plat::sleep_ms(1);
  }
  EXPECT_TRUE(lento_terminado.load());
}

// Captures what library code writes to the global log.
class TRegistroMemoria : public TRegistraBase {
 public:
  // Nothing here undoes this assignment: the base clears the pointer on destruction, as
  // DestroyedLogIsForgotten checks.
  TRegistroMemoria() { Registro_Global = this; }
  TRegistraBase& Escribe(const DString& texto, bool) override {
    lineas.emplace_back(texto.Cadena());
    return *this;
  }
  std::vector<std::string> lineas;
};

TEST(Lanza_Error, CatchAllWrapperLogsWhereAndStep) {
  TRegistroMemoria registro;
  int tr = 0;
  try {
    // tr records the step reached before the call that may throw, which is how the handler can log
    // tr=3.
    tr = 3;
    Lanza_Error(DString("sin memoria"));
  } catch (const TErrorFatal& e) {
    EXPECT_EQ(e.Codigo(), 0xE0033003u);
    EXPECT_STREQ(e.what(), "sin memoria");
    Registra_Captura("TPrueba::Opera", tr);
  }
  Registra_Captura("TPrueba::Otra");
  EXPECT_EQ(Texto_Error_Fatal(), "sin memoria");
  ASSERT_EQ(registro.lineas.size(), 2u);
  EXPECT_EQ(registro.lineas[0], "Undef. error in TPrueba::Opera tr=3");
  EXPECT_EQ(registro.lineas[1], "Undef. error in TPrueba::Otra");
}

TEST(Registro_Global, DestroyedLogIsForgotten) {
  {
    TRegistroMemoria registro;
    EXPECT_EQ(Registro_Global.load(), &registro);
  }
  EXPECT_EQ(Registro_Global.load(), nullptr);
  Registra_Global("nadie lo oye");  // no log: dropped
}

}  // namespace
