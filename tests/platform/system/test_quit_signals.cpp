// The quit signals reach the watcher's call, each once, and the previous
// handling comes back when the watcher goes.
#include <gtest/gtest.h>

#include <csignal>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/system/quit_signals.h"

namespace {

TEST(QuitSignals, EachSignalReachesTheCallOnceAndTheOldHandlingReturns) {
  std::mutex m;
  std::condition_variable cv;
  std::vector<int> seen;
  struct sigaction before {};
  sigaction(SIGHUP, nullptr, &before);
  {
    plat::QuitSignals signals([&](int number) {
      std::lock_guard<std::mutex> l(m);
      seen.push_back(number);
      cv.notify_all();
    });
    ASSERT_TRUE(signals.ok());
    for (const int s : {SIGTERM, SIGHUP, SIGINT}) ASSERT_EQ(raise(s), 0);
    std::unique_lock<std::mutex> l(m);
    ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(5), [&] { return seen.size() == 3; }));
    EXPECT_EQ(seen, (std::vector<int>{SIGTERM, SIGHUP, SIGINT}));
    // A second watcher in the same process is refused.
    plat::QuitSignals second([](int) {});
    EXPECT_FALSE(second.ok());
  }
  struct sigaction after {};
  sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
