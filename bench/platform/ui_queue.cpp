// The interface thread's queue: 1,000,000 messages posted unless queued by 4
// threads while one thread pumps them, beside a bare mutex-and-deque queue
// doing the same in the same run. Counter "ratio": our time over the bare
// queue's (goal: at most 2); "ratio_post": the same for plain posts, which
// deliver every message as the bare queue does.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/windows/ui_queue.h"

namespace {

constexpr int kThreads = 4;
constexpr int kMessages = 1000000;
// Numbers cycle so that a message is refused only while its twin waits.
constexpr uint32_t kNumbers = 1024;

struct BareMessage {
  uint32_t number;
  uintptr_t wparam;
};

class BareQueue {
 public:
  void post(BareMessage m) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      messages_.push_back(m);
    }
    cv_.notify_one();
  }
  bool wait_take(BareMessage& out, int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !messages_.empty(); })) return false;
    out = messages_.front();
    messages_.pop_front();
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<BareMessage> messages_;
};

template <class Post, class Take>
double run(Post post, Take take, int64_t& delivered) {
  const auto start = std::chrono::steady_clock::now();
  std::atomic<int> done{0};
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t)
    producers.emplace_back([&, t] {
      for (int i = 0; i < kMessages / kThreads; ++i) post(static_cast<uint32_t>((t * 7919 + i) % kNumbers), i);
      ++done;
    });
  delivered = 0;
  for (;;) {
    if (take()) {
      ++delivered;
    } else if (done.load() == kThreads) {
      while (take()) ++delivered;
      break;
    }
  }
  for (std::thread& p : producers) p.join();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_UiQueuePostUnlessQueuedAndPump(benchmark::State& state) {
  double ours = 0, bare = 0, posts = 0;
  int64_t delivered_ours = 0, delivered_bare = 0;
  for (auto _ : state) {
    plat::UiQueue q;
    plat::UiMessage m;
    const double t1 = run(
        [&](uint32_t number, int i) {
          plat::UiMessage msg;
          msg.number = number;
          msg.wparam = static_cast<uintptr_t>(i);
          q.post_unless_queued(std::move(msg));
        },
        [&] { return q.wait_take(m, 1); }, delivered_ours);
    plat::UiQueue plain;
    int64_t delivered_plain = 0;
    const double t3 = run(
        [&](uint32_t number, int i) {
          plat::UiMessage msg;
          msg.number = number;
          msg.wparam = static_cast<uintptr_t>(i);
          plain.post(std::move(msg));
        },
        [&] { return plain.wait_take(m, 1); }, delivered_plain);
    posts += t3;
    BareQueue b;
    BareMessage bm;
    const double t2 = run([&](uint32_t number, int i) { b.post({number, static_cast<uintptr_t>(i)}); },
                          [&] { return b.wait_take(bm, 1); }, delivered_bare);
    ours += t1;
    bare += t2;
    state.SetIterationTime(t1);
  }
  state.counters["ratio"] = bare > 0 ? ours / bare : 0;
  state.counters["ratio_post"] = bare > 0 ? posts / bare : 0;
  state.counters["delivered"] = static_cast<double>(delivered_ours);
  state.counters["bare_s"] = bare / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kMessages);
}

}  // namespace

BENCHMARK(BM_UiQueuePostUnlessQueuedAndPump)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
