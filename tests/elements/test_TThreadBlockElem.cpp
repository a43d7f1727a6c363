/*
 * Checks a scoped guard that holds an element either shared or exclusively, by means of two
 * counters in the element. The constructor polls until the counters allow the hold, and after the
 * last poll it clears the counts in its way and takes the hold by force; the destructor gives it
 * back. Some tests set the counters by hand to imitate a holder that never lets go, others use
 * real threads.
 */
#include "elements/TThreadBlockElem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "elements/TElementoGPS.h"

namespace {

// Sets the polls of the wait for one test and puts the defaults back.
class EsperaCorta {
 public:
  // The call hands back the previous settings through its last two arguments. The members'
  // initialisers have already run by then, so the saved values are not overwritten.
  EsperaCorta(int sondeos, int ms) { Pon_Espera_Bloqueo(sondeos, ms, &sondeos_, &ms_); }
  ~EsperaCorta() { Pon_Espera_Bloqueo(sondeos_, ms_); }

 private:
  int sondeos_ = 0, ms_ = 0;
};

TEST(TThreadBlockElem, SharedGuardsAreGrantedTogether) {
  TElementoGPS e(ELEMENTO_TRACK);
  {
    TThreadBlockElem a(&e, false);
    TThreadBlockElem b(&e, false);
    EXPECT_EQ(e.Bloqueos_Compartidos, 2);
    EXPECT_EQ(e.Bloqueos_Exclusivos, 0);
  }
  EXPECT_EQ(e.Bloqueos_Compartidos, 0);
  {
    TThreadBlockElem a(&e, true);
    EXPECT_EQ(e.Bloqueos_Exclusivos, 1);
  }
  EXPECT_EQ(e.Bloqueos_Exclusivos, 0);
}

TEST(TThreadBlockElem, AWriterWaitsForAReader) {
  TElementoGPS e(ELEMENTO_TRACK);
  std::atomic<bool> liberado{false};
  // Held through a pointer so that the other thread can end the guard before this scope does.
  auto lector = std::make_unique<TThreadBlockElem>(&e, false);
  std::thread hilo([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Set before the release: in the opposite order the writer could get in and still see false.
    liberado = true;
    lector.reset();
  });
  {
    TThreadBlockElem escritor(&e, true);
    EXPECT_TRUE(liberado.load());
    EXPECT_EQ(e.Bloqueos_Compartidos, 0);
    EXPECT_EQ(e.Bloqueos_Exclusivos, 1);
  }
  hilo.join();
}

TEST(TThreadBlockElem, AHolderThatNeverReleasesIsBrokenAfterTheLastPoll) {
  EsperaCorta espera(5, 1);
  TElementoGPS e(ELEMENTO_TRACK);
  // A reader waiting for a writer clears only the exclusive count.
  e.Bloqueos_Exclusivos = 1;
  e.Bloqueos_Compartidos = 2;
  {
    TThreadBlockElem lector(&e, false);
    EXPECT_EQ(e.Bloqueos_Exclusivos, 0);
    EXPECT_EQ(e.Bloqueos_Compartidos, 3);
  }
  EXPECT_EQ(e.Bloqueos_Compartidos, 2);
  // A writer clears both and holds alone.
  e.Bloqueos_Exclusivos = 1;
  {
    TThreadBlockElem escritor(&e, true);
    // The two shared holds left from above are cleared too, so the counts go from 1 and 2 to 1 and
    // 0.
    EXPECT_EQ(e.Bloqueos_Exclusivos, 1);
    EXPECT_EQ(e.Bloqueos_Compartidos, 0);
    // A reader that forced the writer's count to 0 meanwhile: the writer's
    // release must not wrap it.
    TThreadBlockElem lector(&e, false);
    EXPECT_EQ(e.Bloqueos_Exclusivos, 0);
  }
  // Guards end in reverse order: the reader takes its count from 1 to 0, then the writer finds 0
  // and must leave it there.
  EXPECT_EQ(e.Bloqueos_Exclusivos, 0);
  EXPECT_EQ(e.Bloqueos_Compartidos, 0);
}

TEST(TThreadBlockElem, ANullElementDoesNothing) {
  TThreadBlockElem a(nullptr, true);
  TThreadBlockElem b(nullptr, false);
  EXPECT_EQ(a.Elemento, nullptr);
}

TEST(TThreadBlockElem, WritersExcludeEveryoneAcrossThreads) {
  // So many polls keep a guard from running out of them and breaking a hold that is merely busy,
  // which would count as a failure.
  EsperaCorta espera(1000000, 0);
  TElementoGPS e(ELEMENTO_TRACK);
  int puntos = 0;  // written only under the exclusive guard
  std::atomic<int> fallos{0};
  std::vector<std::thread> hilos;
  for (int h = 0; h < 4; ++h)
    hilos.emplace_back([&, h] {
      for (int i = 0; i < 300; ++i) {
        if (h % 2 == 0) {
          TThreadBlockElem g(&e, true);
          if (e.Bloqueos_Exclusivos != 1 || e.Bloqueos_Compartidos != 0) ++fallos;
          ++puntos;
        } else {
          TThreadBlockElem g(&e, false);
          if (e.Bloqueos_Exclusivos != 0) ++fallos;
          // Volatile makes the compiler keep this read, which would otherwise have no use.
          volatile int leido = puntos;
          (void)leido;
        }
      }
    });
  for (auto& h : hilos) h.join();
  EXPECT_EQ(fallos.load(), 0);
  // Two writing threads with 300 rounds each; a lost increment would give less than 600.
  EXPECT_EQ(puntos, 600);
  EXPECT_EQ(e.Bloqueos_Exclusivos, 0);
  EXPECT_EQ(e.Bloqueos_Compartidos, 0);
}

}  // namespace
