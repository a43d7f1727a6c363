/*
 * Checks an event that lets one wait through per signal, and threads that are started with a stack
 * size and joined through a handle. The thread bodies capture nothing and get a pointer to a
 * struct on the test's stack. Joining comes before the results are read, and it also keeps that
 * struct alive for as long as the thread uses it.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>

#include "platform/system/sync.h"
#include "platform/system/thread.h"

namespace {

TEST(AutoResetEvent, SignalIsConsumedByOneWait) {
  plat::AutoResetEvent event;
  EXPECT_EQ(event.wait(10), plat::kWaitTimeout);
  event.set();
  event.set();  // signals do not accumulate
  EXPECT_EQ(event.wait(0), plat::kWaitObject0);
  EXPECT_EQ(event.wait(10), plat::kWaitTimeout);
}

TEST(AutoResetEvent, WakesAWaiterOnAnotherThread) {
  plat::AutoResetEvent event;
  struct Arg {
    plat::AutoResetEvent* event;
    // 99 shows a thread that never stored its wait result.
    std::atomic<uint32_t> result{99};
  } arg{&event};
  plat::ThreadHandle t = plat::start_thread(
      [](void* p) {
        auto* a = static_cast<Arg*>(p);
        a->result = a->event->wait(plat::kInfinite);
      },
      &arg, 0);
  ASSERT_TRUE(t.valid());
  // The signal may come before the other thread waits; it stays set until a wait takes it, so
  // either order passes.
  event.set();
  plat::join_thread(t);
  EXPECT_EQ(arg.result.load(), plat::kWaitObject0);
  EXPECT_FALSE(t.valid());
}

TEST(Thread, DeepRecursionFitsTheMinimumStack) {
  // The original asked for 5000 bytes; ours must hold ordinary recursion.
  struct Arg {
    int depth = 0;
  } arg;
  plat::ThreadHandle t = plat::start_thread(
      [](void* p) {
        struct R {
          static int down(int n) {
            // The volatile array keeps 512 bytes in each frame: 201 calls, from 200 down to 0,
            // need over 100 KB, far more than the 5000 bytes asked for. Each return adds 1, which
            // gives 200.
            volatile char pad[512];
            pad[0] = static_cast<char>(n);
            return n == 0 ? pad[0] : down(n - 1) + 1;
          }
        };
        static_cast<Arg*>(p)->depth = R::down(200);
      },
      &arg, 5000);
  ASSERT_TRUE(t.valid());
  plat::join_thread(t);
  EXPECT_EQ(arg.depth, 200);
}

TEST(Thread, HighestPriorityIsRecordedForTheAskingThreadOnly) {
  struct Arg {
    int nice_before = 0, nice_after = 0;
    bool asked = false;
  } arg;
  plat::ThreadHandle t = plat::start_thread(
      [](void* p) {
        auto* a = static_cast<Arg*>(p);
        // On Linux the nice value belongs to the thread, hence the thread id.
        a->nice_before = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        plat::set_current_thread_highest_priority();
        a->asked = plat::current_thread_asked_highest_priority();
        a->nice_after = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
      },
      &arg, 0);
  ASSERT_TRUE(t.valid());
  plat::join_thread(t);
  EXPECT_TRUE(arg.asked);
  EXPECT_EQ(arg.nice_after, arg.nice_before);  // nothing changed
  // This thread never asked, so the other thread's request must not show here.
  EXPECT_FALSE(plat::current_thread_asked_highest_priority());
}

}  // namespace
