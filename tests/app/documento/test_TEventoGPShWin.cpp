/*
 * Checks how a notifier posts numbered messages into a plat::UiQueue and what the taking side then
 * receives. Each test binds a notifier to its own queue, posts through it, then drains the queue
 * to see what was kept. The last test does both at once, with several posting threads and one
 * taker.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/documento/TEventoGPShWin.h"
#include "platform/windows/ui_queue.h"

namespace {

TEST(EventoGPShWin, PostUnlessQueuedKeepsOneOfEachNumberUntilPumped) {
  struct Caso {
    uint32_t primero, segundo;
    size_t entregas;
  } casos[] = {{5202, 5202, 1}, {5202, 5684, 2}};
  for (const Caso& c : casos) {
    plat::UiQueue cola;
    TEventoGPShWin notificador(cola, 77);
    EXPECT_TRUE(notificador.Envia_Si_No_Hay(c.primero, 4, 0));
    // Both posts carry the same parameters, so the number alone decides: a second 5202 is refused,
    // while 5684 after 5202 is queued.
    EXPECT_EQ(notificador.Envia_Si_No_Hay(c.segundo, 4, 0), c.entregas == 2);
    std::vector<plat::UiMessage> vistos;
    EXPECT_EQ(cola.pump([&](plat::UiMessage& m) { vistos.push_back(std::move(m)); }), c.entregas);
    ASSERT_EQ(vistos.size(), c.entregas);
    EXPECT_EQ(vistos[0].target, 77u);
    EXPECT_EQ(vistos[0].number, c.primero);
    EXPECT_EQ(vistos[0].wparam, 4u);
    // Once taken, the same number is posted again.
    EXPECT_TRUE(notificador.Envia_Si_No_Hay(c.primero, 0, 0));
  }
}

TEST(EventoGPShWin, PlainPostsAreNeverRefusedAndKeepTheirParameters) {
  plat::UiQueue cola;
  TEventoGPShWin notificador(cola, 5);
  TEventoGPS& base = notificador;
  base.Postea(5687, -1, 0);
  EXPECT_TRUE(notificador.Envia(5687, 3, -9));
  plat::UiMessage m;
  ASSERT_TRUE(cola.take(m));
  EXPECT_EQ(static_cast<intptr_t>(m.wparam), -1);
  ASSERT_TRUE(cola.take(m));
  EXPECT_EQ(m.wparam, 3u);
  EXPECT_EQ(m.lparam, -9);
  EXPECT_FALSE(cola.take(m));
}

// Four reader threads post "new data" unless queued while the interface
// thread takes them: never two of that number waiting, and the last post
// of every thread is followed by one delivery.
TEST(EventoGPShWinRace, FourReadersNeverQueueTwoOfOneNumber) {
  plat::UiQueue cola;
  TEventoGPShWin notificador(cola, 1);
  constexpr int kHilos = 4, kEnvios = 10000;
  std::atomic<int> terminados{0};
  std::atomic<bool> dos{false};
  std::vector<std::thread> hilos;
  for (int t = 0; t < kHilos; ++t)
    hilos.emplace_back([&] {
      for (int i = 0; i < kEnvios; ++i) {
        notificador.Envia_Si_No_Hay(5202, 0, 0);
        if (cola.queued(5202) > 1) dos = true;
      }
      // Counted after the thread's last post, so a count of four means nothing more can arrive.
      ++terminados;
    });
  size_t entregas = 0;
  plat::UiMessage m;
  // The count must be read before the queue: tested the other way round, a last post landing
  // between the two checks would be left untaken.
  while (terminados.load() < kHilos || !cola.empty()) {
    if (!cola.wait_take(m, 5)) continue;
    if (cola.queued(5202) > 1) dos = true;
    ++entregas;
  }
  for (std::thread& h : hilos) h.join();
  EXPECT_FALSE(dos.load());
  EXPECT_GE(entregas, 1u);
  EXPECT_LE(entregas, static_cast<size_t>(kHilos * kEnvios));
}

}  // namespace
