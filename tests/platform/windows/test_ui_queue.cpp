/*
 * Exercises a message queue that threads post to and a consumer empties, either by pumping
 * messages through a callback or by taking them one at a time. Numbers identify messages, and a
 * conditional post is refused while its number is still waiting. Payloads belong to their message,
 * so a counter of live ones shows when the queue lets go of them. The last test runs posting
 * threads against a consumer to check the same rules under contention.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/windows/ui_queue.h"

namespace {

// Counts the payloads alive.
struct Counted : plat::UiPayload {
  explicit Counted(std::atomic<int>& alive) : alive(alive) { ++alive; }
  ~Counted() override { --alive; }
  // A reference, so the counter has to outlive every queue that may still hold a payload.
  std::atomic<int>& alive;
};

plat::UiMessage message(uint32_t number, uintptr_t wparam = 0, std::unique_ptr<plat::UiPayload> payload = nullptr) {
  plat::UiMessage m;
  m.number = number;
  m.wparam = wparam;
  m.payload = std::move(payload);
  return m;
}

TEST(UiQueue, PostUnlessQueuedKeepsOneOfEachNumber) {
  plat::UiQueue q;
  EXPECT_TRUE(q.post_unless_queued(message(5202)));
  EXPECT_FALSE(q.post_unless_queued(message(5202)));
  EXPECT_TRUE(q.post_unless_queued(message(5684)));
  q.post(message(5684));  // a plain post is never refused
  EXPECT_EQ(q.queued(5202), 1u);
  // One from the conditional post and one from the plain one.
  EXPECT_EQ(q.queued(5684), 2u);
  std::vector<uint32_t> seen;
  EXPECT_EQ(q.pump([&](plat::UiMessage& m) { seen.push_back(m.number); }), 3u);
  EXPECT_EQ(seen, (std::vector<uint32_t>{5202, 5684, 5684}));
  EXPECT_EQ(q.queued(5202), 0u);
  EXPECT_TRUE(q.post_unless_queued(message(5202)));  // delivered: may come again
}

TEST(UiQueue, MessagesPostedWhilePumpingArriveInOrder) {
  plat::UiQueue q;
  q.post(message(1));
  std::vector<uint32_t> seen;
  // The handler posts to the queue that is calling it, so dispatch cannot hold a lock that post
  // waits for. One pump also delivers what was added meanwhile: 1 posts 2, and so on up to 4,
  // which posts nothing.
  q.pump([&](plat::UiMessage& m) {
    seen.push_back(m.number);
    if (m.number < 4) q.post(message(m.number + 1));
  });
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 3, 4}));
  q.post(message(7));
  q.post(message(8));
  EXPECT_EQ(q.pump([](plat::UiMessage&) {}, 1), 1u);  // the limit holds
  EXPECT_EQ(q.size(), 1u);
}

TEST(UiQueue, PayloadsAreFreedWhetherDeliveredOrNot) {
  // Declared outside the block so that it is still there when the queue's destructor frees the
  // last payload.
  std::atomic<int> alive{0};
  {
    plat::UiQueue q;
    q.post(message(1, 0, std::make_unique<Counted>(alive)));
    EXPECT_FALSE(q.post_unless_queued(message(1, 0, std::make_unique<Counted>(alive))));
    EXPECT_EQ(alive.load(), 1);  // the refused one is gone at once
    q.pump([&](plat::UiMessage& m) { EXPECT_NE(m.payload, nullptr); });
    EXPECT_EQ(alive.load(), 0);  // after its dispatch

    q.post(message(2, 0, std::make_unique<Counted>(alive)));
    q.post(message(3, 0, std::make_unique<Counted>(alive)));
    EXPECT_EQ(q.drop_if([](const plat::UiMessage& m) { return m.number == 2; }), 1u);
    EXPECT_EQ(alive.load(), 1);
    EXPECT_EQ(q.queued(2), 0u);
    q.clear();
    EXPECT_EQ(alive.load(), 0);
    q.post(message(4, 0, std::make_unique<Counted>(alive)));
  }
  EXPECT_EQ(alive.load(), 0);  // never delivered: freed with the queue
}

TEST(UiQueue, WaitTimesOutOrWakesForAPost) {
  plat::UiQueue q;
  plat::UiMessage m;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(q.wait_take(m, 20));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    q.post(message(9));
  });
  // Ten seconds is only the upper limit; the post about 10 ms later ends the wait.
  EXPECT_TRUE(q.wait_take(m, 10000));
  EXPECT_EQ(m.number, 9u);
  poster.join();
  // Nobody is waiting yet, so the wake has to be remembered, or the next call would sit out its
  // ten seconds.
  q.wake();
  EXPECT_FALSE(q.wait(10000));  // woken without a message
}

// Four threads post one number unless queued and one plain number each,
// while this thread takes them: never two of the number at once, the plain
// posts complete and in order for each thread.
TEST(UiQueueRace, PostUnlessQueuedNeverQueuesTwo) {
  plat::UiQueue q;
  constexpr int kThreads = 4, kPosts = 10000;
  std::atomic<int> done{0};
  std::atomic<bool> two_seen{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPosts; ++i) {
        q.post_unless_queued(message(5202));
        if (q.queued(5202) > 1) two_seen = true;
        // The value counts up within each thread, which lets the consumer check order and
        // completeness.
        q.post(message(100 + t, static_cast<uintptr_t>(i)));
      }
      ++done;
    });
  int next[kThreads] = {};
  bool in_order = true;
  plat::UiMessage m;
  // The counter is read before the queue: once all threads have finished nothing more is posted,
  // so an empty queue is then final. Read the other way round, a late post could be missed.
  while (done.load() < kThreads || !q.empty()) {
    // The short timeout brings the loop back to check whether the threads are done.
    if (!q.wait_take(m, 5)) continue;
    if (q.queued(5202) > 1) two_seen = true;
    if (m.number >= 100 && m.number < 100 + kThreads) {
      const int t = static_cast<int>(m.number - 100);
      if (m.wparam != static_cast<uintptr_t>(next[t])) in_order = false;
      next[t] = static_cast<int>(m.wparam) + 1;
    }
  }
  for (std::thread& t : threads) t.join();
  EXPECT_FALSE(two_seen.load());
  EXPECT_TRUE(in_order);
  // Together with the order check, reaching kPosts means no plain post was lost or repeated.
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kPosts);
}

}  // namespace
